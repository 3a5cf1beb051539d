#include "devices/cooling/ui/Register.h"

#include "devices/cooling/HookCooling.h"
#include "devices/cooling/Stelmor.h"
#include "devices/cooling/WaterBox.h"
#include "devices/cooling/ui/HookCoolingDialogs.h"
#include "devices/cooling/ui/StelmorDialogs.h"
#include "devices/cooling/ui/StelmorTrees.h"
#include "devices/cooling/ui/WaterBoxDialogs.h"
#include "devices/line/DeviceEditors.h"

void RegisterDevicesCoolingUi()
{
    using devices::EditorKind;
    devices::SetDeviceEditorOf<CWaterBox>(EditorKind::Layout, &EditWaterBoxLayout);
    devices::SetDeviceEditorOf<CWaterBox>(EditorKind::Technology, &EditWaterBoxTechnology);
    devices::SetDeviceEditorOf<CWaterBox>(EditorKind::HeatTransfer, &EditWaterBoxHtc);
    devices::SetDeviceEditorOf<CWaterBoxSection>(EditorKind::Layout, &EditWaterBoxSectionLayout);
    devices::SetDeviceEditorOf<CHookCooling>(EditorKind::Layout, &EditHookCoolingLayout);
    devices::SetDeviceEditorOf<CHookCooling>(EditorKind::Technology, &EditHookCoolingTechnology);
    devices::SetDeviceEditorOf<CStelmor>(EditorKind::Layout, &EditStelmorLayout);
    devices::SetDeviceEditorOf<CStelmor>(EditorKind::Technology, &EditStelmorTechnology);
    devices::SetDeviceEditorOf<CStelmor>(EditorKind::HeatTransfer, &EditStelmorHtc);
    devices::SetDeviceEditorOf<CStelmor>(EditorKind::MeasuringPoints, &EditStelmorMeasuringPoints);
    devices::SetDeviceEditorOf<CStelmorSection>(EditorKind::Layout, &EditStelmorSectionLayout);
}
