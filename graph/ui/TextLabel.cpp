#include "graph/ui/TextLabel.h"

#include "graph/ui/GraphMenus.h"
#include "graph/ui/LabelManager.h"
#include "platform/core/Archive.h"
#include "platform/core/DeviceContextExtras.h"
#include "platform/core/TextFit.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::uint8_t kTokenVersion = 1;
constexpr std::uint8_t kTokenKindVersion = 1;
constexpr std::uint8_t kTextLabelVersion = 1;
// The least a token reference takes in the stream.
constexpr std::size_t kMinReferenceBytes = 2;

SharedMenu& LabelMenu()
{
    static SharedMenu menu(IDR_LABEL_MENU);
    return menu;
}

// Margins read from a stream (HIMETRIC): ten metres either way at most.
constexpr int kMaxMargin = 1000000;

// A sum of token sizes, kept within what layouts may add to coordinates.
int Extent(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, 0, plat::kMaxTextExtent));
}

[[noreturn]] void BadSchema()
{
    throw plat::ArchiveException(plat::ArchiveException::badSchema);
}

} // namespace

// ---- CTextToken ----

CTextToken::CTextToken(const std::string& text, const LOGFONT* font, COLORREF color, bool endOfRow)
    : m_text(text), m_font(font ? std::make_unique<LOGFONT>(*font) : nullptr), m_color(color),
      m_endOfRow(endOfRow ? 1 : 0)
{
}

const plat::RuntimeClass* CTextToken::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CTextToken>("CTextToken", 0xFFFF, plat::Object::Class());
    return &cls;
}

void CTextToken::Serialize(plat::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kTokenVersion);
        ar.WriteString(m_text);
        ar.WriteInt32(m_font ? 1 : 0);
        if (m_font)
            plat::SerializeLogFont(ar, *m_font);
        ar.WriteUInt32(m_color);
        ar.WriteInt32(m_endOfRow);
        return;
    }
    ar.ReadVersionByte(kTokenVersion);
    m_text = ar.ReadString();
    m_font.reset();
    if (ar.ReadInt32() != 0) {
        auto font = std::make_unique<LOGFONT>();
        plat::SerializeLogFont(ar, *font);
        m_font = std::move(font);
    }
    m_color = ar.ReadUInt32();
    m_endOfRow = ar.ReadInt32() != 0 ? 1 : 0;
}

std::optional<LOGFONT> CTextToken::CreateFont(plat::DC& dc) const
{
    if (!m_font)
        return std::nullopt;
    LOGFONT font = *m_font;
    const int pixels = -plat::MulDiv(m_font->lfHeight, dc.GetDeviceCaps(LOGPIXELSY), 72);
    const int logical = dc.GetMapping().DPtoLP(QSize(0, std::abs(pixels))).height();
    font.lfHeight = pixels < 0 ? -logical : logical;
    return font;
}

CTextToken::FontScope::FontScope(plat::DC& dc, const CTextToken& token) : m_dc(dc)
{
    if (const std::optional<LOGFONT> font = token.CreateFont(dc))
        m_old = dc.SelectFont(*font);
}

CTextToken::FontScope::~FontScope()
{
    if (m_old)
        m_dc.SelectFont(*m_old);
}

// ---- CRow ----

CRow::CRow(const std::string& text, const LOGFONT* font, COLORREF color, unsigned align, bool endOfRow)
    : CTextToken(text, font, color, endOfRow), m_align(static_cast<int>(align))
{
}

const plat::RuntimeClass* CRow::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CRow>("CRow", 1, CTextToken::Class());
    return &cls;
}

void CRow::Serialize(plat::Archive& ar)
{
    CTextToken::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kTokenKindVersion);
        ar.WriteInt32(m_align);
        return;
    }
    ar.ReadVersionByte(kTokenKindVersion);
    m_align = ar.ReadInt32();
}

QSize CRow::Measure(plat::DC& dc, int availableWidth)
{
    return MeasureShown(dc, availableWidth, GetText());
}

QSize CRow::MeasureShown(plat::DC& dc, int, const std::string& shown)
{
    FontScope font(dc, *this);
    const QSize extent = dc.GetTextExtent(shown);
    return QSize(std::abs(extent.width()), std::abs(extent.height()));
}

std::string CRow::FitText(plat::DC& dc, const std::string& text, int room)
{
    return plat::FitTextAtWord(
        text, room, [&dc](const std::string& candidate) { return dc.GetTextExtent(candidate).width(); });
}

