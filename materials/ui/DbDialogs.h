#pragma once
// The database dialogs: CDlgZorDatabaseBase lists the records of one database by name, with a
// description box and a popup menu to make, rename, duplicate, delete, edit, move, sort, import
// records from the process and export one into it. The subclasses choose the template, the menu and
// the editor of Modify. The owner loads and saves the database (RunDatabaseDialog).

#include "dialogs/ZorDialogBase.h"
#include "materials/DbRecord.h"
#include "platform/ui/CommandTables.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class CLayout;
class QListWidget;

// Commands of the popup menus.
constexpr unsigned ID_DB_NEW = 33063;
constexpr unsigned ID_DB_RENAME = 33005;
constexpr unsigned ID_DB_DUPLICATE = 33041;
constexpr unsigned ID_DB_DELETE = 32805;
constexpr unsigned ID_DB_MODIFY = 33006;
constexpr unsigned ID_DB_MOVE_UP = 33007;
constexpr unsigned ID_DB_MOVE_DOWN = 33008;
constexpr unsigned ID_DB_SORT = 33009;
constexpr unsigned ID_DB_IMPORT = 33025;
constexpr unsigned ID_DB_EXPORT = 33027;

// The popup menus: 61 (every command), 1290 (no New), 903 (technologies: no New, no Modify).
const plat::MenuTable& DatabaseMenu(unsigned id);

// An editor that Modify opens on a record: IDOK when the record was changed and kept.
using RecordEditor = std::function<int(CDbRecordBase& record, QWidget* parent)>;

class CDlgZorDatabaseBase : public CZorDialogBase {
public:
    static constexpr unsigned IDC_LIST = 1218;
    static constexpr unsigned IDC_EXPORTED = 1219;
    static constexpr unsigned IDC_EXPORT_LABEL = 1220;
    static constexpr unsigned IDC_DESCRIPTION = 1478;
    // The longest name the rename dialog takes.
    static constexpr int kMaxNameLength = 25;

    explicit CDlgZorDatabaseBase(unsigned templateId, QWidget* parent = nullptr);
    ~CDlgZorDatabaseBase() override;

    // The owner's protocol: the database (not owned), the record that receives an export (usually
    // a fresh record of the database's class) and the process's record (null without a process).
    void SetDatabase(CZorDatabaseBase* database) { m_database = database; }
    CZorDatabaseBase* GetDatabase() const { return m_database; }
    void SetExportTarget(CDbRecordBase* target) { m_exportTarget = target; }
    void SetProcessRecord(CDbRecordBase* record) { m_processRecord = record; }
    CDbRecordBase* GetProcessRecord() const { return m_processRecord; }
    // Whether a record was exported (the export target then holds it).
    bool IsRecordExported() const { return !m_exportedName.empty(); }
    const std::string& GetExportedName() const { return m_exportedName; }
    // Optional caption and export label; both must be set for either to apply.
    void SetCaptionAndLabel(std::string caption, std::string label);
    // Run by OK after the description is taken; false keeps the dialog open (a failed save).
    void SetOkStep(std::function<bool()> step) { m_okStep = std::move(step); }

    CDbRecordBase* GetCurrentRecord() const { return m_currentRecord; }
    // The selected list index, -1 without a selection.
    int GetSelectionMark() const;
    QListWidget* List() const;

    virtual bool Initialize();
    virtual bool DeleteSelectedRecord();
    virtual void SortRecords();
    virtual bool RenameRecord(CDbRecordBase* record);
    virtual bool EditRecord(CDbRecordBase* record);
    virtual void UpdatePopupMenu();
    virtual CDbRecordBase* FindRecordByName(const std::string& name) const;
    virtual bool FillList();
    virtual bool CanExport(CDbRecordBase* record);
    virtual bool ValidateForImport(CDbRecordBase* record);
    virtual bool ValidateForExport(CDbRecordBase* record);
    virtual CDbRecordBase* NewRecord();

    void SelectItem(int index);
    // A new record of the record's own class with its contents; null when none can be made.
    static std::unique_ptr<CDbRecordBase> CloneRecord(const CDbRecordBase& record);
    static void SwapRecords(CDbRecordBase& a, CDbRecordBase& b);
    // The name with "_n" appended, counting up from n until no record of the database carries it.
    std::string UniqueName(const std::string& name, int n) const;

