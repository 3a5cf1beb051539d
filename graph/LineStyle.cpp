/*
 * Holds a line pattern as a list of parts, each with a length in 1/100 mm and an on or off flag,
 * and cuts lines into the pieces to paint. Patterns come from text, a string resource or an
 * archive, and one with a part of length 0 or less is refused, because Walk needs every part to
 * move it forward. DrawLine and AddLine both run on Walk, which remembers its place in the pattern
 * between calls so that dashes continue from one segment of a polyline to the next. Call ResetDash
 * before a new line that should start at the first part.
 */
#include "graph/LineStyle.h"

#include "graph/DrawHelpers.h"
#include "platform/core/Archive.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/Strings.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

constexpr std::uint8_t kLineStyleRecordVersion = 1;
constexpr unsigned kDefaultStyleIds[] = {40306, 40307, 40308};

// The leading integer of a text as "%d" reads it (blanks, sign, digits); false without digits.
bool ReadLeadingInt(const std::string& text, int& value)
{
    // Reading stops at the first character after the digits, so "30|1" gives 30. Values beyond the
    // int range are held at its limits.
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(begin, &end, 10);
    if (end == begin)
        return false;
    value = parsed > INT_MAX ? INT_MAX : parsed < INT_MIN ? INT_MIN : static_cast<int>(parsed);
    return true;
}

int RoundHalfUp(double v)
{
    return static_cast<int>(v + 0.5);
}

} // namespace

CLineStyle::CLineStyle() = default;

CLineStyle::CLineStyle(const CLineStyle& other)
    : plat::Object(other), m_name(other.m_name), m_solid(other.m_solid), m_parts(other.m_parts)
{
}

CLineStyle& CLineStyle::operator=(const CLineStyle& other)
{
    if (this != &other) {
        m_name = other.m_name;
        m_solid = other.m_solid;
        m_parts = other.m_parts;
        // The old dash position belongs to the old parts and could lie past the end of the new
        // list.
        ResetDash();
    }
    return *this;
}

const plat::RuntimeClass* CLineStyle::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CLineStyle>("CLineStyle", 1, plat::Object::Class());
    return &cls;
}

void CLineStyle::Serialize(plat::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteVersionByte(kLineStyleRecordVersion);
        ar << m_name << m_solid << static_cast<std::int32_t>(m_parts.size());
        for (const LINE_STYLE_PART& part : m_parts)
            ar << part.length << part.on;
        return;
    }
    ar.ReadVersionByte(kLineStyleRecordVersion);
    RemoveParts();
    m_name = ar.ReadString();
    m_solid = ar.ReadBool();
    constexpr std::size_t kPartBytes = 8;
    const std::int32_t count = ar.ReadCount(kPartBytes);
    bool usable = true;
    m_parts.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        LINE_STYLE_PART part;
        part.length = ar.ReadInt32();
        part.on = ar.ReadBool();
        // Reading goes on after a bad part, so the archive still ends up behind the whole record.
        usable = usable && part.length > 0;
        m_parts.push_back(part);
    }
    if (!usable) {
        // A pattern that cannot advance along a line is drawn solid instead of failing the read.
        RemoveParts();
        m_solid = true;
    }
}

bool CLineStyle::ParsePart(std::string& pattern, LINE_STYLE_PART& part)
{
    // Takes one "length|flag" pair off the front: "30|1|10|0" gives length 30, on, and leaves
    // "10|0". The next call gives 10, off, and leaves nothing, so a further call returns false. On
    // failure the pattern and part stay unchanged.
    const std::size_t bar = pattern.find('|');
    if (bar == std::string::npos)
        return false;
    int length = 0;
    if (!ReadLeadingInt(pattern.substr(0, bar), length))
        return false;
    const std::string rest = pattern.substr(bar + 1);
    int on = 0;
    if (!ReadLeadingInt(rest, on))
        return false;
    const std::size_t next = rest.find('|');
    pattern = next == std::string::npos ? std::string() : rest.substr(next + 1);
    part.length = length;
    part.on = on != 0;
    return true;
}

bool CLineStyle::SetStyle(const std::string& text)
{
    RemoveParts();
    // Solid is the state for every failure below; it is cleared once all parts have proved usable.
    m_solid = true;
    const std::size_t bar = text.find('|');
    if (bar == std::string::npos)
        return false;
    // The text before the first bar is the name, as in "Dash|30|1|10|0", and it is kept even if
    // the pattern after it is refused.
    m_name = text.substr(0, bar);
    std::string pattern = text.substr(bar + 1);
    LINE_STYLE_PART part;
    bool usable = true;
    while (ParsePart(pattern, part)) {
        usable = usable && part.length > 0;
        m_parts.push_back(part);
    }
    if (m_parts.empty() || !usable) {
        RemoveParts();
        return false;
    }
    m_solid = false;
    return true;
}

bool CLineStyle::LoadStyle(unsigned id)
{
    if (!plat::HasString(id)) {
        // m_solid is left alone; without parts Walk draws a full line either way.
        RemoveParts();
        return false;
    }
    return SetStyle(plat::LoadString(id));
}

