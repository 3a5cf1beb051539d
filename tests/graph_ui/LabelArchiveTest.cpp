// Archive records of the labels: byte fixtures of text labels with rows, paragraphs and anchored
// borders, of a label record of version 1, of a legend with a subset filter; bad versions; a
// whole window written, read and written again; and the checks of a manager read from a stream.

#include "GraphUiTestSupport.h"

#include "graph/GraphSubSet.h"
#include "graph/ui/LabelAnchors.h"
#include "graph/ui/Legend.h"
#include "graph/ui/TextLabel.h"
#include "platform/core/Archive.h"

#include <pthread.h>

using namespace gui_test;
using sets_test::Stream;

namespace {

std::vector<std::uint8_t> Write(const plat::Object* object)
{
    plat::Archive ar;
    ar.WriteObject(object);
    return ar.TakeBuffer();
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

// Runs the work on a thread of a 256 KB stack: a reader or a layout that took stack for each label
// of a long row would end the test there.
void OnSmallStack(const std::function<void()>& work)
{
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    auto run = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

constexpr COLORREF kWhite = RGB(255, 255, 255);

// The label base of a label without manager, data or parent, layer 128, opaque white.
void LabelBase(Stream& s, std::initializer_list<std::array<int, 3>> coords, std::string_view name,
               int version = 2)
{
    s.u8(version).u16(0).i32(0).u8(128).i32(0);
    for (const auto& [fixed, anchored, value] : coords)
        s.u8(1).i32(fixed).i32(anchored).i32(value);
    if (version > 1)
        s.str(name);
    s.u32(kWhite).i32(OPAQUE);
    if (version > 1)
        s.i32(1);
}

// A text label at (100, -100) with a free right border: a bold red centred row, then a
// paragraph without a font.
std::unique_ptr<CTextLabel> HeadingLabel()
{
    auto label = std::make_unique<CTextLabel>();
    label->SetLeft(100);
    label->SetTop(-100);
    label->SetBottom(-600);
    label->SetName("Heading");
    LOGFONT font;
    font.lfHeight = 12;
    font.lfWeight = FW_BOLD;
    plat::SetFaceName(font, "Arial");
    label->AddToken(std::make_unique<CRow>("Title", &font, RGB(255, 0, 0), TA_CENTER, true));
    label->AddToken(std::make_unique<CParagraph>("Some words", nullptr, 0, DT_WORDBREAK, true));
    return label;
}

struct HeadingBytes {
    Stream s;
    std::size_t coordVersion = 0, labelVersion = 0, tokenVersion = 0, rowVersion = 0, paragraphVersion = 0;
};

HeadingBytes HeadingFixture(int labelVersion = 2)
{
    HeadingBytes b;
    Stream& s = b.s;
    s.object("CTextLabel");
    b.coordVersion = (2 + 2 + 2 + 10) + 1 + 2 + 4 + 1 + 4; // class tag, version, manager, data, layer, parent
    LabelBase(s, {{1, 0, 100}, {1, 0, -100}, {0, 0, -1}, {1, 0, -600}}, "Heading", labelVersion);
    b.labelVersion = s.v().size();
    s.u8(1).i32(200).i32(200).i32(200).i32(200).i32(2);
    s.object("CRow");
    b.tokenVersion = s.v().size();
    s.u8(1).str("Title").i32(1).font(12, FW_BOLD, 0, "Arial").u32(RGB(255, 0, 0)).i32(1);
    b.rowVersion = s.v().size();
    s.u8(1).i32(TA_CENTER);
    s.object("CParagraph");
    s.u8(1).str("Some words").i32(0).u32(0).i32(1);
    b.paragraphVersion = s.v().size();
    s.u8(1).i32(DT_WORDBREAK);
    return b;
}

std::unique_ptr<CTextLabel> ReadText(const std::vector<std::uint8_t>& bytes)
{
    plat::Archive ar{std::vector<std::uint8_t>(bytes)};
    return ar.ReadObjectOf<CTextLabel>();
}

} // namespace

TEST(LabelArchive, TextLabelWithARowAndAParagraph)
{
    const HeadingBytes fixture = HeadingFixture();
    auto label = HeadingLabel();
    EXPECT_EQ(Write(label.get()), fixture.s.v());

    auto read = ReadText(fixture.s.v());
    EXPECT_EQ(read->GetName(), "Heading");
    EXPECT_TRUE(read->IsLeftFixed() && !read->IsRightFixed());
    ASSERT_EQ(read->GetTokenCount(), 2);
    auto* row = plat::DynamicDowncast<CRow>(read->GetToken(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetText(), "Title");
    ASSERT_NE(row->GetFont(), nullptr);
    EXPECT_EQ(row->GetFont()->lfWeight, FW_BOLD);
    EXPECT_EQ(row->GetAlign(), TA_CENTER);
    EXPECT_EQ(row->GetColor(), RGB(255, 0, 0));
    auto* paragraph = plat::DynamicDowncast<CParagraph>(read->GetToken(1));
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->GetFont(), nullptr);
    EXPECT_EQ(paragraph->GetFormat(), DT_WORDBREAK);
    EXPECT_EQ(Write(read.get()), fixture.s.v());
}

TEST(LabelArchive, VersionOneLabelsHaveNoNameAndStayVisible)
{
    const HeadingBytes v1 = HeadingFixture(1);
    auto read = ReadText(v1.s.v());
    EXPECT_EQ(read->GetName(), "");
    EXPECT_TRUE(read->IsVisible());
    read->SetName("Heading");
    EXPECT_EQ(Write(read.get()), HeadingFixture(2).s.v()); // written back as version 2
}

TEST(LabelArchive, AnchoredBorderCarriesItsLabel)
{
    auto anchor = std::make_unique<CTextLabel>();
    anchor->SetPosition(0, 0, 500, -300);
    CTextLabel label;
    label.SetLeft(0);
    label.AnchorTop(anchor.get(), LABEL_BOTTOM);
    Stream s;
    s.object("CTextLabel");
    s.u8(2).u16(0).i32(0).u8(128).i32(0);
    s.u8(1).i32(1).i32(0).i32(0); // left
    s.u8(1).i32(1).i32(1);        // top: fixed to a label
    s.object("CTextLabel");       // the anchor, written in full where it is met first
    LabelBase(s, {{1, 0, 0}, {1, 0, 0}, {1, 0, 500}, {1, 0, -300}}, "");
    s.u8(1).i32(200).i32(200).i32(200).i32(200).i32(0);
    s.i32(LABEL_BOTTOM);
    s.u8(1).i32(0).i32(0).i32(-1); // right
    s.u8(1).i32(0).i32(0).i32(-1); // bottom
    s.str("").u32(kWhite).i32(OPAQUE).i32(1);
    s.u8(1).i32(200).i32(200).i32(200).i32(200).i32(0);
    EXPECT_EQ(Write(&label), s.v());

    plat::Archive ar{std::vector<std::uint8_t>(s.v())};
    auto read = ar.ReadObjectOf<CTextLabel>();
    CLabel* readAnchor = read->GetCoord(LABEL_TOP).GetAnchorLabel();
    ASSERT_NE(readAnchor, nullptr);
    EXPECT_EQ(read->GetCoord(LABEL_TOP).GetAnchorSide(), LABEL_BOTTOM);
    ClientDC dc(nullptr);
    EXPECT_EQ(read->GetTopValue(*dc), -300);
}

TEST(LabelArchive, LegendWithASubsetFilter)
{
    CLabelManager manager;
    auto* set = LineSet({20, 40}).release();
    auto* panel = static_cast<C2DLabel*>(manager.AddLabel(std::make_unique<C2DLabel>(&manager, set)));
    panel->SetPosition(0, 0, 2000, -2000);
    C2DGraphSubSet* second = sets_test::AddSubSet(*set, 1);
    auto legendLabel = std::make_unique<C2DLegend>(&manager, set, second);
    legendLabel->SetParentLabel(panel);
    legendLabel->SetLineSpacing(0.25);
    auto* legend = static_cast<C2DLegend*>(manager.AddLabel(std::move(legendLabel)));
    const std::vector<std::uint8_t> bytes = Write(&manager);

    // The legend's own record: version 1, the filter (the subset, met here first and written in
    // full), the set's font flag, the empty own font and the spacing.
    Stream tail;
    tail.i32(1).font(0, 0, 0, "").f64(0.25);
    const std::vector<std::uint8_t> legendEnd(tail.v());
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), legendEnd.begin(), legendEnd.end()), bytes.end());

    plat::Archive ar{std::vector<std::uint8_t>(bytes)};
    auto read = ar.ReadObjectOf<CLabelManager>();
    ASSERT_EQ(read->GetLabelCount(), 2);
    auto* readLegend = plat::DynamicDowncast<C2DLegend>(read->GetLabel(1));
    ASSERT_NE(readLegend, nullptr);
    EXPECT_EQ(readLegend->GetSubSetFilter(), readLegend->GetGraphSet()->GetSubSet(1));
    EXPECT_DOUBLE_EQ(readLegend->GetLineSpacing(), 0.25);
    EXPECT_EQ(readLegend->GetParentLabel(), read->GetLabel(0));
    EXPECT_EQ(Write(read.get()), bytes);
    (void)legend;
}

