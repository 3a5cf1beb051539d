// The pipelines that the worker thread of a calculation runs: the layout steps over the line, and in
// the properties modes the walk over the recorded rolling passes with the start checks of the
// transformation model between passes, the rolling-microstructure model after each pass, the
// iteration of the last interpass time against the start of transformation, the correction step,
// and the final structure shares and properties.

#include "process/ZorDoc.h"

#include "platform/core/PrintfText.h"
#include "process/AusteniteWarning.h"
#include "process/ProcessHooks.h"
#include "process/RollingPasses.h"

#include "materials/ChemCompos.h"
#include "metallurgy/Lodrix.h"
#include "model/Layout.h"
#include "model/LayoutTechnology.h"
#include "model/base/Helpers.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "platform/core/UiThread.h"
#include "platform/core/VectorState.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

constexpr unsigned IDS_AUSTENITE_LINE = 718;
constexpr unsigned IDS_AUSTENITE_TITLE = 325;

// It cancels out in the average over the cross section, where the ring areas and the whole area
// both carry it, so its last digits do not affect the result.
constexpr double kPi = 3.1415926535897;

// Limit of the final-cooling iteration and its relative tolerance.
constexpr int kFinalCoolingIterations = 5;
// Measured against the previous round's start time: after 2.0 a new 2.009 ends the iteration, as
// 0.009 is within 0.01, while 2.02 asks for another round.
constexpr double kFinalCoolingTolerance = 0.005;

// The layout step's result: the end of the line (-1) counts as success.
int LayoutStepResult(int result)
{
    return result == -1 ? 0 : result;
}

// Null stands for a missing layout as well as a missing record. The two recalculations turn it
// into a failure before they start WalkPassesSecondRun, which dereferences the result without a
// test of its own. The pointer leads into the layout's record and is not owned by the caller.
CKavrinCorrections* CorrectionsOf(CLayout* layout)
{
    CIraDbRecord* ira = layout ? layout->GetIraRecord() : nullptr;
    return ira ? &ira->GetKavrinCorrections() : nullptr;
}

void SetPoints(KAVRIN_STRUCT& record, const C2DPointArray& curve)
{
    // The record's old curve is replaced, not extended. X is the time counted from the start of
    // the curve and Y the temperature, in the order in which BuildCurveOver recorded them.
    record.tpc.clear();
    record.tpc.reserve(curve.size());
    for (const auto& point : curve)
        record.tpc.push_back({point->X(), point->Y()});
}

// A bridge of the node pool: it draws only when its state is taken over (DrawnBridge).
std::unique_ptr<CMetal> PoolBridge()
{
    auto metal = std::make_unique<CMetal>();
    metal->SetDrawing(false);
    return metal;
}

// The pool bridge handed over, with the drawing of its last calculation, and a new one left.
std::unique_ptr<CMetal> DrawnBridge(std::unique_ptr<CMetal>& metal)
{
    // The bridge is moved out before the slot is refilled, so the thread's workspace has a bridge
    // again for its next node. The one handed over draws what it last calculated and then has its
    // drawing switched on, as it is to become the document's bridge.
    std::unique_ptr<CMetal> drawn = std::move(metal);
    metal = PoolBridge();
    drawn->DrawNow();
    drawn->SetDrawing(true);
    return drawn;
}

// The model's working record and bridge of a thread of the node pool.
struct SModelWorkspace {
    KAVRIN_STRUCT record;
    std::unique_ptr<CMetal> metal = PoolBridge();
};

// The workspace of the pool thread running this code; null on the pipeline's own thread, which
// works in the document's record and bridge.
thread_local SModelWorkspace* t_workspace = nullptr;

// The start checks and the final metallurgy reach their record through here, and their bridge
// through ModelMetal, so the same code runs on the pipeline's thread and on the pool without
// threads sharing a record. The reference into a workspace ends with that workspace.
KAVRIN_STRUCT& ModelRecord(CZorDoc& doc)
{
    return t_workspace ? t_workspace->record : doc.GetKavrinInput();
}

CMetal& ModelMetal(CZorDoc& doc)
{
    return t_workspace ? *t_workspace->metal : doc.GetMetal();
}

// Runs work(node) once for every node on CZorDoc::GetWorkerThreadCount() threads, each thread in
// its own model workspace; on one thread the calling thread does the work itself. The work writes
// only its node's slots, so the results do not depend on the threads or their order. The calling
// thread passes nodeDone on (the progress) for each node whose work answers true (not stopped by a
// cancel), as they finish; cancel is the work's to see, between its passes.
void RunNodePool(int nodes, const std::function<bool(int)>& work, const std::function<void()>& nodeDone)
{
    // No more threads than nodes are started. With no nodes at all the count is 0, and the branch
    // below leaves without running any work.
    const int threads = std::min(nodes, CZorDoc::GetWorkerThreadCount());
    if (threads <= 1) {
        SModelWorkspace workspace;
        // The workspace lives on this stack frame, so the pointer is put back before the function
        // returns. Otherwise ModelRecord and ModelMetal would go on using a destroyed object on
        // the pipeline's own thread.
        SModelWorkspace* const outer = t_workspace;
        t_workspace = &workspace;
        for (int node = 0; node < nodes; ++node)
            if (work(node))
                nodeDone();
        t_workspace = outer;
        return;
    }
    // Each increment hands out a different number, so no node is taken twice and a quick thread
    // takes more nodes than a slow one. A thread stops at the first number that is not below the
    // node count.
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    int done = 0;
    int toReport = 0;
    auto run = [&] {
        // A thread starts with the vector state of the one that made it.
        plat::ClearUpperVectorState();
        // One workspace serves all the nodes this thread takes, so it still holds the previous
        // node's state when the next begins. The model runs therefore reset the record and the
        // bridge's input before they fill them.
        SModelWorkspace workspace;
        t_workspace = &workspace;
        for (int node = next++; node < nodes; node = next++) {
            const bool counted = work(node);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                // Every finished node counts here, also one whose work answers false, because the
                // calling thread waits until this reaches the node count. The second counter holds
                // just the nodes that move the progress.
                ++done;
                if (counted)
                    ++toReport;
            }
            finished.notify_one();
        }
        t_workspace = nullptr;
    };
    // Declared after the counters, the mutex and the condition variable, so it is destroyed before
    // them: the threads are joined while everything they refer to still exists. The lock below is
    // declared later still and is released before that join.
    std::vector<std::jthread> pool;
    pool.reserve(static_cast<std::size_t>(threads));
    for (int i = 0; i < threads; ++i)
        pool.emplace_back(run);
    int reported = 0;
    std::unique_lock<std::mutex> lock(mutex);
    int seen = 0;
    while (seen < nodes) {
        // The wait gives up the mutex while it sleeps, so the workers can enter their results. It
        // returns after 10 ms at the latest, and a round without news changes nothing, as the
        // counters then equal what was already seen.
        finished.wait_for(lock, std::chrono::milliseconds(10), [&] { return done > seen; });
        seen = done;
        const int now = toReport;
        // The progress is reported without the mutex, so a slow report does not hold up the
        // workers. If nodes 4 and 5 finish together and both count, the next loop calls nodeDone
        // twice, here on the calling thread.
        lock.unlock();
        for (; reported < now; ++reported)
            nodeDone();
        lock.lock();
    }
}

} // namespace

