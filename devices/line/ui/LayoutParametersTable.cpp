#include "devices/line/ui/LayoutParametersTable.h"

#include "devices/cooling/Stelmor.h"
#include "devices/cooling/WaterBox.h"
#include "devices/line/Descaler.h"
#include "devices/line/InductionHeater.h"
#include "devices/line/InterstandCooling.h"
#include "devices/line/ThermoRoller.h"
#include "devices/line/ui/DeviceDialogSupport.h"
#include "dialogs/ZorTableEx.h"
#include "model/ElementKind.h"
#include "model/Layout.h"
#include "model/LayoutQueries.h"
#include "platform/core/LimitText.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "process/ZorDoc.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {

constexpr unsigned IDS_DISTANCE = 784;
constexpr unsigned IDS_DEVICE = 785;
constexpr unsigned IDS_ACTIVE_LENGTH = 789;
constexpr COLORREF kRootChildColour = RGB(0xFF, 0xD7, 0xD7); // 0xD7D7FF as a COLORREF

bool IsAnyOf(const CLayoutElement& element, std::initializer_list<ElementKind> kinds)
{
    for (ElementKind kind : kinds)
        if (element.IsOfKind(kind))
            return true;
    return false;
}

// Devices that the table shows only through the lengths of their neighbours.
bool IsHidden(const CLayoutElement& element)
{
    return IsAnyOf(element, {ElementKind::HookCooling, ElementKind::Coiler, ElementKind::RollGapBase,
                             ElementKind::RollGap, ElementKind::ReversingRollgap, ElementKind::Roller,
                             ElementKind::LayTable});
}

// The table's cells are lengths: a length the calculation cannot pass (0) is refused with the
// layout dialogs' message, one beyond the range with the table's own.
class CLengthsTable : public CZorTableEx {
public:
    using CZorTableEx::CZorTableEx;
    std::string CheckRealRange(int row, int col, SCellValueInfo& info, double value) override
    {
        if (!(value > 0.0))
            return plat::FormatGreaterThanMessage(kGreaterThanMessageId, 0.0);
        return CZorTableEx::CheckRealRange(row, col, info, value);
    }
};

CLayoutElement* ElementOf(const CZorTableEx& table, int row, int col)
{
    return dynamic_cast<CLayoutElement*>(reinterpret_cast<plat::Object*>(table.GetItemData(row, col)));
}

} // namespace

CDlgReviewOfLayoutDimensions::CDlgReviewOfLayoutDimensions(QWidget* parent) : CZorDialogBase(IDD, parent)
{
    setWindowTitle("Distances and dimensions of Layout devices");
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    m_table = AddControl(IDC_TABLE, new CLengthsTable(this));
    m_table->SetControlId(IDC_TABLE);
    layout->addWidget(m_table);
    AddOkCancelButtons();
    resize(520, 560);
    m_table->SetNotifyHandler([this](const plat::GridNotify& notify) {
        if (notify.code != plat::GVN_ENDLABELEDIT)
            return false;
        OnEndEdit(notify.row, notify.col);
        return true;
    });
}

bool CDlgReviewOfLayoutDimensions::OnInitDialog()
{
    CZorDialogBase::OnInitDialog();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FillTable();
    QApplication::restoreOverrideCursor();
    return true;
}

