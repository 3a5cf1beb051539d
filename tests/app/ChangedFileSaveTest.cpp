// A file that someone else wrote after the program read it (another program, another copy of this
// one) is never saved over unasked: through the program's own save of each kind of file (the
// water-box, roller-conveyor and global settings, a database, a process and a layout), the save
// names the file and asks; Yes writes, No leaves the file byte for byte as the other writer left it
// and keeps what was to be saved (a document stays modified, a dialog stays open and says so). A
// file nobody else touched is saved without a question, again and again. A file that was moved away
// with a loop of symbolic links put in its place is not saved over at all, with the message of a
// file that could not be read at start. Rename and Delete Process ask before they remove a file of a
// process changed by another copy, and never remove one the process neither read nor wrote; a new
// layout saved on close asks before it replaces a file that appeared under its name; and a save or
// a removal the system refuses says why.

#include "AppTestSupport.h"

#include "dialogs/NameDialogs.h"

#include "materials/Databases.h"
#include "materials/ui/DbDialogs.h"
#include "model/LayoutFileCheck.h"
#include "model/base/Helpers.h"
#include "platform/core/Strings.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/ResourceText.h"
#include "process/ProcessCommands.h"
#include "process/ZorDoc.h"
#include "settings/DefaultSlabProperties.h"
#include "settings/HtcRollerConveyorSettings.h"
#include "settings/WaterboxCoolingSettings.h"
#include "settings/ZorSettings.h"
#include "tests/common/FileFaults.h"

#include <algorithm>
#include <optional>

#include <unistd.h>

using namespace apptest;
using testsupport::LoopInPlace;
using testsupport::Unprivileged;
namespace fs = std::filesystem;

namespace {

std::string Message(unsigned id, const std::string& path)
{
    std::string text = plat::LoadString(id);
    text.replace(text.find("%s"), 2, path);
    return text;
}

std::string Question(const std::string& path)
{
    return Message(62850, path);
}

std::string NotSaved(const std::string& path)
{
    return Message(62851, path);
}

// Before a file of a process that changed since it was read or saved here is removed.
std::string RemoveQuestion(const std::string& path)
{
    return Message(62877, path);
}

// What another writer leaves: the same file with something of its own added.
constexpr const char* kOthersMark = "<!-- written by another program -->";

const std::string kLoopError = std::make_error_code(std::errc::too_many_symbolic_link_levels).message();

// A file in place of which a loop of symbolic links stands: not saved over, as at start.
std::string LoopRefused(const std::string& path)
{
    return "The file " + path + " cannot be read (" + kLoopError +
           "), so it is not saved over and nothing was saved. Try again once the file can be read.";
}

// What Global settings keeps when its file is not saved over.
const std::string kOthersKept =
    "The default slab values are in force until the program ends, but they are not "
    "saved. The folders, the colours and the report options are kept.";


struct ChangedFileSaveTest : ProgramFixture {
    ScopedProcessDialogs processDialogs;
    bool closedByOk = false;

