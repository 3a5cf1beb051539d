#include "graph/ui/Legend.h"

#include "graph/Graph.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/GraphDialogs.h"
#include "graph/ui/GraphMenus.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/TextLabel.h"
#include "platform/core/Archive.h"
#include "platform/core/CodePage.h"
#include "platform/core/DeviceContextExtras.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/core/SystemColors.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/InputCodes.h"

#include <QChar>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::uint8_t kLegendVersion = 1;
constexpr int kSampleHimetric = 1500;
constexpr unsigned IDS_REPLACED = 40144;
constexpr unsigned IDS_NO_LEGEND_LINE_SELECTED = 40165;

SharedMenu& LegendMenu()
{
    static SharedMenu menu(IDR_LEGEND_MENU);
    return menu;
}

// What the replace dialog showed last, for its next use in the process.
struct LastReplace {
    std::string find;
    std::string replace;
    bool matchCase = false;
};

LastReplace& Remembered()
{
    static LastReplace last;
    return last;
}

bool Contains(const plat::Rect& r, QPoint p)
{
    return p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom;
}

std::u32string ToCodePoints(const std::string& utf8)
{
    const std::u16string wide = plat::Utf8ToUtf16(utf8);
    std::u32string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char16_t c = wide[i];
        if (QChar::isHighSurrogate(c) && i + 1 < wide.size() && QChar::isLowSurrogate(wide[i + 1])) {
            out.push_back(QChar::surrogateToUcs4(c, wide[i + 1]));
            ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string FromCodePoints(const std::u32string& text)
{
    std::u16string wide;
    for (char32_t c : text) {
        if (QChar::requiresSurrogates(c)) {
            wide.push_back(QChar::highSurrogate(c));
            wide.push_back(QChar::lowSurrogate(c));
        } else {
            wide.push_back(static_cast<char16_t>(c));
        }
    }
    return plat::Utf16ToUtf8(wide);
}

std::u32string Upper(std::u32string text)
{
    for (char32_t& c : text)
        c = QChar::toUpper(c);
    return text;
}

} // namespace

int PointsToDialogHeight(int points, int dpiY)
{
    return -plat::MulDiv(points, dpiY, 72);
}

int DialogHeightToPoints(int height, int dpiY)
{
    if (dpiY == 0)
        return 0;
    const int s = height < 1 ? -1 : 1;
    return -((s * dpiY / 2 + height * 72) / dpiY);
}

int ScreenDpiY(CLabelManager* manager)
{
    ClientDC dc(manager ? manager->GetOwner() : nullptr);
    return dc->GetDeviceCaps(LOGPIXELSY);
}

int ReplaceInName(std::string& name, const std::string& find, const std::string& replace, bool matchCase)
{
    if (find.empty())
        return 0;
    std::u32string text = ToCodePoints(name);
    const std::u32string with = ToCodePoints(replace);
    const std::u32string sought = matchCase ? ToCodePoints(find) : Upper(ToCodePoints(find));
    int count = 0;
    std::size_t p = 0;
    while (p <= text.size()) {
        const std::u32string searched = matchCase ? text : Upper(text);
        const std::size_t at = searched.find(sought, p);
        if (at == std::u32string::npos)
            break;
        ++count;
        text = text.substr(0, at) + with + text.substr(at + sought.size());
        p = at + with.size();
    }
    name = FromCodePoints(text);
    return count;
}

// ---- C2DLegend ----

struct C2DLegend::Measures {
    int A = 0; // height of "A"
    int W = 0; // sample length
    int g = 0; // gap between lines
    int h = 0; // the gap as a horizontal length
    int s = 0; // sample height
};

C2DLegend::C2DLegend(CLabelManager* manager, C2DGraphSet* set, C2DGraphSubSet* subset)
    : C2DLabelRoot(manager, set), m_subset(subset)
{
    LegendMenu().Acquire();
    OnCommand(ID_LEGEND_FONT, [this] { OnFont(); });
    OnCommand(ID_LEGEND_REPLACE, [this] { OnReplace(); });
    OnCommand(ID_LEGEND_ADD_PREFIX, [this] { OnAddPrefix(); });
    OnCommand(ID_LEGEND_ADD_SUFFIX, [this] { OnAddSuffix(); });
    OnCommand(ID_LEGEND_PROPERTIES, [this] { OnProperties(); });
    OnUpdateCommandUI(ID_LEGEND_PROPERTIES, [this](plat::CmdUI& ui) {
        ui.Enable(AnyListedSelected(), IDS_NO_LEGEND_LINE_SELECTED);
    });
    OnCommand(ID_LABEL_HIDE, [this] { OnHide(); });
}

C2DLegend::~C2DLegend()
{
    *m_alive = false;
    LegendMenu().Release();
}

bool C2DLegend::IsMenuLoaded()
{
    return LegendMenu().IsLoaded();
}

const plat::RuntimeClass* C2DLegend::Class()
{
    static const auto cls = plat::RuntimeClass::Make<C2DLegend>("C2DLegend", 1, C2DLabelRoot::Class());
    return &cls;
}

void C2DLegend::Serialize(plat::Archive& ar)
{
    C2DLabelRoot::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kLegendVersion);
        ar.WriteOptionalObject(m_subset);
        ar.WriteInt32(m_useSetFont);
        plat::SerializeLogFont(ar, m_font);
        ar.WriteDouble(m_lineSpacing);
        return;
    }
    ar.ReadVersionByte(kLegendVersion);
    m_subset = ar.ReadInt32() != 0 ? plat::DynamicDowncast<C2DGraphSubSet>(ar.ReadReference()) : nullptr;
    m_useSetFont = ar.ReadInt32();
    plat::SerializeLogFont(ar, m_font);
    m_lineSpacing = ar.ReadDouble();
}

