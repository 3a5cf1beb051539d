#include "graph/Axis.h"

#include "graph/DrawHelpers.h"
#include "platform/core/Archive.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/NumberText.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace {

constexpr std::uint8_t kAxisRecordVersion = 3;
constexpr std::uint8_t k2DAxisRecordVersion = 1;
// Length of the main tick marks and distance of labels from the axis line (1/100 mm).
constexpr int kTickMarkHimetric = 250;
// A horizontal text axis is not limited to 36 intervals; it still gets no more than this many
// ticks, and label measuring walks no further.
constexpr int kMaxTextAxisTicks = 1000;
// Bounds the halving and doubling of the automatic step, which only take a few turns on sane ranges.
constexpr int kMaxStepAdjustments = 2200;
// Tick marks nearer than this many device pixels to the one before run together into a bar.
constexpr int kLeastMarkGapPixels = 3;

// The axis font is one selection for the whole process with a nesting count, so that nested
// measuring and drawing reuse it.
struct AxisFontState {
    int count = 0;
    std::optional<LOGFONT> kept;
};
AxisFontState& FontState()
{
    static AxisFontState state;
    return state;
}

// Selects the axis font of an axis for the lifetime of the object.
class AxisFontScope {
public:
    AxisFontScope(const CAxis& axis, plat::DC& dc) : m_axis(axis), m_dc(dc) { m_axis.SelectAxisFont(m_dc); }
    ~AxisFontScope() { m_axis.ReleaseAxisFont(m_dc); }
    AxisFontScope(const AxisFontScope&) = delete;
    AxisFontScope& operator=(const AxisFontScope&) = delete;

private:
    const CAxis& m_axis;
    plat::DC& m_dc;
};

// Truncation toward zero into the int range; NaN gives 0.
int TruncToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

// Whether a label centred at `position` stands clear of one at `before`: more than `extent` beyond it
// in the direction `dir` of the axis. Every label of an axis is placed by this one test: against the
// label before it, and against the end whose label comes after it.
bool LabelClear(long long position, long long before, long long extent, long long dir)
{
    return dir * position > dir * (before + extent * dir);
}

double IntPow(double base, int exponent)
{
    double result = 1.0;
    double factor = base;
    unsigned n = exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
    while (n) {
        if (n & 1u)
            result *= factor;
        factor *= factor;
        n >>= 1;
    }
    return exponent < 0 ? 1.0 / result : result;
}

// A tick nearer to 0 than this share of the step is 0: the walk's rounding, not a value of its own
// (it would read "4.441e-17" and be wider than any label the axis measured).
constexpr double kZeroTickShare = 1e-9;

// hi - lo over a divisor. Ends of opposite signs near the largest double have a difference no
// double holds; the quotient is then taken of the halves and doubled, finite where it can be.
double SpanOver(double lo, double hi, double divisor)
{
    const double span = hi - lo;
    if (std::isfinite(span) || !std::isfinite(lo) || !std::isfinite(hi))
        return span / divisor;
    return (hi / 2 - lo / 2) / divisor * 2;
}

// floor(log10 |x|), 0 for 0 and for values without a finite logarithm.
int DecimalExponent(double x)
{
    if (x == 0.0 || !std::isfinite(x))
        return 0;
    const double e = std::floor(std::log10(std::fabs(x)));
    return std::isfinite(e) ? TruncToInt(e) : 0;
}

std::string TrimRight(const std::string& text)
{
    std::size_t end = text.size();
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\n' ||
                       text[end - 1] == '\r' || text[end - 1] == '\v' || text[end - 1] == '\f'))
        --end;
    return text.substr(0, end);
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
}

plat::Pen MakePen(int style, COLORREF color)
{
    plat::Pen pen;
    pen.style = style;
    pen.color = color;
    return pen;
}

// Axis line position: x = b for a vertical axis, y = c for a horizontal one.
int AxisLinePosition(bool horizontal, const int* coords)
{
    return horizontal ? coords[2] : coords[1];
}

void Line(plat::DC& dc, int x1, int y1, int x2, int y2)
{
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// C2DCheckPoint

const plat::RuntimeClass* C2DCheckPoint::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<C2DCheckPoint>("C2DCheckPoint", 0xFFFF, plat::Object::Class());
    return &cls;
}

std::string C2DCheckPoint::GetText() const
{
    return m_axis ? m_axis->FormatDataValue(m_value) : std::string();
}

// ---------------------------------------------------------------------------------------------
// CAxis: construction, copying, archive

struct CAxis::Pens {
    plat::Pen axis;
    plat::Pen mainGrid;
    plat::Pen auxGrid;
    plat::Pen checkPoint;
};

CAxis::CAxis()
{
    SetDefNumberFormat();
}

CAxis::CAxis(const CAxis& other) : plat::Object(other)
{
    Copy(other);
}

CAxis::~CAxis() = default;

