// The heat-transfer template database: its records and file, the dialog driven by control id with
// its nested dialogs scripted, and command 32952 taking a set out of a process and bringing it back.

#include "tests/common/ModalScript.h"
#include "tests/process/ProcessTestSupport.h"

#include "dialogs/NameDialogs.h"
#include "materials/Databases.h"
#include "materials/ui/HtcGroupDbDialog.h"
#include "model/HtcGroupDbRecord.h"
#include "model/Layout.h"
#include "model/LayoutHtcGroup.h"
#include "process/ProcessCommands.h"
#include "process/ProcessHooks.h"
#include "process/ZorDoc.h"
#include "process/ui/DlgReviewOfHtc.h"

#include <QListWidget>

#include <gtest/gtest.h>

using namespace proctest;
using testsupport::ModalScript;

namespace {

fs::path Fixture()
{
    return fs::path(VAROSK_TEST_DATA) / "htc_templates" / "HTTemplates_DB.XML";
}

std::vector<std::string> ListTexts(const CDlgZorDatabaseBase& dialog)
{
    std::vector<std::string> texts;
    for (int i = 0; i < dialog.List()->count(); ++i)
        texts.push_back(dialog.List()->item(i)->text().toStdString());
    return texts;
}

std::vector<std::string> Names(const CZorDatabaseBase& database)
{
    std::vector<std::string> names;
    for (int i = 0; i < database.GetCount(); ++i)
        names.push_back(database.GetRecord(i)->Name);
    return names;
}

// The record named so, kept apart from the process's own set.
std::unique_ptr<CHtcGroupDbRecord> RecordNamed(const CLayout& process, const std::string& name,
                                               const std::string& layoutId = "")
{
    auto record = std::make_unique<CHtcGroupDbRecord>(process);
    record->Name = name;
    record->ApplyNameToSet();
    if (!layoutId.empty())
        record->GetLayout().SetLayoutID(layoutId);
    return record;
}

// Exports the first record of the database dialog into the process and presses OK.
void ExportFirstRecord(plat::DialogBase& dialog)
{
    auto& database = dynamic_cast<CDlgZorDatabaseBase&>(dialog);
    database.SelectItem(0);
    database.DispatchCommand(ID_DB_EXPORT);
    database.DispatchCommand(IDOK);
}

class HtcTemplateDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_process = MakeBarProcess(2);
        m_processRecord = std::make_unique<CHtcGroupDbRecord>(*m_process);
    }
    void Open(CZorDatabaseBase& database)
    {
        m_dialog.SetDatabase(&database);
        m_dialog.SetProcessRecord(m_processRecord.get());
        m_dialog.SetExportTarget(&m_target);
        m_dialog.OnInitDialog();
    }

    ScratchFolder m_folder;
    plat::MessageBoxRecorder m_boxes;
    std::unique_ptr<CLayout> m_process;
    std::unique_ptr<CHtcGroupDbRecord> m_processRecord;
    CHtcGroupDbRecord m_target;
    CDlgZorHtcGroupDatabase m_dialog;
};

TEST_F(HtcTemplateDatabaseTest, RecordKeepsTheCurrentSetOnlyAndTheFileReadsBackToTheSameBytes)
{
    // A process with a second set, the second current: the record holds that one alone.
    m_process->DuplicateCurrentHtcGroup();
    auto* second = dynamic_cast<CLayoutHtcGroup*>(m_process->GetCurrentHtcGroup());
    ASSERT_NE(second, nullptr);
    second->Name = "Summer";
    second->Description = "Warm water";
    const CHtcGroupDbRecord record(*m_process);
    const CLayout& layout = record.GetLayout();
    EXPECT_EQ(record.Name, "Summer");
    EXPECT_EQ(record.Description, "Warm water");
    EXPECT_EQ(layout.GetLayoutID(), m_process->GetLayoutID());
    EXPECT_EQ(layout.GetHtcGroupCount(), 1);
    EXPECT_EQ(layout.GetCurrentHtcGroupIndex(), 0);
    EXPECT_EQ(layout.GetTechnologyCount(), 0);
    EXPECT_EQ(layout.GetCurrentTechnologyIndex(), -1);

    // The file as the program writes it; reading it and writing it again gives the same bytes.
    const std::string path = (m_folder.root / "Database" / "HTTemplates_DB.XML").string();
    CZorHtcGroupDatabase database;
    database.Add(std::make_unique<CHtcGroupDbRecord>(record));
    ASSERT_TRUE(database.SaveToFile(path));
    EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture()));
    CZorHtcGroupDatabase read;
    ASSERT_TRUE(read.LoadFromFile(Fixture().string()));
    ASSERT_EQ(read.GetCount(), 1);
    const auto* stored = dynamic_cast<CHtcGroupDbRecord*>(read.GetAt(0));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Name, "Summer");
    EXPECT_EQ(stored->Description, "Warm water");
    EXPECT_EQ(stored->GetLayout().GetLayoutID(), m_process->GetLayoutID());
    EXPECT_EQ(stored->GetLayout().GetHtcGroupCount(), 1);
    ASSERT_TRUE(read.SaveToFile(path));
    EXPECT_EQ(ReadBytes(path), ReadBytes(Fixture()));

    // A record renamed in the database writes its set under the new name.
    read.GetRecord(0)->Name = "Winter";
    ASSERT_TRUE(read.SaveToFile(path));
    CZorHtcGroupDatabase renamed;
    ASSERT_TRUE(renamed.LoadFromFile(path));
    EXPECT_EQ(dynamic_cast<CHtcGroupDbRecord*>(renamed.GetAt(0))->GetLayoutHtcGroup()->GetName(), "Winter");
}

