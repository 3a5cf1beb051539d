#include "conditions/ui/ConditionsList.h"

#include "platform/ui/PopupMenu.h"

#include "conditions/ColorGenerator.h"
#include "conditions/ui/CondBase.h"
#include "conditions/ui/ConditionsBrowser.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/OneLineEdit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include <stdexcept>

using namespace ConditionSpace;
using plat::MenuItem;

namespace {

constexpr unsigned kNoConditions = 2781;
constexpr unsigned kColorTitle = 2702;
constexpr unsigned kModelRefused = 2829;
constexpr unsigned kDatabaseTitle = 2761;

QColor ToQColor(COLORREF colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// Fills a cell that has a colour instead of drawing its text.
class CellColorDelegate : public QStyledItemDelegate {
public:
    explicit CellColorDelegate(CListCtrlClr* list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        COLORREF colour = 0;
        if (m_list->GetCellColor(index.row(), index.column(), colour)) {
            painter->fillRect(option.rect, ToQColor(colour));
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    CListCtrlClr* m_list;
};

std::vector<plat::MenuTable> BuildMenus()
{
    const auto cmd = MenuItem::Command;
    const auto sep = MenuItem::Separator;
    const MenuItem editing[] = {cmd(41008, "&Modify"), cmd(41009, "&Rename"), cmd(41010, "&Delete"), sep()};
    auto with = [&](std::vector<MenuItem> head, std::vector<MenuItem> tail) {
        head.insert(head.end(), std::begin(editing), std::end(editing));
        head.insert(head.end(), tail.begin(), tail.end());
        return std::vector<MenuItem>{MenuItem::Popup("Menu", head)};
    };
    std::vector<plat::MenuTable> menus;
    menus.push_back(
        {2100,
         with({MenuItem::Popup("&New", {cmd(41018, "Time &independent"), cmd(41019, "Time &dependent")})},
              {cmd(41014, "Copy from &Assembly"), sep(), cmd(41015, "&Copy from Database"),
               cmd(41016, "&Save into Database")})});
    menus.push_back({2103, {MenuItem::Popup("Menu", {cmd(41027, "&Copy to Database")})}});
    menus.push_back({2104, with({cmd(41007, "&New")}, {cmd(41014, "&Copy from Assembly")})});
    menus.push_back({2105, with({cmd(41007, "&New")},
                                {cmd(41014, "&Copy from Assembly"), sep(),
                                 cmd(41015, "&Insert from Database"), cmd(41016, "&Save into Database")})});
    menus.push_back({2106, {MenuItem::Popup("Menu", {cmd(41027, "&Copy to Assembly")})}});
    menus.push_back({2108, {MenuItem::Popup("_POPUP_", {cmd(2840, "Copy from Assembly")})}});
    menus.push_back({2109, {MenuItem::Popup("Menu", {cmd(41027, "&Copy to Time Sequence")})}});
    menus.push_back({2110, with({cmd(41007, "&New")},
                                {cmd(41014, "Copy from &Assembly"), sep(), cmd(41015, "&Copy from Database"),
                                 cmd(41016, "&Save into Database")})});
    return menus;
}

} // namespace

std::string LimitNameLength(const std::string& name, int count)
{
    const std::u32string wide = QString::fromStdString(name).toStdU32String();
    if (count < 0 || wide.size() <= static_cast<std::size_t>(count))
        return name;
    return QString::fromStdU32String(wide.substr(0, static_cast<std::size_t>(count))).toStdString();
}

// --- CListCtrlWithDefaultText

CListCtrlWithDefaultText::CListCtrlWithDefaultText(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
}

void CListCtrlWithDefaultText::AddDefaultTextLine(const std::string& text, const QColor& color,
                                                  const QFont& font)
{
    m_defaultLines.push_back({text, color, font});
    viewport()->update();
}

void CListCtrlWithDefaultText::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    if (!ShowsDefaultText())
        return;
    QPainter painter(viewport());
    int y = 4;
    for (const DefaultTextLine& line : m_defaultLines) {
        painter.setFont(line.Font);
        painter.setPen(line.Color);
        const int height = QFontMetrics(line.Font).height();
        painter.drawText(QRect(0, y, viewport()->width(), height), Qt::AlignHCenter | Qt::AlignTop,
                         QString::fromStdString(line.Text));
        y += height;
    }
}

// --- CListCtrlClr

CListCtrlClr::CListCtrlClr(QWidget* parent) : CListCtrlWithDefaultText(parent)
{
    setItemDelegate(new CellColorDelegate(this));
}

void CListCtrlClr::SetCellColor(int row, int column, COLORREF colour)
{
    m_cellColors[CellKey(row, column)] = colour;
    viewport()->update();
}

bool CListCtrlClr::GetCellColor(int row, int column, COLORREF& colour) const
{
    const auto found = m_cellColors.find(CellKey(row, column));
    if (found == m_cellColors.end())
        return false;
    colour = found->second;
    return true;
}

// --- CConditionsList

CConditionsList::CConditionsList(QWidget* parent) : CListCtrlClr(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

CConditionsList::~CConditionsList() = default;

const MenuItem* CConditionsList::ContextMenu(int menuId)
{
    static const std::vector<plat::MenuTable> menus = BuildMenus();
    for (const plat::MenuTable& menu : menus) {
        if (static_cast<int>(menu.id) == menuId)
            return &menu.items.front();
    }
    return nullptr;
}

std::map<unsigned, bool> CConditionsList::EnableMenuItemsByMask(const MenuItem& popup, int flags,
                                                                int* setBits)
{
    std::map<unsigned, bool> enabled;
    int count = 0;
    for (std::size_t position = 0; position < popup.items.size(); ++position) {
        const bool on = position < 31 && (flags & (1 << position)) != 0;
        if (on)
            ++count;
        const MenuItem& item = popup.items[position];
        if (!item.IsSeparator() && !item.IsPopup())
            enabled[item.id] = on;
    }
    if (setBits)
        *setBits = count;
    return enabled;
}

CConditionsList::PopupSeam& CConditionsList::PopupMenuSeam()
{
    static PopupSeam seam;
    return seam;
}

bool CConditionsList::LoadConditionsFile(const std::string&, int)
{
    return false;
}
void CConditionsList::GetConditionInfo(int, int, CConditionInterface&) {}
int CConditionsList::GetConditionCount(int)
{
    return 0;
}
void CConditionsList::ModifyCondition(int) {}
void CConditionsList::SetConditionColor(COLORREF, int) {}
COLORREF CConditionsList::GetConditionColor(int)
{
    return 0;
}
bool CConditionsList::GetConditionsFilePath(int, std::string&, const std::string&)
{
    return false;
}
void CConditionsList::SetColumnTitle() {}
bool CConditionsList::HasSourceConditions()
{
    return false;
}
void CConditionsList::CopyConditionsFrom(CConditionManager*) {}
void CConditionsList::AddConditionCopyTo(int, CConditionManager*) {}
bool CConditionsList::IsConditionHidden(int)
{
    return false;
}
void CConditionsList::FillList() {}
bool CConditionsList::ConfirmDeletion(std::vector<int>&, int)
{
    return false;
}
void CConditionsList::DeleteConditions(std::vector<int>&) {}
bool CConditionsList::AreModelsAccepted(CConditionManager*)
{
    return false;
}
bool CConditionsList::IsSetEmpty(CConditionManager*)
{
    return true;
}

int CConditionsList::GetRowCondition(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_rowToCondition.size()))
        throw std::invalid_argument("row outside the list");
    return m_rowToCondition[static_cast<std::size_t>(row)];
}

int CConditionsList::GetConditionRow(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_conditionToRow.size()))
        throw std::invalid_argument("condition outside the list");
    return m_conditionToRow[static_cast<std::size_t>(index)];
}

