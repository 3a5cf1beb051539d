// Every owner of a file it could not read completely looks at the file again before a save over it,
// through the program's own commands: the water-box and roller-conveyor settings, the global
// settings, a database, a process and a layout. The load failed on a damaged file, or on a folder
// that could not be read (a network share that is away); by the save the file is gone, mended, still
// damaged, or its folder is away. Gone, the save goes ahead; mended, nothing is saved and the owner
// says so (the settings and databases show what the file holds, for a second OK to keep; a document
// is to be opened again); otherwise the save is refused with the reason, naming the file and, when
// that is the cause, its folder. The tests run as root, so a folder that cannot be read is a link to
// itself.

#include "AppTestSupport.h"

#include "materials/Databases.h"
#include "materials/ui/DbDialogs.h"
#include "model/LayoutFileCheck.h"
#include "model/MessageText.h"
#include "platform/core/Strings.h"
#include "platform/ui/CommonDialogs.h"
#include "process/ProcessCommands.h"
#include "process/ZorDoc.h"
#include "settings/DefaultSlabProperties.h"
#include "settings/HtcRollerConveyorSettings.h"
#include "settings/WaterboxCoolingSettings.h"
#include "settings/ZorSettings.h"

using namespace apptest;
namespace fs = std::filesystem;

namespace {

enum class AtLoad { DamagedFile, FolderAway };
enum class Outcome { Removed, Mended, StillDamaged, FolderAway };

const char* Name(AtLoad start)
{
    return start == AtLoad::DamagedFile ? "damaged file" : "folder away";
}

const char* Name(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Removed:
        return "removed";
    case Outcome::Mended:
        return "mended";
    case Outcome::StillDamaged:
        return "still damaged";
    case Outcome::FolderAway:
        break;
    }
    return "folder away";
}

std::string Message(unsigned id, const std::string& path)
{
    return LoadMessage(id, path);
}

std::string FolderMessage(const std::string& path)
{
    return "The folder of the file " + path +
           " cannot be read, so the file is not saved over and nothing was saved. Try again once the folder "
           "can be read.";
}

// The same for an owner that goes on to say what it does instead.
std::string FolderReason(const std::string& path)
{
    return "The folder of the file " + path + " cannot be read, so the file is not saved over.";
}

// A database's records go into another file.
std::string ElsewhereTail(const std::string& path)
{
    return "\nChoose another file for the records next. The program does not read that file: it goes on "
           "reading " +
           path + " until it is mended or replaced.";
}

// Global settings keeps the rest of the sheet.
const std::string kOthersKept =
    "\nThe default slab values are in force until the program ends, but they are not "
    "saved. The folders, the colours and the report options are kept.";

// The file with a device no library registered put first into the line: it is read only in part.
std::string WithUnknownDevice(std::string bytes)
{
    const std::string anchor = "<LayoutChildren>";
    const std::size_t at = bytes.find(anchor);
    EXPECT_NE(at, std::string::npos);
    bytes.insert(at + anchor.size(), "<FluxCapacitor Name=\"Flux\" ObjectSchema=\"0\"/>");
    return bytes;
}

struct UnreadFileSaveTest : ProgramFixture {
    ScopedProcessDialogs processDialogs;
    plat::CommonDialogRecorder fileDialogs;
    fs::path folder;   // the folder of the file of the case
    bool away = false; // whether that folder is away now
    bool secondOk = false;
    bool closedByOk = false;

    // Every look into the folder now ends in an error other than "not there".
    void LoseFolder()
    {
        if (away)
            return;
        fs::rename(folder, folder.string() + ".away");
        fs::create_directory_symlink(folder.filename(), folder);
        away = true;
    }
    void BringFolderBack()
    {
        if (!away)
            return;
        fs::remove(folder);
        fs::rename(folder.string() + ".away", folder);
        away = false;
    }
    // The command's dialog: OK after the change, once more when it stayed open on a mended file.
    void ConfirmIn(unsigned command, const std::function<void()>& change)
    {
        RunDialogCommand(*frame(), command,
                         [&](plat::DialogBase& d) { closedByOk = OkThenClose(d, change, secondOk); });
    }
    CZorDoc* OpenProcess(const std::string& path)
    {
        app->OpenDocumentFile(path);
        ProcessEvents();
        return dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc"));
    }
    // Closes the open documents (a process takes its report template along).
    void CloseAll()
    {
        for (int left = 8; left > 0 && !app->GetDocuments().empty(); --left) {
            app->GetDocuments().front()->OnCloseDocument();
            ProcessEvents();
        }
        EXPECT_TRUE(app->GetDocuments().empty());
    }
};

