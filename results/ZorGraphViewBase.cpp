#include "results/ZorGraphViewBase.h"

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
#include "platform/core/Strings.h"
#include "platform/core/SystemColors.h"
#include "platform/core/TextFit.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr unsigned IDS_POINT_LEGEND = 62501;
constexpr unsigned IDS_WAITING_POINT = 62502;
constexpr unsigned IDS_DEVICE_TEMPERATURES = 62503;

constexpr int kCentralEuropean = 238;
constexpr int kOpaque = 2;
constexpr int kFilledCircle = 3;
constexpr unsigned kCentredTop = 6; // TA_CENTER | TA_TOP

} // namespace

LOGFONT ResultTextFont(int height, int weight)
{
    LOGFONT font;
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfCharSet = kCentralEuropean;
    std::strncpy(font.lfFaceName, "Arial CE", sizeof(font.lfFaceName) - 1);
    return font;
}

const plat::RuntimeClass* CZorGraphViewBase::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CZorGraphViewBase>("CZorGraphViewBase", 0xFFFF, C2DView::Class());
    return &cls;
}

CZorGraphViewBase::CZorGraphViewBase()
{
    m_colors.Enabled = true;
}

CZorGraphViewBase::~CZorGraphViewBase() = default;

void CZorGraphViewBase::OnInitialUpdate()
{
    ResetLayout();
    BuildGraph();
    C2DView::OnInitialUpdate();
}

plat::Object* CZorGraphViewBase::GetArgs() const
{
    const auto* doc = plat::DynamicDowncast<CZorDoc>(GetDocument());
    return doc ? doc->GetGraphViewFactory(static_cast<unsigned>(m_graphId)) : nullptr;
}

void ResetGraphPanel(C2DView& view)
{
    CLabelManager* manager = view.GetLabelManager();
    C2DLabel* panel = view.GetGraphLabel();
    for (int i = 0; i < manager->GetLabelCount();) {
        if (manager->GetLabel(i) == panel)
            ++i;
        else
            manager->DeleteLabel(i);
    }
    if (!panel)
        return;
    panel->SetPosition(0, 0, 2000, -2000);
    view.SetGraphSet(new C2DGraphSet());
}

void SetPassAxis(C2DGraphSet& set, double end, const std::string& caption, const std::string& captions)
{
    set.SetXRange(0.0, end);
    set.SetXStep(1.0);
    set.SetXAxisText(caption);
    set.AddXNumberFormat(INT_MIN, INT_MAX, "%.lf");
    CAxis* axis = set.GetXAxis();
    axis->SetDescribeMin(false);
    axis->SetDescribeMax(false);
    axis->SetTextAxis(true);
    axis->SetTextNumbers(captions);
}

void SetPassColumnRange(C2DGraphSubSet& left, int graphId, double m)
{
    switch (graphId) {
    case graphid::kRecrystallizedFraction:
        left.SetAxisMax(100.0);
        left.SetAxisStep(10.0);
        break;
    case graphid::kGrainSize:
        if (m > 100.0) {
            left.SetAxisMax(100.0 * std::floor((m + 100.0) / 100.0));
            left.SetAxisStep(50.0);
        } else if (m > 10.0) {
            left.SetAxisMax(10.0 * std::floor((m + 10.0) / 10.0));
            left.SetAxisStep(5.0);
        } else if (m > 0.0) {
            left.SetAxisMax(10.0);
            left.SetAxisStep(1.0);
        }
        break;
    case graphid::kResidualStrain:
        left.SetAxisMax(std::floor((m + 0.1) * 10.0) / 10.0);
        left.SetAxisStep(0.1);
        break;
    default:
        left.SetAxisMax(10.0 * std::floor((m + 10.0) / 10.0));
        break;
    }
}

void CZorGraphViewBase::ResetLayout()
{
    ResetGraphPanel(*this);
}

C2DGraphSubSet* CZorGraphViewBase::AddSubSet(int flags)
{
    C2DGraphSet* set = GetGraphSet();
    if (!set)
        return nullptr;
    auto* subset = new C2DGraphSubSet(C2DAxis::Class());
    if (flags & kPlaceTop) {
        if (flags & kPlaceLeft)
            set->SetTopLeftSubSet(subset, true);
        else if (flags & kPlaceRight)
            set->SetTopRightSubSet(subset, true);
        else
            set->AddSubSet(subset, true, true);
    } else if (flags & kPlaceBottom) {
        if (flags & kPlaceLeft)
            set->SetBottomLeftSubSet(subset, true);
        else if (flags & kPlaceRight)
            set->SetBottomRightSubSet(subset, true);
        else
            set->AddSubSet(subset, true, false);
    } else {
        set->AddSubSet(subset, true, true);
    }
    return subset;
}

