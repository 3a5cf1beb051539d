#include "graph/Points.h"
#include "platform/core/Archive.h"
#include "tests/graph/ArchiveBytes.h"
#include "tests/platform_core/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using plat::Archive;
using plat::ArchiveException;

namespace {

std::unique_ptr<C2DPointArray> MakeArray(std::initializer_list<C2DPoint> points)
{
    auto array = std::make_unique<C2DPointArray>();
    for (const C2DPoint& p : points)
        array->push_back(std::make_unique<C2DPoint>(p));
    return array;
}

std::vector<C2DPoint> Contents(const C2DPoints& store)
{
    std::vector<C2DPoint> points;
    for (const auto& p : store.Points())
        points.push_back(*p);
    return points;
}

} // namespace

TEST(Points, StoreRecord)
{
    C2DPoints store;
    store.Attach(MakeArray({{1, 2}, {3, 4}}));
    Archive out;
    out.WriteObject(&store);
    // The store takes class index 1 and object index 2, the point class index 3, the first point
    // index 4; the second point is preceded by the class tag 0x8003.
    const auto expected = ArchiveBytes()
                              .newClass("C2DPoints")
                              .u8(1)
                              .u32(2)
                              .newClass("C2DPoint")
                              .vector({1, 2})
                              .u16(0x8003)
                              .vector({3, 4})
                              .v;
    EXPECT_EQ(out.GetBuffer(), expected);

    Archive in(expected);
    auto read = in.ReadObjectOf<C2DPoints>();
    EXPECT_TRUE(read->IsOwner());
    EXPECT_EQ(Contents(*read), (std::vector<C2DPoint>{{1, 2}, {3, 4}}));
}

// The store writes its points in place; the bytes are those of each point's own Serialize, also
// for a point given another count through its vector and for a point written before.
TEST(Points, PointsWrittenInPlaceHaveTheirOwnBytes)
{
    C2DPoints store;
    store.Attach(MakeArray({{1, 2}, {3, 4}, {5, 6}}));
    static_cast<CVector&>(store.PointAt(1)) = CVector(3);
    Archive out;
    out.WriteObject(&store.PointAt(2));
    store.Serialize(out);

    Archive expected;
    expected.WriteObject(&store.PointAt(2));
    expected.WriteVersionByte(1);
    expected << std::int32_t{3};
    for (int i = 0; i < 3; ++i)
        expected.WriteObject(&store.PointAt(i));
    EXPECT_EQ(out.GetBuffer(), expected.GetBuffer());
    // The third point with its class (36), the store's version and count (5), the first point
    // (24), the second with three elements (32), the third again as a back reference (2).
    EXPECT_EQ(out.GetBuffer().size(), 36u + 5 + 24 + 32 + 2);
}

TEST(Points, CountZeroRecord)
{
    C2DPoints empty;
    Archive out;
    empty.Serialize(out);
    EXPECT_EQ(out.GetBuffer(), ArchiveBytes().u8(1).u32(0).v);

    // Count 0 (or below) replaces whatever the store held with no array at all.
    for (std::int32_t count : {0, -5}) {
        C2DPoints store;
        store.Attach(MakeArray({{1, 1}}));
        const auto record = ArchiveBytes().u8(1).u32(static_cast<std::uint32_t>(count)).v;
        Archive in(record);
        store.Serialize(in);
        EXPECT_EQ(store.GetArray(), nullptr);
        EXPECT_EQ(store.GetCount(), 0);
        EXPECT_FALSE(store.IsOwner());
    }
}

TEST(Points, BadRecordsLeaveTheStoreEmpty)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        ArchiveException::Cause cause;
    };
    const Case cases[] = {
        {"version 2", ArchiveBytes().u8(2).u32(0).v, ArchiveException::badSchema},
        {"a vector instead of a point", ArchiveBytes().u8(1).u32(1).newClass("CVector").vector({1, 2}).v,
         ArchiveException::badSchema},
        {"no object", ArchiveBytes().u8(1).u32(1).u16(0).v, ArchiveException::badSchema},
        {"one point owned twice", ArchiveBytes().u8(1).u32(2).newClass("C2DPoint").vector({1, 2}).u16(2).v,
         ArchiveException::badSchema},
        {"huge count", ArchiveBytes().u8(1).u32(0x7FFFFFFF).newClass("C2DPoint").vector({1, 2}).v,
         ArchiveException::endOfFile},
        {"fewer points than counted", ArchiveBytes().u8(1).u32(3).newClass("C2DPoint").vector({1, 2}).v,
         ArchiveException::endOfFile},
        // The points after the first, behind the class tag 0x8001, are read in place: the same
        // records are refused with the same causes.
        {"a later point of version 2",
         ArchiveBytes().u8(1).u32(2).newClass("C2DPoint").vector({1, 2}).u16(0x8001).u32(2).u16(2).f64(3).f64(4).v,
         ArchiveException::badSchema},
        {"a later point of three elements",
         ArchiveBytes().u8(1).u32(3).newClass("C2DPoint").vector({1, 2}).u16(0x8001).vector({3, 4, 5}).u16(0).v,
         ArchiveException::badSchema},
        {"a later point cut short",
         ArchiveBytes().u8(1).u32(2).newClass("C2DPoint").vector({1, 2}).u16(0x8001).u32(1).u16(2).f64(3).v,
         ArchiveException::endOfFile},
        {"a later point of another class", ArchiveBytes().u8(1).u32(2).newClass("C2DPoint").vector({1, 2})
                                               .newClass("CVector").vector({3, 4}).v,
         ArchiveException::badSchema},
    };
    for (const Case& c : cases) {
        C2DPoints store;
        store.Attach(MakeArray({{1, 1}}));
        Archive in(c.bytes);
        EXPECT_EQ(CauseOf([&] { store.Serialize(in); }), c.cause) << c.what;
        EXPECT_EQ(store.GetCount(), 0) << c.what;
        EXPECT_FALSE(store.IsOwner()) << c.what;
    }
}

