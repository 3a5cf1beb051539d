// Moving and resizing labels with the mouse: the hit test that chooses a handle, the cursor, the
// tracking frame with its alignment guides, and the borders and ties applied on release.

#include "graph/ui/LabelAnchors.h"
#include "graph/ui/LabelManager.h"

#include "platform/core/DeviceContextExtras.h"

#include <algorithm>

namespace {

constexpr COLORREF kGuideColor = RGB(255, 0, 0);

bool AllFixed(const CLabel* label)
{
    return label->IsTopFixed() && label->IsLeftFixed() && label->IsBottomFixed() && label->IsRightFixed();
}

} // namespace

// m_hitLabel and m_hitCode are left alone while the button is down, so a drag keeps the handle it
// began with even when the pointer runs over other labels. The early return leaves the previous
// hit in place; past it, a point that meets no visible label ends with null and 0.
void CLabelManager::HitTestLabels(int screenX, int screenY)
{
    if (m_buttonDown || !HasWindow())
        return;
    const QPoint client = m_owner->ScreenToClient(QPoint(screenX, screenY));
    const LayoutPass pass(*this);
    ClientDC dc(m_owner);
    PrepareDC(*dc);
    m_hitLabel = nullptr;
    m_hitCode = 0;
    // Walked from the end of the list and stopped at the first hit, so where two labels overlap
    // the later one in m_labels gets the mouse.
    for (std::size_t i = m_labels.size(); i-- > 0;) {
        CLabel* label = m_labels[i].get();
        if (!label->IsVisible())
            continue;
        if (const int code = label->HitTest(*dc, client.x(), client.y())) {
            m_hitLabel = label;
            m_hitCode = code;
            break;
        }
    }
    // Handles only where the label can be resized that way.
    if (!m_hitLabel)
        return;
    // Codes 2 to 5 drag two edges at once and need all four borders fixed; codes 6 to 9 drag one
    // edge and need both borders of its direction. A handle that fails its test becomes 1, a move
    // of the whole label: code 6 on a label whose bottom is free turns into 1.
    if (m_hitCode >= 2 && m_hitCode <= 5 && !AllFixed(m_hitLabel))
        m_hitCode = 1;
    else if ((m_hitCode == 6 || m_hitCode == 7) && !(m_hitLabel->IsTopFixed() && m_hitLabel->IsBottomFixed()))
        m_hitCode = 1;
    else if ((m_hitCode == 8 || m_hitCode == 9) && !(m_hitLabel->IsLeftFixed() && m_hitLabel->IsRightFixed()))
        m_hitCode = 1;
}

bool CLabelManager::OnSetCursor()
{
    unsigned cursor = 0;
    // Sizing shapes appear over the selected label alone, and the move shape only once the button
    // is down; in the other cases the id stays 0.
    if (m_hitLabel && m_hitLabel == m_selected) {
        switch (m_hitCode) {
        case 1:
            cursor = m_buttonDown ? IDC_LABEL_MOVE : 0;
            break;
        case 2:
        case 4:
            cursor = IDC_LABEL_NWSE;
            break;
        case 3:
        case 5:
            cursor = IDC_LABEL_NESW;
            break;
        case 8:
        case 9:
            cursor = IDC_LABEL_WE;
            break;
        case 6:
        case 7:
            cursor = IDC_LABEL_NS;
            break;
        default:
            break;
        }
    }
    if (HasWindow())
        m_owner->SetCursor(cursor);
    return true;
}

void CLabelManager::OnLButtonDown(int x, int y)
{
    SelectHitLabel();
    m_buttonDown = 1;
    m_press = QPoint(x, y);
    // Sent after m_buttonDown is set, because OnSetCursor picks the move shape for code 1 by that
    // flag.
    SendOwnerMessage(WM_SETCURSOR, 0, 0);
}

void CLabelManager::OnRButtonDown(int, int)
{
    SelectHitLabel();
}

// Keeps the tracked frame inside the client area. A move (code 1) shifts the frame and keeps its
// size, while a resize cuts the edge that sticks out. With left -5 and right 45, a move gives 0 to
// 50 and a resize 0 to 45. For a moved frame larger than the client area the bottom and right
// tests come last and win, so its top or left ends up negative.
void CLabelManager::ClampTrackRect(plat::Rect& frame, int code, int width, int height)
{
    if (code == 1) {
        if (frame.top < 0) {
            frame.bottom -= frame.top;
            frame.top = 0;
        }
        if (frame.left < 0) {
            frame.right -= frame.left;
            frame.left = 0;
        }
        if (frame.bottom > height) {
            frame.top -= frame.bottom - height;
            frame.bottom = height;
        }
        if (frame.right > width) {
            frame.left -= frame.right - width;
            frame.right = width;
        }
        return;
    }
    frame.top = std::max(frame.top, 0);
    frame.left = std::max(frame.left, 0);
    frame.bottom = std::min(frame.bottom, height);
    frame.right = std::min(frame.right, width);
}