// The first transformation during rolling that a walk of the node pool met, kept to be shown in
// node order: the pass, the node whose check found it, the walking node's curve, and the model's
// record and bridge as the finding left them (what the warning draws).
struct CZorDoc::SAusteniteFinding {
    // A negative pass means that nothing was found. The check keeps the first finding by testing
    // for it, and the display in node order skips such an entry.
    int pass = -1;
    int node = -1;
    C2DPointArray curve;
    KAVRIN_STRUCT record;
    std::unique_ptr<CMetal> metal;
};

// One node's walk over the passes on the pool: its result, the grain size and strain it ends with
// (the next node's first check starts from them) and its first finding.
struct CZorDoc::SNodeWalk {
    int result = calc::kOk;
    double grainSize = 0.0;
    double residualStrain = 0.0;
    SAusteniteFinding finding;
};

// ------------------------------------------------------------------------------------------------
// Chemistry

void FillModelChemistry(KAVRIN_STRUCT& record, const SChemContents& contents, double grainSize,
                        double residualStrain)
{
    // Just the contents, the grain size and the strain are written and all other fields stay as
    // they are, so the callers reset the record first. In the start check this comes after
    // FillModelInput, and the values given here therefore win wherever both write the same field.
    record.C = contents.C;
    record.Mn = contents.Mn;
    record.Si = contents.Si;
    record.Cr = contents.Cr;
    record.Ni = contents.Ni;
    record.Mo = contents.Mo;
    record.V = contents.V;
    record.W = contents.W;
    record.Nb = contents.Nb;
    record.B = contents.B;
    record.Ti = contents.Ti;
    record.Al = contents.Al;
    record.N = contents.N;
    record.grainSize = grainSize;
    record.residualStrain = residualStrain;
}

// ------------------------------------------------------------------------------------------------
// Temperatures

int CZorDoc::RunLayoutSteps(CStock& stock, bool progress)
{
    // The three steps run in this order and the first failure ends the run. Only the temperature
    // step passes through LayoutStepResult, so an answer of -1 is a success there but a failure in
    // the other two.
    if (m_layout->RegisterSegments(stock) != 0)
        return calc::kLayoutStepFailed;
    if (progress)
        StepProgress(kProgressRegistration);
    if (LayoutStepResult(m_layout->CalculateTemperatures(stock)) != 0)
        return calc::kLayoutStepFailed;
    if (progress)
        StepProgress(kProgressTemperatures);
    if (m_layout->FinishCalculation(stock) != 0)
        return calc::kLayoutStepFailed;
    if (progress)
        StepProgress(kProgressFinish);
    return calc::kOk;
}

// Runs the layout steps alone, without the metallurgical models, and reports each step on the
// progress. The run counts as finished only after all three have succeeded.
int CZorDoc::CalculateTemperaturesOnly()
{
    plat::ClearUpperVectorState();
    m_kavrinCalls = 0;
    m_lodrixCalls = 0;
    CStock* stock = GetStock();
    if (!stock)
        return calc::kLayoutStepFailed;
    m_finished = 0;
    const int result = RunLayoutSteps(*stock, true);
    if (result != calc::kOk)
        return result;
    m_finished = 1;
    return calc::kOk;
}

// ------------------------------------------------------------------------------------------------
// Properties

int CZorDoc::CalculateProperties()
{
    // The first run gives the grain size and strain that the correction sheet starts from, so the
    // sheet can come only after it, and the second run uses what the sheet has set. Refusing the
    // sheet ends the calculation as cancelled, and only a second run that succeeds marks it as
    // finished.
    plat::ClearUpperVectorState();
    m_kavrinCalls = 0;
    m_lodrixCalls = 0;
    int result = CalculateFirstRun();
    if (result == calc::kOk)
        result = RunCorrectionSheet() ? RecalculateWithCorrections() : calc::kCancelled;
    m_finished = result == calc::kOk ? 1 : 0;
    return result;
}

// The same three stages as CalculateProperties, but walked for each node of the cross section
// instead of along one selected curve.
int CZorDoc::CalculateDistribution()
{
    plat::ClearUpperVectorState();
    m_kavrinCalls = 0;
    m_lodrixCalls = 0;
    int result = CalculateDistributionFirstRun();
    if (result == calc::kOk)
        result = RunCorrectionSheet() ? RecalculateDistributionWithCorrections() : calc::kCancelled;
    m_finished = result == calc::kOk ? 1 : 0;
    return result;
}

// Works on slot 0 of the node results with the selected curve as its temperature. The layout steps
// report no progress here, because the walk moves it pass by pass.
int CZorDoc::CalculateFirstRun()
{
    CStock* stock = GetStock();
    CMeasuringDevice* device = GetDevice();
    const CSteelDbRecord* steel = m_layout->GetSteelRecord();
    if (!stock || !device || !steel)
        return calc::kLayoutStepFailed;
    if (const int result = RunLayoutSteps(*stock, false); result != calc::kOk)
        return result;
    // Without a pass there is neither an interpass time to check nor a final cooling to follow.
    // This has its own result code, apart from a failed layout step.
    if (device->GetPassRecordCount() < 1)
        return calc::kNoActiveStand;
    double grainSize = steel->GrainSize;
    double residualStrain = 0.0;
    bool warningShown = false;
    const int result = WalkPassesFirstRun(0, device->GetSelectedCurveValue(0), grainSize, residualStrain,
                                          warningShown, false);
    // A walk that failed or was cancelled may have filled only some of the passes, so the averages
    // are taken over just after a complete one. The correction sheet reads them from the last
    // pass.
    if (result == calc::kOk)
        StoreFirstRunResults();
    return result;
}

int CZorDoc::CalculateDistributionFirstRun()
{
    CStock* stock = GetStock();
    CMeasuringDevice* device = GetDevice();
    const CSteelDbRecord* steel = m_layout->GetSteelRecord();
    if (!stock || !device || !steel)
        return calc::kLayoutStepFailed;
    if (const int result = RunLayoutSteps(*stock, false); result != calc::kOk)
        return result;
    const int passes = device->GetPassRecordCount();
    if (passes < 1)
        return calc::kNoActiveStand;
    const int nodes = device->GetNodeCount();
    // With a single pass the walk goes straight to the final cooling, whose first check uses the
    // grain size and strain left by the node before. The nodes then depend on each other and must
    // be walked in order below. From two passes on, that dependence is limited to one check, which
    // can be split off.
    if (passes > 1)
        return DistributionFirstRunOnPool(nodes, passes);
    // Grain size and strain carry over from one node to the next.
    double grainSize = steel->GrainSize;
    double residualStrain = 0.0;
    for (int node = 0; node < nodes; ++node) {
        // The first history entry gives the temperature at which the rolling model starts. The
        // last node, and any node beyond the stored profile, takes the average temperature
        // instead: with 21 nodes, 0 to 19 read the profile and 20 reads the average.
        const std::span<const double> first = device->GetProfile(0);
        const double startTemperature = node < nodes - 1 && node < static_cast<int>(first.size())
                                            ? first[static_cast<std::size_t>(node)]
                                            : device->GetAverageTemperature(0);
        const int result = WalkPassesFirstRun(node, startTemperature, grainSize, residualStrain,
                                              m_distributionWarningShown, true);
        if (result != calc::kOk)
            return result;
        StepProgress(kProgressPasses / nodes);
        if (IsCancelled())
            return calc::kCancelled;
    }
    AverageOverCrossSection(nodes);
    return calc::kOk;
}