void C2DLegend::AfterLoad()
{
    if (m_subset && (!GetGraphSet() || GetGraphSet()->FindSubSet(m_subset) < 0))
        m_subset = nullptr;
}

std::vector<C2DGraph*> C2DLegend::GetListedGraphs() const
{
    std::vector<C2DGraph*> graphs;
    const C2DGraphSet* set = GetGraphSet();
    if (!set)
        return graphs;
    auto add = [&](const C2DGraphSubSet& subset) {
        for (const auto& graph : subset.GetGraphs())
            if (graph->IsInLegend() && (!graph->IsHidden() || set->GetShowHiddenGraphs()))
                graphs.push_back(graph.get());
    };
    if (m_subset) {
        add(*m_subset);
    } else {
        for (int i = 0; i < set->GetSubSetCount(); ++i)
            add(*set->GetSubSet(i));
    }
    return graphs;
}

LOGFONT C2DLegend::GetLegendFont(plat::DC& dc) const
{
    if (m_useSetFont)
        return GetGraphSet()->ScaleAxisFont(dc);
    LOGFONT font = m_font;
    const int pixels = -plat::MulDiv(m_font.lfHeight, dc.GetDeviceCaps(LOGPIXELSY), 72);
    const int logical = dc.GetMapping().DPtoLP(QSize(0, std::abs(pixels))).height();
    font.lfHeight = pixels < 0 ? -logical : logical;
    return font;
}

C2DLegend::Measures C2DLegend::Measure(plat::DC& dc) const
{
    const plat::Mapping& mapping = dc.GetMapping();
    Measures m;
    m.A = dc.GetTextExtent("A").height();
    m.W = mapping.HimetricToLogical(QSize(kSampleHimetric, 0)).width();
    // The spacing is read from the stream as it stands: lines never overlap upwards (a negative
    // gap is none) and no gap exceeds the largest text height.
    const double gap = m.A * m_lineSpacing;
    m.g = std::isfinite(gap) ? static_cast<int>(std::clamp<double>(gap, 0.0, plat::kMaxTextExtent)) : 0;
    const int gapHimetric = mapping.LogicalToHimetric(QSize(0, m.g)).height();
    m.h = mapping.HimetricToLogical(QSize(gapHimetric, 0)).width();
    m.s = 4 * m.A / 5;
    return m;
}

double C2DLegend::GetSmallestTextPixels(plat::DC& dc) const
{
    if (m_useSetFont && !GetGraphSet())
        return 0.0;
    return FontPixels(dc, GetLegendFont(dc));
}