TEST_F(HtcTemplateDatabaseTest, DamagedFileIsNotSavedOver)
{
    // A record without its layout: the load stops there and the file may not be replaced.
    const std::string path = (m_folder.root / "Database" / "HTTemplates_DB.XML").string();
    std::string bytes = ReadBytes(Fixture());
    const std::string tag = "<Layout ";
    ASSERT_NE(bytes.find(tag), std::string::npos);
    bytes.replace(bytes.find(tag), tag.size(), "<Lxyout ");
    WriteBytes(path, bytes);
    CZorHtcGroupDatabase database;
    EXPECT_FALSE(database.LoadFromFile(path));
    EXPECT_EQ(database.GetCount(), 0);
    database.Add(std::make_unique<CHtcGroupDbRecord>(*m_process));
    EXPECT_FALSE(database.SaveToFile(path));
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST_F(HtcTemplateDatabaseTest, DialogListsTheLayoutsRecordsAndKeepsNamesUnique)
{
    CZorHtcGroupDatabase database;
    database.Add(RecordNamed(*m_process, "A"));
    database.Add(RecordNamed(*m_process, "Foreign", "another layout"));
    database.Add(RecordNamed(*m_process, "A_1"));
    // Without a layout editor (the program installs one; another test may have) Modify is grey.
    const RecordEditor previous = CDlgZorHtcGroupDatabase::GetEditor();
    CDlgZorHtcGroupDatabase::SetEditor(nullptr);
    Open(database);
    EXPECT_EQ(ListTexts(m_dialog), (std::vector<std::string>{"A", "A_1"}));
    m_dialog.UpdatePopupMenu();
    EXPECT_FALSE(m_dialog.IsMenuItemEnabled(ID_DB_MODIFY));
    CDlgZorHtcGroupDatabase::SetEditor(previous);

    // Duplicating A with A and A_1 present gives A_2, counting every record of the database.
    m_dialog.SelectItem(0);
    m_dialog.DispatchCommand(ID_DB_DUPLICATE);
    EXPECT_EQ(Names(database), (std::vector<std::string>{"A", "Foreign", "A_1", "A_2"}));

    // Renaming A to A_1: 854 with the present name, the rename dialog again, then a free name.
    m_dialog.SelectItem(0);
    {
        ModalScript script;
        script.ThenText(CDlgRename::IDC_NAME, "A_1");
        script.ThenText(CDlgRename::IDC_NAME, "B");
        m_dialog.DispatchCommand(ID_DB_RENAME);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{"Database item A already exists!"}));
    auto* renamed = dynamic_cast<CHtcGroupDbRecord*>(database.GetAt(0));
    EXPECT_EQ(renamed->Name, "B");
    EXPECT_EQ(renamed->GetLayoutHtcGroup()->GetName(), "B");

    // Importing the process's set named like a record asks for a name; Cancel adds nothing.
    m_processRecord->Name = "B";
    m_boxes.Clear();
    {
        ModalScript script;
        script.ThenCancel();
        m_dialog.DispatchCommand(ID_DB_IMPORT);
    }
    EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{"Database item B already exists!"}));
    EXPECT_EQ(database.GetCount(), 4);
}

