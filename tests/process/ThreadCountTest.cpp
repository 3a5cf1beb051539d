// The pipelines of modes 0, 2 and 3 on the shipped processes give the same bits whatever the
// number of worker threads: the recorded history, the pass records and the node results of a run
// with 2 and 4 threads are compared with those of a run on one.
//
// A run's bits can be written to a file for a comparison across a change of the code with
//
//     VAROSK_RUN_BITS=/tmp/bits.txt test_process --gtest_also_run_disabled_tests --gtest_filter='*WriteRunBits'

#include "ProcessTestSupport.h"

#include <cstdio>
#include <cstdlib>

using namespace proctest;

namespace {

std::string Hex(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

// The stock of the mode made ready as a run makes it, then the mode's pipeline on this thread.
int RunPipeline(CZorDoc& doc, int mode)
{
    CZorDoc::SetCalculationMode(mode);
    CStock* stock = doc.GetStock();
    CMeasuringDevice* device = stock->GetMeasuringDevice();
    CStockSettings settings = doc.GetStockSettings(mode);
    settings.Point = kStockPointCenter;
    stock->SetSettings(settings);
    device->Reset();
    device->Prepare();
    device->SetNodeCount(mode == kModeDistribution ? 16 : 1);
    stock->RemoveAllSegments();
    stock->SetCalculationMode(mode);
    for (auto& row : doc.GetNodeResults())
        row.fill(0.0);
    switch (mode) {
    case kModeTemperaturesOnly:
        return doc.CalculateTemperaturesOnly();
    case kModeProperties:
        return doc.CalculateProperties();
    default:
        return doc.CalculateDistribution();
    }
}

// Everything a run leaves behind that its results are made of, as exact text.
std::string RunBits(CZorDoc& doc)
{
    std::string out;
    auto put = [&](double v) {
        out += Hex(v);
        out += ' ';
    };
    const CMeasuringDevice* device = doc.GetStock()->GetMeasuringDevice();
    out += "history " + std::to_string(device->GetTimeCount()) + '\n';
    for (int i = 0; i < device->GetTimeCount(); ++i) {
        put(device->GetTime(i));
        for (const double v : device->GetProfile(i))
            put(v);
        for (const CMeasuringDevice::SCurveItem* curve : device->GetCurves())
            put(device->GetCurveValue(curve->id, i));
        out += '\n';
    }
    for (int p = 0; p < device->GetPassRecordCount(); ++p) {
        const LODRIX_STRUCT* r = device->GetPassRecord(p);
        out += "pass " + std::to_string(p) + '\n';
        for (const auto* values : {&r->biteTemperatures, &r->interstandTemperatures, &r->interstandTimes,
                                   &r->strainRates, &r->strains})
            for (const double v : *values)
                put(v);
        for (const SLodrixNodeResult& n : r->nodeResults)
            for (const double v : {n.recrystallisedFraction, n.grainSize, n.residualStrain, n.zenerHollomon,
                                   n.grownGrainSize, n.recrystallisedGrainSize, n.accumulatedStrain,
                                   n.activationEnergy, double(n.precipitationKind), double(n.recrystallisationRoute)})
                put(v);
        put(r->averageGrainSize);
        put(r->averageResidualStrain);
        out += '\n';
    }
    out += "nodes\n";
    for (const auto& row : doc.GetNodeResults()) {
        for (const double v : row)
            put(v);
        out += '\n';
    }
    out += "calls " + std::to_string(doc.GetKavrinCallCount()) + ' ' + std::to_string(doc.GetLodrixCallCount()) +
           '\n';
    return out;
}

struct Shipped {
    const char* file;
    int technology;
};

constexpr Shipped kShipped[] = {
    {"WireRodMill_WIRE.prj", 0},
    {"BarMill_BAR.prj", 0},
};

class ShippedRun {
public:
    ShippedRun(const Shipped& shipped)
    {
        std::unique_ptr<CLayout> process =
            LoadLayoutFile((RepositoryData() / "Projects" / shipped.file).string(), false);
        EXPECT_TRUE(process) << shipped.file;
        if (!process)
            return;
        *doc.GetLayout() = *process;
        doc.GetLayout()->SetCurrentTechnology(shipped.technology);
        doc.GetLayout()->RecalculateSpeeds();
        loaded = true;
    }

    std::string Run(int mode, int threads)
    {
        CZorDoc::SetWorkerThreadCount(threads);
        const int code = RunPipeline(doc, mode);
        CZorDoc::SetWorkerThreadCount(0);
        return "code " + std::to_string(code) + '\n' + RunBits(doc);
    }

    CZorDoc doc;
    bool loaded = false;
};

class Fixture : public ::testing::Test {
protected:
    Fixture()
    {
        // No dialogs: a transformation found during rolling is passed with Continue.
        SetAusteniteWarning([](CZorDoc&, const C2DPointArray&, const std::string&) { return IDOK; });
    }
    ~Fixture() override { SetAusteniteWarning({}); }

    ScratchFolder folder;
};

using ThreadCountTest = Fixture;

TEST_F(ThreadCountTest, ModesGiveTheSameBitsOnOneTwoAndFourThreads)
{
    for (const Shipped& shipped : kShipped) {
        ShippedRun run(shipped);
        ASSERT_TRUE(run.loaded);
        for (const int mode : {kModeProperties, kModeDistribution, kModeTemperaturesOnly}) {
            const std::string one = run.Run(mode, 1);
            EXPECT_EQ(one.rfind("code 0\n", 0), 0u) << shipped.file << " mode " << mode;
            for (const int threads : {2, 4}) {
                const std::string many = run.Run(mode, threads);
                // Not EXPECT_EQ on the whole text: a difference is named by its first line.
                if (many != one) {
                    std::size_t at = 0;
                    while (at < one.size() && at < many.size() && one[at] == many[at])
                        ++at;
                    const std::size_t line = one.rfind('\n', at);
                    ADD_FAILURE() << shipped.file << " mode " << mode << " on " << threads
                                  << " threads differs from one thread at\n"
                                  << one.substr(line == std::string::npos ? 0 : line + 1, 200) << "\nvs\n"
                                  << many.substr(line == std::string::npos ? 0 : line + 1, 200);
                }
            }
        }
    }
}

// A progress dialog whose first step presses Cancel, counting the steps that still come.
class CancelAtFirstStep : public IProgressDialog {
public:
    explicit CancelAtFirstStep(CZorDoc& doc) : m_doc(doc) {}
    void SetRange(int) override {}
    void SetShowCancel(bool) override {}
    void SetOwner(CZorDoc*) override {}
    int DoModal(const std::function<void()>& started) override { return started(), IDOK; }
    void Step(int) override
    {
        if (steps++ == 0)
            m_doc.SetCalculationState(kCalculationCancelled);
    }
    void Close() override {}
    bool HasWindow() const override { return true; }
    int GetPosition() const override { return 0; }

    int steps = 0;

private:
    CZorDoc& m_doc;
};

TEST_F(ThreadCountTest, CancelOfTheDistributionStopsThePoolAndTheNextRunGivesTheSameBits)
{
    ShippedRun run(kShipped[0]);
    ASSERT_TRUE(run.loaded);
    const std::string clean = run.Run(kModeDistribution, 4);
    ASSERT_EQ(clean.rfind("code 0\n", 0), 0u);

    auto dialog = std::make_unique<CancelAtFirstStep>(run.doc);
    CancelAtFirstStep& cancel = *dialog;
    CZorDocTestAccess::SetProgress(run.doc, std::move(dialog));
    const std::string cancelled = run.Run(kModeDistribution, 4);
    EXPECT_EQ(cancelled.rfind("code " + std::to_string(calc::kCancelled) + "\n", 0), 0u);
    // The first node's step cancels: the nodes at work finish their pass, the others never start,
    // and no final metallurgy runs.
    EXPECT_GE(cancel.steps, 1);
    EXPECT_LT(cancel.steps, 16);

    CZorDocTestAccess::SetProgress(run.doc, nullptr);
    run.doc.SetCalculationState(0);
    EXPECT_EQ(clean, run.Run(kModeDistribution, 4));
}

TEST_F(ThreadCountTest, DISABLED_WriteRunBits)
{
    const char* path = std::getenv("VAROSK_RUN_BITS");
    ASSERT_TRUE(path);
    std::string all;
    // The benchmarks' process too, so a speed change is checked on what it was measured on.
    constexpr Shipped kWritten[] = {kShipped[0], kShipped[1], {"WireRodGrades_WIRE.prj", 0}};
    for (const Shipped& shipped : kWritten) {
        ShippedRun run(shipped);
        for (const int mode : {kModeProperties, kModeDistribution, kModeTemperaturesOnly})
            all += std::string("run ") + shipped.file + " mode " + std::to_string(mode) + '\n' + run.Run(mode, 1);
    }
    WriteBytes(path, all);
}

} // namespace
