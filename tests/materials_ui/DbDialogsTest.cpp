// The database dialogs on copies of the shipped databases, driven by control id with their nested
// dialogs scripted: naming of new and duplicated records, renaming, the menu's greyed items, Modify
// rolled back on Cancel, import of a material out of range, the technology list of one layout, and
// the owner's save with a damaged file or a folder that cannot be written.

#include "tests/common/FileFaults.h"
#include "tests/common/ModalScript.h"
#include "tests/common/TestData.h"

#include "dialogs/NameDialogs.h"
#include "materials/Databases.h"
#include "materials/MechCorrections.h"
#include "materials/SlabRecord.h"
#include "materials/SteelRecord.h"
#include "materials/ui/DbDialogs.h"
#include "model/Technology.h"
#include "model/TechnologyDbRecord.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/CommonDialogs.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <pwd.h>


using testsupport::ModalScript;

namespace {

std::filesystem::path ShippedFolder()
{
    return std::filesystem::path(VAROSK_TEST_DATA).parent_path().parent_path() / "data" / "Database";
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::vector<std::string> Names(const CZorDatabaseBase& database)
{
    std::vector<std::string> names;
    for (int i = 0; i < database.GetCount(); ++i)
        names.push_back(database.GetRecord(i)->Name);
    return names;
}

std::vector<std::string> ListTexts(const CDlgZorDatabaseBase& dialog)
{
    std::vector<std::string> texts;
    for (int i = 0; i < dialog.List()->count(); ++i)
        texts.push_back(dialog.List()->item(i)->text().toStdString());
    return texts;
}

// Restores an editor slot when the test ends.
template <class Dialog> class EditorScope {
public:
    explicit EditorScope(RecordEditor editor) : m_previous(Dialog::GetEditor()) { Dialog::SetEditor(std::move(editor)); }
    ~EditorScope() { Dialog::SetEditor(m_previous); }

private:
    RecordEditor m_previous;
};

class DbDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const auto& entry : std::filesystem::directory_iterator(ShippedFolder()))
            std::filesystem::copy(entry.path(), Folder() / entry.path().filename());
    }
    std::filesystem::path Folder() const { return std::filesystem::path(m_dir.path().toStdString()); }
    std::string PathOf(std::string_view file) const { return MakeDatabasePath(Folder().string(), file); }

    // Initialises the dialog on the database as the owner would, without running it modally.
    static void Open(CDlgZorDatabaseBase& dialog, CZorDatabaseBase& database)
    {
        dialog.SetDatabase(&database);
        dialog.OnInitDialog();
    }

    QTemporaryDir m_dir;
    plat::MessageBoxRecorder m_boxes;
};

TEST_F(DbDialogsTest, NewAndDuplicateNameRecordsUniquely)
{
    CZorSlabDatabase slabs;
    CDlgZorSlabDatabase dialog;
    Open(dialog, slabs);
    for (int i = 0; i < 3; ++i)
        dialog.DispatchCommand(ID_DB_NEW);
    const std::string base = slabs.GetRecord(0)->Name;
    EXPECT_EQ(Names(slabs), (std::vector<std::string>{base, base + "_1", base + "_2"}));
    EXPECT_EQ(ListTexts(dialog), Names(slabs));
    EXPECT_EQ(dialog.GetSelectionMark(), -1);  // New leaves no selection

    // Duplicate counts the names starting with the record's and counts on past a taken name.
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {{"A", "A_1"}, {"A", "A_1", "A_2"}},
        {{"A", "AB"}, {"A", "AB", "A_2"}},
        {{"A", "A_2"}, {"A", "A_2", "A_3"}},
    };
    for (const Case& c : cases) {
        CZorMetCorrectionsDatabase corrections;
        for (const std::string& name : c.names)
            static_cast<CDbRecordBase*>(corrections.AddNew())->Name = name;
        CDlgZorMetCorrectionsDatabase duplicating;
        Open(duplicating, corrections);
        duplicating.SelectItem(0);
        ASSERT_EQ(duplicating.GetCurrentRecord(), corrections.GetRecord(0));
        duplicating.DispatchCommand(ID_DB_DUPLICATE);
        EXPECT_EQ(Names(corrections), c.expected);
        EXPECT_EQ(duplicating.GetSelectionMark(), 2);
        EXPECT_TRUE(dynamic_cast<CMetCorrections*>(corrections.GetRecord(2)));
    }
}

