// The Layout Manager's acts on its file and the Delete Layouts dialog, with another copy of the
// program at work on the same files: Delete Layout asks before it removes another copy's change and
// empties nothing that stays; a new layout answered No keeps no path to a file it never wrote;
// Rename, Duplicate and Delete Layout that the system refuses name the file and the system's reason;
// the dialog asks about a file changed after it was listed and says why one cannot be removed.

#include "AppTestSupport.h"

#include "app/FileManagementDialogs.h"
#include "dialogs/NameDialogs.h"

#include "model/ElementFactory.h"
#include "model/LayoutFileCheck.h"
#include "platform/core/Strings.h"
#include "tests/common/FileFaults.h"

#include <QListWidget>

#include <functional>

#include <unistd.h>

using namespace apptest;
using testsupport::Unprivileged;
namespace fs = std::filesystem;

namespace {

const std::string kDeleteQuestion = "Do you really want to delete this active Layout ?";
const std::string kDenied = std::make_error_code(std::errc::permission_denied).message();
const std::string kNotPermitted = std::make_error_code(std::errc::operation_not_permitted).message();

// The question before a file changed since it was read is removed.
std::string RemoveQuestion(const std::string& path)
{
    std::string text = plat::LoadString(62877);
    return text.replace(text.find("%s"), 2, path);
}

// Another copy of the program adds a Descaler and saves; the bytes it left.
std::string InsertDescalerAsAnotherCopy(const std::string& path)
{
    const std::unique_ptr<CLayout> layout = LoadLayoutFile(path, false);
    EXPECT_NE(layout, nullptr);
    layout->AddChild(CreateElementOfType("Descaler", layout.get()));
    EXPECT_TRUE(layout->SaveToFile(path));
    return ReadBytes(path);
}


constexpr fs::perms kPassable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read |
                                fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

struct LayoutFileCommandsTest : ProgramFixture {
    std::string path; // the layout the tests act on

    void SetUp() override
    {
        ProgramFixture::SetUp();
        path = data + "/Layouts/Example_WIRE.lay";
    }
    void TearDown() override
    {
        // A folder left read-only or sticky would keep the scratch folder from going.
        fs::permissions(data + "/Layouts", kPassable | fs::perms::owner_write);
        ProgramFixture::TearDown();
    }
    CLayoutDoc* Doc() const { return dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc")); }
    CLayoutDoc* Open(const std::string& file)
    {
        app->OpenDocumentFile(file);
        ProcessEvents();
        return Doc();
    }
    std::vector<std::string> RecentLayouts() const
    {
        return app->GetMruFileManager().FindList(ID_FILE_MRU_LAYOUT1)->Names();
    }
};

TEST_F(LayoutFileCommandsTest, DeleteLayoutAsksBeforeItRemovesAnotherCopysChange)
{
    CLayoutDoc* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    const int devices = doc->GetLayout().GetChildCount();
    const std::string others = InsertDescalerAsAnotherCopy(path);

    // No to the changed file: the file byte for byte, the layout as it was and open on its file.
    boxes.Answer(IDYES);
    boxes.Answer(IDNO);
    ASSERT_TRUE(frame()->RunCommand(ID_DELETE_LAYOUT));
    ProcessEvents();
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{kDeleteQuestion, RemoveQuestion(path)}));
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(IDNO, plat::DefaultMessageBoxAnswer(boxes.Shown()[1].flags));
    EXPECT_EQ(ReadBytes(path), others);
    ASSERT_EQ(Doc(), doc);
    EXPECT_EQ(doc->GetLayout().GetChildCount(), devices);
    EXPECT_EQ(doc->GetPathName(), path);

    // Yes: the file goes with the other copy's change, and the window with it.
    boxes.Clear();
    boxes.Answer(IDYES);
    boxes.Answer(IDYES);
    ASSERT_TRUE(frame()->RunCommand(ID_DELETE_LAYOUT));
    ProcessEvents();
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{kDeleteQuestion, RemoveQuestion(path)}));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(Doc(), nullptr);
}

