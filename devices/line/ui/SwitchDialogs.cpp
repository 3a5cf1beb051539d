#include "devices/line/ui/SwitchDialogs.h"

#include "devices/line/Coiler.h"
#include "devices/line/CoolingBed.h"
#include "devices/line/CoolingBedCoiler.h"
#include "devices/line/DeviceSupport.h"
#include "devices/line/EndingDevice.h"
#include "devices/line/IntermediateSwitch.h"
#include "devices/line/ui/DeviceDialogSupport.h"
#include "model/EndingDevices.h"
#include "model/Layout.h"
#include "model/LayoutQueries.h"
#include "platform/core/GdiConvert.h"
#include "platform/core/MessageBox.h"
#include "platform/core/OneLineText.h"
#include "platform/core/Strings.h"
#include "platform/ui/CommonDialogs.h"
#include "settings/ZorSettings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned kInvalidMainLength = 980;   // "Invalid main stream length! "
constexpr unsigned kInvalidBypassLength = 981; // "Invalid bypass length!"
constexpr unsigned kKindNames[] = {370, 371, 1225}; // "Cooling Bed", "Coiler", "Switch"
constexpr COLORREF kDefaultCouplingColor = 65280;

// The ending device that closes the bypass: the switch's last child when it is one, else the one
// at the end of a nested switch's bypass.
CLayoutElement* BypassEndingDevice(const CLayoutElement& intermediateSwitch)
{
    if (intermediateSwitch.GetChildCount() == 0)
        return nullptr;
    CLayoutElement* last = intermediateSwitch.GetChild(intermediateSwitch.GetChildCount() - 1);
    if (last->IsOfKind(ElementKind::EndingDevice))
        return last;
    if (last->IsOfKind(ElementKind::IntermediateSwitch))
        return BypassEndingDevice(*last);
    return nullptr;
}

// The switch's End node, the head of its bypass; null without one.
CLayoutElement* EndNodeOf(const CLayoutElement& intermediateSwitch)
{
    for (int i = 0; i < intermediateSwitch.GetChildCount(); ++i) {
        if (intermediateSwitch.GetChild(i)->IsOfKind(ElementKind::IntermediateSwitchEnd))
            return intermediateSwitch.GetChild(i);
    }
    return nullptr;
}

COLORREF MasterColourOf(const CLayoutElement* device)
{
    const auto* ending = dynamic_cast<const CEndingDevice*>(device);
    return ending ? ending->GetMasterColor() : kDefaultCouplingColor;
}

} // namespace

// Layout dialog ------------------------------------------------------------------------------------

CIntermediateSwitchLayoutParamaters::CIntermediateSwitchLayoutParamaters(QWidget* parent)
    : CZorDialogBase(IDD, parent)
{
    setWindowTitle("Mill layout - INTERMEDIATE SWITCH");
    auto* layout = new QVBoxLayout(this);
    auto* distances = new QGroupBox("Distance to the next device ", this);
    auto* form = new QFormLayout(distances);
    form->addRow("on the main stream [mm]", AddControl(IDC_MAIN_DISTANCE, new QLineEdit(distances)));
    form->addRow("on the bypass [mm]", AddControl(IDC_BYPASS_DISTANCE, new QLineEdit(distances)));
    layout->addWidget(distances);
    layout->addWidget(AddControl(IDC_BYPASS_COLOR, new QPushButton("Bypass color", this)));
    auto* end = new QGroupBox("End device on the bypass", this);
    auto* endLayout = new QVBoxLayout(end);
    endLayout->addWidget(AddControl(IDC_SEPARATE, new QRadioButton("separate device", end)));
    endLayout->addWidget(AddControl(IDC_KIND, new QComboBox(end)));
    endLayout->addWidget(AddControl(IDC_COUPLED_CHOICE, new QRadioButton("coupled with existing device", end)));
    endLayout->addWidget(AddControl(IDC_COUPLED, new QComboBox(end)));
    endLayout->addWidget(AddControl(IDC_COUPLING_COLOR, new QPushButton("Coupling color", end)));
    layout->addWidget(end);
    AddOkCancelButtons();

    OnCommand(IDC_BYPASS_COLOR, [this] { ChooseColour(IDC_BYPASS_COLOR, m_bypassColor); });
    OnCommand(IDC_COUPLING_COLOR, [this] { ChooseColour(IDC_COUPLING_COLOR, m_couplingColor); });
    for (unsigned id : {unsigned(IDC_SEPARATE), unsigned(IDC_COUPLED_CHOICE)})
        OnCommand(id, [this] {
            if (UpdateData(true))
                UpdateStates();
        });
    for (unsigned id : {unsigned(IDC_KIND), unsigned(IDC_COUPLED)})
        QObject::connect(ControlAs<QComboBox>(id), &QComboBox::currentIndexChanged, this, [this] {
            if (m_filled && UpdateData(true))
                ReadSelections();
        });
}

