#include "materials/TtdCorrections.h"

#include "materials/KavrinRecord.h"
#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"

#include <array>
#include <string_view>

namespace {

using D = SModifiedDiagram;

struct CurveValue {
    std::string_view name;
    double D::*member;
};

// The curve values in file order. The first 26 (SFS_ub ... TMS) make up the compared and copied
// diagram; TMF is only stored.
constexpr std::array<CurveValue, 27> kCurveValues{{
    {"SFS_ub", &D::SFS_ub}, {"SPS_ub", &D::SPS_ub}, {"SPF_ub", &D::SPF_ub}, {"SBS_ub", &D::SBS_ub},
    {"SBF_ub", &D::SBF_ub}, {"SFS_n", &D::SFS_n},   {"SPS_n", &D::SPS_n},   {"SPF_n", &D::SPF_n},
    {"SBS_n", &D::SBS_n},   {"SBF_n", &D::SBF_n},   {"SFS_lb", &D::SFS_lb}, {"SPS_lb", &D::SPS_lb},
    {"SPF_lb", &D::SPF_lb}, {"SBS_lb", &D::SBS_lb}, {"SBF_lb", &D::SBF_lb}, {"TFS_ub", &D::TFS_ub},
    {"TPS_ub", &D::TPS_ub}, {"TPF_ub", &D::TPF_ub}, {"TBS_ub", &D::TBS_ub}, {"TBF_ub", &D::TBF_ub},
    {"TFS_n", &D::TFS_n},   {"TPS_n", &D::TPS_n},   {"TPF_n", &D::TPF_n},   {"TBS_n", &D::TBS_n},
    {"TBF_n", &D::TBF_n},   {"TMS", &D::TMS},       {"TMF", &D::TMF},
}};
constexpr std::size_t kComparedCurveValues = 26;

struct Flag {
    std::string_view name;
    int32_t D::*member;
};

// The existence flags in file order; MFExist (the last) is only stored.
constexpr std::array<Flag, 7> kExistFlags{{
    {"FSExist", &D::FSExist},
    {"BSExist", &D::BSExist},
    {"BFExist", &D::BFExist},
    {"PSExist", &D::PSExist},
    {"PFExist", &D::PFExist},
    {"MSExist", &D::MSExist},
    {"MFExist", &D::MFExist},
}};
constexpr std::size_t kComparedFlags = 6;

// The five C-curves of the model and the block values that define them.
struct CCurveSource {
    int curve;
    double D::*upperTemperature;
    double D::*noseTemperature;
    double D::*upperTime;
    double D::*noseTime;
    double D::*lowerTime;
    int32_t D::*exists;
};

constexpr std::array<CCurveSource, 5> kCCurves{{
    {kavrin::F, &D::TFS_ub, &D::TFS_n, &D::SFS_ub, &D::SFS_n, &D::SFS_lb, &D::FSExist},
    {kavrin::P_S, &D::TPS_ub, &D::TPS_n, &D::SPS_ub, &D::SPS_n, &D::SPS_lb, &D::PSExist},
    {kavrin::P_F, &D::TPF_ub, &D::TPF_n, &D::SPF_ub, &D::SPF_n, &D::SPF_lb, &D::PFExist},
    {kavrin::B_S, &D::TBS_ub, &D::TBS_n, &D::SBS_ub, &D::SBS_n, &D::SBS_lb, &D::BSExist},
    {kavrin::B_F, &D::TBF_ub, &D::TBF_n, &D::SBF_ub, &D::SBF_n, &D::SBF_lb, &D::BFExist},
}};

bool ReadFlag(std::string_view name, int32_t& value, const plat::xml::Node& element)
{
    int read = 0;
    if (!ReadXmlInt(name, read, element))
        return false;
    value = read;
    return true;
}

bool ReadDiagram(SModifiedDiagram& diagram, const plat::xml::Node& element)
{
    if (!ReadFlag("UseMyTemp", diagram.UseMyTemp, element) ||
        !ReadFlag("DataAreValid", diagram.DataAreValid, element))
        return false;
    for (const CurveValue& value : kCurveValues) {
        if (!ReadXmlDouble(value.name, diagram.*value.member, element))
            return false;
    }
    for (const Flag& flag : kExistFlags) {
        if (!ReadFlag(flag.name, diagram.*flag.member, element))
            return false;
    }
    return true;
}

bool WriteDiagram(const SModifiedDiagram& diagram, const plat::xml::Node& element)
{
    if (!WriteXmlInt("UseMyTemp", diagram.UseMyTemp, element) ||
        !WriteXmlInt("DataAreValid", diagram.DataAreValid, element))
        return false;
    for (const CurveValue& value : kCurveValues) {
        if (!WriteXmlDouble(value.name, diagram.*value.member, element))
            return false;
    }
    for (const Flag& flag : kExistFlags) {
        if (!WriteXmlInt(flag.name, diagram.*flag.member, element))
            return false;
    }
    return true;
}

bool DiagramsDiffer(const SModifiedDiagram& a, const SModifiedDiagram& b)
{
    for (std::size_t i = 0; i < kComparedCurveValues; ++i) {
        if (DoublesDiffer(a.*kCurveValues[i].member, b.*kCurveValues[i].member))
            return true;
    }
    for (std::size_t i = 0; i < kComparedFlags; ++i) {
        if (a.*kExistFlags[i].member != b.*kExistFlags[i].member)
            return true;
    }
    return false;
}

} // namespace

