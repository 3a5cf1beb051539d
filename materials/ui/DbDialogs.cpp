/*
 * Shows a database of records as a list in a modal dialog where the user renames, duplicates,
 * deletes, sorts and moves records, edits their descriptions and exchanges them with a process.
 * OpenDatabaseDialog pairs a database with its dialog and loads the file; RunDatabaseDialog runs
 * the dialog and decides on OK where, and whether, the records are saved. List rows carry raw
 * record pointers, and m_currentRecord follows the selection, so a change to the set or order of
 * records has to be followed by FillList, which drops both. Menu, keyboard and double click end in
 * the same handlers, and the derived dialogs override single steps such as editing, filling or
 * renaming. The m_filling flag keeps the signal handlers quiet while the list is rebuilt.
 */
#include "materials/ui/DbDialogs.h"

#include "dialogs/NameDialogs.h"
#include "materials/Databases.h"
#include "materials/MechCorrections.h"
#include "materials/SlabRecord.h"
#include "materials/SteelRecord.h"
#include "model/MessageText.h"
#include "model/Technology.h"
#include "model/TechnologyDbRecord.h"
#include "model/base/FileStamp.h"
#include "model/base/Helpers.h"
#include "platform/files/FileError.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Document.h"
#include "platform/ui/ResourceText.h"
#include "settings/ZorSettings.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>

#include <filesystem>
#include <system_error>

namespace {

constexpr unsigned IDS_SAVE_FAILED = 190;
constexpr unsigned IDS_INVALID_CHEMISTRY = 215;
constexpr unsigned IDS_DELETE_QUESTION = 793;
constexpr unsigned IDS_ITEM_EXISTS = 854;
constexpr unsigned IDS_REWRITE_PROCESS_ITEM = 899;
constexpr unsigned IDS_UNEXPECTED_FORMAT = 61745;
constexpr unsigned IDS_FOLDER_UNREADABLE = 62605;  // no records could be read: the folder cannot be read
constexpr unsigned IDS_RECORDS_READ_AGAIN = 62609; // the file reads now: its records shown, nothing saved
constexpr unsigned IDS_SAVE_ELSEWHERE = 62873;     // the records go elsewhere; the damaged file stays read
constexpr unsigned IDS_FILE_UNREADABLE = 62875;    // no records could be read: the file itself cannot be read

plat::MenuItem Cmd(unsigned id, const char* text)
{
    return plat::MenuItem::Command(id, text);
}

// One function for the whole program, not one per dialog. While it is empty, the context menu is
// shown as a real Qt menu; once set, it is asked for the chosen command instead.
CDlgZorDatabaseBase::PopupSeam& Seam()
{
    static CDlgZorDatabaseBase::PopupSeam seam;
    return seam;
}

// The number of records whose name begins with the text.
int CountNamesStartingWith(const CZorDatabaseBase& database, const std::string& prefix)
{
    // The comparison is by prefix and case-sensitive, so for "A" the names "A", "A_2" and "AB" all
    // count. A record already in the database counts itself, which the callers allow for when they
    // turn the result into a number for UniqueName.
    int n = 0;
    for (int i = 0; i < database.GetCount(); ++i) {
        const CDbRecordBase* record = database.GetRecord(i);
        if (record && record->Name.compare(0, prefix.size(), prefix) == 0)
            ++n;
    }
    return n;
}

// The name offered for the records of a database whose file cannot be saved over: beside that
// file, with its extension as it is spelled, and no name that differs from it only in case nor
// one of a file that is there.
std::string SpareFileName(const std::string& damaged)
{
    namespace fs = std::filesystem;
    const fs::path path(damaged);
    const std::string stem = path.stem().string() + "_saved";
    for (int n = 1; n <= 100; ++n) {
        // The first try carries no number: "steel.xml" gives "steel_saved.xml", then
        // "steel_saved2.xml", "steel_saved3.xml" and so on up to 100.
        const fs::path spare = path.parent_path() / (stem + (n > 1 ? std::to_string(n) : std::string()) +
                                                     path.extension().string());
        std::error_code error;
        // A name counts as free only if the look-up itself succeeded. When the folder cannot be
        // examined each try fails, and the loop ends with the bare folder below.
        if (!fs::exists(spare, error) && !error)
            return spare.string();
    }
    // Every spare name is taken: the dialog opens in the folder and the user names the file.
    return (path.parent_path() / "").string();
}

// A material record passes when its chemistry is in range and its model type is known.
bool IsValidMaterial(const CSteelDbRecord& material)
{
    return material.Chemistry.FindOutOfRangeItem() == nullptr && material.GetMetallurgicalModelType() != -1;
}

} // namespace

