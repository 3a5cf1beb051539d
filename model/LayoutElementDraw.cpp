// The schematic of a line element: its drawing rows, its box and the drawing primitives that the
// device symbols share.

#include "model/LayoutElement.h"

#include "model/LayoutElementRow.h"

#include "platform/core/DeviceContext.h"
#include "platform/core/GdiConvert.h"
#include "settings/AppOptions.h"
#include "settings/ZorSettings.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// The name line above the symbol box.
constexpr int kNameLineHeight = 17;
// The row of a device that holds no devices yet.
constexpr int kEmptyRowWidth = 40;
constexpr int kEmptyRowHeight = 50;

// Font of the element names.
LOGFONT NameFont()
{
    constexpr std::uint8_t kAnsiCharset = 0;
    constexpr std::uint8_t kSwissFamily = 0x20;
    LOGFONT font;
    font.lfHeight = 16;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = kAnsiCharset;
    font.lfPitchAndFamily = kSwissFamily;
    plat::SetFaceName(font, "System");
    return font;
}

// Keeps the attributes the primitives change and draws with a transparent background meanwhile.
class DrawingState {
public:
    explicit DrawingState(plat::DC& dc)
        : m_dc(dc), m_pen(dc.GetPen()), m_brush(dc.GetBrush()), m_font(dc.GetFont()),
          m_textColour(dc.GetTextColor()), m_bkMode(dc.SetBkMode(TRANSPARENT))
    {
    }
    ~DrawingState()
    {
        m_dc.SelectPen(m_pen);
        m_dc.SelectBrush(m_brush);
        m_dc.SelectFont(m_font);
        m_dc.SetTextColor(m_textColour);
        m_dc.SetBkMode(m_bkMode);
    }
    DrawingState(const DrawingState&) = delete;
    DrawingState& operator=(const DrawingState&) = delete;

private:
    plat::DC& m_dc;
    plat::Pen m_pen;
    plat::Brush m_brush;
    LOGFONT m_font;
    COLORREF m_textColour;
    int m_bkMode;
};

} // namespace

// ------------------------------------------------------------------------------------------------
// Rows

void CLayoutElement::DeleteRows()
{
    m_rows.clear();
}

void CLayoutElement::BuildRows()
{
    DeleteRows();
    const std::vector<CLayoutElement*> items = BuildItems();

    auto newRow = [this]() {
        auto row = std::make_unique<CLayoutElementRow>(this);
        row->SetX(m_x + m_leftMargin);
        row->SetY(0);
        row->SetSpacing(GetElementSpacing(*row));
        row->SetIndent(GetRowIndent(*row));
        m_rows.push_back(std::move(row));
        return m_rows.back().get();
    };
    if (items.empty()) {
        // A device that holds the line's devices but none yet (a mill or loop without stands, a
        // roller conveyor without sections) keeps the extent of a small device, its pass line
        // drawn through the empty row.
        if (IsOfKind(ElementKind::Mill) || IsOfKind(ElementKind::ReversingMill) ||
            IsOfKind(ElementKind::Loop) || IsOfKind(ElementKind::Stelmor)) {
            CLayoutElementRow* row = newRow();
            row->SetFixedWidth(kEmptyRowWidth);
            row->SetFixedHeight(kEmptyRowHeight);
        }
        return;
    }
    // A further row takes its direction from the element before the item is placed in it, so the
    // item builds its own rows the way it will be drawn.
    auto startRowWith = [&](CLayoutElement* item) {
        CLayoutElementRow* row = newRow();
        const bool reversed = IsRowReversed(*row);
        item->SetReversed(reversed ? 1 : 0);
        if (reversed)
            row->AddElementAtHead(item);
        else
            row->AddElement(item);
    };

    newRow()->AddElement(items.front());
    for (std::size_t i = 1; i < items.size(); ++i) {
        CLayoutElement* item = items[i];
        CLayoutElementRow* row = m_rows.back().get();
        if (IsRowReversed(*row)) {
            item->SetReversed(1);
            CLayoutElement* removed = nullptr;
            if (row->AddElementAtHead(item, &removed))
                continue;
            // A full row running right to left keeps what it held; the item opens the next row.
            row->RemoveElement(item);
            row->InsertElement(row->GetElementCount(), removed);
            row->ArrangeElements();
            startRowWith(item);
            continue;
        }
        item->SetReversed(0);
        if (!row->AddElement(item))
            startRowWith(item);
    }
}