TEST(LabelArchive, ManagerAndPanelRecords)
{
    // An empty manager: version, no labels, the layout-locked flag.
    CLabelManager manager;
    manager.SetLayoutLocked(true);
    Stream empty;
    empty.object("CLabelManager");
    empty.u8(1).i32(0).i32(1);
    EXPECT_EQ(Write(&manager), empty.v());

    // A lone panel: the label base names its new graph set first; the root's record closes with
    // a link to it, the panel's own with the profile-font flag and the behaviour flags.
    C2DLabel panel;
    panel.SetBehaviour(GRAPH_NO_TIPS | GRAPH_NO_ZOOM);
    panel.SetUseProfileFont(false);
    const std::vector<std::uint8_t> bytes = Write(&panel);
    Stream head;
    const unsigned self = head.object("C2DLabel");
    head.u8(2).u16(0).i32(1);
    const unsigned set = head.object("C2DGraphSet");
    head.u8(1).i32(1).ref(self); // the set's label list: the panel, already in the stream
    ASSERT_GT(bytes.size(), head.v().size());
    EXPECT_TRUE(std::equal(head.v().begin(), head.v().end(), bytes.begin()));
    Stream tail;
    tail.u8(1).ref(set).u8(1).i32(0).i32(GRAPH_NO_TIPS | GRAPH_NO_ZOOM);
    EXPECT_TRUE(
        std::equal(tail.v().begin(), tail.v().end(), bytes.end() - static_cast<long>(tail.v().size())));

    plat::Archive ar{std::vector<std::uint8_t>(bytes)};
    auto read = ar.ReadObjectOf<C2DLabel>();
    EXPECT_EQ(read->GetBehaviour(), GRAPH_NO_TIPS | GRAPH_NO_ZOOM);
    EXPECT_FALSE(read->GetUseProfileFont());
    EXPECT_EQ(read->GetGraphSet(), read->GetData());
}

