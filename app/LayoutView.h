#pragma once
// The view of the Layout Manager: a scrolling view that draws the layout's schematic from the
// document's drawing row, selects a device with a click, opens the device's layout dialog with a
// double click (Undo then goes back to the state before the dialog) and prints the schematic; the
// device under the mouse has its full name as tool tip. No Qt Widgets here.

#include "platform/ui/View.h"

#include <string>

class CLayoutDoc;

namespace plat {
class Mapping;
}

class CLayoutView : public plat::ScrollView {
public:
    CLayoutView();

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    CLayoutDoc* GetLayoutDoc() const;

    // Lays the layout out for the client width and sizes the scroll area: the row's right edge and
    // the bottom of the layout + 50, each at least 200.
    void OnUpdate(plat::View* sender, long hint, plat::Object* hintObject) override;
    // The drawing fills the background itself.
    bool OnEraseBkgnd(plat::DC& dc) override;
    void OnDraw(plat::DC& dc) override;
    // The schematic of the window's size, mapped anisotropically into a box of 80 % of the page with
    // 10 % margins, in the window's proportions, y downwards.
    void OnPrint(plat::DC& dc, plat::PrintInfo& info) override;
    void OnLButtonDown(unsigned flags, QPoint point) override;
    void OnLButtonDblClk(unsigned flags, QPoint point) override;
    void OnSize(int cx, int cy) override;
    // The full name of the device under the client point (its tool tip: a drawn name may be cut
    // to its symbol); empty where there is none.
    std::string GetToolTipText(QPoint point) const override;

    // The printing map of a client area onto a page (device units).
    static void SetPrintMapping(plat::Mapping& mapping, QSize page, QSize client);
    // The smallest scroll area.
    static constexpr int kMinimumScrollSize = 200;
};