// Works in three stages: the walks without their first interpass check, then those first checks,
// both on the pool, and last a pass in node order on the calling thread that shows the warning and
// picks the result. It needs at least two passes, as otherwise the first check would be the final
// cooling.
int CZorDoc::DistributionFirstRunOnPool(int nodes, int passes)
{
    const CMeasuringDevice* device = GetDevice();
    const CSteelDbRecord* steel = m_layout->GetSteelRecord();
    // Grain size and strain carry over from one node to the next, but only into the next node's
    // check of the first interpass cooling (the rolling model starts every node afresh): the pool
    // walks the nodes from the second pass on, then the checks of the first one run in node order.
    std::vector<SNodeWalk> walks(static_cast<std::size_t>(nodes));
    RunNodePool(
        nodes,
        [&](int node) {
            SNodeWalk& walk = walks[static_cast<std::size_t>(node)];
            const std::span<const double> first = device->GetProfile(0);
            const double startTemperature = node < nodes - 1 && node < static_cast<int>(first.size())
                                                ? first[static_cast<std::size_t>(node)]
                                                : device->GetAverageTemperature(0);
            walk.grainSize = steel->GrainSize;
            // With a finding passed on, CheckInterpass returns before it looks at this flag. The
            // pool threads show no warning themselves, they only record what they met.
            bool unused = true;
            walk.result = WalkPassesFirstRun(node, startTemperature, walk.grainSize, walk.residualStrain, unused,
                                             true, 1, &walk.finding);
            return walk.result != calc::kCancelled;
        },
        [&] { StepProgress(kProgressPasses / nodes); });
    // A cancel leaves walks that stopped halfway, whose end values must not feed the checks of the
    // next nodes.
    if (IsCancelled())
        return calc::kCancelled;
    // The first interpass checks, each from the grain size and strain its previous node ends with
    // (the steel's for the first node).
    std::vector<int> firstChecks(static_cast<std::size_t>(nodes), calc::kOk);
    std::vector<SAusteniteFinding> firstFindings(static_cast<std::size_t>(nodes));
    RunNodePool(
        nodes,
        [&](int node) {
            const std::size_t n = static_cast<std::size_t>(node);
            // Node 3, for example, starts from what walk 2 ended with. If walk 2 failed, this
            // value may be incomplete, but the run in node order below returns at node 2 and never
            // reaches the check that used it.
            const double grainSize = node > 0 ? walks[n - 1].grainSize : steel->GrainSize;
            const double residualStrain = node > 0 ? walks[n - 1].residualStrain : 0.0;
            bool unused = true;
            firstChecks[n] = CheckInterpass(0, node, true, false, grainSize, residualStrain, unused, &firstFindings[n]);
            // The walks have already reported their share of the progress, so these checks add
            // nothing to it.
            return false;
        },
        [] {});
    // In node order, as a run node after node meets them: the first finding of the run is shown.
    auto show = [&](SAusteniteFinding& finding) {
        if (finding.pass < 0 || m_distributionWarningShown)
            return calc::kOk;
        // The flag is a member and outlasts this run, so the second run does not show the warning
        // again. The model state is adopted before the warning, because the warning draws from the
        // document's record and bridge.
        m_distributionWarningShown = true;
        AdoptModelState(finding.record, finding.metal);
        return ShowAusteniteWarning(finding.curve, AusteniteWarningText(finding.pass, finding.node)) == IDOK
                   ? calc::kOk
                   : calc::kCancelled;
    };
    for (int node = 0; node < nodes; ++node) {
        const std::size_t n = static_cast<std::size_t>(node);
        // Within a node the order follows its walk: the first check, what that check found, what
        // later passes found, and then how the walk ended. A warning from pass 2 thus comes before
        // a failure in pass 5 of the same node, and a refused warning hides that failure.
        int result = firstChecks[n];
        if (result == calc::kOk)
            result = show(firstFindings[n]);
        if (result == calc::kOk)
            result = show(walks[n].finding);
        if (result == calc::kOk)
            result = walks[n].result;
        if (result != calc::kOk)
            return result;
    }
    AverageOverCrossSection(nodes);
    return calc::kOk;
}

// Checks in two stages: the start check runs first on the one curve being walked, and only if that
// shows a transformation are all nodes of the profile searched. With a finding the result is
// stored for later, without one the warning is shown at once.
int CZorDoc::CheckInterpass(int pass, int node, bool distribution, bool useCorrections, double grainSize,
                            double residualStrain, bool& warningShown, SAusteniteFinding* finding)
{
    C2DPointArray curve;
    const bool built = distribution ? BuildInterpassCurveAtNode(curve, node, pass, pass + 1)
                                    : BuildInterpassCurve(curve, pass, pass + 1);
    if (!built)
        return calc::kMetallurgyFailed;
    double startTime = 0.0;
    double startTemp = 0.0;
    const int check =
        CheckInterpassCooling(curve, grainSize, residualStrain, startTime, startTemp, useCorrections);
    // This code is the signal to go on to the search. Success and real failures go straight back
    // to the walk.
    if (check != calc::kAusteniteTransformation)
        return check;
    if (finding) {
        int found = -1;
        const int result = FindAusteniteDuringRolling(pass, grainSize, residualStrain, useCorrections, found);
        // The walked curve can show a start while no node of the profile does, and then nothing is
        // recorded. A walk that already holds a finding keeps it, as only the earliest pass
        // matters.
        if (result == calc::kOk && found >= 0 && finding->pass < 0) {
            finding->pass = pass;
            finding->node = found;
            finding->curve = std::move(curve);
            // The search stops right after the node it found, so the record and the bridge still
            // hold that node's model run. They have to be taken now, before the next check of this
            // thread overwrites them.
            finding->record = ModelRecord(*this);
            if (t_workspace)
                finding->metal = DrawnBridge(t_workspace->metal);
        }
        return result;
    }
    // In the distribution only the first finding of the run is shown.
    const bool show = !distribution || !warningShown;
    const int result =
        CheckAusteniteDuringRolling(curve, pass, grainSize, residualStrain, useCorrections, show);
    if (show)
        warningShown = true;
    return result;
}

