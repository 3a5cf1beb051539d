#include "devices/line/ui/Register.h"

#include "devices/line/DeviceEditors.h"
#include "devices/line/Coiler.h"
#include "devices/line/CoolingBed.h"
#include "devices/line/CoolingBedCoiler.h"
#include "devices/line/Descaler.h"
#include "devices/line/Furnace.h"
#include "devices/line/InductionHeater.h"
#include "devices/line/IntermediateSwitch.h"
#include "devices/line/InterstandCooling.h"
#include "devices/line/Roller.h"
#include "devices/line/Shears.h"
#include "devices/line/ThermoRoller.h"
#include "devices/line/ui/CoilerDialogs.h"
#include "devices/line/ui/CoolingBedDialogs.h"
#include "devices/line/ui/FurnaceConditionsDialog.h"
#include "devices/line/ui/FurnaceDialogs.h"
#include "devices/line/ui/LayoutParametersTable.h"
#include "devices/line/ui/LineDeviceDialogs.h"
#include "devices/line/ui/ShearsDialogs.h"
#include "devices/line/ui/SlabDimensionsDialog.h"
#include "devices/line/ui/SwitchDialogs.h"
#include "devices/line/ui/TechnologyExchangeDialog.h"
#include "process/ProcessHooks.h"

namespace {

// An editor of the device class T from a function on T.
template <class T> void SetEditor(devices::EditorKind kind, int (*edit)(T&, QWidget*))
{
    devices::SetDeviceEditor(T::Class(), kind, [edit](CLayoutElement& element, QWidget* parent) {
        return edit(static_cast<T&>(element), parent);
    });
}

} // namespace

void RegisterDevicesLineUi()
{
    using devices::EditorKind;
    SetTechnologyExchange([](CZorDoc& doc) { return ExchangeTechnologyData(doc, nullptr); });
    SetProcessSlabEditor([](CZorDoc& doc) { return ModifyProcessSlab(doc, nullptr); });
    SetLayoutParametersTable([](CZorDoc& doc) { return RunProcessLayoutParametersTable(doc, nullptr); });
    SetFurnaceConditionsEditor([](CZorDoc& doc) { return EditProcessFurnaceConditions(doc, nullptr); });
    SetEditor<CFurnace>(EditorKind::Layout, &EditFurnaceLayout);
    SetEditor<CFurnace>(EditorKind::Technology, &EditFurnaceTechnology);
    SetEditor<CRoller>(EditorKind::Layout, &EditRollerLayout);
    SetEditor<CInterstandCooling>(EditorKind::Layout, &EditInterstandCoolingLayout);
    SetEditor<CDescaler>(EditorKind::Layout, &EditDescalerLayout);
    SetEditor<CDescaler>(EditorKind::Technology, &EditDescalerTechnology);
    SetEditor<CInductionHeater>(EditorKind::Layout, &EditInductionHeaterLayout);
    SetEditor<CInductionHeater>(EditorKind::Technology, &EditInductionHeaterTechnology);
    SetEditor<CThermoRoller>(EditorKind::Layout, &EditThermoRollerLayout);
    SetEditor<CThermoRoller>(EditorKind::Technology, &EditThermoRollerTechnology);
    SetEditor<CShears>(EditorKind::Layout, &EditShearsLayout);
    SetEditor<CShears>(EditorKind::Technology, &EditShearsTechnology);
    SetEditor<CCoiler>(EditorKind::Layout, &EditCoilerLayout);
    SetEditor<CCoiler>(EditorKind::Technology, &EditCoilerTechnology);
    SetEditor<CIntermediateSwitchBegin>(EditorKind::Layout, &EditIntermediateSwitchLayout);
    SetEditor<CIntermediateSwitchBegin>(EditorKind::Technology, &EditIntermediateSwitchTechnology);
    SetEditor<CLayTable>(EditorKind::Layout, &EditLayTableLayout);
    SetEditor<CLayTable>(EditorKind::Technology, &EditLayTableTechnology);
    SetEditor<CCoolingBedAndCoiler>(EditorKind::CompoundLayout, &EditCoilerBedLayout);
    SetEditor<CCoolingBedAndCoiler>(EditorKind::CompoundTechnology, &EditCoilerBedTechnology);
}
