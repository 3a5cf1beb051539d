#pragma once
// CAxis: the scale of one axis of a graph set: range, scaling (linear, decimal or natural
// logarithm), numbering, division into ticks, number formats and text labels, tick marks, grids,
// check points, the mapping between values and logical coordinates, and the drawing of a vertical
// or horizontal axis. C2DAxis is the axis that graph sets and subsets hold: it knows the owner
// whose axis font it uses. C2DCheckPoint is a marker line at one value of an axis.

#include "graph/FormatStr.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/RuntimeClass.h"

#include <QPoint>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {
class Archive;
class DC;
} // namespace plat

class CAxis;

// A value and the text that a text axis shows for it (several lines separated by "\n").
struct TEXT_NUMBER {
    double value = 0.0;
    std::string text;
};

class C2DCheckPoint : public plat::Object {
public:
    explicit C2DCheckPoint(double value = 0.0) : m_value(value) {}
    ~C2DCheckPoint() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The text shown for the marker: the value formatted by the owning axis (empty without one).
    // Program markers override it with texts of their own.
    virtual std::string GetText() const;

    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = value; }
    // The axis that holds the marker; set by CAxis::AddCheckPoint.
    CAxis* GetAxis() const { return m_axis; }
    void SetAxis(CAxis* axis) { m_axis = axis; }

private:
    double m_value;
    CAxis* m_axis = nullptr;
};

// What a C2DAxis asks of its owner (a graph subset or graph set): the axis font, with its height
// in logical units of the context. The owner classes implement it beside their plat::Object base.
class CAxisFontSource {
public:
    virtual LOGFONT GetAxisLogFont(plat::DC& dc) = 0;

protected:
    ~CAxisFontSource() = default;
};

class CAxis : public plat::Object {
public:
    // Scaling.
    static constexpr int kLinear = 0;
    static constexpr int kLog10 = 1;
    static constexpr int kLn = 2;
    // Numbering.
    static constexpr int kNormalNumbering = 0;
    static constexpr int kScaledNumbering = 1;
    // Tick mark types.
    static constexpr int kMarksBoth = 0;
    static constexpr int kMarksOutside = 1;
    static constexpr int kMarksInside = 2;
    // Flags of DrawLabelText.
    static constexpr unsigned kLabelLeft = 0x01;
    static constexpr unsigned kLabelRight = 0x02;
    static constexpr unsigned kLabelAbove = 0x10;
    static constexpr unsigned kLabelCentred = 0x20;
    // Most ticks an automatic division asks for; more than kMaxIntervals is degenerate.
    static constexpr int kMaxLabelCount = 12;
    static constexpr int kMaxIntervals = 36;

    // The two logical coordinates of the axis' ends.
    struct ScreenRange {
        int start = 0;
        int end = 0;
        bool operator==(const ScreenRange&) const = default;
    };

    // One tick of a drawn range: value, logical position along the axis, and whether it is labelled.
    struct Tick {
        double value = 0.0;
        int position = 0;
        bool labelled = false;
    };