    CZorDoc* Process() const { return dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc")); }
    CLayoutDoc* Layout() const { return dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc")); }
};

// One kind of file: where it is, how the program comes to have read it, its save command and what
// it keeps after No.
struct Owner {
    const char* name;
    std::string file; // in the data folder
    std::function<void(ChangedFileSaveTest&, const std::string& path)> open;
    // Changes what the program holds, runs `between` (the other writer) and then the save.
    std::function<void(ChangedFileSaveTest&, const std::function<void()>& between)> save;
    // A document: whether it is still modified. Null for a dialog, which stays open and says so.
    std::function<bool(ChangedFileSaveTest&)> modified;
    // The refusal of a file that a loop of links replaced, when the window closes with it and says
    // what it kept; otherwise LoopRefused, and the window stays open.
    std::function<std::string(const std::string& path)> loopRefusedAndClosed = nullptr;
};

template <class Settings> bool Reads(const std::string& path)
{
    Settings settings;
    return settings.LoadFromFile(path);
}

std::vector<Owner> Owners()
{
    const auto confirm = [](unsigned command) {
        return [command](ChangedFileSaveTest& t, const std::function<void()>& between) {
            RunDialogCommand(*t.frame(), command,
                             [&](plat::DialogBase& d) { t.closedByOk = OkThenClose(d, between); });
        };
    };
    return {
        {"water-box settings", "Database/WaterboxCoolingParameters.xml",
         [](ChangedFileSaveTest& t, const std::string&) { t.app->GetSettings().LoadWaterboxSettings(true); },
         confirm(ID_WATERBOX_SETTINGS), nullptr},
        {"roller-conveyor settings", "Database/RollerConveyorSettings.xml",
         [](ChangedFileSaveTest& t, const std::string&) {
             t.app->GetSettings().LoadRollerConveyorSettings(true);
             t.Open(t.data + "/Projects/WireRodMill_WIRE.prj");
             ASSERT_NE(t.Process(), nullptr);
         },
         confirm(processcmd::kRollerConveyorSettings), nullptr},
        {"global settings", "Database/ZorIniFile.xml",
         [](ChangedFileSaveTest& t, const std::string&) { t.app->GetSettings().LoadGlobalSettings(); },
         confirm(ID_GLOBAL_SETTINGS), nullptr,
         [](const std::string& path) {
             return "The file " + path + " cannot be read (" + kLoopError + "), so it is not saved over.\n" +
                    kOthersKept;
         }},
        // The database is read by its command, when the dialog opens.
        {"material database", "Database/" + std::string(kSteelDatabaseFile), nullptr,
         [](ChangedFileSaveTest& t, const std::function<void()>& between) {
             RunDialogCommand(*t.frame(), ID_MATERIAL_DATABASE, [&](plat::DialogBase& d) {
                 CZorDatabaseBase* database = dynamic_cast<CDlgZorDatabaseBase&>(d).GetDatabase();
                 database->Add(database->CreateItem());
                 t.closedByOk = OkThenClose(d, between);
             });
         },
         nullptr},
        {"process", "Projects/WireRodMill_WIRE.prj",
         [](ChangedFileSaveTest& t, const std::string& path) {
             t.Open(path);
             ASSERT_NE(t.Process(), nullptr);
         },
         [](ChangedFileSaveTest& t, const std::function<void()>& between) {
             EXPECT_TRUE(t.frame()->RunCommand(processcmd::kNewTechnology));
             between();
             EXPECT_TRUE(t.frame()->RunCommand(processcmd::kSaveProcess));
         },
         [](ChangedFileSaveTest& t) { return t.Process()->IsModified(); }},
        {"layout", "Layouts/WireRodMill_WIRE.lay",
         [](ChangedFileSaveTest& t, const std::string& path) {
             t.Open(path);
             ASSERT_NE(t.Layout(), nullptr);
         },
         [](ChangedFileSaveTest& t, const std::function<void()>& between) {
             t.Layout()->GetLayout().SetDescription("Changed in the Layout Manager");
             between();
             EXPECT_TRUE(t.frame()->RunCommand(ID_SAVE_LAYOUT));
         },
         [](ChangedFileSaveTest& t) {
             CLayoutDoc* doc = t.Layout();
             return !doc->GetLayout().IsEqual(doc->GetSavedLayout());
         }},
    };
}

TEST_F(ChangedFileSaveTest, EverySaveAsksBeforeWritingOverAnotherWritersChange)
{
    enum class Case { Unchanged, ChangedYes, ChangedNo, LoopInPlace };
    for (const Owner& owner : Owners()) {
        const std::string path = data + "/" + owner.file;
        const std::string shipped = ReadBytes(path);
        ASSERT_FALSE(shipped.empty()) << path;
        for (Case c : {Case::Unchanged, Case::ChangedYes, Case::ChangedNo, Case::LoopInPlace}) {
            SCOPED_TRACE(std::string(owner.name) + (c == Case::Unchanged    ? ", unchanged"
                                                    : c == Case::ChangedYes ? ", changed, Yes"
                                                    : c == Case::ChangedNo  ? ", changed, No"
                                                                            : ", a loop in its place"));
            WriteFile(path, shipped);
            if (owner.open)
                owner.open(*this, path);
            boxes.Clear();
            closedByOk = false;
            std::string others;
            std::optional<LoopInPlace> loop;
            if (c == Case::ChangedYes || c == Case::ChangedNo)
                boxes.Answer(c == Case::ChangedYes ? IDYES : IDNO);
            // The program's own save twice: the first write is no one else's change.
            for (int round = 0; round < (c == Case::Unchanged ? 2 : 1); ++round) {
                owner.save(*this, [&] {
                    if (c == Case::Unchanged)
                        return;
                    if (c == Case::LoopInPlace) {
                        loop.emplace(path);
                        return;
                    }
                    others = ReadBytes(path) + kOthersMark + "\n";
                    WriteFile(path, others);
                });
            }

            const std::string now = ReadBytes(path);
            std::vector<std::string> expected;
            switch (c) {
            case Case::Unchanged:
                EXPECT_TRUE(owner.modified ? !owner.modified(*this) : closedByOk);
                break;
            case Case::ChangedYes:
                expected = {Question(path)};
                EXPECT_EQ(std::string::npos, now.find(kOthersMark)) << "written over";
                EXPECT_TRUE(owner.modified ? !owner.modified(*this) : closedByOk);
                break;
            case Case::ChangedNo:
                expected = {Question(path)};
                EXPECT_EQ(others, now) << "left as the other writer left it";
                if (owner.modified) {
                    EXPECT_TRUE(owner.modified(*this));
                } else {
                    expected.push_back(NotSaved(path));
                    EXPECT_FALSE(closedByOk) << "the dialog stays open with its values";
                }
                break;
            case Case::LoopInPlace: {
                // Refused as at start; only Global settings closes, keeping its other values.
                const bool closes = owner.loopRefusedAndClosed != nullptr;
                expected = {closes ? owner.loopRefusedAndClosed(path) : LoopRefused(path)};
                EXPECT_TRUE(loop->Intact()) << "the link was written over";
                EXPECT_TRUE(owner.modified ? owner.modified(*this) : closedByOk == closes);
                loop->Restore();
                EXPECT_EQ(ReadBytes(path), shipped);
                break;
            }
            }
            EXPECT_EQ(boxes.Texts(), expected);
            if ((c == Case::ChangedYes || c == Case::ChangedNo) && !boxes.Shown().empty()) {
                EXPECT_EQ(IDNO, plat::DefaultMessageBoxAnswer(boxes.Shown()[0].flags));
            }
            CloseAll();
        }
        WriteFile(path, shipped);
    }
}

TEST_F(ChangedFileSaveTest, TwoLayoutManagersOnOneLayoutAskBeforeTheSecondSave)
{
    const std::string path = data + "/Layouts/WireRodMill_WIRE.lay";
    Open(path);
    CLayoutDoc* doc = Layout();
    ASSERT_NE(doc, nullptr);
    // The Layout Manager of another copy of the program, on the same file.
    CLayoutDoc other;
    ASSERT_TRUE(other.OnOpenDocument(path));
    other.SetPathName(path, false);
    other.GetLayout().SetDescription("The other copy's");
    ASSERT_TRUE(other.SaveLayout());
    const std::string written = ReadBytes(path);
    boxes.Clear();

    doc->GetLayout().SetDescription("This copy's");
    boxes.Answer(IDNO);
    EXPECT_TRUE(frame()->RunCommand(ID_SAVE_LAYOUT));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{Question(path)});
    EXPECT_EQ(written, ReadBytes(path));
    EXPECT_FALSE(doc->GetLayout().IsEqual(doc->GetSavedLayout()));

    boxes.Clear();
    boxes.Answer(IDYES);
    EXPECT_TRUE(frame()->RunCommand(ID_SAVE_LAYOUT));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{Question(path)});
    const std::unique_ptr<CLayout> saved = LoadLayoutFile(path, false);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ("This copy's", saved->GetDescription());

