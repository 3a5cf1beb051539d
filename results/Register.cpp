#include "results/Register.h"

#include "results/CrossSectionTableView.h"
#include "results/FinalPropertiesViews.h"
#include "results/GraphArgs.h"
#include "results/GraphView.h"
#include "results/GraphViewFactoryHolder.h"
#include "results/OutputTabView.h"
#include "results/ReportDoc.h"
#include "results/ReportView.h"
#include "results/ResultGraphViews.h"

void RegisterResults()
{
    RegisterGraphArgs();
    plat::RuntimeClass::Register(CZorGraphViewFactoryHolder::Class());
    plat::RuntimeClass::Register(CZorGraphViewBase::Class());
    plat::RuntimeClass::Register(CZorCurveGraphView::Class());
    plat::RuntimeClass::Register(CZorColumnGraphView::Class());
    plat::RuntimeClass::Register(CZorFinalMechanicalPropertiesView::Class());
    plat::RuntimeClass::Register(CMetalView::Class());
    plat::RuntimeClass::Register(COutputTabView::Class());
    plat::RuntimeClass::Register(CZorCrossSectionTableView::Class());
    plat::RuntimeClass::Register(CGraphView::Class());
    plat::RuntimeClass::Register(CReportDoc::Class());
    plat::RuntimeClass::Register(CReportView::Class());
}
