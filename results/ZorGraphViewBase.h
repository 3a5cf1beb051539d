#pragma once
// CZorGraphViewBase: the base of the result graph views. A graph view with one panel, the graph id
// by which it finds its arguments in its process document at every build (it keeps no pointer to
// them: the document may empty its cache while the window is open), a rebuild at every first
// update, the placement of axes, legends and text boxes at the corners, titles, and the measuring
// points of the calculation as markers on the X axis with a one-point graph each.

#include "results/GraphArgs.h"

#include "conditions/ColorGenerator.h"
#include "graph/Axis.h"
#include "graph/ui/LabelView.h"

#include <string>

class C2DGraphSubSet;
class C2DLegend;
class CLabel;
class CTextLabel;

// Placement flags of the layout operations.
inline constexpr int kPlaceLeft = 1;
inline constexpr int kPlaceRight = 2;
inline constexpr int kPlaceBottom = 4;
inline constexpr int kPlaceTop = 8;

class CZorGraphViewBase : public C2DView {
public:
    CZorGraphViewBase();
    ~CZorGraphViewBase() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    int GetGraphId() const { return m_graphId; }
    void SetGraphId(int id) { m_graphId = id; }

    // Rebuilds the panel from the arguments, then the labels' and the view's first update.
    void OnInitialUpdate() override;
    // Builds the graph set and the labels from the arguments; 1 when built, 0 when the arguments
    // or other required data are missing (the panel stays empty).
    virtual int BuildGraph() = 0;

    // The document's arguments of the view's graph id, or null.
    plat::Object* GetArgs() const;
    // Drops every label but the panel, spreads the panel over the whole area and gives it a new
    // empty graph set.
    void ResetLayout();
    C2DGraphSubSet* AddSubSet(int flags);
    C2DLegend* AddLegend(int flags, C2DGraphSet* set = nullptr);
    CTextLabel* AddTextLabel(int flags);
    void PlaceLabel(CLabel* label, int flags);
    void SetGraphTitle(const std::string& text, const LOGFONT* font = nullptr, C2DGraphSet* set = nullptr);
    void SetGraphSubTitle(const std::string& text, const LOGFONT* font = nullptr, C2DGraphSet* set = nullptr);
    // Min, then max raised to the next multiple of a step above 1, then the fixed step.
    static void SetYRange(double minimum, double maximum, double step, C2DGraphSubSet* subset);
    void AddTimeCheckPoints(C2DGraphSet* set, C2DGraphSubSet* subset,
                            const CZorCurveGraphViewArgs::SCurveItem* curve);
    void AddDistanceCheckPoints(C2DGraphSet* set, C2DGraphSubSet* subset,
                                const CZorCurveGraphViewArgs::SCurveItem* curve);
    void AddWaitingPointsText(const CZorCurveGraphViewArgs::SCurveItem* curve, const std::string& deviceName);
    // The main grids of the X axis and the subset's Y axis, drawn in the auxiliary grids' style.
    void SetMainGrids(C2DGraphSubSet* subset);

    const ConditionSpace::CColorGenerator& GetColorGenerator() const { return m_colors; }

private:
    void AddCheckPoints(C2DGraphSet* set, C2DGraphSubSet* subset, const CZorCurveGraphViewArgs::SCurveItem* curve,
                        bool overDistance);

    int m_graphId = 0;
    // Never reset: every rebuild of the window gives its measuring points new colours.
    ConditionSpace::CColorGenerator m_colors;
};

// Markers of measuring points on the X axis; their text names the point with its temperature and
// its position or time, numbers formatted by the axis that holds them.
class CZorGraphDistanceMeasuringPointCheckPt : public C2DCheckPoint {
public:
    CZorGraphDistanceMeasuringPointCheckPt(double value, std::string name, double temperature, double position)
        : C2DCheckPoint(value), m_name(std::move(name)), m_temperature(temperature), m_position(position)
    {
    }
    std::string GetText() const override;

    std::string m_name;
    double m_temperature = 0.0;
    double m_position = 0.0; // m
};

class CZorGraphTimeMeasuringPointCheckPt : public C2DCheckPoint {
public:
    CZorGraphTimeMeasuringPointCheckPt(double value, std::string name, double temperature, double position)
        : C2DCheckPoint(value), m_name(std::move(name)), m_temperature(temperature), m_position(position)
    {
    }
    std::string GetText() const override;

    std::string m_name;
    double m_temperature = 0.0;
    double m_position = 0.0; // s: the time, or the waiting time
};

// Drops every label of the view but its graph panel, spreads the panel over the whole area and
// gives it a new empty graph set.
void ResetGraphPanel(C2DView& view);

// The X axis of the per-pass columns: passes 0 to end by one, the pass captions instead of numbers,
// no text at the minimum and the maximum.
void SetPassAxis(C2DGraphSet& set, double end, const std::string& caption, const std::string& captions);
// The left axis of the per-pass columns by graph id from the largest value m: 118 in per cent,
// 119 to the next 100, 10 or 10 by 50, 5 or 1, 245 to the next tenth, any other to the next 10.
void SetPassColumnRange(C2DGraphSubSet& left, int graphId, double m);

// Places a label on the view's graph panel by the kPlace flags: at the panel's top or bottom, left
// or right edge, or free on an axis without a flag.
void PlaceOnPanel(C2DView& view, CLabel* label, int flags);

// A LOGFONT of the result views' text boxes: "Arial CE", Central European, height and weight.
LOGFONT ResultTextFont(int height, int weight);
