// Graph exchange: the text formats and the binary graph stream byte for byte, the readers, the
// import tree and its OK and Cancel, and the export and import dialogs by control id.

#include "GraphUiTestSupport.h"

#include "graph/Graph.h"
#include "graph/GraphSubSet.h"
#include "graph/LineChart.h"
#include "graph/LineStyle.h"
#include "graph/Register.h"
#include "graph/ui/ExchangeDialogs.h"
#include "graph/ui/GraphExchange.h"
#include "graph/ui/Label.h"
#include "platform/core/Archive.h"
#include "platform/files/FileRights.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/files/WriterCalls.h"
#include "platform/ui/CommonDialogs.h"
#include "tests/common/FileFaults.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <algorithm>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace gui_test;

namespace {

std::unique_ptr<C2DGraphSet> TwoSubsetSet()
{
    auto set = std::make_unique<C2DGraphSet>();
    C2DGraphSubSet* a = sets_test::AddSubSet(*set, 0);
    a->SetAxisText("Temp|[C]");
    C2DGraphSubSet* b = sets_test::AddSubSet(*set, 1);
    b->SetAxisText("Speed|[m/s]");
    auto add = [](C2DGraphSubSet* s, const char* name, std::vector<std::pair<double, double>> points) {
        graph::_2D_GRAPH_DATA data = sets_test::LineData(points);
        data.name = name;
        return s->AddGraph(data);
    };
    add(a, "b-graph", {{0, 1.5}, {2, 1e-12}});
    add(a, "A-graph", {{1, 2}});
    add(b, "only", {{3, 4}});
    set->SetXAxisText("Time|[s]");
    return set;
}

std::string ReadFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

} // namespace

TEST(GraphExport, TreeOrderAndTextFormats)
{
    auto set = TwoSubsetSet();
    std::vector<ExportSubSet> tree = BuildExportTree(*set);
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree[0].text, "Temp");
    ASSERT_EQ(tree[0].graphs.size(), 2u);
    EXPECT_EQ(tree[0].graphs[0].text, "A-graph"); // sorted, letters without case
    // Nothing selected in the panel: every shown graph is checked, a hidden one is not.
    C2DGraph* only = set->GetSubSet(1)->GetGraph(0);
    EXPECT_EQ(ExportedGraphs(tree),
              (std::vector<C2DGraph*>{tree[0].graphs[0].graph, tree[0].graphs[1].graph, only}));
    only->SetHidden(true);
    EXPECT_EQ(ExportedGraphs(BuildExportTree(*set)).size(), 2u);
    // A selection: the selected graphs alone.
    only->SetSelected(true);
    EXPECT_EQ(ExportedGraphs(BuildExportTree(*set)), std::vector<C2DGraph*>{only});

    tree[1].checked = false; // a checked graph under an unchecked subset is left out
    const std::vector<C2DGraph*> graphs = ExportedGraphs(tree);
    ASSERT_EQ(graphs.size(), 2u);
    // Each block names the axes with their units and its graph.
    EXPECT_EQ(ExportGraphsText(graphs, 1),
              "Time [s]\tTemp [C]\tA-graph\n1\t2\n\nTime [s]\tTemp [C]\tb-graph\n0\t1.5\n2\t1e-12\n\n");
    // Format 2 counts the blocks: a graph without points writes none.
    TestFunction function;
    int blocks = -1;
    EXPECT_EQ(ToCrLf(ExportGraphsText({graphs[0], &function, graphs[1]}, 2, &blocks)),
              "2\r\n1\r\nTime [s]\tTemp [C]\tA-graph\r\n1\t2\r\n\r\n"
              "2\r\nTime [s]\tTemp [C]\tb-graph\r\n0\t1.5\r\n2\t1e-12\r\n\r\n");
    EXPECT_EQ(blocks, 2);
    EXPECT_EQ(ExportGraphsText({&function}, 2, &blocks), "0\n");
    EXPECT_EQ(blocks, 0);
    EXPECT_EQ(ExportGraphsText({}, 1), "");
}