// For each pass but the last, the cooling to the next pass is checked and then the rolling model
// runs up to this pass. The last pass iterates its final cooling instead. Grain size and strain go
// in as the start of the first check and come out as the values of the last pass computed. Checks
// of passes below firstPass are left out, but their model runs are not.
int CZorDoc::WalkPassesFirstRun(int node, double startTemperature, double& grainSize, double& residualStrain,
                                bool& warningShown, bool distribution, int firstPass, SAusteniteFinding* finding)
{
    CMeasuringDevice* device = GetDevice();
    const int passes = device->GetPassRecordCount();
    int result = calc::kOk;
    for (int i = 0; i < passes; ++i) {
        if (IsCancelled())
            return calc::kCancelled;
        device->GetPassRecord(i);
        C2DPointArray curve;
        double startTime = 0.0;
        if (i < passes - 1) {
            if (i >= firstPass) {
                result =
                    CheckInterpass(i, node, distribution, false, grainSize, residualStrain, warningShown, finding);
                if (result != calc::kOk)
                    break;
            }
        } else {
            const bool built =
                distribution ? BuildFinalCoolingCurveAtNode(curve, node) : BuildFinalCoolingCurve(curve);
            if (!built) {
                result = calc::kMetallurgyFailed;
                break;
            }
            // The last pass has no next bite to end its interpass time. That time is the one until
            // transformation starts, which itself depends on the grain size, so it has to be
            // iterated before the model run below uses it.
            result = IterateFinalCooling(curve, startTemperature, grainSize, residualStrain, startTime, node,
                                         kFinalCoolingIterations);
            if (result != calc::kOk)
                break;
        }
        // A pass the rolling model refuses leaves no grain size to go on with.
        result = CalculateRollingMicrostructure(i + 1, startTemperature, grainSize, residualStrain, node);
        if (result != calc::kOk)
            break;
        curve.clear();
        // In the distribution the callers report the progress for each finished node, so reporting
        // passes as well would count it twice.
        if (!distribution)
            StepProgress(kProgressPasses / passes);
        if (IsCancelled())
            return calc::kCancelled;
    }
    return result;
}

int CZorDoc::RecalculateWithCorrections()
{
    CMeasuringDevice* device = GetDevice();
    const CSteelDbRecord* steel = m_layout->GetSteelRecord();
    const CKavrinCorrections* corrections = CorrectionsOf(m_layout.get());
    if (!GetStock() || !device || !steel || !corrections)
        return calc::kMetallurgyFailed;
    const int passes = device->GetPassRecordCount();
    if (passes < 1)
        return calc::kNoActiveStand;
    // The walk is repeated only if a correction can change the start checks or the state after the
    // last pass. Otherwise the results of the first run stand, and the corrections act through
    // FillModelInput in the final metallurgy, which runs in either case.
    if (corrections->GetUseGrainSize() || corrections->GetUseResidualStrain() ||
        corrections->IsModifiedDiagramUsed()) {
        double grainSize = steel->GrainSize;
        double residualStrain = 0.0;
        bool warningShown = false;
        if (const int result = WalkPassesSecondRun(0, grainSize, residualStrain, warningShown, false);
            result != calc::kOk)
            return result;
    }
    if (const int result = CalculateFinalMetallurgy(passes, 0); result != calc::kOk)
        return result;
    StepProgress(kProgressFinalMetallurgy);
    return calc::kOk;
}

int CZorDoc::RecalculateDistributionWithCorrections()
{
    CMeasuringDevice* device = GetDevice();
    const CSteelDbRecord* steel = m_layout->GetSteelRecord();
    const CKavrinCorrections* corrections = CorrectionsOf(m_layout.get());
    if (!GetStock() || !device || !steel || !corrections)
        return calc::kMetallurgyFailed;
    const int passes = device->GetPassRecordCount();
    if (passes < 1)
        return calc::kMetallurgyFailed;
    const int nodes = device->GetNodeCount();
    if (corrections->GetUseGrainSize() || corrections->GetUseResidualStrain() ||
        corrections->IsModifiedDiagramUsed()) {
        double grainSize = steel->GrainSize;
        double residualStrain = 0.0;
        for (int node = 0; node < nodes; ++node) {
            // The warning flag is the one the first run used, so a transformation already
            // confirmed there is not asked about again. Grain size and strain are carried from
            // node to node, which keeps this walk on one thread.
            if (const int result =
                    WalkPassesSecondRun(node, grainSize, residualStrain, m_distributionWarningShown, true);
                result != calc::kOk)
                return result;
            StepProgress(kProgressPasses / nodes);
        }
    }
    if (IsCancelled())
        return calc::kCancelled;
    AverageOverCrossSection(nodes - 1);
    return FinalMetallurgyOnPool(nodes, passes);
}

// Each node's properties depend on its own pass results and temperatures and go into its own
// column, so the nodes can run in any order.
int CZorDoc::FinalMetallurgyOnPool(int nodes, int passes)
{
    std::vector<int> results(static_cast<std::size_t>(nodes), calc::kOk);
    KAVRIN_STRUCT lastRecord;
    std::unique_ptr<CMetal> lastMetal;
    RunNodePool(
        nodes,
        [&](int node) {
            int& result = results[static_cast<std::size_t>(node)];
            // Tested before each node starts, so after a cancel the remaining nodes are used up
            // quickly without a model run and without progress.
            if (IsCancelled()) {
                result = calc::kCancelled;
                return false;
            }
            result = CalculateFinalMetallurgy(passes, node);
            // The document keeps the last node's model state, as a run node after node leaves it.
            if (node == nodes - 1 && t_workspace) {
                // Exactly one thread meets the last node, so these two variables need no lock.
                // They are read only after the pool has been joined.
                lastRecord = t_workspace->record;
                lastMetal = DrawnBridge(t_workspace->metal);
            }
            return true;
        },
        [&] { StepProgress(kProgressFinalMetallurgy / nodes); });
    // The failure of the lowest node is returned, whichever thread finished first. The model state
    // is not adopted then, and the document keeps the one it had.
    for (const int result : results)
        if (result != calc::kOk)
            return result;
    AdoptModelState(lastRecord, lastMetal);
    return calc::kOk;
}

// Does not run the rolling model again: it takes the results stored by the first run and repeats
// the start checks with the corrections. The callers must have made sure that the corrections
// exist.
int CZorDoc::WalkPassesSecondRun(int node, double& grainSize, double& residualStrain, bool& warningShown,
                                 bool distribution)
{
    CMeasuringDevice* device = GetDevice();
    const CKavrinCorrections& corrections = *CorrectionsOf(m_layout.get());
    const int passes = device->GetPassRecordCount();
    int result = calc::kOk;
    for (int i = 0; i < passes; ++i) {
        if (IsCancelled())
            return calc::kCancelled;
        LODRIX_STRUCT* record = device->GetPassRecord(i);
        SLodrixNodeResult& nodeResult = record->nodeResults[static_cast<std::size_t>(node)];
        C2DPointArray curve;
        double startTime = 0.0;
        double startTemp = 0.0;
        if (i < passes - 1) {
            result = CheckInterpass(i, node, distribution, true, grainSize, residualStrain, warningShown);
            if (result != calc::kOk)
                break;
        } else {
            // The final cooling decides the properties: a curve that cannot be built or a check
            // that fails ends the run.
            const bool built =
                distribution ? BuildFinalCoolingCurveAtNode(curve, node) : BuildFinalCoolingCurve(curve);
            if (!built) {
                result = calc::kMetallurgyFailed;
                break;
            }
            if (corrections.GetUseGrainSize()) {
                grainSize = corrections.GetGrainSize();
                // The corrected grain size is written into the pass result because
                // CalculateFinalMetallurgy reads it from there, not from the walk's variable. The
                // grown and recrystallised sizes belonged to the value now replaced and are set to
                // zero.
                nodeResult.grainSize = grainSize;
                nodeResult.grownGrainSize = 0.0;
                nodeResult.recrystallisedGrainSize = 0.0;
                // A single run has one value, which is its own average. In the distribution the
                // average is formed over the nodes after the walk.
                if (!distribution)
                    record->averageGrainSize = grainSize;
            } else {
                grainSize = nodeResult.grainSize;
            }
            if (corrections.GetUseResidualStrain()) {
                residualStrain = corrections.GetResidualStrain();
                nodeResult.residualStrain = residualStrain;
                if (!distribution)
                    record->averageResidualStrain = residualStrain;
            } else {
                residualStrain = nodeResult.residualStrain;
            }
            result = CheckFinalCooling(curve, grainSize, residualStrain, startTime, startTemp, true);
            if (result != calc::kOk)
                break;
            // Once the corrected start time is known, the last pass takes it as its interpass
            // time, together with the mean temperature over that time. Without a start the time is
            // 0 and the temperature at the finish is used.
            AverageFinalInterpass(startTime, node);
            record->interstandTimes[static_cast<std::size_t>(node)] = startTime;
        }
        // The next pass's check starts from what the first run stored for this pass, so an
        // interpass cooling is judged with the state of the pass before it. After the last pass
        // these values go on to the next node.
        grainSize = nodeResult.grainSize;
        residualStrain = nodeResult.residualStrain;
        curve.clear();
        if (IsCancelled())
            return calc::kCancelled;
        if (!distribution)
            StepProgress(kProgressPasses / passes);
    }
    return result;
}

