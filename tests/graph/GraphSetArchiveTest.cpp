// Archive records of graph sets and subsets: byte fixtures of a small whole set and of a lone
// subset, the reading checks, and the storable copies of graphs of program classes.

#include "GraphSetSupport.h"
#include "graph/Axis.h"
#include "graph/LineStyle.h"
#include "graph/Zoom.h"
#include "platform/core/Archive.h"

#include <cfloat>

using namespace sets_test;

namespace {

std::vector<std::uint8_t> Write(const plat::Object& object)
{
    plat::Archive ar;
    ar.WriteObject(&object);
    return ar.TakeBuffer();
}

template <class T> std::unique_ptr<T> Read(const std::vector<std::uint8_t>& bytes)
{
    plat::Archive ar{std::vector<std::uint8_t>(bytes)};
    return ar.ReadObjectOf<T>();
}

plat::ArchiveException::Cause ReadFailure(const std::vector<std::uint8_t>& bytes)
{
    try {
        plat::Archive ar{std::vector<std::uint8_t>(bytes)};
        ar.ReadObject();
    } catch (const plat::ArchiveException& e) {
        return e.GetCause();
    }
    ADD_FAILURE() << "the stream was read";
    return plat::ArchiveException::generic;
}

// A set with a stored line style, a top-left subset with one styled line graph, a title and an X
// axis text.
std::unique_ptr<C2DGraphSet> SmallSet()
{
    auto set = std::make_unique<C2DGraphSet>();
    auto style = std::make_unique<CLineStyle>();
    style->SetStyle("Mine|300|1|100|0");
    set->AddLineStyle(std::move(style));
    set->SetTitle("Plot");
    set->SetXAxisText("Time|s");
    C2DGraphSubSet* subset = AddSubSet(*set, 0);
    subset->SetAxisText("T|C");
    graph::_2D_GRAPH_DATA data = LineData({{0, 1}, {2, 3}}, RGB(0, 0, 255));
    data.name = "g";
    data.lineStyle = set->GetLineStyle(4);
    subset->AddGraph(data);
    return set;
}

// The subset record after its class tag, for a subset without parent, graphs or settings.
void LoneSubSetRecord(Stream& s, unsigned self)
{
    s.u8(1).i32(0).i32(0);
    s.axis(self, 0, 0);
    s.i32(0).i32(0).f64(0).f64(0).i32(0).i32(1).str("").u8('<').u8('>').font(0, 400, 2, "Symbol").str("");
    s.i32(1).i32(0).i32(1).f64(0).f64(0);
}

// The rest of a set record after its subsets: corners, flags, titles, fonts, X axis, zoom.
void SetTail(Stream& s, unsigned self, int topLeft, std::string_view title, std::string_view xQuantity,
             std::string_view xUnits)
{
    if (topLeft > 0)
        s.i32(1).ref(static_cast<unsigned>(topLeft));
    else
        s.i32(0);
    s.i32(0).i32(0).i32(0);
    s.i32(1).i32(1).i32(1).i32(1);
    s.str(title).font(16, 400, 1, "Arial").u32(6).u32(255);
    s.str("").font(11, 400, 1, "Arial").u32(6).u32(0);
    s.font(10, 400, 1, "Arial");
    s.axis(self, 0, 0);
    s.i32(0).i32(0).i32(0).i32(0).i32(0);
    s.str(xQuantity).u8('<').u8('>').font(0, 400, 2, "Symbol").str(xUnits);
    s.i32(0).u32(graph::kGrayTextColor);
    s.i32(1).f64(0).f64(0).f64(1.0);
}

std::vector<std::uint8_t> SmallSetBytes()
{
    Stream s;
    const unsigned set = s.object("C2DGraphSet");
    s.u8(1).i32(0);        // label data: no labels
    s.u8(1).i32(1).i32(1); // version, defaults present, one stored style
    const unsigned style = s.object("CLineStyle");
    s.u8(1).str("Mine").i32(0).i32(2).i32(300).i32(1).i32(100).i32(0);
    s.i32(1);
    const unsigned subset = s.object("C2DGraphSubSet");
    s.u8(1).i32(1).ref(set).i32(1);
    s.object("C2DLineChart");
    s.u8(2).str("g").str("").u32(RGB(0, 0, 255)).i32(0).i32(1).ref(style).i32(13).i32(1).i32(1).i32(0);
    s.u8(1).i32(1);
    s.object("CMark");
    s.u8(1).i32(0).i32(0).i32(150).i32(150);
    s.i32(0);
    s.pointStore({{0, 1}, {2, 3}});
    s.axis(subset, 0, 0);
    s.i32(0).i32(0).f64(0).f64(0).i32(0).i32(1).str("T").u8('<').u8('>').font(0, 400, 2, "Symbol").str("C");
    s.i32(1).i32(0).i32(1).f64(0).f64(0);
    SetTail(s, set, static_cast<int>(subset), "Plot", "Time", "s");
    return s.v();
}

TEST(GraphSetArchiveTest, SmallSetMatchesItsByteFixture)
{
    const std::vector<std::uint8_t> expected = SmallSetBytes();
    EXPECT_EQ(Write(*SmallSet()), expected);

    std::unique_ptr<C2DGraphSet> read = Read<C2DGraphSet>(expected);
    EXPECT_EQ(Write(*read), expected);
    // The four shared defaults in front, then the stored style, which the graph uses.
    ASSERT_EQ(read->GetLineStyleCount(), 5);
    EXPECT_EQ(read->GetLineStyle(0), graph::GetDefaultLineStyle(0));
    EXPECT_EQ(read->GetLineStyle(4)->GetName(), "Mine");
    C2DGraphSubSet* subset = read->GetTopLeftSubSet();
    ASSERT_NE(subset, nullptr);
    EXPECT_EQ(read->GetSubSet(0), subset);
    EXPECT_EQ(subset->GetParent(), read.get());
    EXPECT_TRUE(subset->IsOwnedBySet());
    EXPECT_EQ(static_cast<C2DAxis*>(subset->GetAxis())->GetOwner(), subset);
    EXPECT_EQ(static_cast<C2DAxis*>(read->GetXAxis())->GetOwner(), read.get());
    ASSERT_EQ(subset->GetGraphCount(), 1);
    EXPECT_EQ(subset->GetGraph(0)->GetLineStyle(), read->GetLineStyle(4));
    EXPECT_EQ(subset->GetGraph(0)->GetSubSet(), subset);
    EXPECT_EQ(read->GetTitle(), "Plot");
    EXPECT_EQ(read->GetXAxisUnits(), "s");
}

TEST(GraphSetArchiveTest, LoneSubSetMatchesItsByteFixture)
{
    Stream s;
    const unsigned self = s.object("C2DGraphSubSet");
    LoneSubSetRecord(s, self);
    C2DGraphSubSet subset;
    EXPECT_EQ(Write(subset), s.v());
    std::unique_ptr<C2DGraphSubSet> read = Read<C2DGraphSubSet>(s.v());
    EXPECT_EQ(read->GetParent(), nullptr);
    EXPECT_EQ(read->GetZoomLevel(), 0);
    EXPECT_EQ(Write(*read), s.v());
}

TEST(GraphSetArchiveTest, SetWrittenTwiceIsABackReferenceTheSecondTime)
{
    C2DGraphSet set;
    plat::Archive ar;
    ar.WriteObject(&set);
    const std::size_t first = ar.GetBuffer().size();
    ar.WriteObject(&set);
    ASSERT_EQ(ar.GetBuffer().size(), first + 2);
    EXPECT_EQ(ar.GetBuffer()[first], 0x02);
    EXPECT_EQ(ar.GetBuffer()[first + 1], 0x00);
}

// Offsets into the fixture of a set without subsets.
std::vector<std::uint8_t> EmptySetBytes(unsigned labelVersion = 1, unsigned setVersion = 1)
{
    Stream s;
    const unsigned set = s.object("C2DGraphSet");
    s.u8(labelVersion).i32(0).u8(setVersion).i32(1).i32(0).i32(0);
    SetTail(s, set, 0, "", "", "");
    return s.v();
}

TEST(GraphSetArchiveTest, EmptySetRoundTrips)
{
    EXPECT_EQ(Write(C2DGraphSet()), EmptySetBytes());
}

TEST(GraphSetArchiveTest, DamagedStreamsFailCleanly)
{
    using Cause = plat::ArchiveException::Cause;
    // A set whose only corner names a subset that is not among its subsets.
    Stream foreignCorner;
    {
        Stream& s = foreignCorner;
        const unsigned set = s.object("C2DGraphSet");
        s.u8(1).i32(0).u8(1).i32(1).i32(0).i32(0);
        s.i32(1);
        const unsigned loose = s.object("C2DGraphSubSet");
        LoneSubSetRecord(s, loose);
        s.i32(0).i32(0).i32(0);
        (void)set;
    }
    // A set whose label list holds an object that is no label.
    Stream notALabel;
    {
        Stream& s = notALabel;
        s.object("C2DGraphSet");
        s.u8(1).i32(1);
        s.object("C2DPoint");
        s.vector({0, 0});
    }
    // A subset whose graph list holds a mark.
    Stream markAsGraph;
    {
        Stream& s = markAsGraph;
        s.object("C2DGraphSubSet");
        s.u8(1).i32(0).i32(1);
        s.object("CMark");
        s.u8(1).i32(0).i32(0).i32(150).i32(150);
    }
    // A subset with version 2.
    Stream subsetVersion;
    subsetVersion.object("C2DGraphSubSet");
    subsetVersion.u8(2);
    std::vector<std::uint8_t> truncated = SmallSetBytes();
    truncated.pop_back();

    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        Cause cause;
    } cases[] = {
        {"label data version", EmptySetBytes(2, 1), plat::ArchiveException::badSchema},
        {"set version", EmptySetBytes(1, 0), plat::ArchiveException::badSchema},
        {"subset version", subsetVersion.v(), plat::ArchiveException::badSchema},
        {"corner outside the set", foreignCorner.v(), plat::ArchiveException::badSchema},
        {"label that is no label", notALabel.v(), plat::ArchiveException::badSchema},
        {"mark in place of a graph", markAsGraph.v(), plat::ArchiveException::badSchema},
        {"truncated", truncated, plat::ArchiveException::endOfFile},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadFailure(c.bytes), c.cause) << c.name;
}

