#include "graph/Vector.h"
#include "graph/Matrix.h"
#include "platform/core/Archive.h"
#include "tests/graph/ArchiveBytes.h"
#include "tests/platform_core/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using plat::Archive;
using plat::ArchiveException;

namespace {

CVector MakeVector(std::initializer_list<double> elements)
{
    CVector v(static_cast<int>(elements.size()));
    int i = 1;
    for (double e : elements)
        v.Element(i++) = e;
    return v;
}

} // namespace

TEST(Vector, DirectionComparison)
{
    struct Case {
        CVector a;
        CVector b;
        bool equal;
    };
    const Case cases[] = {
        {CVector(1, 2), CVector(2, 4), true},    // length is ignored
        {CVector(1, 2), CVector(-1, -2), false}, // opposite direction
        {CVector(1, 2), CVector(1, 2.5), false},
        {CVector(0, 0), CVector(0, 0), false}, // no direction, not even equal to itself
        {CVector(0, 0), CVector(1, 0), false},
        {CVector(), CVector(), false}, // count 0 has norm 0 as well
        {MakeVector({1, 2, 2}), MakeVector({3, 6, 6}), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(Vector, PointComparisonIsExact)
{
    struct Case {
        C2DPoint a;
        C2DPoint b;
        bool equal;
    };
    const Case cases[] = {
        {C2DPoint(1, 2), C2DPoint(1, 2), true},
        {C2DPoint(1, 2), C2DPoint(1, 2.0000000001), false},
        {C2DPoint(1, 2), C2DPoint(2, 4), false}, // same direction, different point
        {C2DPoint(), C2DPoint(0, 0), true},      // unlike the direction comparison
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

TEST(Vector, Arithmetic)
{
    const CVector a(3, 4);
    const CVector b(1, 2);
    EXPECT_DOUBLE_EQ(a.Norm(), 5.0);
    EXPECT_DOUBLE_EQ(a.Dot(b), 11.0);
    EXPECT_DOUBLE_EQ(a.Distance(b), std::sqrt(8.0));
    const CVector sum = a + b;
    const CVector difference = a - b;
    const CVector scaled = a * 2.5;
    EXPECT_EQ(sum.GetCount(), 2);
    EXPECT_EQ(sum.Element(1), 4.0);
    EXPECT_EQ(sum.Element(2), 6.0);
    EXPECT_EQ(difference.Element(1), 2.0);
    EXPECT_EQ(difference.Element(2), 2.0);
    EXPECT_EQ(scaled.Element(2), 10.0);

    // Sums of points are points again.
    const C2DPoint p = C2DPoint(1, 2) + C2DPoint(10, 20);
    EXPECT_EQ(p, C2DPoint(11, 22));
    EXPECT_EQ(C2DPoint(QPoint(3, -4)), C2DPoint(3.0, -4.0));
    C2DPoint q;
    q.SetX(5);
    q.Y() = 6;
    EXPECT_EQ(q, C2DPoint(5, 6));

    // Longer vectors, copied and moved.
    CVector long1 = MakeVector({1, 2, 3, 4});
    CVector copy = long1;
    long1.Element(4) = 40;
    EXPECT_EQ(copy.Element(4), 4.0);
    EXPECT_DOUBLE_EQ(copy.Norm(), std::sqrt(30.0));
    CVector moved = std::move(copy);
    EXPECT_EQ(moved.GetCount(), 4);
    EXPECT_EQ(moved.Element(3), 3.0);
    copy = moved;
    EXPECT_EQ(copy.Element(3), 3.0);
    EXPECT_EQ(CVector(5).Norm(), 0.0);
}

TEST(Vector, EmptyVectorRecord)
{
    CVector empty;
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.Norm(), 0.0);
    Archive out;
    empty.Serialize(out);
    const auto expected = ArchiveBytes().u32(1).u16(0).v;
    EXPECT_EQ(out.GetBuffer(), expected);

    CVector read = MakeVector({7, 8, 9});
    Archive in(expected);
    read.Serialize(in);
    EXPECT_EQ(read.GetCount(), 0);
    EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST(Vector, PointObjectRecord)
{
    const C2DPoint point(1.5, -2.25);
    Archive out;
    out.WriteObject(&point);
    const auto framing = ArchiveBytes().newClass("C2DPoint").v;
    const auto expected = ArchiveBytes().newClass("C2DPoint").vector({1.5, -2.25}).v;
    ASSERT_EQ(out.GetBuffer(), expected);
    EXPECT_EQ(expected.size() - framing.size(), 22u);

    Archive in(expected);
    auto read = in.ReadObjectOf<C2DPoint>();
    EXPECT_EQ(*read, point);
}

TEST(Vector, BadRecordsAreRefused)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        ArchiveException::Cause cause;
    };
    const Case cases[] = {
        {"vector version 2", ArchiveBytes().newClass("CVector").u32(2).u16(0).v, ArchiveException::badSchema},
        {"point version 0", ArchiveBytes().newClass("C2DPoint").u32(0).u16(2).f64(1).f64(2).v,
         ArchiveException::badSchema},
        {"point of three elements", ArchiveBytes().newClass("C2DPoint").vector({1, 2, 3}).v,
         ArchiveException::badSchema},
        {"point of no elements", ArchiveBytes().newClass("C2DPoint").vector({}).v,
         ArchiveException::badSchema},
        {"count beyond the data", ArchiveBytes().newClass("CVector").u32(1).u16(0xFFFF).f64(1).v,
         ArchiveException::endOfFile},
        {"last element cut", ArchiveBytes().newClass("CVector").u32(1).u16(2).f64(1).u32(0).v,
         ArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CauseOf([&] {
                      Archive in(c.bytes);
                      in.ReadObject();
                  }),
                  c.cause)
            << c.what;
    }

    // A point whose record fails still has its two elements.
    C2DPoint point(3, 4);
    const auto badVersion = ArchiveBytes().u32(9).u16(2).v;
    Archive in(badVersion);
    EXPECT_EQ(CauseOf([&] { point.Serialize(in); }), ArchiveException::badSchema);
    EXPECT_EQ(point.GetCount(), 2);
    EXPECT_EQ(point, C2DPoint(0, 0));
}

TEST(Vector, CountBeyond16BitsIsNotWritten)
{
    Archive fits;
    CVector(0xFFFF).Serialize(fits);
    EXPECT_EQ(fits.GetBuffer().size(), 6u + 8u * 0xFFFF);

    Archive tooLong;
    EXPECT_EQ(CauseOf([&] { CVector(0x10000).Serialize(tooLong); }), ArchiveException::generic);
}

TEST(Matrix, RecordWithInlineRows)
{
    // Two rows of three columns; the rows are CVector records without object framing.
    const auto record =
        ArchiveBytes().newClass("CMatrix").u8(1).u16(2).u16(3).vector({1, 2, 3}).vector({4, 5, 6}).v;
    Archive in(record);
    auto matrix = in.ReadObjectOf<CMatrix>();
    ASSERT_EQ(matrix->GetRowCount(), 2);
    EXPECT_EQ(matrix->GetColumnCount(), 3);
    EXPECT_EQ(matrix->GetRow(1).Element(3), 6.0);

    Archive out;
    out.WriteObject(matrix.get());
    EXPECT_EQ(out.GetBuffer(), record);

    CMatrix empty;
    Archive emptyOut;
    empty.Serialize(emptyOut);
    EXPECT_EQ(emptyOut.GetBuffer(), ArchiveBytes().u8(1).u16(0).u16(0).v);
}

TEST(Matrix, BadRecordsLeaveItEmpty)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        ArchiveException::Cause cause;
    };
    const Case cases[] = {
        {"version 2", ArchiveBytes().u8(2).u16(0).u16(0).v, ArchiveException::badSchema},
        {"row count beyond the data", ArchiveBytes().u8(1).u16(0xFFFF).u16(2).vector({1, 2}).v,
         ArchiveException::endOfFile},
        {"row of a bad version", ArchiveBytes().u8(1).u16(1).u16(1).u32(3).u16(1).f64(1).v,
         ArchiveException::badSchema},
    };
    for (const Case& c : cases) {
        const auto good = ArchiveBytes().u8(1).u16(1).u16(1).vector({5}).v;
        CMatrix matrix;
        Archive goodIn(good);
        matrix.Serialize(goodIn);
        ASSERT_EQ(matrix.GetRowCount(), 1);

        Archive in(c.bytes);
        EXPECT_EQ(CauseOf([&] { matrix.Serialize(in); }), c.cause) << c.what;
        EXPECT_EQ(matrix.GetRowCount(), 0) << c.what;
        EXPECT_EQ(matrix.GetColumnCount(), 0) << c.what;
    }
}
