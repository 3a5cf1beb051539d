#include "process/ui/DlgReviewOfHtc.h"

#include "dialogs/ZorTableEx.h"
#include "model/ElementKind.h"
#include "model/Layout.h"
#include "model/LayoutQueries.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "thermal/HtcGroup.h"
#include "thermal/SpecialGroups.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {

constexpr unsigned IDS_DEVICE = 164;
constexpr unsigned IDS_TEMPLATES = 165;
constexpr unsigned IDS_MODIFY = 166;
constexpr unsigned IDS_STANDARD = 807;
constexpr unsigned IDS_PARAMETRIC = 808;
constexpr unsigned IDS_WATER_BOX_SECTIONS = 975;
constexpr unsigned IDS_CONVEYOR_SECTIONS = 1005;
constexpr COLORREF kLevel2Colour = RGB(0xFF, 0xD7, 0xD7); // 0xD7D7FF as a COLORREF
constexpr COLORREF kItemColour = RGB(0xEB, 0xFA, 0xFA);   // 0xFAFAEB as a COLORREF
constexpr unsigned kModelStandard = 1;
constexpr unsigned kModelParametric = 2;

bool HasModel(const CLayoutElement& element)
{
    return element.IsOfKind(ElementKind::WaterBox) || element.IsOfKind(ElementKind::Stelmor);
}

CHtcGroupModel* ModelGroup(const CLayoutElement& element)
{
    return dynamic_cast<CHtcGroupModel*>(element.GetCurrentHtcGroup());
}

bool IsParametric(const CLayoutElement& element)
{
    const CHtcGroupModel* group = ModelGroup(element);
    return group && group->GetModel() == 1;
}

// Devices whose children the review does not list.
bool HidesChildren(const CLayoutElement& element)
{
    for (ElementKind kind :
         {ElementKind::Furnace, ElementKind::Descaler, ElementKind::InductionHeater,
          ElementKind::ThermoRoller, ElementKind::Shears, ElementKind::IntermediateSwitchBreakBase})
        if (element.IsOfKind(kind))
            return true;
    return IsParametric(element);
}

// Devices that show no templates of their own.
bool ShowsNoTemplates(const CLayoutElement& element)
{
    for (ElementKind kind :
         {ElementKind::Mill, ElementKind::StandBase, ElementKind::StandGroupBase, ElementKind::Loop,
          ElementKind::MeasuringPointBase, ElementKind::SwitchUp, ElementKind::SwitchDown,
          ElementKind::IntermediateSwitchBreakBase, ElementKind::ReversingMill})
        if (element.IsOfKind(kind))
            return true;
    return false;
}

const plat::MenuItem& ModelMenu()
{
    static const plat::MenuItem menu = plat::MenuItem::Popup(
        "Model", {plat::MenuItem::Command(kModelStandard, plat::LoadString(IDS_STANDARD)),
                  plat::MenuItem::Command(kModelParametric, plat::LoadString(IDS_PARAMETRIC))});
    return menu;
}

} // namespace

CDlgReviewOfHtcEx::CDlgReviewOfHtcEx(QWidget* parent) : CZorDialogBase(IDD, parent)
{
    setWindowTitle("Heat Transfer Templates of Layout Devices");
    auto* layout = new QVBoxLayout(this);
    m_table = AddControl(IDC_TABLE, new CZorTableEx(this));
    m_table->SetControlId(IDC_TABLE);
    layout->addWidget(m_table);
    AddOkCancelButtons();
    resize(620, 520);
    m_table->SetNotifyHandler([this](const plat::GridNotify& notify) {
        switch (notify.code) {
        case plat::NM_CLICK:
            if (notify.col == 2)
                OnButton(notify.row, notify.col);
            return true;
        case plat::NM_DBLCLK:
            OnDoubleClick(notify.row, notify.col);
            return true;
        default:
            return false;
        }
    });
}

bool CDlgReviewOfHtcEx::OnInitDialog()
{
    CZorDialogBase::OnInitDialog();
    if (!m_layout)
        return true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FillTable();
    // The devices' template rows start folded.
    for (int i = 0; i < static_cast<int>(m_levels.size()); ++i)
        if (m_levels[i] == 2)
            m_table->SetRowExpanded(i + 1, false);
    QApplication::restoreOverrideCursor();
    return true;
}