TEST(LabelArchive, BadVersionsAreRefused)
{
    const HeadingBytes heading = HeadingFixture();
    // A lone panel and a lone legend on an empty set: their own records close the stream.
    C2DLabel lonePanel;
    const std::vector<std::uint8_t> panel = Write(&lonePanel);
    C2DLegend loneLegend;
    const std::vector<std::uint8_t> legend = Write(&loneLegend);
    const std::size_t legendOwn = 1 + 4 + 4 + (20 + 8 + 1) + 8;
    CLabelManager emptyManager;
    const std::vector<std::uint8_t> manager = Write(&emptyManager);
    struct Case {
        const char* record;
        std::vector<std::uint8_t> bytes;
        std::size_t at;
    };
    const Case cases[] = {
        {"CLabelCoord", heading.s.v(), heading.coordVersion},
        {"CTextLabel", heading.s.v(), heading.labelVersion},
        {"CTextToken", heading.s.v(), heading.tokenVersion},
        {"CRow", heading.s.v(), heading.rowVersion},
        {"CParagraph", heading.s.v(), heading.paragraphVersion},
        {"C2DLabel", panel, panel.size() - 9},
        {"C2DLabelRoot", panel, panel.size() - 9 - 3},
        {"C2DLegend", legend, legend.size() - legendOwn},
        {"CLabelManager", manager, 2 + 2 + 2 + 13},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = c.bytes;
        ASSERT_EQ(bytes.at(c.at), 1) << c.record;
        bytes[c.at] = 2;
        EXPECT_EQ(ReadFailure(bytes), plat::ArchiveException::badSchema) << c.record;
    }
    // Label records read any version byte.
    std::vector<std::uint8_t> v3 = heading.s.v();
    v3[2 + 2 + 10 + 2] = 3;
    EXPECT_EQ(ReadText(v3)->GetName(), "Heading");
}