TEST(GraphSetArchiveTest, ListCountsFollowTheArchiveRule)
{
    // Every list of the graph records: a count below 0 is no count, one beyond what the bytes
    // left can hold is a stream cut short.
    using Make = void (*)(Stream&, std::int32_t);
    const struct {
        const char* list;
        Make make;
    } lists[] = {
        {"labels", [](Stream& s, std::int32_t n) { s.object("C2DGraphSet"), s.u8(1).i32(n); }},
        {"line styles",
         [](Stream& s, std::int32_t n) { s.object("C2DGraphSet"), s.u8(1).i32(0).u8(1).i32(1).i32(n); }},
        {"subsets",
         [](Stream& s, std::int32_t n) {
             s.object("C2DGraphSet"), s.u8(1).i32(0).u8(1).i32(1).i32(0).i32(n);
         }},
        {"graphs", [](Stream& s, std::int32_t n) { s.object("C2DGraphSubSet"), s.u8(1).i32(0).i32(n); }},
        {"intervals",
         [](Stream& s, std::int32_t n) { s.object("C2DLineChartEx"), s.lineBody("iv", 0), s.u8(1).i32(n); }},
    };
    for (const auto& list : lists) {
        for (const auto& [count, cause] : {std::pair{-1, plat::ArchiveException::badSchema},
                                           std::pair{1000, plat::ArchiveException::endOfFile}}) {
            Stream s;
            list.make(s, count);
            s.i32(0).i32(0).i32(0); // a few bytes, far fewer than the count needs
            EXPECT_EQ(ReadFailure(s.v()), cause) << list.list << " " << count;
        }
    }
}