    // The menu state after UpdatePopupMenu (commands not listed are enabled).
    bool IsMenuItemEnabled(unsigned id) const;
    // The popup menu of the dialog and the command chosen; tests replace the tracking.
    using PopupSeam = std::function<unsigned(const plat::MenuItem& popup, const std::map<unsigned, bool>& enabled)>;
    static PopupSeam SetPopupSeam(PopupSeam seam);
    // The right click on the list: the item under the point becomes current (none: the current
    // record and the selection are cleared), then the menu opens and its command runs.
    void OnListContextMenu(const QPoint& point);

    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;

protected:
    void SetMenuId(unsigned id) { m_menuId = id; }
    void SetCurrentRecord(CDbRecordBase* record);
    void SetMenuEnabled(unsigned id, bool enabled) { m_menuState[id] = enabled; }
    // FillList for the databases of one layout: the records whose layout carries the LayoutID.
    // layoutOf gives a record's layout, null for a record of another class, which stops the list
    // there with false.
    bool FillListOfLayout(const std::string& layoutId, const std::function<const CLayout*(CBasicObject*)>& layoutOf);
    // Opens an editor on the record with the user's locale; a cancelled edit is rolled back.
    bool EditWith(const RecordEditor& editor, CDbRecordBase* record);
    bool eventFilter(QObject* watched, QEvent* event) override;
    std::string m_exportedName;
    std::string m_description;
    // Set while the list is refilled, so its selection signals do not change the current record.
    bool m_filling = false;

private:
    void OnNew();
    void OnRename();
    void OnDuplicate();
    void OnDelete();
    void OnModify();
    void OnMove(int offset);
    void OnSort();
    void OnImport();
    void OnExport();
    void OnDescriptionChanged();

    unsigned m_menuId = 61;
    CDbRecordBase* m_processRecord = nullptr;
    CDbRecordBase* m_exportTarget = nullptr;
    CDbRecordBase* m_currentRecord = nullptr;
    CZorDatabaseBase* m_database = nullptr;
    std::map<unsigned, bool> m_menuState;
    std::string m_caption;
    std::string m_label;
    std::function<bool()> m_okStep;
};

class CDlgZorMaterialDatabase : public CDlgZorDatabaseBase {
public:
    static constexpr unsigned IDD = 1264;
    explicit CDlgZorMaterialDatabase(QWidget* parent = nullptr);
    bool EditRecord(CDbRecordBase* record) override;
    bool ValidateForImport(CDbRecordBase* record) override { return ValidateMaterial(record); }
    bool ValidateForExport(CDbRecordBase* record) override { return ValidateMaterial(record); }
    // A material in range with a known model type passes; otherwise 215 and the material page opens
    // on it, whose OK accepts it.
    bool ValidateMaterial(CDbRecordBase* record);
    static void SetEditor(RecordEditor editor);
    static const RecordEditor& GetEditor();
};

class CDlgZorSlabDatabase : public CDlgZorDatabaseBase {
public:
    static constexpr unsigned IDD = 1266;
    explicit CDlgZorSlabDatabase(QWidget* parent = nullptr);
    bool EditRecord(CDbRecordBase* record) override;
    void UpdatePopupMenu() override;
    // The slab-dimensions dialog; Modify stays greyed until one is set.
    static void SetEditor(RecordEditor editor);
    static const RecordEditor& GetEditor();
};

class CDlgZorMetCorrectionsDatabase : public CDlgZorDatabaseBase {
public:
    static constexpr unsigned IDD = 1265;
    explicit CDlgZorMetCorrectionsDatabase(QWidget* parent = nullptr);
    bool Initialize() override;
    bool EditRecord(CDbRecordBase* record) override;
    static void SetEditor(RecordEditor editor);
    static const RecordEditor& GetEditor();
};

class CDlgZorTechnologyDatabase : public CDlgZorDatabaseBase {
public:
    static constexpr unsigned IDD = 1267;
    explicit CDlgZorTechnologyDatabase(QWidget* parent = nullptr);
    bool Initialize() override;
    // Only the records stored for the process's layout (equal LayoutID).
    bool FillList() override;
    bool CanExport(CDbRecordBase* record) override;
    // Renames the record and its technology.
    bool RenameRecord(CDbRecordBase* record) override;
};

// The owner's protocol: runs the dialog on the database of the path, in the locale given ("" is the
// user's), "English" again afterwards. A file that could not be read is named before the dialog
// opens, with the reason (61745, or 62605 when its folder cannot be read); OK saves the database
// there, unless it came from such a file: then only changed records are saved, after a second look
// at the file. Removed since, they are saved there; mended, its records are shown in their place
// (62609) and nothing is saved; still unreadable, the reason is told again and the records go to a
// file the user chooses. A failed save shows 190 with the path and keeps the dialog open. Returns
// the dialog's result.
int RunDatabaseDialog(CDlgZorDatabaseBase& dialog, CZorDatabaseBase& database, const std::string& path,
                      const std::string& locale = "");

// The database kinds the commands open.
enum class DatabaseKind { Slabs, Materials, MetCorrections, Technologies };

// Loads the kind's database from its folder (GetZorSettings), runs its dialog with the export
// target and process record as given and saves on OK. Returns the dialog's result; `exported`, when
// given, tells whether a record was exported into the target.
int OpenDatabaseDialog(DatabaseKind kind, CDbRecordBase* exportTarget, CDbRecordBase* processRecord,
                       QWidget* parent, const std::string& locale = "", bool* exported = nullptr);