void PlaceOnPanel(C2DView& view, CLabel* label, int flags)
{
    C2DLabel* panel = view.GetGraphLabel();
    if (!label || !panel)
        return;
    // A label at a side stands in a column over the panel, tied to the panel's border there with
    // its width following its content; the panel keeps its plot clear of the column. A label at
    // the top starts below the titles, so the titles keep the panel's whole width.
    if (flags & kPlaceBottom) {
        label->AnchorBorder(LABEL_BOTTOM, panel, LABEL_BOTTOM);
        label->FreeTop();
    } else if (flags & kPlaceTop) {
        label->AnchorBorder(LABEL_TOP, panel, LABEL_BELOW_TITLES);
        label->FreeBottom();
    } else {
        label->FreeTop();
        label->FreeBottom();
    }
    if (flags & kPlaceRight) {
        label->AnchorBorder(LABEL_RIGHT, panel, LABEL_RIGHT);
        label->FreeLeft();
    } else if (flags & kPlaceLeft) {
        label->AnchorBorder(LABEL_LEFT, panel, LABEL_LEFT);
        label->FreeRight();
    } else {
        label->FreeLeft();
        label->FreeRight();
    }
    label->SetParentLabel(panel);
}

void CZorGraphViewBase::PlaceLabel(CLabel* label, int flags)
{
    PlaceOnPanel(*this, label, flags);
}

C2DLegend* CZorGraphViewBase::AddLegend(int flags, C2DGraphSet* set)
{
    auto legend = std::make_unique<C2DLegend>(GetLabelManager(), set ? set : GetGraphSet());
    PlaceLabel(legend.get(), flags);
    legend->SetBkColor(plat::GetSysColor(COLOR_INFOBK));
    legend->SetBkMode(kOpaque);
    return static_cast<C2DLegend*>(GetLabelManager()->AddLabel(std::move(legend), false));
}

CTextLabel* CZorGraphViewBase::AddTextLabel(int flags)
{
    auto label = std::make_unique<CTextLabel>(GetLabelManager());
    PlaceLabel(label.get(), flags);
    label->SetBkColor(plat::GetSysColor(COLOR_INFOBK));
    label->SetBkMode(kOpaque);
    return static_cast<CTextLabel*>(GetLabelManager()->AddLabel(std::move(label), false));
}

void CZorGraphViewBase::SetGraphTitle(const std::string& text, const LOGFONT* font, C2DGraphSet* set)
{
    if (!set)
        set = GetGraphSet();
    if (!set)
        return;
    LOGFONT title = font ? *font : set->GetTitleFont();
    if (!font) {
        title.lfHeight = 12;
        title.lfWeight = 700;
        title.lfCharSet = kCentralEuropean;
    }
    set->SetTitleFont(title);
    set->SetTitle(text);
}

void CZorGraphViewBase::SetGraphSubTitle(const std::string& text, const LOGFONT* font, C2DGraphSet* set)
{
    if (!set)
        set = GetGraphSet();
    if (!set)
        return;
    // The subtitle starts from the title's font too.
    LOGFONT subTitle = font ? *font : set->GetTitleFont();
    if (!font) {
        subTitle.lfHeight = 10;
        subTitle.lfWeight = 400;
        subTitle.lfCharSet = kCentralEuropean;
    }
    set->SetSubTitleFont(subTitle);
    set->SetSubTitle(text);
}

void CZorGraphViewBase::SetYRange(double minimum, double maximum, double step, C2DGraphSubSet* subset)
{
    if (!subset)
        return;
    if (step > 1.0)
        maximum = step * std::trunc((maximum + step) / step);
    subset->SetAxisMin(minimum);
    subset->SetAxisMax(maximum);
    subset->SetAxisStep(step);
}