void CAxis::Copy(const CAxis& other)
{
    if (this == &other)
        return;
    m_min = other.m_min;
    m_max = other.m_max;
    m_describeMin = other.m_describeMin;
    m_describeMax = other.m_describeMax;
    m_scaling = other.m_scaling;
    m_numbering = other.m_numbering;
    m_step = other.m_step;
    m_fixedStep = other.m_fixedStep;
    m_stepMultipliers = other.m_stepMultipliers;
    m_formats.clear();
    for (const auto& format : other.m_formats)
        m_formats.push_back(format->Clone());
    m_defaultFormats = other.m_defaultFormats;
    m_decPlaces = other.m_decPlaces;
    m_scientific = other.m_scientific;
    m_textAxis = other.m_textAxis;
    m_textNumbers = other.m_textNumbers;
    m_mainMarkType = other.m_mainMarkType;
    m_auxMarkType = other.m_auxMarkType;
    m_mainGrid = other.m_mainGrid;
    m_auxGrid = other.m_auxGrid;
    m_mainGridPenStyle = other.m_mainGridPenStyle;
    m_auxGridPenStyle = other.m_auxGridPenStyle;
    m_checkPtPenStyle = other.m_checkPtPenStyle;
    m_mainGridColor = other.m_mainGridColor;
    m_auxGridColor = other.m_auxGridColor;
    m_checkPtColor = other.m_checkPtColor;
    m_screenStart = 0;
    m_screenEnd = 0;
    m_scale = 0.0;
}

std::unique_ptr<CAxis> CAxis::Clone() const
{
    return std::make_unique<CAxis>(*this);
}

const plat::RuntimeClass* CAxis::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CAxis>("CAxis", 1, plat::Object::Class());
    return &cls;
}

void CAxis::Serialize(plat::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kAxisRecordVersion);
        ar << m_min << m_max << m_describeMin << m_describeMax << static_cast<std::int32_t>(m_scaling)
           << static_cast<std::int32_t>(m_numbering) << m_step << m_fixedStep << m_stepMultipliers
           << static_cast<std::int32_t>(m_formats.size());
        for (const auto& format : m_formats)
            ar.WriteObject(format.get());
        ar << static_cast<std::int32_t>(m_defaultFormats) << static_cast<std::int32_t>(m_decPlaces)
           << m_scientific << m_textAxis << static_cast<std::int32_t>(m_textNumbers.size());
        for (const TEXT_NUMBER& number : m_textNumbers)
            ar << number.value << number.text;
        ar << static_cast<std::int32_t>(m_mainMarkType) << static_cast<std::int32_t>(m_auxMarkType)
           << m_mainGrid << m_auxGrid << static_cast<std::int32_t>(m_mainGridPenStyle)
           << static_cast<std::int32_t>(m_auxGridPenStyle) << static_cast<std::int32_t>(m_checkPtPenStyle)
           << static_cast<std::uint32_t>(m_mainGridColor) << static_cast<std::uint32_t>(m_auxGridColor)
           << static_cast<std::uint32_t>(m_checkPtColor);
        return;
    }

    // Every version is read: the chart control writes 2, older streams lack the late fields.
    const int version = ar.ReadUInt8();
    const bool full = version >= 2;
    m_formats.clear();
    m_textNumbers.clear();
    m_min = ar.ReadDouble();
    m_max = ar.ReadDouble();
    m_describeMin = ar.ReadBool();
    m_describeMax = ar.ReadBool();
    m_scaling = ar.ReadInt32();
    m_numbering = ar.ReadInt32();
    m_step = ar.ReadDouble();
    m_fixedStep = ar.ReadBool();
    m_stepMultipliers = ar.ReadBool();
    constexpr std::size_t kMinObjectBytes = 2;
    const std::int32_t formatCount = ar.ReadCount(kMinObjectBytes);
    for (std::int32_t i = 0; i < formatCount; ++i)
        m_formats.push_back(ar.ReadObjectOf<CFormatStr>());
    m_defaultFormats = ar.ReadInt32();
    m_decPlaces = ar.ReadInt32();
    m_scientific = full ? ar.ReadBool() : false;
    m_textAxis = ar.ReadBool();
    constexpr std::size_t kMinTextNumberBytes = 9; // a double and an empty string
    const std::int32_t textCount = ar.ReadCount(kMinTextNumberBytes);
    m_textNumbers.reserve(static_cast<std::size_t>(textCount));
    for (std::int32_t i = 0; i < textCount; ++i) {
        TEXT_NUMBER number;
        number.value = ar.ReadDouble();
        number.text = ar.ReadString();
        m_textNumbers.push_back(std::move(number));
    }
    m_mainMarkType = ar.ReadInt32();
    m_auxMarkType = ar.ReadInt32();
    m_mainGrid = ar.ReadBool();
    m_auxGrid = ar.ReadBool();
    m_mainGridPenStyle = ar.ReadInt32();
    m_auxGridPenStyle = ar.ReadInt32();
    m_checkPtPenStyle = ar.ReadInt32();
    m_mainGridColor = full ? ar.ReadUInt32() : 0;
    m_auxGridColor = full ? ar.ReadUInt32() : 0;
    m_checkPtColor = full ? ar.ReadUInt32() : 0;
}

// ---------------------------------------------------------------------------------------------
// Mapping

CAxis::ScreenRange CAxis::SetScreenRange(int start, int end)
{
    const ScreenRange previous{m_screenStart, m_screenEnd};
    m_screenStart = start;
    m_screenEnd = end;
    const double span = ToScale(m_max) - ToScale(m_min);
    const double length = static_cast<double>(end) - start;
    // Spans so small that the scale would exceed 1e154 count as no mapping.
    if (span > 0 && std::log10(std::fabs(length)) - std::log10(span) < 154) {
        // A span beyond the largest double maps by its half.
        const double halfSpan = SpanOver(ToScale(m_min), ToScale(m_max), 2.0);
        m_scale = std::isfinite(span) ? length / span : length / 2 / halfSpan;
    } else {
        m_scale = 0.0;
    }
    return previous;
}

void CAxis::RestoreScreenRange(const ScreenRange& saved)
{
    m_screenStart = saved.start;
    m_screenEnd = saved.end;
}