CKavrinCorrections::CKavrinCorrections()
{
    m_nSchema = kSchema;
    SetRecordDefaults();
}

CKavrinCorrections::CKavrinCorrections(const CKavrinCorrections& other) : CDbRecordBase()
{
    m_nSchema = kSchema;
    SetRecordDefaults();
    Copy(other);
}

const plat::RuntimeClass* CKavrinCorrections::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CKavrinCorrections>("CKavrinCorrections", 0xFFFF, CDbRecordBase::Class());
    return &cls;
}

void CKavrinCorrections::SetRecordDefaults()
{
    Diagram = SModifiedDiagram{};
    m_grainSize = 0.0;
    m_residualStrain = 0.0;
    m_useGrainSize = false;
    m_useResidualStrain = false;
    m_timeShift = 1.0;
}

std::string CKavrinCorrections::GetXmlName() const
{
    return "HCTCorrections";
}

bool CKavrinCorrections::LoadXml(const plat::xml::Node& element)
{
    if (!CDbRecordBase::LoadXml(element))
        return false;
    if (!ReadDiagram(Diagram, element))
        return false;
    if (m_nSchema >= 1) {
        double grainSize = 0.0;
        double residualStrain = 0.0;
        if (!ReadXmlDouble("GrainSize", grainSize, element) ||
            !ReadXmlDouble("ResidualStrain", residualStrain, element))
            return false;
        SetGrainSize(grainSize);
        SetResidualStrain(residualStrain);
    }
    if (m_nSchema >= 2) {
        int useResidualStrain = 0;
        int useGrainSize = 0;
        if (!ReadXmlInt("UseResidualStrain", useResidualStrain, element) ||
            !ReadXmlInt("UseGrainSize", useGrainSize, element))
            return false;
        SetUseGrainSize(useGrainSize != 0);
        SetUseResidualStrain(useResidualStrain != 0);
    }
    if (m_nSchema >= 3) {
        std::string description;
        if (!ReadXmlString("Description", description, element))
            return false;
        Description = DecodeLineBreaks(description);
    }
    if (m_nSchema >= 4) {
        double timeShift = 1.0;
        if (!ReadXmlDouble("TimeShift", timeShift, element))
            return false;
        SetTimeShift(timeShift);
    }
    return true;
}

