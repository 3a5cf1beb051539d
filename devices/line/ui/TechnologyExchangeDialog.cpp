#include "devices/line/ui/TechnologyExchangeDialog.h"

#include "devices/line/ui/DeviceDialogSupport.h"
#include "materials/SlabRecord.h"
#include "materials/SteelRecord.h"
#include "model/Layout.h"
#include "model/LayoutTechnology.h"
#include "model/Technology.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/OneLineText.h"
#include "process/ProcessCommands.h"
#include "process/ZorDoc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned kSelectDevices = 803;  // "Select devices for copying of Technologies !"
constexpr unsigned kSameTechnology = 185; // "Copying into the same Technology is not possible !"
constexpr unsigned kCopyFailed = 1235;    // "Copying of technologies has failed!"

// The technology of variant `source` into variant `target`, for the element and its subtree.
bool CopyTechnologyTree(CLayoutElement& element, int source, int target)
{
    const CTechnology* from = element.GetTechnology(source);
    CTechnology* to = element.GetTechnology(target);
    if (!from || !to || from->GetRuntimeClass() != to->GetRuntimeClass())
        return false;
    *to = *from;
    if (!to->IsEqual(*from))
        return false;
    for (int i = 0; i < element.GetChildCount(); ++i) {
        if (!CopyTechnologyTree(*element.GetChild(i), source, target))
            return false;
    }
    return true;
}

bool CopyDimensions(const CSlabDbRecord& from, CSlabDbRecord& to)
{
    to.Name = from.Name;
    to.Description = from.Description;
    to.CrossSectionType = from.CrossSectionType;
    to.Diameter = from.Diameter;
    to.EdgeLength = from.EdgeLength;
    to.SideLengthA = from.SideLengthA;
    to.SideLengthB = from.SideLengthB;
    to.Length = from.Length;
    return to.Name == from.Name && to.Description == from.Description &&
           to.CrossSectionType == from.CrossSectionType && to.Diameter == from.Diameter &&
           to.EdgeLength == from.EdgeLength && to.SideLengthA == from.SideLengthA &&
           to.SideLengthB == from.SideLengthB && to.Length == from.Length;
}

bool CopyMaterial(const CSteelDbRecord& from, CSteelDbRecord& to)
{
    to.Name = from.Name;
    to.Description = from.Description;
    to.SkupinaOceli = from.SkupinaOceli;
    to.Density = from.Density;
    to.Chemistry = from.Chemistry;
    return to.Name == from.Name && to.Description == from.Description && to.SkupinaOceli == from.SkupinaOceli &&
           to.Density == from.Density && to.Chemistry.IsEqual(from.Chemistry);
}

CLayoutTechnology* LayoutTechnologyOf(const CLayout& layout, int variant)
{
    return plat::DynamicDowncast<CLayoutTechnology>(layout.GetTechnology(variant));
}

} // namespace

CDlgTechnologyExchangeEx::CDlgTechnologyExchangeEx(QWidget* parent) : CZorDeviceDialog(IDD, parent)
{
    setWindowTitle("Copy Slab&Technology");
    auto* layout = new QVBoxLayout(this);
    auto* components = new QGroupBox("Technology components ", this);
    auto* componentsLayout = new QVBoxLayout(components);
    const std::pair<unsigned, const char*> checks[] = {{IDC_MILLS, "Rolling Mills"},
                                                       {IDC_WATER_BOXES, "Water boxes"},
                                                       {IDC_CONVEYORS, "Roller conveyor"},
                                                       {IDC_COILERS, "Coiler"},
                                                       {IDC_COOLING_BEDS, "Cooling bed"}};
    for (const auto& [id, text] : checks)
        componentsLayout->addWidget(AddControl(id, new QCheckBox(text, components)));
    layout->addWidget(components);
    auto* slab = new QGroupBox("Slab ", this);
    auto* slabLayout = new QVBoxLayout(slab);
    slabLayout->addWidget(AddControl(IDC_DIMENSIONS, new QCheckBox("Dimensions", slab)));
    slabLayout->addWidget(AddControl(IDC_MATERIAL, new QCheckBox("Material", slab)));
    layout->addWidget(slab);
    auto* copy = new QGroupBox("Copy ", this);
    auto* form = new QFormLayout(copy);
    form->addRow("Source Technology", AddControl(IDC_SOURCE, new QComboBox(copy)));
    form->addRow("Target Technology", AddControl(IDC_TARGET, new QComboBox(copy)));
    form->addRow(AddControl(IDC_COPY, new QPushButton("Copy", copy)));
    layout->addWidget(copy);
    AddOkCancelButtons();
    OnCommand(IDC_COPY, [this] { OnCopy(); });
}

CLayout* CDlgTechnologyExchangeEx::Layout() const
{
    return plat::DynamicDowncast<CLayout>(GetElement());
}

void CDlgTechnologyExchangeEx::DoDataExchange(plat::DataExchange& dx)
{
    CZorDeviceDialog::DoDataExchange(dx);
    plat::DDX_CBIndex(dx, IDC_SOURCE, m_source);
    plat::DDX_CBIndex(dx, IDC_TARGET, m_target);
    plat::DDX_Check(dx, IDC_MILLS, m_mills);
    plat::DDX_Check(dx, IDC_WATER_BOXES, m_waterBoxes);
    plat::DDX_Check(dx, IDC_CONVEYORS, m_conveyors);
    plat::DDX_Check(dx, IDC_COILERS, m_coilers);
    plat::DDX_Check(dx, IDC_COOLING_BEDS, m_coolingBeds);
    plat::DDX_Check(dx, IDC_DIMENSIONS, m_dimensions);
    plat::DDX_Check(dx, IDC_MATERIAL, m_material);
}

