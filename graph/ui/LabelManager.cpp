#include "graph/ui/LabelManager.h"

#include "graph/ui/DrawingOrder.h"
#include "graph/ui/ImageExport.h"
#include "platform/core/DeviceContextExtras.h"
#include "platform/files/FileError.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/store/Xml.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/PrintBox.h"

#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>
#include <QPaintDevice>
#include <QPainter>
#include <QPicture>
#include <QSvgGenerator>

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace {

constexpr unsigned IDS_CLIPBOARD_COPY_FAILED = 40156;

bool IsEmptyRect(const plat::Rect& r)
{
    return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0;
}

// A logical label rectangle that has no area (left not below right, or bottom not below top).
bool IsEmptyLabelRect(const plat::Rect& r)
{
    return r.left >= r.right || r.bottom >= r.top;
}

plat::Rect Intersect(const plat::Rect& a, const plat::Rect& b)
{
    plat::Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    if (r.left >= r.right || r.top >= r.bottom)
        return plat::Rect();
    return r;
}

} // namespace

CLabelManager::CLabelManager(ILabelOwner* owner) : m_owner(owner)
{
    OnCommand(ID_COPY_AS_METAFILE, [this] { CopyAsMetafile(QSize(0, 0)); });
    // "Export to bmp", "... jpeg", "... gif", "... png": formats 0 to 3.
    for (int format = 0; format < kImageFormatCount; ++format)
        OnCommand(ID_EXPORT_BMP + 2 * static_cast<unsigned>(format), [this, format] { ExportImage(format); });
}

bool CLabelManager::ExportImage(int format)
{
    constexpr unsigned IDS_IMAGE_FILTER = 40148;
    constexpr unsigned IDS_IMAGE_EXTENSION = 40152;
    constexpr unsigned IDS_IMAGE_EXPORT_FAILED = 40147;
    plat::FileDialogOptions options;
    options.filter = plat::LoadString(IDS_IMAGE_FILTER + static_cast<unsigned>(format));
    std::string extension = plat::LoadString(IDS_IMAGE_EXTENSION + static_cast<unsigned>(format));
    if (!extension.empty() && extension[0] == '.')
        extension.erase(0, 1);
    options.defaultExtension = extension;
    std::string path;
    if (!plat::CommonDialogs::SaveFile(options, path))
        return false;
    C2DGraphExporter exporter;
    const QSize size = HasWindow() ? m_owner->GetClientSize() : QSize();
    exporter.SetSize(size.width(), size.height());
    exporter.SetFormat(format);
    bool written = false;
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        plat::ClearFileError();
        written = exporter.Export(path, this);
        QGuiApplication::restoreOverrideCursor();
    }
    if (!written)
        plat::MessageBox(plat::WithFileError(plat::LoadString(IDS_IMAGE_EXPORT_FAILED)), MB_OK);
    return written;
}

CLabelManager::~CLabelManager()
{
    DeleteAllLabels();
}

void CLabelManager::DeleteAllLabels()
{
    std::vector<std::unique_ptr<CLabel>> labels = std::move(m_labels);
    m_labels.clear();
    std::unordered_set<const plat::Object*> leaving;
    std::vector<CLabelData*> shown;
    std::unordered_set<const CLabelData*> seen;
    for (const auto& label : labels) {
        CLabelData* data = label->GetData();
        if (!data || !label->IsRegisteredWithData())
            continue;
        label->SetRegisteredWithData(false);
        leaving.insert(label.get());
        if (seen.insert(data).second)
            shown.push_back(data);
    }
    for (CLabelData* data : shown)
        data->RemoveLabels(leaving);
    for (auto& label : labels)
        label.reset();
}

const plat::RuntimeClass* CLabelManager::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CLabelManager>("CLabelManager", 1, plat::Object::Class());
    return &cls;
}

// ---- Labels ----

CLabel* CLabelManager::AddLabel(std::unique_ptr<CLabel> label, bool invalidate)
{
    if (!label)
        return nullptr;
    CLabel* raw = label.get();
    std::vector<std::unique_ptr<CLabel>> one;
    one.push_back(std::move(label));
    AddLabels(std::move(one));
    if (invalidate && HasWindow())
        raw->Invalidate(true);
    return raw;
}

