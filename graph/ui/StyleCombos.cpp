#include "graph/ui/StyleCombos.h"

#include "graph/LineStyle.h"
#include "graph/Mark.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/Strings.h"
#include "platform/core/SystemColors.h"
#include "platform/ui/CommonDialogs.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <cstdlib>

namespace {

// One numeric field of a list: digits up to the next "|"; false when no "|" follows.
bool NumberField(const std::string& text, std::size_t& pos, std::int64_t& value)
{
    const std::size_t bar = text.find('|', pos);
    if (bar == std::string::npos)
        return false;
    value = std::strtoll(text.substr(pos, bar - pos).c_str(), nullptr, 10);
    pos = bar + 1;
    return true;
}

std::string NameField(const std::string& text, std::size_t& pos)
{
    const std::size_t bar = text.find('|', pos);
    std::string name = text.substr(pos, bar == std::string::npos ? std::string::npos : bar - pos);
    pos = bar == std::string::npos ? text.size() : bar + 1;
    return name;
}

template <int Numbers> std::vector<ListItem> ParseList(const std::string& text)
{
    std::vector<ListItem> items;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::int64_t values[Numbers] = {};
        for (int i = 0; i < Numbers; ++i)
            if (!NumberField(text, pos, values[i]))
                return items;
        ListItem item;
        item.value = Numbers == 3
                         ? (values[0] & 0xFF) | ((values[1] & 0xFF) << 8) | ((values[2] & 0xFF) << 16)
                         : values[0];
        item.name = NameField(text, pos);
        items.push_back(item);
    }
    return items;
}

class StyleDelegate : public QStyledItemDelegate {
public:
    explicit StyleDelegate(CStyleComboBox* box) : QStyledItemDelegate(box), m_box(box) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        plat::DC dc(*painter);
        m_box->DrawItem(dc, option.rect, index.row(), (option.state & QStyle::State_Selected) != 0,
                        (option.state & QStyle::State_Enabled) != 0);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + 4));
        return size;
    }

private:
    CStyleComboBox* m_box;
};

plat::Rect ToRect(const QRect& r)
{
    return plat::Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

} // namespace

std::vector<ListItem> ParseColorList(const std::string& text)
{
    return ParseList<3>(text);
}

std::vector<ListItem> ParseValueList(const std::string& text)
{
    return ParseList<1>(text);
}

std::vector<std::string> ParseNameList(const std::string& text)
{
    std::vector<std::string> names;
    std::size_t pos = 0;
    while (pos < text.size())
        names.push_back(NameField(text, pos));
    return names;
}

int MarkTypeFromName(const std::string& name)
{
    static const char* const names[] = {"no mark",        "square",   "hollow square",   "circle",
                                        "hollow circle",  "triangle", "hollow triangle", "diamond",
                                        "hollow diamond", "asterisk"};
    for (int i = 0; i < 10; ++i)
        if (name == names[i])
            return i;
    auto positive = [](const std::string& digits) {
        const long value = std::strtol(digits.c_str(), nullptr, 10);
        return value > 0 && value <= 0x7FFFFFFF ? static_cast<int>(value) : 0;
    };
    if (name.compare(0, 6, "bitmap") == 0)
        return name.size() > 7 ? positive(name.substr(7)) : 0;
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
        return positive(name);
    return 0;
}

// ---- CStyleComboBox ----

CStyleComboBox::CStyleComboBox(QWidget* parent) : QComboBox(parent)
{
    setItemDelegate(new StyleDelegate(this));
}

int CStyleComboBox::AddString(const std::string& text, std::int64_t data)
{
    return InsertString(count(), text, data);
}

int CStyleComboBox::InsertString(int index, const std::string& text, std::int64_t data)
{
    insertItem(index, QString::fromStdString(text), QVariant::fromValue<qlonglong>(data));
    return index;
}

std::int64_t CStyleComboBox::GetItemData(int index) const
{
    return index >= 0 && index < count() ? itemData(index).toLongLong() : 0;
}

