#pragma once
// CZorView: the window of a rolling process. It draws the process's layout chart from the
// document's drawing row, selects a device with a click and opens a device dialog on a double click;
// which dialog opens depends on the pick mode the document's commands set (measuring points, layout
// parameters, heat-transfer templates, else the technology parameters). Escape leaves a pick mode.
// While a calculation runs the worker owns the layout: the view shows the chart as it last drew it
// and reads nothing of the layout. No Qt Widgets here.

#include "platform/ui/View.h"

#include <QImage>
#include <QPoint>

class CZorDoc;

namespace plat {
class Mapping;
}

// The cursors of the pick modes.
inline constexpr unsigned IDC_PICK_MEASURING_POINTS = 578;
inline constexpr unsigned IDC_PICK_LAYOUT_PARAMETERS = 576;
inline constexpr unsigned IDC_PICK_HTC_TEMPLATES = 543;

class CZorView : public plat::ScrollView {
public:
    CZorView();

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    CZorDoc* GetZorDoc() const;

    // The document's commands are installed once its view exists.
    void OnInitialUpdate() override;
    // Lays the chart out for the client width and sizes the scroll area: the row's right edge and
    // the bottom of the layout + 50, each at least 200.
    void OnUpdate(plat::View* sender, long hint, plat::Object* hintObject) override;
    // The drawing fills the background itself.
    bool OnEraseBkgnd(plat::DC& dc) override;
    void OnDraw(plat::DC& dc) override;
    // The chart of the window's size, mapped anisotropically into a box of 80 % of the page with
    // 10 % margins, in the window's proportions, y downwards.
    void OnPrint(plat::DC& dc, plat::PrintInfo& info) override;
    void OnLButtonDown(unsigned flags, QPoint point) override;
    // Backup, the dialog of the pick mode, then the backup again (confirmed) or the layout restored.
    void OnLButtonDblClk(unsigned flags, QPoint point) override;
    void OnMouseMove(unsigned flags, QPoint point) override;
    // The full name of the device under the point (a drawn name may be cut to its symbol).
    std::string GetToolTipText(QPoint point) const override;
    void OnKeyDown(unsigned virtualKey, unsigned repeatCount, unsigned flags) override;
    void OnSize(int cx, int cy) override;

    // Clears the three pick modes; the arrow cursor comes back when one was set.
    void CancelPickMode();
    // The cursor of the active pick mode (measuring points first, then layout parameters, then
    // heat-transfer templates); 0 for the arrow.
    unsigned GetPickCursorId() const;
    // Whether the view shows the image it kept because a calculation runs.
    bool IsShowingLastImage() const;

    static constexpr int kMinimumScrollSize = 200;

private:
    // Places the drawing row for the rectangle and lays the chart out on the context.
    void PositionLayout(const QRect& client, plat::DC& dc);
    void UpdatePickCursor();

    // The chart as last drawn, and the layout point at its top left corner.
    QImage m_lastImage;
    QPoint m_lastImageAt;
    bool m_commandsInstalled = false;
};