    // Now the other copy is the one that asks.
    boxes.Clear();
    other.GetLayout().SetDescription("The other copy's again");
    boxes.Answer(IDNO);
    EXPECT_FALSE(other.SaveLayout());
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{Question(path)});
    CloseAll();
}

// The other copy of the program saved the process with one more technology.
std::string AddTechnologyAsAnotherCopy(const std::string& path)
{
    const std::unique_ptr<CLayout> layout = LoadLayoutFile(path, false);
    EXPECT_NE(layout, nullptr);
    layout->EnsureTechnologyCount(layout->GetTechnologyCount() + 1);
    EXPECT_TRUE(layout->SaveToFile(path));
    return ReadBytes(path);
}

int TechnologiesIn(const std::string& path)
{
    const std::unique_ptr<CLayout> layout = LoadLayoutFile(path, false);
    return layout ? layout->GetTechnologyCount() : -1;
}

TEST_F(ChangedFileSaveTest, RenameProcessAsksBeforeItRemovesAnotherCopysChange)
{
    const std::string path = data + "/Projects/WireRodMill_WIRE.prj";
    const std::string renamed = data + "/Projects/Renamed_WIRE.prj";
    Open(path);
    CZorDoc* doc = Process();
    ASSERT_NE(doc, nullptr);
    const int technologies = doc->GetLayout()->GetTechnologyCount();
    const std::string written = AddTechnologyAsAnotherCopy(path);
    ASSERT_EQ(TechnologiesIn(path), technologies + 1);
    // Rename Process, a new name, OK: the name dialog once, whatever the answer.
    auto rename = [&] {
        ModalScript script;
        script.ThenText(CDlgRename::IDC_NAME, "Renamed");
        EXPECT_TRUE(frame()->RunCommand(processcmd::kRenameProcess));
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Unexpected(), 0);
    };

    // Asked before anything is written; No keeps both files as they are and the process open.
    boxes.Clear();
    boxes.Answer(IDNO);
    rename();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{RemoveQuestion(path)});
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_EQ(IDNO, plat::DefaultMessageBoxAnswer(boxes.Shown()[0].flags));
    EXPECT_EQ(ReadBytes(path), written);
    EXPECT_FALSE(fs::exists(renamed));
    ASSERT_EQ(Process(), doc);
    EXPECT_EQ(doc->GetPathName(), path);

    // A loop of links in its place stays; nothing is renamed.
    {
        LoopInPlace loop(path);
        boxes.Clear();
        rename();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The file " + path + " cannot be read (" + kLoopError +
                                                          "), so it is not removed."});
        EXPECT_TRUE(loop.Intact());
        EXPECT_FALSE(fs::exists(renamed));
        loop.Restore();
    }
    EXPECT_EQ(doc->GetPathName(), path);

    // Yes: the process goes under the new name and the old file with the other copy's change; the
    // recent files offer the new name in place of the old.
    boxes.Clear();
    boxes.Answer(IDYES);
    rename();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{RemoveQuestion(path)});
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(TechnologiesIn(renamed), technologies);
    EXPECT_EQ(doc->GetPathName(), renamed);
    const std::vector<std::string> recent = app->GetMruFileManager().GetLists()[0]->Names();
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.front(), renamed);
    EXPECT_EQ(std::count(recent.begin(), recent.end(), path), 0);
    CloseAll();
}