QSize C2DLegend::GetContentSize(plat::DC& dc)
{
    const std::vector<C2DGraph*> graphs = GetListedGraphs();
    const bool window = m_windowLines && plat::IsPrintingDC(dc);
    if (graphs.empty() || (window && m_windowLines->empty()))
        return QSize(0, 0);
    const LOGFONT old = dc.SelectFont(GetLegendFont(dc));
    const Measures m = Measure(dc);
    int widest = 0;
    if (window) {
        // On paper the lines the window shows, as it shows them.
        for (const ShownLine& line : *m_windowLines)
            widest = std::max(widest, dc.GetTextExtent(line.name).width());
    } else {
        for (const C2DGraph* graph : graphs)
            widest = std::max(widest, dc.GetTextExtent(graph->GetName()).width());
    }
    dc.SelectFont(old);
    const long long n =
        window ? static_cast<long long>(m_windowLines->size()) : static_cast<long long>(graphs.size());
    auto extent = [](long long v) {
        return static_cast<int>(std::clamp<long long>(v, 0, plat::kMaxTextExtent));
    };
    return QSize(extent(static_cast<long long>(widest) + m.W + 12LL * m.h),
                 extent(4LL * m.g + n * (static_cast<long long>(m.A) + m.g)));
}

std::vector<C2DLegend::ShownLine> C2DLegend::LayOut(plat::DC& dc, const Measures& m, const plat::Rect& r)
{
    // On paper the window's lines, no more, with the names as the window cuts them.
    const std::vector<ShownLine>* window =
        m_windowLines && plat::IsPrintingDC(dc) ? &*m_windowLines : nullptr;
    std::vector<ShownLine> lines;
    std::size_t next = 0;
    int y = r.top - 2 * m.g;
    for (C2DGraph* graph : GetListedGraphs()) {
        if (window) {
            // The window lists a graph of the legend's at most once, in the legend's order.
            if (next >= window->size())
                break;
            if ((*window)[next].graphId != graph->GetId())
                continue;
        }
        ShownLine line;
        line.graphId = graph->GetId();
        line.graph = graph;
        line.sample = plat::Rect{r.left + 4 * m.h, y - m.A / 2 + m.s / 2, r.left + 4 * m.h + m.W,
                                 y - m.A / 2 - m.s / 2};
        // The lines that do not fit are left out.
        if (line.sample.bottom < r.bottom)
            break;
        line.x = r.left + m.W + 8 * m.h;
        line.y = y;
        // A name that does not fit the legend where it stands (a column cut at the plot's edge,
        // or at the window's) ends in an ellipsis at a word, so no value in it reads shorter.
        const int right = std::min(r.right, CLabelManager::GetLogicalExtent().width()) - 4 * m.h;
        // On paper the name as the window shows it.
        line.name = window ? (*window)[next++].name : CRow::FitText(dc, graph->GetName(), right - line.x);
        lines.push_back(std::move(line));
        y -= m.A + m.g;
    }
    return lines;
}

void C2DLegend::DrawContents(plat::DC& dc)
{
    ClearEntries();
    const C2DGraphSet* set = GetGraphSet();
    if (!set)
        return;
    const LOGFONT old = dc.SelectFont(GetLegendFont(dc));
    const unsigned oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    const Measures m = Measure(dc);
    const plat::Rect r = GetRect(dc);
    const bool printing = plat::IsPrintingDC(dc) || plat::IsMetafileDC(dc);
    for (const ShownLine& line : LayOut(dc, m, r)) {
        C2DGraph* graph = line.graph;
        graph->BeginDraw(dc, line.sample);
        graph->DrawLegendSample(dc, line.sample);
        graph->EndDraw(dc, line.sample);
        const bool highlighted = graph->IsSelected() && !printing;
        const COLORREF oldBk = dc.SetBkColor(highlighted ? plat::GetSysColor(COLOR_HIGHLIGHT) : GetBkColor());
        const COLORREF oldText = dc.SetTextColor(highlighted ? RGB(255, 255, 255) : RGB(0, 0, 0));
        if (!line.name.empty())
            dc.TextOut(line.x, line.y, line.name);
        dc.SetBkColor(oldBk);
        dc.SetTextColor(oldText);
        const int width = dc.GetTextExtent(line.name).width();
        m_entries.push_back(
            {graph->GetId(), plat::Rect{line.x, line.y, line.x + width, line.y - m.A}.Normalized()});
    }
    dc.SetTextAlign(oldAlign);
    if (!plat::IsPreviewDC(dc))
        dc.SelectFont(old);
}

