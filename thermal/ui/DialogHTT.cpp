#include "thermal/ui/DialogHTT.h"

#include "dialogs/ZorTableEx.h"
#include "platform/core/Strings.h"
#include "platform/core/SystemColors.h"
#include "thermal/HtcGroup.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr unsigned IDS_PROCESS_SETUPS = 798;
constexpr COLORREF kClickedColour = RGB(192, 192, 192);
constexpr COLORREF kContextColour = RGB(255, 255, 0);

} // namespace

const plat::MenuTable& HttCollectionMenu()
{
    static const plat::MenuTable menu{
        790,
        {plat::MenuItem::Popup("Collection",
                               {plat::MenuItem::Command(CDialogHTTEx::ID_DUPLICATE, "&Duplicate"),
                                plat::MenuItem::Command(CDialogHTTEx::ID_DELETE, "&Delete")})}};
    return menu;
}

CDialogHTTBase::CDialogHTTBase(unsigned templateId, QWidget* parent) : CZorDialogBase(templateId, parent) {}

CDialogHTTEx::CDialogHTTEx(QWidget* parent) : CDialogHTTBase(IDD, parent)
{
    setWindowTitle("Heat Transfer Templates");
    auto* layout = new QVBoxLayout(this);
    m_table = AddControl(IDC_TABLE, new CZorTableEx(this));
    m_table->SetControlId(IDC_TABLE);
    layout->addWidget(m_table, 3);
    auto* description = new QPlainTextEdit(this);
    description->setReadOnly(true);
    layout->addWidget(AddControl(IDC_DESCRIPTION, description), 1);
    layout->addWidget(new QLabel("Modification of a process setup is possible after double-clicking", this));
    layout->addWidget(new QLabel("the corresponding table cell!", this));
    AddOkCancelButtons();
    SetDialogUnitSize(290, 266);

    m_table->SetNotifyHandler([this](const plat::GridNotify& notify) {
        switch (notify.code) {
        case plat::NM_CLICK:
            OnTableClick(notify.row, notify.col);
            return true;
        case plat::NM_DBLCLK:
            OnTableDoubleClick(notify.row, notify.col);
            return true;
        case ZTN_CONTEXTMENU:
            OnTableContextMenu(notify.row, notify.point);
            return true;
        default:
            return false;
        }
    });
    OnCommand(ID_DUPLICATE, [this] { OnDuplicate(); });
    OnCommand(ID_DELETE, [this] { OnDelete(); });
}

bool CDialogHTTEx::OnInitDialog()
{
    CZorDialogBase::OnInitDialog();
    InitTable();
    FillTable(true);
    UpdateData(false);
    return true;
}

void CDialogHTTEx::InitTable()
{
    m_table->DeleteAllItems();
    m_table->SetDefaultCellType(CZorTableCellEx::Class());
    m_table->SetColumnCount(3);
    m_table->SetRowCount(1);
    m_table->SetFixedColumnCount(0);
    m_table->SetFixedRowCount(1);
    m_table->SetItemText(0, 1, m_title);
    m_table->SetItemText(0, 2, plat::LoadString(IDS_PROCESS_SETUPS));
    m_table->EnableTitleTips(false);
    m_table->EnableSelection(false);
    m_table->SetEditable(false);
    m_table->SetTreeColumn(1);
}

void CDialogHTTEx::FillTable(bool rebuild)
{
    if (!m_group)
        return;
    m_table->setUpdatesEnabled(false);
    m_table->ResetCellBackColours();
    if (rebuild)
        m_table->DeleteNonFixedRows();

    const int perCollection = m_group->GetCountInCollection();
    const int active = m_group->GetActiveCollection();
    const COLORREF normal = plat::GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF grey = plat::GetSysColor(COLOR_GRAYTEXT);
    if (perCollection > 0) {
        int collection = -1;
        int row = 0;
        for (int i = 0; i < m_group->GetItemCount(); ++i) {
            CHtcGroupItem* item = m_group->GetItem(i);
            if (!item)
                continue;
            if (i % perCollection == 0) {
                ++collection;
                row = rebuild ? m_table->InsertRow("") : row + 1;
                if (rebuild) {
                    m_table->SetCellType(row, 0, plat::GridBtnCell::Class());
                    m_table->SetCellType(row, 1, plat::GridTreeCell::Class());
                    if (auto* tree = plat::DynamicDowncast<plat::GridTreeCell>(m_table->GetCell(row, 1)))
                        tree->level = 1;
                }
                if (auto* box = plat::DynamicDowncast<plat::GridBtnCell>(m_table->GetCell(row, 0)))
                    box->SetupBtns(0, plat::DFCS_BUTTONCHECK, collection == active ? plat::DFCS_CHECKED : 0,
                                   15, "");
            }
            row = rebuild ? m_table->InsertRow("") : row + 1;
            if (rebuild) {
                m_table->SetCellType(row, 1, plat::GridTreeCell::Class());
                if (auto* tree = plat::DynamicDowncast<plat::GridTreeCell>(m_table->GetCell(row, 1)))
                    tree->level = 2;
            }
            m_table->SetItemText(row, 2, item->GetName());
            m_table->SetItemData(row, 2, reinterpret_cast<std::intptr_t>(static_cast<plat::Object*>(item)));
            m_table->SetItemFgColour(row, 2, collection == active ? normal : grey);
        }
    }
    for (int row = 1; row < m_table->GetRowCount(); ++row)
        m_table->SetRowExpanded(row, true);

    m_table->SetColumnWidth(0, 25);
    m_table->AutoSizeColumn(1, 175);
    m_table->AutoSizeColumn(2, 190);
    for (int col = 0; col < 3; ++col)
        for (int row = 1; row < m_table->GetRowCount(); ++row)
            m_table->SetItemState(row, col, m_table->GetItemState(row, col) | plat::GVIS_READONLY);
    m_table->setUpdatesEnabled(true);
    m_table->Refresh();
}

