// The data blocks of the report: the slab, material and chemistry of the calculation's input, the
// monitored temperatures, the corrections, the final structure and properties, the microstructure
// pass by pass and the critical temperatures.

#include "results/ReportView.h"

#include "results/ReportDoc.h"

#include "materials/ChemCompos.h"
#include "materials/IraRecord.h"
#include "materials/KavrinRecord.h"
#include "materials/LodrixRecord.h"
#include "materials/MechCorrections.h"
#include "materials/TtdCorrections.h"
#include "model/Layout.h"
#include "model/LayoutTechnology.h"
#include "model/base/Helpers.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "process/ZorDoc.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/Stock.h"
#include "thermal/StockSettings.h"

#include <array>

namespace {

constexpr unsigned IDS_NO = 237;
constexpr unsigned IDS_YES_CARBIDES = 238;
constexpr unsigned IDS_YES_NITRIDES = 252;
constexpr unsigned IDS_NOT_FINISHED = 253;
constexpr unsigned IDS_REX_STATIC = 267;
constexpr unsigned IDS_REX_DYNAMIC = 268;
constexpr unsigned IDS_REX_POSTDYNAMIC = 269;
constexpr unsigned IDS_AVERAGE = 320;
constexpr unsigned IDS_SURFACE = 322;
constexpr unsigned IDS_MM_BELOW_SURFACE = 1074;
constexpr unsigned IDS_CORE = 1081;
constexpr unsigned IDS_HEAD = 1141;
constexpr unsigned IDS_TAIL = 1144;
constexpr unsigned IDS_CENTRE_OF_LOOPS = 1177;
constexpr unsigned IDS_EDGE_OF_LOOPS = 1179;
constexpr unsigned IDS_RADIUS_BELOW_SURFACE = 1198;

// The remaining austenite above which the properties are not given.
constexpr double kUnfinishedAustenite = 0.001;

struct SChemistryBlock {
    const char* start;
    const char* end;
    int materialClass;
};
constexpr std::array<SChemistryBlock, 5> kChemistryBlocks = {{
    {"ID_CARBON_CHEM_COMPOS_START", "ID_CARBON_CHEM_COMPOS_END", 100},
    {"ID_STAINLESS_CHEM_COMPOS_START", "ID_STAINLESS_CHEM_COMPOS_END", 300},
    {"ID_HIGH_ALLOYED_CHEM_COMPOS_START", "ID_HIGH_ALLOYED_CHEM_COMPOS_END", 200},
    {"ID_NI_ALLOYS_CHEM_COMPOS_START", "ID_NI_ALLOYS_CHEM_COMPOS_END", 400},
    {"ID_TI_ALLOYS_CHEM_COMPOS_START", "ID_TI_ALLOYS_CHEM_COMPOS_END", 500},
}};

std::string Format(const char* format, double value)
{
    return plat::Printf(format, value);
}

} // namespace

CStock* CReportView::ModeStock() const
{
    return Owner() ? Owner()->GetStock() : nullptr;
}

CMeasuringDevice* CReportView::ModeDevice() const
{
    CStock* stock = ModeStock();
    return stock ? stock->GetMeasuringDevice() : nullptr;
}

// ---- Slab, material and chemistry ----

