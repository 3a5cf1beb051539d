// The production figures of the shipped processes, read from the technology dialog of the device
// that holds the line's last stand. The product leaving that stand is the billet less its scale
// (and less the crop ends where shears cut), so no grade may show more output than input.

#include "MillUiTestSupport.h"

#include "devices/mill/Loop.h"
#include "devices/mill/Mill.h"
#include "devices/mill/ui/PassTableDialogs.h"
#include "materials/SlabRecord.h"
#include "model/base/Helpers.h"

using lineui::Find;

namespace {

struct SShippedLine {
    const char* file;
    bool loop;    // the last stand lies in a loop (else in the third continuous mill)
    bool cropped; // shears cut the piece before the last stand
};

constexpr SShippedLine kLines[] = {
    {"WireRodMill_WIRE.prj", false, false},
    {"WireRodGrades_WIRE.prj", false, false},
    {"BarMill_BAR.prj", true, true},
};

struct SFigures {
    double theoretical = 0.0;
    double actual = 0.0;
    double yield = 0.0;
};

template <class Dialog> SFigures FiguresOf(CLayoutElement& device)
{
    SFigures figures;
    millui::RunEditor<Dialog>(device, [&](Dialog& dialog) {
        figures.theoretical = dialog.GetFigure(Dialog::Theoretical);
        figures.actual = dialog.GetFigure(Dialog::Actual);
        figures.yield = dialog.GetFigure(Dialog::Yield);
    });
    return figures;
}

} // namespace

TEST(ShippedProductionFigures, NoGradeYieldsMoreThanTheBilletLessItsScale)
{
    plat::MessageBoxRecorder boxes;
    for (const SShippedLine& line : kLines) {
        const auto layout = lineui::LoadShippedProcess(line.file);
        ASSERT_NE(layout, nullptr) << line.file;
        for (int technology = 0; technology < layout->GetTechnologyCount(); ++technology) {
            SCOPED_TRACE(::testing::Message() << line.file << ", technology " << technology);
            layout->SetCurrentTechnology(technology);
            SFigures figures;
            if (line.loop) {
                CLoop* loop = Find<CLoop>(*layout);
                ASSERT_NE(loop, nullptr);
                figures = FiguresOf<CLoopTechnologyParametersEx>(*loop);
            } else {
                CMill* finishing = Find<CMill>(*layout, 2);
                ASSERT_NE(finishing, nullptr);
                figures = FiguresOf<CMillTechnologyParametersEx>(*finishing);
            }
            const double billetLessScale = RoundToDecimals(100.0 - layout->GetSlabRecord()->ScaleLoss, 2);
            ASSERT_GT(figures.theoretical, 0.0);
            EXPECT_LE(figures.actual, figures.theoretical);
            EXPECT_GT(figures.yield, 0.0);
            EXPECT_LE(figures.yield, billetLessScale);
            // Rolling keeps the volume: without crops all of the billet but its scale comes out.
            if (!line.cropped)
                EXPECT_DOUBLE_EQ(figures.yield, billetLessScale);
            else
                EXPECT_LT(figures.yield, billetLessScale);
        }
    }
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
}
