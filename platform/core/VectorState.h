#pragma once
// The calculations are compiled for the baseline x86-64 instruction set (SSE2), while the C library
// picks AVX versions of log, exp and pow at run time, and Qt's start-up (among others) leaves the
// upper halves of the AVX registers in use. While they are in use, every SSE instruction of the
// calculations is merged with them or pays a state transition at each call of those AVX functions:
// the cooling analysis ran three times slower for it. The calculation entry points set the upper
// halves back to zero first; this changes no value (no SSE code reads them, and they are not kept
// across calls) and does nothing on processors or builds without AVX.

namespace plat {

// Puts the upper halves of the AVX registers back in their unused state (VZEROUPPER) when the
// processor has AVX; nothing otherwise. Cheap: call it at the entry of every calculation.
void ClearUpperVectorState();

} // namespace plat