void CLabelManager::AddLabels(std::vector<std::unique_ptr<CLabel>> labels)
{
    if (labels.empty())
        return;
    for (const auto& label : labels) {
        if (!label->GetManager())
            label->SetManager(this);
    }
    CLabel* first = labels.front().get();
    const bool wasEmpty = m_labels.empty();
    AddInDrawingOrder(m_labels, std::move(labels));
    if (wasEmpty && first->IsVisible()) {
        first->Select(true, false);
        m_selected = first;
    }
}

CLabel* CLabelManager::AddLabel(std::unique_ptr<CLabel> label, int layer, bool invalidate)
{
    if (label)
        label->SetLayer(static_cast<std::uint8_t>(layer));
    return AddLabel(std::move(label), invalidate);
}

CLabel* CLabelManager::GetLabel(int index) const
{
    if (index < 0 || index >= GetLabelCount())
        throw std::invalid_argument("CLabelManager::GetLabel index");
    return m_labels[static_cast<std::size_t>(index)].get();
}

int CLabelManager::IndexOfLabel(const CLabel* label) const
{
    for (std::size_t i = 0; i < m_labels.size(); ++i)
        if (m_labels[i].get() == label)
            return static_cast<int>(i);
    return -1;
}

plat::Rect CLabelManager::DeviceRectOf(plat::DC& dc, CLabel* label)
{
    return dc.GetMapping().LPtoDP(label->GetRect(dc)).Normalized();
}

// The selection and the label under the mouse let go of a label that leaves the drawing; its
// device rectangle is returned for the redraw.
void CLabelManager::ForgetLabel(CLabel* label, plat::Rect& deviceRect)
{
    if (label == m_selected) {
        if (HasWindow())
            ClearSelection();
        else
            m_selected = nullptr;
    }
    if (label == m_hitLabel) {
        m_hitLabel = nullptr;
        m_hitCode = 0;
    }
    if (HasWindow()) {
        ClientDC dc(m_owner);
        PrepareDC(*dc);
        deviceRect = DeviceRectOf(*dc, label);
    }
}

std::unique_ptr<CLabel> CLabelManager::TakeLabel(int index)
{
    auto it = m_labels.begin() + index;
    std::unique_ptr<CLabel> label = std::move(*it);
    m_labels.erase(it);
    return label;
}

void CLabelManager::DeleteLabel(int index)
{
    CLabel* label = GetLabel(index);
    UpdateAllLabels(label, MakeHint(HINT_DELETING, 0), nullptr);
    plat::Rect device;
    ForgetLabel(label, device);
    TakeLabel(IndexOfLabel(label)).reset();
    if (HasWindow()) {
        m_eraseBackground = 1;
        m_redrawAll = 1;
        m_owner->InvalidateRect(device, true);
    }
}

bool CLabelManager::RemoveLabel(CLabel* label)
{
    const int index = IndexOfLabel(label);
    if (index < 0)
        return false;
    DeleteLabel(index);
    return true;
}

void CLabelManager::ShowLabel(CLabel* label, bool show)
{
    if (!label)
        return;
    if (show) {
        label->SetVisible(true);
        label->Invalidate(true);
    } else {
        UpdateAllLabels(label, MakeHint(HINT_HIDING, 0), nullptr);
        plat::Rect device;
        ForgetLabel(label, device);
        label->SetVisible(false);
        if (HasWindow()) {
            m_eraseBackground = 1;
            m_redrawAll = 1;
            m_owner->InvalidateRect(device, true);
        }
    }
    m_modified = 1;
}