TEST(LabelArchive, ValuesFarOutsideTheSpaceAreRefused)
{
    const HeadingBytes heading = HeadingFixture();
    auto patch = [&](std::size_t at, std::int32_t value) {
        std::vector<std::uint8_t> bytes = heading.s.v();
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
        return bytes;
    };
    const std::size_t leftValue = heading.coordVersion + 1 + 4 + 4;
    const std::size_t leftMargin = heading.labelVersion + 1;
    EXPECT_EQ(ReadText(patch(leftValue, -kMaxLabelCoordinate))->GetCoord(LABEL_LEFT).IsFixed(), true);
    EXPECT_EQ(ReadFailure(patch(leftValue, kMaxLabelCoordinate + 1)), plat::ArchiveException::badSchema);
    EXPECT_EQ(ReadFailure(patch(leftValue, INT32_MIN)), plat::ArchiveException::badSchema);
    EXPECT_EQ(ReadFailure(patch(leftMargin, 1000001)), plat::ArchiveException::badSchema);
}

TEST(LabelArchive, AWholeWindowIsWrittenAgainByteForByte)
{
    Window window;
    auto* set = LineSet({20, 40, 60}).release();
    auto* panel = window.Add(std::make_unique<C2DLabel>(&window.manager, set));
    panel->SetPosition(0, 0, 2000, -1500);
    panel->SetBehaviour(GRAPH_NO_MENU);
    RunCommand(window.manager, ID_GRAPH_LEGEND);
    auto* text = window.Add(HeadingLabel());
    text->AnchorTop(panel, LABEL_BOTTOM);
    window.manager.SetLayoutLocked(true);
    const std::vector<std::uint8_t> bytes = Write(&window.manager);

    plat::Archive ar{std::vector<std::uint8_t>(bytes)};
    std::unique_ptr<CLabelManager> read = ar.ReadObjectOf<CLabelManager>();
    ASSERT_EQ(read->GetLabelCount(), 3);
    EXPECT_TRUE(read->IsLayoutLocked());
    EXPECT_EQ(read->GetSelectedLabel(), read->GetLabel(0));
    auto* readPanel = plat::DynamicDowncast<C2DLabel>(read->GetLabel(0));
    ASSERT_NE(readPanel, nullptr);
    EXPECT_EQ(readPanel->GetBehaviour(), GRAPH_NO_MENU);
    EXPECT_EQ(readPanel->GetGraphSet()->GetLabelCount(), 2); // the panel and the legend
    EXPECT_EQ(read->GetLabel(2)->GetCoord(LABEL_TOP).GetAnchorLabel(), readPanel);
    EXPECT_EQ(Write(read.get()), bytes);

    // The set goes with the last label that shows it.
    read->SetOwner(nullptr);
    read.reset();
}