// One owner of files: where its file is, the load that fails, the save through its command and its
// own messages.
struct Owner {
    const char* name;
    std::string file; // in the data folder
    // Whether it may start with the folder away (a document cannot be opened then).
    bool folderAtStart;
    std::function<std::string(const std::string& good)> damage;
    // The load that fails; a database is read by its command.
    std::function<void(UnreadFileSaveTest&, const std::string& path)> load;
    // Runs the save: `change` sets the file as the case has it just before the save.
    std::function<void(UnreadFileSaveTest&, const std::function<void()>& change)> save;
    // The message of its command before the save (a database names the file it could not read).
    std::function<std::string(const std::string& path, AtLoad)> opened;
    std::function<std::string(const std::string& path)> refused;
    std::function<std::string(const std::string& path)> mended;
    // Whether a second OK after a mended file keeps what it holds (a document stays refused).
    bool mendedKept;
    // Whether the file reads completely.
    std::function<bool(const std::string& path)> reads;
    // The refusal while its folder is away; the common message when not given.
    std::function<std::string(const std::string& path)> folderRefused = nullptr;
};

template <class Settings> bool Reads(const std::string& path)
{
    Settings settings;
    return settings.LoadFromFile(path);
}

std::vector<Owner> Owners()
{
    const auto half = [](const std::string& good) { return good.substr(0, good.size() / 2); };
    const auto none = [](const std::string&, AtLoad) { return std::string(); };
    return {
        {"water-box settings", "Database/WaterboxCoolingParameters.xml", true, half,
         [](UnreadFileSaveTest& t, const std::string&) { t.app->GetSettings().LoadWaterboxSettings(true); },
         [](UnreadFileSaveTest& t, const std::function<void()>& change) {
             t.ConfirmIn(ID_WATERBOX_SETTINGS, change);
         },
         none, [](const std::string& path) { return Message(62602, path); },
         [](const std::string& path) { return Message(62603, path); }, true, Reads<CWaterboxCoolingSettings>},
        {"roller-conveyor settings", "Database/RollerConveyorSettings.xml", true, half,
         [](UnreadFileSaveTest& t, const std::string&) {
             t.app->GetSettings().LoadRollerConveyorSettings(true);
             ASSERT_NE(t.OpenProcess(t.data + "/Projects/WireRodMill_WIRE.prj"), nullptr);
         },
         [](UnreadFileSaveTest& t, const std::function<void()>& change) {
             t.ConfirmIn(processcmd::kRollerConveyorSettings, change);
         },
         none, [](const std::string& path) { return Message(62602, path); },
         [](const std::string& path) { return Message(62603, path); }, true,
         Reads<CHtcRollerConveyorSettings>},
        {"global settings", "Database/ZorIniFile.xml", true, half,
         [](UnreadFileSaveTest& t, const std::string&) { t.app->GetSettings().LoadGlobalSettings(); },
         [](UnreadFileSaveTest& t, const std::function<void()>& change) {
             t.ConfirmIn(ID_GLOBAL_SETTINGS, change);
         },
         none, [](const std::string& path) { return Message(62606, path) + kOthersKept; },
         [](const std::string& path) { return Message(62603, path); }, true, Reads<SDefaultSlabProperties>,
         [](const std::string& path) { return FolderReason(path) + kOthersKept; }},
        {"material database", "Database/" + std::string(kSteelDatabaseFile), true, half, nullptr,
         [](UnreadFileSaveTest& t, const std::function<void()>& change) {
             RunDialogCommand(*t.frame(), ID_MATERIAL_DATABASE, [&](plat::DialogBase& d) {
                 // A record of the user's: the database changed.
                 CZorDatabaseBase* database = dynamic_cast<CDlgZorDatabaseBase&>(d).GetDatabase();
                 database->Add(database->CreateItem());
                 t.closedByOk = OkThenClose(d, change, t.secondOk);
             });
         },
         [](const std::string& path, AtLoad start) {
             return start == AtLoad::FolderAway ? Message(62605, path)
                                                : "The file " + path + " has an unexpected format.";
         },
         [](const std::string& path) {
             return "The file " + path + " has an unexpected format." + ElsewhereTail(path);
         },
         [](const std::string& path) { return Message(62609, path); }, true, Reads<CZorSteelDatabase>,
         [](const std::string& path) { return FolderReason(path) + ElsewhereTail(path); }},
        {"process", "Projects/WireRodMill_WIRE.prj", false, WithUnknownDevice,
         [](UnreadFileSaveTest& t, const std::string& path) {
             CZorDoc* doc = t.OpenProcess(path);
             ASSERT_NE(doc, nullptr);
             ASSERT_TRUE(doc->IsPartlyRead());
         },
         [](UnreadFileSaveTest& t, const std::function<void()>& change) {
             change();
             EXPECT_TRUE(t.frame()->RunCommand(processcmd::kSaveProcess));
             if (t.secondOk) {
                 EXPECT_TRUE(t.frame()->RunCommand(processcmd::kSaveProcess));
             }
         },
         none, PartlyReadMessage, [](const std::string& path) { return Message(62608, path); }, false,
         [](const std::string& path) {
             const std::unique_ptr<CLayout> layout = LoadLayoutFile(path, false);
             return layout && !layout->IsPartlyRead();
         }},
        {"layout", "Layouts/WireRodMill_WIRE.lay", false, WithUnknownDevice,
         [](UnreadFileSaveTest& t, const std::string& path) {
             ASSERT_NE(t.app->OpenDocumentFile(path), nullptr);
             ProcessEvents();
             auto* doc = dynamic_cast<CLayoutDoc*>(t.frame()->FindDocument("CLayoutDoc"));
             ASSERT_NE(doc, nullptr);
             ASSERT_TRUE(doc->IsPartlyRead());
         },
         [](UnreadFileSaveTest& t, const std::function<void()>& change) {
             change();
             EXPECT_TRUE(t.frame()->RunCommand(ID_SAVE_LAYOUT));
             if (t.secondOk) {
                 EXPECT_TRUE(t.frame()->RunCommand(ID_SAVE_LAYOUT));
             }
         },
         none, PartlyReadMessage, [](const std::string& path) { return Message(62608, path); }, false,
         [](const std::string& path) {
             const std::unique_ptr<CLayout> layout = LoadLayoutFile(path, false);
             return layout && !layout->IsPartlyRead();
         }},
    };
}

