#include "graph/Graph.h"

#include "graph/Axis.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/LineStyle.h"
#include "platform/core/Archive.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/NumberText.h"

#include <QPainter>

#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::uint8_t kGraphVersion = 2;
// Significant digits of the values in text exports ("%.10g").
constexpr int kExportDigits = 10;

// A field of a text export's header: tabs and line breaks would split the header, so they become
// blanks.
std::string HeaderField(std::string text)
{
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return text;
}

// The process-wide identifier counter. Graphs may be made on any thread (a calculation builds
// its curves on a worker), so the counter is atomic. Identifiers run 1, 2, ... INT_MAX and then
// start again at 1: they stay positive (0 names no graph, as in a column chart's base link), but
// after 2^31 - 1 graphs in one process a new graph can share its identifier with a graph made
// that long ago and still alive, and a look-up by identifier then finds the earlier one.
std::atomic<int> g_lastGraphId{0};

int NextGraphId()
{
    int last = g_lastGraphId.load(std::memory_order_relaxed);
    int next = 0;
    do
        next = last == INT_MAX ? 1 : last + 1;
    while (!g_lastGraphId.compare_exchange_weak(last, next, std::memory_order_relaxed));
    return next;
}

// The shared default that a style read from an archive stands for, or null: the sets never store
// the defaults, so a graph's record carries the only copy.
CLineStyle* SharedStyleFor(CLineStyle* style)
{
    for (int i = 0; i < graph::kDefaultLineStyleCount; ++i) {
        CLineStyle* shared = graph::GetDefaultLineStyle(i);
        if (shared && shared->GetName() == style->GetName() && shared->IsEqual(*style) &&
            shared->IsSolid() == style->IsSolid())
            return shared;
    }
    return nullptr;
}

QPainter::CompositionMode CompositionFor(int rop)
{
    return rop == R2_XORPEN ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_SourceOver;
}

int RopFor(QPainter::CompositionMode mode)
{
    return mode == QPainter::RasterOp_SourceXorDestination ? R2_XORPEN : R2_COPYPEN;
}

// The axes a graph's points are placed by: the set's X axis and the subset's axis, read once for
// a walk over the points. Before the graph has them, finite values are placeable.
class PlacingAxes {
public:
    PlacingAxes(const CAxis* xAxis, const C2DGraphSubSet* subset)
        : m_x(xAxis), m_y(subset ? subset->GetAxis() : nullptr)
    {
    }
    bool CanPlace(const C2DPoint& point) const
    {
        return (m_x ? m_x->CanPlace(point.X()) : std::isfinite(point.X())) &&
               (m_y ? m_y->CanPlace(point.Y()) : std::isfinite(point.Y()));
    }

private:
    const CAxis* m_x;
    const CAxis* m_y;
};

} // namespace

// ---- C2DGraph ----

C2DGraph::C2DGraph() : m_id(NextGraphId()) {}

C2DGraph::C2DGraph(const C2DGraph& other) : plat::Object(other)
{
    CopyGraph(other);
}

C2DGraph& C2DGraph::operator=(const C2DGraph& other)
{
    if (this != &other)
        CopyGraph(other); // an assigned graph keeps its own parent
    return *this;
}

C2DGraph::~C2DGraph() = default;

void C2DGraph::CopyGraph(const C2DGraph& other)
{
    m_id = other.m_id;
    m_name = other.m_name;
    m_toolTipText = other.m_toolTipText;
    m_color = other.m_color;
    m_penWidth = other.m_penWidth;
    if (other.m_ownStyle && other.m_lineStyle == other.m_ownStyle.get()) {
        m_ownStyle = std::make_unique<CLineStyle>(*other.m_ownStyle);
        m_lineStyle = m_ownStyle.get();
    } else {
        m_ownStyle.reset();
        m_lineStyle = other.m_lineStyle;
    }
    m_rasterOp = other.m_rasterOp;
    m_interactive = other.m_interactive;
    m_inLegend = other.m_inLegend;
    m_hidden = other.m_hidden;
    m_selected = other.m_selected;
    m_invalid = false;
}

int C2DGraph::GetLastId()
{
    return g_lastGraphId.load(std::memory_order_relaxed);
}