bool CDlgTechnologyExchangeEx::OnInitDialog()
{
    m_mills = m_waterBoxes = m_conveyors = m_coilers = m_coolingBeds = m_dimensions = m_material = 0;
    if (CLayout* layout = Layout()) {
        for (unsigned id : {unsigned(IDC_SOURCE), unsigned(IDC_TARGET)}) {
            auto* combo = ControlAs<QComboBox>(id);
            for (int i = 0; i < layout->GetTechnologyCount(); ++i)
                combo->addItem(
                    QString::fromStdString(plat::OneLineText(layout->GetTechnology(i)->GetName())));
        }
        m_source = layout->GetCurrentTechnologyIndex();
        m_target = layout->GetTechnologyCount() - 1;
        const std::pair<unsigned, ElementKind> kinds[] = {{IDC_MILLS, ElementKind::Stand},
                                                          {IDC_WATER_BOXES, ElementKind::WaterBoxSection},
                                                          {IDC_COILERS, ElementKind::Coiler},
                                                          {IDC_COOLING_BEDS, ElementKind::LayTable},
                                                          {IDC_CONVEYORS, ElementKind::StelmorSection}};
        for (const auto& [id, kind] : kinds)
            EnableDlgItem(id, layout->FindDescendantOfClass(ElementClass(kind)) != nullptr);
    }
    return CZorDeviceDialog::OnInitDialog();
}

bool CDlgTechnologyExchangeEx::CopyDevices(CLayoutElement& element, int source, int target)
{
    for (int i = 0; i < element.GetChildCount(); ++i) {
        CLayoutElement& child = *element.GetChild(i);
        const bool mill = child.IsOfKind(ElementKind::Mill) || child.IsOfKind(ElementKind::ReversingMill) ||
                          (child.IsOfKind(ElementKind::StandGroup) && element.IsOfKind(ElementKind::Loop));
        if (m_mills && mill && !CopyTechnologyTree(child, source, target))
            return false;
        if (m_coilers && child.IsOfKind(ElementKind::Coiler) && !CopyTechnologyTree(child, source, target))
            return false;
        if (m_coolingBeds && child.IsOfKind(ElementKind::LayTable) && !CopyTechnologyTree(child, source, target))
            return false;
        if (m_conveyors && child.IsOfKind(ElementKind::Stelmor) && !CopyTechnologyTree(child, source, target))
            return false;
        if (m_waterBoxes && child.IsOfKind(ElementKind::WaterBox)) {
            // The water box keeps the speed it has in the target variant.
            const int current = child.GetCurrentTechnologyIndex();
            child.SetCurrentTechnology(target);
            const double speed = child.GetDownstreamSpeed();
            const bool copied = CopyTechnologyTree(child, source, target);
            if (copied)
                child.SetSpeedDecoupled(speed);
            child.SetCurrentTechnology(current);
            if (!copied)
                return false;
        }
        if (!CopyDevices(child, source, target))
            return false;
    }
    return true;
}

bool CDlgTechnologyExchangeEx::CopyParts(int source, int target)
{
    CLayout* layout = Layout();
    CLayoutTechnology* from = layout ? LayoutTechnologyOf(*layout, source) : nullptr;
    CLayoutTechnology* to = layout ? LayoutTechnologyOf(*layout, target) : nullptr;
    if (!from || !to)
        return false;
    if (m_dimensions && !CopyDimensions(from->GetSlabRecord(), to->GetSlabRecord()))
        return false;
    if (m_material && !CopyMaterial(from->GetSteelRecord(), to->GetSteelRecord()))
        return false;
    if (!CopyDevices(*layout, source, target))
        return false;
    if (m_mills) {
        const int current = layout->GetCurrentTechnologyIndex();
        if (current != target)
            layout->SetCurrentTechnology(target);
        layout->RecalculateSpeeds();
        if (current != target)
            layout->SetCurrentTechnology(current);
    }
    return true;
}

void CDlgTechnologyExchangeEx::OnCopy()
{
    if (!UpdateData(true) || m_source < 0 || m_target < 0)
        return;
    if (!(m_mills || m_waterBoxes || m_conveyors || m_coilers || m_coolingBeds || m_dimensions || m_material)) {
        plat::MessageBox(kSelectDevices);
        return;
    }
    if (m_source == m_target) {
        plat::MessageBox(kSameTechnology);
        return;
    }
    if (!CopyParts(m_source, m_target))
        plat::MessageBox(kCopyFailed);
}

int ExchangeTechnologyData(CZorDoc& doc, QWidget* parent)
{
    CLayout* layout = doc.GetLayout();
    CLayoutTechnology* technology = layout ? layout->GetLayoutTechnology() : nullptr;
    if (!technology)
        return IDCANCEL;
    const double length = technology->GetSlabRecord().Length;
    doc.BackupLayout();
    int result = IDCANCEL;
    {
        CLocaleGuard locale("English", "English");
        CDlgTechnologyExchangeEx dialog(parent);
        dialog.SetElement(layout);
        result = dialog.DoModal();
    }
    if (result == IDOK) {
        const CLayoutTechnology* now = layout->GetLayoutTechnology();
        if (now && now->GetSlabRecord().Length < length &&
            layout->FindDescendantOfClass(ElementClass(ElementKind::Shears)))
            layout->RecalculateTechnology();
        doc.BackupLayout();
        // Slab and material may have been copied into the current technology.
        UpdateStatusBar(doc);
        doc.UpdateAllViews(nullptr);
    } else {
        doc.RestoreLayout();
    }
    return result;
}
