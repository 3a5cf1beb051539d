/*
 * Builds two graphs of the final cooling, transformation diagram curves over logarithmic time with
 * a box of calculated results beside them. One view works from a prepared argument object holding
 * curves, captions and switches; the other reads the metallurgy model and the stock straight from
 * the document. Both go through the same curve table for names and colours, the same time axis
 * setup and the same routine for the result rows. In both, the curves are added before the
 * temperature axis gets its upper limit, because that limit comes from the highest point met while
 * copying them.
 */
#include "results/FinalPropertiesViews.h"

#include "results/ResultGraphViews.h"

#include "platform/core/PrintfText.h"
#include "process/ZorDoc.h"

#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/Points.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/Legend.h"
#include "graph/ui/TextLabel.h"
#include "materials/ChemCompos.h"
#include "materials/KavrinRecord.h"
#include "metallurgy/Metal.h"
#include "model/base/Helpers.h"
#include "platform/core/Strings.h"
#include "platform/core/SystemColors.h"
#include "platform/core/TextFit.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/Stock.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned IDS_STEEL_PROPERTIES = 168;
constexpr unsigned IDS_MATERIAL = 818;
constexpr unsigned IDS_GRADE = 169;
constexpr unsigned IDS_GROUP = 170;
constexpr unsigned IDS_FINAL_PROPERTIES = 221;
constexpr unsigned IDS_TEMPERATURES = 223;
constexpr unsigned IDS_AC3 = 224;
constexpr unsigned IDS_AC1 = 225;
constexpr unsigned IDS_AR3 = 226;
constexpr unsigned IDS_AR1 = 227;
constexpr unsigned IDS_MS = 955;
constexpr unsigned IDS_STRUCTURE = 255;
constexpr unsigned IDS_FERRITE_SHARE = 256;
constexpr unsigned IDS_PEARLITE_SHARE = 258;
constexpr unsigned IDS_BAINITE_SHARE = 259;
constexpr unsigned IDS_MARTENSITE_SHARE = 260;
constexpr unsigned IDS_AUSTENITE_SHARE = 261;
constexpr unsigned IDS_MECHANICAL = 262;
constexpr unsigned IDS_HV_VALUE = 263;
constexpr unsigned IDS_HB_VALUE = 264;
constexpr unsigned IDS_RE_VALUE = 265;
constexpr unsigned IDS_RM_VALUE = 266;
// These four belong to the same properties as the four value strings above, but take a text where
// those take a number, so the two sets cannot be exchanged in a call.
constexpr unsigned IDS_HV_TEXT = 270;
constexpr unsigned IDS_HB_TEXT = 271;
constexpr unsigned IDS_RE_TEXT = 272;
constexpr unsigned IDS_RM_TEXT = 273;
constexpr unsigned IDS_NOT_FINISHED = 253;
constexpr unsigned IDS_TIME_CAPTION = 216;
constexpr unsigned IDS_TEMPERATURE_CAPTION = 220;

constexpr COLORREF kHeadingColor = RGB(0, 0, 128);
constexpr COLORREF kTemperatureCurveColor = RGB(192, 192, 192);
constexpr COLORREF kCoolingCurveColor = RGB(0, 255, 255);
constexpr unsigned kCentredTop = 6;
constexpr int kFilledCircle = 3;
constexpr int kOpaque = 2;
constexpr int kLogarithmic = 1;

// The diagram curves: legend name, tool tip of the metallurgy view, colour.
struct SDiagramCurve {
    unsigned id;
    unsigned name;
    // 0 means the curve has no tool tip.
    unsigned tip;
    COLORREF colour;
};
// Curves 502 and 503 share one colour, as do 504 and 505, and 506 and 507. An id found here also
// marks a curve as a diagram curve, so adding an entry changes its pen width and caption too.
constexpr SDiagramCurve kDiagram[] = {
    {500, 200, 200, RGB(255, 0, 0)},   {501, 205, 241, RGB(255, 0, 255)}, {502, 201, 239, RGB(0, 128, 0)},
    {503, 202, 239, RGB(0, 128, 0)},   {504, 203, 240, RGB(0, 0, 255)},   {505, 204, 240, RGB(0, 0, 255)},
    {506, 213, 0, RGB(158, 80, 80)},   {507, 212, 0, RGB(158, 80, 80)},
};

