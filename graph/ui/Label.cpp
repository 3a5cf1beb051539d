#include "graph/ui/Label.h"

#include "graph/ui/GraphDialogs.h"
#include "graph/ui/LabelManager.h"
#include "platform/core/Archive.h"
#include "platform/core/DeviceContextExtras.h"
#include "platform/core/GdiConvert.h"
#include "platform/core/SymbolFont.h"
#include "platform/core/SystemColors.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr std::uint8_t kCoordVersion = 1;
constexpr std::uint8_t kLabelVersion = 2;
constexpr int kHandleHimetric = 140;
constexpr int kLogicalWidth = 2000;
constexpr int kLogicalBottom = -2000;

} // namespace

// ---- CLabelCoord ----

const plat::RuntimeClass* CLabelCoord::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CLabelCoord>("CLabelCoord", 1, plat::Object::Class());
    return &cls;
}

void CLabelCoord::Serialize(plat::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kCoordVersion);
        ar.WriteInt32(m_fixed);
        ar.WriteInt32(m_anchored);
        if (m_anchored) {
            ar.WriteObject(m_anchor);
            ar.WriteInt32(m_side);
        } else {
            ar.WriteInt32(m_value);
        }
        return;
    }
    ar.ReadVersionByte(kCoordVersion);
    m_fixed = ar.ReadInt32() != 0 ? 1 : 0;
    m_anchored = ar.ReadInt32() != 0 ? 1 : 0;
    m_anchor = nullptr;
    if (m_anchored) {
        m_anchor = plat::DynamicDowncast<CLabel>(ar.ReadReference());
        m_side = ar.ReadInt32();
        m_value = -1;
    } else {
        m_value = ar.ReadInt32();
        m_side = 0;
        if (m_value < -kMaxLabelCoordinate || m_value > kMaxLabelCoordinate)
            throw plat::ArchiveException(plat::ArchiveException::badSchema);
    }
}

void CLabelCoord::SetValue(int value)
{
    m_fixed = 1;
    m_anchored = 0;
    m_value = value;
    m_anchor = nullptr;
    m_side = 0;
}

void CLabelCoord::SetAnchor(CLabel* label, int side)
{
    m_fixed = 1;
    m_anchored = 1;
    m_value = -1;
    m_anchor = label;
    m_side = side;
}

void CLabelCoord::SetFree()
{
    m_fixed = 0;
    m_anchored = 0;
    m_value = -1;
    m_anchor = nullptr;
    m_side = 0;
}

int CLabelCoord::GetValue(plat::DC& dc) const
{
    if (!m_anchored)
        return m_value;
    if (!m_anchor)
        return -1;
    switch (m_side) {
    case LABEL_TOP:
        return m_anchor->GetTopValue(dc);
    case LABEL_LEFT:
        return m_anchor->GetLeftValue(dc);
    case LABEL_BOTTOM:
        return m_anchor->GetBottomValue(dc);
    case LABEL_RIGHT:
        return m_anchor->GetRightValue(dc);
    case LABEL_BELOW_TITLES:
        return m_anchor->GetBelowTitlesValue(dc);
    default:
        return -1;
    }
}

// ---- CLabel ----

CLabel::CLabel(CLabelManager* manager, CLabelData* data)
    : m_manager(manager), m_bkColor(plat::GetSysColor(COLOR_WINDOW)), m_bkMode(OPAQUE)
{
    if (data) {
        m_data = data;
        data->AddLabel(this);
        m_registered = true;
    }
}

CLabel::~CLabel()
{
    if (m_data && m_registered)
        m_data->RemoveLabel(this);
}

const plat::RuntimeClass* CLabel::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CLabel>("CLabel", 0xFFFF, plat::Object::Class());
    return &cls;
}

