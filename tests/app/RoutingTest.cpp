// Files routed by their name suffix to the templates (one process and one layout at most, the report
// closed with the process), the question before a modified document is replaced, dropped files,
// File New, the report template and the main frame's program-wide commands.

#include "AppTestSupport.h"

#include "app/FileManagementDialogs.h"
#include "app/ProcessSheets.h"
#include "app/TextFormat.h"
#include "model/base/Helpers.h"
#include "platform/core/Strings.h"
#include "platform/ui/CommonDialogs.h"
#include "process/ui/WaterboxSettingsDialog.h"

#include <QComboBox>

#include <algorithm>
#include <cstring>

using namespace apptest;

namespace {

using RoutingTest = AppFixture;

// Each case runs in a program of its own: the openBefore files are opened in order, then the file
// under test, and the titles still open are compared. The .rtf goes in through OpenReportDocument,
// the rest through the routing by suffix.
TEST_F(RoutingTest, SuffixRouting)
{
    struct Case {
        const char* name;
        std::vector<std::string> openBefore; // file names, opened in this order
        std::vector<std::string> openAfter;  // document titles
    };
    const Case cases[] = {
        // A process replaces the open process and its report.
        {"A_WIRE.prj", {"B_BAR.prj", "B_BAR.rtf"}, {"A_WIRE"}},
        // A layout replaces the open layout only.
        {"A_WIRE.lay", {"R_BAR.lay", "B_BAR.prj"}, {"A_WIRE", "B_BAR"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Start());
        for (const std::string& name : c.openBefore) {
            const std::string path = DataFile(name);
            if (EndsWith(name, ".rtf"))
                ASSERT_NE(app->OpenReportDocument(path, true), nullptr);
            else
                ASSERT_NE(app->OpenDocumentFile(path), nullptr);
        }
        ASSERT_NE(app->OpenDocumentFile(DataFile(c.name)), nullptr);
        std::vector<std::string> titles = OpenTitles();
        // Takes the order of the documents out of the comparison, so openAfter has to be written
        // in sorted order, "A_WIRE" before "B_BAR".
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(titles, c.openAfter);
        Exit();
    }
    // None of these documents was modified, so replacing them must not have asked anything.
    EXPECT_TRUE(boxes.Shown().empty());
}

// One program goes through the answers Cancel, Yes and No in turn, and each part builds on the
// documents and modified flags the part before it left.
TEST_F(RoutingTest, ReplacingAModifiedDocumentAsksFirst)
{
    ASSERT_TRUE(Start());
    const std::string first = Process("B_BAR.prj");
    ASSERT_NE(app->OpenDocumentFile(first), nullptr);
    ASSERT_NE(app->OpenReportDocument(DataFile("B_BAR.rtf"), true), nullptr);
    // This document is closed by the Yes answer below, so the pointer must not be used after that.
    plat::Document* process = frame()->FindDocument("CZorDoc");
    process->SetModifiedFlag(true);

    // Cancel: nothing is closed, nothing opened.
    boxes.Answer(IDCANCEL);
    EXPECT_EQ(app->OpenDocumentFile(Process("A_WIRE.prj")), nullptr);
    // One question although two documents would close: only the process is modified, its report is
    // not.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The mask keeps the bits for the buttons, so the check holds whatever icon or default button
    // the box has.
    EXPECT_EQ(boxes.Shown()[0].flags & MB_TYPEMASK, MB_YESNOCANCEL);
    EXPECT_NE(boxes.Shown()[0].text.find(first), std::string::npos);
    EXPECT_EQ(app->GetDocuments().size(), 2u);

    // Yes: saved, then replaced.
    boxes.Answer(IDYES);
    ASSERT_NE(app->OpenDocumentFile(Process("A_WIRE.prj")), nullptr);
    // Cancel left the modified flag set, which is why the second attempt asks again and saves. The
    // unmodified report is closed without being written.
    EXPECT_EQ(SavedPaths(), std::vector<std::string>{first});
    EXPECT_EQ(OpenTitles(), std::vector<std::string>{"A_WIRE"});

    // No: replaced without saving; the same holds for a layout.
    ASSERT_NE(app->OpenDocumentFile(Layout("L_WIRE.lay")), nullptr);
    frame()->FindDocument("CLayoutDoc")->SetModifiedFlag(true);
    boxes.Clear();
    boxes.Answer(IDCANCEL);
    // The question also comes before a layout opened without a file name. Cancel makes the call
    // return null and keeps L_WIRE.lay, still modified for the No answer that follows.
    EXPECT_EQ(app->OpenLayoutDocument(std::string(), true), nullptr);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    boxes.Answer(IDNO);
    ASSERT_NE(app->OpenDocumentFile(Layout("M_BAR.lay")), nullptr);
    std::vector<std::string> titles = OpenTitles();
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"A_WIRE", "M_BAR"}));
}