TEST_F(UnreadFileSaveTest, EverySaveOverAFileThatWasNotReadLooksAtItAgain)
{
    for (const Owner& owner : Owners()) {
        const std::string path = data + "/" + owner.file;
        folder = fs::path(path).parent_path();
        const std::string good = ReadBytes(path);
        ASSERT_FALSE(good.empty()) << path;
        const std::string damaged = owner.damage(good);
        for (AtLoad start : {AtLoad::DamagedFile, AtLoad::FolderAway}) {
            if (start == AtLoad::FolderAway && !owner.folderAtStart)
                continue;
            for (Outcome outcome :
                 {Outcome::Removed, Outcome::Mended, Outcome::StillDamaged, Outcome::FolderAway}) {
                SCOPED_TRACE(std::string(owner.name) + ", " + Name(start) + ", " + Name(outcome));
                WriteFile(path, damaged);
                if (start == AtLoad::FolderAway)
                    LoseFolder();
                if (owner.load)
                    owner.load(*this, path);
                boxes.Clear();
                fileDialogs.Clear();
                secondOk = outcome == Outcome::Mended;
                closedByOk = false;
                owner.save(*this, [&] {
                    if (outcome == Outcome::FolderAway) {
                        LoseFolder();
                        return;
                    }
                    BringFolderBack();
                    if (outcome == Outcome::Removed)
                        fs::remove(path);
                    else if (outcome == Outcome::Mended)
                        WriteFile(path, good);
                });
                BringFolderBack();

                std::vector<std::string> expected;
                if (const std::string opened = owner.opened(path, start); !opened.empty())
                    expected.push_back(opened);
                switch (outcome) {
                case Outcome::Removed:
                    EXPECT_TRUE(owner.reads(path)) << "saved where the file was";
                    break;
                case Outcome::Mended:
                    expected.push_back(owner.mended(path));
                    if (owner.mendedKept) {
                        EXPECT_TRUE(closedByOk) << "a second OK keeps what the file holds";
                        EXPECT_TRUE(owner.reads(path));
                    } else {
                        // A document cannot take the file in place: it stays refused until opened again.
                        expected.push_back(owner.mended(path));
                        EXPECT_EQ(ReadBytes(path), good);
                    }
                    break;
                case Outcome::StillDamaged:
                    expected.push_back(owner.refused(path));
                    EXPECT_EQ(ReadBytes(path), damaged);
                    break;
                case Outcome::FolderAway:
                    expected.push_back(owner.folderRefused ? owner.folderRefused(path) : FolderMessage(path));
                    EXPECT_EQ(ReadBytes(path), damaged);
                    break;
                }
                EXPECT_EQ(boxes.Texts(), expected);
                CloseAll();
            }
        }
        WriteFile(path, good);
    }
}

} // namespace