void CReportView::FillSlabAndMaterial()
{
    CLayout* layout = Owner() ? Owner()->GetLayout() : nullptr;
    CLayoutTechnology* technology = layout ? layout->GetLayoutTechnology() : nullptr;
    CStock* stock = ModeStock();
    CMeasuringDevice* device = ModeDevice();
    if (!technology || !device)
        return;
    const CStockSettings& settings = stock->GetSettings();
    const CSlabDbRecord& slab = technology->GetSlabRecord();
    const CSteelDbRecord& steel = technology->GetSteelRecord();

    const int type = slab.CrossSectionType;
    const double d = slab.Diameter * 1000.0;
    const double side = slab.EdgeLength * 1000.0;
    const double a = slab.SideLengthA * 1000.0;
    const double b = slab.SideLengthB * 1000.0;
    double area = 0.0;
    GetSectionArea(type, area, d, side, a, b);

    // The names and descriptions are the user's, set into the template's sentences: each keeps its
    // directions to itself.
    AddReplacement("ID_Slab_ID", plat::IsolatedIfDirectional(slab.Name));
    FillTextLines(slab.Description, "ID_Slab_Description", "ID_SD_Start", "ID_SD_End", "ID_NL_SD");
    AddReplacement("ID_Slab_Cross_Section_type", GetSectionTypeName(type));
    AddReplacement("ID_Slab_Dimension", FormatSection(type, d, side, a, b));
    AddReplacement("ID_Slab_Length", Format("%.3f", slab.Length));
    AddReplacement("ID_Slab_Dimensions", "");
    AddReplacement("ID_Slab_Area", Format("%.0f", area));
    AddReplacement("ID_Slab_GrainSize", Format("%5.0lf", steel.GrainSize));
    AddReplacement("ID_TEMP_SURF_0", Format("%5.0lf", slab.TempSurface));
    AddReplacement("ID_TEMP_CORE_0", Format("%5.0lf", slab.TempCentre));

    // The curve of the metallurgy.
    std::string curve;
    const int curveId = device->GetMetallurgyCurveId();
    if (curveId == static_cast<int>(kCurveCore)) {
        curve = plat::LoadString(IDS_CORE);
    } else if (curveId == static_cast<int>(kCurveAverage)) {
        curve = plat::LoadString(IDS_AVERAGE);
    } else if (curveId == static_cast<int>(kCurveSurface)) {
        curve = plat::LoadString(IDS_SURFACE);
    } else if (curveId >= 400 && curveId <= 402) {
        if (const CMeasuringDevice::SCurveItem* item = device->FindCurve(static_cast<unsigned>(curveId))) {
            if (item->depthMode == kDepthRelative)
                curve = Format(plat::LoadString(IDS_RADIUS_BELOW_SURFACE).c_str(), item->depth * 100.0);
            else if (item->depthMode == kDepthAbsolute)
                curve = Format(plat::LoadString(IDS_MM_BELOW_SURFACE).c_str(), item->depth * 1000.0);
        }
    }
    AddReplacement("ID_Active_Curve", curve);

    // The point along the piece.
    if (settings.Point == kStockPointHead || settings.Point == kStockPointTail) {
        std::string point = plat::LoadString(settings.Point == kStockPointHead ? IDS_HEAD : IDS_TAIL);
        if (layout->FindDescendantOfClass(ElementKind::Stelmor))
            point += ", " + plat::LoadString(settings.LoopPosition ? IDS_CENTRE_OF_LOOPS : IDS_EDGE_OF_LOOPS);
        AddReplacement("ID_Point", point);
    } else if (settings.Point == kStockPointCenter) {
        RemoveSection("ID_ComputedForPoint_START", "ID_ComputedForPoint_END");
    }

    const int materialClass = steel.GetMaterialClass();
    std::string name;
    AddReplacement("ID_Slab_SteelGrade", plat::IsolatedIfDirectional(steel.Name));
    AddReplacement("ID_Slab_SteelType", LoadSteelGroupName(materialClass, name) ? name : std::string());
    name.clear();
    AddReplacement("ID_Slab_SteelGroup", LoadSteelTypeName(steel.SkupinaOceli, name) ? name : std::string());
    FillTextLines(steel.Description, "ID_Slab_Material_Description", "ID_SMD_Start", "ID_SMD_End", "ID_NL_SMD");

    SelectChemistryBlock(materialClass);

    SChemContents contents;
    steel.Chemistry.GetContents(contents);
    const std::array<std::pair<const char*, double>, 18> elements = {{
        {"ID_C_CHEM", contents.C},   {"ID_MN_CHEM", contents.Mn}, {"ID_SI_CHEM", contents.Si},
        {"ID_CR_CHEM", contents.Cr}, {"ID_NI_CHEM", contents.Ni}, {"ID_W_CHEM", contents.W},
        {"ID_V_CHEM", contents.V},   {"ID_TI_CHEM", contents.Ti}, {"ID_NB_CHEM", contents.Nb},
        {"ID_AL_CHEM", contents.Al}, {"ID_MO_CHEM", contents.Mo}, {"ID_N_CHEM", contents.N},
        {"ID_B_CHEM", contents.B},   {"ID_FE_CHEM", contents.Fe}, {"ID_H_CHEM", contents.H},
        {"ID_CO_CHEM", contents.Co}, {"ID_O_CHEM", contents.O},   {"ID_NB_TA_CHEM", contents.CbTa},
    }};
    for (const auto& [placeholder, value] : elements)
        AddReplacement(placeholder, Format("%5.3lf", value));
}

void CReportView::SelectChemistryBlock(int materialClass)
{
    for (const SChemistryBlock& block : kChemistryBlocks) {
        if (block.materialClass == materialClass) {
            AddReplacement(block.start, "");
            AddReplacement(block.end, "");
        } else {
            RemoveSection(block.start, block.end);
        }
    }
}

