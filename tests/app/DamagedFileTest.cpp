// Files the program cannot save over, through its own commands. The records of a damaged database go
// into another file of the user's choice: the name offered is not the damaged file's (in any case),
// keeps the extension as it is spelled, and the message says that the program goes on reading the
// damaged file. A settings file or database that is a loop of symbolic links is named with its own
// error, not as a folder that cannot be read; Global settings then says what it kept.

#include "AppTestSupport.h"

#include "materials/Databases.h"
#include "materials/ui/DbDialogs.h"
#include "platform/ui/CommonDialogs.h"
#include "process/ZorDoc.h"
#include "tests/common/ModalScript.h"

#include <QString>

using namespace apptest;
using testsupport::ModalScript;

namespace {

namespace fs = std::filesystem;

const std::string kLoopError = std::make_error_code(std::errc::too_many_symbolic_link_levels).message();

struct DamagedFileTest : ProgramFixture {
    plat::CommonDialogRecorder fileDialogs;

    std::string SlabDatabase() const { return data + "/Database/" + std::string(kSlabDatabaseFile); }
    // The file becomes a link to a second one that leads back to it.
    static void MakeLoop(const std::string& path, const std::string& second)
    {
        const fs::path file(path);
        fs::remove(file);
        fs::create_symlink(second, file);
        fs::create_symlink(file.filename(), file.parent_path() / second);
    }
    // Database of Slabs with the process open: Import from Process, then OK (Cancel when the dialog
    // stays open). Whether OK closed it.
    bool ImportIntoSlabDatabase()
    {
        bool closed = false;
        ModalScript script;
        script.Then([&](plat::DialogBase& dialog) {
            dialog.DispatchCommand(ID_DB_IMPORT);
            EXPECT_EQ(dynamic_cast<CDlgZorDatabaseBase&>(dialog).GetDatabase()->GetCount(), 1);
            dialog.DispatchCommand(IDOK);
            closed = !dialog.isVisible();
            if (!closed)
                dialog.DispatchCommand(IDCANCEL);
        });
        frame()->RunCommand(ID_SLAB_DATABASE);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Unexpected(), 0);
        return closed;
    }
    void OpenProcess()
    {
        ASSERT_NE(app->OpenDocumentFile(data + "/Projects/WireRodMill_WIRE.prj"), nullptr);
        ProcessEvents();
        ASSERT_NE(frame()->FindDocument("CZorDoc"), nullptr);
    }
};

TEST_F(DamagedFileTest, TheRecordsOfADamagedDatabaseGoIntoAFileNamedApartFromIt)
{
    const std::string damaged = SlabDatabase();
    const std::string bytes = ReadBytes(damaged).substr(0, 40);
    WriteFile(damaged, bytes);
    // A file of the first name offered is there already: it is not offered.
    const std::string taken = data + "/Database/IniSlabs_DB_saved.XML";
    WriteFile(taken, "mine");
    OpenProcess();
    const std::string spare = data + "/Database/IniSlabs_DB_saved2.XML";
    fileDialogs.AnswerFile(spare);
    boxes.Clear();
    EXPECT_TRUE(ImportIntoSlabDatabase());

    const std::string unexpected = "The file " + damaged + " has an unexpected format.";
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{unexpected,
                                        unexpected +
                                            "\nChoose another file for the records next. The program does "
                                            "not read that file: it goes on reading " +
                                            damaged + " until it is mended or replaced."}));
    ASSERT_EQ(fileDialogs.Shown().size(), 1u);
    const std::string offered = fileDialogs.Shown()[0].file.fileName;
    EXPECT_EQ(offered, spare);
    EXPECT_NE(QString::fromStdString(offered).compare(QString::fromStdString(damaged), Qt::CaseInsensitive),
              0);
    // The records are where the user chose; the damaged file and the other one are as they were.
    CZorSlabDatabase saved;
    ASSERT_TRUE(saved.LoadFromFile(spare));
    EXPECT_EQ(saved.GetCount(), 1);
    EXPECT_EQ(ReadBytes(damaged), bytes);
    EXPECT_EQ(ReadBytes(taken), "mine");
    EXPECT_FALSE(fs::exists(data + "/Database/IniSlabs_DB.xml"));

    // Opened again, the database is the damaged file, as the message said.
    boxes.Clear();
    ModalScript again;
    again.ThenCancel();
    frame()->RunCommand(ID_SLAB_DATABASE);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{unexpected});
}

TEST_F(DamagedFileTest, ALoopOfSymbolicLinksIsNamedWithTheFilesOwnError)
{
    // A database: no records could be read, and the records go elsewhere or nowhere.
    const std::string database = SlabDatabase();
    MakeLoop(database, "loop1.xml");
    OpenProcess();
    boxes.Clear();
    EXPECT_FALSE(ImportIntoSlabDatabase()); // the user cancels the choice of another file
    const std::string cannotRead = "The file " + database + " cannot be read (" + kLoopError + ")";
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{
                                 cannotRead + ", so no records could be read from it. The file is not saved "
                                              "over while it cannot be read.",
                                 cannotRead +
                                     ", so it is not saved over.\nChoose another file for the "
                                     "records next. The program does not read that file: it goes "
                                     "on reading " +
                                     database + " until it is mended or replaced."}));
    EXPECT_TRUE(fs::is_symlink(database));

    // The settings file: the sheet's other values are kept, and it says so.
    const std::string settings = app->GetSettings().GetGlobalSettingsPath();
    MakeLoop(settings, "loop2.xml");
    EXPECT_FALSE(app->GetSettings().LoadGlobalSettings());
    boxes.Clear();
    ModalScript script;
    script.Then([](plat::DialogBase& sheet) { sheet.DispatchCommand(IDOK); });
    frame()->RunCommand(ID_GLOBAL_SETTINGS);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{
                                 "The file " + settings + " cannot be read (" + kLoopError +
                                 "), so it is not saved over.\nThe default slab values are in force until "
                                 "the program ends, but they are not saved. The folders, the colours and the "
                                 "report options are kept."});
    EXPECT_TRUE(fs::is_symlink(settings));
    EXPECT_TRUE(fs::is_symlink(fs::path(settings).parent_path() / "loop2.xml"));
}

} // namespace
