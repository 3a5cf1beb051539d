// The replaceable services of the process documents: the windows, the report, the maker of the
// result-argument holders and the dialogs of a run. Each is set once by the program's start-up (or
// a test) before documents exist, and only read afterwards.

#include "process/GraphViewFactory.h"
#include "process/ProcessHooks.h"
#include "process/ProcessReport.h"
#include "process/ZorDocWindows.h"

#include <utility>

namespace {

IZorDocWindows* g_windows = nullptr;
IProcessReport* g_report = nullptr;

GraphViewFactoryHolderMaker& HolderMaker()
{
    static GraphViewFactoryHolderMaker maker;
    return maker;
}

CalculationWizard& Wizard()
{
    static CalculationWizard wizard;
    return wizard;
}

CorrectionSheet& Sheet()
{
    static CorrectionSheet sheet;
    return sheet;
}

AusteniteWarning& Warning()
{
    static AusteniteWarning warning;
    return warning;
}

} // namespace

plat::ComboBoxRef IZorDocWindows::GetTechnologyCombo()
{
    plat::FrameIndicators* frame = plat::GetFrameIndicators();
    return frame ? frame->GetTechnologyCombo() : plat::ComboBoxRef();
}

plat::ComboBoxRef IZorDocWindows::GetHeatTransferCombo()
{
    plat::FrameIndicators* frame = plat::GetFrameIndicators();
    return frame ? frame->GetHeatTransferCombo() : plat::ComboBoxRef();
}

void IZorDocWindows::ShowControlBars(int mask)
{
    if (plat::FrameIndicators* frame = plat::GetFrameIndicators())
        frame->ShowControlBars(mask);
}

IZorDocWindows* GetZorDocWindows()
{
    return g_windows;
}

void SetZorDocWindows(IZorDocWindows* windows)
{
    g_windows = windows;
}

IProcessReport* GetProcessReport()
{
    return g_report;
}

void SetProcessReport(IProcessReport* report)
{
    g_report = report;
}

void SetGraphViewFactoryHolderMaker(GraphViewFactoryHolderMaker maker)
{
    HolderMaker() = std::move(maker);
}

const GraphViewFactoryHolderMaker& GetGraphViewFactoryHolderMaker()
{
    return HolderMaker();
}

void SetCalculationWizard(CalculationWizard wizard)
{
    Wizard() = std::move(wizard);
}

void SetCorrectionSheet(CorrectionSheet sheet)
{
    Sheet() = std::move(sheet);
}

void SetAusteniteWarning(AusteniteWarning warning)
{
    Warning() = std::move(warning);
}

const CalculationWizard& GetCalculationWizard()
{
    return Wizard();
}

const CorrectionSheet& GetCorrectionSheet()
{
    return Sheet();
}

const AusteniteWarning& GetAusteniteWarning()
{
    return Warning();
}