int CDlgReviewOfHtcEx::AddRow(int level, const std::string& text, CLayoutElement* element)
{
    const int row = m_table->InsertRow("");
    m_table->SetCellType(row, 0, plat::GridTreeCell::Class());
    if (auto* tree = plat::DynamicDowncast<plat::GridTreeCell>(m_table->GetCell(row, 0)))
        tree->level = level;
    m_table->SetItemText(row, 1, text);
    m_table->SetItemData(row, 1, reinterpret_cast<std::intptr_t>(static_cast<plat::Object*>(element)));
    for (int col = 0; col < 3; ++col)
        m_table->SetCellReadOnly(row, col, false);
    if (level == 2)
        m_table->SetItemBkColour(row, 1, kLevel2Colour);
    m_levels.push_back(level);
    return row;
}

void CDlgReviewOfHtcEx::FillTable()
{
    m_table->DeleteAllItems();
    m_levels.clear();
    m_table->SetDefaultCellType(CZorTableCellEx::Class());
    m_table->SetColumnCount(3);
    m_table->SetRowCount(1);
    m_table->SetFixedColumnCount(0);
    m_table->SetFixedRowCount(1);
    m_table->SetEditable(false);
    m_table->SetTreeColumn(0);
    m_table->SetItemText(0, 1, plat::LoadString(IDS_DEVICE));
    m_table->SetItemText(0, 2, plat::LoadString(IDS_TEMPLATES));
    m_table->SetItemFormat(0, 1, plat::DT_CENTER | plat::DT_VCENTER);
    m_table->SetItemFormat(0, 2, plat::DT_CENTER | plat::DT_VCENTER);
    const int width = m_table->viewport()->width();
    m_table->SetColumnWidth(0, 120);
    m_table->SetColumnWidth(1, std::max(width - 220, 150));
    m_table->SetColumnWidth(2, std::max(width - 120 - std::max(width - 220, 150) - 17, 100));
    if (!m_layout)
        return;
    AddRow(1, std::string(), nullptr);
    Counters counters; // restart on every fill
    for (int i = 0; i < m_layout->GetChildCount(); ++i)
        if (CLayoutElement* child = m_layout->GetChild(i))
            FillElement(*child, 1, counters);
    m_table->Refresh();
}

std::string CDlgReviewOfHtcEx::DeviceText(CLayoutElement& element, Counters& counters) const
{
    if (std::string caption = SwitchPartCaption(element); !caption.empty())
        return caption;
    const std::string name = element.GetName();
    if (element.IsOfKind(ElementKind::Mill) || element.IsOfKind(ElementKind::ReversingMill) ||
        element.IsOfKind(ElementKind::Loop) || HasModel(element)) {
        const int all = counters.allStands;
        counters = Counters();
        counters.allStands = all;
        return name;
    }
    if (element.IsOfKind(ElementKind::StandGroupBase))
        return plat::IsolatedIfDirectional(name) + plat::Printf(std::string(" %d"), ++counters.groups);
    if (element.IsOfKind(ElementKind::StandBase)) {
        ++counters.stands;
        return plat::IsolatedIfDirectional(name) +
               plat::Printf(std::string(" %d/%d "), counters.stands, ++counters.allStands);
    }
    if (element.IsOfKind(ElementKind::StelmorSection))
        return plat::IsolatedIfDirectional(name) + plat::Printf(std::string(" %d"), ++counters.sections);
    if (element.IsOfKind(ElementKind::WaterBoxSection))
        return plat::IsolatedIfDirectional(name) + plat::Printf(std::string(" %d"), ++counters.waterSections);
    return name;
}

void CDlgReviewOfHtcEx::FillElement(CLayoutElement& element, int base, Counters& counters)
{
    int level = base;
    if (element.IsOfKind(ElementKind::IntermediateSwitch)) {
        // The switch shows its own row with its group's button; the devices inside are not listed.
        const int row = AddRow(base + 1, element.GetName(), &element);
        AddModifyButton(row);
        return;
    }
    const bool switchNode =
        element.IsOfKind(ElementKind::SwitchUp) || element.IsOfKind(ElementKind::SwitchDown);
    if (!switchNode) {
        level = base + 1;
        const int row = AddRow(level, DeviceText(element, counters), &element);
        if (HasModel(element)) {
            const bool parametric = IsParametric(element);
            m_table->SetItemText(row, 2, plat::LoadString(parametric ? IDS_PARAMETRIC : IDS_STANDARD));
            m_table->SetItemData(row, 2, parametric ? 1 : 0);
            if (parametric) {
                const int sections =
                    AddRow(level + 1,
                           plat::LoadString(element.IsOfKind(ElementKind::WaterBox) ? IDS_WATER_BOX_SECTIONS
                                                                                    : IDS_CONVEYOR_SECTIONS),
                           &element);
                AddTemplates(element, sections, level + 1);
            }
        } else if (!ShowsNoTemplates(element)) {
            AddTemplates(element, row, level);
        }
    }
    if (HidesChildren(element))
        return;
    for (int i = 0; i < element.GetChildCount(); ++i)
        if (CLayoutElement* child = element.GetChild(i))
            FillElement(*child, level, counters);
}