void CLayoutElement::PositionRows()
{
    if (m_rows.empty())
        return;
    CLayoutElementRow* previous = nullptr;
    for (const auto& row : m_rows) {
        row->SetY(previous ? previous->GetBottom() + m_rowSpacing : GetTop() + m_topMargin);
        row->AlignElements();
        previous = row.get();
    }
}

void CLayoutElement::FitNameWidth(plat::DC& dc)
{
    for (CLayoutElement* item : BuildItems())
        item->FitNameWidth(dc);
}

bool CLayoutElement::IsRowFull(const CLayoutElementRow&) const
{
    return false;
}

bool CLayoutElement::IsRowReversed(const CLayoutElementRow&) const
{
    return m_reversed != 0;
}

int CLayoutElement::GetRowIndent(const CLayoutElementRow&) const
{
    return 0;
}

int CLayoutElement::GetElementSpacing(const CLayoutElementRow&) const
{
    return 0;
}

// ------------------------------------------------------------------------------------------------
// Geometry

int CLayoutElement::GetHeightAbove() const
{
    if (m_rows.empty())
        return m_topMargin;
    return m_topMargin + m_rows.front()->GetMaxHeightAbove();
}

int CLayoutElement::GetHeightBelow() const
{
    if (m_rows.empty())
        return m_bottomMargin;
    int height = m_rows.front()->GetMaxHeightBelow();
    for (std::size_t i = 1; i < m_rows.size(); ++i)
        height += m_rowSpacing + m_rows[i]->GetHeight();
    return height + m_bottomMargin;
}

int CLayoutElement::GetWidth() const
{
    int widest = 0;
    for (const auto& row : m_rows)
        widest = std::max(widest, row->GetWidth());
    return m_leftMargin + widest + m_rightMargin;
}

bool CLayoutElement::HitTest(int x, int y) const
{
    return m_x < x && x < GetRight() && GetTop() < y && y < GetBottom();
}

CLayoutElementRow* CLayoutElement::GetRow(int index) const
{
    if (index < 0 || index >= GetRowCount())
        throw std::invalid_argument("row index outside the drawing rows");
    return m_rows[static_cast<std::size_t>(index)].get();
}

int CLayoutElement::IndexOfRow(const CLayoutElementRow* row) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].get() == row)
            return static_cast<int>(i);
    }
    return -1;
}

int CLayoutElement::GetLeafWidth() const
{
    int width = 0;
    for (const CLayoutElement* item : BuildItems())
        width += item->HasChildren() ? item->GetLeafWidth() : item->GetWidth();
    return width;
}

// ------------------------------------------------------------------------------------------------
// Picking

CLayoutElement* CLayoutElement::HitTestSelect(int x, int y)
{
    if (HitTest(x, y) && IsSelectable()) {
        m_selected = 1;
        return this;
    }
    for (CLayoutElement* item : BuildItems()) {
        if (CLayoutElement* hit = item->HitTestSelect(x, y))
            return hit;
    }
    return nullptr;
}

// ------------------------------------------------------------------------------------------------
// Drawing

COLORREF CLayoutElement::GetSymbolColour() const
{
    SAppOptions defaults;
    const CZorSettings* settings = GetZorSettings();
    const SAppOptions& options = settings ? settings->GetOptions() : defaults;
    return static_cast<COLORREF>(m_selected ? options.SelColor : options.FrameColor);
}

int CLayoutElement::GetNameWidth(plat::DC& dc) const
{
    const LOGFONT previous = dc.SelectFont(NameFont());
    const int width = dc.GetTextExtent(GetName()).width();
    dc.SelectFont(previous);
    return width;
}