double CAxis::ToScale(double value) const
{
    switch (m_scaling) {
    case kLog10:
        return std::log10(value);
    case kLn:
        return std::log(value);
    default:
        return value;
    }
}

bool CAxis::CanPlace(double value) const
{
    return std::isfinite(ToScale(value));
}

double CAxis::PowerOfBaseBelow(double base, double value, bool orAt)
{
    if (!(value > 0) || !std::isfinite(value) || !(base > 1) || !std::isfinite(base))
        return value;
    const double k0 = std::floor(std::log(value) / std::log(base));
    if (!std::isfinite(k0))
        return value;
    // The powers as the decades of the drawing are bounded: of 10 by repeated squaring, of e by
    // the exponential.
    const bool e = base == std::exp(1.0);
    auto power = [base, e](double k) {
        return base == 10.0 ? IntPow(10.0, TruncToInt(k)) : e ? std::exp(k) : std::pow(base, k);
    };
    // A power computed a rounding away from the value is the value: 1e-300 is no power below
    // itself because IntPow gives it one unit in the last place lower.
    constexpr double kSameShare = 1e-12;
    const double lowest = value * (1 - kSameShare);
    const double highest = value * (1 + kSameShare);
    auto below = [&](double p) { return orAt ? p <= highest : p < lowest; };
    // The logarithm's rounding may put k one off either way.
    double k = k0;
    while (k > k0 - 3 && !below(power(k)))
        --k;
    while (k < k0 + 2 && below(power(k + 1)))
        ++k;
    const double result = power(k);
    if (!(result > 0) || !std::isfinite(result) || !below(result))
        return value;
    return result >= lowest ? value : result;
}

double CAxis::PowerBelow(double value, bool orAt) const
{
    switch (m_scaling) {
    case kLog10:
        return PowerOfBaseBelow(10.0, value, orAt);
    case kLn:
        return PowerOfBaseBelow(std::exp(1.0), value, orAt);
    default:
        return value;
    }
}

double CAxis::ScaledOffset(double scaled, double scaledMin, double scale)
{
    const double difference = scaled - scaledMin;
    if (std::isfinite(difference) || !std::isfinite(scaled) || !std::isfinite(scaledMin))
        return difference * scale;
    return scaled * scale - scaledMin * scale;
}

double CAxis::FromScale(double scaled) const
{
    switch (m_scaling) {
    case kLog10:
        return std::pow(10.0, scaled);
    case kLn:
        return std::exp(scaled);
    default:
        return scaled;
    }
}

int CAxis::ScaleToScreen(double scaled) const
{
    if (m_scale == 0.0)
        return TruncToInt((static_cast<double>(m_screenStart) + m_screenEnd) / 2);
    return TruncToInt(m_screenStart + std::trunc(ScaledOffset(scaled, ToScale(m_min), m_scale)));
}

int CAxis::ValueToScreen(double value) const
{
    return ScaleToScreen(ToScale(value));
}

double CAxis::ScreenToScale(int position) const
{
    if (m_scale == 0.0)
        return ToScale(m_min);
    const double offset = (static_cast<double>(position) - m_screenStart) / m_scale;
    if (std::isfinite(offset))
        return ToScale(m_min) + offset;
    // An axis over nearly all doubles: the offset alone exceeds the largest double, the sum not.
    const double quarter = (static_cast<double>(position) - m_screenStart) / 4 / m_scale;
    return ToScale(m_min) + quarter + quarter + quarter + quarter;
}

double CAxis::ScreenToValue(int position) const
{
    if (m_scale == 0.0)
        return m_min;
    return FromScale(ScreenToScale(position));
}

// ---------------------------------------------------------------------------------------------
// Check points

void CAxis::AddCheckPoint(double value)
{
    AddCheckPoint(std::make_unique<C2DCheckPoint>(value));
}

void CAxis::AddCheckPoint(std::unique_ptr<C2DCheckPoint> checkPoint)
{
    if (!checkPoint)
        return;
    checkPoint->SetAxis(this);
    m_checkPoints.push_back(std::move(checkPoint));
}

void CAxis::RemoveCheckPoints()
{
    m_checkPoints.clear();
}

C2DCheckPoint* CAxis::GetCheckPoint(int index) const
{
    if (index < 0 || index >= GetCheckPointCount())
        throw std::invalid_argument("CAxis: check point index out of range");
    return m_checkPoints[static_cast<std::size_t>(index)].get();
}

C2DCheckPoint* CAxis::HitTestCheckPoint(bool horizontal, plat::DC& dc, QPoint point, QPoint& nearest,
                                        double& distance) const
{
    C2DCheckPoint* best = nullptr;
    distance = DBL_MAX;
    for (const auto& checkPoint : m_checkPoints) {
        if (!IsInRange(checkPoint->GetValue()))
            continue;
        const int q = ValueToScreen(checkPoint->GetValue());
        const QPoint candidate = horizontal ? QPoint(q, point.y()) : QPoint(point.x(), q);
        const double d = dc.GetMapping().LogicalToHimetricLength(double(candidate.x()) - point.x(),
                                                                 double(candidate.y()) - point.y());
        if (d < distance) {
            distance = d;
            nearest = candidate;
            best = checkPoint.get();
        }
    }
    return best;
}

double CAxis::GetCheckPointAt(bool horizontal, plat::DC& dc, QPoint point, QPoint& nearest, double& distance,
                              std::string& text) const
{
    const C2DCheckPoint* found = HitTestCheckPoint(horizontal, dc, point, nearest, distance);
    if (!found)
        return DBL_MAX;
    text = found->GetText();
    return found->GetValue();
}