// Returns a pointer into the constant table, valid for the whole run, or nullptr for an id outside
// it. Callers use the null result to tell other curves from diagram curves.
const SDiagramCurve* FindDiagramCurve(unsigned id)
{
    for (const SDiagramCurve& curve : kDiagram) {
        if (curve.id == id)
            return &curve;
    }
    return nullptr;
}

// Decides the legend entry and the medium pen width in the final properties view; the metallurgy
// view does not consult it.
bool IsTemperatureCurve(int id)
{
    return id == 100 || id == 200 || id == 300 || (id >= 400 && id <= 402);
}

void AddRow(CTextLabel& label, const std::string& text, const LOGFONT& font, COLORREF colour, unsigned align = 0)
{
    label.AddToken(std::make_unique<CRow>(text, &font, colour, align));
}

// Title and subtitle of the graph set in the result views' fonts.
void SetTitles(C2DGraphSet& set, const std::string& title, const std::string& subTitle)
{
    LOGFONT font = set.GetTitleFont();
    font.lfHeight = 12;
    font.lfWeight = 700;
    font.lfCharSet = 238;
    set.SetTitleFont(font);
    set.SetTitle(title);
    // The same font structure is reused, so the subtitle inherits the face and character set of
    // the title and differs in height and weight alone.
    font.lfHeight = 10;
    font.lfWeight = 400;
    set.SetSubTitleFont(font);
    set.SetSubTitle(subTitle);
}

// The logarithmic time axis of the final cooling, 0.001 s to 10000 s.
void SetLogTimeAxis(C2DGraphSet& set, const std::string& caption)
{
    set.SetXAxisText(caption);
    // The lower limit has to stay above zero, since a logarithmic axis has no position for zero.
    set.SetXMin(0.001);
    set.SetXMax(10000.0);
    set.SetXScaling(kLogarithmic);
    set.SetXStep(1000000.0);
}

// The time at which the last rolling pass finished; 0 without a pass record.
double LastPassEnd(const CMeasuringDevice& device)
{
    const int passes = device.GetPassRecordCount();
    if (passes <= 0)
        return 0.0;
    const int finish = device.GetFinishTimeIndex(passes - 1);
    // The finish is an index into the device's time list and is checked against both ends before
    // use. An index outside the list gives 0.0, the same result as having no pass, and times then
    // count from zero.
    return finish >= 0 && finish < device.GetTimeCount() ? device.GetTime(finish) : 0.0;
}

} // namespace

// Adds the heading and the grade in every case, but the material and group rows only when their
// names can be loaded. The shared name string is read only after a successful load, so a failed
// second load cannot show the first name again.
void AddSteelNameRows(CTextLabel& label, int materialClass, int typeCode, const std::string& materialName)
{
    LOGFONT font = ResultTextFont(8, 700);
    // The box goes by its heading in the panel's Labels list, so a box the user hid can be shown
    // again.
    label.SetName(plat::LoadString(IDS_STEEL_PROPERTIES));
    AddRow(label, label.GetName(), font, RGB(255, 0, 0), kCentredTop);
    font.lfWeight = 400;
    std::string name;
    if (LoadSteelGroupName(materialClass, name))
        CZorFinalMechanicalPropertiesView::AddTextRow(IDS_MATERIAL, name, label, font);
    CZorFinalMechanicalPropertiesView::AddTextRow(IDS_GRADE, plat::IsolatedText(materialName), label, font);
    if (LoadSteelTypeName(typeCode, name))
        CZorFinalMechanicalPropertiesView::AddTextRow(IDS_GROUP, name, label, font);
}