void C2DLegend::TakeShownInWindow(plat::DC& dc)
{
    m_windowLines.reset();
    if (!GetGraphSet())
        return;
    const LOGFONT old = dc.SelectFont(GetLegendFont(dc));
    const Measures m = Measure(dc);
    std::vector<ShownLine> lines = LayOut(dc, m, GetRect(dc));
    dc.SelectFont(old);
    for (ShownLine& line : lines)
        line.graph = nullptr;
    m_windowLines = std::move(lines);
}

int C2DLegend::GetSelectedEntryCount() const
{
    int count = 0;
    for (const Entry& entry : m_entries) {
        const C2DGraph* graph = GetGraphSet()->FindGraphById(entry.graphId);
        count += graph && graph->IsSelected();
    }
    return count;
}

int C2DLegend::FindEntry(QPoint logical) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (Contains(m_entries[i].rect, logical))
            return static_cast<int>(i);
    return -1;
}

bool C2DLegend::AnyListedSelected() const
{
    const std::vector<C2DGraph*> graphs = GetListedGraphs();
    return std::any_of(graphs.begin(), graphs.end(), [](const C2DGraph* g) { return g->IsSelected(); });
}

C2DLabel* C2DLegend::ParentPanel() const
{
    return plat::DynamicDowncast<C2DLabel>(GetParentLabel());
}

std::vector<C2DGraph*> C2DLegend::TakenGraphs(int scope) const
{
    std::vector<C2DGraph*> taken;
    for (const Entry& entry : m_entries) {
        C2DGraph* graph = GetGraphSet()->FindGraphById(entry.graphId);
        if (graph && (scope == 1 || graph->IsSelected()))
            taken.push_back(graph);
    }
    return taken;
}

// ---- Messages ----

plat::LRESULT C2DLegend::OnMessage(unsigned message, plat::WPARAM wParam, plat::LPARAM lParam)
{
    const int x = plat::LParamX(lParam);
    const int y = plat::LParamY(lParam);
    switch (message) {
    case WM_LBUTTONDOWN:
        return OnLButtonDown(static_cast<unsigned>(wParam), x, y) ? 1 : 0;
    case WM_LBUTTONDBLCLK:
        return OnLButtonDblClk(x, y) ? 1 : 0;
    case WM_RBUTTONUP:
        return OnRButtonUp(x, y) ? 1 : 0;
    default:
        return C2DLabelRoot::OnMessage(message, wParam, lParam);
    }
}

void C2DLegend::OnUpdate(plat::Object* sender, long hint, plat::Object* object)
{
    if (HintKind(hint) == HINT_DATA_CHANGE) {
        const unsigned flags = HintFlags(hint);
        if (!(flags & (CLabelData::AxisFontChanged | CLabelData::SubSetGraphsChanged)))
            return;
        if ((flags & CLabelData::SubSetGraphsChanged) && m_subset && object != m_subset)
            return;
    }
    C2DLabelRoot::OnUpdate(sender, hint, object);
}