TEST(LabelArchive, AManagerStreamMustHoldTogether)
{
    // Each case breaks one rule in a manager with a panel and a text label, writes it, and puts
    // things right again for the labels' own sake.
    struct Labels {
        C2DLabel& panel;
        CTextLabel& text;
        std::vector<std::unique_ptr<plat::Object>>& keep;
        C2DGraphSet* set() const { return panel.GetGraphSet(); }
    };
    struct Case {
        const char* what;
        std::function<void(Labels&)> spoil;
        std::function<void(Labels&)> repair;
    };
    const Case cases[] = {
        {"a label its data object does not list",
         [](Labels& l) {
             l.set()->SetAutoDelete(false);
             l.set()->RemoveLabel(&l.panel);
         },
         [](Labels& l) {
             l.set()->AddLabel(&l.panel);
             l.set()->SetAutoDelete(true);
         }},
        {"a listed label that shows something else", [](Labels& l) { l.set()->AddLabel(&l.text); },
         [](Labels& l) { l.set()->RemoveLabel(&l.text); }},
        {"a label listed twice", [](Labels& l) { l.set()->AddLabel(&l.panel); },
         [](Labels& l) { l.set()->RemoveLabel(&l.panel); }},
        {"a graph label whose set is not its data object",
         [](Labels& l) {
             l.set()->SetAutoDelete(false);
             auto other = std::make_unique<C2DGraphSet>();
             other->SetAutoDelete(false);
             l.panel.CLabel::SetData(other.get()); // the data object alone changes
             l.keep.push_back(std::move(other));
         },
         [](Labels& l) {
             l.panel.CLabel::SetData(l.panel.GetGraphSet());
             l.set()->SetAutoDelete(true);
         }},
        {"a parent outside the manager",
         [](Labels& l) {
             l.keep.push_back(std::make_unique<CTextLabel>());
             l.text.SetParentLabel(static_cast<CLabel*>(l.keep.back().get()));
         },
         [](Labels& l) { l.text.SetParentLabel(nullptr); }},
        {"an anchor outside the manager",
         [](Labels& l) {
             l.keep.push_back(std::make_unique<CTextLabel>());
             l.text.AnchorTop(static_cast<CLabel*>(l.keep.back().get()), LABEL_TOP);
         },
         [](Labels& l) { l.text.SetTop(-1000); }},
        {"borders that follow each other round",
         [](Labels& l) {
             l.text.AnchorTop(&l.panel, LABEL_BOTTOM);
             l.panel.AnchorBottom(&l.text, LABEL_TOP);
         },
         [](Labels& l) {
             l.text.SetTop(-1000);
             l.panel.SetBottom(-1000);
         }},
        {"a side of a label over a parent that follows the label's own top, which is its whole "
         "rectangle's",
         [](Labels& l) {
             l.text.SetParentLabel(&l.panel);
             l.text.AnchorLeft(&l.text, LABEL_TOP);
         },
         [](Labels& l) {
             l.text.SetLeft(0);
             l.text.SetParentLabel(nullptr);
         }},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<plat::Object>> keep;
        std::vector<std::uint8_t> bytes;
        {
            CLabelManager manager;
            auto* panel = static_cast<C2DLabel*>(
                manager.AddLabel(std::make_unique<C2DLabel>(&manager, LineSet({50}).release())));
            panel->SetPosition(0, 0, 2000, -1000);
            auto* text = static_cast<CTextLabel*>(manager.AddLabel(std::make_unique<CTextLabel>(&manager)));
            text->SetPosition(0, -1000, 2000, -2000);
            Labels labels{*panel, *text, keep};
            c.spoil(labels);
            bytes = Write(&manager);
            c.repair(labels);
        }
        EXPECT_EQ(ReadFailure(bytes), plat::ArchiveException::badSchema) << c.what;
    }

    // A legend's filter from outside its set is read as none.
    CLabelManager manager;
    auto* set = LineSet({50}).release();
    auto* panel = manager.AddLabel(std::make_unique<C2DLabel>(&manager, set));
    C2DGraphSubSet foreign;
    auto legend = std::make_unique<C2DLegend>(&manager, set, &foreign);
    legend->SetParentLabel(panel);
    manager.AddLabel(std::move(legend));
    plat::Archive ar{Write(&manager)};
    auto read = ar.ReadObjectOf<CLabelManager>();
    EXPECT_EQ(plat::DynamicDowncast<C2DLegend>(read->GetLabel(1))->GetSubSetFilter(), nullptr);
}

