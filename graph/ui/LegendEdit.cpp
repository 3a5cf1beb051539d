#include "graph/ui/LegendEdit.h"

#include "platform/core/GdiConvert.h"
#include "platform/ui/OneLineEdit.h"

#include <QFontMetrics>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

constexpr int kGrowthMargin = 15;

C2DLegendEdit::C2DLegendEdit(QWidget* parent, const InPlaceEditRequest& request, double ratio)
    : QLineEdit(parent), m_startText(request.text), m_graphId(request.graphId), m_rename(request.rename)
{
    setObjectName(QStringLiteral("C2DLegendEdit"));
    setFrame(true);
    setFont(plat::ToQFont(request.font, 1.0 / ratio));
    setGeometry(QRect(static_cast<int>(request.rect.x() / ratio), static_cast<int>(request.rect.y() / ratio),
                      static_cast<int>(std::ceil(request.rect.width() / ratio)),
                      static_cast<int>(std::ceil(request.rect.height() / ratio))));
    setText(QString::fromStdString(request.text));
    plat::KeepOneLine(this);
    show();
    setFocus(Qt::OtherFocusReason);
    selectAll();
    end(true);
    selectAll();
}

void C2DLegendEdit::Grow()
{
    const int needed = QFontMetrics(font()).horizontalAdvance(text()) + kGrowthMargin;
    if (width() >= needed || !parentWidget())
        return;
    const int right = std::min(x() + needed, parentWidget()->width());
    resize(std::max(width(), right - x()), height());
}

void C2DLegendEdit::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        if (parentWidget())
            parentWidget()->setFocus(Qt::OtherFocusReason);
        return;
    case Qt::Key_Escape:
        event->accept();
        setText(QString::fromStdString(m_startText));
        m_cancelled = true;
        if (parentWidget())
            parentWidget()->setFocus(Qt::OtherFocusReason);
        return;
    default:
        QLineEdit::keyPressEvent(event);
        Grow();
    }
}

void C2DLegendEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (m_done)
        return;
    m_done = true;
    if (!m_cancelled && m_rename)
        m_rename(text().toStdString(), m_graphId);
    hide();
    deleteLater();
}
