#include "graph/Axis.h"
#include "graph/GraphSubSet.h"
#include "graph/Mark.h"

#include "tests/graph/ArchiveBytes.h"

#include "platform/core/Archive.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

std::uint32_t U(int v)
{
    return static_cast<std::uint32_t>(v);
}

// A CAxis record without number formats, as a given version lays it out.
ArchiveBytes& AxisBody(ArchiveBytes& b, int version)
{
    b.u8(version).f64(-1.5).f64(250).u32(0).u32(1).u32(1).u32(0).f64(25).u32(1).u32(0);
    b.u32(0);            // no number formats
    b.u32(0).u32(U(-1)); // default-formats flag, decimal places
    if (version >= 2)
        b.u32(1);                                         // scientific
    b.u32(1).u32(2).f64(1).u8(2).text("C1").f64(2).u8(0); // text axis, two text numbers
    b.u32(1).u32(2).u32(1).u32(0).u32(3).u32(1).u32(4);   // marks, grids, pen styles
    if (version >= 2)
        b.u32(0x0000FF).u32(0x00FF00).u32(0xFF0000);
    return b;
}

template <class T> plat::ArchiveException::Cause ReadFailure(std::vector<std::uint8_t> bytes)
{
    plat::Archive in(std::move(bytes));
    try {
        in.ReadObjectOf<T>();
    } catch (const plat::ArchiveException& e) {
        return e.GetCause();
    }
    ADD_FAILURE() << "the record was accepted";
    return plat::ArchiveException::generic;
}

} // namespace

// The record of a default axis after its class tag; the axis object takes index 2, so the
// CFormatStr class takes index 3.
ArchiveBytes& DefaultAxisBody(ArchiveBytes& e)
{
    e.u8(3).f64(0).f64(0).u32(1).u32(1).u32(0).u32(0).f64(0).u32(0).u32(1).u32(6);
    e.newClass("CFormatStr").u8(1).u32(U(INT_MIN)).u32(U(-3)).u8(4).text("%.4g");
    e.u16(0x8003).u8(1).u32(U(-2)).u32(U(-2)).u8(6).text("%0.3lf");
    e.u16(0x8003).u8(1).u32(U(-1)).u32(1).u8(6).text("%0.2lf");
    e.u16(0x8003).u8(1).u32(2).u32(3).u8(6).text("%0.1lf");
    e.u16(0x8003).u8(1).u32(4).u32(6).u8(6).text("%0.0lf");
    e.u16(0x8003).u8(1).u32(7).u32(U(INT_MAX)).u8(4).text("%.4g");
    e.u32(1).u32(U(-1)).u32(0).u32(0).u32(0);    // default flag, decimals, scientific, text axis, texts
    e.u32(0).u32(0).u32(0).u32(0);               // mark types, grids
    e.u32(0).u32(2).u32(2).u32(0).u32(0).u32(0); // pen styles, colours
    return e;
}

TEST(AxisArchive, DefaultAxisRecordsAreByteExact)
{
    CAxis axis;
    plat::Archive out;
    out.WriteObject(&axis);
    ArchiveBytes e;
    e.newClass("CAxis");
    EXPECT_EQ(out.GetBuffer(), DefaultAxisBody(e).v);

    C2DAxis axis2D;
    plat::Archive out2D;
    out2D.WriteObject(&axis2D);
    ArchiveBytes e2D;
    e2D.newClass("C2DAxis");
    DefaultAxisBody(e2D).u8(1).u32(0); // own version, no owner
    EXPECT_EQ(out2D.GetBuffer(), e2D.v);
}