bool CLineStyle::SetDefault(int number)
{
    // The old parts go first, so they are lost even when the number is out of range.
    RemoveParts();
    if (number == 0) {
        m_solid = true;
        return true;
    }
    if (number < 1 || number > 3)
        return false;
    LoadStyle(kDefaultStyleIds[number - 1]);
    return true;
}

void CLineStyle::RemoveParts()
{
    m_parts.clear();
    ResetDash();
}

bool CLineStyle::IsEqual(const CLineStyle& other) const
{
    // Two solid styles look the same whatever parts they hold; names are not compared.
    if (m_solid && other.m_solid)
        return true;
    if (m_parts.size() != other.m_parts.size())
        return false;
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        if (m_parts[i].length != other.m_parts[i].length || m_parts[i].on != other.m_parts[i].on)
            return false;
    }
    return true;
}

void CLineStyle::ResetDash()
{
    m_currentPart = 0;
    m_consumed = 0.0;
}

bool CLineStyle::AddPart(int length, bool on)
{
    // A part without length would let Walk's loop turn without moving along the line. m_solid is
    // not changed here, and while it is set the parts have no effect.
    if (length <= 0)
        return false;
    m_parts.push_back({length, on});
    return true;
}

template <class Piece>
void CLineStyle::Walk(const plat::Mapping& mapping, int x1, int y1, int x2, int y2, Piece piece)
{
    // Carries the pattern along one line and calls piece for each stretch that is on. With parts
    // 30 on and 10 off, and one unit per 1/100 mm, a line from 0 to 100 gives 0-30, 40-70 and
    // 80-100. It ends with 20 of the first part used, so the next line starts with 10 more of that
    // dash.
    if (m_solid || m_parts.empty()) {
        piece(x1, y1, x2, y2);
        return;
    }
    const int partCount = static_cast<int>(m_parts.size());
    if (m_currentPart < 0 || m_currentPart >= partCount)
        ResetDash();

    // Split points are taken along the whole line rather than from the last rounded split point,
    // so a logical unit larger than a dash cannot hold the walk in place; every pass through the
    // loop consumes a whole part, and parts are longer than 0.
    const double total = mapping.LogicalToHimetricLength(double(x2) - x1, double(y2) - y1);
    double done = 0.0;
    int startX = x1;
    int startY = y1;
    for (;;) {
        const LINE_STYLE_PART& part = m_parts[static_cast<std::size_t>(m_currentPart)];
        const double remaining = part.length - m_consumed;
        // Leaves the loop when the line ends inside this part or exactly at its end. A line of
        // length 0 leaves here too, before the division by total.
        if (remaining >= total - done)
            break;
        done += remaining;
        const double t = done / total;
        const int splitX = RoundHalfUp(x1 + (x2 - x1) * t);
        const int splitY = RoundHalfUp(y1 + (y2 - y1) * t);
        if (part.on)
            piece(startX, startY, splitX, splitY);
        startX = splitX;
        startY = splitY;
        m_currentPart = (m_currentPart + 1) % partCount;
        m_consumed = 0.0;
    }
    const LINE_STYLE_PART& part = m_parts[static_cast<std::size_t>(m_currentPart)];
    // The last piece uses the given end point rather than a computed one, so it meets the next
    // segment exactly.
    if (part.on)
        piece(startX, startY, x2, y2);
    const double rest = total - done;
    // A part used up exactly at the line's end is closed now, so the next call does not begin with
    // an empty remainder.
    if (part.length - m_consumed == rest) {
        m_currentPart = (m_currentPart + 1) % partCount;
        m_consumed = 0.0;
    } else {
        m_consumed += rest;
    }
}

void CLineStyle::DrawLine(plat::DC& dc, int x1, int y1, int x2, int y2)
{
    Walk(dc.GetMapping(), x1, y1, x2, y2, [&dc](int ax, int ay, int bx, int by) {
        dc.MoveTo(ax, ay);
        dc.LineTo(bx, by);
    });
}

void CLineStyle::AddLine(const plat::Mapping& mapping, std::vector<QPoint>& ends, int x1, int y1, int x2,
                         int y2)
{
    // Each piece adds two points, start and end, so ends stays a list of pairs. The pattern
    // advances just as in DrawLine.
    Walk(mapping, x1, y1, x2, y2, [&ends](int ax, int ay, int bx, int by) {
        ends.emplace_back(ax, ay);
        ends.emplace_back(bx, by);
    });
}

namespace graph {

CLineStyle* GetDefaultLineStyle(int number)
{
    // Built once, on the first call, which is when the pattern strings are loaded. The styles are
    // shared by all callers, dash position included, and the returned pointer must not be deleted.
    static std::array<CLineStyle, kDefaultLineStyleCount> styles = [] {
        std::array<CLineStyle, kDefaultLineStyleCount> made;
        for (int i = 0; i < kDefaultLineStyleCount; ++i)
            made[static_cast<std::size_t>(i)].SetDefault(i);
        return made;
    }();
    if (number < 0 || number >= kDefaultLineStyleCount)
        return nullptr;
    return &styles[static_cast<std::size_t>(number)];
}

} // namespace graph
