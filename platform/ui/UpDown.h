#pragma once
// An up-down control without a text of its own: two arrow buttons over a position held within a
// range. The owner keeps any edit beside it in step itself. Before each move the owner's delta
// handler sees the current position and the proposed step; it may refuse the move or change the
// step. The position is kept to 16 bits, as are the range limits.
// An arrow steps when it is released over it and, held down, repeats. A modal dialog, message box
// or popup that opens during a press takes its release: the press ends there, with no step and no
// repeat of its own, also when the box opened before the arrow saw the press (the focus the press
// moves may end the typing in an edit, whose check shows the box).

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>

class QToolButton;

namespace plat {

class UpDown;

// The notification before a move: the position now and the step the arrow or key proposes.
// The handler may change delta; the control then moves by the changed step.
struct UpDownNotify {
    UpDown* control = nullptr;
    unsigned id = 0;
    int pos = 0;
    int delta = 0;
};

// The 16-bit bounds of a range limit.
constexpr int UD_MAXVAL = 0x7fff;
constexpr int UD_MINVAL = -0x7fff;

class UpDown : public QWidget {
public:
    explicit UpDown(QWidget* parent = nullptr);

    void SetControlId(unsigned id) { m_controlId = id; }
    unsigned GetControlId() const { return m_controlId; }

    // The range; lower may exceed upper, then the up arrow lowers the position. Each limit is held
    // within UD_MINVAL..UD_MAXVAL; the position is held within the new range.
    void SetRange(int lower, int upper);
    int GetLower() const { return m_lower; }
    int GetUpper() const { return m_upper; }

    // The position, held within the range and kept to 16 bits; SetPos returns the previous one and
    // sends no notification.
    int GetPos() const { return m_pos; }
    int SetPos(int pos);

    // Called before each move; return false to refuse it. The handler may change notify.delta.
    using DeltaHandler = std::function<bool(UpDownNotify&)>;
    void SetDeltaHandler(DeltaHandler handler) { m_delta = std::move(handler); }
    // Called after each move with the new position.
    using MovedHandler = std::function<void(UpDown&, int)>;
    void SetMovedHandler(MovedHandler handler) { m_moved = std::move(handler); }

    // One step as the arrows take it: +1 is the up arrow, -1 the down arrow. Returns whether the
    // position moved.
    bool Step(int direction);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

    // As tall as the edit beside it, each arrow half of that, as a spin box's arrows are.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int Clamp(int pos) const;
    void BeginPress(QToolButton* button);
    // Whether anything modal opened since the press began: its release then went there.
    bool PressInterrupted() const;
    // The release seen (or not to come): whether its click steps is decided here.
    void EndPress();
    void LosePress();
    void Repeat();

    unsigned m_controlId = 0;
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
    DeltaHandler m_delta;
    MovedHandler m_moved;
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    // The arrow held and what was modal when the press began; whether the release's click steps.
    QPointer<QToolButton> m_pressed;
    bool m_pressSeen = false;
    unsigned m_pressSerial = 0;
    QPointer<QWidget> m_pressModal;
    QPointer<QWidget> m_pressPopup;
    bool m_releaseSteps = false;
    QTimer m_repeat;
};

} // namespace plat