TEST_F(RoutingTest, DroppedFilesAreRoutedBySuffix)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(app->OpenDocumentFile(Layout("R_BAR.lay")), nullptr);
    // Both kinds in one drop: the layout replaces R_BAR.lay, while the process joins it because
    // none was open.
    frame()->OnDropFiles({Layout("A_WIRE.lay"), Process("P_BAR.prj")});
    std::vector<std::string> titles = OpenTitles();
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"A_WIRE", "P_BAR"}));
    // OnDropFiles is called directly above, so that part would pass even if the window took no
    // drops; Qt delivers them only to a widget that accepts them.
    EXPECT_TRUE(frame()->GetMainWindow()->acceptDrops());
}

TEST_F(RoutingTest, FileNewClosesEverythingAfterAsking)
{
    ASSERT_TRUE(Start({"/Embedding", Layout("L_WIRE.lay"), Process("P_BAR.prj")}));
    frame()->FindDocument("CZorDoc")->SetModifiedFlag(true);
    boxes.Answer(IDCANCEL);
    app->OnFileNew();
    // All or nothing: Cancel for the modified process keeps the unmodified layout open too.
    EXPECT_EQ(app->GetDocuments().size(), 2u);
    boxes.Answer(IDNO);
    app->OnFileNew();
    EXPECT_TRUE(app->GetDocuments().empty());
    EXPECT_EQ(ShownBarMask(), BARS_NO_DOCUMENT);
    EXPECT_EQ(PanesEnabled(), std::vector<bool>(4, false));
}

TEST_F(RoutingTest, MissingReportTemplateDisablesTheReportCommands)
{
    // Removed before Start, so the program comes up without its template.
    std::filesystem::remove(data + "/Database/ReportTemplateUK.rtf");
    ASSERT_TRUE(Start({"/Embedding", Process("P_BAR.prj")}));
    // The process view answers the report commands (always enabled) once the template exists.
    plat::View* view = frame()->FindDocument("CZorDoc")->GetFirstView();
    int reports = 0;
    view->OnCommand(ID_REPORT, [&reports] { ++reports; });
    view->OnCommand(ID_GRAPH_INTO_REPORT, [&reports] { ++reports; });

    ASSERT_FALSE(app->IsReportTemplateAvailable());
    EXPECT_EQ(app->OpenReportTemplate(), nullptr);
    // Exactly one message, from OpenReportTemplate: neither opening the process nor asking for the
    // availability has shown a box.
    ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"Template of the Report has not been found !"});
    ProcessEvents();
    EXPECT_TRUE(frame()->GetMainWindow()->isVisible()); // the program runs on
    EXPECT_FALSE(frame()->IsCommandEnabled(ID_REPORT));
    EXPECT_FALSE(frame()->IsCommandEnabled(ID_GRAPH_INTO_REPORT));
    // A disabled command is refused before it reaches the view: RunCommand returns false and the
    // view's handler, which would have counted, is not called.
    EXPECT_FALSE(frame()->RunCommand(ID_REPORT));
    EXPECT_EQ(reports, 0);

    WriteFile(app->GetReportTemplatePath(), "{\\rtf1 }");
    // The file's return is noticed without a restart or any call in between, so the enabled state
    // must not be remembered from the earlier query.
    EXPECT_TRUE(frame()->IsCommandEnabled(ID_REPORT));
    EXPECT_TRUE(frame()->RunCommand(ID_REPORT));
    EXPECT_EQ(reports, 1);
    plat::Document* report = app->OpenReportTemplate();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetPathName(), data + "/Database/ReportTemplateUK.rtf");
}

// A template that is there but cannot be read is told with the cause, not as missing: a folder at
// its name, and its folder that cannot be searched (a link to itself, the tests running as root).
TEST_F(RoutingTest, AReportTemplateThatCannotBeReadIsToldWithTheCause)
{
    ASSERT_TRUE(Start());
    const std::string path = app->GetReportTemplatePath();
    std::filesystem::remove(path);
    // A folder passes for an existing file by name, but reading it fails with EISDIR, the reason
    // the message has to carry.
    std::filesystem::create_directory(path);
    boxes.Clear();
    EXPECT_EQ(app->OpenReportTemplate(), nullptr);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{plat::LoadStringFilled(63181, {path, std::strerror(EISDIR)})});

    const std::string database = data + "/Database";
    std::filesystem::rename(database, data + "/away");
    // The relative target is resolved in the link's own folder, so Database leads to itself and a
    // lookup below it fails with a loop error, not with "not found". Permission bits would not do,
    // as they do not stop root.
    std::filesystem::create_directory_symlink("Database", database);
    boxes.Clear();
    EXPECT_EQ(app->OpenReportTemplate(), nullptr);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{plat::LoadStringFilled(63182, {path})});
    // Removes the link itself, not what it points to. It has to go first, since a folder cannot be
    // renamed onto a link.
    std::filesystem::remove(database);
    std::filesystem::rename(data + "/away", database);
}