TEST(GraphExport, BinaryStreamSharesClassTagsAndRootsFollowConsecutiveTexts)
{
    RegisterGraph();
    auto set = TwoSubsetSet();
    C2DGraphSubSet* temp = set->GetSubSet(0);
    C2DGraphSubSet* speed = set->GetSubSet(1);
    // A, B, A: three records, three roots.
    const std::vector<C2DGraph*> graphs = {temp->GetGraph(0), speed->GetGraph(0), temp->GetGraph(1)};
    const std::vector<std::uint8_t> bytes = ExportGraphsBinary(graphs);

    // The first record is the graph as a lone archive writes it: nothing before it numbers
    // classes or objects.
    plat::Archive lone;
    lone.WriteObject(graphs[0]);
    const std::vector<std::uint8_t> first = lone.TakeBuffer();
    ArchiveBytes expected;
    expected.u32(3).u8(4).text("Temp");
    expected.v.insert(expected.v.end(), first.begin(), first.end());
    ArchiveBytes head;
    head.newClass("C2DLineChart");
    ASSERT_GT(bytes.size(), expected.v.size());
    EXPECT_TRUE(std::equal(head.v.begin(), head.v.end(), first.begin()));
    EXPECT_TRUE(std::equal(expected.v.begin(), expected.v.end(), bytes.begin()));
    // The next records name their subsets and refer back to the class tag (class index 1).
    ArchiveBytes second;
    second.u8(5).text("Speed").u16(0x8001);
    EXPECT_TRUE(std::equal(second.v.begin(), second.v.end(),
                           bytes.begin() + static_cast<std::ptrdiff_t>(expected.v.size())));
    ArchiveBytes third;
    third.u8(4).text("Temp").u16(0x8001);
    EXPECT_NE(std::search(bytes.begin() + static_cast<std::ptrdiff_t>(expected.v.size()), bytes.end(),
                          third.v.begin(), third.v.end()),
              bytes.end());

    GraphImportModel model(nullptr);
    plat::Archive ar(bytes);
    model.ReadBinary(ar);
    ASSERT_EQ(model.Roots().size(), 3u);
    EXPECT_EQ(model.Roots()[0].text, "Temp");
    EXPECT_EQ(model.Roots()[1].text, "Speed");
    EXPECT_EQ(model.Roots()[2].text, "Temp");
    EXPECT_EQ(model.Roots()[0].image, ImageImportedSubSet);
    ASSERT_EQ(model.Roots()[0].children.size(), 1u);
    EXPECT_EQ(model.Roots()[0].children[0].text, "b-graph");
    EXPECT_EQ(model.Roots()[0].children[0].image, ImageImportedGraph);

    // Two consecutive records of one subset share a root.
    GraphImportModel shared(nullptr);
    plat::Archive again(ExportGraphsBinary({temp->GetGraph(0), temp->GetGraph(1)}));
    shared.ReadBinary(again);
    ASSERT_EQ(shared.Roots().size(), 1u);
    EXPECT_EQ(shared.Roots()[0].children.size(), 2u);
}