    // Range 0..0, linear, normal numbering, automatic division, step multipliers, default number
    // formats, black solid main grid and dotted auxiliary grid and check-point lines, both off.
    CAxis();
    // All settings, with deep copies of the number formats and text numbers; no check points, no
    // mapping.
    CAxis(const CAxis& other);
    CAxis& operator=(const CAxis&) = delete;
    ~CAxis() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: version byte 3 and the settings (number formats as CFormatStr objects, text numbers
    // inline). Every version byte is read: 0 and 1 without the scientific flag and the three
    // colours, 2 and above with them. Check points and the mapping are not archived.
    void Serialize(plat::Archive& ar) override;

    virtual std::unique_ptr<CAxis> Clone() const;
    // The label text of an axis value: a text axis gives its text-number label, any other axis
    // FormatNumber.
    virtual std::string FormatValue(double value) const;
    // The widest label the axis can show, in logical units of the context.
    virtual int GetMaxLabelWidth(plat::DC& dc);
    // The tallest label (a number axis: the height of "A" in the axis font).
    virtual int GetMaxLabelHeight(plat::DC& dc);
    // The font of the axis texts for a context; none uses the context's current font.
    virtual std::optional<LOGFONT> GetLogFont(plat::DC& dc) const { return std::nullopt; }
    // A vertical axis: grid and check-point lines run from x = a to x = c, the axis line is at
    // x = b, the drawn span is inset by d at the start and e at the end of the screen range, and
    // labels stand left of the line for f = 0, right of it otherwise. Returns 1 when it drew, 0
    // when there was no room or no mapping.
    virtual int DrawVertical(plat::DC& dc, int a, int b, int c, int d, int e, int f);
    // A horizontal axis: grid and check-point lines are the two segments y = a..b and y = c..d,
    // the axis line is at y = c, insets e and f, labels below the line for g = 0, above otherwise.
    virtual int DrawHorizontal(plat::DC& dc, int a, int b, int c, int d, int e, int f, int g);

    // Takes all settings of the other axis as the copy constructor does; check points are kept.
    void Copy(const CAxis& other);

    // Range.
    void SetMin(double value) { m_min = value; }
    void SetMax(double value) { m_max = value; }
    void SetRange(double min, double max)
    {
        m_min = min;
        m_max = max;
    }
    double GetMin() const { return m_min; }
    double GetMax() const { return m_max; }
    // minimum <= value <= maximum.
    bool IsInRange(double value) const { return m_min <= value && value <= m_max; }

    // Division.
    void SetStep(double step)
    {
        m_step = step;
        m_fixedStep = true;
    }
    void SetAutomaticDivision() { m_fixedStep = false; }
    bool IsAutomaticDivision() const { return !m_fixedStep; }
    // The fixed step, or the step computed by the last drawing under automatic division.
    double GetStep() const { return m_step; }
    void SetStepMultipliers(bool on) { m_stepMultipliers = on; }
    bool HasStepMultipliers() const { return m_stepMultipliers; }
    void SetDescribeMin(bool on) { m_describeMin = on; }
    bool IsDescribeMin() const { return m_describeMin; }
    void SetDescribeMax(bool on) { m_describeMax = on; }
    bool IsDescribeMax() const { return m_describeMax; }
    void SetScaling(int scaling) { m_scaling = scaling; }
    int GetScaling() const { return m_scaling; }
    void SetNumbering(int numbering) { m_numbering = numbering; }
    int GetNumbering() const { return m_numbering; }

    // Tick marks and grids.
    void SetMainMarkType(int type) { m_mainMarkType = type; }
    int GetMainMarkType() const { return m_mainMarkType; }
    void SetAuxMarkType(int type) { m_auxMarkType = type; }
    int GetAuxMarkType() const { return m_auxMarkType; }
    // Main and auxiliary grid together.
    void SetGrid(bool on) { m_mainGrid = m_auxGrid = on; }
    void SetMainGrid(bool on) { m_mainGrid = on; }
    bool GetMainGrid() const { return m_mainGrid; }
    void SetAuxGrid(bool on) { m_auxGrid = on; }
    bool GetAuxGrid() const { return m_auxGrid; }
    // GDI pen styles (PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT ...).
    void SetMainGridPenStyle(int style) { m_mainGridPenStyle = style; }
    int GetMainGridPenStyle() const { return m_mainGridPenStyle; }
    void SetAuxGridPenStyle(int style) { m_auxGridPenStyle = style; }
    int GetAuxGridPenStyle() const { return m_auxGridPenStyle; }
    void SetCheckPtPenStyle(int style) { m_checkPtPenStyle = style; }
    int GetCheckPtPenStyle() const { return m_checkPtPenStyle; }
    void SetMainGridColor(COLORREF color) { m_mainGridColor = color; }
    COLORREF GetMainGridColor() const { return m_mainGridColor; }
    void SetAuxGridColor(COLORREF color) { m_auxGridColor = color; }
    COLORREF GetAuxGridColor() const { return m_auxGridColor; }
    void SetCheckPtColor(COLORREF color) { m_checkPtColor = color; }
    COLORREF GetCheckPtColor() const { return m_checkPtColor; }

    // Mapping between values and logical coordinates. SetScreenRange stores the two ends,
    // recomputes the scale and returns the previous ends; RestoreScreenRange puts saved ends back
    // without recomputing the scale (callers bracket a temporary mapping with the two).
    ScreenRange SetScreenRange(int start, int end);
    void RestoreScreenRange(const ScreenRange& saved);
    ScreenRange GetScreenRange() const { return {m_screenStart, m_screenEnd}; }
    // Logical units per scale unit; 0 means no mapping.
    double GetScreenScale() const { return m_scale; }
    // The scale coordinate of a value: v, log10 v or ln v by the scaling; FromScale inverts it.
    double ToScale(double value) const;
    double FromScale(double scaled) const;
    // Whether the axis can place a value: it has a finite scale coordinate. A logarithmic axis has
    // none for 0 and below, no axis one for an infinite value or NaN. Ranges and drawings leave
    // such values out.
    bool CanPlace(double value) const;
    // (scaled - scaledMin) * scale, the offset of a scale coordinate from the axis' start under a
    // mapping; also where the difference alone exceeds the largest double (ends of opposite signs
    // near it). The charts that read the mapping once use it as ScaleToScreen does.
    static double ScaledOffset(double scaled, double scaledMin, double scale);
    int ScaleToScreen(double scaled) const;
    double ScreenToScale(int position) const;
    int ValueToScreen(double value) const;
    double ScreenToValue(int position) const;

    // Check points: the axis owns them and sets their axis link.
    void AddCheckPoint(double value);
    // Attaches a marker (a program's own kind); null is ignored.
    void AddCheckPoint(std::unique_ptr<C2DCheckPoint> checkPoint);
    void RemoveCheckPoints();
    void RemoveAllCheckPoints() { RemoveCheckPoints(); }
    int GetCheckPointCount() const { return static_cast<int>(m_checkPoints.size()); }
    C2DCheckPoint* GetCheckPoint(int index) const; // std::invalid_argument outside 0..count-1
    // The check point inside the axis range nearest to a logical point (horizontal: the axis is
    // horizontal), its nearest point on the marker line and its distance in 1/100 mm (DBL_MAX when
    // there is none). Uses the current mapping.
    C2DCheckPoint* HitTestCheckPoint(bool horizontal, plat::DC& dc, QPoint point, QPoint& nearest,
                                     double& distance) const;
    // The value of that check point (DBL_MAX when none) and its text.
    double GetCheckPointAt(bool horizontal, plat::DC& dc, QPoint point, QPoint& nearest, double& distance,
                           std::string& text) const;

    // The process-wide axis font, selected with a nesting count: always paired.
    void SelectAxisFont(plat::DC& dc) const;
    void ReleaseAxisFont(plat::DC& dc) const;

    // Labels and their measuring, in the axis font. Flags: kLabelLeft or kLabelRight (else
    // centred), kLabelAbove (the block stands above y) or kLabelCentred (centred on y), else its
    // top is at y. Lines are separated by "\n"; trailing white space is dropped.
    void DrawLabelText(plat::DC& dc, int x, int y, const std::string& text, unsigned flags) const;
    int GetTextWidth(plat::DC& dc, const std::string& text) const;
    int GetTextHeight(plat::DC& dc, const std::string& text) const;

    // Number formats.
    void SetDefNumberFormat();
    void SetDecPlaceCount(int count);
    void SetScientificNumberFormat();
    void AddNumberFormat(int fromExponent, int toExponent, const std::string& format);
    bool HasDecPlaceCount() const { return m_decPlaces != -1; }
    int GetDecPlaceCount() const { return m_decPlaces; }
    bool IsDefNumberFormat() const { return m_defaultFormats != 0; }
    bool IsScientific() const { return m_scientific; }
    int GetNumberFormatCount() const { return static_cast<int>(m_formats.size()); }
    const CFormatStr& GetNumberFormat(int index) const; // std::invalid_argument outside the list
    // The value by the first format covering its decimal exponent (0 for 0 and non-finite values),
    // "%.4g" when none does.
    std::string FormatNumber(double value) const;
    // Scaled numbering: the scale coordinate; normal numbering: the value. FromAxisValue inverts.
    double ToAxisValue(double value) const;
    double FromAxisValue(double axisValue) const;
    // FormatValue of ToAxisValue: the text of every tick label and value the program shows.
    std::string FormatDataValue(double value) const { return FormatValue(ToAxisValue(value)); }

    // Text axis and text numbers.
    void SetTextAxis(bool on) { m_textAxis = on; }
    bool IsTextAxis() const { return m_textAxis; }
    // "value|text|value|text...": replaces the text numbers; false (and none left) when a value
    // has no bar after it or does not start with a number. An empty text gives none and true.
    bool SetTextNumbers(const std::string& text);
    int GetTextNumberCount() const { return static_cast<int>(m_textNumbers.size()); }
    const TEXT_NUMBER& GetTextNumber(int index) const; // std::invalid_argument outside the list
    // The text of the first text number whose value equals the value exactly, else empty.
    std::string GetTextNumberLabel(double value) const;
    // A data value as tool tips and check-point texts show it, on one line (a new line becomes a
    // blank): with text values the text-number label of its axis value, else FormatDataValue.
    std::string GetValueText(double value, bool textValues) const;
    void RemoveTextNumbers() { m_textNumbers.clear(); }

    // The tick layout that the drawing uses, exposed for the layout code and tests. Ticks over
    // [lo, hi] with room for `labelRoom` labels (the automatic step is computed and stored),
    // positioned by the current mapping and labelled by the describe flags, the label extent and
    // the previous label position (updated): a tick is labelled only where its label stands clear
    // of the one before it and of the end's, and where the labels of the two ends would meet, none
    // is. `horizontal` selects the horizontal rules.
    std::vector<Tick> LayoutTicks(double lo, double hi, int labelExtent, bool horizontal, bool describeMin,
                                  bool describeMax, int& lastLabel);
    // The linear pieces in which a logarithmic axis divides [lo, hi]: one per decade.
    std::vector<std::pair<double, double>> LogDecades(double lo, double hi) const;

protected:
    int DrawVerticalTicks(plat::DC& dc, double lo, double hi, int a, int b, int c, int f, bool describeMin,
                          bool describeMax, int& lastLabel);
    int DrawHorizontalTicks(plat::DC& dc, double lo, double hi, int a, int b, int c, int d, int g,
                            bool describeMin, bool describeMax, int& lastLabel);

private:
    struct Pens;
    // The logical positions of the two ends of a whole axis that is drawn in pieces, and the
    // extent of its labels where the pieces share it (0: each piece measures its own).
    struct AxisEnds {
        long long start = 0;
        long long end = 0;
        int labelExtent = 0;
    };
    int DrawAxis(plat::DC& dc, bool horizontal, const int* coords, int startInset, int endInset, int side);
    // `ends`, for the decades of a logarithmic axis: the ends of the whole axis (see LayoutTicks).
    int DrawTicks(plat::DC& dc, bool horizontal, double lo, double hi, const int* coords, int side,
                  bool describeMin, bool describeMax, int& lastLabel, const Pens& pens,
                  const AxisEnds* ends = nullptr);
    void DrawTickMarks(plat::DC& dc, bool horizontal, int pos, const int* coords, int side, int markType,
                       int length) const;
    void DrawCross(plat::DC& dc, bool horizontal, int pos, const int* coords) const;
    void DrawTickLabel(plat::DC& dc, bool horizontal, int pos, const int* coords, int side, double value,
                       int markLength) const;
    // LayoutTicks that also gives the step the ticks were laid out with (0 when degenerate). With
    // `ends` (a decade of a logarithmic axis), the labels keep clear of the whole axis' ends rather
    // than of the decade's, so narrow decades write no bound over another.
    std::vector<Tick> LayoutTicks(double lo, double hi, int labelExtent, bool horizontal, bool describeMin,
                                  bool describeMax, int& lastLabel, double& step,
                                  const AxisEnds* ends = nullptr);
    double AutomaticStep(double lo, double hi, int count) const;
    int LabelExtent(plat::DC& dc, bool horizontal);
    void ClearFormats();

    double m_min = 0.0;
    double m_max = 0.0;
    bool m_describeMin = true;
    bool m_describeMax = true;
    int m_scaling = kLinear;
    int m_numbering = kNormalNumbering;
    double m_step = 0.0;
    bool m_fixedStep = false;
    bool m_stepMultipliers = true;
    std::vector<std::unique_ptr<CFormatStr>> m_formats;
    int m_defaultFormats = 0;
    int m_decPlaces = -1;
    bool m_scientific = false;
    bool m_textAxis = false;
    std::vector<TEXT_NUMBER> m_textNumbers;
    int m_mainMarkType = kMarksBoth;
    int m_auxMarkType = kMarksBoth;
    std::vector<std::unique_ptr<C2DCheckPoint>> m_checkPoints;
    bool m_mainGrid = false;
    bool m_auxGrid = false;
    int m_mainGridPenStyle = 0; // PS_SOLID
    int m_auxGridPenStyle = 2;  // PS_DOT
    int m_checkPtPenStyle = 2;  // PS_DOT
    COLORREF m_mainGridColor = 0;
    COLORREF m_auxGridColor = 0;
    COLORREF m_checkPtColor = 0;
    int m_screenStart = 0;
    int m_screenEnd = 0;
    double m_scale = 0.0;
};

class C2DAxis : public CAxis {
public:
    C2DAxis() = default;
    // A copy has no owner.
    C2DAxis(const C2DAxis& other) : CAxis(other) {}
    ~C2DAxis() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: the CAxis record, version byte 1, the owner as an optional object (a back reference
    // when the stream already holds it). Another version raises badSchema. A read axis has no
    // owner until its subset or set links itself.
    void Serialize(plat::Archive& ar) override;

    std::unique_ptr<CAxis> Clone() const override;
    // The owner's axis font when the owner is a font source (a subset or graph set), else none.
    std::optional<LOGFONT> GetLogFont(plat::DC& dc) const override;

    // The subset or graph set whose axis font the axis uses (not owned).
    void SetOwner(plat::Object* owner) { m_owner = owner; }
    plat::Object* GetOwner() const { return m_owner; }

private:
    plat::Object* m_owner = nullptr;
};

namespace graph {

// The axis of a set or subset: an object of axisClass when that class makes a CAxis, else (also
// for null) a C2DAxis.
std::unique_ptr<CAxis> CreateAxis(const plat::RuntimeClass* axisClass);
// An axis text "quantity|units" split at the first '|'; without a bar it is all quantity.
void SplitAxisText(const std::string& text, std::string& quantity, std::string& units);
// The title of an axis as a reader outside the panel needs it: the quantity and, when there are
// units, one blank and the units ("Time [s]"); blanks at the join are dropped.
std::string AxisTitle(const std::string& quantity, const std::string& units);

} // namespace graph
