#include "graph/ui/ToolTipWnd.h"

#include "platform/core/GdiConvert.h"
#include "platform/core/SystemColors.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>

ToolTipWnd::ToolTipWnd(double ratio)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_ratio(ratio)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

QPoint ToolTipWnd::ToWidget(QPoint device) const
{
    return QPoint(static_cast<int>(std::lround(device.x() / m_ratio)),
                  static_cast<int>(std::lround(device.y() / m_ratio)));
}

void ToolTipWnd::SetContent(const std::string& text, unsigned style, QSize size)
{
    m_text = text;
    m_style = style;
    const QPoint extent = ToWidget(QPoint(size.width(), size.height()));
    resize(extent.x(), extent.y());
    update();
}

void ToolTipWnd::MoveTo(QPoint topLeft)
{
    move(ToWidget(topLeft));
}

void ToolTipWnd::ShowAt(QPoint topLeft)
{
    move(ToWidget(topLeft));
    show();
    raise();
}

void ToolTipWnd::Hide()
{
    hide();
}

QSize ToolTipWnd::ScreenSize() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    return QSize(static_cast<int>(std::lround((area.right() + 1) * m_ratio)),
                 static_cast<int>(std::lround((area.bottom() + 1) * m_ratio)));
}

int ToolTipWnd::CursorHeight() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return static_cast<int>(std::lround(32.0 * dpi / 96.0 * m_ratio));
}

void ToolTipWnd::PaintTip(QPainter& painter, const QRect& client, const std::string& text, unsigned style)
{
    painter.setPen(plat::ToQColor(plat::GetSysColor(COLOR_INFOTEXT)));
    if (style & TTS_NO_BACKGROUND)
        painter.setBrush(Qt::NoBrush);
    else
        painter.setBrush(plat::ToQColor(plat::GetSysColor(COLOR_INFOBK)));
    const QRect frame = client.adjusted(0, 0, -1, -1);
    if ((style & TTS_FRAME_MASK) == TTS_ROUNDED)
        painter.drawRoundedRect(frame, 4, 4);
    else
        painter.drawRect(frame);
    const QFont font = plat::ToQFont(CToolTipCtrlEx::NormalFont(), 1.0);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const double width = CToolTipCtrlEx::MeasureText(text);
    double x = client.left() + client.width() / 2.0 - width / 2.0;
    const double top = client.top() + (client.height() - CToolTipCtrlEx::LineHeight()) / 2;
    for (const TipTextRun& run : CToolTipCtrlEx::SplitRuns(text)) {
        const QString part = QString::fromStdString(run.text);
        painter.drawText(QPointF(x, top + metrics.ascent()), part);
        x += metrics.horizontalAdvance(part);
    }
}

void ToolTipWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.scale(1.0 / m_ratio, 1.0 / m_ratio);
    PaintTip(painter,
             QRect(QPoint(0, 0), QSize(static_cast<int>(std::lround(width() * m_ratio)),
                                       static_cast<int>(std::lround(height() * m_ratio)))),
             m_text, m_style);
}