std::string CRow::FitFollowedText(plat::DC& dc, const std::string& text, int room)
{
    // Trailing blanks (rows laid out in columns end in some) would set the mark apart.
    const std::size_t end = text.find_last_not_of(" \t");
    const std::string shown = end == std::string::npos ? std::string() : text.substr(0, end + 1);
    return FitText(dc, shown.empty() ? std::string("\u2026") : shown + " \u2026", room);
}

std::string CRow::ShownText(plat::DC& dc, int room, bool followed)
{
    FontScope font(dc, *this);
    return followed ? FitFollowedText(dc, GetText(), room) : FitText(dc, GetText(), room);
}

void CRow::Draw(plat::DC& dc, const plat::Rect& rect)
{
    DrawShown(dc, rect, ShownText(dc, rect.right - rect.left, false));
}

void CRow::DrawShown(plat::DC& dc, const plat::Rect& rect, const std::string& shown)
{
    if (shown.empty())
        return;
    FontScope font(dc, *this);
    dc.SetTextColor(GetColor());
    dc.SetTextAlign(static_cast<unsigned>(m_align));
    int x = rect.left;
    if (m_align == static_cast<int>(TA_CENTER))
        x = (rect.left + rect.right) / 2;
    else if (m_align == static_cast<int>(TA_RIGHT))
        x = rect.right;
    dc.TextOut(x, rect.top, shown);
}

// ---- CParagraph ----

CParagraph::CParagraph(const std::string& text, const LOGFONT* font, COLORREF color, unsigned format,
                       bool endOfRow)
    : CTextToken(text, font, color, endOfRow), m_format(static_cast<int>(format))
{
}

const plat::RuntimeClass* CParagraph::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CParagraph>("CParagraph", 1, CTextToken::Class());
    return &cls;
}

void CParagraph::Serialize(plat::Archive& ar)
{
    CTextToken::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kTokenKindVersion);
        ar.WriteInt32(m_format);
        return;
    }
    ar.ReadVersionByte(kTokenKindVersion);
    m_format = ar.ReadInt32();
}

bool CParagraph::IsWrapping() const
{
    return (static_cast<unsigned>(m_format) & DT_WORDBREAK) != 0;
}

QSize CParagraph::Measure(plat::DC& dc, int availableWidth)
{
    FontScope font(dc, *this);
    plat::Rect rect{0, 0, availableWidth, 0};
    plat::DrawText(dc, GetText(), rect, static_cast<unsigned>(m_format) | DT_CALCRECT);
    return QSize(std::abs(rect.right - rect.left), std::abs(rect.bottom - rect.top));
}

void CParagraph::Draw(plat::DC& dc, const plat::Rect& rect)
{
    FontScope font(dc, *this);
    dc.SetTextColor(GetColor());
    plat::Rect r = rect;
    plat::DrawText(dc, GetText(), r, static_cast<unsigned>(m_format));
}

// ---- CTextLabel ----

CTextLabel::CTextLabel(CLabelManager* manager, CLabelData* data) : CLabel(manager, data)
{
    LabelMenu().Acquire();
    OnCommand(ID_LABEL_AUTOWIDTH, [this] { OnAutoWidth(); });
    OnCommand(ID_LABEL_AUTOHEIGHT, [this] { OnAutoHeight(); });
    OnCommand(ID_LABEL_HIDE, [this] { OnHide(); });
}

CTextLabel::~CTextLabel()
{
    LabelMenu().Release();
}

bool CTextLabel::IsMenuLoaded()
{
    return LabelMenu().IsLoaded();
}

const plat::RuntimeClass* CTextLabel::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CTextLabel>("CTextLabel", 1, CLabel::Class());
    return &cls;
}

void CTextLabel::Serialize(plat::Archive& ar)
{
    CLabel::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kTextLabelVersion);
        for (int margin : m_margins)
            ar.WriteInt32(margin);
        ar.WriteInt32(GetTokenCount());
        for (const auto& token : m_tokens)
            ar.WriteObject(token.get());
        return;
    }
    ar.ReadVersionByte(kTextLabelVersion);
    m_tokens.clear();
    for (int& margin : m_margins) {
        margin = ar.ReadInt32();
        if (margin < -kMaxMargin || margin > kMaxMargin)
            BadSchema();
    }
    const std::int32_t count = ar.ReadCount(kMinReferenceBytes);
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<plat::Object> token = ar.ReadObject(CTextToken::Class());
        if (!token)
            BadSchema();
        m_tokens.push_back(std::unique_ptr<CTextToken>(static_cast<CTextToken*>(token.release())));
    }
}

void CTextLabel::AddToken(std::unique_ptr<CTextToken> token)
{
    if (token)
        m_tokens.push_back(std::move(token));
}

