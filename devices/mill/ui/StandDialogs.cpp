#include "devices/mill/ui/StandDialogs.h"

#include "devices/line/DeviceSupport.h"
#include "devices/mill/Stand.h"

CStandLayoutParameters::CStandLayoutParameters(double distance, const std::string& number, QWidget* parent)
    : CDeviceLengthsDialog(IDD, ("Mill Layout - STAND" + number).c_str(),
                           {{IDC_DISTANCE, "Distance to the next device [mm]", distance}}, parent)
{
}

int EditStandLayout(CStandBase& stand, QWidget* parent)
{
    CLayoutElement* roller = stand.FindRoller();
    if (!roller)
        return devices::kEditNotApplicable;
    // The caption takes the stand's numbers: the text the mill's tree shows for it ("Stand 2/7")
    // from the last blank on; its name when no tree named it.
    const std::string name = stand.GetCaption().empty() ? stand.GetName() : stand.GetCaption();
    const std::size_t blank = name.rfind(' ');
    CStandLayoutParameters dialog(roller->GetOwnRollerLength() * 1000.0,
                                  blank == std::string::npos ? std::string() : name.substr(blank), parent);
    const int result = dialog.DoModal();
    if (result == IDOK)
        roller->SetOwnRollerLength(dialog.Value(CStandLayoutParameters::IDC_DISTANCE) / 1000.0);
    return result;
}