TEST(GraphImport, TextFormatOneNamesByTheHeaderWithTheColourCycle)
{
    auto source = TwoSubsetSet();
    const std::vector<C2DGraph*> graphs(7, source->GetSubSet(0)->GetGraph(0));
    auto set = std::make_unique<C2DGraphSet>();
    {
        GraphImportModel model(set.get());
        model.ReadText(ToCrLf(ExportGraphsText(graphs, 1)));
        ASSERT_EQ(model.Roots().size(), 1u);
        EXPECT_EQ(model.Roots()[0].text, "Temp [C]");
        ASSERT_EQ(model.Roots()[0].children.size(), 7u);
        model.Apply();
    }
    // Into an empty set: one new subset at both top positions.
    ASSERT_EQ(set->GetSubSetCount(), 1);
    C2DGraphSubSet* subset = set->GetSubSet(0);
    EXPECT_EQ(set->GetTopLeftSubSet(), subset);
    EXPECT_EQ(set->GetTopRightSubSet(), subset);
    EXPECT_EQ(subset->GetAxisQuantity(), "Temp [C]");
    ASSERT_EQ(subset->GetGraphCount(), 7);
    const COLORREF cycle[] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x0000FF};
    std::vector<COLORREF> colours;
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(subset->GetGraph(i)->GetName(), "b-graph");
        colours.push_back(subset->GetGraph(i)->GetColor(nullptr, true));
    }
    EXPECT_EQ(colours, std::vector<COLORREF>(std::begin(cycle), std::end(cycle)));
    auto* line = plat::DynamicDowncast<C2DLineChart>(subset->GetGraph(0));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetPointCount(), 2); // the first exported graph, b-graph
    EXPECT_EQ(line->GetPoint(1).Y(), 1e-12);
}

TEST(GraphImport, HeadersSplitAtTheFirstTabAndMalformedInputKeepsEarlierGraphs)
{
    struct Case {
        const char* text;
        bool malformed;
        std::size_t graphs;
        const char* name;
        const char* root = nullptr; // the name when not given
    };
    for (const Case& c : {
             Case{"Time [s]\tTemp [C]\tcore\n1 2\n", false, 1, "core", "Temp [C]"}, // a third field
             Case{"Time [s]\tTemp [C]\t \n1 2\n", false, 1, "Temp [C]"},            // an empty name
             Case{"Run time\tTemp C\n1 2\n", false, 1, "Temp C"}, // a blank in the X quantity
             Case{"x y\n1 2 trailing\n", false, 1, "y"},          // no tab: the first blank
             Case{"\n  \n\r\n", false, 0, ""},                    // only empty lines: no root
             Case{"2\n1\nx\ty\n1 2\n", true, 0, ""},              // format 2 read as format 1
             Case{"x\ty\n", true, 0, ""},                         // a header at the end
             Case{"x\ty\n\n1 2\n", true, 0, ""},                  // a header followed by an empty line
             Case{"x\ty\n1 2\n\nx\tz\n1 a\n", true, 1, "y"},      // the second graph is broken
             Case{"x\ty\n1,5 2\n", true, 0, ""},
             Case{"x\ty\nnan 2\n", true, 0, ""},
         }) {
        GraphImportModel model(nullptr);
        bool thrown = false;
        try {
            model.ReadText(c.text);
        } catch (const plat::ArchiveException& e) {
            thrown = e.GetCause() == plat::ArchiveException::badSchema;
        }
        EXPECT_EQ(thrown, c.malformed) << c.text;
        std::size_t graphs = 0;
        for (const ImportRoot& root : model.Roots())
            graphs += root.children.size();
        EXPECT_EQ(graphs, c.graphs) << c.text;
        if (c.graphs > 0) {
            EXPECT_EQ(model.Roots()[0].children[0].text, c.name) << c.text;
            EXPECT_EQ(model.Roots()[0].text, c.root ? c.root : c.name) << c.text;
        }
    }
}

TEST(GraphImport, DragRulesAndTheMovedTextLimit)
{
    auto set = TwoSubsetSet();
    GraphImportModel model(set.get());
    model.ReadText("x\t" + std::string(47, 'n') + "\xC3\xA9" + "tail\n1 2\n\nx\ty\n3 4\n");
    ASSERT_EQ(model.Roots().size(), 3u);
    EXPECT_FALSE(model.Move(2, 0, 2)); // onto its own root
    ImportRoot empty;
    empty.text = "empty";
    model.Roots().push_back(std::move(empty));
    EXPECT_FALSE(model.Move(2, 0, 3)); // a root without children
    model.Roots().pop_back();
    ASSERT_EQ(model.Roots()[2].children.size(), 2u); // one file, one root
    ASSERT_TRUE(model.Move(2, 0, 1));                // the long name under "Speed"
    const auto& speed = model.Roots()[1].children;
    ASSERT_EQ(speed.size(), 2u);
    // 48 bytes would end inside "é": the text stops before it; the graph keeps its name.
    const ImportItem& moved = speed[0].image == ImageImportedGraph ? speed[0] : speed[1];
    EXPECT_EQ(moved.text, std::string(47, 'n'));
    EXPECT_EQ(moved.graph->GetName().size(), 47u + 2 + 4);
    model.Apply();
    EXPECT_EQ(set->GetSubSet(1)->GetGraphCount(), 2);
    EXPECT_EQ(set->GetSubSetCount(), 3); // the other imported root still has its graph
}