void CLabelManager::BringToFront(CLabel* label)
{
    if (!HasWindow() || m_labels.size() < 2)
        return;
    const int index = IndexOfLabel(label);
    if (index < 0)
        return;
    // The group: the label and its children right behind it.
    std::size_t end = static_cast<std::size_t>(index) + 1;
    while (end < m_labels.size() && m_labels[end]->GetParentLabel() == label)
        ++end;
    if (end == m_labels.size())
        return;
    const CLabel* next = m_labels[end].get();
    if (next->GetLayer() != label->GetLayer())
        return;
    if (label->GetParentLabel() && next->GetParentLabel() != label->GetParentLabel())
        return;

    std::vector<std::unique_ptr<CLabel>> group;
    for (std::size_t i = static_cast<std::size_t>(index); i < end; ++i)
        group.push_back(std::move(m_labels[i]));
    m_labels.erase(m_labels.begin() + index, m_labels.begin() + static_cast<std::ptrdiff_t>(end));

    std::vector<plat::Rect> uncovered;
    std::size_t k = static_cast<std::size_t>(index);
    {
        ClientDC dc(m_owner);
        PrepareDC(*dc);
        std::vector<plat::Rect> groupRects;
        for (const auto& member : group)
            if (member->IsVisible())
                groupRects.push_back(DeviceRectOf(*dc, member.get()));
        for (; k < m_labels.size(); ++k) {
            CLabel* passed = m_labels[k].get();
            if (passed->GetLayer() > label->GetLayer())
                break;
            if (label->GetParentLabel() && passed->GetParentLabel() != label->GetParentLabel())
                break;
            if (!passed->IsVisible())
                continue;
            const plat::Rect r = DeviceRectOf(*dc, passed);
            for (const plat::Rect& g : groupRects) {
                const plat::Rect common = Intersect(r, g);
                if (!IsEmptyRect(common))
                    uncovered.push_back(common);
            }
        }
    }
    for (std::size_t i = 0; i < group.size(); ++i)
        m_labels.insert(m_labels.begin() + static_cast<std::ptrdiff_t>(k + i), std::move(group[i]));
    if (uncovered.empty())
        return;
    m_eraseBackground = 1;
    m_redrawAll = 1;
    for (const plat::Rect& r : uncovered)
        m_owner->InvalidateRect(r, true);
}

void CLabelManager::SelectHitLabel()
{
    if (m_hitLabel == m_selected)
        return;
    if (m_selected)
        m_selected->Select(false, true);
    if (m_hitLabel)
        m_hitLabel->Select(true, true);
    m_selected = m_hitLabel;
    if (m_selected)
        BringToFront(m_selected);
}

void CLabelManager::ClearSelection(bool redraw)
{
    if (m_selected)
        m_selected->Select(false, redraw);
    m_selected = nullptr;
    SendOwnerMessage(WM_SETCURSOR, 0, 0);
}

void CLabelManager::OnInitialUpdate()
{
    for (std::size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i]->OnInitialUpdate();
}

// ---- Drawing ----

void CLabelManager::PrepareDC(plat::DC& dc, const plat::Rect& rect)
{
    plat::Mapping& mapping = dc.GetMapping();
    mapping.SetMapMode(MM_ANISOTROPIC);
    mapping.SetWindowOrg(0, 0);
    mapping.SetWindowExt(2000, -2000);
    if (!IsEmptyRect(rect)) {
        mapping.SetViewportOrg(rect.left, rect.top);
        mapping.SetViewportExt(rect.right - rect.left, rect.bottom - rect.top);
        return;
    }
    const int horz = dc.GetDeviceCaps(HORZRES);
    const int vert = dc.GetDeviceCaps(VERTRES);
    if (!HasWindow()) {
        mapping.SetViewportOrg(0, 0);
        mapping.SetViewportExt(horz, vert);
        return;
    }
    const QSize client = m_owner->GetClientSize();
    if (!plat::IsPrintingDC(dc)) {
        mapping.SetViewportOrg(0, 0);
        mapping.SetViewportExt(client.width(), client.height());
        return;
    }
    QPainter& painter = dc.Painter();
    // The page's own resolution: an earlier preparation of this context left the screen's in the
    // mapping.
    const int pageDpi =
        std::max(1, painter.device() ? painter.device()->logicalDpiY() : dc.GetMapping().DpiY());
    const PrintLayout layout = GetPrintLayout(QSize(horz, vert), pageDpi);
    painter.setViewport(layout.target);
    painter.setWindow(QRect(QPoint(0, 0), layout.client));
    painter.setViewTransformEnabled(true);
    MapAsOnPage(mapping, layout);
}

void CLabelManager::MapAsOnPage(plat::Mapping& mapping, const PrintLayout& layout)
{
    mapping.SetMapMode(MM_ANISOTROPIC);
    mapping.SetWindowOrg(0, 0);
    mapping.SetWindowExt(2000, -2000);
    mapping.SetDeviceDpi(layout.screenDpi, layout.screenDpi);
    mapping.SetViewportOrg(0, 0);
    mapping.SetViewportExt(layout.client.width(), layout.client.height());
}

