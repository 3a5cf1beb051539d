#pragma once
// Tool tips of graph panels: small tip windows with an axis value or a graph's name while the mouse
// rests over the plot, and the coordinates of a clicked point. CToolTipCtrlEx keeps the tools, the
// timing (show delay, display time), the placement beside the cursor and the size of the text;
// CToolTipInfo is one tool, an area of a window with a text or a callback that decides for each
// mouse position whether a tip is wanted and with which text. Texts may hold runs in the Symbol
// font between "<" and ">". The tip window itself (ITipWindow) is made by the label's window.

#include "graph/ui/LabelOwner.h"
#include "platform/core/RuntimeClass.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class C2DLabel;
class CToolTipInfo;

// Notifications of the tip (WM_COMMAND codes).
constexpr int TTN_SHOWN = 0xF001;
constexpr int TTN_HIDDEN = 0xF002;
constexpr int TTN_MOVED = 0xF003;
constexpr int TTN_NEEDTEXT = 0xF004;

// Style bits of the tip: the frame (low four bits: 0 rectangle, 1 rounded), placement, fill.
constexpr unsigned TTS_FRAME_MASK = 0x000F;
constexpr unsigned TTS_ROUNDED = 0x0001;
constexpr unsigned TTS_CENTER_ON_CURSOR = 0x0010;
constexpr unsigned TTS_RIGHT_AT_CURSOR = 0x0020;
constexpr unsigned TTS_NO_BACKGROUND = 0x0100;

// The window that shows a tip; the labels' windows make one (ILabelOwner::CreateTipWindow).
class ITipWindow {
public:
    virtual ~ITipWindow() = default;
    // The text, style and size (pixels) to paint.
    virtual void SetContent(const std::string& text, unsigned style, QSize size) = 0;
    // Moves a shown tip without changing its stacking or activation.
    virtual void MoveTo(QPoint topLeft) = 0;
    // Shows the tip on top of other windows without activating it.
    virtual void ShowAt(QPoint topLeft) = 0;
    virtual void Hide() = 0;
    // The size of the screen's work area (where tips may go) and the cursor's height, in pixels.
    virtual QSize ScreenSize() const = 0;
    virtual int CursorHeight() const = 0;
};

// One run of a tip text and the font it is drawn in.
struct TipTextRun {
    std::string text; // UTF-8; a Symbol run already turned into its Unicode characters
    bool symbol = false;
};

class CToolTipInfo : public plat::Object {
public:
    // Non-zero when a tip is wanted at the client point (x, y); may replace the tool's text.
    using Callback = std::function<bool(C2DLabel* label, int x, int y, CToolTipInfo& tool)>;

    // Without text the callback supplies it; with a rectangle the tool is limited to it.
    CToolTipInfo(ILabelOwner* window, const std::string* text, const QRect* rect, int id, C2DLabel* label,
                 Callback callback);

    virtual bool IsHit(QPoint screen);

    ILabelOwner* GetWindow() const { return m_window; }
    int GetId() const { return m_id; }
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    const QRect& GetRect() const { return m_rect; }
    int GetFlags() const { return m_flags; }

    static constexpr int kLimitedToRect = 1;
    static constexpr int kTextFromCallback = 2;

private:
    ILabelOwner* m_window;
    int m_id;
    std::string m_text;
    QRect m_rect;
    int m_flags = 0;
    C2DLabel* m_label;
    Callback m_callback;
};

class CToolTipCtrlEx {
public:
    CToolTipCtrlEx();
    virtual ~CToolTipCtrlEx();
    CToolTipCtrlEx(const CToolTipCtrlEx&) = delete;
    CToolTipCtrlEx& operator=(const CToolTipCtrlEx&) = delete;

    // The owner is also the window that hears the notifications. False when no tip window can be made.
    bool Create(ILabelOwner* owner, unsigned style, bool active, int controlId);
    bool IsCreated() const { return m_window != nullptr; }

    // Returns the tool of that window and id, appending a new one when there is none.
    CToolTipInfo* AddTool(ILabelOwner* window, const std::string* text, const QRect* rect, int id,
                          C2DLabel* label = nullptr, CToolTipInfo::Callback callback = nullptr);
    CToolTipInfo* FindTool(ILabelOwner* window, int id) const;
    // Removes the tool; a shown tip of it is taken away. False when there was none.
    bool DelTool(ILabelOwner* window, int id);
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }

    // A mouse message of a window, with its point in screen coordinates.
    struct Message {
        ILabelOwner* window = nullptr;
        unsigned message = 0;
        plat::WPARAM wParam = 0;
        plat::LPARAM lParam = 0;
        QPoint screen;
    };
    void RelayEvent(const Message& message);

    void ShowAt(QPoint screen);
    void Hide();
    void Cancel();
    void Reset();
    void SetInitialDelay(int milliseconds) { m_showDelay = milliseconds; }
    int GetInitialDelay() const { return m_showDelay; }
    int GetDisplayTime() const { return m_displayTime; }
    void SetCurrentTool(CToolTipInfo* tool) { m_current = tool; }
    CToolTipInfo* GetCurrentTool() const { return m_current; }
    virtual CToolTipInfo* HitTest(QPoint screen);

    // Who hears the notifications (TTN_ codes); the graph panel that owns the tip.
    void SetNotifyHandler(std::function<void(int code)> handler) { m_notify = std::move(handler); }
    void Notify(int code);

    // The timers' work, also for tests that do not wait for them.
    void OnShowTimer();
    void OnHideTimer();
    bool IsShowTimerRunning() const { return m_showTimer.isActive(); }
    bool IsHideTimerRunning() const { return m_hideTimer.isActive(); }
    int ShowTimerInterval() const { return m_showTimer.isActive() ? m_showTimer.interval() : -1; }
    int HideTimerInterval() const { return m_hideTimer.isActive() ? m_hideTimer.interval() : -1; }

    bool IsShown() const { return m_shown; }
    bool IsActive() const { return m_active; }
    bool HasCapture() const { return m_captured; }
    const std::string& GetText() const { return m_text; }
    QSize GetTipSize() const { return m_size; }
    QPoint GetTipPosition() const { return m_position; }

    // Placement of a tip of the current size for the cursor at the screen point.
    QPoint AdjustPosition(QPoint screen) const;
    // The runs of a tip text, the width of the text and the height of a line, in pixels.
    static std::vector<TipTextRun> SplitRuns(const std::string& text);
    static int MeasureText(const std::string& text);
    static int LineHeight();
    // The fonts of normal and Symbol runs (heights in device pixels of the screen).
    static const LOGFONT& NormalFont();
    static const LOGFONT& SymbolFont();

private:
    void SetText(const std::string& text);
    void StartShowTimer(int milliseconds);
    void StartHideTimer();
    void ReleaseCapture();

    ILabelOwner* m_owner = nullptr;
    std::unique_ptr<ITipWindow> m_window;
    unsigned m_style = 0;
    int m_showDelay = 500;
    int m_displayTime = 5000;
    int m_controlId = 0xFFFF;
    bool m_captured = false;
    bool m_active = false;
    bool m_shown = false;
    bool m_cancelled = false; // a button press hid the current tool's tip
    QPoint m_lastMouse;
    std::vector<std::unique_ptr<CToolTipInfo>> m_tools;
    CToolTipInfo* m_current = nullptr;
    std::string m_text;
    QSize m_size;
    QPoint m_position;
    QTimer m_showTimer;
    QTimer m_hideTimer;
    std::function<void(int)> m_notify;
};
