/*
 * Joins a label manager to a Qt widget. Events enter through HandleEvent, are turned into window
 * messages and reach the manager through SendMessage, whose result says whether the event was used
 * up. Drawing is put off: invalidation gathers in m_update and m_erase, DrawPending carries it out
 * on m_image, and a paint event copies that image to the widget. The labels' side works in device
 * pixels, so widget points are multiplied by the pixel ratio on the way in and divided by it on
 * the way out. The widget may be destroyed first, which turns m_client null, so the methods test
 * it before use.
 */
#include "graph/ui/LabelHost.h"

#include "graph/ui/LabelManager.h"
#include "graph/ui/LegendEdit.h"
#include "graph/ui/ToolTipWnd.h"
#include "platform/core/GdiConvert.h"
#include "platform/core/SystemColors.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/InputCodes.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <map>

namespace {

// The zoom cursor: a magnifying glass with a plus, hot spot in the middle of the lens.
QCursor ZoomCursor()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixmap is handed to QCursor.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The wider white strokes go down first, so a white rim remains round the black ones and
        // the lens shows on dark ground too.
        painter.setPen(QPen(Qt::white, 4));
        painter.drawEllipse(QRectF(3, 3, 17, 17));
        painter.drawLine(QPointF(18, 18), QPointF(28, 28));
        painter.setPen(QPen(Qt::black, 2));
        painter.drawEllipse(QRectF(3, 3, 17, 17));
        painter.setPen(QPen(Qt::black, 3));
        painter.drawLine(QPointF(18, 18), QPointF(28, 28));
        painter.setPen(QPen(Qt::black, 1.5));
        painter.drawLine(QPointF(7.5, 11.5), QPointF(15.5, 11.5));
        painter.drawLine(QPointF(11.5, 7.5), QPointF(11.5, 15.5));
    }
    return QCursor(pixmap, 11, 11);
}

} // namespace

