// The shipped processes drawn headless as the process view draws them: the main row arranges the
// layout into the view's width and every device draws its symbol into its own frame.

#include "LineSupport.h"

#include "model/LayoutElementRow.h"
#include "platform/core/DeviceContext.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace lines;

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1200;

// The non-white pixels inside the element's box.
int InkInside(const QImage& image, const CLayoutElement& element)
{
    int ink = 0;
    for (int y = std::max(0, element.GetTop()); y < std::min(image.height(), element.GetBottom()); ++y) {
        for (int x = std::max(0, element.GetX()); x < std::min(image.width(), element.GetRight()); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ++ink;
        }
    }
    return ink;
}

} // namespace

TEST(LineDrawing, EveryDeviceOfTheShippedLinesDrawsInsideTheImage)
{
    ScopedShippedSettings settings;
    for (const SShippedLine* line : {&WireRodLine(), &BarLine()}) {
        SCOPED_TRACE(line->stem);
        std::unique_ptr<CLayout> process = LoadProcess(*line);
        ASSERT_NE(nullptr, process);

        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        plat::DC dc(painter);
        CMainLayoutRow main;
        main.SetX(10);
        main.SetY(10);
        process->SetWidthLimit(kWidth - 20);
        main.AddElement(process.get());
        main.ArrangeRows(dc);
        main.Draw(dc);
        painter.end();

        // The whole layout fits.
        EXPECT_GE(process->GetRowCount(), 1);
        EXPECT_LE(main.GetFirstElementBottom(), kHeight);
        for (int i = 0; i < process->GetChildCount(); ++i) {
            const CLayoutElement& device = *process->GetChild(i);
            SCOPED_TRACE(device.GetName());
            EXPECT_GE(device.GetX(), 0);
            EXPECT_GE(device.GetTop(), 0);
            EXPECT_LE(device.GetRight(), kWidth);
            EXPECT_LE(device.GetBottom(), kHeight);
            EXPECT_GT(device.GetWidth(), 0);
            // Its name, frame and symbol are drawn: a good share of its box is not background.
            const int area = device.GetWidth() * device.GetHeight();
            EXPECT_GT(InkInside(image, device), area / 50);
        }
    }
}
