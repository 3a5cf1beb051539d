#pragma once
// A paint device that keeps the texts drawn on it, each with the rectangle its line covers in
// device pixels, and draws nothing else: what a drawing writes where, read back as text rather
// than as pixels.

#include <QFont>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QSize>
#include <QTextItem>

#include <cmath>
#include <string>
#include <vector>

struct DrawnText {
    std::string text;
    QRectF rect; // device pixels, y downward: from the line's ascent to its descent
    double baseline = 0.0;
    QFont font;
};

class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size, int dpi = 96) : m_size(size), m_dpi(dpi) {}
    ~TextRecorder() override = default;

    QPaintEngine* paintEngine() const override { return &m_engine; }
    // The texts in the order drawn; runs that continue one another on one line (a fallback
    // font's glyphs) are one text.
    const std::vector<DrawnText>& Texts() const { return m_engine.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return static_cast<int>(std::lround(m_size.width() * 25.4 / m_dpi));
        case PdmHeightMM:
            return static_cast<int>(std::lround(m_size.height() * 25.4 / m_dpi));
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override
        {
            if (state.state() & QPaintEngine::DirtyTransform)
                transform = state.transform();
        }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawLines(const QLineF*, int) override {}
        void drawRects(const QRectF*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            const QPointF at = transform.map(p);
            const QRectF rect(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
            const std::string text = item.text().toStdString();
            if (!texts.empty()) {
                DrawnText& before = texts.back();
                if (std::abs(before.rect.right() - rect.left()) < 0.5 && std::abs(before.baseline - at.y()) < 0.5) {
                    before.text += text;
                    before.rect = before.rect.united(rect);
                    return;
                }
            }
            texts.push_back({text, rect, at.y(), item.font()});
        }
        Type type() const override { return QPaintEngine::User; }

        QTransform transform;
        std::vector<DrawnText> texts;
    };

    QSize m_size;
    int m_dpi;
    mutable Engine m_engine;
};