void CDlgReviewOfLayoutDimensions::FillTable()
{
    const QPoint focus = m_table->GetFocusCellPos();
    m_table->DeleteAllItems();
    m_levels.clear();
    m_table->SetDefaultCellType(CZorTableCellEx::Class());
    m_table->SetColumnCount(4);
    m_table->SetRowCount(1);
    m_table->SetFixedColumnCount(0);
    m_table->SetFixedRowCount(1);
    m_table->SetTreeColumn(kColTree);
    if (m_layout) {
        Counters counters; // the numbering starts again on every fill
        FillElement(*m_layout, 0, false, counters);
    }
    std::string deviceTitle = "\n";
    deviceTitle += plat::LoadString(IDS_DEVICE);
    m_table->SetItemText(0, kColDevice, deviceTitle);
    m_table->SetItemText(0, kColDistance, plat::LoadString(IDS_DISTANCE));
    m_table->SetItemText(0, kColLength, plat::LoadString(IDS_ACTIVE_LENGTH));
    for (int col = kColDevice; col <= kColLength; ++col)
        m_table->SetItemFormat(0, col, plat::DT_CENTER | plat::DT_VCENTER);
    m_table->SetColumnWidth(kColTree, 100);
    m_table->SetColumnWidth(kColDevice, 160);
    m_table->SetColumnWidth(kColDistance, 100);
    m_table->SetColumnWidth(kColLength, 100);
    m_table->AutoSizeRow(0, 10);
    if (focus.y() > 0 && m_table->IsValid(focus.y(), focus.x()))
        m_table->SetFocusCell(focus.y(), focus.x());
    m_table->Refresh();
}

std::string CDlgReviewOfLayoutDimensions::DeviceText(CLayoutElement& element, Counters& counters) const
{
    if (std::string caption = SwitchPartCaption(element); !caption.empty())
        return caption;
    const std::string name = element.GetName();
    if (IsAnyOf(element, {ElementKind::Mill, ElementKind::ReversingMill, ElementKind::Loop, ElementKind::WaterBox,
                          ElementKind::Stelmor})) {
        counters = Counters();
        return name;
    }
    if (element.IsOfKind(ElementKind::StandGroupBase))
        return plat::IsolatedIfDirectional(name) + plat::Printf(std::string(" %d"), ++counters.groups);
    if (element.IsOfKind(ElementKind::StandBase)) {
        ++counters.stands;
        return plat::IsolatedIfDirectional(name) +
               plat::Printf(std::string(" %d/%d "), counters.stands,
                            CountOfClassBefore(&element, ElementKind::StandBase) + 1);
    }
    if (element.IsOfKind(ElementKind::StelmorSection))
        return plat::IsolatedIfDirectional(name) +
               plat::Printf(std::string(" %d"), ++counters.stelmorSections);
    if (element.IsOfKind(ElementKind::WaterBoxSection))
        return plat::IsolatedIfDirectional(name) + plat::Printf(std::string(" %d"), ++counters.waterSections);
    return name;
}

void CDlgReviewOfLayoutDimensions::SetLengthCell(int row, int col, double metres, CLayoutElement& owner)
{
    SGridItemEx item;
    item.row = row;
    item.col = col;
    item.mask = GVIF_VALUEINFO | plat::GVIF_FORMAT | plat::GVIF_PARAM;
    item.format = plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE;
    item.lParam = reinterpret_cast<std::intptr_t>(static_cast<plat::Object*>(&owner));
    item.valueInfo.kind = CELL_VALUE_REAL;
    item.valueInfo.check = 1;
    item.valueInfo.realMin = 0.0;
    item.valueInfo.realMax = kMostDeviceLength;
    item.valueInfo.precision = 6;
    item.valueInfo.realValue = metres * 1000.0;
    m_table->SetItemEx(&item);
    m_table->SetCellClosedRange(row, col, true, true);
}