// The four switches are plain ints in the order HV, HB, tensile, yield, so a swapped pair would
// compile unnoticed. Temperatures and structure shares are always listed; the mechanical block
// depends on the switches.
void AddFinalPropertiesRows(CTextLabel& label, const KAVRIN_STRUCT& record, int hvOn, int hbOn, int tensileOn,
                            int yieldOn)
{
    LOGFONT font = ResultTextFont(8, 700);
    label.SetName(plat::LoadString(IDS_FINAL_PROPERTIES));
    AddRow(label, label.GetName(), font, RGB(255, 0, 0), kCentredTop);
    font.lfWeight = 400;
    auto value = [&](unsigned id, double v) {
        CZorFinalMechanicalPropertiesView::AddValueRow(id, v, label, font);
    };
    AddRow(label, plat::LoadString(IDS_TEMPERATURES), font, kHeadingColor);
    value(IDS_AC3, record.Ac3);
    value(IDS_AC1, record.Ac1);
    // The Ar3 and Ar1 rows show the calculated start temperatures of ferrite and pearlite, and the
    // Ms row below takes its value from the start of the record's own curve for it.
    value(IDS_AR3, record.TFerriteStart);
    value(IDS_AR1, record.TPearliteStart);
    value(IDS_MS, record.curves[kavrin::M_S].T0);
    AddRow(label, plat::LoadString(IDS_STRUCTURE), font, kHeadingColor);
    value(IDS_FERRITE_SHARE, record.XF);
    value(IDS_PEARLITE_SHARE, record.XP);
    value(IDS_BAINITE_SHARE, record.XB);
    value(IDS_MARTENSITE_SHARE, record.XM);
    value(IDS_AUSTENITE_SHARE, record.XA);
    // With all four switches off the function ends here, so no mechanical heading is left without
    // rows under it.
    if (!hvOn && !hbOn && !tensileOn && !yieldOn)
        return;
    AddRow(label, plat::LoadString(IDS_MECHANICAL), font, kHeadingColor);
    // While more than 0.001 of austenite remains, the mechanical values are replaced by a text. A
    // share of 0.02 gives the text for each property switched on, a share of 0.0005 gives the
    // numbers.
    const bool unfinished = record.XA > 0.001;
    const std::string notFinished = plat::LoadString(IDS_NOT_FINISHED);
    struct SProperty {
        int on;
        unsigned textId;
        unsigned valueId;
        double value;
    };
    // Rows appear in this order, yield before tensile, although the parameters come the other way
    // round; each switch is therefore paired with its own value here.
    const SProperty properties[] = {{hvOn, IDS_HV_TEXT, IDS_HV_VALUE, record.HV},
                                    {hbOn, IDS_HB_TEXT, IDS_HB_VALUE, record.HB},
                                    {yieldOn, IDS_RE_TEXT, IDS_RE_VALUE, record.Re},
                                    {tensileOn, IDS_RM_TEXT, IDS_RM_VALUE, record.Rm}};
    for (const SProperty& property : properties) {
        if (!property.on)
            continue;
        if (unfinished)
            CZorFinalMechanicalPropertiesView::AddTextRow(property.textId, notFinished, label, font);
        else
            value(property.valueId, property.value);
    }
}

// ------------------------------------------------------------------------------------------------
// Final mechanical properties (graph 136)

const plat::RuntimeClass* CZorFinalMechanicalPropertiesView::Class()
{
    // The static local is built once, on the first call, so the returned pointer stays the same
    // and valid afterwards.
    static const auto cls = plat::RuntimeClass::Make<CZorFinalMechanicalPropertiesView>(
        "CZorFinalMechanicalPropertiesView", 0xFFFF, CZorGraphViewBase::Class());
    return &cls;
}

COLORREF CZorFinalMechanicalPropertiesView::GetDiagramCurveColor(const CZorCurveGraphViewArgs::SCurveItem& curve)
{
    const SDiagramCurve* diagram = FindDiagramCurve(static_cast<unsigned>(curve.id));
    return diagram ? diagram->colour : kTemperatureCurveColor;
}

// The table is asked first, so diagram curves get 50, temperature curves 25 and the rest 0. The
// cooling curve does not come through here; BuildGraph gives it its width directly.
int CZorFinalMechanicalPropertiesView::GetCurvePenWidth(const CZorCurveGraphViewArgs::SCurveItem& curve)
{
    if (FindDiagramCurve(static_cast<unsigned>(curve.id)))
        return 50;
    return IsTemperatureCurve(curve.id) ? 25 : 0;
}

std::string CZorFinalMechanicalPropertiesView::GetCurveCaption(const CZorCurveGraphViewArgs::SCurveItem& curve)
{
    const SDiagramCurve* diagram = FindDiagramCurve(static_cast<unsigned>(curve.id));
    return diagram ? plat::LoadString(diagram->name) : CZorCurveGraphView::GetCurveCaption(curve);
}