TEST(GraphImport, OkSharesEqualStylesCancelDeletesTheGraphs)
{
    RegisterGraph();
    auto source = TwoSubsetSet();
    auto dotted = std::make_unique<CLineStyle>();
    ASSERT_TRUE(dotted->SetStyle("Mine|50|1|50|0"));
    C2DGraph* g0 = source->GetSubSet(0)->GetGraph(0);
    C2DGraph* g1 = source->GetSubSet(0)->GetGraph(1);
    g0->SetLineStyle(dotted.get());
    g1->SetLineStyle(dotted.get());
    const std::vector<std::uint8_t> bytes = ExportGraphsBinary({g0, g1});
    g0->SetLineStyle(nullptr);
    g1->SetLineStyle(nullptr);

    auto set = TwoSubsetSet();
    const int styles = set->GetLineStyleCount();
    {
        GraphImportModel model(set.get());
        plat::Archive ar(bytes);
        model.ReadBinary(ar);
        model.Apply();
    }
    // The first imported style is added, the second graph shares it.
    EXPECT_EQ(set->GetLineStyleCount(), styles + 1);
    C2DGraphSubSet* imported = set->GetSubSet(2);
    ASSERT_EQ(imported->GetGraphCount(), 2);
    EXPECT_EQ(imported->GetGraph(0)->GetLineStyle(), set->GetLineStyle(styles));
    EXPECT_EQ(imported->GetGraph(1)->GetLineStyle(), set->GetLineStyle(styles));

    // Cancel: the set is untouched.
    auto other = TwoSubsetSet();
    {
        GraphImportModel model(other.get());
        plat::Archive ar(bytes);
        model.ReadBinary(ar);
        model.Discard();
    }
    EXPECT_EQ(other->GetSubSetCount(), 2);
    EXPECT_EQ(other->GetLineStyleCount(), styles);
}

// Records what the labels of a set are told, in order.
struct ToldLabel : plat::Object, LabelDataListener {
    void OnUpdate(plat::Object*, long hint, plat::Object* object) override
    {
        told.emplace_back(object, hint);
    }
    void OnDataChanged(plat::Object*, unsigned, plat::Object*) override {}
    std::vector<std::pair<plat::Object*, long>> told;
};

TEST(GraphImport, LabelsHearOfTheGrownSubsetsInTheRootsOrder)
{
    // Three subsets that stand in the set in the reverse of their order in memory, so that the
    // roots' order and an order by address differ.
    std::vector<std::unique_ptr<C2DGraphSubSet>> made(3);
    for (auto& subset : made) {
        subset = std::make_unique<C2DGraphSubSet>();
        subset->AddGraph(sets_test::LineData({{0, 1}, {1, 2}}));
    }
    std::sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a.get() > b.get(); });
    auto set = std::make_unique<C2DGraphSet>();
    std::vector<plat::Object*> subsets;
    for (auto& subset : made) {
        subsets.push_back(subset.get());
        set->AddSubSet(subset.release(), true, true);
    }
    ToldLabel label;
    set->AddLabel(&label);
    {
        GraphImportModel model(set.get());
        model.ReadText("x\ta\n1 2\n\nx\tb\n3 4\n\nx\tc\n5 6\n\nx\td\n7 8\n");
        ASSERT_EQ(model.Roots().size(), 4u);
        // An imported graph to each subset, the last in an order of its own; one stays in the new
        // root, which becomes a subset of its own.
        for (const int to : {2, 0, 1})
            ASSERT_TRUE(model.Move(3, 0, to));
        model.Apply();
    }
    ASSERT_EQ(set->GetSubSetCount(), 4);
    subsets.push_back(set->GetSubSet(3));
    const long grown = MakeHint(HINT_DATA_CHANGE, CLabelData::SubSetGraphsChanged);
    const long added = MakeHint(HINT_DATA_CHANGE, CLabelData::SubSetGraphsChanged | CLabelData::AxesChanged);
    const std::vector<std::pair<plat::Object*, long>> expected{
        {subsets[0], grown}, {subsets[1], grown}, {subsets[2], grown}, {subsets[3], added}};
    EXPECT_EQ(label.told, expected);
    set->SetAutoDelete(false);
    set->RemoveLabel(&label);
}