// ---------------------------------------------------------------------------------------------
// Font, label text and measuring

void CAxis::SelectAxisFont(plat::DC& dc) const
{
    AxisFontState& state = FontState();
    if (state.count == 0) {
        state.kept.reset();
        if (const std::optional<LOGFONT> font = GetLogFont(dc))
            state.kept = dc.SelectFont(*font);
    }
    ++state.count;
}

void CAxis::ReleaseAxisFont(plat::DC& dc) const
{
    AxisFontState& state = FontState();
    if (state.count <= 0)
        return;
    if (state.count == 1 && state.kept) {
        dc.SelectFont(*state.kept);
        state.kept.reset();
    }
    --state.count;
}

void CAxis::DrawLabelText(plat::DC& dc, int x, int y, const std::string& text, unsigned flags) const
{
    const std::string trimmed = TrimRight(text);
    AxisFontScope font(*this, dc);
    if (flags & kLabelAbove)
        y += GetTextHeight(dc, trimmed);
    else if (flags & kLabelCentred)
        y += GetTextHeight(dc, trimmed) / 2;
    const unsigned horizontal = (flags & kLabelLeft) ? TA_LEFT : (flags & kLabelRight) ? TA_RIGHT : TA_CENTER;
    const unsigned previousAlign = dc.SetTextAlign(horizontal | TA_TOP);
    const int lineHeight = dc.GetTextExtent("A").height();
    for (const std::string& line : SplitLines(trimmed)) {
        dc.TextOut(x, y, line);
        y -= lineHeight;
    }
    dc.SetTextAlign(previousAlign);
}

int CAxis::GetTextWidth(plat::DC& dc, const std::string& text) const
{
    AxisFontScope font(*this, dc);
    int widest = 0;
    for (const std::string& line : SplitLines(TrimRight(text)))
        widest = std::max(widest, dc.GetTextExtent(line).width());
    return widest;
}

int CAxis::GetTextHeight(plat::DC& dc, const std::string& text) const
{
    AxisFontScope font(*this, dc);
    const int lines = static_cast<int>(SplitLines(TrimRight(text)).size());
    return lines * dc.GetTextExtent("A").height();
}

int CAxis::GetMaxLabelWidth(plat::DC& dc)
{
    AxisFontScope font(*this, dc);
    int widest = 0;
    if (m_textAxis) {
        if (!(m_step > 0) || !std::isfinite(m_step))
            return 0;
        double w = (std::floor(m_min / m_step) + 1) * m_step;
        for (int i = 0; w <= m_max && i < kMaxTextAxisTicks; ++i, w += m_step)
            widest = std::max(widest, GetTextWidth(dc, GetTextNumberLabel(w)));
        return widest;
    }
    int low = DecimalExponent(ToAxisValue(m_min));
    int high = DecimalExponent(ToAxisValue(m_max));
    if (low > high)
        std::swap(low, high);
    if (!(m_min * m_max > 0))
        --low;
    const int charWidth = graph::AverageCharWidth(dc);
    for (int i = low; i <= high; ++i) {
        const double sample = IntPow(10.0, i + 1) / -9.0;
        for (const auto& format : m_formats) {
            if (format->Covers(i))
                widest = std::max(widest, static_cast<int>(format->Format(sample).size()) * charWidth);
        }
    }
    return widest;
}

int CAxis::GetMaxLabelHeight(plat::DC& dc)
{
    AxisFontScope font(*this, dc);
    if (!m_textAxis)
        return dc.GetTextExtent("A").height();
    if (!(m_step > 0) || !std::isfinite(m_step))
        return 0;
    int tallest = 0;
    double w = (std::floor(m_min / m_step) + 1) * m_step;
    for (int i = 0; w < m_max && i < kMaxTextAxisTicks; ++i, w += m_step)
        tallest = std::max(tallest, GetTextHeight(dc, GetTextNumberLabel(w)));
    return tallest;
}

// ---------------------------------------------------------------------------------------------
// Number formats and text numbers

void CAxis::ClearFormats()
{
    m_formats.clear();
}

void CAxis::SetDefNumberFormat()
{
    if (m_defaultFormats)
        return;
    ClearFormats();
    m_formats.push_back(std::make_unique<CFormatStr>(INT_MIN, -3, "%.4g"));
    m_formats.push_back(std::make_unique<CFormatStr>(-2, -2, "%0.3lf"));
    m_formats.push_back(std::make_unique<CFormatStr>(-1, 1, "%0.2lf"));
    m_formats.push_back(std::make_unique<CFormatStr>(2, 3, "%0.1lf"));
    m_formats.push_back(std::make_unique<CFormatStr>(4, 6, "%0.0lf"));
    m_formats.push_back(std::make_unique<CFormatStr>(7, INT_MAX, "%.4g"));
    m_defaultFormats = 1;
    m_decPlaces = -1;
    m_scientific = false;
}

void CAxis::SetDecPlaceCount(int count)
{
    ClearFormats();
    m_formats.push_back(std::make_unique<CFormatStr>(INT_MIN, -7, "%.4g"));
    m_formats.push_back(std::make_unique<CFormatStr>(-6, 6, "%0." + std::to_string(count) + "lf"));
    m_formats.push_back(std::make_unique<CFormatStr>(7, INT_MAX, "%.4g"));
    m_defaultFormats = 0;
    m_decPlaces = count;
    m_scientific = false;
}