// OnMouseMove and OnLButtonUp take the frame off by calling this a second time with the same
// rectangle, so m_track must not change between the two calls. The mapping is replaced for the
// call by one built from the DPI alone, since the rectangle is in pixels already, and is put back
// afterwards.
void CLabelManager::DrawFocusFrame(plat::DC& dc, const plat::Rect& pixels)
{
    const COLORREF old = dc.SetBkColor(RGB(255, 255, 255));
    plat::Mapping saved = dc.GetMapping();
    dc.GetMapping() = plat::Mapping(saved.DpiX(), saved.DpiY());
    plat::DrawFocusRect(dc, pixels);
    dc.GetMapping() = saved;
    dc.SetBkColor(old);
}

// Looks for another visible label with a top or bottom edge exactly at y, to the pixel, that
// shares some width with x1 to x2. The first match in list order wins, and top is preferred to
// bottom. The guide spans the shared width: for 10 to 50 against a label from 40 to 90 it runs
// from 40 to 50. A label that begins at 50 merely touches and does not count.
CLabelManager::Guide CLabelManager::FindHorizontalGuide(plat::DC& dc, int y, int x1, int x2) const
{
    Guide guide;
    for (const auto& owned : m_labels) {
        CLabel* label = owned.get();
        if (label == m_selected || !label->IsVisible())
            continue;
        // Normalized because the mapping may turn an axis round, while the overlap test and the
        // choice of matched edge need left before right and top before bottom.
        const plat::Rect r = dc.GetMapping().LPtoDP(label->GetRect(dc)).Normalized();
        if (!(r.left < x2 && x1 < r.right))
            continue;
        if (r.top == y || r.bottom == y) {
            guide.label = label;
            guide.position = y;
            guide.matched = r.top == y ? LABEL_TOP : LABEL_BOTTOM;
            guide.from = std::max(x1, r.left);
            guide.to = std::min(r.right, x2);
            return guide;
        }
    }
    return guide;
}

// The counterpart of FindHorizontalGuide with the axes exchanged: position is an x, while from and
// to are the shared span in y.
CLabelManager::Guide CLabelManager::FindVerticalGuide(plat::DC& dc, int x, int y1, int y2) const
{
    Guide guide;
    for (const auto& owned : m_labels) {
        CLabel* label = owned.get();
        if (label == m_selected || !label->IsVisible())
            continue;
        const plat::Rect r = dc.GetMapping().LPtoDP(label->GetRect(dc)).Normalized();
        if (!(r.top < y2 && y1 < r.bottom))
            continue;
        if (r.left == x || r.right == x) {
            guide.label = label;
            guide.position = x;
            guide.matched = r.left == x ? LABEL_LEFT : LABEL_RIGHT;
            guide.from = std::max(y1, r.top);
            guide.to = std::min(r.bottom, y2);
            return guide;
        }
    }
    return guide;
}

void CLabelManager::DrawGuides(plat::DC& dc)
{
    for (std::size_t i = 0; i < m_guides.size(); ++i) {
        Guide& g = m_guides[i];
        if (!g.label)
            continue;
        // The strip lies inside both labels when their like edges meet and straddles the edge
        // otherwise. At position 100, two tops give pixels 100 and 101, two bottoms 98 and 99, and
        // a top meeting a bottom 99 and 100.
        int first = g.position - 1; // the two pixels before and at the edge
        if (i == TopGuide && g.matched == LABEL_TOP)
            first = g.position;
        else if (i == BottomGuide && g.matched == LABEL_BOTTOM)
            first = g.position - 2;
        else if (i == LeftGuide && g.matched == LABEL_LEFT)
            first = g.position;
        else if (i == RightGuide && g.matched == LABEL_RIGHT)
            first = g.position - 2;
        if (i == TopGuide || i == BottomGuide)
            g.strip = plat::Rect{g.from, first, g.to, first + 2};
        else
            g.strip = plat::Rect{first, g.from, first + 2, g.to};
        // Saved just before the fill, so where two guides cross, the later copy holds the colour
        // of the earlier guide. EraseGuides therefore has to run in the opposite order.
        g.saved = plat::SaveDevicePixels(dc, g.strip);
        plat::FillDeviceRect(dc, g.strip, kGuideColor);
    }
}