// ---- Results ----

void CReportView::FillMonitoredTemperatures()
{
    CMeasuringDevice* device = ModeDevice();
    if (!device)
        return;
    const int count = device->GetMeasuringPointCount();
    if (count == 0) {
        RemoveSection("ID_MONITOR_TEMP_REGION_START", "ID_MONITOR_TEMP_REGION_END");
        return;
    }
    AddReplacement("ID_MONITOR_TEMP_REGION_START", "");
    AddReplacement("ID_MONITOR_TEMP_REGION_END", "");
    CaptureSection("ID_MonitorTemp_START", "ID_MonitorTemp_END", m_monitoredPointBuffer);
    for (int i = 0; i < count; ++i) {
        const CMeasuringDevice::SMeasuringPoint* point = device->GetMeasuringPoint(i);
        AddReplacement("ID_MonitorTemp_START", "");
        AddReplacement("ID_M_Point", point ? plat::IsolatedIfDirectional(point->name) : std::string());
        AddReplacement("ID_M_Point_Temperature",
                       point ? plat::Printf("%.0f / %.0f / %.0f", point->coreTemperature, point->surfaceTemperature,
                                            point->averageTemperature)
                             : std::string());
    }
    InsertSection("ID_MonitorTemp_END", m_monitoredPointBuffer, count - 1);
    AddReplacement("ID_MonitorTemp_END", "");
}

void CReportView::FillDiagramCorrections()
{
    CIraDbRecord* record = Owner() && Owner()->GetLayout() ? Owner()->GetLayout()->GetIraRecord() : nullptr;
    if (!record)
        return;
    const CKavrinCorrections& corrections = record->GetKavrinCorrections();
    if (!corrections.IsModifiedDiagramUsed() && !corrections.GetUseGrainSize() && !corrections.GetUseResidualStrain()) {
        RemoveSection("ID_HCT_CORR_START", "ID_HCT_CORR_END");
        return;
    }
    AddReplacement("ID_HCT_Corr_Name", plat::IsolatedIfDirectional(corrections.Name));
    FillTextLines(corrections.Description, "ID_HCT_Corr_Description", "ID_HCT_Desc_Start", "ID_HCT_Desc_End",
                  "ID_HCT_Desc_NL");
}

void CReportView::FillPropertyCorrections()
{
    CIraDbRecord* record = Owner() && Owner()->GetLayout() ? Owner()->GetLayout()->GetIraRecord() : nullptr;
    if (!record)
        return;
    const CMetCorrections& corrections = record->GetMetCorrections();
    if (!corrections.GetUseMechanicalCorrections() && !corrections.GetUserDefinedStructureShares()) {
        RemoveSection("ID_MECH_PROP_CORR_START", "ID_MECH_PROP_CORR_END");
        return;
    }
    AddReplacement("ID_Mech_Prop_Corr_Name", plat::IsolatedIfDirectional(corrections.Name));
    FillTextLines(corrections.Description, "ID_Mech_Prop_Corr_Description", "ID_Mech_Prop_Desc_Start",
                  "ID_Mech_Prop_Desc_End", "ID_Mech_Prop_Desc_NL");
}

void CReportView::FillFinalProperties()
{
    CZorDoc* owner = Owner();
    CStock* stock = ModeStock();
    if (!stock)
        return;
    const CStockSettings& settings = stock->GetSettings();
    const KAVRIN_STRUCT& record = owner->GetKavrinInput();
    AddReplacement("ID_FINPROP_Ferrite", Format("%.1lf", record.XF));
    AddReplacement("ID_FINPROP_Pearlite", Format("%.1lf", record.XP));
    AddReplacement("ID_FINPROP_Bainite", Format("%.1lf", record.XB));
    AddReplacement("ID_FINPROP_Martensite", Format("%.1lf", record.XM));

    const struct {
        int on;
        const char* value;
        const char* start;
        const char* end;
        double property;
    } properties[] = {
        {settings.HvOn, "ID_FINPROP_HV", "ID_HV_START", "ID_HV_END", record.HV},
        {settings.HbOn, "ID_FINPROP_HB", "ID_HB_START", "ID_HB_END", record.HB},
        {settings.YieldOn, "ID_FINPROP_Re", "ID_RE_START", "ID_RE_END", record.Re},
        {settings.TensileOn, "ID_FINPROP_Rm", "ID_RM_START", "ID_RM_END", record.Rm},
    };
    bool any = false;
    for (const auto& property : properties)
        any = any || property.on;
    if (!any) {
        RemoveSection("ID_MP_START", "ID_MP_END");
        return;
    }
    const bool unfinished = record.XA > kUnfinishedAustenite;
    for (const auto& property : properties) {
        if (!property.on) {
            RemoveSection(property.start, property.end);
            continue;
        }
        AddReplacement(property.value,
                       unfinished ? plat::LoadString(IDS_NOT_FINISHED) : Format("%.0lf", property.property));
        AddReplacement(property.start, "");
        AddReplacement(property.end, "");
    }
    AddReplacement("ID_MP_START", "");
    AddReplacement("ID_MP_END", "");
}

