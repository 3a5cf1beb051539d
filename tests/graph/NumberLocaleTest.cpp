// The chart control runs inside host programs that may set LC_NUMERIC to a locale with a decimal
// comma: the numbers of text exports, text-number values and axis labels keep a point.

#include "graph/Axis.h"
#include "graph/FormatStr.h"
#include "graph/LineChart.h"
#include "tests/graph/GraphChartScene.h"
#include "tests/platform_core/PlatformTestSupport.h"

#include <gtest/gtest.h>

TEST(NumberLocale, ExportsTextNumbersAndLabelsKeepAPoint)
{
    CommaLocaleScope comma;
    if (!comma.IsSet()) {
        if (CommaLocaleRequired())
            FAIL() << kCommaLocaleMissing;
        GTEST_SKIP() << "no German locale on this machine";
    }

    ChartScene scene(0, 10, 0, 10);
    scene.set.SetXAxisText("Time|[s]");
    scene.subset->SetAxisText("Temperature|[C]");
    auto chart = std::make_unique<C2DLineChart>();
    chart->AddPoint(C2DPoint(0.25, 10.5));
    C2DLineChart* added = scene.Add(std::move(chart));
    std::string text;
    added->ExportText(text, 1);
    EXPECT_EQ(text, "Time [s]\tTemperature [C]\t\n0.25\t10.5\n\n");

    CAxis& axis = scene.YAxis();
    ASSERT_TRUE(axis.SetTextNumbers("2.5|half|1e1|ten"));
    ASSERT_EQ(axis.GetTextNumberCount(), 2);
    EXPECT_EQ(axis.GetTextNumber(0).value, 2.5);
    EXPECT_EQ(axis.GetTextNumber(1).value, 10.0);
    EXPECT_EQ(axis.GetTextNumberLabel(2.5), "half");

    EXPECT_EQ(CFormatStr(-1, 1, "%0.2lf").Format(1.5), "1.50");
    axis.SetDefNumberFormat();
    EXPECT_EQ(axis.FormatNumber(1.5), "1.50");
    EXPECT_EQ(axis.FormatNumber(0.00012345), "0.0001234");
}