void CIntermediateSwitchLayoutParamaters::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_MAIN_DISTANCE, m_mainDistance);
    DDV_DeviceLengthAtMost(dx, IDC_MAIN_DISTANCE, m_mainDistance);
    plat::DDX_Text(dx, IDC_BYPASS_DISTANCE, m_bypassDistance);
    DDV_DeviceLengthAtMost(dx, IDC_BYPASS_DISTANCE, m_bypassDistance);
    plat::DDX_Radio(dx, IDC_SEPARATE, m_endChoice);
}

void CIntermediateSwitchLayoutParamaters::PaintSwatch(unsigned id, COLORREF colour)
{
    auto* button = ControlAs<QPushButton>(id);
    if (!button)
        return;
    QPixmap swatch(32, 16);
    swatch.fill(plat::ToQColor(colour));
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
}

void CIntermediateSwitchLayoutParamaters::ChooseColour(unsigned id, COLORREF& colour)
{
    COLORREF chosen = colour;
    if (!plat::CommonDialogs::ChooseColor(chosen))
        return;
    colour = chosen;
    PaintSwatch(id, colour);
}

bool CIntermediateSwitchLayoutParamaters::OnInitDialog()
{
    PaintSwatch(IDC_BYPASS_COLOR, m_bypassColor);
    PaintSwatch(IDC_COUPLING_COLOR, m_couplingColor);
    auto* kinds = ControlAs<QComboBox>(IDC_KIND);
    for (unsigned name : kKindNames)
        kinds->addItem(QString::fromStdString(plat::LoadString(name)));
    kinds->setCurrentIndex(m_kind >= 0 && m_kind < 3 ? m_kind : 0);
    auto* coupled = ControlAs<QComboBox>(IDC_COUPLED);
    int selected = 0;
    for (std::size_t i = 0; i < m_candidates.size(); ++i) {
        coupled->addItem(QString::fromStdString(plat::OneLineText(m_candidates[i]->GetName())));
        if (m_coupledId != -1 && m_candidates[i]->GetId() == m_coupledId) {
            selected = static_cast<int>(i);
            m_endChoice = 1;
        }
    }
    if (!m_candidates.empty())
        coupled->setCurrentIndex(selected);
    CZorDialogBase::OnInitDialog();
    m_filled = true;
    UpdateStates();
    return true;
}

void CIntermediateSwitchLayoutParamaters::ReadSelections()
{
    m_kind = ControlAs<QComboBox>(IDC_KIND)->currentIndex();
    const int index = ControlAs<QComboBox>(IDC_COUPLED)->currentIndex();
    m_coupledId = index >= 0 && index < static_cast<int>(m_candidates.size()) ? m_candidates[index]->GetId() : -1;
}

void CIntermediateSwitchLayoutParamaters::UpdateStates()
{
    const bool unlocked = m_lock == 0;
    const bool any = !m_candidates.empty();
    EnableDlgItem(IDC_KIND, m_endChoice == 0 && unlocked);
    EnableDlgItem(IDC_COUPLED, m_endChoice == 1 && any && unlocked);
    EnableDlgItem(IDC_COUPLING_COLOR, m_endChoice == 1 && any && unlocked);
    EnableDlgItem(IDC_BYPASS_COLOR, unlocked);
    EnableDlgItem(IDC_SEPARATE, unlocked);
    EnableDlgItem(IDC_COUPLED_CHOICE, unlocked && any);
}