const plat::RuntimeClass* C2DGraph::Class()
{
    static const auto cls = plat::RuntimeClass::Make<C2DGraph>("C2DGraph", 0xFFFF, plat::Object::Class());
    return &cls;
}

void C2DGraph::Serialize(plat::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kGraphVersion);
        ar.WriteString(m_name);
        ar.WriteString(m_toolTipText);
        ar.WriteUInt32(m_color);
        ar.WriteInt32(m_penWidth);
        ar.WriteOptionalObject(m_lineStyle);
        ar.WriteInt32(m_rasterOp);
        ar.WriteBool(m_interactive);
        ar.WriteBool(m_inLegend);
        ar.WriteBool(m_hidden);
        return;
    }

    const std::uint8_t version = ar.ReadVersionByte(1, kGraphVersion);
    m_name = ar.ReadString();
    m_toolTipText = ar.ReadString();
    m_color = ar.ReadUInt32();
    m_penWidth = ar.ReadInt32();
    SetLineStyle(nullptr);
    if (ar.ReadInt32() != 0) {
        // Another kind of object in the place of the style leaves the graph without one. The
        // object read belongs to the stream and may die with it: the graph keeps a shared default
        // or a copy of its own.
        if (auto* style = plat::DynamicDowncast<CLineStyle>(ar.ReadReference())) {
            if (CLineStyle* shared = SharedStyleFor(style)) {
                m_lineStyle = shared;
            } else {
                m_ownStyle = std::make_unique<CLineStyle>(*style);
                m_lineStyle = m_ownStyle.get();
            }
        }
    }
    m_rasterOp = ar.ReadInt32();
    m_interactive = ar.ReadBool();
    m_inLegend = ar.ReadBool();
    m_hidden = version >= 2 ? ar.ReadBool() : false;
    m_selected = false;
}

C2DGraphSet* C2DGraph::GetGraphSet() const
{
    return m_subSet ? m_subSet->GetParent() : nullptr;
}

CAxis* C2DGraph::GetXAxis() const
{
    const C2DGraphSet* set = GetGraphSet();
    return set ? set->GetXAxis() : nullptr;
}

CAxis* C2DGraph::GetYAxis() const
{
    return m_subSet && m_subSet->GetParent() ? m_subSet->GetAxis() : nullptr;
}

COLORREF C2DGraph::GetColor(const plat::DC* dc, bool pure) const
{
    return pure ? m_color : DrawingColor(m_color, dc);
}

COLORREF C2DGraph::DrawingColor(COLORREF stored, const plat::DC* dc) const
{
    COLORREF color = stored;
    const C2DGraphSet* set = GetGraphSet();
    if (IsSelected() && !(set && set->GetNoSelectionHighlight()))
        color = graph::kHighlightColor;
    else if (IsHidden() && set && set->GetShowHiddenGraphs())
        color = set->GetHiddenGraphColor();
    if (m_rasterOp == R2_XORPEN && dc)
        color = (color ^ dc->GetBkColor()) & 0x00FFFFFF;
    return color;
}

void C2DGraph::SetLineStyle(CLineStyle* style)
{
    m_lineStyle = style;
    if (m_ownStyle && style != m_ownStyle.get())
        m_ownStyle.reset();
}

void C2DGraph::SetSelected(bool on)
{
    if (on != m_selected)
        m_invalid = true;
    m_selected = on;
}

void C2DGraph::BeginDraw(plat::DC& dc, const plat::Rect&)
{
    QPainter& painter = dc.Painter();
    m_savedRasterOp = RopFor(painter.compositionMode());
    painter.setCompositionMode(CompositionFor(m_rasterOp));
}

void C2DGraph::Draw(plat::DC&, const plat::Rect&)
{
    m_invalid = false;
}

void C2DGraph::EndDraw(plat::DC& dc, const plat::Rect&)
{
    dc.Painter().setCompositionMode(CompositionFor(m_savedRasterOp));
}