TEST_F(ChangedFileSaveTest, RenameOntoATakenNameAsksAgainWhenTheOldFileChangesMeanwhile)
{
    const std::string path = data + "/Projects/WireRodMill_WIRE.prj";
    const std::string taken = data + "/Projects/Taken_WIRE.prj";
    fs::copy_file(path, taken);
    Open(path);
    CZorDoc* doc = Process();
    ASSERT_NE(doc, nullptr);
    // While "Replace it?" is on screen another copy saves a change to the process's own file; the
    // user replaces the taken name, then keeps that change.
    std::string written;
    boxes.Clear();
    boxes.AnswerWith([&] {
        written = AddTechnologyAsAnotherCopy(path);
        return IDYES;
    });
    boxes.Answer(IDNO);
    ModalScript script;
    script.ThenText(CDlgRename::IDC_NAME, "Taken");
    EXPECT_TRUE(frame()->RunCommand(processcmd::kRenameProcess));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{plat::LoadString(711), RemoveQuestion(path)}));
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(IDNO, plat::DefaultMessageBoxAnswer(boxes.Shown()[1].flags));
    // The old file stays as the other copy left it, and stays among the recent files; the process
    // lives under the new name.
    EXPECT_EQ(ReadBytes(path), written);
    ASSERT_EQ(Process(), doc);
    EXPECT_EQ(doc->GetPathName(), taken);
    EXPECT_EQ(TechnologiesIn(taken), TechnologiesIn(path) - 1);
    const std::vector<std::string> recent = app->GetMruFileManager().GetLists()[0]->Names();
    EXPECT_EQ(recent, (std::vector<std::string>{taken, path}));
    CloseAll();
}

