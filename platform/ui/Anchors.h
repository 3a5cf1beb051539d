#pragma once
// Control anchoring: controls that keep their distances to edges or to the centre of the window that
// holds them when it is resized. A dialog adds its controls once they exist and calls
// ResizeControls on every resize. No Qt Widgets here.

#include <QPointer>

#include <climits>
#include <vector>

class QWidget;

class TAnchors {
public:
    // Edge flags; when both bits of one edge are given, the centre rule wins.
    enum : unsigned {
        LeftToLeft = 0x01,   // keeps the distance of its left edge from the window's left edge
        LeftToCenter = 0x02, // ... from the window's horizontal centre
        TopToTop = 0x04,
        TopToCenter = 0x08,
        RightToRight = 0x10,
        RightToCenter = 0x20,
        BottomToBottom = 0x40,
        BottomToCenter = 0x80,
    };

    // Anchors the owner's control with the id (as registered with plat::DialogBase).
    bool AddAnchor(QWidget* owner, unsigned id, unsigned flags);
    // Anchors the control to its parent. The first anchored control's parent becomes the owner; a
    // control with another parent is kept but never moved. False, with the debugger message, for a
    // control that does not exist or has no parent.
    bool AddAnchor(QWidget* control, unsigned flags);
    // Moves the anchored controls to the owner's present size and repaints it; false when there is
    // nothing to do.
    bool ResizeControls();
    // Repaints the window with its children in one step (widgets are painted off screen).
    bool Repaint(QWidget* window);

    std::size_t Count() const { return m_anchors.size(); }
    QWidget* Owner() const;

private:
    static constexpr int None = INT_MIN;
    struct Anchor {
        QPointer<QObject> control; // a QWidget
        int leftPercent = None, leftOffset = 0;
        int topPercent = None, topOffset = 0;
        int rightPercent = None, rightOffset = 0;
        int bottomPercent = None, bottomOffset = 0;
    };
    std::vector<Anchor> m_anchors;
    QPointer<QObject> m_owner; // a QWidget
};