bool C2DLegend::OnLButtonDown(unsigned flags, int x, int y)
{
    C2DLabel* panel = ParentPanel();
    CLabelManager* manager = GetManager();
    if (!panel || (panel->GetBehaviour() & GRAPH_NO_SELECTION) || !manager || !manager->HasWindow())
        return false;
    ILabelOwner* owner = manager->GetOwner();
    QPoint point;
    {
        ClientDC dc(owner);
        PrepareDC(*dc);
        point = dc->GetMapping().DPtoLP(QPoint(x, y));
    }
    C2DGraphSet* set = GetGraphSet();
    int lastSelected = 0;
    int hit = -1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (Contains(m_entries[i].rect, point)) {
            hit = static_cast<int>(i);
            break;
        }
        const C2DGraph* graph = set->FindGraphById(m_entries[i].graphId);
        if (graph && graph->IsSelected())
            lastSelected = static_cast<int>(i);
    }
    if (hit < 0)
        return false;
    C2DGraph* graph = set->FindGraphById(m_entries[static_cast<std::size_t>(hit)].graphId);
    if (!graph)
        return false;
    const bool shift = (flags & MK_SHIFT) != 0;
    const bool control = (flags & MK_CONTROL) != 0;
    if (!shift && !control && graph->IsSelected()) {
        InPlaceEditRequest request;
        {
            ClientDC dc(owner);
            PrepareDC(*dc);
            plat::Rect pixels =
                dc->GetMapping().LPtoDP(m_entries[static_cast<std::size_t>(hit)].rect).Normalized();
            pixels.right = std::min(pixels.right + 15, owner->GetClientSize().width());
            pixels = pixels.Normalized();
            request.rect =
                QRect(pixels.left, pixels.top, pixels.right - pixels.left, pixels.bottom - pixels.top);
            request.font = GetLegendFont(*dc);
            const int device = dc->GetMapping().LPtoDP(QSize(0, std::abs(request.font.lfHeight))).height();
            request.font.lfHeight = request.font.lfHeight < 0 ? -device : device;
        }
        request.text = graph->GetName();
        request.graphId = graph->GetId();
        std::weak_ptr<bool> alive = m_alive;
        request.rename = [this, alive](const std::string& text, int id) {
            if (alive.lock())
                RenameGraph(text, id);
        };
        owner->CreateInPlaceEdit(request);
        return true;
    }
    set->UpdateAllLabels(this, MakeHint(HINT_DATA_CHANGE, CLabelData::SelectionChanged));
    if (!control)
        set->DeselectAllGraphs();
    if (shift) {
        for (int i = lastSelected; i <= hit; ++i)
            if (C2DGraph* g = set->FindGraphById(m_entries[static_cast<std::size_t>(i)].graphId))
                g->SetSelected(true);
    } else if (control) {
        graph->SetSelected(!graph->IsSelected());
    } else {
        graph->SetSelected(true);
    }
    Invalidate(true);
    set->NotifyDataChanged(this, CLabelData::SelectionChanged);
    manager->SetModified();
    return true;
}

bool C2DLegend::OnLButtonDblClk(int x, int y)
{
    CLabelManager* manager = GetManager();
    if (!ParentPanel() || !manager || !manager->HasWindow())
        return false;
    QPoint point;
    {
        ClientDC dc(manager->GetOwner());
        PrepareDC(*dc);
        point = dc->GetMapping().DPtoLP(QPoint(x, y));
    }
    const int hit = FindEntry(point);
    if (hit < 0)
        return false;
    C2DGraph* graph = GetGraphSet()->FindGraphById(m_entries[static_cast<std::size_t>(hit)].graphId);
    if (!graph)
        return false;
    EditSubSetProperties(graph->GetSubSet(), 1, ParentPanel()->GetBehaviour());
    return true;
}

bool C2DLegend::OnRButtonUp(int x, int y)
{
    C2DLabel* panel = ParentPanel();
    CLabelManager* manager = GetManager();
    if (!panel || (panel->GetBehaviour() & GRAPH_NO_MENU) || !LegendMenu().IsLoaded() || !manager ||
        !manager->HasWindow())
        return false;
    ILabelOwner* owner = manager->GetOwner();
    PopupMenuRequest request;
    request.popup = LegendMenu().Popup();
    request.screenPoint = owner->ClientToScreen(QPoint(x, y));
    if (!AnyListedSelected()) {
        request.grayed.insert(ID_LEGEND_PROPERTIES);
        request.reasons[ID_LEGEND_PROPERTIES] = plat::LoadString(IDS_NO_LEGEND_LINE_SELECTED);
    }
    owner->TrackPopupMenu(request);
    return true;
}

// ---- Commands ----