TEST(GraphExchangeFiles, ExtensionRuleAndReplacingWrites)
{
    const std::string filter =
        "Text file 1 (*.txt)|*.txt|Text file 2 (*.txt)|*.txt|Binary file (*.gph)|*.gph||";
    EXPECT_EQ(ApplyFilterExtension("/tmp/out", filter, 3), "/tmp/out.gph");
    EXPECT_EQ(ApplyFilterExtension("/tmp/out", filter, 2), "/tmp/out.txt");
    EXPECT_EQ(ApplyFilterExtension("/tmp/a.b/out", filter, 1), "/tmp/a.b/out"); // a "." anywhere
    QTemporaryDir dir;
    const std::string path = dir.filePath("g.txt").toStdString();
    ASSERT_TRUE(WriteFileReplacing(path, "old"));
    // A folder in the way: the write fails and the older file stays.
    EXPECT_FALSE(WriteFileReplacing(dir.filePath("missing/g.txt").toStdString(), "x"));
    ASSERT_TRUE(WriteFileReplacing(path, "new"));
    EXPECT_EQ(ReadFile(QString::fromStdString(path)), "new");
}

TEST(GraphExchangeDialogs, ExportToFilesAndClipboardThenImportBack)
{
    RegisterGraph();
    QTemporaryDir dir;
    auto set = TwoSubsetSet();
    set->GetSubSet(0)->GetGraph(0)->SetSelected(true);
    set->GetSubSet(0)->GetGraph(0)->SetColor(RGB(1, 2, 3));
    plat::CommonDialogRecorder dialogs;
    {
        C2DExportDlg dialog(set.get());
        dialog.Create();
        auto* tree = dialog.ControlAs<QTreeWidget>(IDC_EXCHANGE_TREE);
        ASSERT_EQ(tree->topLevelItemCount(), 2);
        EXPECT_EQ(tree->topLevelItem(0)->checkState(0), Qt::Checked);
        EXPECT_EQ(tree->topLevelItem(0)->child(1)->checkState(0), Qt::Checked); // b-graph, selected
        EXPECT_EQ(tree->topLevelItem(0)->child(0)->checkState(0), Qt::Unchecked);
        dialogs.AnswerFile(dir.filePath("graphs").toStdString(), 3);
        QTest::mouseClick(dialog.Control(IDC_EXPORT_FILE), Qt::LeftButton);
        EXPECT_EQ(dialog.GetResult(), IDOK);
        EXPECT_EQ(dialogs.Shown().back().file.filter, plat::LoadString(IDS_EXPORT_FILTER));
    }
    {
        // A file that cannot be created: the message, and the dialog stays.
        C2DExportDlg dialog(set.get());
        dialog.Create();
        plat::MessageBoxRecorder boxes;
        const std::string bad = dir.filePath("none/x.txt").toStdString();
        dialogs.AnswerFile(bad, 1);
        QTest::mouseClick(dialog.Control(IDC_EXPORT_FILE), Qt::LeftButton);
        EXPECT_EQ(boxes.Texts(),
                  std::vector<std::string>{"File " + bad + " couldn't be created.\n" + NoSuchFolder()});
        EXPECT_EQ(dialog.GetResult(), 0);
        // A file that is there and may not be written: not written, and as it was.
        const std::string kept = dir.filePath("kept.txt").toStdString();
        {
            QFile old(QString::fromStdString(kept));
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        ASSERT_EQ(0, ::chmod(kept.c_str(), 0444));
        ASSERT_EQ(0, ::chmod(dir.path().toLocal8Bit().constData(), 0755));
        bool bound = false;
        {
            const testsupport::Unprivileged user;
            bound = user.Bound();
            if (bound) {
                dialogs.AnswerFile(kept, 1);
                QTest::mouseClick(dialog.Control(IDC_EXPORT_FILE), Qt::LeftButton);
            }
        }
        if (bound) {
            ASSERT_EQ(boxes.Texts().size(), 2u);
            EXPECT_EQ(boxes.Texts().back(), "The file " + kept + " was not written and is as it was.\n" +
                                                std::make_error_code(std::errc::permission_denied).message());
        }
        EXPECT_EQ(ReadFile(QString::fromStdString(kept)), "old");
        EXPECT_EQ(dialog.GetResult(), 0);
        // Another account's file at the name the user chose (and agreed to replace in the file
        // dialog): asked about, whose it is; No writes nothing, is told as no failure, and the dialog
        // stays.
        if (::geteuid() == 0) {
            const std::string his = dir.filePath("his.txt").toStdString();
            ASSERT_TRUE(testsupport::AnothersFileAt(his, "his"));
            boxes.Clear();
            boxes.Answer(IDNO);
            dialogs.AnswerFile(his, 1);
            QTest::mouseClick(dialog.Control(IDC_EXPORT_FILE), Qt::LeftButton);
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{
                                         plat::LoadStringFilled(63161, {his, plat::AccountName(65534)})});
            EXPECT_EQ(ReadFile(QString::fromStdString(his)), "his");
            EXPECT_EQ(dialog.GetResult(), 0);
        }
        QTest::mouseClick(dialog.Control(IDC_EXPORT_CLIPBOARD), Qt::LeftButton);
        EXPECT_EQ(dialog.GetResult(), IDOK);
    }
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(clip && clip->hasFormat("2D graphs"));
    EXPECT_EQ(ReadFile(dir.filePath("graphs.gph")), clip->data("2D graphs").toStdString());

    // Import the .gph into a fresh set: name, colour, style and points come back.
    auto target = std::make_unique<C2DGraphSet>();
    {
        C2DImportDlg dialog(target.get());
        dialog.Create();
        EXPECT_TRUE(dialog.Control(IDC_IMPORT_CLIPBOARD)->isEnabled());
        dialogs.AnswerFile(dir.filePath("graphs.gph").toStdString(), 2);
        QTest::mouseClick(dialog.Control(IDC_IMPORT_FILE), Qt::LeftButton);
        auto* tree = dialog.GetTree();
        ASSERT_EQ(tree->topLevelItemCount(), 1);
        EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), "Temp");
        // Malformed input: the message; the graphs read before stay.
        plat::MessageBoxRecorder boxes;
        QFile broken(dir.filePath("broken.txt"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("no-separator\r\n");
        broken.close();
        dialogs.AnswerFile(dir.filePath("broken.txt").toStdString(), 1);
        QTest::mouseClick(dialog.Control(IDC_IMPORT_FILE), Qt::LeftButton);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(tree->topLevelItemCount(), 1);
        dialog.DispatchCommand(IDOK);
    }
    ASSERT_EQ(target->GetSubSetCount(), 1);
    ASSERT_EQ(target->GetSubSet(0)->GetGraphCount(), 1);
    C2DGraph* back = target->GetSubSet(0)->GetGraph(0);
    EXPECT_EQ(back->GetName(), "b-graph");
    EXPECT_EQ(back->GetColor(nullptr, true), RGB(1, 2, 3));
    auto* line = plat::DynamicDowncast<C2DLineChartSkeleton>(back);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetPointCount(), 2);
    EXPECT_EQ(line->GetPoint(1).Y(), 1e-12);
}

