#include "platform/ui/UpDown.h"

#include "platform/core/UiThread.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace plat {

namespace {

int HoldLimit(int value)
{
    return std::clamp(value, UD_MINVAL, UD_MAXVAL);
}

// The least height of an arrow that still shows its arrow.
constexpr int kArrowHeight = 8;
// A held arrow repeats after this delay, then at this interval (milliseconds).
constexpr int kRepeatDelay = 300;
constexpr int kRepeatInterval = 100;

// The modal serial when the window system delivered the last presses of the left button to a
// window, with each press's time stamp. A press reaches the control under the mouse only after the
// focus has moved, and the edit that loses it may show a message box first, which takes the release
// (and whose own button the user presses before the first press goes on).
struct WindowPress {
    bool seen = false;
    quint64 timestamp = 0;
    unsigned serial = 0;
};

constexpr std::size_t kWindowPresses = 8;

std::array<WindowPress, kWindowPresses>& WindowPresses()
{
    static std::array<WindowPress, kWindowPresses> presses;
    return presses;
}

void RecordWindowPress(quint64 timestamp)
{
    static std::size_t next = 0;
    WindowPresses()[next] = {true, timestamp, ModalSerial()};
    next = (next + 1) % kWindowPresses;
}

// The serial a press with this time stamp found at its window; the current one for a press that
// came to the widget alone.
unsigned SerialAtWindowPress(quint64 timestamp)
{
    for (const WindowPress& press : WindowPresses()) {
        if (press.seen && press.timestamp == timestamp)
            return press.serial;
    }
    return ModalSerial();
}

class WindowPressWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWindowType()) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                RecordWindowPress(mouse->timestamp());
        }
        return false;
    }
};

void WatchWindowPresses()
{
    static QPointer<QObject> watcher;
    if (watcher || !qApp)
        return;
    watcher = new WindowPressWatcher(qApp);
    qApp->installEventFilter(watcher);
}

} // namespace

UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    // The repeat is the control's own, not the buttons': a button repeats until it sees its release,
    // and a release that a message box took never comes.
    WatchWindowPresses();
    m_repeat.setSingleShot(true);
    connect(&m_repeat, &QTimer::timeout, this, [this] { Repeat(); });
    for (QToolButton* button : {m_up, m_down}) {
        button->setAutoRepeat(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        button->setFixedWidth(16);
        button->setMinimumHeight(kArrowHeight);
        button->installEventFilter(this);
        layout->addWidget(button);
        connect(button, &QToolButton::pressed, this, [this, button] { BeginPress(button); });
        // A click without the mouse (the program's own) ends its press here.
        connect(button, &QToolButton::released, this, [this] {
            if (m_pressed)
                EndPress();
        });
        connect(button, &QToolButton::clicked, this, [this, button] {
            const bool steps = m_releaseSteps;
            m_releaseSteps = false;
            if (steps)
                Step(button == m_up ? 1 : -1);
        });
    }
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
        style()
            ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(16, fontMetrics().height() + 2), this)
            .height();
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

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_up && watched != m_down)
        return QWidget::eventFilter(watched, event);
    const bool left =
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (!left)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonRelease) {
        // Wherever the release is, the press ends; the arrow clicks only when it is over it.
        if (m_pressed == watched)
            EndPress();
        return false;
    }
    // The serial the press found when it came to the window: a box shown while the focus moved
    // has taken the release already, and the arrow does not go down.
    const unsigned serial = SerialAtWindowPress(mouse->timestamp());
    if (serial != ModalSerial())
        return true;
    m_pressSeen = true;
    m_pressSerial = serial;
    return false;
}

void UpDown::BeginPress(QToolButton* button)
{
    if (!m_pressSeen)
        m_pressSerial = ModalSerial();
    m_pressSeen = false;
    m_pressed = button;
    m_pressModal = QApplication::activeModalWidget();
    m_pressPopup = QApplication::activePopupWidget();
    m_releaseSteps = false;
    m_repeat.start(kRepeatDelay);
}

bool UpDown::PressInterrupted() const
{
    return ModalSerial() != m_pressSerial || QApplication::activeModalWidget() != m_pressModal ||
           QApplication::activePopupWidget() != m_pressPopup;
}

void UpDown::EndPress()
{
    m_releaseSteps = m_pressed && !PressInterrupted();
    m_repeat.stop();
    m_pressed = nullptr;
}

void UpDown::LosePress()
{
    m_repeat.stop();
    // The arrow comes up: its release, should it still come, is no click.
    if (m_pressed && m_pressed->isDown())
        m_pressed->setDown(false);
    m_pressed = nullptr;
    m_releaseSteps = false;
}

void UpDown::Repeat()
{
    if (!m_pressed)
        return;
    if (PressInterrupted()) {
        LosePress();
        return;
    }
    m_repeat.start(kRepeatInterval);
    // Moving off the arrow releases it (the press ends, and moving back on begins a new one), so a
    // press still here is over its arrow. A message the step shows ends it at the next turn.
    if (m_pressed->isDown())
        Step(m_pressed == m_up ? 1 : -1);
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