// A report of the process, written as a run writes it, and entered.
std::string ReportOf(CZorDoc& doc, const std::string& reports)
{
    const std::string report = CombinePath(reports, "Grade A.doc");
    WriteFile(report, "report");
    doc.AddReportDoc("Grade A", 1);
    return report;
}

TEST_F(ChangedFileSaveTest, DeleteProcessRemovesAnotherCopysChangeOnlyAfterYes)
{
    const std::string path = data + "/Projects/WireRodMill_WIRE.prj";
    Open(path);
    CZorDoc* doc = Process();
    ASSERT_NE(doc, nullptr);
    const std::string report = ReportOf(*doc, app->GetSettings().GetRegistrySettings().GetReportsFolder());
    const std::string written = AddTechnologyAsAnotherCopy(path);
    const std::vector<std::string> asked{plat::LoadString(646), RemoveQuestion(path)};

    // "Delete?" Yes, the changed file No: the file byte for byte, the process open with its report.
    boxes.Clear();
    boxes.Answer(IDYES);
    boxes.Answer(IDNO);
    EXPECT_TRUE(frame()->RunCommand(processcmd::kDeleteProcess));
    ProcessEvents();
    EXPECT_EQ(boxes.Texts(), asked);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(IDNO, plat::DefaultMessageBoxAnswer(boxes.Shown()[1].flags));
    EXPECT_EQ(ReadBytes(path), written);
    EXPECT_EQ(ReadBytes(report), "report");
    ASSERT_EQ(Process(), doc);

    // Yes to both: the file and the report go with the process.
    boxes.Clear();
    boxes.Answer(IDYES);
    boxes.Answer(IDYES);
    EXPECT_TRUE(frame()->RunCommand(processcmd::kDeleteProcess));
    ProcessEvents();
    EXPECT_EQ(boxes.Texts(), asked);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(report));
    EXPECT_EQ(Process(), nullptr);
}

TEST_F(ChangedFileSaveTest, AProcessNeverSavedRemovesNoFileAnotherCopySavedUnderItsName)
{
    // New Process under a free name, as the main frame sets one up; then another copy of the program
    // saves a process of its own under that name.
    auto newProcess = [&](const std::string& name) {
        plat::Document* created = app->OpenProcessDocument(std::string(), true);
        auto* process = dynamic_cast<CZorDoc*>(created);
        EXPECT_NE(process, nullptr);
        const std::string path = data + "/Projects/" + name + "_WIRE.prj";
        created->SetPathName(path, false);
        created->SetTitle(name + "_WIRE.prj");
        EXPECT_TRUE(process->InitNewProcess(data + "/Layouts/WireRodMill_WIRE.lay"));
        ProcessEvents();
        const std::string others = ReadBytes(data + "/Projects/WireRodMill_WIRE.prj") + kOthersMark + "\n";
        WriteFile(path, others);
        return std::make_pair(path, others);
    };

    // Rename: nothing asked, the new name saved, the other copy's file left as it was.
    const auto [fresh, freshOthers] = newProcess("Fresh");
    CZorDoc* doc = Process();
    ASSERT_NE(doc, nullptr);
    boxes.Clear();
    {
        ModalScript script;
        script.ThenText(CDlgRename::IDC_NAME, "Renamed");
        EXPECT_TRUE(frame()->RunCommand(processcmd::kRenameProcess));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
    EXPECT_EQ(ReadBytes(fresh), freshOthers);
    EXPECT_EQ(doc->GetPathName(), data + "/Projects/Renamed_WIRE.prj");
    EXPECT_NE(TechnologiesIn(doc->GetPathName()), -1);
    CloseAll();

    // Delete: the process goes, the other copy's file stays.
    const auto [second, secondOthers] = newProcess("Second");
    ASSERT_NE(Process(), nullptr);
    boxes.Clear();
    boxes.Answer(IDYES);
    EXPECT_TRUE(frame()->RunCommand(processcmd::kDeleteProcess));
    ProcessEvents();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{plat::LoadString(646)});
    EXPECT_EQ(ReadBytes(second), secondOthers);
    EXPECT_EQ(Process(), nullptr);
}

