#pragma once
// The label owner of a widget: the widget's backing image of its client area (in device pixels,
// at the screen's pixel ratio), the painting of the labels into it, and Qt's input turned into the
// window messages the labels handle. Label windows and label views each keep one for their client
// widget.

#include "graph/ui/LabelOwner.h"

#include <QPointer>
#include <QRegion>

#include <functional>
#include <set>

class CLabelManager;
class QEvent;
class QWidget;

namespace plat {
class CommandTarget;
struct MenuItem;
} // namespace plat

class LabelHost : public ILabelOwner {
public:
    // Commands chosen in context menus run through `commands` (the window or view).
    LabelHost(QWidget* client, plat::CommandTarget* commands);
    ~LabelHost() override;

    void SetManager(CLabelManager* manager) { m_manager = manager; }
    CLabelManager* GetManager() const { return m_manager; }
    QWidget* GetClient() const { return m_client; }

    // An event of the client widget; true when it was used up (paint, or a message a label or
    // the manager handled).
    bool HandleEvent(QEvent* event);
    // Draws what is invalid into the backing image.
    void DrawPending();
    // The cursor the labels set last (0 the arrow).
    unsigned GetCursorId() const { return m_cursorId; }
    // The device pixels per widget pixel.
    double PixelRatio() const;

    QSize GetClientSize() const override;
    QPoint ClientToScreen(QPoint client) const override;
    QPoint ScreenToClient(QPoint screen) const override;
    void Invalidate(bool erase) override;
    void InvalidateRect(const plat::Rect& device, bool erase) override;
    void UpdateWindow() override;
    QImage* GetBackingImage() override;
    void PixelsChanged() override;
    void SetCapture() override { m_captured = true; }
    void ReleaseCapture() override { m_captured = false; }
    bool HasCapture() const override { return m_captured; }
    void SetCursor(unsigned cursorId) override;
    void SetFocus() override;
    bool IsActive() const override;
    plat::LRESULT SendMessage(unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) override;
    void TrackPopupMenu(const PopupMenuRequest& request) override;
    void CreateInPlaceEdit(const InPlaceEditRequest& request) override;
    std::unique_ptr<ITipWindow> CreateTipWindow() override;

    // Test seam: while set, context menus are not shown; the function answers the command chosen
    // (0 for none), which then runs as a chosen menu command does.
    using PopupMenuSeam = plat::PopupMenuSeam;
    static PopupMenuSeam SetPopupMenuSeam(PopupMenuSeam seam);

private:
    QPoint ToDevice(QPointF widgetPoint) const;
    void EnsureImage();
    bool HandleMouse(QEvent* event);
    // Greys the popup's commands that the window's routing does not enable, with the reasons their
    // update rules give.
    void GreyUnavailable(const plat::MenuItem& popup, PopupMenuRequest& request) const;

    QPointer<QWidget> m_client;
    plat::CommandTarget* m_commands;
    CLabelManager* m_manager = nullptr;
    QImage m_image;
    QRegion m_update;
    bool m_erase = false;
    bool m_captured = false;
    unsigned m_cursorId = 0;
};

// The cursor of a resource id the labels set (the arrow for 0 and unknown ids).
QCursor LabelCursor(unsigned cursorId);