void C2DGraph::DrawLine(plat::DC& dc, int x1, int y1, int x2, int y2)
{
    if (m_lineStyle) {
        m_lineStyle->DrawLine(dc, x1, y1, x2, y2);
        return;
    }
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

void C2DGraph::AddLine(const plat::Mapping& mapping, std::vector<QPoint>& ends, int x1, int y1, int x2,
                       int y2)
{
    if (m_lineStyle) {
        m_lineStyle->AddLine(mapping, ends, x1, y1, x2, y2);
        return;
    }
    ends.emplace_back(x1, y1);
    ends.emplace_back(x2, y2);
}

void C2DGraph::ResetLineStyle()
{
    if (m_lineStyle)
        m_lineStyle->ResetDash();
}

// ---- C2DPointSkeleton ----

const plat::RuntimeClass* C2DPointSkeleton::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<C2DPointSkeleton>("C2DPointSkeleton", 0xFFFF, C2DGraph::Class());
    return &cls;
}

void C2DPointSkeleton::SetData(const graph::_2D_GRAPH_DATA& data)
{
    SetName(data.name);
    SetToolTipText(data.toolTipText);
    SetColor(data.color);
    SetPenWidth(data.penWidth);
    SetLineStyle(data.lineStyle);
    SetInteractive(data.interactive);
    SetInLegend(data.inLegend);
    SetHidden(data.hidden);
}

void C2DPointSkeleton::GetXRange(double& xMin, double& xMax) const
{
    xMin = DBL_MAX;
    xMax = -DBL_MAX;
    const PlacingAxes axes(GetXAxis(), GetSubSet());
    const int count = GetPointCount();
    for (int i = 0; i < count; ++i) {
        const C2DPoint p = GetPoint(i);
        if (!axes.CanPlace(p))
            continue;
        if (p.X() < xMin)
            xMin = p.X();
        if (p.X() > xMax)
            xMax = p.X();
    }
}

void C2DPointSkeleton::GetYRange(double x1, double x2, double& yMin, double& yMax) const
{
    yMin = DBL_MAX;
    yMax = -DBL_MAX;
    auto take = [&](double y) {
        if (y < yMin)
            yMin = y;
        if (y > yMax)
            yMax = y;
    };
    const PlacingAxes axes(GetXAxis(), GetSubSet());
    const int count = GetPointCount();
    C2DPoint prev;
    bool prevPlaceable = false;
    for (int i = 0; i < count; ++i) {
        const C2DPoint cur = GetPoint(i);
        // A point the axes cannot place is not drawn, nor are the segments that end in it.
        const bool placeable = axes.CanPlace(cur);
        if (placeable && x1 <= cur.X() && cur.X() <= x2)
            take(cur.Y());
        if (i > 0 && placeable && prevPlaceable) {
            // A segment that crosses a border of the window contributes its value there.
            const double dx = cur.X() - prev.X();
            const double dy = cur.Y() - prev.Y();
            if (x1 > prev.X() || x1 > cur.X()) {
                const double t = (x1 - prev.X()) / dx;
                if (t >= 0.0 && t <= 1.0)
                    take(prev.Y() + t * dy);
            }
            if (x2 < prev.X() || x2 < cur.X()) {
                const double t = (x2 - prev.X()) / dx;
                if (t >= 0.0 && t <= 1.0)
                    take(prev.Y() + t * dy);
            }
        }
        prev = cur;
        prevPlaceable = placeable;
    }
}

bool C2DPointSkeleton::GetValueAt(double x, double& y) const
{
    const int count = GetPointCount();
    C2DPoint prev;
    for (int i = 0; i < count; ++i) {
        const C2DPoint cur = GetPoint(i);
        if (cur.X() == x) {
            y = cur.Y();
            return true;
        }
        if (i > 0 && ((prev.X() < x && x < cur.X()) || (cur.X() < x && x < prev.X()))) {
            y = prev.Y() + (x - prev.X()) * (cur.Y() - prev.Y()) / (cur.X() - prev.X());
            return true;
        }
        prev = cur;
    }
    return false;
}

void C2DPointSkeleton::ExportText(std::string& file, int format) const
{
    if (format != 1 && format != 2)
        return;
    const int count = GetPointCount();
    if (format == 2)
        file += std::to_string(count) + "\n";
    // The header names both axes with their units and the graph, so a block read on its own
    // says what it holds.
    const C2DGraphSubSet* subset = GetSubSet();
    const C2DGraphSet* set = GetGraphSet();
    file += HeaderField(set ? graph::AxisTitle(set->GetXAxisQuantity(), set->GetXAxisUnits()) : std::string());
    file += '\t';
    file += HeaderField(subset ? graph::AxisTitle(subset->GetAxisQuantity(), subset->GetAxisUnits()) : std::string());
    file += '\t';
    file += HeaderField(GetName());
    file += '\n';
    for (int i = 0; i < count; ++i) {
        const C2DPoint p = GetPoint(i);
        file += plat::FormatGeneral(p.X(), kExportDigits);
        file += '\t';
        file += plat::FormatGeneral(p.Y(), kExportDigits);
        file += '\n';
    }
    file += '\n';
}

