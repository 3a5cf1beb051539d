// A file that someone else wrote after the program read it (another program, another copy of this
// one) is never saved over unasked: through the program's own save of each kind of file (the
// water-box, roller-conveyor and global settings, a database, a process and a layout), the save
// names the file and asks; Yes writes, No leaves the file byte for byte as the other writer left it
// and keeps what was to be saved (a document stays modified, a dialog stays open and says so). A
// file nobody else touched is saved without a question, again and again.

#include "AppTestSupport.h"

#include "materials/Databases.h"
#include "materials/ui/DbDialogs.h"
#include "platform/core/Strings.h"
#include "process/ProcessCommands.h"
#include "process/ZorDoc.h"
#include "settings/DefaultSlabProperties.h"
#include "settings/HtcRollerConveyorSettings.h"
#include "settings/WaterboxCoolingSettings.h"
#include "settings/ZorSettings.h"

using namespace apptest;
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

// What another writer leaves: the same file with something of its own added.
constexpr const char* kOthersMark = "<!-- written by another program -->";

struct ChangedFileSaveTest : ProgramFixture {
    ScopedProcessDialogs processDialogs;
    bool closedByOk = false;

    void Open(const std::string& path)
    {
        app->OpenDocumentFile(path);
        ProcessEvents();
    }
    CZorDoc* Process() const { return dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc")); }
    CLayoutDoc* Layout() const { return dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc")); }
    // Closes the open documents, dropping their changes.
    void CloseAll()
    {
        plat::MessageBoxRecorder closing;
        for (int left = 8; left > 0 && !app->GetDocuments().empty(); --left) {
            closing.Answer(IDNO);
            app->GetDocuments().front()->OnCloseDocument();
            ProcessEvents();
        }
        EXPECT_TRUE(app->GetDocuments().empty());
    }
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
         confirm(ID_GLOBAL_SETTINGS), nullptr},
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
    enum class Case { Unchanged, ChangedYes, ChangedNo };
    for (const Owner& owner : Owners()) {
        const std::string path = data + "/" + owner.file;
        const std::string shipped = ReadBytes(path);
        ASSERT_FALSE(shipped.empty()) << path;
        for (Case c : {Case::Unchanged, Case::ChangedYes, Case::ChangedNo}) {
            SCOPED_TRACE(std::string(owner.name) + (c == Case::Unchanged    ? ", unchanged"
                                                    : c == Case::ChangedYes ? ", changed, Yes"
                                                                            : ", changed, No"));
            WriteFile(path, shipped);
            if (owner.open)
                owner.open(*this, path);
            boxes.Clear();
            closedByOk = false;
            std::string others;
            if (c != Case::Unchanged)
                boxes.Answer(c == Case::ChangedYes ? IDYES : IDNO);
            // The program's own save twice: the first write is no one else's change.
            for (int round = 0; round < (c == Case::Unchanged ? 2 : 1); ++round) {
                owner.save(*this, [&] {
                    if (c == Case::Unchanged)
                        return;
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
            }
            EXPECT_EQ(boxes.Texts(), expected);
            if (c != Case::Unchanged && !boxes.Shown().empty()) {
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

} // namespace