// ------------------------------------------------------------------------------------------------
// Curves

double CZorDoc::NodeValue(int node, int historyIndex) const
{
    const CMeasuringDevice* device = GetDevice();
    // A node outside the node count or beyond the stored profile gets the average temperature, so
    // a curve over several history entries has a value at each of them even where the profile is
    // shorter.
    if (node < device->GetNodeCount()) {
        const std::span<const double> profile = device->GetProfile(historyIndex);
        if (node >= 0 && node < static_cast<int>(profile.size()))
            return profile[static_cast<std::size_t>(node)];
    }
    return device->GetAverageTemperature(historyIndex);
}

// Both ends are included and the time is counted from the first entry: times of 12.0, 12.5 and
// 13.0 become 0, 0.5 and 1.0. The start time the model returns is therefore a span from that
// entry, not a time of the line.
bool CZorDoc::BuildCurveOver(C2DPointArray& curve, int from, int to, int node, bool atNode) const
{
    const CMeasuringDevice* device = GetDevice();
    curve.clear();
    const double t0 = device->GetTime(from);
    for (int i = from; i <= to; ++i) {
        const double value = atNode ? NodeValue(node, i) : device->GetSelectedCurveValue(i);
        curve.push_back(std::make_unique<C2DPoint>(device->GetTime(i) - t0, value));
    }
    return true;
}

// Node -1 stands for the selected curve in place of a node's temperature.
bool CZorDoc::BuildInterpassCurve(C2DPointArray& curve, int passA, int passB) const
{
    return BuildInterpassCurveAtNode(curve, -1, passA, passB);
}

bool CZorDoc::BuildInterpassCurveAtNode(C2DPointArray& curve, int node, int passA, int passB) const
{
    const CMeasuringDevice* device = GetDevice();
    if (!GetStock() || !device || passA >= passB)
        return false;
    const LODRIX_STRUCT* a = device->GetPassRecord(passA);
    const LODRIX_STRUCT* b = device->GetPassRecord(passB);
    if (!a || !b)
        return false;
    const int ia = device->FindTimeIndex(a->biteStartTime);
    const int ib = device->FindTimeIndex(b->biteStartTime);
    // The curve runs from the bite of one pass to the bite of the next. An end one entry before
    // the start counts as an empty interval and succeeds with no points: from 40 to 39 is empty,
    // from 40 to 38 is refused. CheckInterpassCooling takes the empty curve as no transformation.
    if (ia < 0 || ib < 0 || ib < ia - 1)
        return false;
    curve.clear();
    if (ib == ia - 1)
        return true;
    return BuildCurveOver(curve, ia, ib, node, node >= 0);
}

bool CZorDoc::BuildFinalCoolingCurve(C2DPointArray& curve) const
{
    return BuildFinalCoolingCurveAtNode(curve, -1);
}

// Runs from the finish of the last pass to the end of the history. At least one entry must follow
// the finish, otherwise there is no cooling to follow and the curve is refused.
bool CZorDoc::BuildFinalCoolingCurveAtNode(C2DPointArray& curve, int node) const
{
    const CMeasuringDevice* device = GetDevice();
    if (!device || device->GetFinishTimeIndexCount() < 1)
        return false;
    const int finish = device->GetLastFinishTimeIndex();
    const int last = device->GetTimeCount() - 1;
    if (finish < 0 || last <= finish)
        return false;
    return BuildCurveOver(curve, finish, last, node, node >= 0);
}

// ------------------------------------------------------------------------------------------------
// Checks with the transformation model

int CZorDoc::RunCoolingStartCheck(const C2DPointArray& curve, double grainSize, double residualStrain,
                                  double& startTime, double& startTemperature, bool useCorrections)
{
    const CSteelDbRecord* steel = m_layout->GetSteelRecord();
    const CIraDbRecord* ira = m_layout->GetIraRecord();
    if (!steel || !m_layout->GetSlabRecord() || !ira)
        return calc::kMetallurgyFailed;
    SChemContents contents;
    steel->Chemistry.GetContents(contents);
    const int modelType = steel->GetMetallurgicalModelType();

    KAVRIN_STRUCT& record = ModelRecord(*this);
    // The record serves one run after another, so it is emptied first. Without this, fields that
    // are filled only with corrections would carry over into a run without them.
    record = KAVRIN_STRUCT{};
    if (useCorrections && !ira->FillModelInput(record))
        return calc::kMetallurgyFailed;
    FillModelChemistry(record, contents, grainSize, residualStrain);
    SetPoints(record, curve);
    record.mode = kavrin::ModeStartCheck;

    CMetal& metal = ModelMetal(*this);
    metal.ResetInput();
    const int modified = useCorrections ? ira->GetKavrinCorrections().IsModifiedDiagramUsed() : 0;
    ++m_kavrinCalls;
    const int code = metal.Calculate(record, modelType, modified);
    int result = calc::kOk;
    // On a failure, or when no start is found, the two outputs are left untouched. The callers set
    // the start time to 0 beforehand and read a remaining 0 as no transformation.
    if (code != 0) {
        result = RemapTypeCode(code);
    } else if (record.startFound == 1) {
        // The model gives the natural logarithm of the time: 2.3026 becomes about 10. The
        // exponential is above 0 even for a negative logarithm, which is why a time above 0 can
        // serve as the sign of a start.
        startTime = std::exp(record.startLnTime);
        startTemperature = record.startT;
    }
    record.tpc.clear();
    return result;
}

