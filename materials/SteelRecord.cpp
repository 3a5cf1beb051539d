#include "materials/SteelRecord.h"

#include "materials/DefaultChemistry.h"
#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/LocaleGuard.h"

#include <algorithm>

namespace {

constexpr unsigned kSteelTechnologyStringId = 623;
constexpr double kDefaultDensity = 7650;
constexpr double kDefaultGrainSize = 400;
constexpr int kDefaultType = 101;
constexpr int kUntypedType = -1;
// Range given to the elements of a material whose type has no element set.
constexpr double kFullRangeUpper = 100;

// The content slot that a "ChemCompos" child carries.
int SlotOfChemComposElement(std::size_t index)
{
    const std::string_view element = kChemComposElements[index];
    return SChemContents::SlotOf(element == "NbTa" ? std::string_view("Cb+Ta") : element);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// "ChemCompos"

bool WriteChemCompos(const plat::xml::Node& node, const SChemContents& contents)
{
    try {
        plat::xml::Node chemistry = node.OwnerDocument().CreateElement("ChemCompos");
        node.AppendChild(chemistry);
        for (std::size_t i = 0; i < kChemComposElements.size(); ++i) {
            if (!WriteXmlDouble(kChemComposElements[i], contents.At(SlotOfChemComposElement(i)), chemistry))
                return false;
        }
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool ReadChemCompos(const plat::xml::Node& node, int count, SChemContents& contents)
{
    try {
        const plat::xml::Node chemistry = node.FirstChildElement("ChemCompos");
        if (!chemistry)
            return false;
        SChemContents read = contents;
        const auto limit =
            static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(kChemComposElements.size())));
        for (std::size_t i = 0; i < limit; ++i) {
            if (!ReadXmlDouble(kChemComposElements[i], read.At(SlotOfChemComposElement(i)), chemistry))
                return false;
        }
        contents = read;
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// Material classes and model types

int GetMaterialClassOfType(int typeCode)
{
    if ((typeCode >= 101 && typeCode <= 105) || typeCode == 110 || typeCode == 111 || typeCode == 120 ||
        (typeCode >= 130 && typeCode <= 138) || typeCode == 140 || typeCode == 141)
        return 100;
    if (typeCode == 201)
        return 200;
    if (typeCode >= 301 && typeCode <= 303)
        return 300;
    if (typeCode == 401 || typeCode == 402)
        return 400;
    if (typeCode == 501 || typeCode == 502)
        return 500;
    return -1;
}

int GetMetallurgicalModelTypeOf(int typeCode, double carbon)
{
    switch (typeCode) {
    case 101:
        return 61;
    case 102:
    case 103:
    case 110:
        return 17;
    case 104:
    case 133:
        return 31;
    case 132:
    case 134:
    case 135:
    case 138:
    case 141:
        return carbon <= 0.5 ? 17 : 31;
    default:
        return -1;
    }
}

// ---------------------------------------------------------------------------------------------
// CSteelDbRecord

CSteelDbRecord::CSteelDbRecord()
{
    SetRecordDefaults();
}

CSteelDbRecord::CSteelDbRecord(const CSteelDbRecord& other) : CDbRecordBase()
{
    Copy(other);
}

const plat::RuntimeClass* CSteelDbRecord::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CSteelDbRecord>("CSteelDbRecord", 0xFFFF, CDbRecordBase::Class());
    return &cls;
}

void CSteelDbRecord::SetRecordDefaults()
{
    Density = kDefaultDensity;
    FinalDensity = kDefaultDensity;
    GrainSize = kDefaultGrainSize;
    SkupinaOceli = kDefaultType;
    Chemistry.SetDefaultsForType(kDefaultType);
    Chemistry.ResetValuesBelowLower();
    m_nSchema = kSchema;
}

std::string CSteelDbRecord::GetXmlName() const
{
    return GetStringNoSpaces(kSteelTechnologyStringId);
}

bool CSteelDbRecord::LoadXml(const plat::xml::Node& element)
{
    CLocaleGuard guard("English", "English", 0);
    if (!CDbRecordBase::LoadXml(element))
        return false;
    const int schema = m_nSchema;
    try {
        double density = Density;
        if (!ReadXmlDouble("Density", density, element))
            return false;
        if (schema >= 2 && !ReadXmlDouble("GrainSize", GrainSize, element))
            return false;
        if (schema >= 4) {
            std::string description;
            if (!ReadXmlString("Description", description, element))
                return false;
            Description = DecodeLineBreaks(description);
        }
        int type = kUntypedType;
        if (schema >= 6 && !ReadXmlInt("SkupinaOceli", type, element))
            return false;
        double finalDensity = kDefaultDensity;
        if (schema >= 7 && !ReadXmlDouble("FinalDensity", finalDensity, element))
            return false;
        SkupinaOceli = type;
        Density = density;
        FinalDensity = finalDensity;

        SChemContents contents;
        if (!ReadChemCompos(element, schema >= 5 ? SChemContents::kCount : kChemComposOldCount, contents))
            return false;
        Chemistry.RemoveAll();
        Chemistry.SetDefaultsForType(SkupinaOceli);
        const bool hasElementSet = HasDefaultChemistry(SkupinaOceli);
        for (int slot = 0; slot < SChemContents::kCount; ++slot) {
            const std::string symbol(SChemContents::kSymbols[static_cast<std::size_t>(slot)]);
            const double value = contents.At(slot);
            if (hasElementSet)
                Chemistry.SetValue(symbol, value);
            else if (value != 0)
                // Untyped (old) records keep what the file holds until the user picks a type,
                // which then carries the values over.
                Chemistry.AddElement(symbol, value, value, 0, kFullRangeUpper);
        }
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CSteelDbRecord::SaveXml(const plat::xml::Node& element) const
{
    CLocaleGuard guard("English", "English", 0);
    // Saving writes the newest form, and the record in memory becomes that form too.
    m_nSchema = kSchema;
    if (!CDbRecordBase::SaveXml(element))
        return false;
    SChemContents contents;
    return WriteXmlInt("SkupinaOceli", SkupinaOceli, element) &&
           WriteXmlDouble("Density", Density, element) &&
           WriteXmlDouble("FinalDensity", FinalDensity, element) &&
           WriteXmlDouble("GrainSize", GrainSize, element) &&
           WriteXmlString("Description", EncodeLineBreaks(Description), element) &&
           WriteChemCompos(element, Chemistry.GetContents(contents));
}

bool CSteelDbRecord::IsEqual(const CBasicObject& other) const
{
    const auto* record = plat::DynamicDowncast<CSteelDbRecord>(&other);
    if (!record || DoublesDiffer(GrainSize, record->GrainSize) || DoublesDiffer(Density, record->Density) ||
        DoublesDiffer(FinalDensity, record->FinalDensity) || SkupinaOceli != record->SkupinaOceli ||
        Chemistry.IsDifferent(record->Chemistry))
        return false;
    return CDbRecordBase::IsEqual(other);
}

void CSteelDbRecord::Copy(const CBasicObject& other)
{
    CDbRecordBase::Copy(other);
    if (const auto* record = plat::DynamicDowncast<CSteelDbRecord>(&other)) {
        Density = record->Density;
        FinalDensity = record->FinalDensity;
        SkupinaOceli = record->SkupinaOceli;
        GrainSize = record->GrainSize;
        Chemistry = record->Chemistry;
    }
}

int CSteelDbRecord::GetMaterialClass() const
{
    return GetMaterialClassOfType(SkupinaOceli);
}

int CSteelDbRecord::GetMetallurgicalModelType() const
{
    SChemContents contents;
    return GetMetallurgicalModelTypeOf(SkupinaOceli, Chemistry.GetContents(contents).C);
}