void CLabel::Serialize(plat::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kLabelVersion);
        ar.WriteObject(m_manager);
        ar.WriteOptionalObject(m_data);
        ar.WriteUInt8(m_layer);
        ar.WriteOptionalObject(m_parent);
        m_left.Serialize(ar);
        m_top.Serialize(ar);
        m_right.Serialize(ar);
        m_bottom.Serialize(ar);
        ar.WriteString(m_name);
        ar.WriteUInt32(m_bkColor);
        ar.WriteInt32(m_bkMode);
        ar.WriteInt32(m_visible);
        return;
    }
    const std::uint8_t version = ar.ReadUInt8();
    if (m_data && m_registered)
        m_data->RemoveLabel(this);
    m_data = nullptr;
    m_registered = false;
    plat::Object* manager = ar.ReadReference();
    if (manager && !manager->IsKindOf(CLabelManager::Class()))
        throw plat::ArchiveException(plat::ArchiveException::badSchema);
    m_manager = static_cast<CLabelManager*>(manager);
    if (ar.ReadInt32() != 0) {
        // The data object lists its labels in its own record; the label is not added here.
        m_data = plat::DynamicDowncast<CLabelData>(ar.ReadReference());
        if (!m_data)
            throw plat::ArchiveException(plat::ArchiveException::badSchema);
    }
    m_layer = ar.ReadUInt8();
    m_parent = ar.ReadInt32() != 0 ? plat::DynamicDowncast<CLabel>(ar.ReadReference()) : nullptr;
    m_left.Serialize(ar);
    m_top.Serialize(ar);
    m_right.Serialize(ar);
    m_bottom.Serialize(ar);
    if (version > 1)
        m_name = ar.ReadString();
    m_bkColor = ar.ReadUInt32();
    m_bkMode = ar.ReadInt32();
    if (version > 1)
        m_visible = ar.ReadInt32();
}

void CLabel::SetData(CLabelData* data)
{
    CLabelData* old = m_data;
    const bool wasRegistered = m_registered;
    m_data = nullptr;
    if (old && wasRegistered)
        old->RemoveLabel(this);
    m_data = data;
    m_registered = data != nullptr;
    if (data)
        data->AddLabel(this);
}

void CLabel::Select(bool selected, bool redraw)
{
    if (IsSelected() == selected)
        return;
    m_selected = selected ? 1 : 0;
    if (redraw)
        InvalidateHandles();
}

// ---- Geometry ----

const CLabelCoord& CLabel::GetCoord(int border) const
{
    switch (border) {
    case LABEL_LEFT:
        return m_left;
    case LABEL_BOTTOM:
        return m_bottom;
    case LABEL_RIGHT:
        return m_right;
    default:
        return m_top;
    }
}

bool CLabel::IsBorderFixed(int border) const
{
    switch (border) {
    case LABEL_TOP:
        return m_top.IsFixed();
    case LABEL_LEFT:
        return m_left.IsFixed();
    case LABEL_BOTTOM:
        return m_bottom.IsFixed();
    case LABEL_RIGHT:
        return m_right.IsFixed();
    default:
        return false;
    }
}

int CLabel::GetTopValue(plat::DC& dc)
{
    if (m_parent)
        return GetRect(dc).top;
    if (m_top.IsFixed())
        return m_top.GetValue(dc);
    return std::min(m_bottom.GetValue(dc) + GetContentSize(dc).height(), 0);
}

int CLabel::GetLeftValue(plat::DC& dc)
{
    if (m_left.IsFixed())
        return m_left.GetValue(dc);
    return std::max(m_right.GetValue(dc) - GetContentSize(dc).width(), 0);
}

int CLabel::GetBottomValue(plat::DC& dc)
{
    if (m_parent)
        return GetRect(dc).bottom;
    if (m_bottom.IsFixed())
        return m_bottom.GetValue(dc);
    return std::max(m_top.GetValue(dc) - GetContentSize(dc).height(), kLogicalBottom);
}

int CLabel::GetRightValue(plat::DC& dc)
{
    if (m_right.IsFixed())
        return m_right.GetValue(dc);
    return std::min(m_left.GetValue(dc) + GetContentSize(dc).width(), kLogicalWidth);
}

plat::Rect CLabel::GetRect(plat::DC& dc)
{
    plat::Rect r = GetBordersRect(dc);
    if (m_parent && m_parent != this)
        m_parent->PlaceChild(dc, *this, r);
    return r;
}

