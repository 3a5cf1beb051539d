#include "materials/MechCorrections.h"

#include "materials/KavrinRecord.h"
#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"

#include <array>
#include <string_view>

namespace {

constexpr int kSavedSchema = 3;

struct NamedValue {
    std::string_view name;
    double SMetCorrectionValues::*member;
};

constexpr std::array<NamedValue, 6> kFactors{{
    {"HvFeCorr", &SMetCorrectionValues::HvFeCorr},
    {"HvPeCorr", &SMetCorrectionValues::HvPeCorr},
    {"HvBaCorr", &SMetCorrectionValues::HvBaCorr},
    {"HvMaCorr", &SMetCorrectionValues::HvMaCorr},
    {"RELowC_Corr", &SMetCorrectionValues::RELowC_Corr},
    {"REHighC_Corr", &SMetCorrectionValues::REHighC_Corr},
}};

// The file keeps bainite before pearlite.
constexpr std::array<NamedValue, 4> kShares{{
    {"Ferrite", &SMetCorrectionValues::Ferrite},
    {"Bainite", &SMetCorrectionValues::Bainite},
    {"Pearlite", &SMetCorrectionValues::Pearlite},
    {"Martensite", &SMetCorrectionValues::Martensite},
}};

bool ReadValues(const auto& table, SMetCorrectionValues& values, const plat::xml::Node& element)
{
    for (const NamedValue& value : table) {
        if (!ReadXmlDouble(value.name, values.*value.member, element))
            return false;
    }
    return true;
}

bool WriteValues(const auto& table, const SMetCorrectionValues& values, const plat::xml::Node& element)
{
    for (const NamedValue& value : table) {
        if (!WriteXmlDouble(value.name, values.*value.member, element))
            return false;
    }
    return true;
}

bool ValuesDiffer(const auto& table, const SMetCorrectionValues& a, const SMetCorrectionValues& b)
{
    for (const NamedValue& value : table) {
        if (DoublesDiffer(a.*value.member, b.*value.member))
            return true;
    }
    return false;
}

bool ShareInRange(double share)
{
    return share >= 0.0 && share <= 1.0;
}

} // namespace

CMetCorrections::CMetCorrections()
{
    SetRecordDefaults();
}

CMetCorrections::CMetCorrections(const CMetCorrections& other) : CDbRecordBase()
{
    Copy(other);
}

const plat::RuntimeClass* CMetCorrections::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CMetCorrections>("CMetCorrections", 0xFFFF, CDbRecordBase::Class());
    return &cls;
}

void CMetCorrections::SetRecordDefaults()
{
    m_values = SMetCorrectionValues{};
    m_userDefinedStructureShares = false;
    m_useMechanicalCorrections = false;
}

std::string CMetCorrections::GetXmlName() const
{
    return "MetCorrections";
}

bool CMetCorrections::LoadXml(const plat::xml::Node& element)
{
    if (!CDbRecordBase::LoadXml(element))
        return false;
    if (!ReadValues(kFactors, m_values, element))
        return false;
    if (m_nSchema >= 1) {
        if (!ReadValues(kShares, m_values, element))
            return false;
        int userShares = 0;
        if (!ReadXmlInt("UserDefinedStructureShares", userShares, element))
            return false;
        SetUserDefinedStructureShares(userShares != 0);
    }
    if (m_nSchema >= 2) {
        int useCorrections = 0;
        if (!ReadXmlInt("UseMechanicalCorrections", useCorrections, element))
            return false;
        SetUseMechanicalCorrections(useCorrections != 0);
    }
    if (m_nSchema >= 3) {
        std::string description;
        if (!ReadXmlString("Description", description, element))
            return false;
        Description = DecodeLineBreaks(description);
    }
    return true;
}

bool CMetCorrections::SaveXml(const plat::xml::Node& element) const
{
    // Saving brings the record to the schema it writes.
    m_nSchema = kSavedSchema;
    if (!CDbRecordBase::SaveXml(element))
        return false;
    return WriteValues(kFactors, m_values, element) && WriteValues(kShares, m_values, element) &&
           WriteXmlInt("UserDefinedStructureShares", GetUserDefinedStructureShares() ? 1 : 0, element) &&
           WriteXmlInt("UseMechanicalCorrections", GetUseMechanicalCorrections() ? 1 : 0, element) &&
           WriteXmlString("Description", EncodeLineBreaks(Description), element);
}

bool CMetCorrections::IsEqual(const CBasicObject& other) const
{
    const auto* record = plat::DynamicDowncast<CMetCorrections>(&other);
    if (!record)
        return false;
    if (ValuesDiffer(kFactors, m_values, record->m_values) ||
        ValuesDiffer(kShares, m_values, record->m_values))
        return false;
    if (m_userDefinedStructureShares != record->m_userDefinedStructureShares ||
        m_useMechanicalCorrections != record->m_useMechanicalCorrections)
        return false;
    return CDbRecordBase::IsEqual(other);
}

void CMetCorrections::Copy(const CBasicObject& other)
{
    if (const auto* record = plat::DynamicDowncast<CMetCorrections>(&other)) {
        m_values = record->m_values;
        m_userDefinedStructureShares = record->m_userDefinedStructureShares;
        m_useMechanicalCorrections = record->m_useMechanicalCorrections;
    }
    CDbRecordBase::Copy(other);
}

bool CMetCorrections::AreUserSharesAcceptable(double ferrite, double pearlite, double bainite,
                                              double martensite)
{
    if (!ShareInRange(ferrite) || !ShareInRange(pearlite) || !ShareInRange(bainite) ||
        !ShareInRange(martensite))
        return false;
    return ferrite + pearlite + bainite + martensite <= 1.0 + kShareSumTolerance;
}

bool CMetCorrections::FillModelInput(KAVRIN_STRUCT& model) const
{
    const SMetCorrectionValues none;
    const SMetCorrectionValues& factors = GetUseMechanicalCorrections() ? m_values : none;
    model.HvFeCorr = factors.HvFeCorr;
    model.HvPeCorr = factors.HvPeCorr;
    model.HvBaCorr = factors.HvBaCorr;
    model.HvMaCorr = factors.HvMaCorr;
    model.RELowC_Corr = factors.RELowC_Corr;
    model.REHighC_Corr = factors.REHighC_Corr;

    if (!GetUserDefinedStructureShares()) {
        model.userXF = model.userXP = model.userXB = model.userXM = model.userXA = 0.0;
        model.mode = kavrin::ModeFull;
        return true;
    }
    const double ferrite = m_values.Ferrite;
    const double pearlite = m_values.Pearlite;
    const double bainite = m_values.Bainite;
    const double martensite = m_values.Martensite;
    if (!AreUserSharesAcceptable(ferrite, pearlite, bainite, martensite))
        return false;
    const double sum = ferrite + pearlite + bainite + martensite;
    model.userXF = ferrite;
    model.userXP = pearlite;
    model.userXB = bainite;
    model.userXM = martensite;
    // A sum a rounding error above 1 leaves no remainder rather than a negative one.
    model.userXA = sum < 1.0 ? 1.0 - sum : 0.0;
    model.mode = kavrin::ModeUserShares;
    return true;
}
