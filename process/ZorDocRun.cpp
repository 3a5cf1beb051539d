// The calculation run of a process document: the compute commands, the wizards, the reset of the
// mode's results and recorders, the worker thread with its progress dialog, and the messages of the
// result codes.

#include "process/ZorDoc.h"

#include "process/ProcessHooks.h"
#include "process/ProcessReport.h"
#include "process/ProgressDialog.h"

#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "model/LayoutTechnology.h"
#include "model/base/Helpers.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

#include <memory>

namespace {

constexpr unsigned IDS_NO_CROSS_SECTION_RESULTS = 62541;

// Messages of the stock's own codes behind result code 1.
constexpr unsigned IDS_TOO_HOT = 1052;
constexpr unsigned IDS_TIMES_ERROR = 389;
constexpr unsigned IDS_ROLLING_TOO_COLD = 1243;
constexpr unsigned IDS_TEMPERATURE_ERROR = 546;

// Messages of result codes 2 to 5; codes 6 to 17 are strings 1204 to 1215.
constexpr unsigned IDS_AUSTENITE_TRANSFORMATION = 1216;
constexpr unsigned IDS_METALLURGY_ERROR = 554;
constexpr unsigned IDS_CANCELLED = 634;
constexpr unsigned IDS_NO_ACTIVE_STAND = 727;
constexpr unsigned IDS_FIRST_MODEL_CODE = 1204;
constexpr int kFirstModelCode = 6;
constexpr int kLastModelCode = 17;

ProgressDialogFactory& ProgressFactory()
{
    static ProgressDialogFactory factory;
    return factory;
}

} // namespace

void SetProgressDialogFactory(ProgressDialogFactory factory)
{
    ProgressFactory() = std::move(factory);
}

std::unique_ptr<IProgressDialog> CreateProgressDialog()
{
    return ProgressFactory() ? ProgressFactory()() : nullptr;
}

std::string GetLayoutStepMessage(int stockCode, const std::string& stockText)
{
    switch (stockCode) {
    case kStockTooHot:
        return plat::LoadString(IDS_TOO_HOT);
    case kStockBiteTimeError:
        return plat::LoadString(IDS_TIMES_ERROR);
    case kStockRollingTooCold:
        return plat::LoadString(IDS_ROLLING_TOO_COLD);
    case kStockNoProperties:
        if (!stockText.empty())
            return stockText;
        [[fallthrough]];
    default:
        return plat::LoadString(IDS_TEMPERATURE_ERROR);
    }
}

// ------------------------------------------------------------------------------------------------
// Commands

void CZorDoc::OnComputeProperties()
{
    m_errorCode = calc::kNoRun;
    SetCalculationMode(kModeProperties);
    if (!RunPropertiesWizard())
        return;
    if (!RunCalculation())
        ShowCalculationError();
}

void CZorDoc::OnComputeTemperaturesOnly()
{
    m_errorCode = calc::kNoRun;
    SetCalculationMode(kModeTemperaturesOnly);
    if (!RunTemperatureWizard())
        return;
    if (!RunCalculation())
        ShowCalculationError();
}

void CZorDoc::OnComputeCrossSectionProperties()
{
    m_errorCode = calc::kNoRun;
    SetCalculationMode(kModeDistribution);
    if (!RunPropertiesWizard())
        return;
    if (!RunCalculation())
        ShowCalculationError();
}

void CZorDoc::OnDisplayCrossSectionProperties()
{
    if (!CanDisplayCrossSection())
        return;
    // The node results stay with the cross-section's own stock and table; other runs since then
    // have only replaced the arguments of their windows.
    SetCalculationMode(kModeDistribution);
    BuildCrossSectionResults();
    OpenResultWindows();
}

bool CZorDoc::CanDisplayCrossSection() const
{
    return m_distributionFinished && !m_resultsDiscarded && !IsCalculationRunning();
}

void CZorDoc::UpdateDisplayCrossSection(plat::CmdUI& ui) const
{
    const bool can = CanDisplayCrossSection();
    ui.Enable(can);
    if (!can)
        ui.SetStatusText(plat::LoadString(IDS_NO_CROSS_SECTION_RESULTS));
}