namespace {

// The black frame of a label's device rectangle. On screen it is a pixel wide. On paper a device
// unit is a sliver a rendering of the page at a usual resolution loses (a filled line of a printer's
// dot, clipped at the label's edge): there the frame is at least as wide as a pixel of a screen at
// 96 dpi on the page, inside the rectangle, so the page shows every border the window does. The
// labels' device units on paper are the window's pixels that the painter's view scales onto the
// page.
void FrameLabel(plat::DC& dc, const plat::Rect& device)
{
    const plat::Rect r = device.Normalized();
    if (!plat::IsPrintingDC(dc)) {
        plat::FrameDeviceRect(dc, r, RGB(0, 0, 0));
        return;
    }
    constexpr double kScreenDpi = 96.0;
    const QPaintDevice* page = dc.Painter().device();
    const QTransform view = dc.Painter().combinedTransform();
    auto units = [](int dpi, double scale) {
        return std::max(1,
                        static_cast<int>(std::ceil(dpi / kScreenDpi / (scale > 0.0 ? scale : 1.0) - 1e-6)));
    };
    const int across = units(page ? page->logicalDpiX() : dc.GetDeviceCaps(LOGPIXELSX), std::abs(view.m11()));
    const int down = units(page ? page->logicalDpiY() : dc.GetDeviceCaps(LOGPIXELSY), std::abs(view.m22()));
    const int wide = r.right - r.left;
    const int tall = r.bottom - r.top;
    if (wide <= 0 || tall <= 0)
        return;
    const int x = std::min(across, wide);
    const int y = std::min(down, tall);
    const COLORREF black = RGB(0, 0, 0);
    plat::FillDeviceRect(dc, plat::Rect{r.left, r.top, r.right, r.top + y}, black);
    plat::FillDeviceRect(dc, plat::Rect{r.left, r.bottom - y, r.right, r.bottom}, black);
    plat::FillDeviceRect(dc, plat::Rect{r.left, r.top, r.left + x, r.bottom}, black);
    plat::FillDeviceRect(dc, plat::Rect{r.right - x, r.top, r.right, r.bottom}, black);
}

} // namespace

plat::Rect CLabel::GetBordersRect(plat::DC& dc)
{
    // On paper too: a page is the window's picture, so a label is as large there as its borders
    // make it in the window.
    if (m_top.IsFixed() && m_left.IsFixed() && m_bottom.IsFixed() && m_right.IsFixed())
        return plat::Rect{m_left.GetValue(dc), m_top.GetValue(dc), m_right.GetValue(dc),
                          m_bottom.GetValue(dc)};
    const QSize content = GetContentSize(dc);
    plat::Rect r;
    r.top = m_top.IsFixed() ? m_top.GetValue(dc) : std::min(m_bottom.GetValue(dc) + content.height(), 0);
    r.left = m_left.IsFixed() ? m_left.GetValue(dc) : std::max(m_right.GetValue(dc) - content.width(), 0);
    r.bottom = m_bottom.IsFixed() ? m_bottom.GetValue(dc)
                                  : std::max(m_top.GetValue(dc) - content.height(), kLogicalBottom);
    r.right = m_right.IsFixed() ? m_right.GetValue(dc)
                                : std::min(m_left.GetValue(dc) + content.width(), kLogicalWidth);
    return r;
}

double CLabel::FontPixels(const plat::DC& dc, const LOGFONT& font)
{
    if (font.lfHeight == 0)
        return 0.0;
    // As the context's text output builds it: whole pixels, a cell height turned into the em.
    const QFont built = plat::ToQFont(plat::DrawableFont(font), dc.FontScale());
    return built.pixelSize() > 0 ? built.pixelSize() : 0.0;
}

QPoint CLabel::GetTopLeft(plat::DC& dc)
{
    return QPoint(GetLeftValue(dc), GetTopValue(dc));
}
QPoint CLabel::GetBottomRight(plat::DC& dc)
{
    return QPoint(GetRightValue(dc), GetBottomValue(dc));
}

plat::Rect CLabel::GetDeviceRect()
{
    if (!m_manager)
        return plat::Rect();
    ClientDC dc(m_manager->GetOwner());
    m_manager->PrepareDC(*dc);
    return dc->GetMapping().LPtoDP(GetRect(*dc)).Normalized();
}

// ---- Border setters ----

void CLabel::BroadcastBorders(unsigned flags)
{
    if (m_manager)
        m_manager->UpdateAllLabels(this, MakeHint(HINT_BORDERS_MOVE, flags), nullptr);
}