// An id without a table of its own gets the full menu. The tables are static, so the returned
// reference and the items taken from it stay valid while a menu is open.
const plat::MenuTable& DatabaseMenu(unsigned id)
{
    static const plat::MenuTable all{
        61,
        {plat::MenuItem::Popup("Database",
                               {Cmd(ID_DB_NEW, "&New"), Cmd(ID_DB_RENAME, "&Rename"), Cmd(ID_DB_DUPLICATE, "Du&plicate"),
                                Cmd(ID_DB_DELETE, "&Delete"), plat::MenuItem::Separator(), Cmd(ID_DB_MODIFY, "&Modify"),
                                plat::MenuItem::Separator(), Cmd(ID_DB_MOVE_UP, "Move &up"),
                                Cmd(ID_DB_MOVE_DOWN, "Move d&own"), Cmd(ID_DB_SORT, "&Sort"),
                                plat::MenuItem::Separator(), Cmd(ID_DB_IMPORT, "&Import from Process"),
                                Cmd(ID_DB_EXPORT, "&Export into Process")})}};
    // This table has no New entry; the technologies table below has neither New nor Modify.
    static const plat::MenuTable corrections{
        1290,
        {plat::MenuItem::Popup("Database",
                               {Cmd(ID_DB_RENAME, "&Rename"), Cmd(ID_DB_DUPLICATE, "Du&plicate"),
                                Cmd(ID_DB_DELETE, "&Delete"), plat::MenuItem::Separator(), Cmd(ID_DB_MODIFY, "&Modify"),
                                plat::MenuItem::Separator(), Cmd(ID_DB_MOVE_UP, "Move &up"),
                                Cmd(ID_DB_MOVE_DOWN, "Move d&own"), Cmd(ID_DB_SORT, "&Sort"),
                                plat::MenuItem::Separator(), Cmd(ID_DB_IMPORT, "&Import from Process"),
                                Cmd(ID_DB_EXPORT, "&Export into Process")})}};
    static const plat::MenuTable technologies{
        903,
        {plat::MenuItem::Popup("Technology",
                               {Cmd(ID_DB_IMPORT, "&Import from Process"), Cmd(ID_DB_EXPORT, "&Export into Process"),
                                plat::MenuItem::Separator(), Cmd(ID_DB_RENAME, "&Rename"), Cmd(ID_DB_DELETE, "&Delete"),
                                Cmd(ID_DB_MOVE_UP, "Move &up"), Cmd(ID_DB_MOVE_DOWN, "Move dow&n"),
                                Cmd(ID_DB_SORT, "&Sort"), Cmd(ID_DB_DUPLICATE, "Du&plicate")})}};
    if (id == 1290)
        return corrections;
    if (id == 903)
        return technologies;
    return all;
}

CDlgZorDatabaseBase::CDlgZorDatabaseBase(unsigned templateId, QWidget* parent) : CZorDialogBase(templateId, parent)
{
    auto* layout = new QGridLayout(this);
    auto* list = new QListWidget(this);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setViewMode(QListView::ListMode);
    list->setContextMenuPolicy(Qt::DefaultContextMenu);
    // Two filters are needed: key presses arrive at the list itself, while context menu events of
    // the item area arrive at its viewport.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    layout->addWidget(AddControl(IDC_LIST, list), 0, 0, 1, 2);
    auto* description = new QPlainTextEdit(this);
    description->setTabChangesFocus(true);
    layout->addWidget(new QLabel("Description:", this), 1, 0, 1, 2);
    layout->addWidget(AddControl(IDC_DESCRIPTION, description), 2, 0, 1, 2);
    layout->addWidget(AddControl(IDC_EXPORT_LABEL, new QLabel(this)), 3, 0, 1, 2);
    auto* exported = new QLineEdit(this);
    exported->setReadOnly(true);
    exported->setEnabled(false);
    layout->addWidget(AddControl(IDC_EXPORTED, exported), 4, 0, 1, 2);
    AddOkCancelButtons();
    resize(360, 420);

    // An empty selection is ignored here, so clearing the selection does not by itself reset
    // m_currentRecord; code that clears it has to call SetCurrentRecord(nullptr) or FillList.
    connect(list, &QListWidget::itemSelectionChanged, this, [this, list] {
        if (m_filling)
            return;
        const auto selected = list->selectedItems();
        if (!selected.isEmpty())
            SetCurrentRecord(reinterpret_cast<CDbRecordBase*>(selected.front()->data(Qt::UserRole).value<quintptr>()));
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnModify(); });
    // Qt sends textChanged for text set by the program as well as for typing, so
    // OnDescriptionChanged also runs when the dialog itself fills the box.
    connect(description, &QPlainTextEdit::textChanged, this, [this] { OnDescriptionChanged(); });

    OnCommand(ID_DB_NEW, [this] { OnNew(); });
    OnCommand(ID_DB_RENAME, [this] { OnRename(); });
    OnCommand(ID_DB_DUPLICATE, [this] { OnDuplicate(); });
    OnCommand(ID_DB_DELETE, [this] { OnDelete(); });
    OnCommand(ID_DB_MODIFY, [this] { OnModify(); });
    OnCommand(ID_DB_MOVE_UP, [this] { OnMove(-1); });
    OnCommand(ID_DB_MOVE_DOWN, [this] { OnMove(1); });
    OnCommand(ID_DB_SORT, [this] { OnSort(); });
    OnCommand(ID_DB_IMPORT, [this] { OnImport(); });
    OnCommand(ID_DB_EXPORT, [this] { OnExport(); });
    // The description box is usable only while the list holds records.
    OnUpdateCommandUI(IDC_DESCRIPTION, [this](plat::CmdUI& ui) { ui.Enable(List()->count() > 0); });
}

CDlgZorDatabaseBase::~CDlgZorDatabaseBase() = default;

QListWidget* CDlgZorDatabaseBase::List() const
{
    return ControlAs<QListWidget>(IDC_LIST);
}

// The row of the selected item, or -1 when nothing is selected. It is a row of the list, which can
// differ from the index in the database when the list shows only some of the records.
int CDlgZorDatabaseBase::GetSelectionMark() const
{
    const auto selected = List()->selectedItems();
    return selected.isEmpty() ? -1 : List()->row(selected.front());
}