void CAxis::SetScientificNumberFormat()
{
    ClearFormats();
    m_formats.push_back(std::make_unique<CFormatStr>(INT_MIN, INT_MAX, "%e"));
    m_defaultFormats = 0;
    m_decPlaces = -1;
    m_scientific = true;
}

void CAxis::AddNumberFormat(int fromExponent, int toExponent, const std::string& format)
{
    if (m_defaultFormats) {
        ClearFormats();
        m_defaultFormats = 0;
    } else {
        m_decPlaces = -1;
        m_scientific = false;
    }
    m_formats.push_back(std::make_unique<CFormatStr>(fromExponent, toExponent, format));
}

const CFormatStr& CAxis::GetNumberFormat(int index) const
{
    if (index < 0 || index >= GetNumberFormatCount())
        throw std::invalid_argument("CAxis: number format index out of range");
    return *m_formats[static_cast<std::size_t>(index)];
}

std::string CAxis::FormatNumber(double value) const
{
    const int exponent = DecimalExponent(value);
    for (const auto& format : m_formats) {
        if (format->Covers(exponent))
            return format->Format(value);
    }
    return graph::FormatDouble(graph::kFallbackNumberFormat, value);
}

std::string CAxis::FormatValue(double value) const
{
    return m_textAxis ? GetTextNumberLabel(value) : FormatNumber(value);
}

double CAxis::ToAxisValue(double value) const
{
    return m_numbering == kScaledNumbering ? ToScale(value) : value;
}

double CAxis::FromAxisValue(double axisValue) const
{
    return m_numbering == kScaledNumbering ? FromScale(axisValue) : axisValue;
}

bool CAxis::SetTextNumbers(const std::string& text)
{
    m_textNumbers.clear();
    std::string rest = text;
    while (!rest.empty()) {
        const std::size_t bar = rest.find('|');
        if (bar == std::string::npos) {
            m_textNumbers.clear();
            return false;
        }
        const std::string valueText = rest.substr(0, bar);
        rest = rest.substr(bar + 1);
        const std::optional<double> value = plat::TextToNumber(valueText);
        if (!value) {
            m_textNumbers.clear();
            return false;
        }
        const std::size_t next = rest.find('|');
        std::string label = next == std::string::npos ? rest : rest.substr(0, next);
        rest = next == std::string::npos ? std::string() : rest.substr(next + 1);
        m_textNumbers.push_back({*value, std::move(label)});
    }
    return true;
}

const TEXT_NUMBER& CAxis::GetTextNumber(int index) const
{
    if (index < 0 || index >= GetTextNumberCount())
        throw std::invalid_argument("CAxis: text number index out of range");
    return m_textNumbers[static_cast<std::size_t>(index)];
}

std::string CAxis::GetTextNumberLabel(double value) const
{
    for (const TEXT_NUMBER& number : m_textNumbers) {
        if (number.value == value)
            return number.text;
    }
    return {};
}

