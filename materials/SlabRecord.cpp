#include "materials/SlabRecord.h"

#include "materials/SteelRecord.h"
#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr unsigned kSlabTechnologyStringId = 22;
constexpr double kDefaultTemperature = 1180;
constexpr double kDefaultSide = 0.12;

// Profile points are written "%lf": six decimals, always with a point. Values that cannot be
// written as numbers follow the rule of all number text (NaN as 0, infinities as the largest
// finite value).
std::string FormatPointValue(double value)
{
    if (std::isnan(value))
        value = 0;
    else if (std::isinf(value))
        value = value > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

bool PointArraysEqual(const C2DPointArray& a, const C2DPointArray& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i] || !b[i]) {
            if (a[i] != b[i])
                return false;
            continue;
        }
        if (*a[i] != *b[i])
            return false;
    }
    return true;
}

} // namespace

CSlabDbRecord::CSlabDbRecord()
{
    SetRecordDefaults();
}

CSlabDbRecord::CSlabDbRecord(const CSlabDbRecord& other) : CDbRecordBase()
{
    Copy(other);
}

CSlabDbRecord::~CSlabDbRecord()
{
    CSlabDbRecord::Clear();
}

const plat::RuntimeClass* CSlabDbRecord::Class()
{
    static const auto cls =
        plat::RuntimeClass::Make<CSlabDbRecord>("CSlabDbRecord", 0xFFFF, CDbRecordBase::Class());
    return &cls;
}

void CSlabDbRecord::SetRecordDefaults()
{
    SkupinaOceli = 0;
    Length = 20;
    TempCentre = kDefaultTemperature;
    TempSurface = kDefaultTemperature;
    TimeOfAustenitizing = 120;
    GrainSize = 400;
    InterBilletTime = 10;
    ScaleLoss = 2;
    SetDefaultProfile(TemperaturesHead);
    SetDefaultProfile(TemperaturesCentre);
    SetDefaultProfile(TemperaturesTail);
    CrossSectionType = SectionRectangle;
    EdgeLength = kDefaultSide;
    Diameter = kDefaultSide;
    SideLengthA = kDefaultSide;
    SideLengthB = kDefaultSide;
    MakeNameFromSection();
    m_nSchema = kSchema;
}

void CSlabDbRecord::Clear()
{
    DeleteProfilePoints(TemperaturesHead);
    DeleteProfilePoints(TemperaturesCentre);
    DeleteProfilePoints(TemperaturesTail);
    CDbRecordBase::Clear();
}

std::string CSlabDbRecord::GetXmlName() const
{
    return GetStringNoSpaces(kSlabTechnologyStringId);
}

std::string CSlabDbRecord::NameFromSection() const
{
    return FormatSectionAndLength(CrossSectionType, Length, Diameter * 1000, EdgeLength * 1000,
                                  SideLengthA * 1000, SideLengthB * 1000);
}

void CSlabDbRecord::MakeNameFromSection()
{
    Name = NameFromSection();
}