void CDlgZorDatabaseBase::SetCaptionAndLabel(std::string caption, std::string label)
{
    m_caption = std::move(caption);
    m_label = std::move(label);
}

void CDlgZorDatabaseBase::SetCurrentRecord(CDbRecordBase* record)
{
    // The pointer has to change before UpdateData: refilling the box can trigger
    // OnDescriptionChanged, which writes the text into m_currentRecord. With the old pointer still
    // in place, the new record's description would land in the previous record.
    m_currentRecord = record;
    m_description = record ? record->Description : std::string();
    UpdateData(false);
}

void CDlgZorDatabaseBase::DoDataExchange(plat::DataExchange& dx)
{
    CZorDialogBase::DoDataExchange(dx);
    plat::DDX_Text(dx, IDC_EXPORTED, m_exportedName);
    plat::DDX_Text(dx, IDC_DESCRIPTION, m_description);
}

bool CDlgZorDatabaseBase::OnInitDialog()
{
    CZorDialogBase::OnInitDialog();
    Initialize();
    UpdateDialogControls(*this, false);
    return true;
}

// Fills the dialog from the database and selects the first record. It can run again while the
// dialog is open, which RunDatabaseDialog uses after the records were read anew. Without a
// database, or when FillList refuses, it returns false before any selection is made.
bool CDlgZorDatabaseBase::Initialize()
{
    if (!m_database)
        return false;
    // An id missing from the map counts as enabled, so clearing it enables every entry until
    // UpdatePopupMenu runs.
    m_menuState.clear();
    if (!FillList())
        return false;
    if (!m_caption.empty() && !m_label.empty()) {
        setWindowTitle(QString::fromStdString(m_caption));
        SetDlgItemText(IDC_EXPORT_LABEL, m_label);
    }
    SelectItem(0);
    UpdateData(false);
    return true;
}

// Rebuilds the rows and leaves nothing selected, so a caller that wants a current record calls
// SelectItem afterwards. Handlers that keep the position read GetSelectionMark first, as the
// selection is lost here.
bool CDlgZorDatabaseBase::FillList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QListWidget* list = List();
    m_filling = true;
    list->clear();
    // The old pointer may name a record that has been removed. Being null, it also makes
    // OnDescriptionChanged ignore the emptied box when UpdateData runs below with m_filling
    // already off.
    m_currentRecord = nullptr;
    m_description.clear();
    for (int i = 0; m_database && i < m_database->GetCount(); ++i) {
        CDbRecordBase* record = m_database->GetRecord(i);
        if (!record)
            continue;
        auto* item = new QListWidgetItem(QString::fromStdString(record->Name), list);
        // The pointer is stored as a CDbRecordBase* turned into an integer and has to be read back
        // as exactly that type. The row does not own the record.
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
    }
    m_filling = false;
    QApplication::restoreOverrideCursor();
    UpdateData(false);
    UpdateDialogControls(*this, false);
    return true;
}

// Any index outside the list means the last row. So SelectItem(-1) picks a record just appended,
// and after deleting row 2 of three records, index 2 falls back to row 1. An empty list is left
// alone.
void CDlgZorDatabaseBase::SelectItem(int index)
{
    QListWidget* list = List();
    if (list->count() == 0)
        return;
    if (index < 0 || index >= list->count())
        index = list->count() - 1;
    list->setFocus();
    // The selection change sent from here sets m_currentRecord through the handler connected in
    // the constructor.
    list->setCurrentRow(index);
    list->item(index)->setSelected(true);
    UpdateData(false);
    UpdateDialogControls(*this, false);
}

CDbRecordBase* CDlgZorDatabaseBase::FindRecordByName(const std::string& name) const
{
    for (int i = 0; m_database && i < m_database->GetCount(); ++i) {
        CDbRecordBase* record = m_database->GetRecord(i);
        if (record && record->Name == name)
            return record;
    }
    return nullptr;
}

// Creates the object through its runtime class, so the clone has the record's real type and not
// just the base. Returns null when the created object is not a database record.
std::unique_ptr<CDbRecordBase> CDlgZorDatabaseBase::CloneRecord(const CDbRecordBase& record)
{
    std::unique_ptr<plat::Object> object = record.GetRuntimeClass()->CreateObject();
    auto* clone = plat::DynamicDowncast<CDbRecordBase>(object.get());
    if (!clone)
        return nullptr;
    *clone = record;
    // Ownership moves from the generic pointer to the typed one. Without the release both would
    // delete the same object.
    object.release();
    return std::unique_ptr<CDbRecordBase>(clone);
}

// Exchanges the contents and not the objects, so a pointer to a stays valid but afterwards names
// what b held. If the temporary clone cannot be made, neither record is changed.
void CDlgZorDatabaseBase::SwapRecords(CDbRecordBase& a, CDbRecordBase& b)
{
    std::unique_ptr<CDbRecordBase> temp = CloneRecord(a);
    if (!temp)
        return;
    a = b;
    b = *temp;
}

std::string CDlgZorDatabaseBase::UniqueName(const std::string& name, int n) const
{
    // Counting the names that start with this one can land on a name already taken ({A, A_2} gives
    // A_2 again): count on until the name is free, so every record keeps its own name.
    std::string candidate = plat::Printf("%s_%d", name, n);
    while (FindRecordByName(candidate))
        candidate = plat::Printf("%s_%d", name, ++n);
    return candidate;
}