// The loaded string serves as the format, so it must hold one conversion for a floating-point
// number.
void CZorFinalMechanicalPropertiesView::AddValueRow(unsigned stringId, double value, CTextLabel& label,
                                                    const LOGFONT& font)
{
    AddRow(label, plat::Printf(plat::LoadString(stringId), value), font, RGB(0, 0, 0));
}

// Counterpart of AddValueRow for strings: the loaded format must hold a text conversion instead of
// a numeric one.
void CZorFinalMechanicalPropertiesView::AddTextRow(unsigned stringId, const std::string& text, CTextLabel& label,
                                                   const LOGFONT& font)
{
    AddRow(label, plat::Printf(plat::LoadString(stringId), text), font, RGB(0, 0, 0));
}

void CZorFinalMechanicalPropertiesView::AddSteelPropertiesText(CTextLabel& label, int materialClass, int typeCode,
                                                               const CChemComposEx& chemistry,
                                                               const std::string& materialName)
{
    AddSteelNameRows(label, materialClass, typeCode, materialName);
    const LOGFONT font = ResultTextFont(8, 400);
    std::vector<const CChemComposEx::SChemItem*> items;
    chemistry.GetItemsInDisplayOrder(items, typeCode);
    // Two elements to a row.
    std::string row;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The full row is written before the third, fifth and later odd-numbered elements are
        // appended. Five elements thus give rows of two, two and one.
        if (i > 0 && i % 2 == 0) {
            AddRow(label, row, font, RGB(0, 0, 0));
            row.clear();
        }
        row += plat::Printf(std::string("%s = %.3f    "), items[i]->Symbol, items[i]->Value);
    }
    // Writes what the loop still holds, one or two elements; an empty chemistry adds no row at
    // all.
    if (!row.empty())
        AddRow(label, row, font, RGB(0, 0, 0));
}

void CZorFinalMechanicalPropertiesView::AddFinalPropertiesText(CTextLabel& label, const KAVRIN_STRUCT& record,
                                                               int hvOn, int hbOn, int tensileOn, int yieldOn)
{
    AddFinalPropertiesRows(label, record, hvOn, hbOn, tensileOn, yieldOn);
}

// Returns 0 without adding anything when the arguments are missing or of another type, and 1 once
// the graph is built.
int CZorFinalMechanicalPropertiesView::BuildGraph()
{
    const auto* args = plat::DynamicDowncast<CZorFinalMechanicalPropertiesArg>(GetArgs());
    if (!args)
        return 0;
    const int cooling = args->m_coolingCurveId;
    AddLegend(kPlaceTop | kPlaceRight);
    CTextLabel* result = AddTextLabel(kPlaceBottom | kPlaceLeft);
    CTextLabel* steel = AddTextLabel(kPlaceBottom | kPlaceRight);
    C2DGraphSubSet* subset = AddSubSet(kPlaceTop | kPlaceLeft);

    // Running maximum over all curves, raised inside addCurve. It starts at 0, so it stays at 0
    // when there are no points or only negative ones.
    double yMax = 0.0;
    auto addCurve = [&](const CZorCurveGraphViewArgs::SCurveItem& curve, int pen, COLORREF colour, bool legend) {
        graph::_2D_GRAPH_DATA data;
        data.ownsPoints = true;
        data.markType = 0;
        data.penWidth = pen;
        data.color = colour;
        data.inLegend = legend;
        data.name = GetCurveCaption(curve);
        auto points = std::make_unique<C2DPointArray>();
        for (const auto& p : curve.points) {
            points->push_back(std::make_unique<C2DPoint>(p.x, p.y));
            yMax = std::max(yMax, p.y);
        }
        // release() gives up the array, and the ownsPoints flag set above marks it as belonging to
        // the graph data.
        data.points = points.release();
        subset->AddGraph(data);
    };
    for (const auto& [id, curve] : args->GetCurves()) {
        // The cooling curve is held back here because it is added separately below; without this
        // test it would appear twice.
        if (curve->points.empty() || curve->id == cooling)
            continue;
        addCurve(*curve, GetCurvePenWidth(*curve), GetDiagramCurveColor(*curve), IsTemperatureCurve(curve->id));
    }
    // The cooling curve that fed the model comes last, over the others.
    const CZorCurveGraphViewArgs::SCurveItem* coolingCurve = args->GetCurve(static_cast<unsigned>(cooling));
    if (coolingCurve && !coolingCurve->points.empty())
        addCurve(*coolingCurve, 50, kCoolingCurveColor, true);

    AddTimeCheckPoints(GetGraphSet(), subset, args->GetCurve(kCurveSurface));
    AddSteelPropertiesText(*steel, args->m_materialClass, args->m_materialType, args->m_chemistry,
                           args->m_materialName);
    AddFinalPropertiesText(*result, args->m_kavrin, args->m_hvOn, args->m_hbOn, args->m_tensileOn, args->m_yieldOn);
    SetLogTimeAxis(*GetGraphSet(), args->m_xCaption);
    subset->SetAxisText(args->m_yCaption);
    SetMainGrids(subset);
    SetGraphTitle(args->m_title);
    SetGraphSubTitle(args->m_subTitle);
    // Has to follow the last addCurve call, as yMax is complete only then.
    SetYRange(0.0, yMax, 100.0, subset);
    return 1;
}