TEST_F(DbDialogsTest, RenameRefusesTakenNamesAndBadCharacters)
{
    CZorSteelDatabase materials;
    ASSERT_TRUE(materials.LoadFromFile(PathOf(kSteelDatabaseFile)));
    CDlgZorMaterialDatabase dialog;
    Open(dialog, materials);
    CDbRecordBase* first = materials.GetRecord(0);
    const std::string own = first->Name;
    const std::string other = materials.GetRecord(1)->Name;

    {
    ModalScript script;
    script.ThenText(CDlgRename::IDC_NAME, own);      // its own name: 854, the dialog reopens
    script.ThenText(CDlgRename::IDC_NAME, "a,b");   // refused by the rename dialog itself
    script.Then([](plat::DialogBase& rename) {      // a dollar as well; the dialog is still open
        rename.SetDlgItemText(CDlgRename::IDC_NAME, "a$b");
        rename.DispatchCommand(IDOK);
    });
    script.Then([](plat::DialogBase& rename) {
        // No 26th character can be typed.
        auto* edit = rename.ControlAs<QLineEdit>(CDlgRename::IDC_NAME);
        edit->clear();
        QTest::keyClicks(edit, QString(30, 'x'));
        EXPECT_EQ(edit->text().size(), 25);
        rename.DispatchCommand(IDOK);
    });
    dialog.DispatchCommand(ID_DB_RENAME);
    EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(first->Name, std::string(25, 'x'));
    ASSERT_GE(m_boxes.Texts().size(), 3u);
    EXPECT_EQ(m_boxes.Texts()[0], "Database item " + own + " already exists!");
    EXPECT_NE(m_boxes.Texts()[1].find("Name must not contain the following characters:"), std::string::npos);
    EXPECT_NE(m_boxes.Texts()[2].find("Name must not contain the following characters:"), std::string::npos);
    EXPECT_EQ(dialog.List()->item(0)->text().toStdString(), std::string(25, 'x'));

    // Another record's name is taken as well; Cancel leaves the name.
    m_boxes.Clear();
    ModalScript again;
    again.ThenText(CDlgRename::IDC_NAME, other);
    again.ThenCancel();
    dialog.SelectItem(0);
    dialog.DispatchCommand(ID_DB_RENAME);
    EXPECT_EQ(first->Name, std::string(25, 'x'));
    EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{"Database item " + std::string(25, 'x') + " already exists!"}));
}

TEST_F(DbDialogsTest, MenuGreysWhatCannotRun)
{
    CZorMetCorrectionsDatabase corrections;
    ASSERT_TRUE(corrections.LoadFromFile(PathOf(kMetCorrectionsDatabaseFile)));
    ASSERT_GE(corrections.GetCount(), 2);
    CDlgZorMetCorrectionsDatabase dialog;
    Open(dialog, corrections);

    dialog.SelectItem(0);
    dialog.UpdatePopupMenu();
    EXPECT_FALSE(dialog.IsMenuItemEnabled(ID_DB_MOVE_UP));
    EXPECT_TRUE(dialog.IsMenuItemEnabled(ID_DB_MOVE_DOWN));
    EXPECT_TRUE(dialog.IsMenuItemEnabled(ID_DB_SORT));
    EXPECT_FALSE(dialog.IsMenuItemEnabled(ID_DB_IMPORT));  // no process
    EXPECT_FALSE(dialog.IsMenuItemEnabled(ID_DB_EXPORT));
    dialog.SelectItem(-1);
    dialog.UpdatePopupMenu();
    EXPECT_TRUE(dialog.IsMenuItemEnabled(ID_DB_MOVE_UP));
    EXPECT_FALSE(dialog.IsMenuItemEnabled(ID_DB_MOVE_DOWN));

    // A right click off the items clears the selection: every record command is grey.
    std::map<unsigned, bool> seen;
    auto previous = CDlgZorDatabaseBase::SetPopupSeam([&](const plat::MenuItem& popup, const std::map<unsigned, bool>& states) {
        seen = states;
        for (const plat::MenuItem& item : popup.items)
            EXPECT_NE(item.id, ID_DB_NEW);  // menu 1290 has no New
        return 0u;
    });
    dialog.OnListContextMenu(QPoint(5000, 5000));
    CDlgZorDatabaseBase::SetPopupSeam(previous);
    EXPECT_EQ(dialog.GetCurrentRecord(), nullptr);
    for (unsigned id : {ID_DB_RENAME, ID_DB_DELETE, ID_DB_EXPORT, ID_DB_MOVE_UP, ID_DB_MOVE_DOWN, ID_DB_MODIFY, ID_DB_DUPLICATE})
        EXPECT_FALSE(seen[id]) << id;

    // Sort is grey with one record; the slab dialog's Modify stays grey without a slab editor.
    CZorSlabDatabase slabs;
    slabs.AddNew();
    CDlgZorSlabDatabase slabDialog;
    Open(slabDialog, slabs);
    slabDialog.SelectItem(0);
    slabDialog.UpdatePopupMenu();
    EXPECT_FALSE(slabDialog.IsMenuItemEnabled(ID_DB_SORT));
    EXPECT_EQ(slabDialog.IsMenuItemEnabled(ID_DB_MODIFY), static_cast<bool>(CDlgZorSlabDatabase::GetEditor()));

    // Delete asks first; the key works in the list, and on an empty list does nothing.
    m_boxes.Answer(IDYES);
    QTest::keyClick(slabDialog.List(), Qt::Key_Delete);
    EXPECT_EQ(slabs.GetCount(), 0);
    QTest::keyClick(slabDialog.List(), Qt::Key_Delete);
    EXPECT_EQ(m_boxes.Shown().size(), 1u);
}