void CDlgReviewOfHtcEx::AddModifyButton(int row)
{
    m_table->SetCellType(row, 2, plat::GridBtnCell::Class());
    if (auto* button = plat::DynamicDowncast<plat::GridBtnCell>(m_table->GetCell(row, 2)))
        button->SetupBtns(0, plat::DFCS_BUTTONPUSH, 0, 60, plat::LoadString(IDS_MODIFY));
}

void CDlgReviewOfHtcEx::AddTemplates(CLayoutElement& element, int row, int level)
{
    auto* group = dynamic_cast<CHtcGroupEx*>(element.GetCurrentHtcGroup());
    if (!group)
        return;
    AddModifyButton(row);
    for (int i = 0; i < group->GetCountInCollection(); ++i) {
        CHtcGroupItem* item = group->GetActiveItem(i);
        const int itemRow = AddRow(level + 1, item ? item->GetName() : std::string(), nullptr);
        m_table->SetItemData(itemRow, 1, reinterpret_cast<std::intptr_t>(static_cast<plat::Object*>(item)));
        m_table->SetItemBkColour(itemRow, 1, kItemColour);
        AddModifyButton(itemRow);
    }
}

void CDlgReviewOfHtcEx::RefreshItems(int row, CLayoutElement& element)
{
    const CHtcGroup* group = element.GetCurrentHtcGroup();
    if (!group)
        return;
    for (int i = 0; i < group->GetCountInCollection(); ++i) {
        const int itemRow = row + 1 + i;
        CHtcGroupItem* item = group->GetActiveItem(i);
        // The rows' items may be gone: an edit that was cancelled put copies in their place. The
        // rows are told by their colour, never by the objects they held.
        if (!m_table->IsValid(itemRow, 1) || m_table->GetItemBkColour(itemRow, 1) != kItemColour)
            break;
        m_table->SetItemText(itemRow, 1, item ? item->GetName() : std::string());
        m_table->SetItemData(itemRow, 1, reinterpret_cast<std::intptr_t>(static_cast<plat::Object*>(item)));
    }
    m_table->Refresh();
}

void CDlgReviewOfHtcEx::OnDoubleClick(int row, int col)
{
    if (col == 1)
        OnButton(row, col);
}

void CDlgReviewOfHtcEx::OnButton(int row, int col)
{
    if (row <= 0 || !m_table->IsValid(row, 1))
        return;
    auto* object = reinterpret_cast<plat::Object*>(m_table->GetItemData(row, 1));
    if (col == 2 && !plat::DynamicDowncast<plat::GridBtnCell>(m_table->GetCell(row, 2))) {
        // A model cell: the two models to choose from.
        auto* element = dynamic_cast<CLayoutElement*>(object);
        if (!element || !HasModel(*element))
            return;
        const unsigned chosen = m_table->TrackPopupMenu(ModelMenu(), {}, QCursor::pos());
        if (chosen)
            ChooseModel(row, chosen == kModelParametric ? 1 : 0);
        return;
    }
    if (auto* item = plat::DynamicDowncast<CHtcGroupItem>(object)) {
        item->Edit(this);
        m_table->SetItemText(row, 1, item->GetName());
        m_table->Refresh();
    } else if (auto* element = dynamic_cast<CLayoutElement*>(object)) {
        if (CHtcGroup* group = element->GetCurrentHtcGroup()) {
            group->Edit(m_table->GetItemText(row, 1), this);
            RefreshItems(row, *element);
        }
    }
}

void CDlgReviewOfHtcEx::ChooseModel(int row, int model)
{
    auto* element =
        dynamic_cast<CLayoutElement*>(reinterpret_cast<plat::Object*>(m_table->GetItemData(row, 1)));
    CHtcGroupModel* group = element ? ModelGroup(*element) : nullptr;
    if (!group)
        return;
    group->SetModel(model);
    FillTable();
}

int RunHtcTemplatesReview(CLayout& layout, QWidget* parent)
{
    CDlgReviewOfHtcEx dialog(parent);
    dialog.SetLayout(&layout);
    return dialog.DoModal();
}