TEST_F(LayoutFileCommandsTest, ANewLayoutAnsweredNoInACancelledCloseKeepsNoPath)
{
    ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_MANAGER));
    ASSERT_TRUE(frame()->RunCommand(ID_NEW_WIRE_LAYOUT));
    CLayoutDoc* doc = Doc();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetTitle(), "Layout0_WIRE");
    doc->GetLayout().GetChild(0)->SetSelected(1);
    ModalScript script;
    script.Then(ConfirmLayoutDialog);
    ASSERT_TRUE(frame()->RunCommand(32780)); // a Descaler
    ASSERT_TRUE(script.Done());
    plat::Document* report = app->OpenReportDocument(data + "/Database/ReportTemplateUK.rtf", true);
    ASSERT_NE(report, nullptr);
    report->SetModifiedFlag(true);

    // File > New: No for the layout, Cancel for the report; nothing closes.
    boxes.Answer(IDNO);
    boxes.Answer(IDCANCEL);
    ASSERT_TRUE(frame()->RunCommand(ID_FILE_NEW));
    ProcessEvents();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_NE(boxes.Texts()[0].find("Layout0_WIRE"), std::string::npos);
    ASSERT_EQ(Doc(), doc);
    EXPECT_EQ(doc->GetTitle(), "Layout0_WIRE");
    EXPECT_EQ(doc->GetPathName(), "") << "a path to a file the layout never wrote";

    // Another copy saves its own layout of that name; Delete Layout, Yes, leaves it.
    const std::string taken = data + "/Layouts/Layout0_WIRE.lay";
    const std::string others = ReadBytes(path);
    WriteFile(taken, others);
    boxes.Clear();
    boxes.Answer(IDYES);
    doc->DeleteLayoutFile();
    EXPECT_EQ(ReadBytes(taken), others);
    ASSERT_EQ(Doc(), doc);
    EXPECT_EQ(doc->GetLayout().GetChildCount(), 2);
    report->SetModifiedFlag(false);
}

TEST_F(LayoutFileCommandsTest, ActsTheSystemRefusesNameTheFileAndTheReason)
{
    const std::string folder = data + "/Layouts";
    const std::string shipped = ReadBytes(path);
    const std::string renamed = folder + "/Renamed_WIRE.lay";
    const std::string copy = folder + "/CopyofExample_WIRE.lay";
    auto copyRefused = [&](const std::string& target) {
        return "The file " + path + " could not be copied to " + target + ".\n" + kDenied +
               "\nThe layout keeps its name and its file.";
    };
    auto rename = [&] {
        ModalScript script;
        script.ThenText(CDlgRename::IDC_NAME, "Renamed");
        EXPECT_TRUE(frame()->RunCommand(ID_RENAME_LAYOUT));
        EXPECT_TRUE(script.Done());
    };
    struct Case {
        const char* name;
        fs::perms folderMode; // a read-only folder, or one where files may be made but only their
                              // owner's removed
        std::function<void()> act;
        std::vector<std::string> told;
        std::string pathAfter; // where the layout is then
        std::vector<std::string> there;
        std::vector<std::string> gone;
    };
    const std::vector<Case> cases{
        {"duplicate, read-only folder",
         kPassable,
         [&] { EXPECT_TRUE(frame()->RunCommand(ID_DUPLICATE_LAYOUT)); },
         {copyRefused(copy)},
         path,
         {path},
         {copy}},
        {"rename, read-only folder", kPassable, rename, {copyRefused(renamed)}, path, {path}, {renamed}},
        {"delete, read-only folder",
         kPassable,
         [&] {
             boxes.Answer(IDYES);
             EXPECT_TRUE(frame()->RunCommand(ID_DELETE_LAYOUT));
         },
         {kDeleteQuestion,
          "The file " + path + " could not be removed.\n" + kDenied + "\nThe layout stays open as it was."},
         path,
         {path},
         {}},
        // The copy is made, the old file stays: the layout goes on in the copy.
        {"rename, the old file kept",
         fs::perms::all | fs::perms::sticky_bit,
         rename,
         {"The file " + path + " could not be removed.\n" + kNotPermitted +
          "\nThe layout goes on in the new file " + renamed + "; the file of the old name stays as it is."},
         renamed,
         {path, renamed},
         {}},
    };
    fs::permissions(scratch.path().toStdString(), kPassable | fs::perms::owner_write);
    fs::permissions(data, kPassable | fs::perms::owner_write);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::permissions(folder, kPassable | fs::perms::owner_write);
        for (const std::string& file : {renamed, copy})
            fs::remove(file);
        WriteFile(path, shipped);
        CLayoutDoc* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        const int devices = doc->GetLayout().GetChildCount();
        fs::permissions(folder, c.folderMode);
        boxes.Clear();
        {
            Unprivileged user;
            if (!user.Bound())
                GTEST_SKIP() << "root that cannot act as another user removes any file";
            c.act();
            ProcessEvents();
        }
        EXPECT_EQ(boxes.Texts(), c.told);
        ASSERT_EQ(Doc(), doc);
        EXPECT_EQ(doc->GetPathName(), c.pathAfter);
        EXPECT_EQ(doc->GetLayout().GetChildCount(), devices);
        for (const std::string& file : c.there)
            EXPECT_EQ(ReadBytes(file), shipped) << file;
        for (const std::string& file : c.gone)
            EXPECT_FALSE(fs::exists(file)) << file;
        // The recent layouts offer the file the layout is in.
        ASSERT_FALSE(RecentLayouts().empty());
        EXPECT_EQ(RecentLayouts().front(), c.pathAfter);
        fs::permissions(folder, kPassable | fs::perms::owner_write);
        plat::MessageBoxRecorder closing;
        closing.Answer(IDNO);
        doc->OnCloseDocument();
        ProcessEvents();
    }
}