TEST(AxisArchive, RoundTripKeepsEverySetting)
{
    C2DAxis axis;
    axis.SetRange(-3, 7.5);
    axis.SetDescribeMax(false);
    axis.SetScaling(CAxis::kLn);
    axis.SetNumbering(CAxis::kScaledNumbering);
    axis.SetStep(0.5);
    axis.SetStepMultipliers(false);
    axis.SetDecPlaceCount(4);
    axis.SetTextAxis(true);
    axis.SetTextNumbers("1|one|2|two\nlines");
    axis.SetMainMarkType(CAxis::kMarksInside);
    axis.SetAuxMarkType(CAxis::kMarksOutside);
    axis.SetMainGrid(true);
    axis.SetAuxGridPenStyle(3);
    axis.SetCheckPtPenStyle(1);
    axis.SetMainGridColor(RGB(1, 2, 3));
    axis.SetAuxGridColor(RGB(4, 5, 6));
    axis.SetCheckPtColor(RGB(7, 8, 9));
    axis.AddCheckPoint(2.0); // not archived

    plat::Archive out;
    out.WriteObject(&axis);
    plat::Archive in(out.TakeBuffer());
    auto read = in.ReadObjectOf<C2DAxis>();
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(read->GetMin(), -3);
    EXPECT_EQ(read->GetMax(), 7.5);
    EXPECT_TRUE(read->IsDescribeMin());
    EXPECT_FALSE(read->IsDescribeMax());
    EXPECT_EQ(read->GetScaling(), CAxis::kLn);
    EXPECT_EQ(read->GetNumbering(), CAxis::kScaledNumbering);
    EXPECT_EQ(read->GetStep(), 0.5);
    EXPECT_FALSE(read->IsAutomaticDivision());
    EXPECT_FALSE(read->HasStepMultipliers());
    EXPECT_EQ(read->GetDecPlaceCount(), 4);
    EXPECT_EQ(read->GetNumberFormatCount(), 3);
    EXPECT_EQ(read->GetNumberFormat(1).GetFormat(), "%0.4lf");
    EXPECT_TRUE(read->IsTextAxis());
    ASSERT_EQ(read->GetTextNumberCount(), 2);
    EXPECT_EQ(read->GetTextNumber(1).text, "two\nlines");
    EXPECT_EQ(read->GetMainMarkType(), CAxis::kMarksInside);
    EXPECT_EQ(read->GetAuxMarkType(), CAxis::kMarksOutside);
    EXPECT_TRUE(read->GetMainGrid());
    EXPECT_FALSE(read->GetAuxGrid());
    EXPECT_EQ(read->GetAuxGridPenStyle(), 3);
    EXPECT_EQ(read->GetCheckPtPenStyle(), 1);
    EXPECT_EQ(read->GetMainGridColor(), RGB(1, 2, 3));
    EXPECT_EQ(read->GetAuxGridColor(), RGB(4, 5, 6));
    EXPECT_EQ(read->GetCheckPtColor(), RGB(7, 8, 9));
    EXPECT_EQ(read->GetCheckPointCount(), 0);
    EXPECT_EQ(read->GetOwner(), nullptr);
}

TEST(AxisArchive, EveryVersionIsRead)
{
    struct Case {
        int version;
        bool full;
    };
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}, Case{7, true}}) {
        ArchiveBytes b;
        b.newClass("C2DAxis");
        AxisBody(b, c.version).u8(1).u32(0);
        plat::Archive in(std::move(b.v));
        auto axis = in.ReadObjectOf<C2DAxis>();
        EXPECT_EQ(in.BytesLeft(), 0u) << c.version;
        EXPECT_EQ(axis->GetMin(), -1.5);
        EXPECT_EQ(axis->GetStep(), 25);
        EXPECT_EQ(axis->IsScientific(), c.full) << c.version;
        EXPECT_EQ(axis->GetTextNumberLabel(1), "C1");
        EXPECT_EQ(axis->GetCheckPtPenStyle(), 4);
        EXPECT_EQ(axis->GetMainGridColor(), c.full ? 0x0000FFu : 0u) << c.version;
        EXPECT_EQ(axis->GetCheckPtColor(), c.full ? 0xFF0000u : 0u) << c.version;
    }
}