void CZorGraphViewBase::SetMainGrids(C2DGraphSubSet* subset)
{
    if (C2DGraphSet* set = GetGraphSet()) {
        set->SetXMainGridPenStyle(set->GetXAuxGridPenStyle());
        set->SetXMainGrid(true);
    }
    if (subset) {
        subset->SetAxisMainGridPenStyle(subset->GetAxisAuxGridPenStyle());
        subset->SetAxisMainGrid(true);
    }
}

void CZorGraphViewBase::AddCheckPoints(C2DGraphSet* set, C2DGraphSubSet* subset,
                                       const CZorCurveGraphViewArgs::SCurveItem* curve, bool overDistance)
{
    if (!set || !subset || !curve)
        return;
    for (const CZorCurveGraphViewArgs::SCurveCheckPoint& check : curve->checkPoints) {
        if (check.kind != 0 && (overDistance || check.kind != 1))
            continue;
        const double position = check.kind == 1 ? check.waitingTime : check.x;
        if (overDistance)
            set->GetXAxis()->AddCheckPoint(std::make_unique<CZorGraphDistanceMeasuringPointCheckPt>(
                check.x, check.name, check.value, position));
        else
            set->GetXAxis()->AddCheckPoint(std::make_unique<CZorGraphTimeMeasuringPointCheckPt>(
                check.x, check.name, check.value, position));

        graph::_2D_GRAPH_DATA data;
        auto points = std::make_unique<C2DPointArray>();
        points->push_back(std::make_unique<C2DPoint>(check.x, check.value));
        data.points = points.release();
        data.ownsPoints = true;
        data.connectPoints = false;
        data.penWidth = 0;
        data.markType = kFilledCircle;
        data.markColor = m_colors.GetNewColor();
        const std::string name = plat::IsolatedText(check.name);
        data.name = check.kind == 1 ? plat::Printf(plat::LoadString(IDS_WAITING_POINT), name,
                                                   check.waitingTime, check.value)
                                    : plat::Printf(plat::LoadString(IDS_POINT_LEGEND), name, check.value);
        subset->AddGraph(data);
    }
}

void CZorGraphViewBase::AddTimeCheckPoints(C2DGraphSet* set, C2DGraphSubSet* subset,
                                           const CZorCurveGraphViewArgs::SCurveItem* curve)
{
    AddCheckPoints(set, subset, curve, false);
}

void CZorGraphViewBase::AddDistanceCheckPoints(C2DGraphSet* set, C2DGraphSubSet* subset,
                                               const CZorCurveGraphViewArgs::SCurveItem* curve)
{
    AddCheckPoints(set, subset, curve, true);
}

void CZorGraphViewBase::AddWaitingPointsText(const CZorCurveGraphViewArgs::SCurveItem* curve,
                                             const std::string& deviceName)
{
    if (!curve)
        return;
    CTextLabel* label = AddTextLabel(kPlaceBottom | kPlaceLeft);
    const LOGFONT header = ResultTextFont(8, 700);
    label->AddToken(std::make_unique<CRow>(
        plat::Printf(plat::LoadString(IDS_DEVICE_TEMPERATURES), plat::IsolatedText(deviceName)), &header,
        RGB(255, 0, 0), kCentredTop));
    const LOGFONT row = ResultTextFont(8, 400);
    for (const CZorCurveGraphViewArgs::SCurveCheckPoint& check : curve->checkPoints) {
        if (check.kind != 1)
            continue;
        label->AddToken(std::make_unique<CRow>(plat::Printf(plat::LoadString(IDS_WAITING_POINT),
                                                            plat::IsolatedText(check.name), check.waitingTime,
                                                            check.value),
                                               &row, RGB(0, 0, 0), 0));
    }
}

std::string CZorGraphDistanceMeasuringPointCheckPt::GetText() const
{
    const CAxis* axis = GetAxis();
    const std::string temperature = axis ? axis->FormatDataValue(m_temperature) : std::string();
    const std::string position = axis ? axis->FormatDataValue(m_position) : std::string();
    return plat::Printf(std::string("%s %s [°C] %s [m]"), plat::IsolatedText(m_name), temperature, position);
}

std::string CZorGraphTimeMeasuringPointCheckPt::GetText() const
{
    const CAxis* axis = GetAxis();
    const std::string temperature = axis ? axis->FormatDataValue(m_temperature) : std::string();
    const std::string time = axis ? axis->FormatDataValue(m_position) : std::string();
    return plat::Printf(std::string("%s %s [sec] %s [°C]"), plat::IsolatedText(m_name), time, temperature);
}