// An export written into the file itself (it has a second name) whose disk fails the file's sync, and
// again as the old bytes are put back: the file is not said to be as it was, and the writer's reason
// says what it may hold and where its old contents are.
TEST(GraphExchangeDialogs, AnExportThatCouldNotPutTheOldBytesBackDoesNotSayTheFileIsAsItWas)
{
    RegisterGraph();
    QTemporaryDir dir;
    const testsupport::StateHome home(dir.filePath("state").toStdString());
    auto set = TwoSubsetSet();
    const std::string path = dir.filePath("graphs.txt").toStdString();
    {
        QFile old(QString::fromStdString(path));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(std::string(4096, 'o').c_str());
    }
    ASSERT_EQ(0, ::link(path.c_str(), dir.filePath("second name.txt").toLocal8Bit().constData()));
    testsupport::FailSyncsOf(path);
    plat::CommonDialogRecorder dialogs;
    plat::MessageBoxRecorder boxes;
    {
        C2DExportDlg dialog(set.get());
        dialog.Create();
        dialogs.AnswerFile(path, 1);
        QTest::mouseClick(dialog.Control(IDC_EXPORT_FILE), Qt::LeftButton);
        EXPECT_EQ(dialog.GetResult(), 0);
    }
    plat::FileSystemCalls() = plat::SystemCalls();
    ASSERT_EQ(boxes.Texts().size(), 1u);
    const std::string told = boxes.Texts()[0];
    EXPECT_TRUE(told.starts_with(plat::LoadStringFilled(63162, {path}) + "\n")) << told;
    EXPECT_EQ(told.find("is as it was"), std::string::npos) << told;
    const std::string damaged = plat::LoadStringFilled(62996, {path, ""});
    EXPECT_NE(told.find(damaged.substr(0, damaged.size() - 1)), std::string::npos) << told;
}

