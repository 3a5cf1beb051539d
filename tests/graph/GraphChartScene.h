#pragma once
// A graph set with one subset, fixed axis ranges and a white 400 x 400 image with a device context
// on it, so chart tests can draw, hit-test and look at pixels. The plot rectangle runs from
// (50, 50) to (350, 350) pixels (MM_TEXT, 96 dpi): 300 pixels for each axis range.

#include "graph/Axis.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/GdiConvert.h"

#include <QImage>
#include <QPainter>

#include <memory>

class ChartScene {
public:
    static constexpr int kLeft = 50;
    static constexpr int kTop = 50;
    static constexpr int kRight = 350;
    static constexpr int kBottom = 350;

    ChartScene(double xMin, double xMax, double yMin, double yMax)
        : m_xMin(xMin), m_xMax(xMax), m_yMin(yMin), m_yMax(yMax), m_image(400, 400, QImage::Format_RGB32)
    {
        m_image.setDotsPerMeterX(3780); // 96 dpi
        m_image.setDotsPerMeterY(3780);
        m_image.fill(Qt::white);
        m_painter.begin(&m_image);
        m_dc = std::make_unique<plat::DC>(m_painter);
        subset = new C2DGraphSubSet();
        set.AddSubSet(subset, true, true);
        set.GetXAxis()->SetRange(xMin, xMax);
        subset->GetAxis()->SetRange(yMin, yMax);
    }
    ~ChartScene()
    {
        m_dc.reset();
        if (m_painter.isActive())
            m_painter.end();
    }

    template <class T> T* Add(std::unique_ptr<T> graph)
    {
        T* raw = graph.get();
        subset->AppendGraph(std::move(graph));
        return raw;
    }

    plat::DC& DC() { return *m_dc; }
    static plat::Rect Plot() { return plat::Rect{kLeft, kTop, kRight, kBottom}; }
    CAxis& XAxis() { return *set.GetXAxis(); }
    CAxis& YAxis() { return *subset->GetAxis(); }

    // Draws a graph through its bracket, as the subset does.
    void Draw(C2DGraph& graph)
    {
        graph.BeginDraw(DC(), Plot());
        graph.Draw(DC(), Plot());
        graph.EndDraw(DC(), Plot());
    }

    // The pixel position of a data point.
    int PixelX(double x) const
    {
        return kLeft + static_cast<int>((x - m_xMin) / (m_xMax - m_xMin) * (kRight - kLeft));
    }
    int PixelY(double y) const
    {
        return kBottom - static_cast<int>((y - m_yMin) / (m_yMax - m_yMin) * (kBottom - kTop));
    }
    QPoint PixelOf(double x, double y) const { return QPoint(PixelX(x), PixelY(y)); }

    const QImage& Image()
    {
        m_painter.end();
        m_snapshot = m_image.copy();
        m_painter.begin(&m_image);
        m_dc = std::make_unique<plat::DC>(m_painter);
        return m_snapshot;
    }
    COLORREF Pixel(int x, int y) { return plat::ToColorRef(QColor(Image().pixel(x, y))); }
    // How many pixels of the colour lie in the rectangle (left, top inclusive; right, bottom exclusive).
    int Count(COLORREF colour, int left, int top, int right, int bottom)
    {
        const QImage& image = Image();
        int n = 0;
        for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
            for (int x = std::max(0, left); x < std::min(right, image.width()); ++x)
                if (plat::ToColorRef(QColor(image.pixel(x, y))) == colour)
                    ++n;
        return n;
    }
    int CountAll(COLORREF colour) { return Count(colour, 0, 0, 400, 400); }

    C2DGraphSet set;
    C2DGraphSubSet* subset = nullptr; // owned by the set

private:
    double m_xMin, m_xMax, m_yMin, m_yMax;
    QImage m_image;
    QImage m_snapshot;
    QPainter m_painter;
    std::unique_ptr<plat::DC> m_dc;
};
