// Values a host hands the control through its automation tree that an axis cannot place, or that
// stretch it to its limits: the control draws the rest on an axis with a range, its points apart.

#include "chartctl/Automation.h"
#include "chartctl/TeskChartCtl.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/GraphLabel.h"

#include <QImage>
#include <QMetaObject>
#include <QPainter>

#include <gtest/gtest.h>

#include <limits>

namespace {

QObject* GetObject(QObject* object, const char* name)
{
    return object->property(name).value<QObject*>();
}

// The device rows on which pixels of a colour stand: first and last, -1 when none.
std::pair<int, int> RowsOf(const QImage& image, QRgb color)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == color) {
                if (first < 0)
                    first = y;
                last = y;
            }
    return {first, last};
}

} // namespace

TEST(HostValues, TheControlLeavesOutWhatItsAxisCannotPlaceAndDrawsTheRestApart)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        int scalingType; // as a host sets it: 1 decimal logarithm
        std::vector<std::pair<double, double>> points;
        double yMin, yMax;
        bool apart; // the marks stand at different heights
    } cases[] = {
        {"0, -5, +inf and -inf on a logarithmic axis",
         1,
         {{1, 1}, {2, 0}, {3, -5}, {4, kInf}, {5, -kInf}, {6, 100}},
         1,
         100,
         true},
        {"1e308 and -1e308", 0, {{1, -1e308}, {2, 1e308}}, -1e308, 1e308, true},
        {"one point", 0, {{5, 7}}, 7, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTeskChartCtl control;
        QObject* set = control.ChartSet();
        QObject* subset = nullptr;
        QMetaObject::invokeMethod(GetObject(set, "SubSets"), "Create", Q_RETURN_ARG(QObject*, subset),
                                  Q_ARG(QVariant, -1));
        ASSERT_NE(subset, nullptr);
        set->setProperty("TopLeftSubSet", QVariant::fromValue(subset));
        GetObject(subset, "Axis")->setProperty("ScalingType", c.scalingType);
        QObject* line = nullptr;
        QMetaObject::invokeMethod(GetObject(subset, "Charts"), "Create", Q_RETURN_ARG(QObject*, line),
                                  Q_ARG(int, CChart::pvLineChart));
        ASSERT_NE(line, nullptr);
        line->setProperty("MarkColor", 0xFF0000); // blue: 0x00BBGGRR
        line->setProperty("MarkSize", 200);
        for (const auto& [x, y] : c.points)
            QMetaObject::invokeMethod(line, "AddPoint", Q_ARG(double, x), Q_ARG(double, y),
                                      Q_ARG(QVariant, 0));

        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            control.Draw(painter, image.rect());
        }
        const C2DGraphSet* graphs = control.GetGraphLabel()->GetGraphSet();
        if (!graphs->IsLayoutValid()) {
            ADD_FAILURE() << "no plot laid out";
            continue;
        }
        const C2DGraphSubSet* drawn = graphs->GetTopLeftSubSet();
        EXPECT_DOUBLE_EQ(drawn->GetAxisMin(), c.yMin);
        EXPECT_DOUBLE_EQ(drawn->GetAxisMax(), c.yMax);

        const auto [first, last] = RowsOf(image, qRgb(0, 0, 255));
        EXPECT_GE(first, 0) << "no mark drawn";
        if (c.apart) {
            EXPECT_GT(last - first, image.height() / 2) << "the marks stand at one height";
        } else {
            EXPECT_LT(last - first, 20);
        }
    }
}