TEST(AxisArchive, BadRecordsFailCleanly)
{
    ArchiveBytes badOwnVersion;
    badOwnVersion.newClass("C2DAxis");
    AxisBody(badOwnVersion, 3).u8(2).u32(0);
    EXPECT_EQ(ReadFailure<C2DAxis>(badOwnVersion.v), plat::ArchiveException::badSchema);

    // A number format of another class.
    ArchiveBytes wrongClass;
    wrongClass.newClass("CAxis").u8(3).f64(0).f64(1).u32(1).u32(1).u32(0).u32(0).f64(0).u32(0).u32(1).u32(1);
    wrongClass.newClass("CMark").u8(1).u32(1).u32(0).u32(150).u32(150);
    EXPECT_EQ(ReadFailure<CAxis>(wrongClass.v), plat::ArchiveException::badSchema);

    // Counts beyond the bytes left are refused before anything is allocated.
    ArchiveBytes hugeFormats;
    hugeFormats.newClass("CAxis").u8(3).f64(0).f64(1).u32(1).u32(1).u32(0).u32(0).f64(0).u32(0).u32(1);
    hugeFormats.u32(0x7FFFFFFF);
    EXPECT_EQ(ReadFailure<CAxis>(hugeFormats.v), plat::ArchiveException::endOfFile);

    ArchiveBytes hugeTexts;
    hugeTexts.newClass("CAxis").u8(3).f64(0).f64(1).u32(1).u32(1).u32(0).u32(0).f64(0).u32(0).u32(1);
    hugeTexts.u32(0).u32(1).u32(U(-1)).u32(0).u32(1).u32(0x10000000);
    EXPECT_EQ(ReadFailure<CAxis>(hugeTexts.v), plat::ArchiveException::endOfFile);

    ArchiveBytes negativeCount;
    negativeCount.newClass("CAxis").u8(3).f64(0).f64(1).u32(1).u32(1).u32(0).u32(0).f64(0).u32(0).u32(1);
    negativeCount.u32(U(-1));
    EXPECT_NE(ReadFailure<CAxis>(negativeCount.v), plat::ArchiveException::generic);

    ArchiveBytes truncated;
    truncated.newClass("CAxis").u8(3).f64(0);
    EXPECT_EQ(ReadFailure<CAxis>(truncated.v), plat::ArchiveException::endOfFile);
}

TEST(AxisArchive, OwnerTravelsAsAnObject)
{
    // The owner of a real axis is its subset or set; any archived object shows the framing.
    CMark owner;
    C2DAxis axis;
    axis.SetOwner(&owner);
    plat::Archive out;
    out.WriteObject(&owner);
    out.WriteObject(&axis);
    const std::vector<std::uint8_t> bytes = out.GetBuffer();
    // The record ends with the own version byte, the present flag and a back reference to the
    // owner (object index 2).
    ASSERT_GE(bytes.size(), 7u);
    const std::vector<std::uint8_t> tail(bytes.end() - 7, bytes.end());
    EXPECT_EQ(tail, (std::vector<std::uint8_t>{1, 1, 0, 0, 0, 2, 0}));

    plat::Archive in{std::vector<std::uint8_t>(bytes)};
    auto readOwner = in.ReadObjectOf<CMark>();
    auto readAxis = in.ReadObjectOf<C2DAxis>();
    EXPECT_EQ(in.BytesLeft(), 0u);
    // The link is read past: the subset or set that reads an axis links itself as the owner.
    EXPECT_EQ(readAxis->GetOwner(), nullptr);
}

TEST(AxisArchive, StandaloneAxisKeepsNoOwnerThatDiesWithTheArchive)
{
    // Written alone, the axis carries its whole subset in the owner slot. Read back, that subset
    // belongs to nobody and is deleted with the archive; the axis must not point at it.
    C2DGraphSubSet subset;
    subset.SetAxisText("Force|[kN]");
    C2DAxis axis;
    axis.SetRange(2, 9);
    axis.SetOwner(&subset);
    plat::Archive out;
    out.WriteObject(&axis);
    std::unique_ptr<C2DAxis> read;
    {
        plat::Archive in(out.TakeBuffer());
        read = in.ReadObjectOf<C2DAxis>();
        EXPECT_EQ(in.BytesLeft(), 0u);
    }
    EXPECT_EQ(read->GetOwner(), nullptr);
    EXPECT_EQ(read->GetMax(), 9);
}
