// ClearUpperVectorState must really leave the AVX upper halves unused: while they are in use every
// SSE instruction of the calculations runs slower (the shipped process's distribution took four
// times as long), and nothing else in the results would show it.

#include "platform/core/VectorState.h"

#include <gtest/gtest.h>

#include <cmath>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(__AVX__)
#include <cpuid.h>

namespace {

// Whether XGETBV can report which register states are in use (XINUSE) and AVX is there.
bool CanReadStateInUse()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_AVX) || !(c & bit_OSXSAVE))
        return false;
    if (!__get_cpuid_count(0xD, 1, &a, &b, &c, &d))
        return false;
    return (a & 4u) != 0;
}

__attribute__((target("xsave"))) bool UpperHalvesInUse()
{
    return (__builtin_ia32_xgetbv(1) & 4u) != 0;
}

// Writes all 256 bits of a register the way a library's AVX code does, without the VZEROUPPER a
// compiler would add at the end of the function.
__attribute__((target("avx"))) void LeaveUpperHalvesInUse()
{
    __asm__ volatile("vpcmpeqd %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
}

TEST(VectorState, ClearingPutsTheUpperHalvesBackUnused)
{
    if (!CanReadStateInUse())
        GTEST_SKIP() << "the processor cannot report the AVX state in use";
    LeaveUpperHalvesInUse();
    ASSERT_TRUE(UpperHalvesInUse());
    plat::ClearUpperVectorState();
    EXPECT_FALSE(UpperHalvesInUse());
    // Cleared twice is still cleared, and clearing keeps the lower halves other code relies on.
    volatile double kept = 1.5;
    plat::ClearUpperVectorState();
    EXPECT_FALSE(UpperHalvesInUse());
    EXPECT_EQ(kept, 1.5);
}

} // namespace

#else

// Where there is no AVX state to clear, clearing must still leave live values as they were.
TEST(VectorState, ClearingKeepsLiveValues)
{
    volatile double kept = 1.5;
    const double before = std::log(kept);
    plat::ClearUpperVectorState();
    EXPECT_EQ(kept, 1.5);
    EXPECT_EQ(std::log(kept), before);
}

#endif
