#include "devices/mill/ui/Register.h"

#include "devices/line/DeviceEditors.h"
#include "devices/mill/ReversingMill.h"
#include "devices/mill/Stand.h"
#include "devices/mill/ui/MillEditors.h"
#include "devices/mill/ui/PassTableDialogs.h"
#include "devices/mill/ui/RollGapDialog.h"
#include "devices/mill/ui/StandDialogs.h"

namespace {

int EditStand(CStand& stand, QWidget* parent)
{
    return EditStandLayout(stand, parent);
}

int EditReversingStand(CReversingStand& stand, QWidget* parent)
{
    return EditStandLayout(stand, parent);
}

} // namespace

void RegisterDevicesMillUi()
{
    using devices::EditorKind;
    devices::SetDeviceEditorOf<CStand>(EditorKind::Layout, &EditStand);
    devices::SetDeviceEditorOf<CReversingStand>(EditorKind::Layout, &EditReversingStand);
    RegisterRollGapDialog();
    RegisterMillEditors();
    RegisterPassTableDialogs();
}