TEST_F(ChangedFileSaveTest, ANewLayoutSavedOnCloseAsksBeforeItReplacesAFileOfItsName)
{
    ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_MANAGER));
    ASSERT_TRUE(frame()->RunCommand(ID_NEW_WIRE_LAYOUT));
    CLayoutDoc* doc = Layout();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetTitle(), "Layout0_WIRE");
    // A descaler after the furnace.
    doc->GetLayout().GetChild(0)->SetSelected(1);
    ModalScript script;
    script.Then(ConfirmLayoutDialog);
    ASSERT_TRUE(frame()->RunCommand(32780));
    ASSERT_TRUE(script.Done());
    // Meanwhile another copy of the program saves its own layout of that name.
    const std::string path = data + "/Layouts/Layout0_WIRE.lay";
    const std::string others = ReadBytes(data + "/Layouts/WireRodMill_WIRE.lay");
    WriteFile(path, others);
    const std::vector<std::string> asked{plat::FormatString(61748, {path}),
                                         "File " + path + " already exists! Rewrite it ?"};

    // Close, "Save changes?" Yes, the file of that name No: nothing written, the layout stays open.
    boxes.Clear();
    boxes.Answer(IDYES);
    boxes.Answer(IDNO);
    frame()->MDIGetActive()->SendClose();
    ProcessEvents();
    EXPECT_EQ(boxes.Texts(), asked);
    EXPECT_EQ(ReadBytes(path), others);
    ASSERT_EQ(Layout(), doc);
    EXPECT_FALSE(doc->GetLayout().IsEqual(doc->GetSavedLayout()));
    // Still without a file of its own: Delete Layout does not take the other copy's for it.
    EXPECT_EQ(doc->GetPathName(), "");
    boxes.Clear();
    boxes.Answer(IDYES);
    EXPECT_EQ(doc->DeleteLayoutFile(), IDYES);
    EXPECT_EQ(ReadBytes(path), others);
    ASSERT_EQ(Layout(), doc);

    // Yes to both: the layout replaces the file and closes.
    boxes.Clear();
    boxes.Answer(IDYES);
    boxes.Answer(IDYES);
    frame()->MDIGetActive()->SendClose();
    ProcessEvents();
    EXPECT_EQ(boxes.Texts(), asked);
    EXPECT_EQ(Layout(), nullptr);
    const std::unique_ptr<CLayout> saved = LoadLayoutFile(path, false);
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->GetChildCount(), 2);
    EXPECT_EQ(saved->GetChild(1)->GetTypeName(), "Descaler");
}