CLabelManager::PrintLayout CLabelManager::GetPrintLayout(QSize page, int pageDpi) const
{
    // The page is the window's picture: the labels are laid out as in a window of the client's size
    // at the screen's resolution, and that picture is scaled whole into the box of 80 % of the page
    // in the window's proportions, text alike, so every value, curve and row the window shows is on
    // the page, each label where the window has it against the plot and the others.
    PrintLayout out;
    const QImage* image = m_owner->GetBackingImage();
    out.screenDpi = image && !image->isNull() ? image->logicalDpiY() : 96;
    // A window without a client area takes the whole box, as a window of the box's size.
    out.client = m_owner->GetClientSize();
    if (out.client.width() <= 0 || out.client.height() <= 0) {
        const int dpi = std::max(1, pageDpi);
        out.client = QSize(std::max(1, static_cast<int>(0.8 * page.width()) * out.screenDpi / dpi),
                           std::max(1, static_cast<int>(0.8 * page.height()) * out.screenDpi / dpi));
    }
    plat::Mapping box;
    plat::MapClientIntoPrintBox(box, page, out.client);
    out.target = QRect(box.GetViewportOrg(), box.GetViewportExt());
    return out;
}

double CLabelManager::GetPrintedTextPoints(QSize page, int pageDpi) const
{
    if (!HasWindow() || page.width() <= 0 || page.height() <= 0 || pageDpi <= 0)
        return 0.0;
    // The fonts the page draws with: the labels' fonts built in a context mapped as the page's, in
    // the window's pixels, which the page's view scales from the window's width to the box's.
    const PrintLayout layout = GetPrintLayout(page, pageDpi);
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    plat::DC dc(painter);
    MapAsOnPage(dc.GetMapping(), layout);
    double smallest = 0.0;
    for (const auto& label : m_labels) {
        const double pixels = label->IsVisible() ? label->GetSmallestTextPixels(dc) : 0.0;
        if (pixels > 0.0 && (smallest == 0.0 || pixels < smallest))
            smallest = pixels;
    }
    return smallest * layout.target.width() / layout.client.width() * 72.0 / pageDpi;
}

CLabelManager::LayoutPass::LayoutPass(CLabelManager& manager) : m_manager(manager)
{
    if (m_manager.m_passDepth++ == 0 && ++m_manager.m_passId == 0)
        m_manager.m_passId = 1;
}

CLabelManager::LayoutPass::~LayoutPass()
{
    --m_manager.m_passDepth;
}

namespace {

// While a page is printed: what every label shows in its window, taken from a context of the
// window before the page is laid out, so the page shows each label as the window does.
class ShownInWindow {
public:
    ShownInWindow(CLabelManager& manager, bool printing)
    {
        if (!printing || !manager.HasWindow())
            return;
        ClientDC window(manager.GetOwner());
        manager.PrepareDC(*window);
        for (int i = 0; i < manager.GetLabelCount(); ++i) {
            CLabel* label = manager.GetLabel(i);
            if (!label->IsVisible())
                continue;
            label->TakeShownInWindow(*window);
            m_labels.push_back(label);
        }
    }
    ~ShownInWindow()
    {
        for (CLabel* label : m_labels)
            label->DropShownInWindow();
    }
    ShownInWindow(const ShownInWindow&) = delete;
    ShownInWindow& operator=(const ShownInWindow&) = delete;

private:
    std::vector<CLabel*> m_labels;
};

} // namespace