void C2DLegend::SetFont(const LOGFONT& font)
{
    InvalidateDeviceRect(true);
    m_font = font;
    m_useSetFont = 0;
    Invalidate(true);
}

void C2DLegend::OnFont()
{
    const int dpi = plat::CommonDialogs::FontDialogDpi();
    LOGFONT font = m_useSetFont ? GetGraphSet()->GetAxisFont() : m_font;
    font.lfHeight = PointsToDialogHeight(font.lfHeight, dpi);
    const bool ok = plat::CommonDialogs::ChooseFont(font);
    font.lfHeight = DialogHeightToPoints(font.lfHeight, dpi);
    if (!ok)
        return;
    SetFont(font);
    if (GetManager())
        GetManager()->SetModified();
}

void C2DLegend::OnReplace()
{
    LastReplace& last = Remembered();
    ReplaceDialogData data;
    data.find = last.find;
    data.replace = last.replace;
    data.matchCase = last.matchCase;
    data.noSelection = !AnyListedSelected();
    data.scope = data.noSelection ? 1 : 0;
    if (RunGraphDialog(IDD_REPLACE, data) != IDOK)
        return;
    C2DGraphSet* set = GetGraphSet();
    int count = 0;
    if (!data.find.empty()) {
        for (C2DGraph* graph : TakenGraphs(data.scope)) {
            std::string name = graph->GetName();
            const int found = ReplaceInName(name, data.find, data.replace, data.matchCase);
            if (found > 0 && count == 0) {
                set->UpdateAllLabels(this, MakeHint(HINT_DATA_CHANGE, CLabelData::GraphNamesChanged));
                InvalidateDeviceRect(true);
            }
            count += found;
            graph->SetName(name);
        }
    }
    if (count >= 1) {
        Invalidate(true);
        set->NotifyDataChanged(this, CLabelData::GraphNamesChanged);
        if (GetManager())
            GetManager()->SetModified();
    }
    plat::MessageBox(std::to_string(count) + " " + plat::LoadString(IDS_REPLACED),
                     MB_OK | MB_ICONINFORMATION);
    last.find = data.find;
    last.replace = data.replace;
    last.matchCase = data.matchCase;
}

void C2DLegend::Affix(bool prefix)
{
    AffixDialogData data;
    data.noSelection = !AnyListedSelected();
    data.scope = data.noSelection ? 1 : 0;
    if (RunGraphDialog(prefix ? IDD_ADD_PREFIX : IDD_ADD_SUFFIX, data) != IDOK || data.text.empty())
        return;
    C2DGraphSet* set = GetGraphSet();
    set->UpdateAllLabels(this, MakeHint(HINT_DATA_CHANGE, CLabelData::GraphNamesChanged));
    InvalidateDeviceRect(true);
    for (C2DGraph* graph : TakenGraphs(data.scope))
        graph->SetName(prefix ? data.text + graph->GetName() : graph->GetName() + data.text);
    Invalidate(true);
    set->NotifyDataChanged(this, CLabelData::GraphNamesChanged);
    if (GetManager())
        GetManager()->SetModified();
}

void C2DLegend::OnAddPrefix()
{
    Affix(true);
}
void C2DLegend::OnAddSuffix()
{
    Affix(false);
}

void C2DLegend::OnProperties()
{
    std::vector<C2DGraphSubSet*> candidates;
    if (m_subset) {
        candidates.push_back(m_subset);
    } else {
        for (const Entry& entry : m_entries) {
            const C2DGraph* graph = GetGraphSet()->FindGraphById(entry.graphId);
            if (graph && graph->IsSelected() &&
                std::find(candidates.begin(), candidates.end(), graph->GetSubSet()) == candidates.end())
                candidates.push_back(graph->GetSubSet());
        }
    }
    C2DGraphSubSet* chosen = ChooseSubSet(candidates);
    if (!chosen)
        return;
    const C2DLabel* panel = ParentPanel();
    EditSubSetProperties(chosen, 1, panel ? panel->GetBehaviour() : -1);
}

void C2DLegend::OnHide()
{
    if (GetManager())
        GetManager()->RemoveLabel(this);
}