void CConditionsList::InsertConditionRow(int index)
{
    if (index < 0 || IsConditionHidden(index))
        return;
    if (static_cast<int>(m_conditionToRow.size()) <= index)
        m_conditionToRow.resize(static_cast<std::size_t>(index) + 1, -1);
    const int row = static_cast<int>(m_rowToCondition.size());
    m_rowToCondition.push_back(index);
    m_conditionToRow[static_cast<std::size_t>(index)] = row;

    CConditionInterface info;
    GetConditionInfo(index, kShownSet, info);
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(info.Name));
    item->setData(0, Qt::UserRole, index);
    addTopLevelItem(item);
    OnRowInserted(row, index);
    if (!IsDatabaseView())
        SetCellColor(row, columnCount() - 1, GetConditionColor(index));
}

bool CConditionsList::SelectRow(int row)
{
    if (row < 0 || row >= topLevelItemCount())
        return false;
    QTreeWidgetItem* item = topLevelItem(row);
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
    return true;
}

void CConditionsList::DeselectAll()
{
    clearSelection();
    setCurrentItem(nullptr);
}

int CConditionsList::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

std::string CConditionsList::RowText(int row, int column) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->text(column).toStdString() : std::string();
}

bool CConditionsList::CanCopy()
{
    if (!TargetList && !TargetObject)
        return HasSourceConditions();
    return SelectedRow() >= 0 || HasSourceConditions();
}