TEST_F(DbDialogsTest, ModifyCancelRestoresTheWholeRecord)
{
    CZorSteelDatabase materials;
    ASSERT_TRUE(materials.LoadFromFile(PathOf(kSteelDatabaseFile)));
    auto* material = dynamic_cast<CSteelDbRecord*>(materials.GetRecord(0));
    ASSERT_NE(material, nullptr);
    const std::unique_ptr<CDbRecordBase> before = CDlgZorDatabaseBase::CloneRecord(*material);
    int answer = IDCANCEL;
    EditorScope<CDlgZorMaterialDatabase> scope([&](CDbRecordBase& record, QWidget*) {
        auto& edited = dynamic_cast<CSteelDbRecord&>(record);
        edited.Density = 1;
        edited.SkupinaOceli = 401;
        edited.Chemistry.SetDefaultsForType(401);
        edited.Name = "changed";
        return answer;
    });
    CDlgZorMaterialDatabase dialog;
    Open(dialog, materials);
    dialog.SelectItem(0);
    QTest::keyClick(dialog.List(), Qt::Key_Return);  // Enter in the list runs Modify
    EXPECT_TRUE(material->IsEqual(*before));
    EXPECT_TRUE(dialog.isHidden() || dialog.result() == 0);

    answer = IDOK;
    dialog.DispatchCommand(ID_DB_MODIFY);
    EXPECT_EQ(material->Name, "changed");
    EXPECT_EQ(dialog.List()->item(0)->text().toStdString(), "changed");
}