TEST_F(RoutingTest, LayoutManagerCommandOpensOrActivatesTheLayout)
{
    ASSERT_TRUE(Start());
    EXPECT_TRUE(frame()->IsCommandEnabled(ID_LAYOUT_MANAGER));
    EXPECT_TRUE(frame()->RunCommand(ID_LAYOUT_MANAGER));
    ASSERT_EQ(app->GetDocuments().size(), 1u);
    plat::Document* layout = frame()->FindDocument("CLayoutDoc");
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->GetPathName().empty());

    ASSERT_NE(app->OpenDocumentFile(Process("P_BAR.prj")), nullptr);
    // The process has come to the front, so the command below has something to change.
    EXPECT_NE(frame()->MDIGetActive(), layout->GetFirstView()->GetParentFrame());
    EXPECT_TRUE(frame()->RunCommand(ID_LAYOUT_MANAGER));
    // The same document as before: the command neither opens a second layout nor replaces the open
    // one.
    EXPECT_EQ(frame()->FindDocument("CLayoutDoc"), layout);
    EXPECT_EQ(frame()->MDIGetActive(), layout->GetFirstView()->GetParentFrame());
}

TEST_F(RoutingTest, OpenSheetAndOpenMillLayoutOpenTheChosenFiles)
{
    ASSERT_TRUE(Start());
    const std::string process = Process("P_WIRE.prj");
    const std::string layout = Layout("L_BAR.lay");
    CProjectSpecification::MillType() = LayoutWireRod;
    ModalScript script;
    // Queued before the command runs, because the sheet is modal and RunCommand returns only after
    // it has closed.
    script.Then([](plat::DialogBase& sheet) { sheet.DispatchCommand(IDOK); }); // "P" comes first
    EXPECT_TRUE(frame()->RunCommand(ID_OPEN_PROCESS));
    EXPECT_EQ(script.Shown(), std::vector<unsigned>{COpenProcessSheet::IDD});
    ASSERT_NE(frame()->FindDocument("CZorDoc"), nullptr);
    EXPECT_EQ(frame()->FindDocument("CZorDoc")->GetPathName(), process);

    // Open Mill Layout replaces an open layout; with none open it opens nothing.
    auto chooseL = [](plat::DialogBase& dialog) {
        // A cast to a reference throws when the dialog is of another type, so a wrong dialog
        // cannot pass unnoticed.
        auto& open = dynamic_cast<CDlgLayoutOpen&>(dialog);
        open.CheckDlgButton(CDlgLayoutOpen::IDC_WIRE_ROD, 0);
        open.CheckDlgButton(CDlgLayoutOpen::IDC_BAR, 1);
        // The click is dispatched after the buttons are set and before the list is read, so that
        // "L" is looked up among the bar layouts. A name that is not there would give index -1,
        // which selects nothing.
        open.DispatchCommand(CDlgLayoutOpen::IDC_BAR);
        auto* list = open.ControlAs<QComboBox>(CDlgLayoutOpen::IDC_LAYOUTS);
        list->setCurrentIndex(list->findText("L"));
        open.OnLayoutSelected();
        open.DispatchCommand(IDOK);
    };
    script.Then(chooseL);
    frame()->OpenMillLayout();
    EXPECT_EQ(frame()->FindDocument("CLayoutDoc"), nullptr);
    ASSERT_NE(app->OpenLayoutDocument(std::string(), true), nullptr);
    script.Then(chooseL);
    frame()->OpenMillLayout();
    // Each dialog that came up had a step waiting for it.
    EXPECT_EQ(script.Unexpected(), 0);
    ASSERT_NE(frame()->FindDocument("CLayoutDoc"), nullptr);
    EXPECT_EQ(frame()->FindDocument("CLayoutDoc")->GetPathName(), layout);
    EXPECT_EQ(app->GetDocuments().size(), 2u);
    // Read with no dialog open: the choice of bar outlives the dialog it was made in.
    EXPECT_EQ(CDlgLayoutOpen::MillType(), LayoutBar);
}

TEST_F(RoutingTest, ProgramWideCommandsAreEnabled)
{
    ASSERT_TRUE(Start());
    for (unsigned id : {ID_OPEN_PROCESS, ID_LAYOUT_MANAGER, ID_CANCEL_PICK_MODE, ID_HELP, ID_APP_ABOUT,
                        ID_APP_EXIT, ID_GLOBAL_SETTINGS, ID_DELETE_PROCESSES, ID_DELETE_LAYOUTS, ID_SLAB_DATABASE,
                        ID_MATERIAL_DATABASE})
        EXPECT_TRUE(frame()->IsCommandEnabled(id)) << id;
    // The water-box settings run the editor the program's start-up installs (the test main does
    // not), with no document open as well.
    EXPECT_FALSE(frame()->IsCommandEnabled(ID_WATERBOX_SETTINGS));
    // Installed for the rest of the test only. The command turns enabled in the running program,
    // without a new Start.
    const ScopedProcessDialogs dialogs;
    ASSERT_TRUE(frame()->IsCommandEnabled(ID_WATERBOX_SETTINGS));
    ASSERT_TRUE(app->GetDocuments().empty());
    ModalScript script;
    script.ThenCancel();
    EXPECT_TRUE(frame()->RunCommand(ID_WATERBOX_SETTINGS));
    EXPECT_EQ(script.Shown(), std::vector<unsigned>{CDlgWaterboxSettings::IDD});
}

} // namespace