int CDialogHTTEx::CollectionOfRow(int row) const
{
    int boxes = 0;
    for (int r = 1; r <= row && r < m_table->GetRowCount(); ++r) {
        if (plat::DynamicDowncast<plat::GridBtnCell>(m_table->GetCell(r, 0)))
            ++boxes;
    }
    return std::max(boxes - 1, 0);
}

CHtcGroupItem* CDialogHTTEx::ItemOfCell(int row, int col) const
{
    if (!m_table->IsValid(row, col))
        return nullptr;
    auto* object = reinterpret_cast<plat::Object*>(m_table->GetItemData(row, col));
    return plat::DynamicDowncast<CHtcGroupItem>(object);
}

void CDialogHTTEx::OnTableClick(int row, int col)
{
    m_table->ResetCellBackColours();
    std::string description;
    if (col == 0 && m_group) {
        // The grid has toggled the box already; the checked one names the new active collection.
        auto* box = plat::DynamicDowncast<plat::GridBtnCell>(m_table->GetCell(row, 0));
        if (box && box->GetDrawCtlState(0) == plat::DFCS_CHECKED)
            m_group->SetActiveCollection(CollectionOfRow(row));
        FillTable(false);
    } else if (col == 2) {
        if (CHtcGroupItem* item = ItemOfCell(row, col)) {
            description = item->GetDescription();
            m_table->SetItemBkColour(row, col, kClickedColour);
            m_table->Refresh();
        }
    }
    SetDlgItemText(IDC_DESCRIPTION, description);
}

void CDialogHTTEx::OnTableDoubleClick(int row, int col)
{
    if (CHtcGroupItem* item = ItemOfCell(row, col)) {
        if (item->Edit(this) != 0)
            FillTable(false);
    }
    SetDlgItemText(IDC_DESCRIPTION, "");
}

void CDialogHTTEx::OnTableContextMenu(int row, QPoint at)
{
    if (row <= 0 || !m_group)
        return;
    m_contextRow = row;
    const plat::MenuItem& popup = HttCollectionMenu().items.front();
    std::map<unsigned, bool> enabled{{ID_DUPLICATE, true}, {ID_DELETE, m_group->GetCollectionCount() != 1}};
    int collectionRow = row;
    while (collectionRow > 1 && !plat::DynamicDowncast<plat::GridBtnCell>(m_table->GetCell(collectionRow, 0)))
        --collectionRow;
    m_table->SetItemBkColour(collectionRow, 2, kContextColour);
    m_table->Refresh();
    const unsigned chosen = m_table->TrackPopupMenu(popup, enabled, at);
    m_table->ResetCellBackColours();
    if (chosen)
        DispatchCommand(chosen);
}

void CDialogHTTEx::OnDuplicate()
{
    if (!m_group || m_contextRow <= 0)
        return;
    m_group->DuplicateCollection(CollectionOfRow(m_contextRow));
    FillTable(true);
}

void CDialogHTTEx::OnDelete()
{
    if (!m_group || m_contextRow <= 0 || m_group->GetCollectionCount() == 1)
        return;
    const int collection = CollectionOfRow(m_contextRow);
    const int active = m_group->GetActiveCollection();
    m_group->RemoveCollection(collection);
    if (active >= collection && active > 0)
        m_group->SetActiveCollection(active - 1);
    FillTable(true);
}