void CTextLabel::RemoveAllTokens()
{
    m_tokens.clear();
}

void CTextLabel::SetMargins(int left, int top, int right, int bottom)
{
    m_margins = {left, top, right, bottom};
}

double CTextLabel::GetSmallestTextPixels(plat::DC& dc) const
{
    // A token without a font of its own writes in the context's font, which has no size given.
    double smallest = 0.0;
    for (const auto& token : m_tokens)
        if (const std::optional<LOGFONT> font = token->CreateFont(dc))
            smallest = SmallerText(smallest, FontPixels(dc, *font));
    return smallest;
}

QSize CTextLabel::MarginsSize(plat::DC& dc) const
{
    return dc.GetMapping().HimetricToLogical(QSize(m_margins[0] + m_margins[2], m_margins[1] + m_margins[3]));
}

int CTextLabel::AvailableWidth(plat::DC& dc, const QSize& margins)
{
    return IsLeftFixed() && IsRightFixed()
               ? Extent(static_cast<long long>(GetRightValue(dc)) - GetLeftValue(dc) - margins.width())
               : 0;
}

QSize CTextLabel::GetContentSize(plat::DC& dc)
{
    if (m_windowRows && plat::IsPrintingDC(dc))
        return ShownSize(dc, *m_windowRows);
    const QSize margins = MarginsSize(dc);
    long long width = margins.width();
    long long height = margins.height();
    const int available = AvailableWidth(dc, margins);
    long long rowWidth = 0;
    int rowHeight = 0;
    for (const auto& token : m_tokens) {
        const QSize size = token->Measure(dc, available);
        rowWidth += size.width();
        rowHeight = std::max(rowHeight, size.height());
        if (token->IsEndOfRow()) {
            height += rowHeight;
            width = std::max(width, rowWidth + margins.width());
            rowWidth = 0;
            rowHeight = 0;
        }
    }
    return QSize(Extent(width), Extent(height));
}

QSize CTextLabel::ShownSize(plat::DC& dc, const std::vector<Placed>& window)
{
    // The rows the window shows, each as high as its tokens are here and as wide as the texts the
    // window shows in it: a token before others in its row takes its whole width, as the layout
    // gives it; the last one of the row only what it shows.
    const QSize margins = MarginsSize(dc);
    long long width = margins.width();
    long long height = margins.height();
    const int available = AvailableWidth(dc, margins);
    long long rowWidth = 0;
    int rowHeight = 0;
    const std::size_t count = std::min(window.size(), m_tokens.size());
    for (std::size_t i = 0; i < count; ++i) {
        CTextToken& token = *m_tokens[i];
        const bool last = token.IsEndOfRow() || i + 1 == count || window[i + 1].row != window[i].row;
        const QSize size = token.Measure(dc, available);
        rowHeight = std::max(rowHeight, size.height());
        if (!last) {
            rowWidth += size.width();
            continue;
        }
        if (window[i].shown)
            rowWidth += token.MeasureShown(dc, available, window[i].text).width();
        height += rowHeight;
        width = std::max(width, rowWidth + margins.width());
        rowWidth = 0;
        rowHeight = 0;
    }
    return QSize(Extent(width), Extent(height));
}