// The panel selects nothing: the untouched dialog writes every shown graph, each block named. An
// export of nothing (all unchecked, or only graphs without points for text) is refused with a
// message, and no file is asked for or written.
TEST(GraphExchangeDialogs, NothingSelectedExportsEveryShownGraphAndNothingIsRefused)
{
    QTemporaryDir dir;
    auto set = TwoSubsetSet();
    plat::CommonDialogRecorder dialogs;
    plat::MessageBoxRecorder boxes;
    {
        C2DExportDlg dialog(set.get());
        dialog.Create();
        dialogs.AnswerFile(dir.filePath("all").toStdString(), 1);
        QTest::mouseClick(dialog.Control(IDC_EXPORT_FILE), Qt::LeftButton);
        EXPECT_EQ(dialog.GetResult(), IDOK);
    }
    EXPECT_EQ(ReadFile(dir.filePath("all.txt")), "Time [s]\tTemp [C]\tA-graph\r\n1\t2\r\n\r\n"
                                                 "Time [s]\tTemp [C]\tb-graph\r\n0\t1.5\r\n2\t1e-12\r\n\r\n"
                                                 "Time [s]\tSpeed [m/s]\tonly\r\n3\t4\r\n\r\n");
    {
        C2DExportDlg dialog(set.get());
        dialog.Create();
        auto* tree = dialog.ControlAs<QTreeWidget>(IDC_EXCHANGE_TREE);
        for (int r = 0; r < tree->topLevelItemCount(); ++r)
            tree->topLevelItem(r)->setCheckState(0, Qt::Unchecked);
        dialogs.Clear();
        QTest::mouseClick(dialog.Control(IDC_EXPORT_FILE), Qt::LeftButton);
        QTest::mouseClick(dialog.Control(IDC_EXPORT_CLIPBOARD), Qt::LeftButton);
        EXPECT_EQ(dialog.GetResult(), 0);
        EXPECT_TRUE(dialogs.Shown().empty());
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>(2, "Check the graphs to export."));
    }
    // A function has no points: no text block, so no text file.
    C2DGraphSet functions;
    sets_test::AddSubSet(functions, 0)->AppendGraph(std::make_unique<TestFunction>());
    boxes.Clear();
    {
        C2DExportDlg dialog(&functions);
        dialog.Create();
        dialogs.AnswerFile(dir.filePath("f.txt").toStdString(), 2);
        QTest::mouseClick(dialog.Control(IDC_EXPORT_FILE), Qt::LeftButton);
        EXPECT_EQ(dialog.GetResult(), 0);
        EXPECT_EQ(boxes.Texts(),
                  std::vector<std::string>{"The checked graphs have no points to write as text."});
        EXPECT_FALSE(QFile::exists(dir.filePath("f.txt")));
    }
}