std::string CAxis::GetValueText(double value, bool textValues) const
{
    std::string text = textValues ? GetTextNumberLabel(ToAxisValue(value)) : FormatDataValue(value);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// ---------------------------------------------------------------------------------------------
// Division and tick layout

double CAxis::AutomaticStep(double lo, double hi, int count) const
{
    const double range = hi - lo;
    // A range beyond the largest double is divided as its half is, with twice the step.
    if (std::isinf(range) && std::isfinite(lo) && std::isfinite(hi))
        return 2 * AutomaticStep(lo / 2, hi / 2, count);
    if (count <= 0 || !(range > 0) || !std::isfinite(range))
        return 0.0;
    double step = IntPow(10.0, TruncToInt(std::floor(std::log10(range))));
    for (int i = 0; i < kMaxStepAdjustments && step > 0 && range / step < count; ++i)
        step /= 10;
    for (int i = 0; i < kMaxStepAdjustments && step > 0 && range / step > count; ++i)
        step *= 2;
    return step;
}

std::vector<std::pair<double, double>> CAxis::LogDecades(double lo, double hi) const
{
    std::vector<std::pair<double, double>> decades;
    if (!(lo > 0) || !(hi > lo) || !std::isfinite(hi))
        return decades;
    const bool decimal = m_scaling == kLog10;
    const double first = std::ceil(decimal ? std::log10(lo) : std::log(lo));
    const double last = std::ceil(decimal ? std::log10(hi) : std::log(hi));
    double previous = lo;
    for (double k = first; k <= last; ++k) {
        double bound = decimal ? IntPow(10.0, TruncToInt(k)) : std::exp(k);
        if (bound > hi)
            bound = hi;
        if (bound != previous) {
            decades.emplace_back(previous, bound);
            previous = bound;
        }
    }
    return decades;
}

std::vector<CAxis::Tick> CAxis::LayoutTicks(double lo, double hi, int labelExtent, bool horizontal,
                                            bool describeMin, bool describeMax, int& lastLabel)
{
    double step = 0.0;
    return LayoutTicks(lo, hi, labelExtent, horizontal, describeMin, describeMax, lastLabel, step);
}

std::vector<CAxis::Tick> CAxis::LayoutTicks(double lo, double hi, int labelExtent, bool horizontal,
                                            bool describeMin, bool describeMax, int& lastLabel, double& step,
                                            const AxisEnds* ends)
{
    const long long p0 = ValueToScreen(lo);
    const long long p1 = ValueToScreen(hi);
    const long long dir = m_screenStart < m_screenEnd ? 1 : -1;
    // No label was measured (a text axis before its first step): space ticks by one unit.
    const long long extent = labelExtent > 0 ? labelExtent : 1;
    const int count = static_cast<int>(std::min<long long>(std::llabs(p1 - p0) / extent, kMaxLabelCount));

    if (!m_fixedStep || !(m_step > 0))
        m_step = count == 0 ? 0.0 : AutomaticStep(lo, hi, count);
    step = m_step;
    const double intervals = SpanOver(lo, hi, step);
    const bool textLimitOnly = horizontal && m_textAxis;
    const bool degenerate = !(step > 0) || !std::isfinite(step) ||
                            (textLimitOnly ? intervals > kMaxTextAxisTicks : intervals > kMaxIntervals) ||
                            m_min + step == m_min || m_max + step == m_max;
    if (degenerate)
        step = 0.0;

    const long long L = labelExtent;
    // The ends of the whole axis: those of [lo, hi] unless this is a piece of it (a decade of a
    // logarithmic axis). Where the labels of both ends would meet, the axis labels nothing: one end
    // alone, or a number between, would read as the axis' range.
    const long long start = ends ? ends->start : p0;
    const long long end = ends ? ends->end : p1;
    const bool endsMeet = describeMin && describeMax && !LabelClear(end, start, L, dir);
    // Without the end's label, the ticks keep only half an extent from the end.
    const long long endRoom = describeMax ? L : L / 2;
    std::vector<Tick> ticks;
    double index = degenerate ? 0.0 : lo / step;
    double v = lo;
    bool first = true;
    for (;;) {
        bool last = false;
        if (!first) {
            // v holds the previous tick here.
            double next = 0.0;
            if (degenerate || v + step >= hi) {
                last = true;
            } else {
                next = m_stepMultipliers ? (index += 1.0) * step : v + step;
                if (std::fabs(next) < step * kZeroTickShare)
                    next = 0.0;
                last = !(next > v); // rounding that stops the walk ends it at hi
            }
            v = last ? hi : next;
        }
        Tick tick;
        tick.value = v;
        tick.position = ValueToScreen(v);
        const long long y = tick.position;
        // A label stands only clear of the one before it and of the axis' end, whose label comes
        // last; inside a piece, clear of the piece's end too, whose bound is labelled before the
        // ticks of the next piece.
        const bool described = first ? describeMin : (last ? describeMax : true);
        const bool atEnd = last && y == end;
        const bool clearOfEnds =
            atEnd || (LabelClear(end, y, endRoom, dir) && (first || last || LabelClear(p1, y, endRoom, dir)));
        tick.labelled = !endsMeet && described && LabelClear(y, lastLabel, L, dir) && clearOfEnds;
        if (tick.labelled)
            lastLabel = tick.position;
        ticks.push_back(tick);
        if (last)
            break;
        first = false;
    }
    return ticks;
}

// ---------------------------------------------------------------------------------------------
// Drawing

int CAxis::DrawVertical(plat::DC& dc, int a, int b, int c, int d, int e, int f)
{
    const int coords[4] = {a, b, c, 0};
    return DrawAxis(dc, false, coords, d, e, f);
}

int CAxis::DrawHorizontal(plat::DC& dc, int a, int b, int c, int d, int e, int f, int g)
{
    const int coords[4] = {a, b, c, d};
    return DrawAxis(dc, true, coords, e, f, g);
}

int CAxis::LabelExtent(plat::DC& dc, bool horizontal)
{
    if (!horizontal)
        return GetMaxLabelHeight(dc);
    return GetMaxLabelWidth(dc) + graph::HimetricToLogical(dc, kTickMarkHimetric, kTickMarkHimetric).width();
}

void CAxis::DrawCross(plat::DC& dc, bool horizontal, int pos, const int* coords) const
{
    if (horizontal) {
        Line(dc, pos, coords[0], pos, coords[1]);
        Line(dc, pos, coords[2], pos, coords[3]);
    } else {
        Line(dc, coords[0], pos, coords[2], pos);
    }
}

void CAxis::DrawTickMarks(plat::DC& dc, bool horizontal, int pos, const int* coords, int side, int markType,
                          int length) const
{
    const int axis = AxisLinePosition(horizontal, coords);
    if (horizontal) {
        if (markType == kMarksBoth || markType == kMarksOutside)
            Line(dc, pos, axis, pos, axis - length);
        if (markType == kMarksBoth || markType == kMarksInside)
            Line(dc, pos, axis, pos, axis + length);
        return;
    }
    const bool left = markType == kMarksBoth || (markType == kMarksOutside && side == 0) ||
                      (markType == kMarksInside && side != 0);
    const bool right = markType == kMarksBoth || (markType == kMarksInside && side == 0) ||
                       (markType == kMarksOutside && side != 0);
    if (left)
        Line(dc, axis, pos, axis - length, pos);
    if (right)
        Line(dc, axis, pos, axis + length, pos);
}

int CAxis::DrawAxis(plat::DC& dc, bool horizontal, const int* coords, int startInset, int endInset, int side)
{
    const long long s = m_screenStart;
    const long long t = m_screenEnd;
    const long long dir = s < t ? 1 : -1;
    const long long spanStart = s + startInset * dir;
    const long long spanEnd = t - endInset * dir;
    if (dir * spanEnd < dir * spanStart)
        return 0;

    AxisFontScope font(*this, dc);
    const QSize mark = graph::HimetricToLogical(dc, kTickMarkHimetric, kTickMarkHimetric);
    const int markLength = horizontal ? mark.height() : mark.width();
    const int axisLine = AxisLinePosition(horizontal, coords);

    if (m_min == m_max) {
        const long long u = (s + t) / 2;
        if (dir * u < dir * spanStart || dir * u > dir * spanEnd)
            return 0;
        graph::ScopedPen pen(dc, MakePen(PS_SOLID, 0));
        const int previousBkMode = dc.SetBkMode(TRANSPARENT);
        const COLORREF previousTextColor = dc.SetTextColor(0);
        if (horizontal)
            Line(dc, static_cast<int>(s), axisLine, static_cast<int>(t), axisLine);
        else
            Line(dc, axisLine, static_cast<int>(s), axisLine, static_cast<int>(t));
        DrawTickMarks(dc, horizontal, static_cast<int>(u), coords, side, m_mainMarkType, markLength / 2);
        DrawTickLabel(dc, horizontal, static_cast<int>(u), coords, side, m_min, markLength);
        dc.SetTextColor(previousTextColor);
        dc.SetBkMode(previousBkMode);
        return 1;
    }
    if (m_scale == 0.0)
        return 0;

    const double lo = ScreenToValue(static_cast<int>(spanStart));
    const double hi = ScreenToValue(static_cast<int>(spanEnd));
    Pens pens{MakePen(PS_SOLID, 0), MakePen(m_mainGridPenStyle, m_mainGridColor),
              MakePen(m_auxGridPenStyle, m_auxGridColor), MakePen(m_checkPtPenStyle, m_checkPtColor)};
    int lastLabel = dir > 0 ? INT_MIN : INT_MAX;
    long long lastMark = kNoMark;
    if (m_scaling == kLog10 || m_scaling == kLn) {
        const AxisEnds ends{ValueToScreen(lo), ValueToScreen(hi)};
        // The labels of numbers measure the same in every decade: measured once, not once a decade
        // (hundreds of them on an axis over the range of the doubles). Those of a text axis follow
        // the step each decade takes, so each decade measures its own (-1).
        const int extent = m_textAxis ? -1 : LabelExtent(dc, horizontal);
        // Each decade is divided by a step of its own; the axis keeps the largest, so that a
        // narrow last decade left undivided does not read as an axis without division.
        double widest = 0.0;
        for (const auto& [from, to] : LogDecades(lo, hi)) {
            DrawTicks(dc, horizontal, from, to, coords, side, true, true, lastLabel, pens, &ends, &lastMark,
                      extent);
            widest = std::max(widest, m_step);
        }
        if (std::isfinite(widest))
            m_step = widest;
        return 1;
    }
    return DrawTicks(dc, horizontal, lo, hi, coords, side, m_describeMin, m_describeMax, lastLabel, pens,
                     nullptr, &lastMark);
}

void CAxis::DrawTickLabel(plat::DC& dc, bool horizontal, int pos, const int* coords, int side, double value,
                          int markLength) const
{
    const int axisLine = AxisLinePosition(horizontal, coords);
    const std::string text = FormatDataValue(value);
    if (horizontal) {
        const int h = dc.GetTextExtent("A").height();
        DrawLabelText(dc, pos, side == 0 ? axisLine - h / 2 : axisLine + 3 * h / 2, text, 0);
        return;
    }
    const int offset = 3 * markLength / 2;
    if (side == 0)
        DrawLabelText(dc, axisLine - offset, pos, text, kLabelRight | kLabelCentred);
    else
        DrawLabelText(dc, axisLine + offset, pos, text, kLabelLeft | kLabelCentred);
}

int CAxis::DrawTicks(plat::DC& dc, bool horizontal, double lo, double hi, const int* coords, int side,
                     bool describeMin, bool describeMax, int& lastLabel, const Pens& pens,
                     const AxisEnds* ends, long long* lastMark, int labelExtent)
{
    const int p0 = ValueToScreen(lo);
    const int p1 = ValueToScreen(hi);
    const long long dir = m_screenStart < m_screenEnd ? 1 : -1;
    const QSize mark = graph::HimetricToLogical(dc, kTickMarkHimetric, kTickMarkHimetric);
    const int markLength = horizontal ? mark.height() : mark.width();
    const int axisLine = AxisLinePosition(horizontal, coords);
    const int extent = labelExtent >= 0 ? labelExtent : LabelExtent(dc, horizontal);

    const int previousBkMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF previousTextColor = dc.SetTextColor(0);
    const plat::Pen previousPen = dc.SelectPen(pens.axis);
    if (horizontal)
        Line(dc, p0, axisLine, p1, axisLine);
    else
        Line(dc, axisLine, p0, axisLine, p1);

    dc.SelectPen(pens.checkPoint);
    for (const auto& checkPoint : m_checkPoints) {
        const double value = checkPoint->GetValue();
        if (lo <= value && value <= hi)
            DrawCross(dc, horizontal, ValueToScreen(value), coords);
    }

    double step = 0.0;
    const std::vector<Tick> ticks =
        LayoutTicks(lo, hi, extent, horizontal, describeMin, describeMax, lastLabel, step, ends);
    // Ticks too close to the one drawn before (the decades of a logarithmic axis over hundreds of
    // them, the steps of a long text axis) would run together into a bar of marks and grid lines:
    // such a tick is left out, unless it carries a label, ends the axis or is the line of 0.
    const QSize gapSize = dc.GetMapping().DPtoLP(QSize(kLeastMarkGapPixels, kLeastMarkGapPixels));
    const long long gap = std::llabs(horizontal ? gapSize.width() : gapSize.height());
    const long long axisStart = ends ? ends->start : p0;
    const long long axisEnd = ends ? ends->end : p1;
    long long ownLastMark = kNoMark;
    long long& drawnMark = lastMark ? *lastMark : ownLastMark;
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        const Tick& tick = ticks[i];
        const bool kept =
            tick.labelled || tick.value == 0.0 || tick.position == axisStart || tick.position == axisEnd;
        if (!kept && std::llabs(tick.position - drawnMark) < gap)
            continue;
        drawnMark = tick.position;
        if (m_mainGrid) {
            dc.SelectPen(tick.value == 0.0 ? pens.axis : pens.mainGrid);
            DrawCross(dc, horizontal, tick.position, coords);
        }
        dc.SelectPen(pens.axis);
        DrawTickMarks(dc, horizontal, tick.position, coords, side, m_mainMarkType, markLength / 2);
        const bool inner = i > 0 && i + 1 < ticks.size();
        if (m_auxGrid && m_scaling == kLinear && inner) {
            const int between = ValueToScreen(tick.value - step / 2);
            if (dir * between > dir * p0) {
                dc.SelectPen(pens.auxGrid);
                DrawCross(dc, horizontal, between, coords);
                dc.SelectPen(pens.axis);
                DrawTickMarks(dc, horizontal, between, coords, side, m_auxMarkType, markLength / 2);
            }
        }
        if (tick.labelled)
            DrawTickLabel(dc, horizontal, tick.position, coords, side, tick.value, markLength);
    }

    dc.SelectPen(previousPen);
    dc.SetTextColor(previousTextColor);
    dc.SetBkMode(previousBkMode);
    return 1;
}