std::vector<CTextLabel::Placed> CTextLabel::LayOut(plat::DC& dc)
{
    const std::vector<Placed>* window = m_windowRows && plat::IsPrintingDC(dc) ? &*m_windowRows : nullptr;
    const plat::Rect r = GetRect(dc);
    // The margins as the content size takes them, so a label as wide as its content holds its
    // widest row exactly.
    const plat::Mapping& mapping = dc.GetMapping();
    const QSize leftTop = mapping.HimetricToLogical(QSize(m_margins[0], m_margins[1]));
    const QSize both = MarginsSize(dc);
    // The logical y axis points upwards: the top margin comes off the top, the bottom one is added.
    const plat::Rect content{r.left + leftTop.width(), r.top - leftTop.height(),
                             r.right - (both.width() - leftTop.width()),
                             r.bottom + (both.height() - leftTop.height())};
    // What can show: the label where its parent placed it (a column cut at the plot's edge), within
    // the manager's logical space. A row that cannot show whole there is left out, or shows a mark
    // where it is cut: never a shorter text that reads as a whole one.
    const CLabelManager* manager = GetManager();
    const QSize space = CLabelManager::GetLogicalExtent();
    const long long shownLeft = std::max(content.left, 0);
    const long long shownRight = manager ? std::min(content.right, space.width()) : content.right;
    const long long shownTop = std::min(r.top, 0);
    const long long shownBottom = manager ? std::max(r.bottom, space.height()) : r.bottom;
    const int width = Extent(static_cast<long long>(content.right) - content.left);
    // On paper the window's rows, no more.
    const std::size_t rows = window ? (window->empty() ? 0 : window->back().row + 1) : m_tokens.size();
    long long x = content.left;
    long long y = content.top;
    // The height of the row that starts at a token, and the index after its last token.
    auto measureRow = [&](std::size_t first, int& height) {
        height = 0;
        std::size_t j = first;
        while (j < m_tokens.size()) {
            height = std::max(height, m_tokens[j]->Measure(dc, width).height());
            if (m_tokens[j++]->IsEndOfRow())
                break;
        }
        return j;
    };
    std::vector<Placed> placed;
    std::size_t row = 0;
    int rowHeight = 0;
    std::size_t rowEnd = 0;
    bool rowStart = true;
    bool rowShown = true;
    bool rowsLeftOut = false;
    for (std::size_t i = 0; i < m_tokens.size(); ++i) {
        CTextToken& token = *m_tokens[i];
        if (rowStart) {
            if (row >= rows)
                break;
            rowEnd = measureRow(i, rowHeight);
            rowStart = false;
            // A label shorter than its text (a column cut at the window's edge) lays out no row
            // that ends below it, in every context, clipped or not...
            if (y - rowHeight < shownBottom)
                break;
            rowShown = y <= shownTop && x >= shownLeft;
            // ... and its last row shown marks that rows follow, as a row cut short does, so a
            // heading left alone never reads as a whole box. The window's last row carries its
            // mark in its text already.
            rowsLeftOut = false;
            if (rowEnd < m_tokens.size() && row + 1 < rows) {
                int nextHeight = 0;
                measureRow(rowEnd, nextHeight);
                rowsLeftOut = y - rowHeight - nextHeight < shownBottom;
            }
        }
        const QSize size = token.Measure(dc, width);
        // Rows of many large tokens stop at the edge of what coordinates can hold.
        auto coordinate = [](long long v) {
            return static_cast<int>(
                std::clamp<long long>(v, -plat::kMaxTextExtent * 4LL, plat::kMaxTextExtent * 4LL));
        };
        Placed p;
        p.row = row;
        p.rect =
            plat::Rect{coordinate(x), coordinate(y), coordinate(x + size.width()), coordinate(y - rowHeight)};
        if (token.IsWrapping() || token.IsEndOfRow())
            p.rect.right = content.right;
        p.rect.right = coordinate(std::min<long long>(p.rect.right, shownRight));
        const int room = p.rect.right - p.rect.left;
        p.shown =
            rowShown && p.rect.left < p.rect.right && (!window || (i < window->size() && (*window)[i].shown));
        if (p.shown) {
            const bool followed = rowsLeftOut && i + 1 == rowEnd;
            // On paper the text the window shows, as it shows it.
            p.text = window && i < window->size() ? (*window)[i].text : token.ShownText(dc, room, followed);
        }
        placed.push_back(std::move(p));
        if (token.IsEndOfRow()) {
            x = content.left;
            y -= rowHeight;
            rowStart = true;
            ++row;
        } else {
            x = static_cast<long long>(placed.back().rect.left) + size.width();
        }
    }
    return placed;
}

void CTextLabel::DrawContents(plat::DC& dc)
{
    const std::vector<Placed> placed = LayOut(dc);
    for (std::size_t i = 0; i < placed.size(); ++i)
        if (placed[i].shown)
            m_tokens[i]->DrawShown(dc, placed[i].rect, placed[i].text);
}

void CTextLabel::TakeShownInWindow(plat::DC& dc)
{
    m_windowRows.reset();
    m_windowRows = LayOut(dc);
}

plat::LRESULT CTextLabel::OnMessage(unsigned message, plat::WPARAM, plat::LPARAM lParam)
{
    if (message != WM_RBUTTONUP || !LabelMenu().IsLoaded() || !GetManager() || !GetManager()->HasWindow())
        return 0;
    ILabelOwner* owner = GetManager()->GetOwner();
    PopupMenuRequest request;
    request.popup = LabelMenu().Popup();
    request.screenPoint = owner->ClientToScreen(QPoint(plat::LParamX(lParam), plat::LParamY(lParam)));
    if (!(IsLeftFixed() && IsRightFixed()))
        request.checked.insert(ID_LABEL_AUTOWIDTH);
    if (!(IsTopFixed() && IsBottomFixed()))
        request.checked.insert(ID_LABEL_AUTOHEIGHT);
    owner->TrackPopupMenu(request);
    return 1;
}