void CLabel::SetPosition(int left, int top, int right, int bottom)
{
    BroadcastBorders(LABEL_TOP | LABEL_LEFT | LABEL_BOTTOM | LABEL_RIGHT);
    m_left.SetValue(left);
    m_top.SetValue(top);
    m_right.SetValue(right);
    m_bottom.SetValue(bottom);
}

void CLabel::SetTop(int value)
{
    BroadcastBorders(LABEL_TOP | (m_bottom.IsFixed() ? 0 : LABEL_BOTTOM));
    m_top.SetValue(value);
}

void CLabel::SetLeft(int value)
{
    BroadcastBorders(LABEL_LEFT | (m_right.IsFixed() ? 0 : LABEL_RIGHT));
    m_left.SetValue(value);
}

void CLabel::SetBottom(int value)
{
    BroadcastBorders(LABEL_BOTTOM | (m_top.IsFixed() ? 0 : LABEL_TOP));
    m_bottom.SetValue(value);
}

void CLabel::SetRight(int value)
{
    BroadcastBorders(LABEL_RIGHT | (m_left.IsFixed() ? 0 : LABEL_LEFT));
    m_right.SetValue(value);
}

void CLabel::AnchorTop(CLabel* label, int side)
{
    BroadcastBorders(LABEL_TOP | (m_bottom.IsFixed() ? 0 : LABEL_BOTTOM));
    m_top.SetAnchor(label, side);
}

void CLabel::AnchorLeft(CLabel* label, int side)
{
    BroadcastBorders(LABEL_LEFT | (m_right.IsFixed() ? 0 : LABEL_RIGHT));
    m_left.SetAnchor(label, side);
}

void CLabel::AnchorBottom(CLabel* label, int side)
{
    BroadcastBorders(LABEL_BOTTOM | (m_top.IsFixed() ? 0 : LABEL_TOP));
    m_bottom.SetAnchor(label, side);
}

void CLabel::AnchorRight(CLabel* label, int side)
{
    BroadcastBorders(LABEL_RIGHT | (m_left.IsFixed() ? 0 : LABEL_LEFT));
    m_right.SetAnchor(label, side);
}

void CLabel::AnchorBorder(int border, CLabel* label, int side)
{
    switch (border) {
    case LABEL_TOP:
        AnchorTop(label, side);
        break;
    case LABEL_LEFT:
        AnchorLeft(label, side);
        break;
    case LABEL_BOTTOM:
        AnchorBottom(label, side);
        break;
    case LABEL_RIGHT:
        AnchorRight(label, side);
        break;
    default:
        break;
    }
}

void CLabel::FreeTop()
{
    BroadcastBorders(LABEL_TOP);
    m_top.SetFree();
}

void CLabel::FreeLeft()
{
    BroadcastBorders(LABEL_LEFT);
    m_left.SetFree();
}

void CLabel::FreeBottom()
{
    BroadcastBorders(LABEL_BOTTOM);
    m_bottom.SetFree();
}

void CLabel::FreeRight()
{
    BroadcastBorders(LABEL_RIGHT);
    m_right.SetFree();
}

// ---- Handles and hit test ----

void CLabel::GetHandleRect(plat::DC& dc, int code, plat::Rect& rect)
{
    const plat::Mapping& mapping = dc.GetMapping();
    const QSize handle = mapping.HimetricToPixels(QSize(kHandleHimetric, kHandleHimetric));
    const int cx = handle.width();
    const int cy = handle.height();
    const QPoint tl = mapping.LPtoDP(GetTopLeft(dc));
    const QPoint br = mapping.LPtoDP(GetBottomRight(dc));
    const int L = tl.x(), T = tl.y(), R = br.x(), B = br.y();
    switch (code) {
    case 2:
        rect = {L, T, L + cx, T + cy};
        break;
    case 3:
        rect = {R - cx, T, R, T + cy};
        break;
    case 4:
        rect = {R - cx, B - cy, R, B};
        break;
    case 5:
        rect = {L, B - cy, L + cx, B};
        break;
    case 6:
        rect = {L, T - cy / 2, R, T + cy / 2};
        break;
    case 7:
        rect = {L, B - cy / 2, R, B + cy / 2};
        break;
    case 8:
        rect = {L - cx / 2, T, L + cx / 2, B};
        break;
    case 9:
        rect = {R - cx / 2, T, R + cx / 2, B};
        break;
    default:
        break;
    }
}