TEST_F(LayoutFileCommandsTest, DeleteLayoutsAsksAboutAFileChangedAfterItWasListedAndSaysWhyOneStays)
{
    const std::string spare = Layout("Spare_WIRE.lay");
    CDlgZorDeleteFiles dialog(CDlgZorDeleteFiles::IDD_DELETE_LAYOUTS);
    dialog.m_fileKind = 1;
    dialog.m_folder = data + "/Layouts";
    dialog.Create();
    auto* list = dialog.ControlAs<QListWidget>(CDlgZorDeleteFiles::IDC_FILES);
    auto select = [&] {
        const auto found = list->findItems("Spare", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.front());
    };
    const std::string askDelete = "Do you really want to delete 1 file(s)?";

    // Another copy of the program saves it after the dialog listed it: asked, No keeps it.
    select();
    const std::string others = InsertDescalerAsAnotherCopy(spare);
    boxes.Answer(IDYES);
    boxes.Answer(IDNO);
    dialog.DispatchCommand(CDlgZorDeleteFiles::IDC_DELETE);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{askDelete, RemoveQuestion(spare)}));
    EXPECT_EQ(ReadBytes(spare), others);

    // Listed again as it is now; a removal the system refuses is told with its reason.
    select();
    fs::permissions(scratch.path().toStdString(), kPassable | fs::perms::owner_write);
    fs::permissions(data, kPassable | fs::perms::owner_write);
    fs::permissions(data + "/Layouts", kPassable);
    boxes.Clear();
    {
        Unprivileged user;
        if (!user.Bound())
            GTEST_SKIP() << "root that cannot act as another user removes any file";
        boxes.Answer(IDYES);
        dialog.DispatchCommand(CDlgZorDeleteFiles::IDC_DELETE);
    }
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{askDelete, "The file " + spare +
                                                                      " could not be removed.\n" + kDenied}));
    EXPECT_EQ(ReadBytes(spare), others);
    fs::permissions(data + "/Layouts", kPassable | fs::perms::owner_write);

    // Unchanged since it was listed: removed after the one question.
    select();
    boxes.Clear();
    boxes.Answer(IDYES);
    dialog.DispatchCommand(CDlgZorDeleteFiles::IDC_DELETE);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{askDelete});
    EXPECT_FALSE(fs::exists(spare));
}

} // namespace
