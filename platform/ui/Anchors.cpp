#include "platform/ui/Anchors.h"

#include "platform/ui/DialogBase.h"

#include <QDebug>
#include <QWidget>

QWidget* TAnchors::Owner() const
{
    return qobject_cast<QWidget*>(m_owner.data());
}

bool TAnchors::AddAnchor(QWidget* owner, unsigned id, unsigned flags)
{
    return AddAnchor(plat::FindControl(owner, id), flags);
}

bool TAnchors::AddAnchor(QWidget* control, unsigned flags)
{
    QWidget* parent = control ? control->parentWidget() : nullptr;
    if (!parent) {
        qDebug().noquote() << "Invalid window handle passed to TAnchors::AddAnchor";
        return false;
    }
    if (!m_owner)
        m_owner = parent;
    // Distances in the parent's client coordinates; halves truncate.
    const int width = parent->width();
    const int height = parent->height();
    const QRect c = control->geometry();
    const int left = c.x();
    const int top = c.y();
    const int right = c.x() + c.width();
    const int bottom = c.y() + c.height();
    Anchor anchor;
    anchor.control = control;
    if (flags & LeftToCenter) {
        anchor.leftPercent = 50;
        anchor.leftOffset = left - width / 2;
    } else if (flags & LeftToLeft) {
        anchor.leftPercent = 0;
        anchor.leftOffset = left;
    }
    if (flags & TopToCenter) {
        anchor.topPercent = 50;
        anchor.topOffset = top - height / 2;
    } else if (flags & TopToTop) {
        anchor.topPercent = 0;
        anchor.topOffset = top;
    }
    if (flags & RightToCenter) {
        anchor.rightPercent = 50;
        anchor.rightOffset = width / 2 - right;
    } else if (flags & RightToRight) {
        anchor.rightPercent = 100;
        anchor.rightOffset = width - right;
    }
    if (flags & BottomToCenter) {
        anchor.bottomPercent = 50;
        anchor.bottomOffset = height / 2 - bottom;
    } else if (flags & BottomToBottom) {
        anchor.bottomPercent = 100;
        anchor.bottomOffset = height - bottom;
    }
    m_anchors.push_back(anchor);
    return true;
}

bool TAnchors::ResizeControls()
{
    QWidget* owner = Owner();
    if (m_anchors.empty() || !owner)
        return false;
    const bool updates = owner->updatesEnabled();
    owner->setUpdatesEnabled(false);
    const int cw = owner->width();
    const int ch = owner->height();
    for (const Anchor& anchor : m_anchors) {
        auto* control = qobject_cast<QWidget*>(anchor.control.data());
        if (!control || control->parentWidget() != owner)
            continue;
        QRect r = control->geometry();
        int x = r.x();
        int y = r.y();
        int w = r.width();
        int h = r.height();
        if (anchor.leftPercent != None)
            x = cw * anchor.leftPercent / 100 + anchor.leftOffset;
        if (anchor.topPercent != None)
            y = ch * anchor.topPercent / 100 + anchor.topOffset;
        if (anchor.rightPercent != None) {
            const int edge = cw * anchor.rightPercent / 100;
            if (anchor.leftPercent == None)
                x = edge - anchor.rightOffset - w;
            w = edge - anchor.rightOffset - x;
        }
        if (anchor.bottomPercent != None) {
            const int edge = ch * anchor.bottomPercent / 100;
            if (anchor.topPercent == None)
                y = edge - anchor.bottomOffset - h;
            h = edge - anchor.bottomOffset - y;
        }
        control->setGeometry(x, y, std::max(w, 0), std::max(h, 0));
    }
    owner->setUpdatesEnabled(updates);
    Repaint(owner);
    return true;
}

bool TAnchors::Repaint(QWidget* window)
{
    if (!window)
        return false;
    window->update();
    return true;
}