void CLabelManager::EraseGuides(plat::DC& dc)
{
    // Last drawn, first restored; going forwards would put guide colour back where strips cross.
    // Dropping the saved pixels makes a second call harmless, while label and matched stay for
    // TieGuides.
    for (std::size_t i = m_guides.size(); i-- > 0;) {
        Guide& g = m_guides[i];
        if (!g.label || g.saved.isNull())
            continue;
        plat::RestoreDevicePixels(dc, g.strip, g.saved);
        g.saved = QImage();
    }
}

void CLabelManager::ClearGuides()
{
    for (Guide& g : m_guides)
        g = Guide();
}

void CLabelManager::OnMouseMove(int x, int y)
{
    if (!m_buttonDown || !m_selected || !HasWindow())
        return;
    ClientDC dc(m_owner);
    if (m_trackShown) {
        // The guides were drawn over the frame, so they come off first; the second DrawFocusFrame
        // then meets the pixels the first one left.
        EraseGuides(*dc);
        DrawFocusFrame(*dc, m_track);
    } else {
        m_trackShown = 1;
    }
    m_owner->SetCapture();

    plat::Rect frame;
    {
        ClientDC prepared(m_owner);
        PrepareDC(*prepared);
        // Each move starts again from the label's own rectangle, which does not change until the
        // button is released, so clamping in one move does not add up in the next. With the label
        // at 100 and the press at 120, a pointer at 135 puts the left edge at 115, whatever moves
        // came before.
        frame = DeviceRectOf(*prepared, m_selected);
    }
    switch (m_hitCode) {
    case 1:
        frame.left += x - m_press.x();
        frame.right += x - m_press.x();
        frame.top += y - m_press.y();
        frame.bottom += y - m_press.y();
        break;
    case 2:
        frame.left = x, frame.top = y;
        break;
    case 3:
        frame.top = y, frame.right = x;
        break;
    case 4:
        frame.bottom = y, frame.right = x;
        break;
    case 5:
        frame.left = x, frame.bottom = y;
        break;
    case 6:
        frame.top = y;
        break;
    case 7:
        frame.bottom = y;
        break;
    case 8:
        frame.left = x;
        break;
    case 9:
        frame.right = x;
        break;
    default:
        return;
    }
    const QSize client = m_owner->GetClientSize();
    ClampTrackRect(frame, m_hitCode, client.width(), client.height());
    m_track = frame;
    DrawFocusFrame(*dc, m_track);
    // A frame dragged onto or past its opposite edge has no span to compare with other labels, so
    // it gets no guides.
    if (frame.left < frame.right && frame.top < frame.bottom) {
        ClientDC prepared(m_owner);
        PrepareDC(*prepared);
        m_guides[TopGuide] = FindHorizontalGuide(*prepared, frame.top, frame.left, frame.right);
        m_guides[BottomGuide] = FindHorizontalGuide(*prepared, frame.bottom, frame.left, frame.right);
        m_guides[LeftGuide] = FindVerticalGuide(*prepared, frame.left, frame.top, frame.bottom);
        m_guides[RightGuide] = FindVerticalGuide(*prepared, frame.right, frame.top, frame.bottom);
    } else {
        ClearGuides();
    }
    DrawGuides(*dc);
}

void CLabelManager::ApplyFrame(plat::DC& dc, CLabel* label, const plat::Rect& device)
{
    const QPoint topLeft = dc.GetMapping().DPtoLP(QPoint(device.left, device.top));
    const QPoint bottomRight = dc.GetMapping().DPtoLP(QPoint(device.right, device.bottom));
    const int top = topLeft.y(), left = topLeft.x(), bottom = bottomRight.y(), right = bottomRight.x();
    const int code = m_hitCode;
    if (code == 1) {
        // A move sets just the borders that are fixed already. Setting a free one would fix it and
        // stop it from following the opposite border and the content.
        if (label->IsTopFixed())
            label->SetTop(top);
        if (label->IsLeftFixed())
            label->SetLeft(left);
        if (label->IsBottomFixed())
            label->SetBottom(bottom);
        if (label->IsRightFixed())
            label->SetRight(right);
        return;
    }
    // Dragging an edge fixes both borders of that direction.
    if (code == 2 || code == 3 || code == 6) {
        label->SetTop(top);
        if (!label->IsBottomFixed())
            label->SetBottom(bottom);
    }
    if (code == 2 || code == 5 || code == 8) {
        label->SetLeft(left);
        if (!label->IsRightFixed())
            label->SetRight(right);
    }
    if (code == 4 || code == 5 || code == 7) {
        label->SetBottom(bottom);
        if (!label->IsTopFixed())
            label->SetTop(top);
    }
    if (code == 3 || code == 4 || code == 9) {
        label->SetRight(right);
        if (!label->IsLeftFixed())
            label->SetLeft(left);
    }
}