bool CKavrinCorrections::SaveXml(const plat::xml::Node& element) const
{
    // Saving brings the record to the schema it writes.
    m_nSchema = kSchema;
    if (!CDbRecordBase::SaveXml(element))
        return false;
    return WriteDiagram(Diagram, element) && WriteXmlDouble("GrainSize", m_grainSize, element) &&
           WriteXmlDouble("ResidualStrain", m_residualStrain, element) &&
           WriteXmlInt("UseGrainSize", m_useGrainSize ? 1 : 0, element) &&
           WriteXmlInt("UseResidualStrain", m_useResidualStrain ? 1 : 0, element) &&
           WriteXmlString("Description", EncodeLineBreaks(Description), element) &&
           WriteXmlDouble("TimeShift", m_timeShift, element);
}

bool CKavrinCorrections::IsEqual(const CBasicObject& other) const
{
    const auto* record = plat::DynamicDowncast<CKavrinCorrections>(&other);
    if (!record)
        return false;
    if (Diagram.UseMyTemp != record->Diagram.UseMyTemp)
        return false;
    // An unused diagram is not part of the corrections.
    if (Diagram.UseMyTemp && DiagramsDiffer(Diagram, record->Diagram))
        return false;
    if (m_useGrainSize && DoublesDiffer(m_grainSize, record->m_grainSize))
        return false;
    if (m_useResidualStrain && DoublesDiffer(m_residualStrain, record->m_residualStrain))
        return false;
    if (m_useGrainSize != record->m_useGrainSize || m_useResidualStrain != record->m_useResidualStrain)
        return false;
    if (DoublesDiffer(m_timeShift, record->m_timeShift))
        return false;
    return CDbRecordBase::IsEqual(other);
}

void CKavrinCorrections::Copy(const CBasicObject& other)
{
    if (const auto* record = plat::DynamicDowncast<CKavrinCorrections>(&other)) {
        const SModifiedDiagram& source = record->Diagram;
        Diagram.UseMyTemp = source.UseMyTemp;
        Diagram.DataAreValid = source.DataAreValid;
        for (std::size_t i = 0; i < kComparedCurveValues; ++i)
            Diagram.*kCurveValues[i].member = source.*kCurveValues[i].member;
        for (std::size_t i = 0; i < kComparedFlags; ++i)
            Diagram.*kExistFlags[i].member = source.*kExistFlags[i].member;
        m_grainSize = record->m_grainSize;
        m_residualStrain = record->m_residualStrain;
        m_useGrainSize = record->m_useGrainSize;
        m_useResidualStrain = record->m_useResidualStrain;
        m_timeShift = record->m_timeShift;
    }
    CDbRecordBase::Copy(other);
}

bool CKavrinCorrections::IsModifiedDiagramUsed() const
{
    return Diagram.DataAreValid != 0 && Diagram.UseMyTemp != 0;
}

bool CKavrinCorrections::FillModelInput(KAVRIN_STRUCT& model) const
{
    if (m_useGrainSize)
        model.grainSize = m_grainSize;
    if (m_useResidualStrain)
        model.residualStrain = m_residualStrain;
    if (!IsModifiedDiagramUsed())
        return true;

    const SModifiedDiagram& d = Diagram;
    for (const CCurveSource& source : kCCurves) {
        KAVRIN_CURVE& curve = model.curves[source.curve];
        curve.isExist = d.*source.exists;
        curve.T0 = d.*source.upperTemperature;
        curve.Tn = d.*source.noseTemperature;
        curve.S0 = d.*source.upperTime;
        curve.Sn = d.*source.noseTime;
        curve.S0B = d.*source.lowerTime;
    }
    model.curves[kavrin::M_S].isExist = d.MSExist;
    model.curves[kavrin::M_S].T0 = d.TMS;
    // An edited diagram never has a martensite finish line.
    model.curves[kavrin::M_F].isExist = 0;

    model.Ac3 = d.Ac3;
    model.Ac1 = d.Ac1;
    model.TFerriteStart = d.TFerriteStart;
    model.TPearliteStart = d.TPearliteStart;
    model.XF = d.FerriteShare;
    model.XP = d.PearliteShare;
    model.XB = d.BainiteShare;
    model.XM = d.MartensiteShare;
    model.XA = d.AusteniteShare;
    return true;
}