// Between passes a start is an event to be handled, so it is turned into a result code of its own.
// The start time has to be 0 on entry, because a run without a start does not write it.
int CZorDoc::CheckInterpassCooling(const C2DPointArray& curve, double grainSize, double residualStrain,
                                   double& startTime, double& startTemperature, bool useCorrections)
{
    if (curve.empty())
        return calc::kOk;
    const int code =
        RunCoolingStartCheck(curve, grainSize, residualStrain, startTime, startTemperature, useCorrections);
    if (code != calc::kOk)
        return code;
    return startTime > 0.0 ? calc::kAusteniteTransformation : calc::kOk;
}

// After the last pass a transformation is expected, so a start is no special result here. The
// caller reads it from the start time.
int CZorDoc::CheckFinalCooling(const C2DPointArray& curve, double grainSize, double residualStrain,
                               double& startTime, double& startTemperature, bool useCorrections)
{
    return RunCoolingStartCheck(curve, grainSize, residualStrain, startTime, startTemperature,
                                useCorrections);
}

// With the warning switched off the search still runs, and its failure is still returned. An
// answer other than OK to the warning cancels the calculation.
int CZorDoc::CheckAusteniteDuringRolling(const C2DPointArray& curve, int pass, double grainSize,
                                         double residualStrain, bool useCorrections, bool showWarning)
{
    int found = -1;
    const int result = FindAusteniteDuringRolling(pass, grainSize, residualStrain, useCorrections, found);
    if (result != calc::kOk || found < 0 || !showWarning)
        return result;
    return ShowAusteniteWarning(curve, AusteniteWarningText(pass, found)) == IDOK ? calc::kOk : calc::kCancelled;
}

int CZorDoc::FindAusteniteDuringRolling(int pass, double grainSize, double residualStrain, bool useCorrections,
                                        int& foundNode)
{
    foundNode = -1;
    const CMeasuringDevice* device = GetDevice();
    if (!GetStock() || !device)
        return calc::kMetallurgyFailed;
    const LODRIX_STRUCT* a = device->GetPassRecord(pass);
    const LODRIX_STRUCT* b = device->GetPassRecord(pass + 1);
    if (!a || !b)
        return calc::kMetallurgyFailed;
    const int ia = device->FindTimeIndex(a->biteStartTime);
    const int ib = device->FindTimeIndex(b->biteStartTime);
    if (ia < 0 || ib < 0 || ib - ia + 1 <= 0)
        return calc::kMetallurgyFailed;

    // The limit also keeps the found node within the radius table, from which AusteniteWarningText
    // reads its depth.
    const int nodes = std::min<int>(lodrix::kMaxNodes, static_cast<int>(device->GetProfile(ia).size()));
    int result = calc::kOk;
    for (int node = 0; node < nodes && result == calc::kOk; ++node) {
        C2DPointArray nodeCurve;
        const double t0 = device->GetTime(ia);
        for (int i = ia; i <= ib; ++i) {
            const std::span<const double> profile = device->GetProfile(i);
            const double value = node < static_cast<int>(profile.size())
                                     ? profile[static_cast<std::size_t>(node)]
                                     : device->GetAverageTemperature(i);
            nodeCurve.push_back(std::make_unique<C2DPoint>(device->GetTime(i) - t0, value));
        }
        double startTime = 0.0;
        double startTemp = 0.0;
        const int check =
            CheckInterpassCooling(nodeCurve, grainSize, residualStrain, startTime, startTemp, useCorrections);
        // The first node with a start, counted from 0, ends the search, and later nodes are not
        // looked at. A plain success goes on to the next node, while a failure ends the loop
        // through its condition.
        if (check == calc::kAusteniteTransformation) {
            foundNode = node;
            return calc::kOk;
        }
        result = check;
    }
    return result;
}

// The depth is the outermost radius less the node's radius, multiplied by 1000 for the text: radii
// of 0.010 and 0.004 give 6. If the mill is not found its name stays empty and its pass number is
// 0.
std::string CZorDoc::AusteniteWarningText(int pass, int node) const
{
    const CMeasuringDevice* device = GetDevice();
    const LODRIX_STRUCT* a = device ? device->GetPassRecord(pass) : nullptr;
    int passInMill = 0;
    CLayoutElement* mill = FindMillOfPass(*m_layout, pass, passInMill);
    const double depth =
        a ? a->nodeRadiusTable[lodrix::kMaxNodes - 1] - a->nodeRadiusTable[static_cast<std::size_t>(node)] : 0.0;
    return plat::Printf(plat::LoadString(IDS_AUSTENITE_LINE),
                        plat::IsolatedText(mill ? mill->GetName() : std::string()), passInMill,
                        depth * 1000.0);
}

int CZorDoc::ShowAusteniteWarning(const C2DPointArray& curve, const std::string& message)
{
    if (const AusteniteWarning& warning = GetAusteniteWarning()) {
        // Cancel is the starting answer, so the calculation goes on only if the handler really
        // answers OK. The lambda writes to this local by reference, so the answer is there when
        // the call to the UI thread returns.
        int answer = IDCANCEL;
        plat::SendToUiThread([&] { answer = warning(*this, curve, message); });
        return answer;
    }
    const std::string text = plat::LoadString(IDS_AUSTENITE_TITLE) + "\n" + kAusteniteWarningReason + "\n" + message;
    return plat::MessageBox(text, MB_OKCANCEL | MB_ICONEXCLAMATION);
}

// ------------------------------------------------------------------------------------------------
// Rolling microstructure

int CZorDoc::CalculateRollingMicrostructure(int passCount, double startTemperature, double& grainSize,
                                            double& residualStrain, int node)
{
    CMeasuringDevice* device = GetDevice();
    const CSteelDbRecord* steel = m_layout->GetSteelRecord();
    if (passCount <= 0 || !GetStock() || !device || !steel || node < 0 || node >= device->GetNodeCount() ||
        passCount > device->GetPassRecordCount())
        return calc::kMetallurgyFailed;

    SChemContents contents;
    steel->Chemistry.GetContents(contents);
    LODRIX_INPUT input;
    input.startTemperature = startTemperature;
    // The model starts from the steel's grain size, not from the value carried by the walk. This
    // is why the state of the previous node can reach a start check but never the rolling results
    // themselves.
    input.initialGrainSize = steel->GrainSize;
    // The order is by position and differs from the order in FillModelChemistry. Swapping two
    // entries would still compile and would give the model wrong contents.
    input.contents = {contents.C,  contents.Mn, contents.Si, contents.Cr, contents.V,
                      contents.Ti, contents.Nb, contents.Al, contents.N,  contents.Mo,
                      contents.Ni, contents.B,  contents.W};
    input.SetPassCount(static_cast<uint32_t>(passCount));
    const std::size_t k = static_cast<std::size_t>(node);
    for (int i = 0; i < passCount; ++i) {
        const LODRIX_STRUCT* record = device->GetPassRecord(i);
        const std::size_t p = static_cast<std::size_t>(i);
        input.deformationTemperatures[p] = record->biteTemperatures[k];
        input.interpassTemperatures[p] = record->interstandTemperatures[k];
        input.interpassTimes[p] = record->interstandTimes[k];
        input.strains[p] = record->strains[k];
        input.strainRates[p] = record->strainRates[k];
    }
    for (int i = 0; i < passCount; ++i) {
        const std::size_t p = static_cast<std::size_t>(i);
        // An interpass time of zero has no cooling to average over, so the temperature of the
        // deformation itself stands in for the interpass temperature.
        if (input.interpassTimes[p] == 0.0)
            input.interpassTemperatures[p] = input.deformationTemperatures[p];
    }

    CLodrix model;
    LODRIX_OUTPUT output;
    ++m_lodrixCalls;
    const int32_t code = model.Calculate(input, output);
    // The passes computed keep their results, also when a later one was refused.
    const int computed = code == lodrix::kCalculateOk ? passCount : std::min(passCount, output.passCount);
    for (int i = 0; i < computed; ++i) {
        SLodrixNodeResult& result = device->GetPassRecord(i)->nodeResults[k];
        if (!output.GetPassResult(i + 1, result))
            break;
        grainSize = result.grainSize;
        residualStrain = result.residualStrain;
    }
    // Reached after a success and after a refusal, once the results have been copied into the pass
    // records.
    CLodrix::FreeOutput(output);
    return code == lodrix::kCalculateOk ? calc::kOk : calc::kMetallurgyFailed;
}