std::string CStyleComboBox::GetLBText(int index) const
{
    return index >= 0 && index < count() ? itemText(index).toStdString() : std::string();
}

int CStyleComboBox::FindItemData(std::int64_t data, bool skipMore) const
{
    for (int i = 0; i < count(); ++i) {
        if (skipMore && CColorComboBox::IsMoreItemText(GetLBText(i)))
            continue;
        if (GetItemData(i) == data)
            return i;
    }
    return -1;
}

int CStyleComboBox::SampleWidth(const plat::DC& dc) const
{
    return plat::MulDiv(450, dc.GetMapping().DpiX(), 2540);
}

int CStyleComboBox::SampleRoom() const
{
    // The sample is 450 HIMETRIC wide, 3 pixels in, and the text follows 3 pixels after it.
    return plat::MulDiv(450, logicalDpiX(), 2540) + 6;
}

QSize CStyleComboBox::sizeHint() const
{
    return QComboBox::sizeHint() + QSize(SampleRoom(), 0);
}

QSize CStyleComboBox::minimumSizeHint() const
{
    return QComboBox::minimumSizeHint() + QSize(SampleRoom(), 0);
}

void CStyleComboBox::DrawItem(plat::DC& dc, const QRect& rect, int index, bool selected, bool enabled)
{
    if (index < 0)
        return;
    dc.FillSolidRect(ToRect(rect), plat::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int x = DrawSample(dc, rect, index, selected);
    if (x >= 0)
        DrawText(dc, rect, x, GetLBText(index), selected, enabled);
}

void CStyleComboBox::DrawText(plat::DC& dc, const QRect& rect, int x, const std::string& text, bool selected,
                              bool enabled)
{
    const COLORREF oldText = dc.GetTextColor();
    const COLORREF oldBack = dc.GetBkColor();
    const unsigned oldAlign = dc.SetTextAlign(TA_BOTTOM);
    if (selected) {
        dc.SetTextColor(plat::GetSysColor(COLOR_HIGHLIGHTTEXT));
        dc.SetBkColor(plat::GetSysColor(COLOR_HIGHLIGHT));
    } else if (GreyTextWhenDisabled()) {
        dc.SetTextColor(plat::GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        dc.SetBkColor(plat::GetSysColor(COLOR_WINDOW));
    }
    const int height = rect.height();
    const int a = dc.GetTextExtent("A").height();
    const int bottom = rect.bottom() + 1;
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(x, bottom - (height - a) / 2, text);
    dc.SetBkMode(oldMode);
    dc.SetTextAlign(oldAlign);
    dc.SetTextColor(oldText);
    dc.SetBkColor(oldBack);
}

void CStyleComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (currentIndex() < 0)
        return;
    painter.save();
    painter.setClipRect(field);
    plat::DC dc(painter);
    DrawItem(dc, field, currentIndex(), hasFocus(), isEnabled());
    painter.restore();
}

// ---- CColorComboBox ----

bool CColorComboBox::IsMoreItemText(const std::string& text)
{
    return text.size() >= 3 && text.compare(text.size() - 3, 3, "...") == 0;
}

void CColorComboBox::InitColors()
{
    ResetContent();
    AddColors(plat::LoadString(IDS_COLOR_LIST));
    AddMoreColors();
}

void CColorComboBox::AddColors(const std::string& list)
{
    for (const ListItem& item : ParseColorList(list))
        AddString(item.name, item.value);
}

void CColorComboBox::AddMoreColors()
{
    AddString(plat::LoadString(IDS_MORE_COLORS), 0);
}

int CColorComboBox::DrawSample(plat::DC& dc, const QRect& rect, int index, bool)
{
    if (IsMoreItemText(GetLBText(index)))
        return rect.left() + 6;
    const int w = SampleWidth(dc);
    const int h = rect.height();
    const plat::Pen oldPen = dc.SelectPen(plat::Pen{PS_SOLID, 0, RGB(0, 0, 0), {}});
    const plat::Brush oldBrush =
        dc.SelectBrush(plat::Brush::Solid(static_cast<COLORREF>(GetItemData(index))));
    dc.Rectangle(
        plat::Rect{rect.left() + 3, rect.top() + h / 8, rect.left() + 3 + w, rect.bottom() + 1 - h / 8});
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    return rect.left() + 6 + w;
}

// ---- CLineThicknessComboBox ----

void CLineThicknessComboBox::InitThicknesses()
{
    ResetContent();
    for (const ListItem& item : ParseValueList(plat::LoadString(IDS_THICKNESS_LIST)))
        AddString(item.name, item.value);
}

int CLineThicknessComboBox::DrawSample(plat::DC& dc, const QRect& rect, int index, bool selected)
{
    const int w = SampleWidth(dc);
    const int x = rect.left() + w + 6;
    DrawText(dc, rect, x, GetLBText(index), selected, isEnabled());
    const int thickness = plat::MulDiv(static_cast<int>(GetItemData(index)), dc.GetMapping().DpiY(), 2540);
    const int c = rect.top() + rect.height() / 2;
    dc.SaveDC();
    dc.IntersectClipRect(
        plat::Rect{rect.left() + 3, c - thickness / 2 - 1, rect.left() + w + 3, c + thickness / 2 + 1});
    const plat::Pen oldPen =
        dc.SelectPen(plat::Pen{PS_SOLID, thickness, selected ? RGB(255, 255, 255) : RGB(0, 0, 0), {}});
    dc.MoveTo(rect.left() + 3, c);
    dc.LineTo(rect.left() + w + 3, c);
    dc.SelectPen(oldPen);
    dc.RestoreDC(-1);
    return -1;
}

// ---- CLineStyleComboBox ----

void CLineStyleComboBox::AddLineStyle(CLineStyle* style)
{
    AddString(style ? style->GetName() : std::string(),
              static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(style)));
}

