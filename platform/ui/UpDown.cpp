#include "platform/ui/UpDown.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace plat {

namespace {

int HoldLimit(int value) { return std::clamp(value, UD_MINVAL, UD_MAXVAL); }

// The least height of an arrow that still shows its arrow.
constexpr int kArrowHeight = 8;

} // namespace

UpDown::UpDown(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        button->setFixedWidth(16);
        button->setMinimumHeight(kArrowHeight);
        layout->addWidget(button);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
    // As tall as an edit, however tall the row of a layout is: a layout centres it there, as it
    // does the edit beside it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize UpDown::sizeHint() const
{
    QStyleOptionFrame option;
    option.initFrom(this);
    // The frame an edit has, so the arrows match its height.
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    const int edit =
        style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(16, fontMetrics().height() + 2), this).height();
    return QSize(16, std::max(edit, 2 * kArrowHeight));
}

QSize UpDown::minimumSizeHint() const
{
    return QSize(16, 2 * kArrowHeight);
}

void UpDown::SetRange(int lower, int upper)
{
    m_lower = HoldLimit(lower);
    m_upper = HoldLimit(upper);
    m_pos = Clamp(m_pos);
}

int UpDown::Clamp(int pos) const
{
    return std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
}

int UpDown::SetPos(int pos)
{
    const int previous = m_pos;
    m_pos = Clamp(static_cast<std::int16_t>(pos));
    return previous;
}

bool UpDown::Step(int direction)
{
    if (!isEnabled() || direction == 0)
        return false;
    // The up arrow moves toward the upper limit, so an inverted range counts down.
    const int step = (m_upper >= m_lower) ? direction : -direction;
    UpDownNotify notify{this, m_controlId, m_pos, step};
    if (m_delta && !m_delta(notify))
        return false;
    const int target = Clamp(m_pos + notify.delta);
    if (target == m_pos)
        return false;
    m_pos = target;
    if (m_moved)
        m_moved(*this, m_pos);
    return true;
}

void UpDown::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up) {
        Step(1);
        return;
    }
    if (event->key() == Qt::Key_Down) {
        Step(-1);
        return;
    }
    QWidget::keyPressEvent(event);
}

void UpDown::wheelEvent(QWheelEvent* event)
{
    const int dy = event->angleDelta().y();
    if (dy != 0)
        Step(dy > 0 ? 1 : -1);
    event->accept();
}

} // namespace plat
