#include "graph/ui/ToolTip.h"

#include "graph/DrawHelpers.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/GdiConvert.h"
#include "platform/core/SymbolFont.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

constexpr std::uint8_t DEFAULT_CHARSET = 1;
constexpr std::uint8_t SYMBOL_CHARSET = 2;
constexpr std::uint8_t VARIABLE_PITCH = 2;
constexpr std::uint8_t FF_SWISS = 0x20;
constexpr int kTipPoints = 8;

// Tips are measured in the screen's device pixels: on a scaled screen Qt keeps the logical dots per
// inch at the base value and puts the scale into the device pixel ratio.
int ScreenDpiY()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY() * screen->devicePixelRatio()))
                  : 96;
}

LOGFONT MakeFont(const char* face, std::uint8_t charSet, std::uint8_t pitchAndFamily)
{
    LOGFONT font;
    font.lfHeight = -plat::MulDiv(kTipPoints, ScreenDpiY(), 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = charSet;
    font.lfPitchAndFamily = pitchAndFamily;
    plat::SetFaceName(font, face);
    return font;
}

// Symbol runs are drawn through the Symbol table in the face of the normal runs.
QFont RunFont()
{
    return plat::ToQFont(CToolTipCtrlEx::NormalFont(), 1.0);
}

} // namespace

// ---- CToolTipInfo ----

CToolTipInfo::CToolTipInfo(ILabelOwner* window, const std::string* text, const QRect* rect, int id,
                           C2DLabel* label, Callback callback)
    : m_window(window), m_id(id), m_label(label), m_callback(std::move(callback))
{
    if (text)
        m_text = *text;
    else
        m_flags |= kTextFromCallback;
    if (rect) {
        m_rect = *rect;
        m_flags |= kLimitedToRect;
    }
}

bool CToolTipInfo::IsHit(QPoint screen)
{
    if (!m_window)
        return false;
    const QPoint client = m_window->ScreenToClient(screen);
    const QSize size = m_window->GetClientSize();
    if (client.x() < 0 || client.y() < 0 || client.x() >= size.width() || client.y() >= size.height())
        return false;
    if ((m_flags & kLimitedToRect) && !m_rect.contains(client))
        return false;
    if (!m_label)
        return true;
    return m_callback ? m_callback(m_label, client.x(), client.y(), *this) : true;
}

// ---- CToolTipCtrlEx ----

CToolTipCtrlEx::CToolTipCtrlEx()
{
    m_showTimer.setSingleShot(true);
    m_hideTimer.setSingleShot(true);
    QObject::connect(&m_showTimer, &QTimer::timeout, [this] { OnShowTimer(); });
    QObject::connect(&m_hideTimer, &QTimer::timeout, [this] { OnHideTimer(); });
}

CToolTipCtrlEx::~CToolTipCtrlEx()
{
    m_showTimer.stop();
    m_hideTimer.stop();
    m_notify = nullptr;
    if (m_window)
        m_window->Hide();
}

const LOGFONT& CToolTipCtrlEx::NormalFont()
{
    static const LOGFONT font = MakeFont("MS Sans Serif", DEFAULT_CHARSET, VARIABLE_PITCH | FF_SWISS);
    return font;
}

const LOGFONT& CToolTipCtrlEx::SymbolFont()
{
    static const LOGFONT font = MakeFont("Symbol", SYMBOL_CHARSET, 0);
    return font;
}

bool CToolTipCtrlEx::Create(ILabelOwner* owner, unsigned style, bool active, int controlId)
{
    if (!owner)
        return false;
    std::unique_ptr<ITipWindow> window = owner->CreateTipWindow();
    if (!window)
        return false;
    m_owner = owner;
    m_window = std::move(window);
    m_style = style;
    m_active = active;
    m_controlId = controlId;
    return true;
}

CToolTipInfo* CToolTipCtrlEx::AddTool(ILabelOwner* window, const std::string* text, const QRect* rect, int id,
                                      C2DLabel* label, CToolTipInfo::Callback callback)
{
    if (CToolTipInfo* existing = FindTool(window, id))
        return existing;
    m_tools.push_back(std::make_unique<CToolTipInfo>(window, text, rect, id, label, std::move(callback)));
    return m_tools.back().get();
}

CToolTipInfo* CToolTipCtrlEx::FindTool(ILabelOwner* window, int id) const
{
    for (const auto& tool : m_tools)
        if (tool->GetWindow() == window && tool->GetId() == id)
            return tool.get();
    return nullptr;
}

bool CToolTipCtrlEx::DelTool(ILabelOwner* window, int id)
{
    for (auto it = m_tools.begin(); it != m_tools.end(); ++it) {
        if ((*it)->GetWindow() != window || (*it)->GetId() != id)
            continue;
        const bool wasCurrent = it->get() == m_current;
        m_tools.erase(it);
        if (wasCurrent) {
            Cancel();
            m_current = nullptr;
        }
        return true;
    }
    return false;
}

CToolTipInfo* CToolTipCtrlEx::HitTest(QPoint screen)
{
    // A callback may reset the control; the list itself stays.
    for (std::size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i]->IsHit(screen))
            return m_tools[i].get();
    return nullptr;
}