COLORREF CConditionsList::NewConditionColor()
{
    CColorGenerator* colours = m_colors ? m_colors : m_facade ? m_facade->ColorGenerator.get() : nullptr;
    return colours ? colours->GetNewColor() : 0;
}

void CConditionsList::ReleaseConditionColor(COLORREF colour)
{
    CColorGenerator* colours = m_colors ? m_colors : m_facade ? m_facade->ColorGenerator.get() : nullptr;
    if (colours)
        colours->ReleaseColor(colour);
}

void CConditionsList::UpdateMenuFlags()
{
    const bool shown = m_shown != nullptr;
    const bool selected = shown && SelectedRow() >= 0;
    auto set = [this](int bit, bool on) { MenuFlags = on ? (MenuFlags | bit) : (MenuFlags & ~bit); };
    switch (MenuId) {
    case 2100:
    case 2105: {
        set(0x1, shown);
        set(0x2, selected);
        set(0x4, selected);
        set(0x8, selected);
        set(0x20, shown);
        set(0x80, shown);
        bool savable = selected;
        if (savable && MenuId == HeatListMenuId) {
            // A time sequence cannot go into the databases.
            const int index = GetRowCondition(SelectedRow());
            if (index >= 0 && index < static_cast<int>(m_shown->Heats.size()) &&
                m_shown->Heats[static_cast<std::size_t>(index)] &&
                m_shown->Heats[static_cast<std::size_t>(index)]->ALPHA.DependencyCode == DEPENDENCY_INTERVALS)
                savable = false;
        }
        set(0x100, savable);
        break;
    }
    case 2104:
        set(0x1, shown);
        set(0x2, selected);
        set(0x4, selected);
        set(0x8, selected);
        set(0x20, shown);
        set(0x80, shown && HasSourceConditions());
        break;
    case 2103:
    case 2106:
    case 2109:
        set(0x1, CanCopy());
        break;
    default:
        break;
    }
}

void CConditionsList::OnContextMenu(QPoint screenPoint)
{
    if (screenPoint == QPoint(-1, -1))
        screenPoint = viewport()->mapToGlobal(QPoint(5, 5));
    LastMenuPoint = screenPoint;
    const MenuItem* popup = ContextMenu(MenuId);
    if (!popup)
        return;
    UpdateMenuFlags();
    LastMenuFlags = MenuFlags;
    int setBits = 0;
    const std::map<unsigned, bool> enabled = EnableMenuItemsByMask(*popup, MenuFlags, &setBits);
    if (setBits == 0)
        return;
    unsigned chosen = 0;
    if (PopupMenuSeam()) {
        chosen = PopupMenuSeam()(*popup, enabled, screenPoint);
    } else {
        plat::PopupMenuRequest request;
        request.popup = popup;
        for (const auto& [id, on] : enabled) {
            if (!on)
                request.grayed.insert(id);
        }
        chosen = plat::TrackPopupMenu(this, request, screenPoint);
    }
    if (chosen != 0)
        OnCommand(chosen);
}

void CConditionsList::contextMenuEvent(QContextMenuEvent* event)
{
    OnContextMenu(event->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : event->globalPos());
    event->accept();
}

void CConditionsList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape closes whatever window hosts the list.
        if (QWidget* host = window(); host && host != this)
            host->close();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete)
        DeleteSelected();
    CListCtrlClr::keyPressEvent(event);
}

void CConditionsList::resizeEvent(QResizeEvent* event)
{
    CListCtrlClr::resizeEvent(event);
    SetColumnWidths(viewport()->width());
}

void CConditionsList::showEvent(QShowEvent* event)
{
    CListCtrlClr::showEvent(event);
    if (!event->spontaneous())
        OnShown();
}

void CConditionsList::SetColumnWidths(int cx)
{
    if (IsDatabaseView() || columnCount() < 2) {
        setColumnWidth(0, cx);
    } else {
        setColumnWidth(0, 4 * cx / 5);
        setColumnWidth(1, cx / 5);
    }
}

void CConditionsList::AddNoConditionsText()
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(14);
    font.setWeight(QFont::Normal);
    AddDefaultTextLine(plat::LoadString(kNoConditions), QColor(255, 0, 0), font);
}

void CConditionsList::CreateColumns()
{
    CreateColumnsWith({QString()});
}

void CConditionsList::CreateColumnsWith(QStringList titles)
{
    if (!IsDatabaseView())
        titles << QString::fromStdString(plat::LoadString(kColorTitle));
    setColumnCount(static_cast<int>(titles.size()));
    setHeaderLabels(titles);
    SetColumnTitle();
    AddNoConditionsText();
}

void CConditionsList::Create()
{
    if (m_created)
        return;
    m_created = true;
    CreateColumns();
}

