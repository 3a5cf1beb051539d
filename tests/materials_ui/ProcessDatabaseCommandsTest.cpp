// The process's database commands and its material page: the record chosen in a database goes into
// the process on OK, Cancel puts the process back, and the file is written only on OK. The database
// dialogs run for real on copies of the shipped databases, answered by script.

#include "tests/common/ModalScript.h"
#include "tests/process/ProcessTestSupport.h"

#include "materials/Databases.h"
#include "dialogs/NameDialogs.h"
#include "materials/ui/DbDialogs.h"
#include "model/LayoutTechnology.h"
#include "model/Technology.h"
#include "model/TechnologyDbRecord.h"
#include "process/ProcessCommands.h"

#include <QListWidget>

using namespace proctest;
using testsupport::ModalScript;

namespace {

// The hook as the program installs it: the kind's database from its folder, run on the records.
class DatabaseHookScope {
public:
    DatabaseHookScope()
    {
        SetProcessDatabaseDialog([](ProcessDatabaseKind kind, CDbRecordBase& target, CDbRecordBase& process,
                                    bool& exported) {
            const DatabaseKind database = kind == ProcessDatabaseKind::Slabs       ? DatabaseKind::Slabs
                                          : kind == ProcessDatabaseKind::Materials ? DatabaseKind::Materials
                                                                                   : DatabaseKind::Technologies;
            return OpenDatabaseDialog(database, &target, &process, nullptr, "", &exported);
        });
    }
    ~DatabaseHookScope() { SetProcessDatabaseDialog(nullptr); }
};

// Selects the list item, exports it and presses the button.
ModalScript::Step ExportItem(int index, unsigned button)
{
    return [index, button](plat::DialogBase& dialog) {
        auto& database = dynamic_cast<CDlgZorDatabaseBase&>(dialog);
        database.SelectItem(index);
        database.DispatchCommand(ID_DB_EXPORT);
        database.DispatchCommand(button);
    };
}

class ProcessDatabaseCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (std::string_view file : {kSlabDatabaseFile, kSteelDatabaseFile, kTechnologyDatabaseFile})
            fs::copy_file(RepositoryData() / "Database" / std::string(file), Database() / std::string(file));
        ASSERT_TRUE(OpenProcess(m_doc, SaveProcess(*MakeBarProcess(2), m_folder.Projects(), "Databases")));
        InstallProcessCommands(m_doc);
    }
    fs::path Database() const { return m_folder.root / "Database"; }
    bool Enabled(unsigned id)
    {
        plat::CmdUI ui(id);
        m_doc.OnCmdMsg(id, plat::CmdCode::UpdateUI, &ui);
        return ui.IsEnabled();
    }

    ScratchFolder m_folder;
    RecordingWindows m_windows;
    plat::MessageBoxRecorder m_boxes;
    CZorDoc m_doc;
};