// ---- Free functions ----

graph::ScopedAxisMapping::ScopedAxisMapping(CAxis& xAxis, CAxis& yAxis, const plat::Rect& plot)
    : m_x(xAxis), m_y(yAxis)
{
    const CAxis::ScreenRange x = m_x.SetScreenRange(plot.left, plot.right);
    const CAxis::ScreenRange y = m_y.SetScreenRange(plot.bottom, plot.top);
    m_saved[0] = x.start;
    m_saved[1] = x.end;
    m_saved[2] = y.start;
    m_saved[3] = y.end;
}

graph::ScopedAxisMapping::~ScopedAxisMapping()
{
    m_x.RestoreScreenRange({m_saved[0], m_saved[1]});
    m_y.RestoreScreenRange({m_saved[2], m_saved[3]});
}

namespace {

int OutCode(const C2DPoint& p, double x1, double x2, double y1, double y2)
{
    int code = 0;
    if (p.X() < x1)
        code |= 1;
    if (p.X() > x2)
        code |= 2;
    if (p.Y() < y1)
        code |= 4;
    if (p.Y() > y2)
        code |= 8;
    return code;
}

} // namespace

bool ClipSegment(C2DPoint& p1, C2DPoint& p2, double x1, double x2, double y1, double y2)
{
    int codes[2] = {OutCode(p1, x1, x2, y1, y2), OutCode(p2, x1, x2, y1, y2)};
    if (codes[0] & codes[1])
        return false;
    if (codes[0] == 0 && codes[1] == 0)
        return true;

    struct Border {
        int bit;
        double ex, ey, gx, gy;
    };
    const Border borders[4] = {
        {1, x1, y1, 0.0, y2 - y1}, // left
        {2, x2, y1, 0.0, y2 - y1}, // right
        {4, x1, y1, x2 - x1, 0.0}, // bottom
        {8, x1, y2, x2 - x1, 0.0}, // top
    };

    double dx = p2.X() - p1.X();
    double dy = p2.Y() - p1.Y();
    C2DPoint* ends[2] = {&p1, &p2};
    for (int k = 0; k < 2; ++k) {
        const int bits = codes[k];
        for (const Border& b : borders) {
            if (!(bits & b.bit))
                continue;
            const double num = (b.ex - p1.X()) * dy - (b.ey - p1.Y()) * dx;
            const double den = b.gy * dx - b.gx * dy;
            // A quotient of 1e154 or more counts as parallel: it would overflow the products below.
            if (den != 0.0 && std::log10(std::fabs(num)) - std::log10(std::fabs(den)) < 154.0) {
                const double s = num / den;
                const double t =
                    dx != 0.0 ? ((b.ex - p1.X()) + s * b.gx) / dx : ((b.ey - p1.Y()) + s * b.gy) / dy;
                if (s >= 0.0 && s <= 1.0 && t >= 0.0 && t <= 1.0) {
                    ends[k]->SetX(b.ex + s * b.gx);
                    ends[k]->SetY(b.ey + s * b.gy);
                    dx = p2.X() - p1.X();
                    dy = p2.Y() - p1.Y();
                    codes[k] = 0;
                }
                continue;
            }
            // A window of no height with the segment lying on it.
            if (p1.Y() == p2.Y() && y1 == p2.Y() && y1 == y2) {
                for (int j = 0; j < 2; ++j) {
                    if (codes[j] & 1)
                        ends[j]->SetX(x1);
                    if (codes[j] & 2)
                        ends[j]->SetX(x2);
                }
                return true;
            }
        }
    }
    return codes[0] == 0 && codes[1] == 0;
}

double HimetricDistance(const plat::DC& dc, int xa, int ya, int xb, int yb)
{
    return dc.GetMapping().LogicalToHimetricLength(double(xb) - xa, double(yb) - ya);
}