void CReportView::FillRollingMicrostructure()
{
    CMeasuringDevice* device = ModeDevice();
    if (!device)
        return;
    const int count = device->GetPassRecordCount();
    if (count == 0) {
        // Without a pass the section would show its placeholders: it goes.
        RemoveSection("ID_MicroResults_START", "ID_MicroResults_END");
        return;
    }
    CaptureSection("ID_MicroResults_START", "ID_MicroResults_END", m_passBuffer);
    const std::size_t node = static_cast<std::size_t>(std::max(device->GetNodeCount() - 1, 0));
    int used = 0;
    for (int i = 0; i < count; ++i) {
        const LODRIX_STRUCT* record = device->GetPassRecord(i);
        if (record && record->active)
            ++used;
        AddReplacement("ID_MicroResults_START", "");
        const auto at = [&](const std::vector<double>& values) {
            return node < values.size() ? values[node] : 0.0;
        };
        const SLodrixNodeResult result =
            record && node < record->nodeResults.size() ? record->nodeResults[node] : SLodrixNodeResult();
        AddReplacement("ID_MICRO_Stand_Number", plat::Printf("%d/%d", used, i + 1));
        AddReplacement("ID_MICRO_Temp_ENTRY", Format("%.0lf", record ? at(record->biteTemperatures) : 0.0));
        AddReplacement("ID_MICRO_Temp_EXIT", Format("%.0lf", record ? at(record->interstandTemperatures) : 0.0));
        AddReplacement("ID_MICRO_Strain", Format("%.2lf", record ? at(record->strains) : 0.0));
        AddReplacement("ID_MICRO_StrainRate", Format("%.2lf", record ? at(record->strainRates) : 0.0));
        const unsigned route = result.recrystallisationRoute == 0   ? IDS_REX_STATIC
                               : result.recrystallisationRoute == 1 ? IDS_REX_DYNAMIC
                                                                    : IDS_REX_POSTDYNAMIC;
        AddReplacement("ID_MICRO_TYPE_REX", result.recrystallisationRoute >= 0 && result.recrystallisationRoute <= 2
                                                ? plat::LoadString(route)
                                                : std::string());
        AddReplacement("ID_MICRO_StatREX", Format("%.2lf", result.recrystallisedFraction * 100.0));
        AddReplacement("ID_MICRO_FiRest", Format("%.2lf", result.residualStrain));
        const unsigned precipitation = result.precipitationKind == 0   ? IDS_NO
                                       : result.precipitationKind == 1 ? IDS_YES_CARBIDES
                                                                       : IDS_YES_NITRIDES;
        AddReplacement("ID_MICRO_PrecipYN", plat::LoadString(precipitation));
        // The size the recrystallisation gives, before any growth: the same quantity as the grain
        // size graph's curve of that name (0 after a dynamic recrystallisation).
        AddReplacement("ID_MICRO_GrSizeREX", Format("%.0lf", result.recrystallisedGrainSize));
        AddReplacement("ID_MICRO_GrSizeAver", Format("%.0lf", result.grainSize));
    }
    InsertSection("ID_MicroResults_END", m_passBuffer, count - 1);
    AddReplacement("ID_MicroResults_END", "");
}

void CReportView::FillCriticalTemperatures()
{
    CZorDoc* owner = Owner();
    if (!owner)
        return;
    const KAVRIN_STRUCT& record = owner->GetKavrinInput();
    AddReplacement("ID_AC1", Format("%.0lf", record.Ac1));
    AddReplacement("ID_AC3", Format("%.0lf", record.Ac3));
    AddReplacement("ID_AR1", Format("%.0lf", record.TPearliteStart));
    AddReplacement("ID_AR3", Format("%.0lf", record.TFerriteStart));
}