// Turns the guides of the last move into lasting ties. A tie needs one fixed and one free border:
// the fixed one is anchored to the free one, and two fixed or two free borders are left as they
// are. If the dragged label's top is fixed and meets another label's free bottom, the dragged top
// follows that bottom from then on.
void CLabelManager::TieGuides()
{
    // Indexed with the same i as m_guides, so the order here has to match TopGuide, BottomGuide,
    // LeftGuide and RightGuide.
    static constexpr int kMovedSide[] = {LABEL_TOP, LABEL_BOTTOM, LABEL_LEFT, LABEL_RIGHT};
    CLabel* moved = m_selected;
    std::vector<CLabel*> labels;
    for (const auto& label : m_labels)
        labels.push_back(label.get());
    for (std::size_t i = 0; i < m_guides.size(); ++i) {
        const Guide& g = m_guides[i];
        if (!g.label || !moved || IndexOfLabel(g.label) < 0)
            continue;
        const int side = kMovedSide[i];
        // A tie that would make a border follow itself round a loop is left out.
        if (g.label->IsBorderFixed(g.matched) && !moved->IsBorderFixed(side)) {
            if (!AnchorWouldLoop(labels, g.label, g.matched, moved, side))
                g.label->AnchorBorder(g.matched, moved, side);
        } else if (!g.label->IsBorderFixed(g.matched) && moved->IsBorderFixed(side)) {
            if (!AnchorWouldLoop(labels, moved, side, g.label, g.matched))
                moved->AnchorBorder(side, g.label, g.matched);
        }
    }
}

// Ends a drag. A click without a move has m_trackShown at 0 and changes no label; it goes straight
// on to the new hit test.
void CLabelManager::OnLButtonUp(int x, int y)
{
    m_buttonDown = 0;
    if (m_trackShown && HasWindow()) {
        m_owner->ReleaseCapture();
        m_trackShown = 0;
        {
            ClientDC dc(m_owner);
            EraseGuides(*dc);
            DrawFocusFrame(*dc, m_track);
        }
        if (CLabel* label = m_selected) {
            plat::Rect old;
            bool changed = false;
            int formerSide = 0;
            {
                ClientDC dc(m_owner);
                PrepareDC(*dc);
                old = DeviceRectOf(*dc, label);
                // Asked before ApplyFrame moves the label, because TieChildToSide later needs the
                // side the label stood on before the drag. For a resize it stays 0.
                if (CLabel* parent = label->GetParentLabel(); parent && m_hitCode == 1)
                    formerSide = parent->GetColumnSide(*dc, *label);
                const plat::Rect& f = m_track;
                // An unchanged or inverted frame is dropped and the label stays as it was; a frame
                // of zero width or height is still accepted.
                if (f != old && f.left <= f.right && f.top <= f.bottom) {
                    m_eraseBackground = 1;
                    m_redrawAll = 1;
                    m_owner->InvalidateRect(old, true);
                    ApplyFrame(*dc, label, f);
                    changed = true;
                }
            }
            if (changed) {
                TieGuides();
                if (CLabel* parent = label->GetParentLabel()) {
                    ClientDC dc(m_owner);
                    PrepareDC(*dc);
                    parent->TieChildToSide(*dc, *label, formerSide);
                }
                label->Invalidate(true);
                m_modified = 1;
            }
        }
        // Comes after TieGuides, which reads the guides cleared here.
        ClearGuides();
    }
    if (HasWindow()) {
        const QPoint screen = m_owner->ClientToScreen(QPoint(x, y));
        // Works only because m_buttonDown was cleared above; HitTestLabels returns at once while
        // it is set.
        HitTestLabels(screen.x(), screen.y());
    }
    SendOwnerMessage(WM_SETCURSOR, 0, 0);
}
