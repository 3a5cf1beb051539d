// The example script builds a chart from nothing in a QJSEngine host.

#include "chartctl/TeskChartCtl.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/GraphLabel.h"
#include "tests/common/TestData.h"

#include <QFile>
#include <QImage>
#include <QJSEngine>
#include <QPainter>

#include <gtest/gtest.h>

TEST(ChartScriptHost, TheExampleScriptBuildsAChart)
{
    QFile file(QString::fromUtf8(VaroskTestDataDir()) + "/../../chartctl/examples/build_chart.js");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CTeskChartCtl control;
    QJSEngine engine;
    // The host keeps the control; every object the script reads (axis and font objects too) is the
    // control's tree's and goes with it.
    QJSEngine::setObjectOwnership(&control, QJSEngine::CppOwnership);
    engine.globalObject().setProperty("control", engine.newQObject(&control));
    const QJSValue result = engine.evaluate(QString::fromUtf8(file.readAll()), "build_chart.js");
    ASSERT_FALSE(result.isError()) << result.toString().toStdString();
    EXPECT_EQ(result.toString(), "Time,Temperature,1,-1");

    C2DGraphSet* set = control.GetGraphLabel()->GetGraphSet();
    EXPECT_EQ(set->GetTitle(), "Cooling of the bar");
    ASSERT_NE(set->GetTopLeftSubSet(), nullptr);
    ASSERT_EQ(set->GetTopLeftSubSet()->GetGraphCount(), 1);
    EXPECT_EQ(set->GetTopLeftSubSet()->GetGraph(0)->GetName(), "Surface");

    // The chart draws: something other than white lands in the image.
    QImage image(400, 250, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        control.Draw(painter, image.rect());
    }
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y)
        for (int x = 0; x < image.width() && !drawn; ++x)
            drawn = image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(drawn);
}