void CLabelManager::Draw(plat::DC& dc, const plat::Rect& rect)
{
    const LayoutPass pass(*this);
    const ShownInWindow windowShown(*this, plat::IsPrintingDC(dc));
    const bool metafile = plat::IsMetafileDC(dc);
    const bool printing = plat::IsPrintingDC(dc) || metafile;
    PrepareDC(dc, rect);
    // A label whose drawing follows others (a panel beside its columns) may have changed where
    // it draws beyond what is being painted now, so the window is painted whole once more.
    if (!printing) {
        bool changed = false;
        for (const auto& label : m_labels)
            changed = (label->IsVisible() && label->UpdateLayout(dc)) || changed;
        if (changed) {
            m_eraseBackground = 1;
            m_redrawAll = 1;
            if (HasWindow())
                m_owner->Invalidate(true);
        }
    }
    const int erase = m_eraseBackground;
    const int redrawAll = m_redrawAll;
    if (printing) {
        m_eraseBackground = 1;
        m_redrawAll = 1;
    } else if (!m_redrawAll &&
               std::none_of(m_labels.begin(), m_labels.end(), [](const auto& l) { return l->IsInvalid(); })) {
        m_redrawAll = 1; // an ordinary paint of an uncovered area
    }
    const plat::Mapping& mapping = dc.GetMapping();
    if (m_eraseBackground && m_redrawAll)
        plat::FillDeviceRect(dc, mapping.LPtoDP(plat::Rect{0, 0, 2000, -2000}).Normalized(),
                             RGB(255, 255, 255));

    // The rectangles of the visible labels, logical and in device units.
    const std::size_t n = m_labels.size();
    std::vector<plat::Rect> logical(n);
    std::vector<plat::Rect> device(n);
    std::vector<bool> shown(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        if (!m_labels[i]->IsVisible())
            continue;
        logical[i] = m_labels[i]->GetRect(dc);
        shown[i] = !IsEmptyLabelRect(logical[i]);
        device[i] = mapping.LPtoDP(logical[i]).Normalized();
    }
    const bool clip = !metafile && !plat::IsPreviewDC(dc);
    // A later label that is drawn in this pass and fills its rectangle first paints over whatever
    // an earlier one left there, so it needs no hole in the earlier labels' clipping. Clipping to a
    // rectangle alone is much cheaper for a plot than clipping to a rectangle with holes.
    std::vector<bool> hole(n, false);
    for (std::size_t j = 0; j < n; ++j) {
        const bool drawn = shown[j] && (m_redrawAll || m_labels[j]->IsInvalid());
        hole[j] = shown[j] && !(drawn && m_labels[j]->FillsRectOnDraw(dc));
    }
    plat::DeviceClip clipper(dc);
    for (std::size_t i = 0; i < n; ++i) {
        CLabel* label = m_labels[i].get();
        if (!shown[i] || !(m_redrawAll || label->IsInvalid()))
            continue;
        if (clip) {
            std::vector<plat::Rect> above;
            for (std::size_t j = i + 1; j < n; ++j)
                if (hole[j])
                    above.push_back(device[j]);
            clipper.SelectRectMinus(device[i], above);
        }
        label->PrepareDraw(dc);
        label->DrawContents(dc);
        label->FinishDraw(dc);
        if (clip)
            clipper.Restore();
    }
    if (printing) {
        m_eraseBackground = erase;
        m_redrawAll = redrawAll;
    } else {
        m_eraseBackground = 0;
        m_redrawAll = 0;
    }
}

void CLabelManager::DrawNow()
{
    if (!HasWindow())
        return;
    ClientDC dc(m_owner);
    Draw(*dc);
}

// ---- Notifications and invalidation ----

void CLabelManager::UpdateAllLabels(CLabel* sender, long hint, plat::Object* object)
{
    std::vector<CLabel*> labels;
    labels.reserve(m_labels.size());
    for (const auto& label : m_labels)
        labels.push_back(label.get());
    for (CLabel* label : labels)
        if (label != sender)
            label->OnUpdate(sender, hint, object);
}

void CLabelManager::Invalidate(bool erase)
{
    m_eraseBackground = erase ? 1 : 0;
    m_redrawAll = 1;
    if (HasWindow())
        m_owner->Invalidate(erase);
}

void CLabelManager::InvalidateRect(const plat::Rect& device, bool erase)
{
    m_eraseBackground = erase ? 1 : 0;
    m_redrawAll = 1;
    if (HasWindow())
        m_owner->InvalidateRect(device, erase);
}

plat::LRESULT CLabelManager::SendOwnerMessage(unsigned message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    return HasWindow() ? m_owner->SendMessage(message, wParam, lParam) : 0;
}

// ---- Messages and commands ----

plat::LRESULT CLabelManager::RouteMessage(unsigned message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    if (!HasWindow())
        return 0;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        m_owner->SetFocus();
        break;
    default:
        break;
    }
    if (m_routeToSelected)
        return m_selected ? m_selected->OnMessage(message, wParam, lParam) : 0;
    if (m_hitLabel) {
        if (const plat::LRESULT result = m_hitLabel->OnMessage(message, wParam, lParam))
            return result;
    }
    if (m_layoutLocked)
        return 0;
    const int x = plat::LParamX(lParam);
    const int y = plat::LParamY(lParam);
    switch (message) {
    case WM_ERASEBKGND:
        m_eraseBackground = 1;
        m_redrawAll = 1;
        return 0;
    case WM_SETCURSOR:
        return OnSetCursor() ? 1 : 0;
    case WM_NCHITTEST:
        HitTestLabels(x, y);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(x, y);
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(x, y);
        return 1;
    case WM_LBUTTONUP:
        OnLButtonUp(x, y);
        return 1;
    case WM_RBUTTONDOWN:
        OnRButtonDown(x, y);
        return 1;
    default:
        return 0;
    }
}