// Time and grain size depend on each other: the start of transformation sets the last interpass
// time, the rolling model turns that into a new grain size and strain, and these shift the start
// again. If the limit is reached first, the last values are kept and the result is still a
// success.
int CZorDoc::IterateFinalCooling(const C2DPointArray& curve, double startTemperature, double& grainSize,
                                 double& residualStrain, double& startTime, int node, int limit)
{
    CMeasuringDevice* device = GetDevice();
    if (!GetStock() || !device)
        return calc::kMetallurgyFailed;
    LODRIX_STRUCT* last = device->GetLastPassRecord();
    if (!last || node < 0 || node >= last->NodeCount())
        return calc::kMetallurgyFailed;
    double previous = 0.0;
    double startTemp = 0.0;
    startTime = 0.0;
    int result = CheckFinalCooling(curve, grainSize, residualStrain, startTime, startTemp, false);
    for (int k = 0; result == calc::kOk && k < limit; ++k) {
        // With a first start at 4.0 the test compares 4.0 with 0 and goes on. If the next start is
        // 4.01, the difference of 0.01 is within 0.02 and the loop ends. Without any start both
        // values are 0 and it ends at once, before a model run.
        if (std::fabs(previous - startTime) <= kFinalCoolingTolerance * previous)
            break;
        previous = startTime;
        // The time and its mean temperature must be in the pass record before the model runs,
        // because the model takes its input from there.
        last->interstandTimes[static_cast<std::size_t>(node)] = previous;
        AverageFinalInterpass(previous, node);
        if (CalculateRollingMicrostructure(device->GetPassRecordCount(), startTemperature, grainSize,
                                           residualStrain, node) != calc::kOk)
            return calc::kMetallurgyFailed;
        // The check leaves the time alone when it finds no start, so the value of the last round
        // would otherwise pass for a new one.
        startTime = 0.0;
        startTemp = 0.0;
        result = CheckFinalCooling(curve, grainSize, residualStrain, startTime, startTemp, false);
    }
    return result;
}

bool CZorDoc::AverageFinalInterpass(double span, int node)
{
    const CMeasuringDevice* device = GetDevice();
    if (!device || device->GetFinishTimeIndexCount() < 1)
        return false;
    const int finish = device->GetLastFinishTimeIndex();
    if (finish < 0)
        return false;
    // The span is extended to the next history entry: with a finish at 20.0, entries every 0.5 and
    // a span of 3.2, the average runs to 23.5.
    int end = device->FindTimeIndexAtOrAfter(device->GetTime(finish) + span);
    // A span that reaches past the history averages up to its last entry.
    if (end < 0)
        end = device->GetTimeCount() - 1;
    AverageAfterLastPass(node, end);
    return true;
}

void CZorDoc::AverageAfterLastPass(int node, int endIndex)
{
    const CMeasuringDevice* device = GetDevice();
    LODRIX_STRUCT* last = device ? device->GetLastPassRecord() : nullptr;
    if (!last || node < 0 || node >= device->GetNodeCount() || node >= last->NodeCount())
        return;
    // Node 0 is valid in a single run too, so the node number cannot tell which temperature is
    // meant. The mode of the run decides between the node's own and the selected curve.
    const bool perNode = GetModeOfRun() == kModeDistribution;
    auto value = [&](int i) { return perNode ? NodeValue(node, i) : device->GetSelectedCurveValue(i); };
    const int finish = device->GetLastFinishTimeIndex();
    const double duration = endIndex > finish ? device->GetTime(endIndex) - device->GetTime(finish) : 0.0;
    double& target = last->interstandTemperatures[static_cast<std::size_t>(node)];
    // A span of no length keeps the temperature at the finish of the pass.
    if (!(duration > 0.0)) {
        target = value(finish);
        return;
    }
    // Each step counts by its length, as the history entries need not be evenly spaced. For times
    // 0, 1 and 3 with 900, 880 and 840 this gives (1 * 890 + 2 * 860) / 3 = 870, where a plain
    // mean would give about 873.
    double sum = 0.0;
    for (int i = finish + 1; i <= endIndex; ++i)
        sum += (device->GetTime(i) - device->GetTime(i - 1)) * (value(i - 1) + value(i)) / 2.0;
    target = sum / duration;
}

// The single run keeps its results in slot 0, so that slot's values are the averages of each pass.
// RunCorrectionSheet takes its starting values from here.
void CZorDoc::StoreFirstRunResults()
{
    const CMeasuringDevice* device = GetDevice();
    for (int i = 0; i < device->GetPassRecordCount(); ++i) {
        LODRIX_STRUCT* record = device->GetPassRecord(i);
        if (record->nodeResults.empty())
            continue;
        record->averageGrainSize = record->nodeResults[0].grainSize;
        record->averageResidualStrain = record->nodeResults[0].residualStrain;
    }
}

// Weights each ring between two neighbouring nodes by its area, so the outer nodes count for more
// than those near the core. A node count that does not fit the tables leaves the averages as they
// were.
void CZorDoc::AverageOverCrossSection(int nodeCount)
{
    const CMeasuringDevice* device = GetDevice();
    LODRIX_STRUCT* last = device ? device->GetLastPassRecord() : nullptr;
    if (!last || nodeCount < 1 || nodeCount > last->NodeCount() || nodeCount > lodrix::kMaxNodes)
        return;
    const auto& r = last->nodeRadiusTable;
    const double area =
        kPi * r[static_cast<std::size_t>(nodeCount - 1)] * r[static_cast<std::size_t>(nodeCount - 1)];
    if (!(area > 0.0))
        return;
    double grain = 0.0;
    double strain = 0.0;
    for (int i = 1; i < nodeCount; ++i) {
        const std::size_t a = static_cast<std::size_t>(i - 1);
        const std::size_t b = static_cast<std::size_t>(i);
        // Radii of 0, 1 and 2 with grain sizes 10, 20 and 40 give rings of 1 and 3 times pi with
        // means 15 and 30, so the average is (15 + 90) / 4 = 26.25.
        const double ring = kPi * (r[b] * r[b] - r[a] * r[a]);
        grain += (last->nodeResults[b].grainSize + last->nodeResults[a].grainSize) / 2.0 * ring;
        strain += (last->nodeResults[b].residualStrain + last->nodeResults[a].residualStrain) / 2.0 * ring;
    }
    last->averageGrainSize = grain / area;
    last->averageResidualStrain = strain / area;
}