TEST(GraphSetArchiveTest, ZoomRecordCountBelowOneReadsAsTheBaseLevel)
{
    std::vector<std::uint8_t> bytes = EmptySetBytes();
    // The stream ends with the count 1 and one record of three doubles: make the count 0.
    bytes.resize(bytes.size() - 28);
    ArchiveBytes tail;
    tail.u32(0);
    bytes.insert(bytes.end(), tail.v.begin(), tail.v.end());
    std::unique_ptr<C2DGraphSet> set = Read<C2DGraphSet>(bytes);
    EXPECT_EQ(set->GetZoomLevel(), 0);
    EXPECT_DOUBLE_EQ(set->GetAreaRatio(), 1.0);
}

// A program's curve: a line skeleton over its own data, without a schema of its own.
class ProgramCurve : public C2DLineChartSkeleton {
public:
    std::unique_ptr<C2DGraph> Clone() const override { return std::make_unique<ProgramCurve>(*this); }
    int GetPointCount() const override { return 2; }
    C2DPoint GetPoint(int index) const override { return C2DPoint(index, 10.0 * index); }
};

TEST(GraphSetArchiveTest, GraphOfAProgramClassIsStoredAsItsStorableCopy)
{
    C2DGraphSubSet subset;
    subset.AppendGraph(std::make_unique<ProgramCurve>());
    const std::vector<std::uint8_t> first = Write(subset);
    EXPECT_EQ(subset.GetSubstituteCount(), 1);
    Write(subset);
    EXPECT_EQ(subset.GetSubstituteCount(), 2);

    std::unique_ptr<C2DGraphSubSet> read = Read<C2DGraphSubSet>(first);
    ASSERT_EQ(read->GetGraphCount(), 1);
    const auto* chart = plat::DynamicDowncast<C2DLineChart>(read->GetGraph(0));
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(chart->GetPointCount(), 2);
    EXPECT_EQ(chart->GetPoint(1), C2DPoint(1, 10));
}

} // namespace