CLineStyle* CLineStyleComboBox::GetLineStyle(int index) const
{
    return reinterpret_cast<CLineStyle*>(static_cast<std::intptr_t>(GetItemData(index)));
}

int CLineStyleComboBox::DrawSample(plat::DC& dc, const QRect& rect, int index, bool selected)
{
    CLineStyle* style = GetLineStyle(index);
    if (!style)
        return -1;
    plat::Mapping& mapping = dc.GetMapping();
    const plat::Mapping saved = mapping;
    mapping.SetMapMode(MM_HIMETRIC);
    const plat::Rect r = mapping.DPtoLP(ToRect(rect));
    const plat::Pen oldPen =
        dc.SelectPen(plat::Pen{PS_SOLID, 0, selected ? RGB(255, 255, 255) : RGB(0, 0, 0), {}});
    style->ResetDash();
    const int y = (r.top + r.bottom) / 2;
    style->DrawLine(dc, r.left + 100, y, r.right - 100, y);
    dc.SelectPen(oldPen);
    mapping = saved;
    return -1;
}

// ---- CMarkTypeComboBox ----

void CMarkTypeComboBox::InitMarkTypes()
{
    ResetContent();
    for (const std::string& name : ParseNameList(plat::LoadString(IDS_MARK_TYPE_LIST)))
        AddString(name, MarkTypeFromName(name));
}

namespace {

void DrawMarkAt(plat::DC& dc, const QRect& rect, int type, int width, int height, int centreX, bool selected)
{
    plat::Mapping& mapping = dc.GetMapping();
    const plat::Mapping saved = mapping;
    mapping.SetMapMode(MM_HIMETRIC);
    const QPoint centre = mapping.DPtoLP(QPoint(centreX, rect.top() + rect.height() / 2));
    CMark mark(type, selected ? RGB(255, 255, 255) : RGB(0, 0, 0), width, height);
    mark.Draw(dc, centre);
    mapping = saved;
}

} // namespace