TEST_F(DbDialogsTest, ImportOfAnInvalidMaterialOpensThePageOnTheProcessMaterialFirst)
{
    CZorSteelDatabase materials;
    ASSERT_TRUE(materials.LoadFromFile(PathOf(kSteelDatabaseFile)));
    const int count = materials.GetCount();
    CSteelDbRecord process = dynamic_cast<CSteelDbRecord&>(*materials.GetRecord(0));
    process.Name = "From process";
    process.Chemistry.SetValue("C", 50.0);
    ASSERT_NE(process.Chemistry.FindOutOfRangeItem(), nullptr);
    CSteelDbRecord target;

    std::vector<CDbRecordBase*> edited;
    int databaseCountWhileEditing = -1;
    EditorScope<CDlgZorMaterialDatabase> scope([&](CDbRecordBase& record, QWidget*) {
        edited.push_back(&record);
        databaseCountWhileEditing = materials.GetCount();
        return IDCANCEL;
    });
    CDlgZorMaterialDatabase dialog;
    dialog.SetProcessRecord(&process);
    dialog.SetExportTarget(&target);
    Open(dialog, materials);
    dialog.DispatchCommand(ID_DB_IMPORT);
    EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{"Invalid chemical composition !"}));
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0], &process);
    EXPECT_EQ(databaseCountWhileEditing, count);
    EXPECT_EQ(materials.GetCount(), count);  // refused

    // A valid process material is imported; its name taken, the rename dialog asks for another.
    process = dynamic_cast<CSteelDbRecord&>(*materials.GetRecord(0));
    m_boxes.Clear();
    ModalScript script;
    script.ThenText(CDlgRename::IDC_NAME, "Imported");
    dialog.DispatchCommand(ID_DB_IMPORT);
    EXPECT_EQ(materials.GetCount(), count + 1);
    EXPECT_EQ(materials.GetRecord(count)->Name, "Imported");
    EXPECT_EQ(dialog.GetSelectionMark(), count);

    // Export of a record of the process's name asks 899 first.
    dialog.SelectItem(0);
    m_boxes.Clear();
    m_boxes.Answer(IDNO);
    dialog.DispatchCommand(ID_DB_EXPORT);
    EXPECT_FALSE(dialog.IsRecordExported());
    m_boxes.Answer(IDYES);
    dialog.DispatchCommand(ID_DB_EXPORT);
    EXPECT_TRUE(dialog.IsRecordExported());
    EXPECT_EQ(dialog.GetDlgItemText(CDlgZorDatabaseBase::IDC_EXPORTED), process.Name);
    EXPECT_TRUE(target.IsEqual(*materials.GetRecord(0)));
}

TEST_F(DbDialogsTest, TechnologiesOfTheProcessLayoutOnly)
{
    CZorTechnologyDatabase technologies;
    ASSERT_TRUE(technologies.LoadFromFile(PathOf(kTechnologyDatabaseFile)));
    ASSERT_GE(technologies.GetCount(), 1);
    auto* first = dynamic_cast<CTechnologyDbRecord*>(technologies.GetRecord(0));
    ASSERT_NE(first, nullptr);
    // A record of another layout stays in the database but is not listed.
    auto foreign = CDlgZorDatabaseBase::CloneRecord(*first);
    dynamic_cast<CTechnologyDbRecord&>(*foreign).GetLayout().SetLayoutID("another layout");
    foreign->Name = "Foreign";
    technologies.Add(std::move(foreign));
    auto process = CDlgZorDatabaseBase::CloneRecord(*first);
    auto& processRecord = dynamic_cast<CTechnologyDbRecord&>(*process);
    CTechnologyDbRecord target;

    CDlgZorTechnologyDatabase dialog;
    dialog.SetProcessRecord(&processRecord);
    dialog.SetExportTarget(&target);
    Open(dialog, technologies);
    const std::vector<std::string> listed = ListTexts(dialog);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "Foreign"), 0);
    EXPECT_EQ(static_cast<int>(listed.size()), technologies.GetCount() - 1);

    // Rename renames the stored technology too.
    dialog.SelectItem(0);
    ModalScript script;
    script.ThenText(CDlgRename::IDC_NAME, "T");
    dialog.DispatchCommand(ID_DB_RENAME);
    EXPECT_EQ(first->Name, "T");
    EXPECT_EQ(first->GetLayout().GetCurrentTechnology()->GetName(), "T");

    // Duplicating T, when no other name starts with T, gives T_1.
    dialog.SelectItem(0);
    dialog.DispatchCommand(ID_DB_DUPLICATE);
    EXPECT_EQ(technologies.GetRecord(technologies.GetCount() - 1)->Name, "T_1");

    // Export over a technology of the same name in the process asks 899.
    processRecord.GetLayout().GetCurrentTechnology()->SetName("T");
    dialog.SelectItem(0);
    m_boxes.Answer(IDNO);
    dialog.DispatchCommand(ID_DB_EXPORT);
    EXPECT_FALSE(dialog.IsRecordExported());
    EXPECT_EQ(m_boxes.Texts(),
              (std::vector<std::string>{"Active Rolling process contains an item of the same name ! Rewrite it?"}));
}