void CConditionsList::OnShown()
{
    Create();
    if (m_facade)
        m_options = m_facade->GetGlobalOptions();
    FillList();
    DeselectAll();
    SelectRow(0);
    if (CopyStateChanged)
        CopyStateChanged();
}

bool CConditionsList::OnCommand(unsigned id)
{
    switch (id) {
    case ID_MODIFY: {
        const int row = SelectedRow();
        if (row >= 0 && row < topLevelItemCount())
            ModifyCondition(row);
        return true;
    }
    case ID_RENAME:
        if (RenameRequested)
            RenameRequested();
        else
            StartRename(SelectedRow());
        return true;
    case ID_COPY_FROM_DATABASE:
        if (m_facade) {
            // The databases are read into a set of their own that lives while the browser is open.
            CConditionManager databases;
            m_facade->LoadDatabases(&databases);
            BrowseConditions(*m_facade, plat::LoadString(kDatabaseTitle), true, &databases, this, nullptr,
                             2106);
        }
        return true;
    case ID_SAVE_INTO_DATABASE:
        if (m_facade && SelectedRow() >= 0) {
            CConditionManager offered;
            AddConditionCopyTo(GetRowCondition(SelectedRow()), &offered);
            SaveIntoDatabase(*m_facade, &offered);
        }
        return true;
    case ID_DELETE:
        DeleteSelected();
        return true;
    case ID_COPY_FROM_ASSEMBLY:
        if (m_facade) {
            m_facade->CopyTargetList = this;
            m_facade->CopyTargetDialog = nullptr;
            m_facade->OnCopyFromAssembly(0);
        }
        return true;
    case ID_COPY_INTO_DATABASE:
        CopyConditionsFrom(m_source);
        if (CopyStateChanged)
            CopyStateChanged();
        return true;
    case ID_COPY_TO_TARGET:
        CopyToTarget();
        return true;
    default:
        return false;
    }
}

void CConditionsList::DeleteSelected()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    std::vector<int> collected;
    ConfirmDeletion(collected, GetRowCondition(row));
    DeleteConditions(collected);
    FillList();
    DeselectAll();
    if (topLevelItemCount() > 0)
        SelectRow(row < topLevelItemCount() ? row : topLevelItemCount() - 1);
}

void CConditionsList::RemoveRefusedConditions(CConditionManager& temporary)
{
    if (!m_facade)
        return;
    const CCondBase::Mismatches refused = m_facade->CollectModelMismatches(temporary);
    if (refused.Motions.empty() && refused.Contacts.empty() && refused.Heats.empty() &&
        refused.PressureTensions.empty())
        return;
    plat::MessageBox(kModelRefused, MB_OK);
    auto drop = [](auto& list, const auto& out) {
        for (const auto* condition : out) {
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (list[i].get() == condition) {
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            }
        }
    };
    drop(temporary.Motions, refused.Motions);
    drop(temporary.Contacts, refused.Contacts);
    drop(temporary.Heats, refused.Heats);
    drop(temporary.PressureTensions, refused.PressureTensions);
}

void CConditionsList::CopyToTarget()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    CConditionManager temporary;
    AddConditionCopyTo(GetRowCondition(row), &temporary);
    if (TargetObject) {
        if (TargetObject->SourceKind() != 2)
            RemoveRefusedConditions(temporary);
        TargetObject->TakeConditions(temporary);
    }
    if (TargetList) {
        if (!TargetList->IsDatabaseView())
            RemoveRefusedConditions(temporary);
        TargetList->CopyConditionsFrom(&temporary);
    }
}

void CConditionsList::StartRename(int row)
{
    if (row < 0 || row >= topLevelItemCount())
        return;
    delete m_renameEditor;
    m_renameRow = row;
    m_renameEditor = new QLineEdit(viewport());
    m_renameEditor->setText(topLevelItem(row)->text(0));
    plat::LimitCharacters(m_renameEditor, 32);
    m_renameEditor->setGeometry(visualItemRect(topLevelItem(row))
                                    .adjusted(0, 0, 0, 0)
                                    .intersected(QRect(0, 0, columnWidth(0), viewport()->height())));
    m_renameEditor->selectAll();
    m_renameEditor->show();
    m_renameEditor->setFocus();
    QLineEdit* editor = m_renameEditor;
    auto finish = [this, editor] {
        if (m_renameEditor != editor)
            return;
        m_renameEditor = nullptr;
        if (m_renameRow >= 0 && m_renameRow < topLevelItemCount()) {
            topLevelItem(m_renameRow)->setText(0, editor->text());
            EndRename(m_renameRow);
        }
        editor->deleteLater();
    };
    connect(editor, &QLineEdit::editingFinished, this, finish);
}

void CConditionsList::EndRename(int) {}
