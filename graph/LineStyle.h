#pragma once
// CLineStyle: a named dash pattern in 1/100 mm, drawn along lines so that the pattern continues
// from one segment of a polyline to the next. The library shares four default styles (solid,
// dotted, dashed, dash-dotted) that graph sets put at the front of their style lists.

#include "platform/core/RuntimeClass.h"

#include <cstdint>
#include <string>
#include <vector>

#include <QPoint>

namespace plat {
class Archive;
class DC;
class Mapping;
} // namespace plat

struct LINE_STYLE_PART {
    std::int32_t length = 0; // 1/100 mm, always above 0 in a style
    bool on = false;         // drawn, or a gap
};

class CLineStyle : public plat::Object {
public:
    // Solid, without name or parts.
    CLineStyle();
    // Name, solid flag and parts; the dash state starts over.
    CLineStyle(const CLineStyle& other);
    CLineStyle& operator=(const CLineStyle& other);
    ~CLineStyle() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: version byte 1, name, solid, part count, per part length and on flag. A pattern read
    // with a length of 0 or less makes no progress along a line, so it is replaced by the solid
    // style (its bytes are still consumed). Another version raises badSchema.
    void Serialize(plat::Archive& ar) override;

    // "name|length|on|length|on...": the name before the first '|', then the parts. Returns
    // whether at least one part was read; otherwise, and for any length of 0 or less, the style
    // is solid without parts. Without a '|' the name stays as it was.
    bool SetStyle(const std::string& text);
    // SetStyle of a string-table text; an unknown id leaves a style without parts and gives false.
    bool LoadStyle(unsigned id);
    // The default style 0 (solid), 1 (dotted), 2 (dashed) or 3 (dash-dotted); false for others.
    bool SetDefault(int number);
    void RemoveParts();
    // Both solid, or the same parts in order; names are not compared.
    bool IsEqual(const CLineStyle& other) const;

    // Starts the pattern over, before each new polyline.
    void ResetDash();
    // A line between two logical points, continuing the pattern from the previous call.
    void DrawLine(plat::DC& dc, int x1, int y1, int x2, int y2);
    // The same line as pairs of end points of its drawn pieces, appended to `ends` for a batch
    // (plat::DC::LineSegments) instead of drawn; the mapping measures the pattern.
    void AddLine(const plat::Mapping& mapping, std::vector<QPoint>& ends, int x1, int y1, int x2, int y2);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    bool IsSolid() const { return m_solid; }
    void SetSolid(bool solid) { m_solid = solid; }
    int GetPartCount() const { return static_cast<int>(m_parts.size()); }
    const std::vector<LINE_STYLE_PART>& GetParts() const { return m_parts; }
    // Appends a part; a length of 0 or less is refused (false).
    bool AddPart(int length, bool on);

    // Dash state: the part in which the next line starts and how much of it is drawn (1/100 mm).
    int GetCurrentPart() const { return m_currentPart; }
    double GetConsumed() const { return m_consumed; }

private:
    // Walks the pattern along a line and hands each drawn piece to `piece(x1, y1, x2, y2)`.
    template <class Piece>
    void Walk(const plat::Mapping& mapping, int x1, int y1, int x2, int y2, Piece piece);
    // Reads one "length|on" pair from the front of the pattern; false when none is there.
    static bool ParsePart(std::string& pattern, LINE_STYLE_PART& part);

    std::string m_name;
    bool m_solid = true;
    std::vector<LINE_STYLE_PART> m_parts;
    int m_currentPart = 0;
    double m_consumed = 0.0;
};

namespace graph {
// The shared default style 0 to 3 (set up on first use from strings 40306 to 40308), or null for
// another number. The styles live for the whole process and belong to no graph set.
CLineStyle* GetDefaultLineStyle(int number);
inline constexpr int kDefaultLineStyleCount = 4;
} // namespace graph