int CMarkTypeComboBox::DrawSample(plat::DC& dc, const QRect& rect, int index, bool selected)
{
    const int side = plat::MulDiv(rect.height() / 2, 2540, dc.GetMapping().DpiY());
    DrawMarkAt(dc, rect, static_cast<int>(GetItemData(index)), side, side, rect.left() + rect.width() / 2,
               selected);
    return -1;
}

// ---- CMarkSizeComboBox ----

void CMarkSizeComboBox::InitMarkSizes()
{
    ResetContent();
    for (const ListItem& item : ParseValueList(plat::LoadString(IDS_MARK_SIZE_LIST)))
        AddString(item.name, static_cast<std::uint16_t>(item.value));
}

int CMarkSizeComboBox::SampleRoom() const
{
    return plat::MulDiv(600, logicalDpiX(), 2540) + 6;
}

int CMarkSizeComboBox::DrawSample(plat::DC& dc, const QRect& rect, int index, bool selected)
{
    const int s = plat::MulDiv(600, dc.GetMapping().DpiX(), 2540);
    const int size = static_cast<std::uint16_t>(GetItemData(index));
    DrawMarkAt(dc, rect, m_markType, size, size, rect.left() + s / 2, selected);
    return rect.left() + s + 6;
}

// ---- CBrushTypeComboBox ----

void CBrushTypeComboBox::AddBrush(const plat::Brush* brush)
{
    AddString(std::string(), static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(brush)));
}

const plat::Brush* CBrushTypeComboBox::GetBrush(int index) const
{
    return reinterpret_cast<const plat::Brush*>(static_cast<std::intptr_t>(GetItemData(index)));
}

int CBrushTypeComboBox::DrawSample(plat::DC& dc, const QRect& rect, int index, bool)
{
    const int w = SampleWidth(dc);
    const int h = rect.height();
    const int left = rect.left() + (rect.width() - w) / 2;
    if (const plat::Brush* brush = GetBrush(index)) {
        const plat::Pen oldPen = dc.SelectPen(plat::Pen{PS_SOLID, 0, RGB(0, 0, 0), {}});
        const plat::Brush oldBrush = dc.SelectBrush(*brush);
        const COLORREF oldText = dc.SetTextColor(RGB(0, 0, 0));
        const COLORREF oldBack = dc.SetBkColor(RGB(255, 255, 255));
        dc.Rectangle(plat::Rect{left, rect.top() + h / 8, left + w, rect.bottom() + 1 - h / 8});
        dc.SetTextColor(oldText);
        dc.SetBkColor(oldBack);
        dc.SelectBrush(oldBrush);
        dc.SelectPen(oldPen);
    }
    return rect.left() + w + 6;
}

void RemoveCustomEntry(CStyleComboBox& box, bool& present)
{
    if (present && box.count() > 0)
        box.DeleteString(0);
    present = false;
}

void SelectOrAddCustom(CStyleComboBox& box, std::int64_t value, bool& present)
{
    int index = box.FindItemData(value, true);
    if (index < 0) {
        index = box.InsertString(0, plat::LoadString(IDS_CUSTOM), value);
        present = true;
    }
    box.SetCurSel(index);
}

bool ChosenColor(const CColorComboBox& box, COLORREF& color, bool& fromDialog)
{
    const int index = box.GetCurSel();
    fromDialog = false;
    if (index < 0)
        return false;
    if (CColorComboBox::IsMoreItemText(box.GetLBText(index))) {
        fromDialog = true;
        color = RGB(0, 0, 0);
        return plat::CommonDialogs::ChooseColor(color);
    }
    color = static_cast<COLORREF>(box.GetItemData(index));
    return true;
}

bool ApplyChosenColor(const CColorComboBox& box, const std::function<void(COLORREF)>& apply,
                      const std::function<void()>& refresh)
{
    COLORREF color = 0;
    bool fromDialog = false;
    if (!ChosenColor(box, color, fromDialog)) {
        refresh();
        return false;
    }
    apply(color);
    if (fromDialog)
        refresh();
    return true;
}
