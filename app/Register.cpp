#include "app/Register.h"

#include "app/ChildFrm.h"
#include "app/LayoutDoc.h"
#include "app/LayoutView.h"
#include "app/MainFrm.h"
#include "app/ZorApp.h"
#include "devices/line/ui/SlabDimensionsDialog.h"
#include "materials/SlabRecord.h"
#include "materials/ui/DbDialogs.h"
#include "metallurgy/ui/CorrectionSheet.h"
#include "process/ui/InstallDialogs.h"
#include "results/DlgExportResultToXml.h"
#include "results/GraphViewFactoryHolder.h"
#include "thermal/ui/Register.h"

namespace {

// The weight the slab database shows comes from the hot density of the program's default slab.
double DefaultSlabDensity()
{
    if (CZorApp* app = CZorApp::Get())
        return app->GetSettings().GetDefaultSlabProperties().Density;
    return SDefaultSlabProperties().Density;
}

} // namespace

void RegisterApp()
{
    for (const plat::RuntimeClass* cls :
         {CChildFrame::Class(), CZorSplitterGraphViewFrame::Class(), CSpecialPostProcCoolFrame::Class(),
          CSpecialPostProcRollFrame::Class(), CMainFrame::Class(), CLayoutDoc::Class(), CLayoutView::Class()})
        plat::RuntimeClass::Register(cls);
    // Modify in the slab database edits the record in the slab dimensions dialog.
    CDlgZorSlabDatabase::SetEditor([](CDbRecordBase& record, QWidget* parent) {
        auto* slab = plat::DynamicDowncast<CSlabDbRecord>(&record);
        if (!slab)
            return int(IDCANCEL);
        CDlgSlabTechnologyPage page(parent);
        page.SetRecord(slab);
        page.SetDensity(DefaultSlabDensity());
        return page.DoModal();
    });
}

void InstallProgramDialogs()
{
    InstallThermalDialogs();
    InstallProcessDialogs();
    // The result windows: their arguments cache in every process document.
    SetGraphViewFactoryHolderMaker(MakeZorGraphViewFactoryHolder);
    InstallCoilRecordExport();
    InstallCorrectionSheet();
}