TEST_F(HtcTemplateDatabaseTest, ExportOverTheActiveSetAsksAndModifyCancelLeavesTheRecord)
{
    CZorHtcGroupDatabase database;
    database.Add(RecordNamed(*m_process, m_processRecord->Name));
    database.Add(RecordNamed(*m_process, "Other"));
    Open(database);

    m_dialog.SelectItem(0);
    m_boxes.Answer(IDNO);
    m_dialog.DispatchCommand(ID_DB_EXPORT);
    EXPECT_FALSE(m_dialog.IsRecordExported());
    EXPECT_EQ(m_boxes.Texts(),
              (std::vector<std::string>{"Active Rolling process contains an item of the same name ! Rewrite it?"}));
    // Another name exports without asking.
    m_boxes.Clear();
    m_dialog.SelectItem(1);
    m_dialog.DispatchCommand(ID_DB_EXPORT);
    EXPECT_TRUE(m_dialog.IsRecordExported());
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_EQ(m_dialog.GetDlgItemText(CDlgZorDatabaseBase::IDC_EXPORTED), "Other");
    EXPECT_TRUE(m_target.IsEqual(*database.GetAt(1)));

    // Modify opens the review on the record's layout; whatever changed there, Cancel puts it back.
    const RecordEditor previous = CDlgZorHtcGroupDatabase::GetEditor();
    CDlgZorHtcGroupDatabase::SetEditor(
        [](CDbRecordBase& record, QWidget* parent) {
            return RunHtcTemplatesReview(static_cast<CHtcGroupDbRecord&>(record).GetLayout(), parent);
        });
    auto* record = dynamic_cast<CHtcGroupDbRecord*>(database.GetAt(1));
    const CHtcGroupDbRecord before(*record);
    m_dialog.SelectItem(1);
    m_dialog.UpdatePopupMenu();
    EXPECT_TRUE(m_dialog.IsMenuItemEnabled(ID_DB_MODIFY));
    {
        ModalScript script;
        script.Then([record](plat::DialogBase& dialog) {
            EXPECT_NE(dynamic_cast<CDlgReviewOfHtcEx*>(&dialog), nullptr);
            record->GetLayoutHtcGroup()->Description = "changed";
            record->GetLayout().RemoveHtcGroupAt(0);
            dialog.DispatchCommand(IDCANCEL);
        });
        m_dialog.DispatchCommand(ID_DB_MODIFY);
        EXPECT_TRUE(script.Done());
    }
    record = dynamic_cast<CHtcGroupDbRecord*>(database.GetAt(1));
    EXPECT_TRUE(record->IsEqual(before));
    EXPECT_EQ(record->GetLayout().GetHtcGroupCount(), 1);
    CDlgZorHtcGroupDatabase::SetEditor(previous);
}

