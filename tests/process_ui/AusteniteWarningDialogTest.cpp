// The warning that the austenite transformed between two rolling passes as the program shows it:
// installed at start-up, it comes up in a run with the transformation diagram and the rolling
// curve of the interval; Continue goes on with the run, Cancel ends it with message 634.

#include "process/ui/DlgDummyResult.h"
#include "process/ui/Register.h"
#include "tests/common/ModalScript.h"
#include "tests/process/ProcessTestSupport.h"

#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/LabelWnd.h"
#include "materials/KavrinRecord.h"
#include "metallurgy/Metal.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "process/AusteniteWarning.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/Stock.h"

#include <QLabel>
#include <QPushButton>

using namespace proctest;
using testsupport::ModalScript;

namespace {

// What the dialog showed when it came up.
struct SSeenWarning {
    std::string caption;
    std::string continueText;
    bool reasonShown = false;
    std::string title;
    std::string subTitle;
    COLORREF subTitleColour = 0;
    int diagramCurves = 0; // the bridge's curves with points
    int graphs = 0;
    std::string lastName;
    COLORREF lastColour = 0;
    double firstRollingX = -1.0;
    double temperatureMax = 0.0;
    double expectedMax = 0.0;
};

SSeenWarning Look(plat::DialogBase& dialog, CZorDoc& doc)
{
    SSeenWarning seen;
    auto* warning = dynamic_cast<CDlgDummyResult*>(&dialog);
    if (!warning)
        return seen;
    seen.caption = warning->windowTitle().toStdString();
    seen.continueText = warning->ControlAs<QPushButton>(IDOK)->text().toStdString();
    for (const QLabel* label : warning->findChildren<QLabel*>())
        seen.reasonShown |= label->isVisible() && label->text().toStdString() == kAusteniteWarningReason;
    const C2DGraphSet& set = *warning->ControlAs<C2DGraphWnd>(CDlgDummyResult::IDC_GRAPH)->GetGraphSet();
    seen.title = set.GetTitle();
    seen.subTitle = set.GetSubTitle();
    seen.subTitleColour = set.GetSubTitleColor();
    for (const auto& [id, output] : doc.GetMetal().GetOutputCurves())
        seen.diagramCurves += id >= 500 && id <= 507 && !output.points.empty() ? 1 : 0;
    const C2DGraphSubSet* subset = set.GetTopLeftSubSet();
    if (!subset)
        return seen;
    seen.graphs = subset->GetGraphCount();
    seen.temperatureMax = subset->GetAxisMax();
    if (seen.graphs > 0) {
        const C2DGraph* rolling = subset->GetGraph(seen.graphs - 1);
        seen.lastName = rolling->GetName();
        seen.lastColour = rolling->GetColor(nullptr, true);
        if (const auto* points = dynamic_cast<const C2DPointSkeleton*>(rolling))
            seen.firstRollingX = points->GetPointCount() > 0 ? points->GetPoint(0).X() : -1.0;
    }
    const KAVRIN_STRUCT& record = doc.GetKavrinInput();
    seen.expectedMax = std::max(record.Ac1, record.Ac3);
    return seen;
}

} // namespace

TEST(AusteniteWarningDialogTest, ARunThatReachesTheWarningShowsTheDiagramAndFollowsTheAnswer)
{
    ScratchFolder folder;
    plat::MessageBoxRecorder boxes;
    // As the program starts: the process windows install the dialog.
    AusteniteWarningScope none(nullptr);
    RegisterProcessUi();
    ASSERT_TRUE(GetAusteniteWarning());
    const std::string path = SaveProcess(*TransformingProcess(), folder.Projects(), "Thin");
    CZorDoc doc;
    ASSERT_TRUE(OpenProcess(doc, path));
    RecordProgress(doc); // no modal progress window: the warning is the one dialog the run shows

    // Cancel: the run ends, and the user is told with 634.
    SSeenWarning seen;
    {
        ModalScript script;
        script.Then([&](plat::DialogBase& dialog) {
            seen = Look(dialog, doc);
            dialog.DispatchCommand(IDCANCEL);
        });
        doc.OnComputeProperties();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Shown(), std::vector<unsigned>{CDlgDummyResult::IDD});
    }
    EXPECT_EQ(calc::kCancelled, doc.GetErrorCode());
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{plat::LoadString(634)});

    EXPECT_EQ("Warning", seen.caption);
    EXPECT_EQ("Continue", seen.continueText);
    EXPECT_TRUE(seen.reasonShown);
    EXPECT_EQ(plat::LoadString(325), seen.title);
    EXPECT_EQ(0u, seen.subTitle.rfind("Mill: " + plat::IsolatedText("Roughing") + ", Pass: 2, Depth: ", 0))
        << seen.subTitle;
    EXPECT_EQ(RGB(0, 0, 255), seen.subTitleColour);
    // The diagram the start check drew, then the rolling curve in black, moved off time 0.
    EXPECT_GE(seen.diagramCurves, 3);
    EXPECT_EQ(seen.diagramCurves + 1, seen.graphs);
    EXPECT_EQ(plat::LoadString(327), seen.lastName);
    EXPECT_EQ(RGB(0, 0, 0), seen.lastColour);
    EXPECT_GT(seen.firstRollingX, 0.0);
    EXPECT_LT(seen.firstRollingX, 1e-9);
    // The temperature axis reaches above the critical temperatures.
    EXPECT_GT(seen.temperatureMax, seen.expectedMax + 50.0);

    // Continue: the run goes on through the second mill to the final properties.
    boxes.Clear();
    {
        ModalScript script;
        script.Then([](plat::DialogBase& dialog) { dialog.DispatchCommand(IDOK); });
        doc.OnComputeProperties();
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(script.Shown(), std::vector<unsigned>{CDlgDummyResult::IDD});
    }
    EXPECT_EQ(calc::kOk, doc.GetErrorCode()) << doc.GetCalculationErrorText();
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
    EXPECT_EQ(4, doc.GetStock()->GetMeasuringDevice()->GetPassRecordCount());
}