namespace {

bool Contains(const plat::Rect& rect, int x, int y)
{
    const plat::Rect r = rect.Normalized();
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

int CLabel::HitTest(plat::DC& dc, int x, int y)
{
    const plat::Rect device = dc.GetMapping().LPtoDP(GetRect(dc)).Normalized();
    if (!Contains(device, x, y))
        return 0;
    for (int code = 2; code <= 9; ++code) {
        plat::Rect handle;
        GetHandleRect(dc, code, handle);
        if (Contains(handle, x, y))
            return code;
    }
    return 1;
}

void CLabel::InvalidateHandles()
{
    m_invalid = 1;
    m_erasePending = 1;
    if (!m_manager || !m_manager->HasWindow())
        return;
    std::vector<plat::Rect> handles;
    {
        ClientDC dc(m_manager->GetOwner());
        m_manager->PrepareDC(*dc);
        for (int code = 2; code <= 5; ++code) {
            plat::Rect handle;
            GetHandleRect(*dc, code, handle);
            handles.push_back(handle.Normalized());
        }
    }
    for (const plat::Rect& handle : handles)
        m_manager->GetOwner()->InvalidateRect(handle, false);
}

// ---- Drawing steps ----

bool CLabel::FillsRectOnDraw(const plat::DC& dc) const
{
    const bool printing = plat::IsPrintingDC(dc) || plat::IsMetafileDC(dc);
    return m_bkMode == OPAQUE &&
           (printing || m_erasePending || (m_manager && m_manager->GetEraseBackground()));
}

void CLabel::PrepareDraw(plat::DC& dc)
{
    m_savedErasePending = m_erasePending;
    const bool printing = plat::IsPrintingDC(dc) || plat::IsMetafileDC(dc);
    if (printing)
        m_erasePending = 1;
    if (m_bkMode == OPAQUE && (m_erasePending || (m_manager && m_manager->GetEraseBackground()))) {
        const plat::Rect device = dc.GetMapping().LPtoDP(GetRect(dc)).Normalized();
        plat::FillDeviceRect(dc, device, dc.GetNearestColor(m_bkColor));
        FrameLabel(dc, device);
    }
    m_oldBkColor = dc.SetBkColor(m_bkColor);
    m_oldBkMode = dc.SetBkMode(m_bkMode);
}

void CLabel::FinishDraw(plat::DC& dc)
{
    const plat::Rect device = dc.GetMapping().LPtoDP(GetRect(dc)).Normalized();
    FrameLabel(dc, device);
    const bool printing = plat::IsPrintingDC(dc) || plat::IsMetafileDC(dc);
    if (IsSelected() && !printing && DrawsHandles()) {
        for (int code = 2; code <= 5; ++code) {
            plat::Rect handle;
            GetHandleRect(dc, code, handle);
            plat::FillDeviceRect(dc, handle, plat::GetSysColor(COLOR_HIGHLIGHT));
        }
    }
    dc.SetBkMode(m_oldBkMode);
    dc.SetBkColor(m_oldBkColor);
    if (printing) {
        m_erasePending = m_savedErasePending;
    } else {
        m_invalid = 0;
        m_erasePending = 0;
    }
}

void CLabel::Invalidate(bool erase)
{
    m_erasePending = erase ? 1 : 0;
    m_invalid = 1;
    if (m_manager && m_manager->HasWindow())
        m_manager->GetOwner()->InvalidateRect(GetDeviceRect(), false);
}

void CLabel::InvalidateRect(const plat::Rect& logical, bool erase)
{
    m_erasePending = erase ? 1 : 0;
    m_invalid = 1;
    if (!m_manager || !m_manager->HasWindow())
        return;
    plat::Rect device;
    {
        ClientDC dc(m_manager->GetOwner());
        m_manager->PrepareDC(*dc);
        device = dc->GetMapping().LPtoDP(logical).Normalized();
    }
    m_manager->GetOwner()->InvalidateRect(device, false);
}

// ---- Notifications ----

void CLabel::FreezeAnchorsTo(CLabel* sender, unsigned flags)
{
    if (!sender)
        return;
    ClientDC dc(m_manager ? m_manager->GetOwner() : nullptr);
    if (m_manager)
        m_manager->PrepareDC(*dc);
    if ((flags & LABEL_TOP) && m_top.GetAnchorLabel() == sender)
        SetTop(m_top.GetValue(*dc));
    if ((flags & LABEL_LEFT) && m_left.GetAnchorLabel() == sender)
        SetLeft(m_left.GetValue(*dc));
    if ((flags & LABEL_BOTTOM) && m_bottom.GetAnchorLabel() == sender)
        SetBottom(m_bottom.GetValue(*dc));
    if ((flags & LABEL_RIGHT) && m_right.GetAnchorLabel() == sender)
        SetRight(m_right.GetValue(*dc));
}

void CLabel::OnUpdate(plat::Object* senderObject, long hint, plat::Object*)
{
    CLabel* sender = plat::DynamicDowncast<CLabel>(senderObject);
    switch (HintKind(hint)) {
    case HINT_BORDERS_MOVE:
        // A label standing over its parent follows the parent's borders (a legend in a panel's
        // column stays at the panel's side when the panel is resized).
        if (sender && sender == m_parent)
            break;
        FreezeAnchorsTo(sender, HintFlags(hint));
        break;
    case HINT_DATA_CHANGE:
        if (m_top.IsFixed() && m_left.IsFixed() && m_bottom.IsFixed() && m_right.IsFixed())
            break;
        if (m_manager && m_manager->HasWindow())
            m_manager->GetOwner()->InvalidateRect(GetDeviceRect(), true);
        if (m_manager)
            m_manager->UpdateAllLabels(this, MakeHint(HINT_CONTENT_SIZED, 0), nullptr);
        break;
    case HINT_CONTENT_SIZED: {
        const bool follows = m_top.GetAnchorLabel() == sender || m_left.GetAnchorLabel() == sender ||
                             m_bottom.GetAnchorLabel() == sender || m_right.GetAnchorLabel() == sender;
        if (sender && follows && m_manager && m_manager->HasWindow())
            m_manager->GetOwner()->InvalidateRect(GetDeviceRect(), true);
        break;
    }
    case HINT_HIDING:
        FreezeAnchorsTo(sender, LABEL_TOP | LABEL_LEFT | LABEL_BOTTOM | LABEL_RIGHT);
        break;
    case HINT_DELETING:
        FreezeAnchorsTo(sender, LABEL_TOP | LABEL_LEFT | LABEL_BOTTOM | LABEL_RIGHT);
        // A label outlives the parent it stood over.
        if (sender && sender == m_parent)
            m_parent = nullptr;
        break;
    default:
        break;
    }
}

void CLabel::OnDataChanged(plat::Object*, unsigned, plat::Object*)
{
    Invalidate(true);
}

// ---- Commands ----

void CLabel::AutoSize(bool horizontal)
{
    if (!m_manager)
        return;
    const bool bothFixed =
        horizontal ? (m_left.IsFixed() && m_right.IsFixed()) : (m_top.IsFixed() && m_bottom.IsFixed());
    if (bothFixed) {
        FixedBorderDialogData data;
        data.horizontal = horizontal;
        if (RunGraphDialog(IDD_FIXED_BORDER, data) != IDOK)
            return;
        m_manager->InvalidateRect(GetDeviceRect(), true);
        const bool farSide = data.chosen == 1; // "Right" or "Bottom" keeps its place
        if (horizontal) {
            if (farSide)
                FreeLeft();
            else
                FreeRight();
        } else {
            if (farSide)
                FreeTop();
            else
                FreeBottom();
        }
        m_manager->InvalidateRect(GetDeviceRect(), true);
    } else {
        ClientDC dc(m_manager->GetOwner());
        m_manager->PrepareDC(*dc);
        if (horizontal) {
            if (!m_left.IsFixed())
                SetLeft(GetLeftValue(*dc));
            if (!m_right.IsFixed())
                SetRight(GetRightValue(*dc));
        } else {
            if (!m_top.IsFixed())
                SetTop(GetTopValue(*dc));
            if (!m_bottom.IsFixed())
                SetBottom(GetBottomValue(*dc));
        }
    }
    m_manager->SetModified();
}

void CLabel::OnAutoWidth()
{
    AutoSize(true);
}
void CLabel::OnAutoHeight()
{
    AutoSize(false);
}

void CLabel::OnHide()
{
    if (m_manager)
        m_manager->ShowLabel(this, false);
}