QCursor LabelCursor(unsigned cursorId)
{
    switch (cursorId) {
    case IDC_LABEL_MOVE:
        return QCursor(Qt::SizeAllCursor);
    case IDC_LABEL_NWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case IDC_LABEL_NESW:
        return QCursor(Qt::SizeBDiagCursor);
    case IDC_LABEL_WE:
        return QCursor(Qt::SizeHorCursor);
    case IDC_LABEL_NS:
        return QCursor(Qt::SizeVerCursor);
    case IDC_GRAPH_ZOOM: {
        // Drawn once, at first use and not at program start, since a QPixmap needs the running
        // QGuiApplication.
        static const QCursor zoom = ZoomCursor();
        return zoom;
    }
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

LabelHost::PopupMenuSeam LabelHost::SetPopupMenuSeam(PopupMenuSeam seam)
{
    return plat::SetPopupMenuSeam(std::move(seam));
}

LabelHost::LabelHost(QWidget* client, plat::CommandTarget* commands) : m_client(client), m_commands(commands)
{
    // Without tracking, Qt reports moves only while a button is held, and the labels would not
    // notice the pointer passing over them.
    client->setMouseTracking(true);
    client->setFocusPolicy(Qt::StrongFocus);
    // The paint event covers the whole widget with the image, so Qt need not clear the background
    // first.
    client->setAttribute(Qt::WA_OpaquePaintEvent);
}

LabelHost::~LabelHost() = default;

double LabelHost::PixelRatio() const
{
    return m_client ? m_client->devicePixelRatioF() : 1.0;
}

// Rounds down instead of towards zero, so a point just outside the left or top edge stays outside:
// at ratio 1.5, -0.3 becomes -0.45 and then -1, where a plain cast would give 0, a pixel inside.
QPoint LabelHost::ToDevice(QPointF widgetPoint) const
{
    const double ratio = PixelRatio();
    return QPoint(static_cast<int>(std::floor(widgetPoint.x() * ratio)),
                  static_cast<int>(std::floor(widgetPoint.y() * ratio)));
}

QSize LabelHost::GetClientSize() const
{
    if (!m_client)
        return QSize();
    const double ratio = PixelRatio();
    return QSize(static_cast<int>(std::lround(m_client->width() * ratio)),
                 static_cast<int>(std::lround(m_client->height() * ratio)));
}

// A screen point here is Qt's global position multiplied by this widget's ratio. ScreenToClient
// and TrackPopupMenu divide by the same ratio, so such points must not be mixed with Qt's own
// global coordinates.
QPoint LabelHost::ClientToScreen(QPoint client) const
{
    if (!m_client)
        return client;
    const double ratio = PixelRatio();
    const QPoint global = m_client->mapToGlobal(QPointF(client.x() / ratio, client.y() / ratio)).toPoint();
    return QPoint(static_cast<int>(std::lround(global.x() * ratio)),
                  static_cast<int>(std::lround(global.y() * ratio)));
}

QPoint LabelHost::ScreenToClient(QPoint screen) const
{
    if (!m_client)
        return screen;
    const double ratio = PixelRatio();
    return ToDevice(m_client->mapFromGlobal(QPointF(screen.x() / ratio, screen.y() / ratio)));
}

// Keeps m_image at the device size of the client area. When the size differs, a new image filled
// with the window colour replaces the old one, whose pixels are lost, and so everything is marked
// for drawing and erasing.
void LabelHost::EnsureImage()
{
    const QSize size = GetClientSize();
    if (m_image.size() == size)
        return;
    m_image = QImage(size, QImage::Format_RGB32);
    m_image.fill(plat::ToQColor(plat::GetSysColor(COLOR_WINDOW)));
    if (m_client) {
        const double ratio = PixelRatio();
        const QScreen* screen = m_client->screen();
        const double dpiX = (screen ? screen->logicalDotsPerInchX() : 96.0) * ratio;
        const double dpiY = (screen ? screen->logicalDotsPerInchY() : 96.0) * ratio;
        // Qt stores the resolution in dots per metre: 96 dpi at ratio 1.5 is 144 dpi, and 144 /
        // 0.0254 gives 5669.
        m_image.setDotsPerMeterX(static_cast<int>(std::lround(dpiX / 0.0254)));
        m_image.setDotsPerMeterY(static_cast<int>(std::lround(dpiY / 0.0254)));
    }
    // A new client area is drawn whole, as a window of a redrawing class is.
    m_update = QRegion(QRect(QPoint(0, 0), size));
    m_erase = true;
}

// Null when the client area is empty. The call may itself replace the image and so mark the whole
// area for drawing.
QImage* LabelHost::GetBackingImage()
{
    EnsureImage();
    return m_image.isNull() ? nullptr : &m_image;
}

void LabelHost::Invalidate(bool erase)
{
    EnsureImage();
    m_update = QRegion(QRect(QPoint(0, 0), m_image.size()));
    // A request to erase stays until DrawPending has served it; a later call with false does not
    // cancel it.
    m_erase = m_erase || erase;
    if (m_client)
        m_client->update();
}

void LabelHost::InvalidateRect(const plat::Rect& device, bool erase)
{
    EnsureImage();
    const plat::Rect r = device.Normalized();
    // Cut to the image, so a rectangle wholly outside adds nothing and asks for no repaint. The
    // right and bottom of the plat::Rect are exclusive: 90 to 120 on an image 100 wide leaves the
    // columns 90 to 99.
    const QRect rect = QRect(r.left, r.top, r.right - r.left, r.bottom - r.top) & m_image.rect();
    if (rect.isEmpty())
        return;
    m_update += rect;
    m_erase = m_erase || erase;
    if (m_client)
        m_client->update();
}

void LabelHost::DrawPending()
{
    EnsureImage();
    if (m_update.isEmpty() || m_image.isNull())
        return;
    const QRegion region = m_update;
    const bool erase = m_erase;
    // Cleared before the manager is called, so whatever gets invalidated during the erase or the
    // drawing is kept for the next pass.
    m_update = QRegion();
    m_erase = false;
    // An answer of 0 means that nobody erased the background, so it is filled here. That is also
    // the answer without a manager, so a host that has none still shows the window colour.
    if (erase && !SendMessage(WM_ERASEBKGND, 0, 0)) {
        ClientDC dc(this);
        dc->Painter().setClipRegion(region);
        dc->Painter().fillRect(m_image.rect(), plat::ToQColor(plat::GetSysColor(COLOR_WINDOW)));
    }
    if (!m_manager)
        return;
    ClientDC dc(this);
    dc->Painter().setClipRegion(region);
    m_manager->Draw(*dc);
}

// The image is up to date on return; the widget follows with the paint event that update()
// schedules.
void LabelHost::UpdateWindow()
{
    DrawPending();
    if (m_client)
        m_client->update();
}

// For pixels already changed in the image: the widget is repainted, but nothing is added to
// m_update, so the labels are not drawn again.
void LabelHost::PixelsChanged()
{
    if (m_client)
        m_client->update();
}

void LabelHost::SetCursor(unsigned cursorId)
{
    m_cursorId = cursorId;
    if (m_client)
        m_client->setCursor(LabelCursor(cursorId));
}

void LabelHost::SetFocus()
{
    if (m_client)
        m_client->setFocus(Qt::MouseFocusReason);
}

bool LabelHost::IsActive() const
{
    return m_client && m_client->window()->isActiveWindow();
}

plat::LRESULT LabelHost::SendMessage(unsigned message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    const plat::LRESULT result = m_manager ? m_manager->RouteMessage(message, wParam, lParam) : 0;
    if (!result && message == WM_SETCURSOR)
        SetCursor(0); // the window's own cursor
    return result;
}

void LabelHost::TrackPopupMenu(const PopupMenuRequest& request)
{
    if (!request.popup || !m_client)
        return;
    // As the framework does for a menu it shows: a command that nothing behind the window carries
    // out (a control has no printing) or whose update rule disables it is greyed, besides those the
    // label greys itself.
    PopupMenuRequest shown = request;
    if (m_commands)
        GreyUnavailable(*request.popup, shown);
    const double ratio = PixelRatio();
    // Qt places the menu in its own global coordinates, hence the division by the ratio.
    const QPoint at(static_cast<int>(request.screenPoint.x() / ratio), static_cast<int>(request.screenPoint.y() / ratio));
    const unsigned chosen = plat::TrackPopupMenu(m_client, shown, at);
    if (!chosen || !m_commands)
        return;
    // The command comes after the menu has gone, as a posted command does.
    QPointer<QWidget> client = m_client;
    plat::CommandTarget* commands = m_commands;
    // The timer captures no pointer to this host, so the host may be gone when the command runs.
    // The test of client is the only guard for the plain commands pointer, so the command target
    // has to live at least as long as the widget.
    QTimer::singleShot(0, m_client, [client, commands, chosen] {
        if (client)
            RunCommand(*commands, chosen);
    });
}

// Goes down into submenus and asks the routing about each command not greyed yet. Entries the
// label greyed itself are skipped, and a reason already given is kept. The caller has to make sure
// that m_commands is set.
void LabelHost::GreyUnavailable(const plat::MenuItem& popup, PopupMenuRequest& request) const
{
    for (const plat::MenuItem& item : popup.items) {
        if (item.IsPopup()) {
            GreyUnavailable(item, request);
        } else if (item.id != 0 && !request.grayed.count(item.id)) {
            plat::CmdUI ui(item.id);
            plat::RouteUpdateUI(*m_commands, ui, true);
            if (ui.IsEnabled())
                continue;
            request.grayed.insert(item.id);
            // The update rule's word on why, as the menu bar shows it.
            if (ui.StatusText() && !request.reasons.count(item.id))
                request.reasons[item.id] = *ui.StatusText();
        }
    }
}

void LabelHost::CreateInPlaceEdit(const InPlaceEditRequest& request)
{
    if (m_client)
        new C2DLegendEdit(m_client, request, PixelRatio());
}

std::unique_ptr<ITipWindow> LabelHost::CreateTipWindow()
{
    return std::make_unique<ToolTipWnd>(PixelRatio());
}

bool LabelHost::HandleMouse(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint point = ToDevice(mouse->position());
    const Qt::MouseButton button = mouse->button();
    Qt::MouseButtons held = mouse->buttons();
    // Win32 counts the button just pressed among those held, but not the one just released. For a
    // move, button() is NoButton and adds nothing.
    if (event->type() != QEvent::MouseButtonRelease)
        held |= button;
    const unsigned flags = plat::MouseFlags(held, mouse->modifiers());
    unsigned message = 0;
    switch (event->type()) {
    case QEvent::MouseMove:
        message = WM_MOUSEMOVE;
        break;
    case QEvent::MouseButtonPress:
        message = button == Qt::LeftButton     ? WM_LBUTTONDOWN
                  : button == Qt::RightButton  ? WM_RBUTTONDOWN
                  : button == Qt::MiddleButton ? WM_MBUTTONDOWN
                                               : 0;
        break;
    case QEvent::MouseButtonDblClick:
        message = button == Qt::LeftButton     ? WM_LBUTTONDBLCLK
                  : button == Qt::RightButton  ? WM_RBUTTONDBLCLK
                  : button == Qt::MiddleButton ? WM_MBUTTONDBLCLK
                                               : 0;
        break;
    case QEvent::MouseButtonRelease:
        message = button == Qt::LeftButton     ? WM_LBUTTONUP
                  : button == Qt::RightButton  ? WM_RBUTTONUP
                  : button == Qt::MiddleButton ? WM_MBUTTONUP
                                               : 0;
        break;
    default:
        return false;
    }
    // Buttons other than left, right and middle have no message here and are left to the widget.
    if (!message)
        return false;
    return SendMouseInput(*this, message, flags, point) != 0;
}

bool LabelHost::HandleEvent(QEvent* event)
{
    if (!m_client)
        return false;
    switch (event->type()) {
    case QEvent::Paint: {
        // Has to finish before the painter copies the image, or the widget would show the state
        // before the last invalidation.
        DrawPending();
        QPainter painter(m_client);
        painter.drawImage(QRectF(m_client->rect()), m_image);
        return true;
    }
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return HandleMouse(event);
    case QEvent::Leave: {
        // A window that takes the mouse sees it leave; the labels hear it as a move outside.
        if (QGuiApplication::mouseButtons() != Qt::NoButton)
            return false;
        QPoint outside = ToDevice(m_client->mapFromGlobal(QCursor::pos()));
        // The pointer can still read as inside, for instance when another window has come up over
        // the widget. The point (-1, -1) then makes sure that the labels hear of a place outside.
        if (QRect(QPoint(0, 0), GetClientSize()).contains(outside))
            outside = QPoint(-1, -1);
        SendMessage(WM_MOUSEMOVE, 0, plat::MakeLParam(outside.x(), outside.y()));
        return false;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // WM_KEYDOWN uses bit 30 of lParam for a key that was already down, which marks
        // auto-repeat here; a first press carries a repeat count of 1.
        return SendMessage(WM_KEYDOWN, plat::VirtualKey(key->key()), key->isAutoRepeat() ? 0x40000000 : 1) !=
               0;
    }
    case QEvent::Resize: {
        // The image takes its new size before WM_SIZE goes out, so whatever the labels draw in
        // answer lands on the right image. The result is false, so the widget still does its own
        // resizing.
        EnsureImage();
        const QSize size = GetClientSize();
        SendMessage(WM_SIZE, SIZE_RESTORED, plat::MakeLParam(size.width(), size.height()));
        return false;
    }
    default:
        return false;
    }
}
