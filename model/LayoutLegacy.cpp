#include "model/LayoutLegacy.h"

#include "model/Layout.h"
#include "model/LayoutTechnology.h"

#include "model/base/XmlHelpers.h"

#include <utility>
#include <vector>

namespace {

constexpr int kSchemaDiagramValues = 1;
constexpr int kFirstSchemaWithRecords = 3;
constexpr int kLastSchemaWithRecords = 4;
// Roll-pass technologies from this schema on store their reduction.
constexpr int kFirstSchemaWithReduction = 3;

// The diagram block with every value zero, existence flags included.
SModifiedDiagram ZeroDiagram()
{
    SModifiedDiagram diagram;
    diagram.FSExist = diagram.PSExist = diagram.PFExist = diagram.BSExist = diagram.BFExist = 0;
    diagram.MSExist = diagram.MFExist = 0;
    return diagram;
}

} // namespace

void ImportLegacyIraData(CIraDbRecord& record, const plat::xml::Node& node)
{
    SModifiedDiagram& d = record.GetKavrinCorrections().Diagram;
    d = ZeroDiagram();
    const std::pair<const char*, int32_t*> flags[] = {{"UseMyTemp", &d.UseMyTemp},
                                                      {"DataAreValid", &d.DataAreValid}};
    for (const auto& [name, value] : flags) {
        int read = 0;
        if (!ReadXmlInt(name, read, node))
            return;
        *value = read;
    }
    const std::pair<const char*, double*> values[] = {
        {"SFS_ub", &d.SFS_ub}, {"SPS_ub", &d.SPS_ub}, {"SPF_ub", &d.SPF_ub}, {"SBS_ub", &d.SBS_ub},
        {"SBF_ub", &d.SBF_ub}, {"SFS_n", &d.SFS_n},   {"SPS_n", &d.SPS_n},   {"SPF_n", &d.SPF_n},
        {"SBS_n", &d.SBS_n},   {"SBF_n", &d.SBF_n},   {"SFS_lb", &d.SFS_lb}, {"SPS_lb", &d.SPS_lb},
        {"SPF_lb", &d.SPF_lb}, {"SBS_lb", &d.SBS_lb}, {"SBF_lb", &d.SBF_lb}, {"TFS_ub", &d.TFS_ub},
        {"TPS_ub", &d.TPS_ub}, {"TPF_ub", &d.TPF_ub}, {"TBS_ub", &d.TBS_ub}, {"TBF_ub", &d.TBF_ub},
        {"TFS_n", &d.TFS_n},   {"TPS_n", &d.TPS_n},   {"TPF_n", &d.TPF_n},   {"TBS_n", &d.TBS_n},
        {"TBF_n", &d.TBF_n},   {"TMS", &d.TMS},       {"TMF", &d.TMF}};
    for (const auto& [name, value] : values) {
        if (!ReadXmlDouble(name, *value, node))
            return;
    }
}

void ImportLegacyCorrections(CIraDbRecord& record, const plat::xml::Node& node)
{
    CMetCorrections& corrections = record.GetMetCorrections();
    SMetCorrectionValues v = corrections.GetValues();
    double* const factors[] = {&v.HvFeCorr, &v.HvPeCorr,    &v.HvBaCorr,
                               &v.HvMaCorr, &v.RELowC_Corr, &v.REHighC_Corr};
    const char* const names[] = {"HvFeCorr", "HvPeCorr",    "HvBaCorr",
                                 "HvMaCorr", "RELowC_Corr", "REHighC_Corr"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        if (!ReadXmlDouble(names[i], *factors[i], node))
            break;
    }
    corrections.SetValues(v);
}

bool ImportLegacyRecord(CBasicObject& record, const plat::xml::Node& node)
{
    try {
        const plat::xml::Node child = node.FirstChildElement(record.GetXmlName());
        return child && record.LoadXml(child);
    } catch (const plat::ComError&) {
        return false;
    }
}

bool ImportLegacyLayout(CLayout& layout, const plat::xml::Node& node)
{
    CSlabDbRecord slab;
    CIraDbRecord ira;
    const int schema = layout.GetReadSchema();
    if (schema == kSchemaDiagramValues) {
        ImportLegacyIraData(ira, node);
        ImportLegacyCorrections(ira, node);
    } else if (schema >= kFirstSchemaWithRecords && schema <= kLastSchemaWithRecords) {
        ImportLegacyRecord(slab, node);
        ImportLegacyRecord(ira, node);
    }
    for (int i = 0; i < layout.GetTechnologyCount(); ++i) {
        auto* technology = plat::DynamicDowncast<CLayoutTechnology>(layout.GetTechnology(i));
        if (!technology)
            return false;
        technology->GetSlabRecord() = slab;
        technology->GetIraRecord() = ira;
    }
    return true;
}

void RepairRollGapReductions(CLayout& layout)
{
    const CSlabDbRecord* slab = layout.GetSlabRecord();
    if (layout.GetTechnologyCount() == 0 || !slab)
        return;
    std::vector<CLayoutElement*> leaves;
    int state = 0;
    layout.CollectLeavesUntil(leaves, nullptr, state);
    std::vector<CLayoutElement*> rollGaps;
    for (CLayoutElement* leaf : leaves) {
        if (leaf->IsOfKind(ElementKind::RollGap))
            rollGaps.push_back(leaf);
    }
    for (int i = 0; i < layout.GetTechnologyCount(); ++i) {
        double previousArea = slab->GetCrossSectionArea();
        for (CLayoutElement* rollGap : rollGaps) {
            CTechnology* technology = rollGap->GetTechnology(i);
            if (!technology || !technology->IsOfKind(TechnologyKind::RollGapTechnology) ||
                technology->GetReadSchema() >= kFirstSchemaWithReduction)
                break;
            // A section of nothing before the pass gives no reduction to store.
            if (!(previousArea > 0.0))
                break;
            double exitArea = 0.0;
            technology->GetDoubleValue("StockExitCrossSection", exitArea);
            technology->SetDoubleValue("Reduction", 1.0 - exitArea / previousArea);
            previousArea = exitArea;
        }
    }
}