CDbRecordBase* CDlgZorDatabaseBase::NewRecord()
{
    if (!m_database)
        return nullptr;
    auto* record = plat::DynamicDowncast<CDbRecordBase>(m_database->AddNew());
    if (!record)
        return nullptr;
    // AddNew has already put the record into the database, so the count includes it and 1 means
    // that no other name begins the same way. With one older "X" the count is 2 and the new record
    // becomes "X_1".
    const int n = CountNamesStartingWith(*m_database, record->Name);
    if (n > 1) {
        const std::string base = record->Name;
        record->Name.clear();  // the new record must not find itself
        record->Name = UniqueName(base, n - 1);
    }
    return record;
}

bool CDlgZorDatabaseBase::DeleteSelectedRecord()
{
    if (!m_currentRecord || !m_database)
        return false;
    if (plat::MessageBox(IDS_DELETE_QUESTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // The member is cleared before the removal, so from then on no handler can reach the removed
    // record through it. The caller refills the list, whose row still holds the old pointer.
    CDbRecordBase* record = m_currentRecord;
    m_currentRecord = nullptr;
    m_database->Remove(record);
    return true;
}

void CDlgZorDatabaseBase::SortRecords()
{
    if (!m_database)
        return;
    m_database->SortRecords(CompareRecordNames);
    FillList();
    SelectItem(0);
}

bool CDlgZorDatabaseBase::RenameRecord(CDbRecordBase* record)
{
    if (!record)
        return false;
    CDlgRename dialog(CDlgRename::IDD_RENAME, this);
    dialog.m_name = record->Name;
    dialog.m_maxLength = kMaxNameLength;
    // Asks again until the name is free or the user cancels; the typed text stays in the dialog
    // between rounds. The look-up covers the whole database, so for a record stored there OK with
    // its name unchanged counts as taken. OnImport uses the same loop for a clone that is not
    // stored yet.
    while (dialog.DoModal() == IDOK) {
        if (!FindRecordByName(dialog.m_name)) {
            record->Name = dialog.m_name;
            return true;
        }
        plat::MessageBox(
            plat::Printf(plat::LoadString(IDS_ITEM_EXISTS), plat::IsolatedIfDirectional(record->Name)),
            MB_OK | MB_ICONEXCLAMATION);
    }
    return false;
}

// The base dialog has no editor. False tells OnModify that nothing changed, so the list is not
// refilled.
bool CDlgZorDatabaseBase::EditRecord(CDbRecordBase*)
{
    return false;
}

// The editor works directly on the stored record, so a copy is taken first and written back on any
// result but OK. True therefore means that the changes stay. Without an editor or a copy the
// record is not touched.
bool CDlgZorDatabaseBase::EditWith(const RecordEditor& editor, CDbRecordBase* record)
{
    if (!record || !editor)
        return false;
    std::unique_ptr<CDbRecordBase> copy = CloneRecord(*record);
    if (!copy)
        return false;
    int result = IDCANCEL;
    {
        // The braces end the locale guard as soon as the editor returns, before its result is
        // handled.
        CLocaleGuard locale("", "English");
        result = editor(*record, this);
    }
    if (result == IDOK)
        return true;
    *record = *copy;
    return false;
}

// Only an equal name leads to the question, because the export then replaces the process's own
// record. Without a process record nothing can be exported.
bool CDlgZorDatabaseBase::CanExport(CDbRecordBase* record)
{
    if (!m_processRecord || !record)
        return false;
    if (m_processRecord->Name != record->Name)
        return true;
    return plat::MessageBox(IDS_REWRITE_PROCESS_ITEM, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CDlgZorDatabaseBase::ValidateForImport(CDbRecordBase*)
{
    return true;
}

bool CDlgZorDatabaseBase::ValidateForExport(CDbRecordBase*)
{
    return true;
}

void CDlgZorDatabaseBase::UpdatePopupMenu()
{
    const int k = GetSelectionMark();
    const int n = List()->count();
    SetMenuEnabled(ID_DB_SORT, n > 1);
    // Import and export are switched on only when both the process record and the export target
    // are set.
    const bool canExchange = m_processRecord && m_exportTarget;
    if (!m_processRecord && !m_exportTarget) {
        SetMenuEnabled(ID_DB_IMPORT, false);
        SetMenuEnabled(ID_DB_EXPORT, false);
    }
    // Nothing is selected: commands that need a record are switched off, while Import is left as
    // it stands because it works without a selection.
    if (k < 0) {
        for (unsigned id : {ID_DB_RENAME, ID_DB_DELETE, ID_DB_EXPORT, ID_DB_MOVE_UP, ID_DB_MOVE_DOWN, ID_DB_MODIFY,
                            ID_DB_DUPLICATE})
            SetMenuEnabled(id, false);
        return;
    }
    // These have to be switched on again explicitly, since m_menuState keeps its values between
    // openings and an earlier click on empty space may have cleared them.
    for (unsigned id : {ID_DB_RENAME, ID_DB_DELETE, ID_DB_MODIFY, ID_DB_DUPLICATE})
        SetMenuEnabled(id, true);
    if (canExchange) {
        SetMenuEnabled(ID_DB_EXPORT, true);
        SetMenuEnabled(ID_DB_IMPORT, true);
    }
    // The first row cannot go up and the last cannot go down; with a single record both entries
    // are off.
    SetMenuEnabled(ID_DB_MOVE_UP, k != 0);
    SetMenuEnabled(ID_DB_MOVE_DOWN, k != n - 1);
}

bool CDlgZorDatabaseBase::IsMenuItemEnabled(unsigned id) const
{
    auto it = m_menuState.find(id);
    return it == m_menuState.end() || it->second;
}

// Hands back the previous function so that the caller can put it back later.
CDlgZorDatabaseBase::PopupSeam CDlgZorDatabaseBase::SetPopupSeam(PopupSeam seam)
{
    PopupSeam previous = std::move(Seam());
    Seam() = std::move(seam);
    return previous;
}

void CDlgZorDatabaseBase::OnListContextMenu(const QPoint& point)
{
    QListWidget* list = List();
    QListWidgetItem* item = list->itemAt(point);
    if (item) {
        list->setCurrentItem(item);
        item->setSelected(true);
        // Set explicitly because a right click on the row already selected changes no selection
        // and so sends no signal.
        SetCurrentRecord(reinterpret_cast<CDbRecordBase*>(item->data(Qt::UserRole).value<quintptr>()));
    } else {
        m_filling = true;
        list->clearSelection();
        m_filling = false;
        // A click on empty space leaves no current record, so the handlers that need one return at
        // once even if their command arrives.
        SetCurrentRecord(nullptr);
    }
    UpdatePopupMenu();
    const plat::MenuItem& popup = DatabaseMenu(m_menuId).items.front();
    unsigned chosen = 0;
    if (Seam()) {
        chosen = Seam()(popup, m_menuState);
    } else {
        QMenu menu(this);
        for (const plat::MenuItem& entry : popup.items) {
            if (entry.IsSeparator()) {
                menu.addSeparator();
                continue;
            }
            QAction* action = menu.addAction(QString::fromStdString(entry.text));
            action->setData(entry.id);
            action->setEnabled(IsMenuItemEnabled(entry.id));
        }
        QAction* action = menu.exec(list->viewport()->mapToGlobal(point));
        chosen = action ? action->data().toUInt() : 0;
    }
    // Tested again after the choice, because a function set through SetPopupSeam may return an
    // entry that is disabled.
    if (chosen != 0 && IsMenuItemEnabled(chosen))
        DispatchCommand(chosen);
}

bool CDlgZorDatabaseBase::eventFilter(QObject* watched, QEvent* event)
{
    QListWidget* list = List();
    if (list && watched == list->viewport() && event->type() == QEvent::ContextMenu) {
        OnListContextMenu(static_cast<QContextMenuEvent*>(event)->pos());
        return true;
    }
    if (list && watched == list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The keys bypass the menu and its enabled states; the handlers themselves check for a
        // current record. Returning true keeps the key from the list.
        if ((key == Qt::Key_Delete || key == Qt::Key_F2) && list->count() > 0) {
            DispatchCommand(key == Qt::Key_Delete ? ID_DB_DELETE : ID_DB_RENAME);
            return true;
        }
        // Enter in the list edits the record instead of pressing the default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            DispatchCommand(ID_DB_MODIFY);
            return true;
        }
    }
    return CZorDialogBase::eventFilter(watched, event);
}

void CDlgZorDatabaseBase::OnDescriptionChanged()
{
    if (m_filling || !m_currentRecord)
        return;
    // Every change goes straight into the record, so switching to another row needs no separate
    // saving of the text.
    m_description = GetDlgItemText(IDC_DESCRIPTION);
    m_currentRecord->Description = m_description;
}

void CDlgZorDatabaseBase::OnNew()
{
    if (NewRecord())
        FillList();
}

void CDlgZorDatabaseBase::OnRename()
{
    if (m_currentRecord && RenameRecord(m_currentRecord)) {
        const int mark = GetSelectionMark();
        FillList();
        SelectItem(mark);
    }
    update();
}

void CDlgZorDatabaseBase::OnDuplicate()
{
    if (!m_currentRecord || !m_database)
        return;
    // The count includes the record itself. A lone "A" gives 1 and the copy "A_1"; with {A, A_1}
    // it gives 2 and the copy "A_2".
    const int n = CountNamesStartingWith(*m_database, m_currentRecord->Name);
    std::unique_ptr<CDbRecordBase> clone = CloneRecord(*m_currentRecord);
    if (!clone)
        return;
    clone->Name = UniqueName(m_currentRecord->Name, n);
    m_database->Add(std::move(clone));
    FillList();
    SelectItem(-1);
}

void CDlgZorDatabaseBase::OnDelete()
{
    // Read before the deletion because FillList clears the selection. The same row number then
    // selects the record that moved up, or the last one if the end was deleted.
    const int mark = GetSelectionMark();
    if (DeleteSelectedRecord()) {
        FillList();
        SelectItem(mark);
    }
}

void CDlgZorDatabaseBase::OnModify()
{
    if (!m_currentRecord)
        return;
    const int mark = GetSelectionMark();
    if (EditRecord(m_currentRecord) && mark >= 0) {
        FillList();
        SelectItem(mark);
    }
}

void CDlgZorDatabaseBase::OnMove(int offset)
{
    if (!m_currentRecord || !m_database)
        return;
    // The neighbour is looked up by database index, not by list row. Find also guards against a
    // current record that the database does not hold, and a step past either end does nothing.
    const int index = m_database->Find(m_currentRecord);
    const int other = index + offset;
    if (index < 0 || other < 0 || other >= m_database->GetCount())
        return;
    CDbRecordBase* neighbour = m_database->GetRecord(other);
    if (!neighbour)
        return;
    // The current pointer now names the neighbour's contents. FillList resets it along with the
    // rows, so nothing is selected after a move.
    SwapRecords(*neighbour, *m_currentRecord);
    FillList();
}

void CDlgZorDatabaseBase::OnSort()
{
    SortRecords();
    FillList();
    SelectItem(0);
}

void CDlgZorDatabaseBase::OnImport()
{
    if (!m_database || !m_processRecord || !ValidateForImport(m_processRecord))
        return;
    // Works on a clone, so a new name chosen below never reaches the process record. If the user
    // cancels the renaming, the clone is dropped and the database stays as it was.
    std::unique_ptr<CDbRecordBase> clone = CloneRecord(*m_processRecord);
    if (!clone)
        return;
    if (FindRecordByName(clone->Name)) {
        plat::MessageBox(plat::Printf(plat::LoadString(IDS_ITEM_EXISTS),
                                      plat::IsolatedIfDirectional(m_processRecord->Name)),
                         MB_OK | MB_ICONINFORMATION);
        if (!RenameRecord(clone.get()))
            return;
    }
    m_database->Add(std::move(clone));
    FillList();
    SelectItem(-1);
}

void CDlgZorDatabaseBase::OnExport()
{
    if (!m_currentRecord || !m_exportTarget)
        return;
    // The question about overwriting comes first and validation second; either can stop the export
    // before the target is touched.
    if (!CanExport(m_currentRecord) || !ValidateForExport(m_currentRecord))
        return;
    *m_exportTarget = *m_currentRecord;
    m_exportedName = m_currentRecord->Name;
    UpdateData(false);
}

void CDlgZorDatabaseBase::OnOK()
{
    if (!UpdateData(true))
        return;
    // Stored before the OK step runs, since that step compares and saves the database.
    if (m_currentRecord)
        m_currentRecord->Description = m_description;
    // The step can refuse, for instance when saving fails; the dialog then stays open with the
    // changes still in memory.
    if (m_okStep && !m_okStep())
        return;
    EndDialog(IDOK);
}

// --- Materials -----------------------------------------------------------------------------------

namespace {

// One editor per kind of record, shared by all dialogs of that kind and empty until SetEditor is
// called. With it empty, EditWith returns false and nothing opens.
RecordEditor& MaterialEditor()
{
    static RecordEditor editor;
    return editor;
}
RecordEditor& SlabEditor()
{
    static RecordEditor editor;
    return editor;
}
RecordEditor& CorrectionsEditor()
{
    static RecordEditor editor;
    return editor;
}

} // namespace

CDlgZorMaterialDatabase::CDlgZorMaterialDatabase(QWidget* parent) : CDlgZorDatabaseBase(IDD, parent)
{
    setWindowTitle("Database of materials");
    SetDlgItemText(IDC_EXPORT_LABEL, "Material ready for export into the Process:");
}

void CDlgZorMaterialDatabase::SetEditor(RecordEditor editor)
{
    MaterialEditor() = std::move(editor);
}

const RecordEditor& CDlgZorMaterialDatabase::GetEditor()
{
    return MaterialEditor();
}

bool CDlgZorMaterialDatabase::EditRecord(CDbRecordBase* record)
{
    return EditWith(MaterialEditor(), record);
}

// A material that fails the check is offered for editing, and the answer is then the editor's:
// true on OK, otherwise false with the record restored.
bool CDlgZorMaterialDatabase::ValidateMaterial(CDbRecordBase* record)
{
    auto* material = plat::DynamicDowncast<CSteelDbRecord>(record);
    if (!material)
        return false;
    if (IsValidMaterial(*material))
        return true;
    plat::MessageBox(IDS_INVALID_CHEMISTRY, MB_OK | MB_ICONEXCLAMATION);
    return EditWith(MaterialEditor(), material);
}

CDlgZorSlabDatabase::CDlgZorSlabDatabase(QWidget* parent) : CDlgZorDatabaseBase(IDD, parent)
{
    setWindowTitle("Database of slabs");
    SetDlgItemText(IDC_EXPORT_LABEL, "Slab ready for export into the Process:");
}

void CDlgZorSlabDatabase::SetEditor(RecordEditor editor)
{
    SlabEditor() = std::move(editor);
}

const RecordEditor& CDlgZorSlabDatabase::GetEditor()
{
    return SlabEditor();
}

bool CDlgZorSlabDatabase::EditRecord(CDbRecordBase* record)
{
    return EditWith(SlabEditor(), record);
}

void CDlgZorSlabDatabase::UpdatePopupMenu()
{
    CDlgZorDatabaseBase::UpdatePopupMenu();
    // Has to follow the base call, which switches Modify on whenever a record is selected.
    if (!SlabEditor())
        SetMenuEnabled(ID_DB_MODIFY, false);
}

CDlgZorMetCorrectionsDatabase::CDlgZorMetCorrectionsDatabase(QWidget* parent) : CDlgZorDatabaseBase(IDD, parent)
{
    setWindowTitle("Database of Mechanical properties corrections");
    SetDlgItemText(IDC_EXPORT_LABEL, "Corrections ready for export into the Process:");
}

bool CDlgZorMetCorrectionsDatabase::Initialize()
{
    // Selects the corrections menu; the id is read when the context menu opens.
    SetMenuId(1290);
    return CDlgZorDatabaseBase::Initialize();
}

void CDlgZorMetCorrectionsDatabase::SetEditor(RecordEditor editor)
{
    CorrectionsEditor() = std::move(editor);
}

const RecordEditor& CDlgZorMetCorrectionsDatabase::GetEditor()
{
    return CorrectionsEditor();
}

bool CDlgZorMetCorrectionsDatabase::EditRecord(CDbRecordBase* record)
{
    return EditWith(CorrectionsEditor(), record);
}

// Lists only the records whose layout has the given id, so rows and database indexes can differ.
// layoutOf supplies the layout, which keeps the concrete record type out of this method. A null
// layout or an object that is no database record ends the filling with false, and the rows added
// so far stay.
bool CDlgZorDatabaseBase::FillListOfLayout(const std::string& layoutId,
                                           const std::function<const CLayout*(CBasicObject*)>& layoutOf)
{
    QListWidget* list = List();
    bool ok = true;
    m_filling = true;
    list->clear();
    SetCurrentRecord(nullptr);
    for (int i = 0; m_database && i < m_database->GetCount(); ++i) {
        const CLayout* layout = layoutOf(m_database->GetAt(i));
        auto* record = plat::DynamicDowncast<CDbRecordBase>(m_database->GetAt(i));
        if (!layout || !record) {
            ok = false;
            break;
        }
        if (layout->GetLayoutID() != layoutId)
            continue;
        auto* item = new QListWidgetItem(QString::fromStdString(record->Name), list);
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(record)));
    }
    m_filling = false;
    UpdateData(false);
    UpdateDialogControls(*this, false);
    return ok;
}

// --- Technologies --------------------------------------------------------------------------------

CDlgZorTechnologyDatabase::CDlgZorTechnologyDatabase(QWidget* parent) : CDlgZorDatabaseBase(IDD, parent)
{
    setWindowTitle("Database of Technologies");
    SetDlgItemText(IDC_EXPORT_LABEL, "Technology ready for export into the Process:");
}

bool CDlgZorTechnologyDatabase::Initialize()
{
    SetMenuId(903);
    return CDlgZorDatabaseBase::Initialize();
}

bool CDlgZorTechnologyDatabase::FillList()
{
    auto* process = plat::DynamicDowncast<CTechnologyDbRecord>(GetProcessRecord());
    // The process decides which layout is shown. Without a technology record from it the list is
    // left as it is, and the false result makes Initialize stop.
    if (!process)
        return false;
    return FillListOfLayout(process->GetLayout().GetLayoutID(), [](CBasicObject* object) -> const CLayout* {
        auto* record = plat::DynamicDowncast<CTechnologyDbRecord>(object);
        return record ? &record->GetLayout() : nullptr;
    });
}

// A process layout can hold several technologies, so the name is compared with each of them
// instead of with the process record's own name. The first match asks the user, and no match
// allows the export.
bool CDlgZorTechnologyDatabase::CanExport(CDbRecordBase* record)
{
    auto* process = plat::DynamicDowncast<CTechnologyDbRecord>(GetProcessRecord());
    if (!record || !process)
        return false;
    const CLayout& layout = process->GetLayout();
    for (int i = 0; i < layout.GetTechnologyCount(); ++i) {
        const CTechnology* technology = layout.GetTechnology(i);
        if (technology && technology->GetName() == record->Name)
            return plat::MessageBox(IDS_REWRITE_PROCESS_ITEM, MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    return true;
}

bool CDlgZorTechnologyDatabase::RenameRecord(CDbRecordBase* record)
{
    auto* technologyRecord = plat::DynamicDowncast<CTechnologyDbRecord>(record);
    // Checked before the dialog appears, so that the user is not asked for a name that could not
    // be carried over to the technology.
    if (!technologyRecord || !technologyRecord->GetLayout().GetCurrentTechnology())
        return false;
    if (!CDlgZorDatabaseBase::RenameRecord(record))
        return false;
    // The name lives in both the record and its current technology, and the two have to stay
    // equal. OnImport gets the same treatment, since it renames its clone through this override.
    technologyRecord->GetLayout().GetCurrentTechnology()->SetName(record->Name);
    return true;
}

// --- The owner -----------------------------------------------------------------------------------

int RunDatabaseDialog(CDlgZorDatabaseBase& dialog, CZorDatabaseBase& database, const std::string& path,
                      const std::string& locale)
{
    // A file that exists but could not be read completely must not be replaced by what was read of
    // it: the user is told why, and only a changed database is saved. Before that the file is
    // looked at again: once removed, the records are saved there; once mended, its records take
    // the place of the changed ones, for a second OK to keep; while it still cannot be read, the
    // reason is told again and the records go to a file of the user's choice.
    bool damaged = !database.CanSaveTo(path);
    // A copy of the records as loaded, used to tell on OK whether anything changed. If it cannot
    // be made, the database is treated as changed.
    std::unique_ptr<plat::Object> snapshotObject = database.GetRuntimeClass()->CreateObject();
    auto* snapshot = plat::DynamicDowncast<CZorDatabaseBase>(snapshotObject.get());
    if (snapshot)
        snapshot->Copy(database);
    const LoadFailureMessages messages{plat::FormatString(IDS_UNEXPECTED_FORMAT, {path}),
                                       LoadMessage(IDS_RECORDS_READ_AGAIN, path)};
    if (damaged) {
        // The most specific cause wins: the file itself cannot be read, then its folder, and
        // otherwise the content has an unexpected format.
        const std::string reason =
            LoadFailures::FileError(path) ? FileUnreadableMessage(IDS_FILE_UNREADABLE, path)
            : LoadFailures::FolderUnreadable(path) ? LoadMessage(IDS_FOLDER_UNREADABLE, path)
                                                   : messages.refused;
        plat::MessageBox(reason, MB_OK | MB_ICONEXCLAMATION);
    }
    dialog.SetDatabase(&database);
    // The step captures local variables by reference, so it is valid only while this function
    // runs, which covers DoModal below.
    dialog.SetOkStep([&] {
        std::string target = path;
        if (damaged) {
            // Nothing was changed, so the dialog may close without writing and the damaged file
            // stays as it is.
            if (snapshot && snapshot->IsEqual(database))
                return true;
            const LoadFailures::Recheck found = database.RecheckLoadFailure(path);
            const auto showMended = [&] {
                // With the flag cleared, the next OK skips this whole branch and goes straight to
                // the normal save. Initialize is needed because the rows still point to the
                // records that were replaced.
                damaged = false;
                if (snapshot) {
                    snapshot->RemoveAll();
                    snapshot->Copy(database);
                }
                dialog.Initialize();
            };
            if (found == LoadFailures::Recheck::Mended)
                return MaySaveOver(found, path, messages, showMended);
            // When saving may go ahead, for instance because the file is gone, target is still the
            // original path and the save below writes there.
            if (!SaveMayGoAhead(found)) {
                // The records may go into another file, which the program does not read: the
                // message says so, and the name offered is not the damaged file's in another case.
                plat::MessageBox(SaveRefusalReason(found, path, messages.refused) + "\n" +
                                     LoadMessage(IDS_SAVE_ELSEWHERE, path),
                                 MB_OK | MB_ICONEXCLAMATION);
                plat::FileDialogOptions options;
                options.filter = "XML Files (*.xml)|*.xml|All Files (*.*)|*.*||";
                options.defaultExtension = "xml";
                options.fileName = SpareFileName(path);
                // Cancelling returns false, so the database dialog stays open and the changes are
                // not lost.
                if (!plat::CommonDialogs::SaveFile(options, target))
                    return false;
                // The same file by another spelling is refused for the same reason.
                if (!database.CanSaveTo(target))
                    return MaySaveOver(found, target, messages);
            }
        }
        // Written by someone else since it was read: the user decides, and No keeps the dialog
        // open with the changes unsaved.
        SaveTexts texts;
        texts.failed = plat::LoadString(IDS_SAVE_FAILED) + "\n" + target;
        texts.valuesStay = true;
        return database.Save(target, texts) == FileAct::Done;
    });
    CLocaleGuard guard(locale, "English");
    return dialog.DoModal();
}

int OpenDatabaseDialog(DatabaseKind kind, CDbRecordBase* exportTarget, CDbRecordBase* processRecord,
                       QWidget* parent, const std::string& locale, bool* exported)
{
    const CZorSettings* settings = GetZorSettings();
    // Declared before the dialog, so it is destroyed after it; the dialog holds a plain pointer to
    // the database and its records.
    std::unique_ptr<CZorDatabaseBase> database;
    std::unique_ptr<CDlgZorDatabaseBase> dialog;
    std::string folder;
    std::string_view file;
    // Each kind sets database, dialog, folder and file name together. A new kind needs a case of
    // its own, because both pointers are dereferenced below. Without settings the folder is empty.
    switch (kind) {
    case DatabaseKind::Slabs:
        database = std::make_unique<CZorSlabDatabase>();
        dialog = std::make_unique<CDlgZorSlabDatabase>(parent);
        folder = settings ? settings->GetRegistrySettings().GetSlabsFolder() : std::string();
        file = kSlabDatabaseFile;
        break;
    case DatabaseKind::Materials:
        database = std::make_unique<CZorSteelDatabase>();
        dialog = std::make_unique<CDlgZorMaterialDatabase>(parent);
        folder = settings ? settings->GetRegistrySettings().GetMaterialsFolder() : std::string();
        file = kSteelDatabaseFile;
        break;
    case DatabaseKind::MetCorrections:
        database = std::make_unique<CZorMetCorrectionsDatabase>();
        dialog = std::make_unique<CDlgZorMetCorrectionsDatabase>(parent);
        folder = settings ? settings->GetRegistrySettings().GetIraFolder() : std::string();
        file = kMetCorrectionsDatabaseFile;
        break;
    case DatabaseKind::Technologies:
        database = std::make_unique<CZorTechnologyDatabase>();
        dialog = std::make_unique<CDlgZorTechnologyDatabase>(parent);
        folder = settings ? settings->GetRegistrySettings().GetTechnologiesFolder() : std::string();
        file = kTechnologyDatabaseFile;
        break;
    }
    const std::string path = MakeDatabasePath(folder, file);
    // The result is not looked at here; RunDatabaseDialog learns of a failed load through
    // CanSaveTo and tells the user.
    database->LoadFromFile(path);
    dialog->SetExportTarget(exportTarget);
    dialog->SetProcessRecord(processRecord);
    const int result = RunDatabaseDialog(*dialog, *database, path, locale);
    // OnExport writes into the target at once, while this flag reports an export only if the
    // dialog was also closed with OK.
    if (exported)
        *exported = result == IDOK && dialog->IsRecordExported();
    return result;
}