TEST_F(ProcessDatabaseCommandsTest, ExportedMaterialAndSlabGoIntoTheProcessAndCancelPutsItBack)
{
    EXPECT_FALSE(Enabled(processcmd::kMaterialDatabase));  // no dialog provided
    DatabaseHookScope hook;
    EXPECT_TRUE(Enabled(processcmd::kMaterialDatabase));
    CLayoutTechnology& technology = *m_doc.GetLayout()->GetLayoutTechnology();

    CZorSteelDatabase materials;
    ASSERT_TRUE(materials.LoadFromFile(MakeDatabasePath(Database().string(), kSteelDatabaseFile)));
    const std::string chosen = materials.GetRecord(1)->Name;
    {
        ModalScript script;
        script.Then(ExportItem(1, IDOK));
        EXPECT_TRUE(m_doc.OnCmdMsg(processcmd::kMaterialDatabase, plat::CmdCode::Command, nullptr));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(technology.GetSteelRecord().Name, chosen);
    EXPECT_TRUE(technology.GetSteelRecord().IsEqual(*materials.GetRecord(1)));
    EXPECT_EQ(m_doc.GetBackupLayout()->GetLayoutTechnology()->GetSteelRecord().Name, chosen);

    // Cancel after an export: the process keeps its slab, the file stays as it was.
    const std::string slabPath = MakeDatabasePath(Database().string(), kSlabDatabaseFile);
    const std::string slabBytes = ReadBytes(slabPath);
    const CSlabDbRecord slab = technology.GetSlabRecord();
    {
        ModalScript script;
        script.Then([](plat::DialogBase& dialog) {
            dialog.DispatchCommand(ID_DB_NEW);
            ExportItem(0, IDCANCEL)(dialog);
        });
        m_doc.OnCmdMsg(processcmd::kSlabDatabase, plat::CmdCode::Command, nullptr);
    }
    // Cancel restored the layout from its backup: its technology is a new object.
    EXPECT_TRUE(m_doc.GetLayout()->GetLayoutTechnology()->GetSlabRecord().IsEqual(slab));
    EXPECT_EQ(ReadBytes(slabPath), slabBytes);

    // OK after an export of a shorter slab: it becomes the process slab, the file is written.
    CZorSlabDatabase slabs;
    ASSERT_TRUE(slabs.LoadFromFile(slabPath));
    {
        ModalScript script;
        script.Then(ExportItem(0, IDOK));
        m_doc.OnCmdMsg(processcmd::kSlabDatabase, plat::CmdCode::Command, nullptr);
    }
    EXPECT_EQ(m_doc.GetLayout()->GetLayoutTechnology()->GetSlabRecord().Name, slabs.GetRecord(0)->Name);
}

TEST_F(ProcessDatabaseCommandsTest, TechnologyFromTheDatabaseIsAppendedAndSelected)
{
    DatabaseHookScope hook;
    CLayout& layout = *m_doc.GetLayout();
    // Store the process's technology under a new name first, then bring it back.
    {
        ModalScript script;
        script.Then([](plat::DialogBase& dialog) {
            // Posted, so that a rename dialog the import may open is answered by the script too.
            dialog.PostCommand(ID_DB_IMPORT);
            dialog.PostCommand(IDOK);
        });
        m_doc.OnCmdMsg(processcmd::kDatabaseOfTechnologies, plat::CmdCode::Command, nullptr);
    }
    // The stored copy gets a name of its own, so that the process can tell it from its own.
    const std::string path = MakeDatabasePath(Database().string(), kTechnologyDatabaseFile);
    CZorTechnologyDatabase technologies;
    ASSERT_TRUE(technologies.LoadFromFile(path));
    auto* stored = dynamic_cast<CTechnologyDbRecord*>(technologies.GetRecord(technologies.GetCount() - 1));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetLayout().GetLayoutID(), layout.GetLayoutID());
    stored->Name = "Stored";
    ASSERT_TRUE(technologies.SaveToFile(path));
    const int count = layout.GetTechnologyCount();
    {
        ModalScript script;
        script.Then(ExportItem(-1, IDOK)); // the imported one, last in the list of this layout
        m_doc.OnCmdMsg(processcmd::kDatabaseOfTechnologies, plat::CmdCode::Command, nullptr);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(layout.GetTechnologyCount(), count + 1);
    EXPECT_EQ(layout.GetCurrentTechnology()->GetName(), "Stored");
    EXPECT_EQ(layout.GetCurrentTechnologyIndex(), count);
}

// A record named as the process's current technology asks "Rewrite it?" on export. No leaves the
// process as it was; Yes puts the record in that technology's place, the others where they were,
// and it stays current with the record's data.
TEST_F(ProcessDatabaseCommandsTest, ExportOverTheCurrentTechnologyReplacesItOnYes)
{
    DatabaseHookScope hook;
    CLayout& layout = *m_doc.GetLayout();
    layout.EnsureTechnologyCount(3);
    const std::vector<std::string> names{"First", "Current", "Last"};
    for (int i = 0; i < 3; ++i) {
        layout.GetTechnology(i)->SetName(names[static_cast<std::size_t>(i)]);
        layout.SetCurrentTechnology(i);
        layout.GetLayoutTechnology()->GetSlabRecord().Length = 10.0 + i;
    }
    layout.SetCurrentTechnology(1);
    CTechnologyDbRecord record(layout);
    ASSERT_EQ(record.Name, "Current");
    record.GetLayout().GetLayoutTechnology()->GetSlabRecord().Length = 7.5;
    const std::string path = MakeDatabasePath(Database().string(), kTechnologyDatabaseFile);
    CZorTechnologyDatabase technologies;
    ASSERT_TRUE(technologies.LoadFromFile(path));
    technologies.Add(std::make_unique<CTechnologyDbRecord>(record));
    ASSERT_TRUE(technologies.SaveToFile(path));

    // Exports the record with the answer to "Rewrite it?" (0: not asked).
    const auto exportRecord = [this](int answer) {
        m_boxes.Clear();
        if (answer != 0)
            m_boxes.Answer(answer);
        ModalScript script;
        script.Then(ExportItem(-1, IDOK));
        m_doc.OnCmdMsg(processcmd::kDatabaseOfTechnologies, plat::CmdCode::Command, nullptr);
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(m_boxes.Texts(), answer == 0
                                       ? std::vector<std::string>{}
                                       : std::vector<std::string>{"Active Rolling process contains "
                                                                  "an item of the same name ! Rewrite it?"});
    };
    const auto state = [this] {
        const CLayout& now = *m_doc.GetLayout();
        std::vector<std::string> technologies;
        for (int i = 0; i < now.GetTechnologyCount(); ++i) {
            const auto* technology = dynamic_cast<const CLayoutTechnology*>(now.GetTechnology(i));
            technologies.push_back(now.GetTechnology(i)->GetName() + " " +
                                   std::to_string(technology ? technology->GetSlabRecord().Length : 0.0));
        }
        technologies.push_back("current " + std::to_string(now.GetCurrentTechnologyIndex()));
        return technologies;
    };
    const std::vector<std::string> before = state();
    exportRecord(IDNO);
    EXPECT_EQ(state(), before);

    exportRecord(IDYES);
    EXPECT_EQ(state(), (std::vector<std::string>{"First 10.000000", "Current 7.500000", "Last 12.000000",
                                                 "current 1"}));
    // Every device holds the three technologies still, the current one of the record.
    std::vector<CLayoutElement*> stands;
    m_doc.GetLayout()->CollectOfClass(ElementKind::Stand, stands);
    ASSERT_FALSE(stands.empty());
    EXPECT_EQ(stands[0]->GetTechnologyCount(), 3);
    EXPECT_EQ(stands[0]->GetCurrentTechnologyIndex(), 1);
    EXPECT_TRUE(m_doc.GetBackupLayout()->IsEqual(*m_doc.GetLayout()));

    // Over another current technology nothing is asked: the record is added and is the current one,
    // not the older technology of its name.
    m_doc.GetLayout()->SetCurrentTechnology(0);
    exportRecord(0);
    EXPECT_EQ(state(), (std::vector<std::string>{"First 10.000000", "Current 7.500000", "Last 12.000000",
                                                 "Current 7.500000", "current 3"}));
}

TEST_F(ProcessDatabaseCommandsTest, MaterialPageKeepsOrPutsBackBothRecords)
{
    EXPECT_FALSE(Enabled(processcmd::kModifySlabMaterial));
    CLayoutTechnology& technology = *m_doc.GetLayout()->GetLayoutTechnology();
    int answer = IDCANCEL;
    bool restricted = true;
    SetProcessMaterialPage([&](CSteelDbRecord& material, CIraDbRecord* corrections, bool restrictClasses) {
        restricted = restrictClasses;
        material.Name = "edited";
        if (corrections)
            corrections->Name = "edited";
        return answer;
    });
    EXPECT_TRUE(Enabled(processcmd::kModifySlabMaterial));
    const std::string material = technology.GetSteelRecord().Name;
    const std::string corrections = technology.GetIraRecord().Name;
    m_doc.OnCmdMsg(processcmd::kModifySlabMaterial, plat::CmdCode::Command, nullptr);
    EXPECT_FALSE(restricted);
    EXPECT_EQ(technology.GetSteelRecord().Name, material);
    EXPECT_EQ(technology.GetIraRecord().Name, corrections);
    answer = IDOK;
    EXPECT_TRUE(ModifySlabMaterial(m_doc, true));
    EXPECT_TRUE(restricted);
    EXPECT_EQ(technology.GetSteelRecord().Name, "edited");
    EXPECT_EQ(m_doc.GetBackupLayout()->GetLayoutTechnology()->GetSteelRecord().Name, "edited");
    SetProcessMaterialPage(nullptr);
}

} // namespace
