#include "process/ui/InstallDialogs.h"

#include "materials/ui/HtcGroupDbDialog.h"
#include "model/HtcGroupDbRecord.h"
#include "model/LayoutElement.h"
#include "process/ProcessHooks.h"
#include "process/ui/CalculationWizard.h"
#include "process/ui/DlgReviewOfHtc.h"
#include "process/ui/ImportKalibraceDlg.h"
#include "process/ui/MeasuringPointDialogs.h"
#include "process/ui/RollerConveyorSettingsDialog.h"
#include "process/ui/WaterboxSettingsDialog.h"

#include <memory>

void InstallProcessDialogs()
{
    CLayoutElement::SetMeasuringPointsEditor([](CLayoutElement::MeasuringPointsEdit& edit, QWidget* parent) {
        std::unique_ptr<CMeasuringPointGroupParametersBase> dialog;
        if (edit.kind == CLayoutElement::MeasuringPointKind::Time)
            dialog = std::make_unique<CTimeMeasuringPointsParameters>(parent);
        else
            dialog = std::make_unique<CDistanceMeasurnigPointsParameters>(parent);
        dialog->SetElement(&edit.device);
        dialog->SetElements(&edit.elements);
        dialog->SetMode(edit.mode);
        const int result = dialog->DoModal();
        edit.modifyAll = dialog->GetModifyAll();
        return result;
    });
    SetCalculationWizard(RunCalculationWizard);
    SetHtcTemplatesReview([](CLayout& layout) { return RunHtcTemplatesReview(layout); });
    SetRollingTechnologyChoice([](const std::vector<std::string>& names, int& selected) {
        return RunImportKalibraceDlg(names, selected);
    });
    SetRollerConveyorSettingsEditor([](CHtcRollerConveyorSettings& settings, const std::string& path) {
        return RunRollerConveyorSettingsDialog(settings, path);
    });
    SetWaterboxSettingsEditor([](CWaterboxCoolingSettings& settings, const std::string& path) {
        return RunWaterboxSettingsDialog(settings, path);
    });
    // Modify in the heat-transfer template database reviews the templates of the record's layout.
    CDlgZorHtcGroupDatabase::SetEditor([](CDbRecordBase& record, QWidget* parent) {
        return RunHtcTemplatesReview(static_cast<CHtcGroupDbRecord&>(record).GetLayout(), parent);
    });
}

void UninstallProcessDialogs()
{
    CLayoutElement::SetMeasuringPointsEditor({});
    SetCalculationWizard({});
    SetHtcTemplatesReview({});
    SetRollingTechnologyChoice({});
    SetRollerConveyorSettingsEditor({});
    SetWaterboxSettingsEditor({});
    CDlgZorHtcGroupDatabase::SetEditor({});
}