namespace {

// The wizard without its dialog: the process must be free of errors; the mode's settings go to the
// stock.
bool CheckProcessAndTakeSettings(CZorDoc& doc, int mode)
{
    CInfoLayoutArray list;
    doc.GetLayout()->Validate(list);
    for (int i = 0; i < list.GetCount(); ++i) {
        const CInfoLayoutBase* item = list.GetItem(i);
        if (!item || item->GetKind() != kInfoError)
            continue;
        const CLayoutElement* element = item->GetElement();
        std::string text = element && element != doc.GetLayout()
                               ? plat::IsolatedIfDirectional(element->GetName()) + ": "
                               : std::string();
        plat::MessageBox(text + item->GetMessage(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    doc.BackupLayout();
    doc.GetStock(mode)->SetSettings(doc.GetStockSettings(mode));
    return true;
}

bool RunWizardOfMode(CZorDoc& doc, int mode)
{
    CLayout* layout = doc.GetLayout();
    if (!layout || !doc.GetStock(mode) || !layout->GetLayoutTechnology())
        return false;
    const int type = layout->GetLayoutType();
    if (type != LayoutWireRod && type != LayoutBar)
        return false;
    if (const CalculationWizard& wizard = GetCalculationWizard())
        return wizard(doc, mode);
    return CheckProcessAndTakeSettings(doc, mode);
}

} // namespace

bool CZorDoc::RunPropertiesWizard()
{
    return RunWizardOfMode(*this, GetCalculationMode());
}

bool CZorDoc::RunTemperatureWizard()
{
    return RunWizardOfMode(*this, kModeTemperaturesOnly);
}

// ------------------------------------------------------------------------------------------------
// The run

bool CZorDoc::RunCalculation()
{
    const int mode = GetCalculationMode();
    for (auto& row : GetNodeResults())
        row.fill(0.0);
    SetCalculationState(0);

    CStock* stock = GetStock();
    CMeasuringDevice* device = stock->GetMeasuringDevice();
    device->Reset();
    device->Prepare();
    switch (mode) {
    case kModeProperties:
        m_temperaturesOnlyResult = 0;
        m_propertiesResult = 1;
        device->SetNodeCount(1);
        break;
    case kModeDistribution:
        m_distributionResult = 1;
        m_distributionFinished = 0;
        device->SetNodeCount(lodrix::kMaxNodes);
        break;
    case kModeTemperaturesOnly:
        m_temperaturesOnlyResult = 1;
        m_propertiesResult = 0;
        device->SetNodeCount(1);
        break;
    default:
        return false;
    }
    m_finished = 0;
    m_reportFilled = 0;
    m_resultsDiscarded = 0;
    ClearResults();

    if (!StartCalculationThread())
        return false;

    m_finished = 1;
    if (mode == kModeDistribution)
        m_distributionFinished = 1;
    BuildResults();
    // Every mode ends with its windows; those of the cross-section show what its run computed.
    OpenResultWindows();
    return true;
}

bool CZorDoc::StartCalculationThread()
{
    const int mode = GetCalculationMode();
    CStock* stock = GetStock();
    if (!stock)
        return false;
    stock->RemoveAllSegments();
    stock->SetCalculationMode(mode);
    CloseAllResultWindows();
    m_finished = 0;
    m_distributionWarningShown = false;

    // A missing template is said once; the run goes on without its report.
    m_reportOffForRun = HasReport() && !CheckReportTemplate();

    if (!m_progress)
        m_progress = CreateProgressDialog();
    if (m_progress) {
        m_progress->SetRange(kProgressRange);
        m_progress->SetOwner(this);
        if (mode == kModeProperties || mode == kModeDistribution)
            m_progress->SetShowCancel(true);
        else if (mode == kModeTemperaturesOnly)
            m_progress->SetShowCancel(false);
    }

    std::unique_ptr<QThread> worker(QThread::create(&CZorDoc::CalculationThreadProc, this));
    m_runMode = mode;
    m_running = true;
    // The worker starts once the dialog's window exists, and is joined before anything of the run
    // is read here.
    if (m_progress) {
        m_progress->DoModal([&worker] { worker->start(QThread::LowPriority); });
    } else {
        // No dialog: the user-interface thread still serves what the worker asks of it.
        QEventLoop loop;
        QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        worker->start(QThread::LowPriority);
        loop.exec();
    }
    // The dialog can be gone before the worker is (closed by a key, or answered at once by a test's
    // observer); the worker may still be waiting on this thread for something it asked, so keep
    // serving it until it ends rather than block on the join.
    // The dialog can be gone before the worker is (answered at once by a test's observer, or
    // closed by a key); the worker may be waiting on this thread for something it asked, so this
    // thread keeps serving it until it ends instead of blocking on the join.
    while (!worker->wait(QDeadlineTimer(50)))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    m_running = false;
    m_runMode = -1;
    return m_finished != 0;
}

void CZorDoc::CalculationThreadProc(CZorDoc* doc)
{
    try {
        doc->RunPipelineOfMode();
    } catch (...) {
        // Whatever went wrong, the dialog must close and the run end as failed.
        doc->m_errorCode = calc::kMetallurgyFailed;
        doc->m_finished = 0;
    }
    doc->CloseProgress();
}

void CZorDoc::RunPipelineOfMode()
{
    switch (GetModeOfRun()) {
    case kModeProperties:
        m_errorCode = CalculateProperties();
        break;
    case kModeDistribution:
        m_errorCode = CalculateDistribution();
        break;
    case kModeTemperaturesOnly:
        m_errorCode = CalculateTemperaturesOnly();
        break;
    default:
        break;
    }
}

void CZorDoc::StepProgress(int amount)
{
    if (m_progress && m_progress->HasWindow())
        m_progress->Step(amount);
}

void CZorDoc::CloseProgress()
{
    if (m_progress && m_progress->HasWindow())
        m_progress->Close();
}

std::string CZorDoc::GetCalculationErrorText() const
{
    switch (m_errorCode) {
    case calc::kLayoutStepFailed: {
        const CStock* stock = GetStock();
        return stock ? GetLayoutStepMessage(stock->GetErrorCode(), stock->GetErrorText())
                     : plat::LoadString(IDS_TEMPERATURE_ERROR);
    }
    case calc::kAusteniteTransformation:
        return plat::LoadString(IDS_AUSTENITE_TRANSFORMATION);
    case calc::kMetallurgyFailed:
        return plat::LoadString(IDS_METALLURGY_ERROR);
    case calc::kCancelled:
        return plat::LoadString(IDS_CANCELLED);
    case calc::kNoActiveStand:
        return plat::LoadString(IDS_NO_ACTIVE_STAND);
    default:
        break;
    }
    if (m_errorCode >= kFirstModelCode && m_errorCode <= kLastModelCode)
        return plat::LoadString(IDS_FIRST_MODEL_CODE + static_cast<unsigned>(m_errorCode - kFirstModelCode));
    return std::string();
}

void CZorDoc::ShowCalculationError()
{
    const std::string text = GetCalculationErrorText();
    if (!text.empty())
        plat::MessageBox(text, MB_OK);
}