void CIntermediateSwitchLayoutParamaters::OnOK()
{
    if (!UpdateData(true))
        return;
    ReadSelections();
    if (m_mainDistance <= 0.0) {
        plat::MessageBox(kInvalidMainLength, MB_OK);
        return;
    }
    if (m_bypassDistance <= 0.0) {
        plat::MessageBox(kInvalidBypassLength, MB_OK);
        return;
    }
    if (m_endChoice == 1 && m_coupledId < 0)
        return;
    EndDialog(IDOK);
}

int EditIntermediateSwitchLayout(CIntermediateSwitchBegin& begin, QWidget* parent)
{
    auto* intermediateSwitch = plat::DynamicDowncast<CIntermediateSwitch>(begin.GetParent());
    auto* layout = intermediateSwitch ? plat::DynamicDowncast<CLayout>(devices::FindLayoutRoot(*intermediateSwitch))
                                      : nullptr;
    if (!layout)
        return devices::kEditNotApplicable;

    // Preparation: the bypass's ending device and its coupling as they are.
    CLayoutElement* ending = BypassEndingDevice(*intermediateSwitch);
    const int oldKind = ending ? GetEndingDeviceKind(ending) : -1;
    const int oldLink = ending ? ending->GetLink() : -1;
    // Without one the application's colours prefill the dialog; the switch keeps its own until OK.
    COLORREF bypassColour = intermediateSwitch->GetStoredBypassLineColor();
    if (ending) {
        intermediateSwitch->EndDeviceKind = oldKind;
        intermediateSwitch->CouplingColor = MasterColourOf(ending);
        if (oldLink >= 0)
            intermediateSwitch->CouplingColor = MasterColourOf(FindEndingDeviceById(layout, oldLink));
    } else if (const CZorSettings* settings = GetZorSettings()) {
        bypassColour = settings->GetOptions().BypassColor;
        intermediateSwitch->CouplingColor = settings->GetOptions().CoupledColor;
    }

    CLayoutElement* beginRoller = begin.FindRoller();
    CLayoutElement* endNode = EndNodeOf(*intermediateSwitch);
    CLayoutElement* endRoller = endNode ? endNode->FindRoller() : nullptr;
    int result = devices::kEditNotApplicable;
    if (beginRoller && endRoller) {
        CIntermediateSwitchLayoutParamaters dialog(parent);
        dialog.m_mainDistance = beginRoller->GetOwnRollerLength() * 1000.0;
        dialog.m_bypassDistance = endRoller->GetOwnRollerLength() * 1000.0;
        dialog.m_bypassColor = bypassColour;
        dialog.m_couplingColor = intermediateSwitch->CouplingColor;
        dialog.m_kind = intermediateSwitch->EndDeviceKind;
        dialog.m_endChoice = intermediateSwitch->EndDeviceKind == -1 ? 1 : 0;
        dialog.m_coupledId = ending ? ending->GetLink() : -1;
        dialog.m_lock = layout->GetModifyLayoutFlag();
        ElementList all;
        CollectDescendantsOfClass(all, layout, ElementKind::EndingDevice, false);
        for (CLayoutElement* device : all) {
            const CLayoutElement* owner = device->GetParent();
            if ((owner && owner->IsOfKind(ElementKind::CoolingBedAndCoiler)) || device == ending ||
                device->GetLink() >= 0 || (ending && GetEndingDeviceKind(device) != oldKind))
                continue;
            dialog.m_candidates.push_back(device);
        }
        result = dialog.DoModal();
        if (result == IDOK) {
            beginRoller->SetOwnRollerLength(dialog.m_mainDistance * 0.001);
            endRoller->SetOwnRollerLength(dialog.m_bypassDistance * 0.001);
            SetSwitchBranchState(intermediateSwitch, dialog.m_bypassColor);
            if (dialog.m_endChoice == 0) {
                intermediateSwitch->EndDeviceKind = dialog.m_kind;
                intermediateSwitch->CoupledDeviceId = -1;
                intermediateSwitch->CouplingColor = kDefaultCouplingColor;
            } else {
                intermediateSwitch->EndDeviceKind = -1;
                intermediateSwitch->CoupledDeviceId = dialog.m_coupledId;
                intermediateSwitch->CouplingColor = dialog.m_couplingColor;
            }
        }
    }

    // Rebuilding the bypass's ending device.
    if (result == IDOK && ending) {
        const int coupledId = intermediateSwitch->CoupledDeviceId;
        CLayoutElement* partner = coupledId != -1 ? FindEndingDeviceById(layout, coupledId) : nullptr;
        if (partner) {
            if (oldLink == -1) {
                ElementList linked;
                CollectLinkedEndingDevices(linked, ending, false);
                for (CLayoutElement* device : linked)
                    device->SetLink(-1);
            }
            if (oldLink != coupledId) {
                const int id = ending->GetId();
                *ending = *partner;
                ending->SetId(id);
                ending->SetLink(coupledId);
            }
            partner->SetMasterColor(intermediateSwitch->CouplingColor);
        } else if ((intermediateSwitch->EndDeviceKind != -1 && intermediateSwitch->EndDeviceKind != oldKind) ||
                   oldLink != -1) {
            CLayoutElement* owner = ending->GetParent();
            const int position = owner->IndexOfChild(ending);
            std::unique_ptr<CLayoutElement> device =
                CreateEndingDeviceOfKind(intermediateSwitch->EndDeviceKind, owner);
            if (device) {
                owner->RemoveChild(ending);
                device->SetSymbol(0);
                device->InitSymbolSize();
                AssignNewEndingDeviceIds(owner->InsertChildWithVariants(position, std::move(device)));
            }
        }
    }
    InitIntermediateSwitches(layout);
    AssignEndingDeviceIds(layout);
    return result;
}