TEST(GraphExchangeDialogs, TreeDragMovesImportedGraphsAndBeepsOnBadDrops)
{
    auto set = TwoSubsetSet();
    C2DImportDlg dialog(set.get());
    dialog.resize(300, 400);
    dialog.Create();
    ASSERT_TRUE(dialog.ReadText("x\tnew\n1 2\n", "file"));
    CTreeCtrlEx* tree = dialog.GetTree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    QTreeWidgetItem* imported = tree->topLevelItem(2)->child(0);
    QTreeWidgetItem* speed = tree->topLevelItem(1);
    QWidget* viewport = tree->viewport();
    const QPoint from = tree->visualItemRect(imported).center();
    const QPoint over = tree->visualItemRect(speed).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, over, viewport->mapToGlobal(over), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    EXPECT_TRUE(tree->IsDragging());
    EXPECT_EQ(tree->GetDropTarget(), speed);
    // Released over empty space: the last target stays.
    const QPoint empty(5, viewport->height() - 5);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, empty);
    EXPECT_FALSE(tree->IsDragging());
    ASSERT_EQ(tree->topLevelItem(1)->childCount(), 2);
    EXPECT_EQ(tree->topLevelItem(2)->childCount(), 0);
    dialog.DispatchCommand(IDOK);
    EXPECT_EQ(set->GetSubSetCount(), 2); // the emptied imported root makes no subset
    EXPECT_EQ(set->GetSubSet(1)->GetGraphCount(), 2);
}

// Writes the seeds of the graph_import_fuzz corpus into the folder VAROSK_CORPUS_OUT names
// (run with --gtest_also_run_disabled_tests after a change of the formats).
TEST(GraphExchangeCorpus, DISABLED_WriteSeeds)
{
    RegisterGraph();
    const QByteArray folder = qgetenv("VAROSK_CORPUS_OUT");
    ASSERT_FALSE(folder.isEmpty());
    auto set = TwoSubsetSet();
    std::vector<C2DGraph*> graphs;
    for (int i = 0; i < set->GetSubSetCount(); ++i)
        for (const auto& graph : set->GetSubSet(i)->GetGraphs())
            graphs.push_back(graph.get());
    auto write = [&folder](const char* name, char selector, const std::string& body) {
        ASSERT_TRUE(WriteFileReplacing(folder.toStdString() + "/" + name, std::string(1, selector) + body));
    };
    const std::vector<std::uint8_t> binary = ExportGraphsBinary(graphs);
    for (char answer : {'\0', '\2'}) {
        const std::string suffix = answer ? "_ok" : "_cancel";
        write(("text1" + suffix).c_str(), answer, ToCrLf(ExportGraphsText(graphs, 1)));
        write(("binary" + suffix).c_str(), static_cast<char>(answer | 1),
              std::string(binary.begin(), binary.end()));
    }
    write("text2_ok", '\2', ToCrLf(ExportGraphsText(graphs, 2)));
    write("text_blank_header_ok", '\2', "Run time Temp\n1 2 extra\n-3.5e2\t4\n\nx\ty\n5 6\n");
    write("binary_empty_ok", '\3', std::string(4, '\0'));
}