TEST_F(DbDialogsTest, OwnerKeepsADamagedFileAndKeepsEditsWhenSavingFails)
{
    // A truncated file: named when the dialog opens, byte-identical after OK and after Cancel.
    const std::string path = PathOf(kSteelDatabaseFile);
    std::string bytes = ReadBytes(path);
    bytes.resize(bytes.size() * 2 / 3);
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }
    for (int result : {IDOK, IDCANCEL}) {
        CZorSteelDatabase materials;
        EXPECT_FALSE(materials.LoadFromFile(path));
        CDlgZorMaterialDatabase dialog;
        ModalScript script;
        script.Then([result](plat::DialogBase& d) { d.DispatchCommand(result); });
        m_boxes.Clear();
        EXPECT_EQ(RunDatabaseDialog(dialog, materials, path), result);
        EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{"The file " + path + " has an unexpected format."}));
        EXPECT_EQ(ReadBytes(path), bytes);
    }

    // Changed records from a damaged file go to a file the user chooses.
    {
        CZorSteelDatabase materials;
        materials.LoadFromFile(path);
        CDlgZorMaterialDatabase dialog;
        plat::CommonDialogRecorder files;
        const std::string other = (Folder() / "Saved_DB.xml").string();
        files.AnswerFile(other);
        ModalScript script;
        script.Then([](plat::DialogBase& d) {
            d.DispatchCommand(ID_DB_NEW);
            d.DispatchCommand(IDOK);
        });
        EXPECT_EQ(RunDatabaseDialog(dialog, materials, path), IDOK);
        EXPECT_EQ(ReadBytes(path), bytes);
        CZorSteelDatabase saved;
        EXPECT_TRUE(saved.LoadFromFile(other));
        EXPECT_EQ(saved.GetCount(), materials.GetCount());
    }

    // A file that cannot be written (its folder is gone; a read-only folder would not stop the
    // superuser): 190 with the path and the system's reason, the dialog stays open with the edits, and OK saves them once
    // the folder is back.
    const std::filesystem::path gone = Folder() / "gone";
    const std::string slabPath = MakeDatabasePath(gone.string(), kSlabDatabaseFile);
    CZorSlabDatabase slabs;
    slabs.LoadFromFile(slabPath);
    CDlgZorSlabDatabase dialog;
    ModalScript script;
    bool stayedOpen = false;
    script.Then([&](plat::DialogBase& d) {
        d.DispatchCommand(ID_DB_NEW);
        d.DispatchCommand(IDOK);
        stayedOpen = d.isVisible();
        std::filesystem::create_directory(gone);
        d.DispatchCommand(IDOK);
    });
    m_boxes.Clear();
    EXPECT_EQ(RunDatabaseDialog(dialog, slabs, slabPath), IDOK);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{"Saving of the database has failed !\n" + slabPath + "\n" +
                                                   std::make_error_code(std::errc::no_such_file_or_directory).message()}));
    CZorSlabDatabase reread;
    EXPECT_TRUE(reread.LoadFromFile(slabPath));
    EXPECT_EQ(reread.GetCount(), 1);
}