// ------------------------------------------------------------------------------------------------
// Metallurgy view

const plat::RuntimeClass* CMetalView::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CMetalView>("CMetalView", 0xFFFF, C2DView::Class());
    return &cls;
}

// Ignores the sender and the hint: whatever changed, the whole graph is rebuilt from the document
// and then redrawn.
void CMetalView::OnUpdate(plat::View*, long, plat::Object*)
{
    Rebuild();
    GetLabelManager()->Invalidate(true);
}

// Starts from a reset panel, so repeated updates do not rely on earlier curves. Without a panel
// nothing is built; without a document of the expected type the graph set keeps an empty subset.
void CMetalView::Rebuild()
{
    ResetGraphPanel(*this);
    CLabelManager* manager = GetLabelManager();
    C2DLabel* panel = GetGraphLabel();
    if (!panel)
        return;
    C2DGraphSet* set = GetGraphSet();
    auto* subset = new C2DGraphSubSet(C2DAxis::Class());
    set->SetTopLeftSubSet(subset, true);

    auto* doc = plat::DynamicDowncast<CZorDoc>(GetDocument());
    if (!doc)
        return;
    const CMetal& metal = doc->GetMetal();
    const KAVRIN_STRUCT& record = doc->GetKavrinInput();
    m_colors.Enabled = true;

    double tMax = 0.0;
    auto add = [&](const CMetal::STPCOutput& output, COLORREF colour, int pen, bool legend) {
        // A temporary item that carries the id and parameter to GetCurveCaption, which names the
        // curves missing from the table. Its point list stays empty, as the points are copied from
        // the output itself.
        CZorCurveGraphViewArgs::SCurveItem item;
        item.id = static_cast<int>(output.id);
        item.parameter = output.value;
        item.depthMode = 1;
        const SDiagramCurve* diagram = FindDiagramCurve(output.id);
        graph::_2D_GRAPH_DATA data;
        data.name = diagram ? plat::LoadString(diagram->name) : CZorCurveGraphView::GetCurveCaption(item);
        // There are three cases: a table curve with a tip loads it, a table curve without one,
        // such as 506, gets an empty text, and a curve outside the table shows its own name.
        data.toolTipText = diagram ? (diagram->tip ? plat::LoadString(diagram->tip) : std::string()) : data.name;
        data.color = colour;
        data.penWidth = pen;
        data.markType = 0;
        data.inLegend = legend;
        auto points = std::make_unique<C2DPointArray>();
        for (const auto& p : output.points) {
            points->push_back(std::make_unique<C2DPoint>(p->X(), p->Y()));
            tMax = std::max(tMax, p->Y());
        }
        data.points = points.release();
        data.ownsPoints = true;
        subset->AddGraph(data);
    };
    for (const auto& [id, output] : metal.GetOutputCurves()) {
        if (output.points.empty())
            continue;
        const SDiagramCurve* diagram = FindDiagramCurve(id);
        // Curves 503 and 505 stay out of the legend because 502 and 504 already stand there in the
        // same colours; 506, 507 and curves outside the table are drawn without an entry too.
        add(output, diagram ? diagram->colour : kTemperatureCurveColor, 25,
            id == 500 || id == 501 || id == 502 || id == 504);
    }
    // Added after the other model curves, in black and with twice their pen width, so that it
    // stands out.
    if (!metal.GetMainOutput().points.empty())
        add(metal.GetMainOutput(), RGB(0, 0, 0), 50, true);

    // Measuring points after the last pass, on the time since it finished.
    const CStock* stock = doc->GetStock();
    const CMeasuringDevice* device = stock ? stock->GetMeasuringDevice() : nullptr;
    if (device) {
        const double end = LastPassEnd(*device);
        for (int j = 0; j < device->GetMeasuringPointCount(); ++j) {
            const CMeasuringDevice::SMeasuringPoint* point = device->GetMeasuringPoint(j);
            // Points taken before the last pass ended are left out. With the end at 12.5 s, a
            // point at 12.0 s is dropped and one at 14.0 s is plotted at 1.5 s.
            if (point->time < end)
                continue;
            const double t = point->time - end;
            set->GetXAxis()->AddCheckPoint(t);
            subset->GetAxis()->AddCheckPoint(point->surfaceTemperature);
            graph::_2D_GRAPH_DATA data;
            auto points = std::make_unique<C2DPointArray>();
            // Each measuring point becomes a graph of its own with a single point, which gives it
            // its own name and marker colour; line drawing is switched off below.
            points->push_back(std::make_unique<C2DPoint>(t, point->surfaceTemperature));
            data.points = points.release();
            data.ownsPoints = true;
            data.name = plat::Printf(std::string("%s %.1f°C"), plat::IsolatedText(point->name),
                                     point->surfaceTemperature);
            data.connectPoints = false;
            data.markType = kFilledCircle;
            data.markColor = m_colors.GetNewColor();
            data.penWidth = 0;
            subset->AddGraph(data);
        }
    }

    SetLogTimeAxis(*set, plat::LoadString(IDS_TIME_CAPTION));
    subset->SetAxisText(plat::LoadString(IDS_TEMPERATURE_CAPTION));
    const double m = std::max(record.Ac3, tMax);
    // The cast comes before the division, so this is a whole-number division that rounds to the
    // nearest hundred. The axis then ends one hundred higher, more than 50 and at most 150 above
    // the maximum: 840 gives 8 and an end at 900, 850 gives 9 and an end at 1000.
    const int k = static_cast<int>(m + 50.0) / 100;
    subset->SetAxisMin(0.0);
    subset->SetAxisMax(k * 100.0 + 100.0);
    subset->SetAxisStep(100.0);
    set->SetXMainGridPenStyle(set->GetXAuxGridPenStyle());
    set->SetXMainGrid(true);
    subset->SetAxisMainGridPenStyle(subset->GetAxisAuxGridPenStyle());
    subset->SetAxisMainGrid(true);
    SetTitles(*set, doc->GetResultTitle(graphid::kFinalProperties), doc->GetResultLegend(graphid::kFinalProperties));

    auto legend = std::make_unique<C2DLegend>(manager, set);
    PlaceOnPanel(*this, legend.get(), kPlaceTop | kPlaceRight);
    legend->SetBkColor(plat::GetSysColor(COLOR_INFOBK));
    legend->SetBkMode(kOpaque);
    legend->SetFont(ResultTextFont(8, 400));
    // The move leaves the local pointer empty, so placement, colours and font must all be set
    // before this call; the same holds for the text box below.
    manager->AddLabel(std::move(legend), false);

    auto text = std::make_unique<CTextLabel>(manager);
    PlaceOnPanel(*this, text.get(), kPlaceBottom | kPlaceLeft);
    text->SetBkColor(plat::GetSysColor(COLOR_INFOBK));
    text->SetBkMode(kOpaque);
    // Without a stock there are no settings, and all four switches fall back to 0, which leaves
    // the mechanical block out of the box.
    const CStockSettings* settings = stock ? &stock->GetSettings() : nullptr;
    AddFinalPropertiesRows(*text, record, settings ? settings->HvOn : 0, settings ? settings->HbOn : 0,
                           settings ? settings->TensileOn : 0, settings ? settings->YieldOn : 0);
    manager->AddLabel(std::move(text), false);
}