// ------------------------------------------------------------------------------------------------
// Final metallurgy and corrections

int CZorDoc::CalculateFinalMetallurgy(int passCount, int node)
{
    CMeasuringDevice* device = GetDevice();
    const CLayoutTechnology* technology = m_layout->GetLayoutTechnology();
    // A layout without technology, like a steel without a model, is no failure: the run succeeds
    // and the node results are not written.
    if (!device || !technology)
        return calc::kOk;
    const CSteelDbRecord& steel = technology->GetSteelRecord();
    const int modelType = steel.GetMetallurgicalModelType();
    if (modelType == kavrin::ModelNone)
        return calc::kOk;
    const LODRIX_STRUCT* lastPass = device->GetPassRecord(passCount - 1);
    if (!lastPass || node < 0 || node >= lastPass->NodeCount())
        return calc::kMetallurgyFailed;

    KAVRIN_STRUCT& record = ModelRecord(*this);
    record = KAVRIN_STRUCT{};
    SChemContents contents;
    steel.Chemistry.GetContents(contents);
    // These are the values after the last pass, which the second walk has replaced by the
    // corrected ones where corrections are in use.
    const SLodrixNodeResult& passResult = lastPass->nodeResults[static_cast<std::size_t>(node)];
    FillModelChemistry(record, contents, passResult.grainSize, passResult.residualStrain);

    const int finish = device->GetFinishTimeIndex(passCount - 1);
    const int count = device->GetTimeCount();
    if (finish < 0 || finish >= count)
        return calc::kMetallurgyFailed;
    CMetal& metal = ModelMetal(*this);
    metal.ResetInput();
    const bool distribution = GetModeOfRun() == kModeDistribution;
    const unsigned mainId = static_cast<unsigned>(device->GetMetallurgyCurveId());
    const CMeasuringDevice::SCurveItem* main = device->FindCurve(mainId);
    const std::vector<const CMeasuringDevice::SCurveItem*> curves = device->GetCurves();
    // The temperature of the main curve goes to the model record and to the bridge, the other
    // curves go to the bridge alone. Times are counted from the finish of the last pass, as in the
    // start check.
    record.tpc.reserve(static_cast<std::size_t>(count - finish));
    const double t0 = device->GetTime(finish);
    for (int d = finish; d < count; ++d) {
        double temperature = 0.0;
        if (!distribution) {
            temperature = device->GetSelectedCurveValue(d);
            metal.AddMainCurveValue(temperature, mainId, main ? main->depth : 0.0,
                                    main ? main->depthMode : 0);
            for (const CMeasuringDevice::SCurveItem* curve : curves) {
                // The main curve has just been added as such and must not be added a second time.
                // Curves that are switched off are left out.
                if (curve->id != mainId && curve->enabled)
                    metal.AddCurveValue(device->GetCurveValue(curve->id, d), curve->id, curve->depth,
                                        curve->depthMode);
            }
        } else {
            metal.AddCurveValue(device->GetCurveValue(kCurveCore, d), kCurveCore, 0.0, 1);
            const std::span<const double> profile = device->GetProfile(d);
            // A node past the end of the profile stands for the average, which then becomes the
            // main curve, and the surface is added beside it. For a real node the average is a
            // side curve.
            if (node >= static_cast<int>(profile.size())) {
                temperature = device->GetAverageTemperature(d);
                metal.AddMainCurveValue(temperature, kCurveAverage, 0.0, 1);
                metal.AddCurveValue(device->GetCurveValue(kCurveSurface, d), kCurveSurface, 0.0, 1);
            } else {
                temperature = profile[static_cast<std::size_t>(node)];
                metal.AddMainCurveValue(temperature, 600, 0.0, 1);
                metal.AddCurveValue(device->GetAverageTemperature(d), kCurveAverage, 0.0, 1);
            }
        }
        record.tpc.push_back({device->GetTime(d) - t0, temperature});
    }
    const CIraDbRecord& ira = technology->GetIraRecord();
    if (!ira.FillModelInput(record)) {
        record.tpc.clear();
        return calc::kMetallurgyFailed;
    }
    ++m_kavrinCalls;
    const int code = metal.Calculate(record, modelType, ira.GetKavrinCorrections().IsModifiedDiagramUsed());
    record.tpc.clear();
    if (code != 0)
        return RemapTypeCode(code);
    // Written only after the model has succeeded, so a failed node leaves its column unchanged.
    // Each node has its own column, which lets the pool threads write here at the same time.
    NodeResults& results = GetNodeResults();
    const std::size_t column = static_cast<std::size_t>(node);
    results[kNodeHV][column] = record.HV;
    results[kNodeHB][column] = record.HB;
    results[kNodeRe][column] = record.Re;
    results[kNodeRm][column] = record.Rm;
    results[kNodeXF][column] = record.XF;
    results[kNodeXP][column] = record.XP;
    results[kNodeXB][column] = record.XB;
    results[kNodeXM][column] = record.XM;
    results[kNodeXA][column] = record.XA;
    return calc::kOk;
}

// Offers the first run's result for correction and answers 1 to go on or 0 to stop, which the
// callers turn into a cancelled calculation. The layout is backed up only once the sheet has been
// accepted.
int CZorDoc::RunCorrectionSheet()
{
    CMeasuringDevice* device = GetDevice();
    if (!GetStock() || !device)
        return 0;
    KAVRIN_STRUCT& record = GetKavrinInput();
    record = KAVRIN_STRUCT{};
    if (const CSteelDbRecord* steel = m_layout->GetSteelRecord()) {
        SChemContents contents;
        steel->Chemistry.GetContents(contents);
        const LODRIX_STRUCT* last = device->GetLastPassRecord();
        // The averages of the last pass are shown, from StoreFirstRunResults in a single run and
        // from AverageOverCrossSection in the distribution. Both must have run before this.
        FillModelChemistry(record, contents, last ? last->averageGrainSize : 0.0,
                           last ? last->averageResidualStrain : 0.0);
    }
    // OK is the starting answer, unlike in ShowAusteniteWarning: where no sheet is installed, the
    // calculation goes on without asking.
    int answer = IDOK;
    if (const CorrectionSheet& sheet = GetCorrectionSheet())
        plat::SendToUiThread([&] { answer = sheet(*this, record); });
    if (answer != IDOK)
        return 0;
    BackupLayout();
    return 1;
}

// ------------------------------------------------------------------------------------------------
// The mill of a pass

CLayoutElement* FindMillOfPass(CLayout& layout, int pass, int& passInMill)
{
    // The pass number counts from 0 over the whole line, while passInMill is the number within the
    // mill found. A pass outside the list gives null and leaves passInMill at 0, which the warning
    // text accepts. The list is collected anew on each call.
    passInMill = 0;
    const std::vector<SRollingPass> passes = CollectRollingPasses(layout);
    if (pass < 0 || pass >= static_cast<int>(passes.size()))
        return nullptr;
    const SRollingPass& found = passes[static_cast<std::size_t>(pass)];
    passInMill = found.passInMill;
    return found.mill;
}