int CAxis::DrawVerticalTicks(plat::DC& dc, double lo, double hi, int a, int b, int c, int f, bool describeMin,
                             bool describeMax, int& lastLabel)
{
    const int coords[4] = {a, b, c, 0};
    Pens pens{MakePen(PS_SOLID, 0), MakePen(m_mainGridPenStyle, m_mainGridColor),
              MakePen(m_auxGridPenStyle, m_auxGridColor), MakePen(m_checkPtPenStyle, m_checkPtColor)};
    AxisFontScope font(*this, dc);
    return DrawTicks(dc, false, lo, hi, coords, f, describeMin, describeMax, lastLabel, pens);
}

int CAxis::DrawHorizontalTicks(plat::DC& dc, double lo, double hi, int a, int b, int c, int d, int g,
                               bool describeMin, bool describeMax, int& lastLabel)
{
    const int coords[4] = {a, b, c, d};
    Pens pens{MakePen(PS_SOLID, 0), MakePen(m_mainGridPenStyle, m_mainGridColor),
              MakePen(m_auxGridPenStyle, m_auxGridColor), MakePen(m_checkPtPenStyle, m_checkPtColor)};
    AxisFontScope font(*this, dc);
    return DrawTicks(dc, true, lo, hi, coords, g, describeMin, describeMax, lastLabel, pens);
}

