#include "platform/core/VectorState.h"

namespace plat {

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__)) && !defined(__AVX__)

namespace {

// Only this function may use AVX: it is called only where the processor has it.
__attribute__((target("avx"))) void ZeroUpper()
{
    __builtin_ia32_vzeroupper();
}

const bool kHasAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();

} // namespace

void ClearUpperVectorState()
{
    if (kHasAvx)
        ZeroUpper();
}

#else

// Other compilers and processors, or a build for AVX (the compiler then keeps the state clean
// around its own code).
void ClearUpperVectorState() {}

#endif

} // namespace plat
