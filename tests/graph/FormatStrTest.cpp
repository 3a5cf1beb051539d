#include "graph/FormatStr.h"

#include "tests/graph/ArchiveBytes.h"

#include "platform/core/Archive.h"

#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char* format;
    bool safe;
};

} // namespace

TEST(FormatStr, OnlyLiteralTextWithOneDoubleConversionIsSafe)
{
    const FormatCase cases[] = {
        {"%.4g", true},       {"%0.3lf", true},    {"%e", true},          {"%.lf", true},
        {"%-+ #08.3E", true}, {"%G", true},        {"T = %6.1f K", true}, {"100%% %g", true},
        {"%%%f%%", true},     {"%999.999f", true}, {"", false},           {"no conversion", false},
        {"%s", false},        {"%d", false},       {"%n", false},         {"%f %f", false},
        {"%*f", false},       {"%.*f", false},     {"%Lf", false},        {"%llf", false},
        {"%hf", false},       {"%1000f", false},   {"%.1000f", false},    {"%", false},
        {"value %", false},   {"%%", false},       {"%.4g%s", false},     {"%0.-1lf", false},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(graph::IsSafeNumberFormat(c.format), c.safe) << c.format;
    EXPECT_FALSE(graph::IsSafeNumberFormat(std::string_view("%f\0%n", 5)));
}

TEST(FormatStr, UnsafeFormatsFallBackWhereverTheyAreSet)
{
    CFormatStr fromConstructor(0, 3, "%s%s%s");
    EXPECT_EQ(fromConstructor.GetFormat(), "%.4g");
    EXPECT_EQ(fromConstructor.Format(12345.678), "1.235e+04");

    CFormatStr set;
    set.SetFormat("%0.2lf m");
    EXPECT_EQ(set.Format(2.5), "2.50 m");
    set.SetFormat("%n");
    EXPECT_EQ(set.GetFormat(), "%.4g");

    EXPECT_EQ(graph::FormatDouble("%x", 3.0), "3");
}

TEST(FormatStr, DefaultsAndCoverage)
{
    CFormatStr format;
    EXPECT_EQ(format.GetFrom(), 0);
    EXPECT_EQ(format.GetTo(), 0);
    EXPECT_EQ(format.GetFormat(), "%.4g");

    CFormatStr range(-2, 1, "%0.2lf");
    EXPECT_FALSE(range.Covers(-3));
    EXPECT_TRUE(range.Covers(-2));
    EXPECT_TRUE(range.Covers(1));
    EXPECT_FALSE(range.Covers(2));
}

TEST(FormatStr, ArchiveRecordIsByteExact)
{
    CFormatStr format(-2, -2, "%0.3lf");
    plat::Archive out;
    out.WriteObject(&format);

    ArchiveBytes expected;
    expected.newClass("CFormatStr")
        .u8(1)
        .u32(static_cast<std::uint32_t>(-2))
        .u32(static_cast<std::uint32_t>(-2));
    expected.u8(6).text("%0.3lf");
    EXPECT_EQ(out.GetBuffer(), expected.v);

    plat::Archive in(out.TakeBuffer());
    auto read = in.ReadObjectOf<CFormatStr>();
    EXPECT_EQ(read->GetFrom(), -2);
    EXPECT_EQ(read->GetTo(), -2);
    EXPECT_EQ(read->GetFormat(), "%0.3lf");
}

TEST(FormatStr, ArchiveReadChecksFormatAndVersion)
{
    ArchiveBytes unsafe;
    unsafe.newClass("CFormatStr").u8(1).u32(0).u32(5).u8(6).text("%s%s%n");
    plat::Archive in(std::move(unsafe.v));
    EXPECT_EQ(in.ReadObjectOf<CFormatStr>()->GetFormat(), "%.4g");

    ArchiveBytes badVersion;
    badVersion.newClass("CFormatStr").u8(2).u32(0).u32(0).u8(4).text("%.4g");
    plat::Archive bad(std::move(badVersion.v));
    try {
        bad.ReadObjectOf<CFormatStr>();
        FAIL() << "a record of version 2 was accepted";
    } catch (const plat::ArchiveException& e) {
        EXPECT_EQ(e.GetCause(), plat::ArchiveException::badSchema);
    }
}