// A database file that is there but cannot be read is named with the cause before the dialog opens,
// never as a file of an unexpected format: a file the user may not read, a folder at its name, and a
// folder that cannot be searched. The tests run as root, who reads everything: the database is read
// and its dialog run by the colleague ("nobody").
TEST_F(DbDialogsTest, ADatabaseThatCannotBeReadIsNamedWithTheCause)
{
    if (::geteuid() == 0 && ::getpwuid(65534) == nullptr)
        GTEST_SKIP() << "no account 65534 here";
    enum class File { Unreadable, AFolder, InAFolderNotSearched };
    struct Case {
        const char* name;
        File kind;
        std::string told; // with "%p" for the path
    };
    const std::string cannotBeRead = "The file %p cannot be read (%r), so no records could be read from it. "
                                     "The file is not saved over while it cannot be read.";
    const auto withReason = [&](int error) {
        std::string text = cannotBeRead;
        return text.replace(text.find("%r"), 2, std::strerror(error));
    };
    const Case cases[] = {
        {"mode 000", File::Unreadable, withReason(EACCES)},
        {"a folder at its name", File::AFolder, withReason(EISDIR)},
        {"its folder cannot be searched", File::InAFolderNotSearched,
         "The folder of the file %p cannot be read, so no records could be read from it. The file is not "
         "saved over while its folder cannot be read."},
    };
    struct Kind {
        const char* name;
        std::string_view file;
        std::function<std::unique_ptr<CZorDatabaseBase>()> database;
        std::function<std::unique_ptr<CDlgZorDatabaseBase>()> dialog;
    };
    const Kind kinds[] = {
        {"materials", kSteelDatabaseFile, [] { return std::make_unique<CZorSteelDatabase>(); },
         [] { return std::make_unique<CDlgZorMaterialDatabase>(); }},
        {"technologies", kTechnologyDatabaseFile, [] { return std::make_unique<CZorTechnologyDatabase>(); },
         [] { return std::make_unique<CDlgZorTechnologyDatabase>(); }},
    };
    namespace fs = std::filesystem;
    const fs::perms reachable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(Folder(), reachable);
    for (const Kind& k : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ", " + c.name);
            const fs::path folder = Folder() / (std::string(k.name) + "-" + std::to_string(int(c.kind)));
            fs::create_directory(folder);
            fs::permissions(folder, reachable);
            const std::string path = MakeDatabasePath(folder.string(), k.file);
            fs::copy(PathOf(k.file), path);
            switch (c.kind) {
            case File::Unreadable:
                fs::permissions(path, fs::perms::none);
                break;
            case File::AFolder:
                fs::remove(path);
                fs::create_directory(path);
                break;
            case File::InAFolderNotSearched:
                fs::permissions(folder, fs::perms::owner_all);
                break;
            }
            std::string told = c.told;
            told.replace(told.find("%p"), 2, path);
            testsupport::Unprivileged colleague;
            ASSERT_TRUE(colleague.Bound());
            const std::unique_ptr<CZorDatabaseBase> database = k.database();
            EXPECT_FALSE(database->LoadFromFile(path));
            const std::unique_ptr<CDlgZorDatabaseBase> dialog = k.dialog();
            ModalScript script;
            script.Then([](plat::DialogBase& d) { d.DispatchCommand(IDCANCEL); });
            m_boxes.Clear();
            EXPECT_EQ(RunDatabaseDialog(*dialog, *database, path), IDCANCEL);
            EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{told});
        }
    }
}

// A database whose file could not be read, mended while the dialog is open: OK with changed records
// shows the file's records in their place and saves nothing; a second OK keeps them, with what the
// user changed since.
TEST_F(DbDialogsTest, AFileMendedWhileTheDialogIsOpenIsShownAndKeptBySecondOk)
{
    const std::string path = PathOf(kSteelDatabaseFile);
    const std::string good = ReadBytes(path);
    CZorSteelDatabase onDisk;
    ASSERT_TRUE(onDisk.LoadFromFile(path));
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << good.substr(0, good.size() / 3);
    }
    CZorSteelDatabase materials;
    ASSERT_FALSE(materials.LoadFromFile(path));
    ASSERT_LT(materials.GetCount(), onDisk.GetCount());
    CDlgZorMaterialDatabase dialog;
    ModalScript script;
    script.Then([&](plat::DialogBase& d) {
        d.DispatchCommand(ID_DB_NEW);
        {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << good;
        }
        d.DispatchCommand(IDOK);
        ASSERT_TRUE(d.isVisible());
        EXPECT_EQ(ReadBytes(path), good);
        EXPECT_EQ(ListTexts(dialog), Names(onDisk));
        EXPECT_EQ(Names(materials), Names(onDisk));
        dialog.SelectItem(0);
        d.SetDlgItemText(CDlgZorDatabaseBase::IDC_DESCRIPTION, "kept");
        d.DispatchCommand(IDOK);
    });
    m_boxes.Clear();
    EXPECT_EQ(RunDatabaseDialog(dialog, materials, path), IDOK);
    EXPECT_EQ(m_boxes.Texts(),
              (std::vector<std::string>{
                  "The file " + path + " has an unexpected format.",
                  "The file " + path +
                      " can be read now, so its records are shown here in place of the changed "
                      "ones; nothing was saved. Press OK again to keep them."}));
    CZorSteelDatabase saved;
    ASSERT_TRUE(saved.LoadFromFile(path));
    EXPECT_EQ(Names(saved), Names(onDisk));
    EXPECT_EQ(saved.GetRecord(0)->Description, "kept");
}

} // namespace