void CLayoutElement::Draw(plat::DC& dc) const
{
    for (const auto& row : m_rows)
        row->Draw(dc);
}

void CLayoutElement::DrawRowOutline(plat::DC&, const CLayoutElementRow&) const {}

void CLayoutElement::DrawRowBaseLine(plat::DC&, const CLayoutElementRow&) const {}

void CLayoutElement::DrawRowLinks(plat::DC&, const CLayoutElementRow&) const {}

void CLayoutElement::DrawLine(plat::DC& dc, int x1, int x2, int y, COLORREF colour) const
{
    DrawingState state(dc);
    dc.SelectPen(plat::Pen{PS_SOLID, 2, colour, {}});
    dc.MoveTo(x1, y);
    dc.LineTo(x2, y);
}

void CLayoutElement::DrawName(plat::DC& dc) const
{
    DrawingState state(dc);
    const COLORREF colour = GetSymbolColour();
    dc.SelectPen(plat::Pen{PS_SOLID, 1, colour, {}});
    dc.SetTextColor(colour);
    dc.SelectFont(NameFont());
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    // A name wider than the symbol is cut to it, so it never runs over its neighbours.
    const std::string name = FitTextToWidth(dc, GetName(), GetWidth());
    const int textWidth = dc.GetTextExtent(name).width();
    dc.TextOut(m_x + (GetWidth() - textWidth) / 2, GetTop(), name);
}

void CLayoutElement::DrawFrame(plat::DC& dc, const plat::Rect& rect, bool fill) const
{
    DrawingState state(dc);
    if (fill)
        dc.Rectangle(rect);
    dc.Polyline({{rect.left, rect.top},
                 {rect.right, rect.top},
                 {rect.right, rect.bottom},
                 {rect.left, rect.bottom},
                 {rect.left, rect.top}});
}

void CLayoutElement::DrawSymbolFrame(plat::DC& dc) const
{
    DrawingState state(dc);
    dc.SelectPen(plat::Pen{PS_DOT, m_selected ? 2 : 1, GetSymbolColour(), {}});
    DrawFrame(dc, plat::Rect{m_x, GetTop() + kNameLineHeight, GetRight(), GetBottom()}, false);
}

void CLayoutElement::DrawNameAndFrame(plat::DC& dc) const
{
    DrawName(dc);
    DrawSymbolFrame(dc);
}

// ------------------------------------------------------------------------------------------------
// Names and tool tips

std::string FitTextToWidth(plat::DC& dc, const std::string& text, int width)
{
    if (dc.GetTextExtent(text).width() <= width)
        return text;
    const std::string ellipsis = "...";
    // Whole characters go: the continuation bytes of UTF-8 with their lead byte. A longer start is
    // never narrower, so the longest that leaves room for the ellipsis is found by halving, and a
    // long name is measured a few dozen times, not once for every character it gives up.
    std::vector<std::size_t> ends; // where a start may end: before a character, or with the text
    for (std::size_t i = 1; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            ends.push_back(i);
    ends.push_back(text.size());
    std::size_t fitting = 0;        // the starts shorter than this one fit
    std::size_t over = ends.size(); // this one and the longer ones do not
    while (fitting < over) {
        const std::size_t middle = fitting + (over - fitting) / 2;
        if (dc.GetTextExtent(text.substr(0, ends[middle]) + ellipsis).width() <= width)
            fitting = middle + 1;
        else
            over = middle;
    }
    return fitting == 0 ? ellipsis : text.substr(0, ends[fitting - 1]) + ellipsis;
}

const CLayoutElement* FindElementAt(const CLayoutElement& element, int x, int y)
{
    // The rows as last arranged hold what is drawn.
    for (int r = 0; r < element.GetRowCount(); ++r) {
        const CLayoutElementRow& row = *element.GetRow(r);
        for (int i = 0; i < row.GetElementCount(); ++i) {
            if (const CLayoutElement* inner = FindElementAt(*row.GetElement(i), x, y))
                return inner;
        }
    }
    return element.HitTest(x, y) ? &element : nullptr;
}