bool CLabelManager::OnCmdMsg(unsigned id, plat::CmdCode code, plat::CmdUI* ui)
{
    if (HasWindow() && m_selected && m_selected->OnCmdMsg(id, code, ui))
        return true;
    return DispatchCmdMsg(id, code, ui);
}

bool RunCommand(plat::CommandTarget& target, unsigned id)
{
    plat::CmdUI ui(id);
    plat::RouteUpdateUI(target, ui, true);
    if (!ui.IsEnabled())
        return false;
    return plat::RouteCommand(target, id);
}

// ---- Clipboard picture ----

bool CLabelManager::PictureSize(QSize himetric, QSize& size)
{
    if (!HasWindow())
        return false;
    size = m_owner->GetClientSize();
    {
        ClientDC client(m_owner);
        if (himetric.width() > 0 && himetric.height() > 0)
            size = client->GetMapping().HimetricToPixels(himetric);
    }
    return size.width() > 0 && size.height() > 0;
}

void CLabelManager::DrawPictureLabels(QPainter& painter, QSize size)
{
    plat::DC dc(painter);
    dc.SetPicture(true);
    const LayoutPass pass(*this);
    PrepareDC(dc, plat::Rect{0, 0, size.width(), size.height()});
    for (const auto& label : m_labels) {
        if (!label->IsVisible())
            continue;
        label->PrepareDraw(dc);
        label->DrawContents(dc);
        label->FinishDraw(dc);
    }
}

QImage CLabelManager::PictureImage(QSize size)
{
    // Drawn straight onto the image at a picture's resolution, as a picture of the labels measures:
    // a picture played onto it would shape each text item anew from its characters, and a text's
    // runs would lose the directions and spaces its line was laid out with.
    const QPicture like;
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(like.logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(qRound(like.logicalDpiY() / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawPictureLabels(painter, size);
    return image;
}

QImage CLabelManager::RenderLabels(QSize himetric)
{
    QSize size;
    if (!PictureSize(himetric, size))
        return QImage();
    return PictureImage(size);
}

bool CLabelManager::CopyAsMetafile(QSize himetric)
{
    if (!HasWindow())
        return false;
    bool copied = false;
    QSize size;
    if (PictureSize(himetric, size)) {
        const QImage image = PictureImage(size);
        QByteArray png;
        QBuffer buffer(&png);
        if (buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG")) {
            if (QClipboard* clipboard = QGuiApplication::clipboard()) {
                auto* data = new QMimeData;
                data->setData(QStringLiteral("image/png"), png);
                QByteArray svg;
                QBuffer svgBuffer(&svg);
                if (svgBuffer.open(QIODevice::WriteOnly)) {
                    QSvgGenerator generator;
                    generator.setOutputDevice(&svgBuffer);
                    generator.setSize(size);
                    generator.setViewBox(QRect(QPoint(0, 0), size));
                    // At the picture's own resolution the labels fill the canvas as in the PNG
                    // (the generator's 72 dpi against the picture's 96 gave three quarters of it).
                    generator.setResolution(QPicture().logicalDpiX());
                    // Drawn onto the writer itself: it keeps no pattern brushes, and on it the
                    // context draws hatches as shapes instead.
                    QPainter painter(&generator);
                    DrawPictureLabels(painter, size);
                    painter.end();
                    // A control character in a label's text is written into the SVG as it is,
                    // which makes it no XML: the picture keeps only what XML holds.
                    data->setData(QStringLiteral("image/svg+xml"),
                                  QByteArray::fromStdString(plat::xml::XmlText(svg.toStdString())));
                }
                data->setImageData(image);
                clipboard->setMimeData(data);
                const QMimeData* now = clipboard->mimeData();
                copied = now && now->hasFormat(QStringLiteral("image/png"));
            }
        }
    }
    if (!copied)
        plat::MessageBox(IDS_CLIPBOARD_COPY_FAILED, MB_OK | MB_ICONWARNING);
    return copied;
}
