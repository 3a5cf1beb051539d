#pragma once
// The curve and column result views: temperature curves over time (2000) or along the line (749)
// with the measuring points as markers, the node results of a cross-section run over the depth
// below the surface (484 the structure shares; 480 hardness on the left axis, strength on the
// right), the empty microstructure panes (488, 672), and the per-pass columns (118, 119, 245):
// microstructure on the left axis, pass temperatures on the right, the passes of the mills as X
// captions.

#include "results/ZorGraphViewBase.h"

namespace plat {
struct Brush;
}

class CZorCurveGraphView : public CZorGraphViewBase {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    int BuildGraph() override;
    int BuildTimeTemperatureGraph();
    int BuildDistanceTemperatureGraph();
    // The node results over the depth: the curves of the arguments' left and right axes, marked at
    // the nodes; 0 without depth-graph arguments.
    int BuildCrossSectionGraph();
    int BuildGrainSizeLayout();
    int BuildRecrystallizationLayout();

    static COLORREF GetCurveColor(const CZorCurveGraphViewArgs::SCurveItem& curve);
    static std::string GetCurveCaption(const CZorCurveGraphViewArgs::SCurveItem& curve);

private:
    // Legend, axis and curves of a temperature graph; the subset, or null without curve arguments.
    C2DGraphSubSet* BuildCurves(const CZorCurveGraphViewArgs*& args);
    // Adds every curve of the arguments that has points to the subset; raises yMax to their top.
    static void AddCurves(const CZorCurveGraphViewArgs& args, C2DGraphSubSet& subset, double& yMax,
                          bool marked);
    // Grids, captions, titles and the Y range after the curves.
    void FinishCurves(const CZorCurveGraphViewArgs& args, C2DGraphSubSet* subset);
    double m_yMax = 0.0;
};

class CZorColumnGraphView : public CZorGraphViewBase {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    int BuildGraph() override;

    static std::string GetSeriesCaption(unsigned id);
    static COLORREF GetSeriesColor(unsigned id);
    static COLORREF GetSeriesOutlineColor(unsigned id);
    static const plat::Brush* GetSeriesPatternBrush(unsigned id);
};