TEST_F(ChangedFileSaveTest, ASaveTheSystemRefusesSaysWhy)
{
    const std::string process = data + "/Projects/WireRodMill_WIRE.prj";
    const std::string settings = app->GetSettings().GetGlobalSettingsPath();
    Open(process);
    ASSERT_NE(Process(), nullptr);
    ASSERT_TRUE(app->GetSettings().LoadGlobalSettings());
    // Read-only files in folders the user cannot write to; the way there stays open.
    constexpr fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    constexpr fs::perms passable =
        readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(scratch.path().toStdString(), passable | fs::perms::owner_write);
    const std::vector<std::string> folders{data + "/Projects", fs::path(settings).parent_path().string()};
    for (const std::string& file : {process, settings})
        fs::permissions(file, readable);
    for (const std::string& folder : folders)
        fs::permissions(folder, passable);
    const std::string denied = std::make_error_code(std::errc::permission_denied).message();
    {
        Unprivileged user;
        if (!user.Bound())
            GTEST_SKIP() << "root that cannot act as another user writes any file";
        // Ctrl+S: the program says why the file is not saved in place, the save dialog offers the
        // read-only file, the user keeps it; the save fails with the system's reason and the
        // process stays modified.
        ASSERT_TRUE(frame()->RunCommand(processcmd::kNewTechnology));
        plat::CommonDialogRecorder fileDialogs;
        fileDialogs.AnswerFile(process);
        boxes.Clear();
        EXPECT_TRUE(frame()->RunCommand(processcmd::kSaveProcess));
        EXPECT_EQ(fileDialogs.Shown().size(), 1u);
        EXPECT_EQ(boxes.Texts(),
                  (std::vector<std::string>{
                      "The file " + process + " is read-only, so it is saved under a name you choose.\n" + denied,
                      "The document could not be saved to " + process + ".\n" + denied}));
        ASSERT_NE(Process(), nullptr);
        EXPECT_TRUE(Process()->IsModified());

        // Global settings, OK: the reason, and what the sheet keeps.
        boxes.Clear();
        RunDialogCommand(*frame(), ID_GLOBAL_SETTINGS,
                         [&](plat::DialogBase& d) { closedByOk = OkThenClose(d, [] {}); });
        EXPECT_TRUE(closedByOk);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The document could not be saved to " + settings +
                                                          ".\n" + denied + "\n" + kOthersKept});
    }
    for (const std::string& folder : folders)
        fs::permissions(folder, passable | fs::perms::owner_write);
    for (const std::string& file : {process, settings})
        fs::permissions(file, readable | fs::perms::owner_write);
    CloseAll();
}

TEST_F(ChangedFileSaveTest, ADeletionTheSystemRefusesSaysWhyAndKeepsTheProcessOpen)
{
    const std::string path = data + "/Projects/WireRodMill_WIRE.prj";
    const std::string shipped = ReadBytes(path);
    Open(path);
    CZorDoc* doc = Process();
    ASSERT_NE(doc, nullptr);
    const std::string reports = app->GetSettings().GetRegistrySettings().GetReportsFolder();
    const std::string report = ReportOf(*doc, reports);
    // The processes and reports folders the user cannot write to; the way there stays open.
    constexpr fs::perms readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    constexpr fs::perms passable =
        readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(scratch.path().toStdString(), passable | fs::perms::owner_write);
    const std::vector<std::string> folders{data + "/Projects", reports};
    for (const std::string& folder : folders)
        fs::permissions(folder, passable);
    fs::permissions(path, readable | fs::perms::owner_write);
    const std::string denied = std::make_error_code(std::errc::permission_denied).message();
    {
        Unprivileged user;
        if (!user.Bound())
            GTEST_SKIP() << "root that cannot act as another user removes any file";
        boxes.Clear();
        boxes.Answer(IDYES);
        EXPECT_TRUE(frame()->RunCommand(processcmd::kDeleteProcess));
        ProcessEvents();
    }
    for (const std::string& folder : folders)
        fs::permissions(folder, passable | fs::perms::owner_write);
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{plat::LoadString(646),
                                        "The file " + path + " could not be removed.\n" + denied +
                                            "\nThe process is not deleted: it stays open, and its report "
                                            "files are kept."}));
    ASSERT_EQ(Process(), doc);
    EXPECT_EQ(ReadBytes(path), shipped);
    EXPECT_EQ(ReadBytes(report), "report");
    CloseAll();
}

} // namespace
