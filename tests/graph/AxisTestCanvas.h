#pragma once
// A white 96-dpi image with a painter and a device context on it, for the axis, line-style and
// mark drawing tests.

#include "platform/core/DeviceContext.h"

#include <QImage>
#include <QPainter>

#include <memory>

struct AxisTestCanvas {
    QImage image;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<plat::DC> dc;

    // MM_TEXT over the image; with himetric set, MM_HIMETRIC with the origin at the bottom left so
    // that logical y grows upward as in the graph panels.
    explicit AxisTestCanvas(int width = 400, int height = 400, bool himetric = false)
        : image(width, height, QImage::Format_RGB32)
    {
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        image.fill(Qt::white);
        painter = std::make_unique<QPainter>(&image);
        dc = std::make_unique<plat::DC>(*painter);
        if (himetric) {
            dc->GetMapping().SetMapMode(MM_HIMETRIC);
            dc->GetMapping().SetViewportOrg(0, height);
        }
    }

    // Ends the painting so the image can be read.
    QImage& Finish()
    {
        dc.reset();
        painter.reset();
        return image;
    }

    bool IsWhite(int x, int y) const { return image.pixel(x, y) == qRgb(255, 255, 255); }

    // Non-white pixels in the rectangle [x0, x1) x [y0, y1) of device pixels.
    int CountInk(int x0, int y0, int x1, int y1) const
    {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += image.valid(x, y) && image.pixel(x, y) != qRgb(255, 255, 255);
        return count;
    }
};
