/*
 * Fills a graph set with the steel's transformation curves and the rolling temperature curve.
 * BuildAusteniteWarningGraph sets up the axes first, taking the temperature range from
 * AusteniteWarningTemperatureMax, then adds a graph for each usable diagram curve, with colour and
 * name looked up by curve id, and the rolling curve last. Diagram points are borrowed and rolling
 * points copied, because only the latter are altered here.
 */
#include "process/AusteniteWarning.h"

#include "graph/Axis.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "materials/KavrinRecord.h"
#include "metallurgy/Metal.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned IDS_TIME_CAPTION = 216;
constexpr unsigned IDS_TEMPERATURE_CAPTION = 220;
constexpr unsigned IDS_WARNING_TITLE = 325;
constexpr unsigned IDS_ROLLING_CURVE = 327;

// The lower end stays above 0 because a logarithmic axis cannot reach it; up to 10000 it spans six
// decades.
constexpr double kTimeMin = 0.01;
constexpr double kTimeMax = 10000.0;
constexpr double kTemperatureStep = 100.0;
constexpr int kPenWidth = 25;
constexpr int kAxisFontHeight = 8;
// Moves a curve off time 0, where a logarithmic axis has no place.
constexpr double kFirstPointShift = 2.220446e-16;
constexpr COLORREF kGridColor = RGB(192, 192, 192);

} // namespace

COLORREF GetAusteniteWarningCurveColor(unsigned curveId)
{
    switch (curveId) {
    case CMetal::OUTPUT_FERRITE:
        return RGB(255, 0, 0);
    case CMetal::OUTPUT_MARTENSITE_START:
        return RGB(255, 0, 255);
    case CMetal::OUTPUT_PEARLITE_START:
    case CMetal::OUTPUT_PEARLITE_FINISH:
        return RGB(0, 128, 0);
    case CMetal::OUTPUT_BAINITE_START:
    case CMetal::OUTPUT_BAINITE_FINISH:
        return RGB(0, 0, 255);
    case CMetal::OUTPUT_AC1:
    case CMetal::OUTPUT_AC3:
        return RGB(158, 80, 80);
    default:
        return RGB(0, 0, 0);
    }
}

unsigned GetDiagramCurveNameId(unsigned curveId)
{
    // The string ids do not follow the order of the curve ids (501 gives 205, 506 gives 213, 507
    // gives 212), so no offset can replace the table.
    switch (curveId) {
    case CMetal::OUTPUT_FERRITE:
        return 200;
    case CMetal::OUTPUT_MARTENSITE_START:
        return 205;
    case CMetal::OUTPUT_PEARLITE_START:
        return 201;
    case CMetal::OUTPUT_PEARLITE_FINISH:
        return 202;
    case CMetal::OUTPUT_BAINITE_START:
        return 203;
    case CMetal::OUTPUT_BAINITE_FINISH:
        return 204;
    case CMetal::OUTPUT_AC1:
        return 213;
    case CMetal::OUTPUT_AC3:
        return 212;
    default:
        return 0;
    }
}

double AusteniteWarningTemperatureMax(const KAVRIN_STRUCT& record, const C2DPointArray& curve)
{
    double top = std::max(record.Ac1, record.Ac3);
    // Only the first point counts: a hotter one later in the curve would not raise the axis.
    if (!curve.empty())
        top = std::max(top, curve.front()->Y());
    // The integer division drops the remainder, leaving more than 50 and at most 150 degrees of
    // headroom: 840 becomes 890, 8 hundreds and 900, while 850 becomes 900, 9 hundreds and 1000.
    const long hundreds = static_cast<long>(std::trunc(top + 50.0)) / 100;
    return static_cast<double>(hundreds) * 100.0 + 100.0;
}

void BuildAusteniteWarningGraph(C2DGraphSet& set, const KAVRIN_STRUCT& record, const CMetal& metal,
                                const C2DPointArray& curve, const std::string& message)
{
    auto* subset = new C2DGraphSubSet(C2DAxis::Class());
    set.SetXAxisText(plat::LoadString(IDS_TIME_CAPTION));
    set.SetXMin(kTimeMin);
    set.SetXMax(kTimeMax);
    set.SetXScaling(1);
    subset->SetAxisStep(kTemperatureStep);
    subset->SetAxisText(plat::LoadString(IDS_TEMPERATURE_CAPTION));
    subset->GetAxis()->SetMainGridColor(kGridColor);
    set.GetXAxis()->SetMainGridColor(kGridColor);

    subset->SetAxisMin(0.0);
    subset->SetAxisMax(AusteniteWarningTemperatureMax(record, curve));

    set.SetTitle(plat::LoadString(IDS_WARNING_TITLE));
    set.SetSubTitle(message);
    LOGFONT font = set.GetAxisFont();
    font.lfHeight = kAxisFontHeight;
    set.SetAxisFont(font);
    set.SetTopLeftSubSet(subset, true);
    set.SetXMainGridPenStyle(set.GetXAuxGridPenStyle());
    subset->SetAxisMainGridPenStyle(subset->GetAxisAuxGridPenStyle());
    set.SetXMainGrid(true);
    subset->SetAxisMainGrid(true);

    for (const auto& [id, output] : metal.GetOutputCurves()) {
        // The metal's outputs may hold other ids, for which the lookups have only black and name
        // id 0.
        if (id < CMetal::OUTPUT_FERRITE || id > CMetal::OUTPUT_AC3 || output.points.empty())
            continue;
        graph::_2D_GRAPH_DATA data;
        data.name = plat::LoadString(GetDiagramCurveNameId(id));
        data.color = GetAusteniteWarningCurveColor(id);
        // The cast only satisfies the field's non-const type; ownsPoints must stay false, as the
        // array belongs to the metal.
        data.points = const_cast<C2DPointArray*>(&output.points);
        data.ownsPoints = false;
        data.connectPoints = true;
        data.penWidth = kPenWidth;
        data.markType = 0;
        subset->AddGraph(data);
    }

    auto rolling = std::make_unique<C2DPointArray>();
    for (const auto& point : curve)
        rolling->push_back(std::make_unique<C2DPoint>(point->X(), point->Y()));
    // The shift goes to the copy, so the caller's curve keeps its time 0; an empty curve has no
    // front point to move.
    if (!rolling->empty())
        rolling->front()->SetX(rolling->front()->X() + kFirstPointShift);
    graph::_2D_GRAPH_DATA data;
    data.name = plat::LoadString(IDS_ROLLING_CURVE);
    data.color = RGB(0, 0, 0);
    // release() gives up the copy, so ownsPoints must be true here or nobody would free it.
    data.points = rolling.release();
    data.ownsPoints = true;
    data.connectPoints = true;
    data.penWidth = kPenWidth;
    data.markType = 0;
    subset->AddGraph(data);
}