// ---------------------------------------------------------------------------------------------
// C2DAxis

const plat::RuntimeClass* C2DAxis::Class()
{
    static const auto cls = plat::RuntimeClass::Make<C2DAxis>("C2DAxis", 1, CAxis::Class());
    return &cls;
}

void C2DAxis::Serialize(plat::Archive& ar)
{
    CAxis::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteVersionByte(k2DAxisRecordVersion);
        ar.WriteOptionalObject(m_owner);
        return;
    }
    ar.ReadVersionByte(k2DAxisRecordVersion);
    // The owner is read past, not linked: a subset or set reading its axis links itself as the
    // owner once the axis is read, and any other object named here may be one the stream meets
    // for the first time, which lives only as long as the archive.
    if (ar.ReadInt32() != 0)
        ar.ReadReference();
    m_owner = nullptr;
}

std::unique_ptr<CAxis> C2DAxis::Clone() const
{
    return std::make_unique<C2DAxis>(*this);
}

std::optional<LOGFONT> C2DAxis::GetLogFont(plat::DC& dc) const
{
    if (auto* source = dynamic_cast<CAxisFontSource*>(m_owner))
        return source->GetAxisLogFont(dc);
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Axes of sets and subsets

std::unique_ptr<CAxis> graph::CreateAxis(const plat::RuntimeClass* axisClass)
{
    if (axisClass) {
        std::unique_ptr<plat::Object> object = axisClass->CreateObject();
        if (object && object->IsKindOf(CAxis::Class()))
            return std::unique_ptr<CAxis>(static_cast<CAxis*>(object.release()));
    }
    return std::make_unique<C2DAxis>();
}

void graph::SplitAxisText(const std::string& text, std::string& quantity, std::string& units)
{
    const std::size_t bar = text.find('|');
    if (bar == std::string::npos) {
        quantity = text;
        units.clear();
        return;
    }
    quantity = text.substr(0, bar);
    units = text.substr(bar + 1);
}

std::string graph::AxisTitle(const std::string& quantity, const std::string& units)
{
    // Axis texts carry blanks for the panel's layout ("Distance  |[m]"); a title keeps one.
    const char* blanks = " \t";
    const std::size_t end = quantity.find_last_not_of(blanks);
    const std::size_t start = units.find_first_not_of(blanks);
    const std::string head = end == std::string::npos ? std::string() : quantity.substr(0, end + 1);
    if (start == std::string::npos)
        return head;
    return head.empty() ? units.substr(start) : head + " " + units.substr(start);
}