// The command as the program installs it: the set goes into the file on OK and comes back as a new
// set of the process, selected by its name; Cancel leaves process and file alone.
TEST_F(HtcTemplateDatabaseTest, CommandStoresTheActiveSetAndBringsItBack)
{
    RecordingWindows windows;
    CZorDoc doc;
    ASSERT_TRUE(OpenProcess(doc, SaveProcess(*m_process, m_folder.Projects(), "Templates")));
    InstallProcessCommands(doc);
    SetProcessDatabaseDialog([](ProcessDatabaseKind kind, CDbRecordBase& target, CDbRecordBase& process,
                                bool& exported) {
        EXPECT_EQ(kind, ProcessDatabaseKind::HtcTemplates);
        return OpenHtcGroupDatabaseDialog(&target, &process, nullptr, "", &exported);
    });
    plat::CmdUI ui(processcmd::kDatabaseOfHeatTransfers);
    doc.OnCmdMsg(processcmd::kDatabaseOfHeatTransfers, plat::CmdCode::UpdateUI, &ui);
    EXPECT_TRUE(ui.IsEnabled());

    const fs::path path = m_folder.root / "Database" / "HTTemplates_DB.XML";
    const std::string setName = m_processRecord->Name;
    {
        ModalScript script;
        script.Then([](plat::DialogBase& dialog) {
            dialog.DispatchCommand(ID_DB_IMPORT);
            dialog.DispatchCommand(IDCANCEL);
        });
        doc.OnCmdMsg(processcmd::kDatabaseOfHeatTransfers, plat::CmdCode::Command, nullptr);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_FALSE(fs::exists(path));
    {
        ModalScript script;
        script.Then([](plat::DialogBase& dialog) {
            dialog.DispatchCommand(ID_DB_IMPORT);
            dialog.DispatchCommand(IDOK);
        });
        doc.OnCmdMsg(processcmd::kDatabaseOfHeatTransfers, plat::CmdCode::Command, nullptr);
    }
    CZorHtcGroupDatabase database;
    ASSERT_TRUE(database.LoadFromFile(path.string()));
    ASSERT_EQ(Names(database), (std::vector<std::string>{setName}));
    database.GetRecord(0)->Name = "Stored";
    ASSERT_TRUE(database.SaveToFile(path.string()));

    const int count = doc.GetLayout()->GetHtcGroupCount();
    {
        ModalScript script;
        script.Then(ExportFirstRecord);
        doc.OnCmdMsg(processcmd::kDatabaseOfHeatTransfers, plat::CmdCode::Command, nullptr);
        EXPECT_TRUE(script.Done());
    }
    CLayout& after = *doc.GetLayout();
    EXPECT_EQ(after.GetHtcGroupCount(), count + 1);
    EXPECT_EQ(after.GetCurrentHtcGroupIndex(), count);
    EXPECT_EQ(dynamic_cast<CLayoutHtcGroup*>(after.GetCurrentHtcGroup())->GetName(), "Stored");
    SetProcessDatabaseDialog(nullptr);
}

// A record named as the process's current set asks "Rewrite it?" on export. No leaves the process as
// it was; Yes puts the record in that set's place, the others where they were, and it stays current
// with the record's data.
TEST_F(HtcTemplateDatabaseTest, ExportOverTheCurrentSetReplacesItOnYes)
{
    m_process->EnsureHtcGroupCount(3);
    const std::vector<std::string> names{"First", "Current", "Last"};
    for (int i = 0; i < 3; ++i) {
        auto* set = dynamic_cast<CLayoutHtcGroup*>(m_process->GetHtcGroup(i));
        ASSERT_NE(set, nullptr);
        set->Name = names[static_cast<std::size_t>(i)];
        set->Description = "process";
    }
    RecordingWindows windows;
    CZorDoc doc;
    ASSERT_TRUE(OpenProcess(doc, SaveProcess(*m_process, m_folder.Projects(), "Templates")));
    InstallProcessCommands(doc);
    doc.GetLayout()->SetCurrentHtcGroup(1);
    SetProcessDatabaseDialog(
        [](ProcessDatabaseKind, CDbRecordBase& target, CDbRecordBase& process, bool& exported) {
            return OpenHtcGroupDatabaseDialog(&target, &process, nullptr, "", &exported);
        });
    CZorHtcGroupDatabase database;
    std::unique_ptr<CHtcGroupDbRecord> record = RecordNamed(*doc.GetLayout(), "Current");
    record->Description = "stored";
    record->ApplyNameToSet();
    database.Add(std::move(record));
    ASSERT_TRUE(database.SaveToFile((m_folder.root / "Database" / "HTTemplates_DB.XML").string()));

    const auto exportRecord = [this, &doc](int answer) {
        m_boxes.Clear();
        m_boxes.Answer(answer);
        ModalScript script;
        script.Then(ExportFirstRecord);
        doc.OnCmdMsg(processcmd::kDatabaseOfHeatTransfers, plat::CmdCode::Command, nullptr);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(m_boxes.Texts(),
                  (std::vector<std::string>{
                      "Active Rolling process contains an item of the same name ! Rewrite it?"}));
    };
    const auto state = [&doc] {
        const CLayout& now = *doc.GetLayout();
        std::vector<std::string> sets;
        for (int i = 0; i < now.GetHtcGroupCount(); ++i) {
            const auto* set = dynamic_cast<const CLayoutHtcGroup*>(now.GetHtcGroup(i));
            sets.push_back(set ? set->Name + " " + set->Description : "?");
        }
        sets.push_back("current " + std::to_string(now.GetCurrentHtcGroupIndex()));
        return sets;
    };
    const std::vector<std::string> before = state();
    exportRecord(IDNO);
    EXPECT_EQ(state(), before);

    exportRecord(IDYES);
    EXPECT_EQ(state(),
              (std::vector<std::string>{"First process", "Current stored", "Last process", "current 1"}));
    // Every device holds the three sets still, the current one of the record.
    std::vector<CLayoutElement*> stands;
    doc.GetLayout()->CollectOfClass(ElementKind::Stand, stands);
    ASSERT_FALSE(stands.empty());
    EXPECT_EQ(stands[0]->GetHtcGroupCount(), 3);
    EXPECT_EQ(stands[0]->GetCurrentHtcGroupIndex(), 1);
    EXPECT_TRUE(doc.GetBackupLayout()->IsEqual(*doc.GetLayout()));
    SetProcessDatabaseDialog(nullptr);
}

} // namespace