namespace {

// The manager in the bytes, or none where its reader refuses it as Refusal: chains longer, or a nest
// deeper, than a layout follows. Any other refusal fails the test.
template <class Refusal>
std::unique_ptr<CLabelManager> ReadUnlessRefusedAs(const std::vector<std::uint8_t>& bytes)
{
    try {
        plat::Archive ar{std::vector<std::uint8_t>(bytes)};
        return ar.ReadObjectOf<CLabelManager>();
    } catch (const Refusal&) {
        return nullptr;
    } catch (const plat::ArchiveException& e) {
        ADD_FAILURE() << "refused otherwise: " << e.what();
        return nullptr;
    }
}

} // namespace

TEST(LabelArchive, ChainsLongerThanALayoutFollowsAreRefused)
{
    // Each manager is read, and laid out where it is taken, on a small stack.
    const struct {
        const char* what;
        int labels;
        bool overTheFirst;
        bool taken;
    } cases[] = {
        {"a row of 20 000 labels, each hanging from the one before", 20000, false, false},
        {"one label more than the longest row", kMaxAnchorDepth + 2, false, false},
        {"the longest row", kMaxAnchorDepth + 1, false, true},
        {"a row over the first label: each asks for the one before twice", 20, true, false},
        {"a short row over the first label", 6, true, true},
    };
    for (const auto& c : cases) {
        const std::vector<std::uint8_t> bytes = Write(HangingRow(c.labels, c.overTheFirst).get());
        OnSmallStack([&] {
            const std::unique_ptr<CLabelManager> read = ReadUnlessRefusedAs<AnchorChainsTooLong>(bytes);
            ASSERT_EQ(c.taken, read != nullptr) << c.what;
            if (!read)
                return;
            QImage image(400, 300, QImage::Format_RGB32);
            QPainter painter(&image);
            plat::DC dc(painter);
            read->Draw(dc, plat::Rect{0, 0, 400, 300});
            ASSERT_EQ(read->GetLabelCount(), c.labels);
            for (int i = 1; i < c.labels; ++i)
                EXPECT_EQ(read->GetLabel(i)->GetRect(dc).top, read->GetLabel(i - 1)->GetRect(dc).bottom)
                    << c.what << ": label " << i;
        });
    }

    // Graph panels each standing over the one before, the innermost placed on its own: a nest
    // deeper than a layout follows is refused as such. So are two panels each over the other.
    const struct {
        const char* what;
        int panels;
        bool loop; // the first over the last
        bool taken;
    } nests[] = {
        {"2000 panels, each over the one before", 2000, false, false},
        {"a nest one deeper than the deepest", kMaxParentDepth + 2, false, false},
        {"the deepest nest", kMaxParentDepth + 1, false, true},
        {"two panels, each over the other", 2, true, false},
    };
    for (const auto& nest : nests) {
        SCOPED_TRACE(nest.what);
        CLabelManager manager;
        CLabel* last = nullptr;
        for (int i = 0; i < nest.panels; ++i) {
            CLabel* panel = manager.AddLabel(std::make_unique<C2DLabel>(&manager, LineSet({50}).release()));
            panel->SetParentLabel(last);
            last = panel;
        }
        if (nest.loop)
            manager.GetLabel(0)->SetParentLabel(last);
        const std::vector<std::uint8_t> bytes = Write(&manager);
        const bool expected = nest.taken;
        OnSmallStack([&] {
            const std::unique_ptr<CLabelManager> read = ReadUnlessRefusedAs<LabelsNestedTooDeep>(bytes);
            ASSERT_EQ(expected, read != nullptr);
            if (!read)
                return;
            QImage image(400, 300, QImage::Format_RGB32);
            QPainter painter(&image);
            plat::DC dc(painter);
            // Placed without running out of stack.
            (void)read->GetLabel(read->GetLabelCount() - 1)->GetRect(dc);
            EXPECT_EQ(read->GetLabelCount(), nest.panels);
        });
    }
}