void CToolTipCtrlEx::RelayEvent(const Message& message)
{
    if (!m_active || !m_window)
        return;
    switch (message.message) {
    case WM_MOUSEMOVE: {
        if (message.window != m_owner || !m_owner->IsActive()) {
            Reset();
            return;
        }
        CToolTipInfo* tool = HitTest(message.screen);
        if (!tool) {
            Reset();
            return;
        }
        m_lastMouse = message.screen;
        if (tool == m_current) {
            // After a button press took the tip away, the next move starts the delay again.
            if (m_showTimer.isActive() || m_cancelled)
                StartShowTimer(m_showDelay);
            if (m_hideTimer.isActive())
                StartHideTimer();
            m_cancelled = false;
            m_captured = true;
            return;
        }
        m_cancelled = false;
        m_current = tool;
        m_captured = true;
        if (m_showTimer.isActive() || !m_shown) {
            StartShowTimer(m_showDelay);
        } else {
            // From one tool to the next the new tip comes sooner.
            m_hideTimer.stop();
            Hide();
            StartShowTimer(m_showDelay / 2);
        }
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        Cancel();
        m_cancelled = m_current != nullptr;
        return;
    default:
        return;
    }
}

void CToolTipCtrlEx::StartShowTimer(int milliseconds)
{
    m_showTimer.start(milliseconds);
}
void CToolTipCtrlEx::StartHideTimer()
{
    m_hideTimer.start(m_displayTime);
}

void CToolTipCtrlEx::OnShowTimer()
{
    m_showTimer.stop();
    if (m_current)
        ShowAt(m_lastMouse);
}

void CToolTipCtrlEx::OnHideTimer()
{
    m_hideTimer.stop();
    if (!m_shown)
        return;
    if (m_window)
        m_window->Hide();
    m_shown = false;
    Notify(TTN_HIDDEN);
}

void CToolTipCtrlEx::SetText(const std::string& text)
{
    const QFontMetricsF metrics(RunFont());
    m_text = text;
    m_size =
        QSize(MeasureText(text) + 6, static_cast<int>(std::lround(metrics.height() + metrics.leading())) + 4);
    if (m_window)
        m_window->SetContent(text, m_style, m_size);
}

void CToolTipCtrlEx::ShowAt(QPoint screen)
{
    if (!m_window)
        return;
    if (m_current && (m_current->GetFlags() & CToolTipInfo::kTextFromCallback))
        Notify(TTN_NEEDTEXT);
    SetText(m_current ? m_current->GetText() : std::string());
    m_position = AdjustPosition(screen);
    if (m_shown) {
        m_window->MoveTo(m_position);
        Notify(TTN_MOVED);
    } else {
        m_window->ShowAt(m_position);
        m_shown = true;
        Notify(TTN_SHOWN);
    }
    StartHideTimer();
}

void CToolTipCtrlEx::Hide()
{
    if (m_window)
        m_window->Hide();
    const bool wasShown = m_shown;
    m_shown = false;
    if (wasShown)
        Notify(TTN_HIDDEN);
}

void CToolTipCtrlEx::ReleaseCapture()
{
    m_captured = false;
}

void CToolTipCtrlEx::Cancel()
{
    if (m_shown)
        Hide();
    if (m_captured)
        ReleaseCapture();
    m_showTimer.stop();
    m_hideTimer.stop();
}

void CToolTipCtrlEx::Reset()
{
    Cancel();
    m_current = nullptr;
    m_cancelled = false;
}

void CToolTipCtrlEx::Notify(int code)
{
    if (m_notify)
        m_notify(code);
}

QPoint CToolTipCtrlEx::AdjustPosition(QPoint screen) const
{
    int x = screen.x();
    int y = screen.y();
    const int width = m_size.width();
    const int height = m_size.height();
    if (m_style & TTS_CENTER_ON_CURSOR)
        x -= width / 2;
    else if (m_style & TTS_RIGHT_AT_CURSOR)
        x -= width;
    const QSize screenSize = m_window ? m_window->ScreenSize() : QSize();
    const int cursor = m_window ? m_window->CursorHeight() : 0;
    y += cursor * 3 / 5;
    if (x < 0)
        x = 0;
    if (x + width > screenSize.width())
        x = screenSize.width() - width;
    if (y < 0)
        y = 0;
    if (y + height > screenSize.height())
        y = std::max(screen.y() - height, 0);
    return QPoint(x, y);
}

std::vector<TipTextRun> CToolTipCtrlEx::SplitRuns(const std::string& text)
{
    std::vector<TipTextRun> runs;
    for (const graph::TextRun& run : graph::SplitSymbolRuns(text, '<', '>', false))
        runs.push_back({run.symbol ? plat::SymbolRunToUtf8(run.text) : run.text, run.symbol});
    return runs;
}

int CToolTipCtrlEx::MeasureText(const std::string& text)
{
    const QFontMetricsF metrics(RunFont());
    double width = 0.0;
    for (const TipTextRun& run : SplitRuns(text))
        width += metrics.horizontalAdvance(QString::fromStdString(run.text));
    return static_cast<int>(std::lround(width));
}

int CToolTipCtrlEx::LineHeight()
{
    const QFontMetricsF metrics(RunFont());
    return static_cast<int>(std::lround(metrics.height()));
}