// Points read in place take their indices like any object: a later reference finds them, and a
// bad record ends the stream as any failed record does.
TEST(Points, PointsReadInPlaceKeepTheirIndices)
{
    const auto bytes = ArchiveBytes()
                           .u8(1)
                           .u32(3)
                           .newClass("C2DPoint")
                           .vector({1, 2})
                           .u16(0x8001)
                           .vector({3, 4})
                           .u16(0x8001)
                           .vector({5, 6})
                           .u16(3) // the second point again
                           .v;
    Archive in(bytes);
    C2DPoints store;
    store.Serialize(in);
    EXPECT_EQ(Contents(store), (std::vector<C2DPoint>{{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_EQ(in.ReadReferenceOf<C2DPoint>(), &store.PointAt(1));
    EXPECT_EQ(in.BytesLeft(), 0u);

    const auto bad =
        ArchiveBytes().u8(1).u32(2).newClass("C2DPoint").vector({1, 2}).u16(0x8001).vector({3}).u16(2).v;
    Archive broken(bad);
    C2DPoints failed;
    EXPECT_EQ(CauseOf([&] { failed.Serialize(broken); }), ArchiveException::badSchema);
    EXPECT_EQ(CauseOf([&] { broken.ReadReference(); }), ArchiveException::generic);
}

TEST(Points, ForeignArrayIsLeftUntouched)
{
    auto foreign = MakeArray({{1, 2}, {3, 4}});
    C2DPoint* first = (*foreign)[0].get();
    {
        C2DPoints store;
        store.Attach(foreign.get(), false);
        EXPECT_FALSE(store.IsOwner());
        EXPECT_EQ(store.GetArray(), foreign.get());
        // The store sees the caller's changes: it refers to the array, it holds no copy.
        foreign->push_back(std::make_unique<C2DPoint>(5, 6));
        EXPECT_EQ(store.GetCount(), 3);
        EXPECT_EQ(&store.PointAt(0), first);

        store.Attach(MakeArray({{9, 9}})); // new content
        EXPECT_TRUE(store.IsOwner());
        EXPECT_EQ(foreign->size(), 3u);

        store.Attach(foreign.get(), false); // and the foreign array again, until destruction
    }
    ASSERT_EQ(foreign->size(), 3u);
    EXPECT_EQ((*foreign)[0].get(), first);
    EXPECT_EQ(*first, C2DPoint(1, 2));
}

TEST(Points, CopiesOwnTheirPoints)
{
    auto foreign = MakeArray({{1, 2}, {3, 4}});
    C2DPoints store;
    store.Attach(foreign.get(), false);
    C2DPoints copy(store);
    EXPECT_TRUE(copy.IsOwner());
    EXPECT_NE(copy.GetArray(), foreign.get());
    EXPECT_EQ(Contents(copy), Contents(store));

    C2DPoints assigned;
    assigned.Attach(MakeArray({{7, 7}}));
    assigned = C2DPoints(); // a store without an array copies as one
    EXPECT_EQ(assigned.GetArray(), nullptr);
    EXPECT_FALSE(assigned.IsOwner());
    assigned = store;
    EXPECT_EQ(assigned.GetPoint(1), C2DPoint(3, 4));
}

TEST(Points, PointIndexIsChecked)
{
    C2DPoints store;
    EXPECT_THROW(store.GetPoint(0), std::invalid_argument);
    store.Attach(MakeArray({{1, 2}, {3, 4}}));
    EXPECT_EQ(store.GetPoint(1), C2DPoint(3, 4));
    for (int bad : {-1, 2})
        EXPECT_THROW(store.GetPoint(bad), std::invalid_argument) << bad;
}

TEST(Points, AddPoint)
{
    struct Add {
        C2DPoint point;
        bool sorted;
        int index;
    };
    const Add adds[] = {
        {{3, 0}, true, 0},  // first point
        {{1, 0}, true, 0},  // before a greater x
        {{2, 1}, true, 1},  // between
        {{2, 2}, true, 2},  // equal x: after the earlier one
        {{9, 0}, true, 4},  // greatest x: at the end
        {{0, 0}, false, 5}, // unsorted: appended
    };
    C2DPoints store;
    for (const Add& add : adds)
        EXPECT_EQ(store.AddPoint(add.point, add.sorted), add.index);
    EXPECT_TRUE(store.IsOwner());
    EXPECT_EQ(Contents(store), (std::vector<C2DPoint>{{1, 0}, {2, 1}, {2, 2}, {3, 0}, {9, 0}, {0, 0}}));
}