bool CSlabDbRecord::LoadXml(const plat::xml::Node& element)
{
    CLocaleGuard guard("English", "English", 0);
    if (!CDbRecordBase::LoadXml(element))
        return false;
    const int schema = m_nSchema;
    try {
        double length = Length;
        if (!ReadXmlDouble("Length", length, element))
            return false;
        // The oldest files have one furnace-exit temperature for the whole piece.
        double temperature = 0;
        if (ReadXmlDouble("Temp", temperature, element)) {
            TempCentre = temperature;
            TempSurface = temperature;
        } else {
            double centre = TempCentre;
            double surface = TempSurface;
            if (!ReadXmlDouble("TempCentre", centre, element) ||
                !ReadXmlDouble("TempSurface", surface, element))
                return false;
            TempCentre = centre;
            TempSurface = surface;
        }
        Length = length;

        if (schema >= 10) {
            if (!ReadXmlDouble("InterBilletTime", InterBilletTime, element) ||
                !ReadXmlDouble("ScaleLoss", ScaleLoss, element) ||
                !ReadProfile(element, "TemperaturesHead", TemperaturesHead) ||
                !ReadProfile(element, "TemperaturesCentre", TemperaturesCentre) ||
                !ReadProfile(element, "TemperaturesTail", TemperaturesTail))
                return false;
        }
        if (schema >= 9 && !ReadXmlDouble("TimeOfAustenitizing", TimeOfAustenitizing, element))
            return false;
        if (schema >= 8) {
            double sideA = SideLengthA;
            double sideB = SideLengthB;
            if (!ReadXmlDouble("SideLengthA", sideA, element) ||
                !ReadXmlDouble("SideLengthB", sideB, element))
                return false;
            SideLengthA = sideA;
            SideLengthB = sideB;
        }
        if (schema >= 7) {
            std::string description;
            if (!ReadXmlString("Description", description, element))
                return false;
            Description = DecodeLineBreaks(description);
        }
        if (schema >= 4) {
            double diameter = Diameter;
            double edge = EdgeLength;
            int type = CrossSectionType;
            if (!ReadXmlDouble("Diameter", diameter, element) ||
                !ReadXmlDouble("EdgeLength", edge, element) || !ReadXmlInt("CrossSectionType", type, element))
                return false;
            Diameter = diameter;
            EdgeLength = edge;
            SetCrossSectionType(type);
        } else {
            // The oldest files carry no dimensions: the piece becomes a square-sided rectangle of
            // the area it has now.
            SetCrossSectionType(SectionRectangle);
            SideLengthA = std::sqrt(GetCrossSectionArea());
            SideLengthB = std::sqrt(GetCrossSectionArea());
            double grainSize = GrainSize;
            int type = SkupinaOceli;
            if (!ReadXmlDouble("GrainSize", grainSize, element) ||
                !ReadXmlInt("SkupinaOceli", type, element) || !ReadLegacyChemistry(element))
                return false;
            SkupinaOceli = type;
            GrainSize = grainSize;
            MakeNameFromSection();
        }
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CSlabDbRecord::SaveXml(const plat::xml::Node& element) const
{
    CLocaleGuard guard("English", "English", 0);
    // Saving writes the newest form, and the record in memory becomes that form too.
    m_nSchema = kSchema;
    return CDbRecordBase::SaveXml(element) && WriteProfile(element, "TemperaturesHead", TemperaturesHead) &&
           WriteProfile(element, "TemperaturesCentre", TemperaturesCentre) &&
           WriteProfile(element, "TemperaturesTail", TemperaturesTail) &&
           WriteXmlDouble("InterBilletTime", InterBilletTime, element) &&
           WriteXmlDouble("ScaleLoss", ScaleLoss, element) &&
           WriteXmlDouble("TimeOfAustenitizing", TimeOfAustenitizing, element) &&
           WriteXmlDouble("Length", Length, element) && WriteXmlDouble("TempCentre", TempCentre, element) &&
           WriteXmlDouble("TempSurface", TempSurface, element) &&
           WriteXmlDouble("Diameter", Diameter, element) &&
           WriteXmlDouble("EdgeLength", EdgeLength, element) &&
           WriteXmlInt("CrossSectionType", CrossSectionType, element) &&
           WriteXmlString("Description", EncodeLineBreaks(Description), element) &&
           WriteXmlDouble("SideLengthA", SideLengthA, element) &&
           WriteXmlDouble("SideLengthB", SideLengthB, element);
}

bool CSlabDbRecord::IsEqual(const CBasicObject& other) const
{
    const auto* record = plat::DynamicDowncast<CSlabDbRecord>(&other);
    if (!record)
        return false;
    // Everything the record stores takes part, so that any edit marks its owner as changed.
    if (Length != record->Length || SkupinaOceli != record->SkupinaOceli ||
        TempCentre != record->TempCentre || TempSurface != record->TempSurface ||
        TimeOfAustenitizing != record->TimeOfAustenitizing || Diameter != record->Diameter ||
        EdgeLength != record->EdgeLength || CrossSectionType != record->CrossSectionType ||
        SideLengthA != record->SideLengthA || SideLengthB != record->SideLengthB ||
        InterBilletTime != record->InterBilletTime || ScaleLoss != record->ScaleLoss ||
        !PointArraysEqual(TemperaturesHead, record->TemperaturesHead) ||
        !PointArraysEqual(TemperaturesCentre, record->TemperaturesCentre) ||
        !PointArraysEqual(TemperaturesTail, record->TemperaturesTail))
        return false;
    return CDbRecordBase::IsEqual(other);
}

void CSlabDbRecord::Copy(const CBasicObject& other)
{
    CDbRecordBase::Copy(other);
    const auto* record = plat::DynamicDowncast<CSlabDbRecord>(&other);
    if (!record || record == this)
        return;
    for (int slot = 0; slot < kChemComposOldCount; ++slot)
        LegacyChemistry.At(slot) = record->LegacyChemistry.At(slot);
    Length = record->Length;
    GrainSize = record->GrainSize;
    SkupinaOceli = record->SkupinaOceli;
    TempCentre = record->TempCentre;
    TempSurface = record->TempSurface;
    TimeOfAustenitizing = record->TimeOfAustenitizing;
    InterBilletTime = record->InterBilletTime;
    ScaleLoss = record->ScaleLoss;
    CopyPointArray(TemperaturesHead, record->TemperaturesHead);
    CopyPointArray(TemperaturesCentre, record->TemperaturesCentre);
    CopyPointArray(TemperaturesTail, record->TemperaturesTail);
    CrossSectionType = record->CrossSectionType;
    Diameter = record->Diameter;
    EdgeLength = record->EdgeLength;
    SideLengthA = record->SideLengthA;
    SideLengthB = record->SideLengthB;
}

void CSlabDbRecord::CopyPointArray(C2DPointArray& target, const C2DPointArray& source)
{
    if (&target == &source)
        return;
    DeleteProfilePoints(target);
    target.reserve(source.size());
    for (const auto& point : source) {
        if (point)
            target.push_back(std::make_unique<C2DPoint>(*point));
    }
}

void CSlabDbRecord::SetDefaultProfile(C2DPointArray& points)
{
    points.clear();
    points.push_back(std::make_unique<C2DPoint>(0.0, kDefaultTemperature));
    points.push_back(std::make_unique<C2DPoint>(100.0, kDefaultTemperature));
}

double CSlabDbRecord::GetCrossSectionArea() const
{
    double area = 0;
    GetSectionArea(CrossSectionType, area, Diameter, EdgeLength, SideLengthA, SideLengthB);
    return area;
}

double CSlabDbRecord::GetVolumeShare(double factor) const
{
    if (factor <= 0)
        return 0;
    return GetCrossSectionArea() * (factor * Length);
}

C2DPointArray* CSlabDbRecord::GetProfile(int position)
{
    switch (position) {
    case 0:
        return &TemperaturesHead;
    case 1:
        return &TemperaturesCentre;
    case 2:
        return &TemperaturesTail;
    default:
        return nullptr;
    }
}

const C2DPointArray* CSlabDbRecord::GetProfile(int position) const
{
    return const_cast<CSlabDbRecord*>(this)->GetProfile(position);
}

bool CSlabDbRecord::WriteProfile(const plat::xml::Node& node, std::string_view name,
                                 const C2DPointArray& points)
{
    try {
        plat::xml::Document document = node.OwnerDocument();
        plat::xml::Node profile = document.CreateElement(name);
        for (const auto& point : points) {
            if (!point)
                continue;
            plat::xml::Node element = document.CreateElement("Point");
            element.SetAttribute("Depth", FormatPointValue(point->X()));
            element.SetAttribute("Temperature", FormatPointValue(point->Y()));
            profile.AppendChild(element);
        }
        node.AppendChild(profile);
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CSlabDbRecord::ReadProfile(const plat::xml::Node& node, std::string_view name, C2DPointArray& points)
{
    DeleteProfilePoints(points);
    const plat::xml::Node profile = node.FirstChildElement(name);
    if (!profile)
        return false;
    for (const plat::xml::Node& child : profile.Children()) {
        if (!child.IsElement())
            return false;
        const std::optional<std::string> depth = child.Attribute("Depth");
        if (!depth)
            return false;
        const std::optional<std::string> temperature = child.Attribute("Temperature");
        if (!temperature)
            return false;
        points.push_back(
            std::make_unique<C2DPoint>(plat::TextToDouble(*depth), plat::TextToDouble(*temperature)));
    }
    return true;
}

bool CSlabDbRecord::ReadLegacyChemistry(const plat::xml::Node& node)
{
    return ReadChemCompos(node, kChemComposOldCount, LegacyChemistry);
}