// Technology dialog --------------------------------------------------------------------------------

CIntermediateSwitchTechnologyParameters::CIntermediateSwitchTechnologyParameters(QWidget* parent)
    : CZorDialogBase(IDD, parent)
{
    setWindowTitle("Technology - INTERMEDIATE SWITCH");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Active stream ", this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(AddControl(IDC_MAIN, new QRadioButton("Main stream", group)));
    groupLayout->addWidget(AddControl(IDC_BYPASS, new QRadioButton("Bypass", group)));
    layout->addWidget(group);
    AddOkCancelButtons();
    OnCommand(IDC_MAIN, [this] {
        m_choice = 0;
        UpdateData(false);
    });
    OnCommand(IDC_BYPASS, [this] {
        m_choice = 1;
        UpdateData(false);
    });
}

void CIntermediateSwitchTechnologyParameters::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Radio(dx, IDC_MAIN, m_choice);
}

int EditIntermediateSwitchTechnology(CIntermediateSwitchBegin& begin, QWidget* parent)
{
    auto* intermediateSwitch = plat::DynamicDowncast<CIntermediateSwitch>(begin.GetParent());
    auto* layout = intermediateSwitch ? plat::DynamicDowncast<CLayout>(devices::FindLayoutRoot(*intermediateSwitch))
                                      : nullptr;
    if (!layout || intermediateSwitch->IsSwitchInInactiveBranch())
        return devices::kEditNotApplicable;
    CLayoutElement* endNode = EndNodeOf(*intermediateSwitch);
    CTechnology* beginTechnology = begin.GetCurrentTechnology();
    CTechnology* endTechnology = endNode ? endNode->GetCurrentTechnology() : nullptr;
    if (!beginTechnology || !endTechnology)
        return devices::kEditNotApplicable;
    CIntermediateSwitchTechnologyParameters dialog(parent);
    if (beginTechnology->GetContiSwitch() != 0)
        dialog.m_choice = 0;
    else if (endTechnology->GetContiSwitch() != 0)
        dialog.m_choice = 1;
    else
        return devices::kEditNotApplicable;
    const int result = dialog.DoModal();
    if (result == IDOK) {
        beginTechnology->SetContiSwitch(dialog.m_choice == 0 ? 1 : 0);
        endTechnology->SetContiSwitch(dialog.m_choice == 0 ? 0 : 1);
        layout->RecalculateSpeeds(dialog.m_choice == 0 ? static_cast<CLayoutElement*>(&begin) : endNode);
    }
    return result;
}
