// The warning dialog's colours of the diagram curves are those its graph is built with.

#include "process/ui/DlgDummyResult.h"

#include "process/AusteniteWarning.h"

#include <gtest/gtest.h>

TEST(AusteniteWarningColors, TheDialogGivesTheColoursOfTheDiagramCurves)
{
    const struct {
        unsigned id;
        COLORREF colour;
    } cases[] = {{500, RGB(255, 0, 0)},   {501, RGB(255, 0, 255)}, {502, RGB(0, 128, 0)},
                 {503, RGB(0, 128, 0)},   {504, RGB(0, 0, 255)},   {505, RGB(0, 0, 255)},
                 {506, RGB(158, 80, 80)}, {507, RGB(158, 80, 80)}, {499, RGB(0, 0, 0)},
                 {508, RGB(0, 0, 0)}};
    for (const auto& c : cases) {
        EXPECT_EQ(CDlgDummyResult::GetCurveColor(c.id), c.colour) << c.id;
        EXPECT_EQ(CDlgDummyResult::GetCurveColor(c.id), GetAusteniteWarningCurveColor(c.id)) << c.id;
    }
}