void CDlgReviewOfLayoutDimensions::FillElement(CLayoutElement& element, int level, bool inSwitch,
                                               Counters& counters)
{
    int childLevel = level;
    if (!IsHidden(element)) {
        const bool switchChild = inSwitch && !element.IsOfKind(ElementKind::IntermediateSwitchBreakBase);
        childLevel = level + (switchChild ? 2 : 1);
        const int row = m_table->InsertRow("");
        m_table->SetCellType(row, kColTree, plat::GridTreeCell::Class());
        if (auto* tree = plat::DynamicDowncast<plat::GridTreeCell>(m_table->GetCell(row, kColTree)))
            tree->level = childLevel;
        m_levels.push_back(childLevel);
        for (int col = kColTree; col <= kColLength; ++col)
            m_table->SetCellReadOnly(row, col, false);
        if (level == 1)
            m_table->SetItemBkColour(row, kColDevice, kRootChildColour);
        if (&element != m_layout) {
            m_table->SetItemText(row, kColDevice, DeviceText(element, counters));
            m_table->SetItemData(row, kColDevice,
                                 reinterpret_cast<std::intptr_t>(static_cast<plat::Object*>(&element)));
            const int count = element.GetChildCount();
            CLayoutElement* last = count > 0 ? element.GetChild(count - 1) : nullptr;
            if (last && last->IsOfKind(ElementKind::Roller)) {
                SetLengthCell(row, kColDistance, last->GetOwnRollerLength(), *last);
                m_table->SetCellEditable(row, kColDistance);
            }
            if (IsAnyOf(element, {ElementKind::ThermoRoller, ElementKind::Descaler, ElementKind::InductionHeater,
                                  ElementKind::StelmorSection, ElementKind::WaterBoxSection,
                                  ElementKind::InterstandCooling})) {
                SetLengthCell(row, kColLength, element.GetLength(), element);
                m_table->SetCellEditable(row, kColLength);
            }
        }
    }
    const bool switchParent = element.IsOfKind(ElementKind::IntermediateSwitch);
    for (int i = 0; i < element.GetChildCount(); ++i)
        if (CLayoutElement* child = element.GetChild(i))
            FillElement(*child, childLevel, switchParent, counters);
}

void CDlgReviewOfLayoutDimensions::OnEndEdit(int row, int col)
{
    if (col != kColDistance && col != kColLength)
        return;
    CLayoutElement* element = ElementOf(*m_table, row, col);
    SGridItemEx item;
    item.row = row;
    item.col = col;
    item.mask = GVIF_VALUEINFO;
    if (!element || !m_table->GetItemEx(&item))
        return;
    const double metres = item.valueInfo.realValue * 0.001;
    if (auto* descaler = plat::DynamicDowncast<CDescaler>(element))
        descaler->SetLength(metres);
    else if (element->IsOfKind(ElementKind::Roller))
        element->SetOwnRollerLength(metres);
    else if (auto* section = plat::DynamicDowncast<CStelmorSection>(element))
        section->SetSectionLength(metres);
    else if (auto* waterSection = plat::DynamicDowncast<CWaterBoxSection>(element))
        waterSection->SetSectionLength(metres);
    else if (auto* cooling = plat::DynamicDowncast<CInterstandCooling>(element))
        cooling->SetLength(metres);
    else if (auto* heater = plat::DynamicDowncast<CInductionHeater>(element))
        heater->SetLength(metres);
    else if (auto* thermo = plat::DynamicDowncast<CThermoRoller>(element))
        thermo->SetLength(metres);
}

int RunLayoutParametersTable(CLayout& layout, QWidget* parent)
{
    CDlgReviewOfLayoutDimensions dialog(parent);
    dialog.SetLayout(&layout);
    return dialog.DoModal();
}

int RunProcessLayoutParametersTable(CZorDoc& doc, QWidget* parent)
{
    CLayout* layout = doc.GetLayout();
    if (!layout)
        return IDCANCEL;
    doc.BackupLayout();
    int result = IDCANCEL;
    {
        CLocaleGuard locale("English", "English");
        result = RunLayoutParametersTable(*layout, parent);
    }
    if (result == IDOK) {
        layout->RecalculateSpeeds(layout->GetChildCount() > 0 ? layout->GetChild(0) : nullptr);
        layout->RecalculateTechnology();
        doc.BackupLayout();
        doc.UpdateAllViews(nullptr);
    } else {
        doc.RestoreLayout();
    }
    return result;
}
