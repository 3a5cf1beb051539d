#include "devices/mill/RollGapTechnology.h"

#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"

#include <cmath>

namespace {

constexpr unsigned kRollGapTechnologyTypeId = 32;

// π/2 as the circle groove formula has always used it.
constexpr double kHalfPi = 1.57079632679485;

// Schemas at which the stored set grew.
constexpr int kSchemaWithGrooveLengths = 2;
constexpr int kSchemaWithReduction = 3;
constexpr int kSchemaWithComputeFlag = 4;
constexpr int kSchemaWithSurfaceType = 5;
constexpr int kSchemaWithForwardSlip = 6;
constexpr int kSchemaWithRollDia = 7;
constexpr int kSchemaWithSlitting = 5;

struct SDoubleField {
    const char* name;
    double CRollGapTechnology::*member;
};

struct SIntField {
    const char* name;
    int CRollGapTechnology::*member;
};

constexpr SDoubleField kDoubleFields[] = {
    {"StockExitSpeed", &CRollGapTechnology::StockExitSpeed},
    {"StockExitCrossSection", &CRollGapTechnology::StockExitCrossSection},
    {"AlphaRoll", &CRollGapTechnology::AlphaRoll},
    {"TempRoll", &CRollGapTechnology::TempRoll},
    {"RollDia", &CRollGapTechnology::RollDia},
    {"RollDiaMax", &CRollGapTechnology::RollDiaMax},
    {"RollDiaMin", &CRollGapTechnology::RollDiaMin},
    {"GrooveRadius", &CRollGapTechnology::GrooveRadius},
    {"GrooveLengthA", &CRollGapTechnology::GrooveLengthA},
    {"GrooveLengthB", &CRollGapTechnology::GrooveLengthB},
    {"Reduction", &CRollGapTechnology::Reduction},
    {"ForwardSlip", &CRollGapTechnology::ForwardSlip},
};

constexpr SIntField kIntFields[] = {
    {"RollGapSwitch", &CRollGapTechnology::RollGapSwitch},
    {"ShapeType", &CRollGapTechnology::ShapeType},
    {"ComputeDiameterFlag", &CRollGapTechnology::ComputeDiameterFlag},
    {"SurfaceType", &CRollGapTechnology::SurfaceType},
};

// The values a read of one schema holds before they are stored together.
struct SReadValues {
    double exitSpeed = 0.0;
    double alphaRoll = 0.0;
    double tempRoll = 0.0;
    int rollGapSwitch = 0;
};

} // namespace

// ------------------------------------------------------------------------------------------------
// CRollGapTechnology

const plat::RuntimeClass* CRollGapTechnology::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CRollGapTechnology>("CRollGapTechnology", 0xFFFF, CTechnology::Class());
    return &cls;
}

CRollGapTechnology::CRollGapTechnology()
{
    CRollGapTechnology::SetDefaults();
}

CRollGapTechnology::CRollGapTechnology(const CRollGapTechnology& other) : CTechnology()
{
    CRollGapTechnology::SetDefaults();
    CRollGapTechnology::Copy(other);
}

void CRollGapTechnology::SetDefaults()
{
    CTechnology::SetDefaults();
    for (const SDoubleField& field : kDoubleFields)
        this->*field.member = 0.0;
    for (const SIntField& field : kIntFields)
        this->*field.member = 0;
    RollGapSwitch = 1;
    SetObjectSchema(kSchema);
}

void CRollGapTechnology::Copy(const CTechnology& other)
{
    if (this == &other)
        return;
    CTechnology::Copy(other);
    const auto* pass = plat::DynamicDowncast<CRollGapTechnology>(&other);
    if (!pass)
        return;
    // The legacy exit cross-section only lives between the read of an old file and its conversion.
    const double legacyExitCrossSection = StockExitCrossSection;
    for (const SDoubleField& field : kDoubleFields)
        this->*field.member = pass->*field.member;
    for (const SIntField& field : kIntFields)
        this->*field.member = pass->*field.member;
    StockExitCrossSection = legacyExitCrossSection;
}

bool CRollGapTechnology::IsEqual(const CTechnology& other) const
{
    const auto* pass = plat::DynamicDowncast<CRollGapTechnology>(&other);
    if (!pass)
        return false;
    for (const SDoubleField& field : kDoubleFields) {
        if (field.member != &CRollGapTechnology::StockExitCrossSection &&
            DoublesDiffer(this->*field.member, pass->*field.member))
            return false;
    }
    for (const SIntField& field : kIntFields) {
        if (this->*field.member != pass->*field.member)
            return false;
    }
    return CTechnology::IsEqual(other);
}

std::string CRollGapTechnology::GetTypeName() const
{
    return GetStringNoSpaces(kRollGapTechnologyTypeId);
}

bool CRollGapTechnology::IsOfKind(TechnologyKind kind) const
{
    return kind == TechnologyKind::RollGapTechnology;
}

bool CRollGapTechnology::GetDoubleValue(std::string_view name, double& value) const
{
    for (const SDoubleField& field : kDoubleFields) {
        if (name == field.name) {
            value = this->*field.member;
            return true;
        }
    }
    return false;
}

bool CRollGapTechnology::SetDoubleValue(std::string_view name, double value)
{
    for (const SDoubleField& field : kDoubleFields) {
        if (name == field.name) {
            this->*field.member = value;
            return true;
        }
    }
    return false;
}

bool CRollGapTechnology::GetIntValue(std::string_view name, int& value) const
{
    for (const SIntField& field : kIntFields) {
        if (name == field.name) {
            value = this->*field.member;
            return true;
        }
    }
    return false;
}

bool CRollGapTechnology::SetIntValue(std::string_view name, int value)
{
    for (const SIntField& field : kIntFields) {
        if (name == field.name) {
            this->*field.member = value;
            return true;
        }
    }
    return false;
}

bool CRollGapTechnology::LoadXml(const plat::xml::Node& element)
{
    if (!CTechnology::LoadXml(element))
        return false;
    const int schema = GetReadSchema();

    SReadValues read;
    if (!ReadXmlDouble("StockExitSpeed", read.exitSpeed, element))
        return false;
    if (schema < kSchemaWithReduction &&
        !ReadXmlDouble("StockExitCrossSection", StockExitCrossSection, element))
        return false;
    if (!ReadXmlDouble("AlphaRoll", read.alphaRoll, element) ||
        !ReadXmlDouble("TempRoll", read.tempRoll, element) ||
        !ReadXmlInt("RollGapSwitch", read.rollGapSwitch, element))
        return false;
    StockExitSpeed = read.exitSpeed;
    AlphaRoll = read.alphaRoll;
    TempRoll = read.tempRoll;
    RollGapSwitch = read.rollGapSwitch;

    if (schema == 1) {
        double maximum = 0.0, minimum = 0.0, length = 0.0, radius = 0.0;
        int shape = 0;
        if (!ReadXmlDouble("RollDiaMax", maximum, element) ||
            !ReadXmlDouble("RollDiaMin", minimum, element) ||
            !ReadXmlDouble("GrooveLength", length, element) ||
            !ReadXmlDouble("GrooveRadius", radius, element) || !ReadXmlInt("ShapeType", shape, element))
            return false;
        RollDiaMax = maximum;
        RollDiaMin = minimum;
        GrooveLengthA = GrooveLengthB = length;
        GrooveRadius = radius;
        ShapeType = shape;
    } else if (schema >= kSchemaWithGrooveLengths) {
        double maximum = 0.0, minimum = 0.0, lengthA = 0.0, lengthB = 0.0, radius = 0.0;
        int shape = 0;
        if (!ReadXmlDouble("RollDiaMax", maximum, element) ||
            !ReadXmlDouble("RollDiaMin", minimum, element) ||
            !ReadXmlDouble("GrooveLengthA", lengthA, element) ||
            !ReadXmlDouble("GrooveLengthB", lengthB, element) ||
            !ReadXmlDouble("GrooveRadius", radius, element) || !ReadXmlInt("ShapeType", shape, element))
            return false;
        RollDiaMax = maximum;
        RollDiaMin = minimum;
        GrooveLengthA = lengthA;
        GrooveLengthB = lengthB;
        GrooveRadius = radius;
        ShapeType = shape;
    }
    if (schema >= kSchemaWithReduction && !ReadXmlDouble("Reduction", Reduction, element))
        return false;
    if (schema >= kSchemaWithComputeFlag && !ReadXmlInt("ComputeDiameterFlag", ComputeDiameterFlag, element))
        return false;
    if (schema >= kSchemaWithSurfaceType && !ReadXmlInt("SurfaceType", SurfaceType, element))
        return false;
    if (schema >= kSchemaWithForwardSlip && !ReadXmlDouble("ForwardSlip", ForwardSlip, element))
        return false;
    if (schema >= kSchemaWithRollDia)
        return ReadXmlDouble("RollDia", RollDia, element);
    // Older files kept no working diameter: it follows from the roll and groove values read.
    RollDia = 2.0 * GetCorrectedRadius();
    return true;
}

bool CRollGapTechnology::SaveXml(const plat::xml::Node& element) const
{
    return CTechnology::SaveXml(element) && WriteXmlDouble("StockExitSpeed", StockExitSpeed, element) &&
           WriteXmlDouble("Reduction", Reduction, element) &&
           WriteXmlDouble("AlphaRoll", AlphaRoll, element) && WriteXmlDouble("TempRoll", TempRoll, element) &&
           WriteXmlInt("RollGapSwitch", RollGapSwitch, element) &&
           WriteXmlDouble("RollDia", RollDia, element) && WriteXmlDouble("RollDiaMax", RollDiaMax, element) &&
           WriteXmlDouble("RollDiaMin", RollDiaMin, element) &&
           WriteXmlDouble("GrooveLengthA", GrooveLengthA, element) &&
           WriteXmlDouble("GrooveLengthB", GrooveLengthB, element) &&
           WriteXmlDouble("GrooveRadius", GrooveRadius, element) &&
           WriteXmlInt("ShapeType", ShapeType, element) &&
           WriteXmlInt("ComputeDiameterFlag", ComputeDiameterFlag, element) &&
           WriteXmlInt("SurfaceType", SurfaceType, element) &&
           WriteXmlDouble("ForwardSlip", ForwardSlip, element);
}

void CRollGapTechnology::CopyRollGeometry(const CRollGapTechnology& other)
{
    ComputeDiameterFlag = other.ComputeDiameterFlag;
    RollDia = other.RollDia;
    RollDiaMax = other.RollDiaMax;
    RollDiaMin = other.RollDiaMin;
    GrooveLengthA = other.GrooveLengthA;
    GrooveLengthB = other.GrooveLengthB;
    GrooveRadius = other.GrooveRadius;
    ShapeType = other.ShapeType;
}

double CRollGapTechnology::GetExitCrossSection(double entryArea) const
{
    return (1.0 - Reduction) * entryArea;
}

double CRollGapTechnology::GetEntrySpeed() const
{
    return RollGapSwitch != 0 ? StockExitSpeed * (1.0 - Reduction) : StockExitSpeed;
}

double CRollGapTechnology::ComputeGrooveRadius() const
{
    const double R = RollDiaMax / 2.0;
    const double r = RollDiaMin / 2.0;
    const double h = R - r;
    const double g = GrooveRadius;
    const double a = GrooveLengthA;
    const double b = GrooveLengthB;
    const double q = r * (r / (2.0 * g) + 1.0) / (2.0 * g);
    const double p = 2.0 * g / r + 1.0;
    switch (ShapeType) {
    case kGrooveCircle:
        return std::sqrt(q) * g * kHalfPi / std::atan(std::sqrt(p));
    case kGrooveOval: {
        const double alpha = std::acos((g - h) / g);
        return std::sqrt(q) * g * alpha / std::atan(std::sqrt(std::tan(alpha / 2.0) * p));
    }
    case kGrooveBox: {
        const double s = std::sqrt((b - a) * (b - a) / 4.0 + h * h);
        return r * h * (a + 2.0 * s) / (2.0 * s * r * std::log(R / r) + h * a);
    }
    default:
        return 0.0;
    }
}

double CRollGapTechnology::GetCorrectedRadius() const
{
    if (ComputeDiameterFlag == 0)
        return RollDiaMax / 2.0;
    const double radius = ComputeGrooveRadius();
    // A groove that gives no number is as invalid as one that gives no positive radius.
    if (!(radius > 0.0 && radius <= kMaxWorkingRadius))
        return 0.0;
    return radius;
}

// ------------------------------------------------------------------------------------------------
// CContinuousRollGapTechnology

const plat::RuntimeClass* CContinuousRollGapTechnology::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CContinuousRollGapTechnology>(
        "CContinuousRollGapTechnology", 0xFFFF, CRollGapTechnology::Class());
    return &cls;
}

CContinuousRollGapTechnology::CContinuousRollGapTechnology()
{
    CContinuousRollGapTechnology::SetDefaults();
}

CContinuousRollGapTechnology::CContinuousRollGapTechnology(const CContinuousRollGapTechnology& other)
    : CRollGapTechnology()
{
    CContinuousRollGapTechnology::SetDefaults();
    CContinuousRollGapTechnology::Copy(other);
}

void CContinuousRollGapTechnology::SetDefaults()
{
    CRollGapTechnology::SetDefaults();
    Stream = kDefaultStream;
    Slitting = 0;
}

void CContinuousRollGapTechnology::Copy(const CTechnology& other)
{
    if (this == &other)
        return;
    CRollGapTechnology::Copy(other);
    if (const auto* pass = plat::DynamicDowncast<CContinuousRollGapTechnology>(&other)) {
        Stream = pass->Stream;
        Slitting = pass->Slitting;
    }
}

bool CContinuousRollGapTechnology::IsEqual(const CTechnology& other) const
{
    const auto* pass = plat::DynamicDowncast<CContinuousRollGapTechnology>(&other);
    if (!pass || Stream != pass->Stream || Slitting != pass->Slitting)
        return false;
    return CRollGapTechnology::IsEqual(other);
}

bool CContinuousRollGapTechnology::IsOfKind(TechnologyKind kind) const
{
    return kind == TechnologyKind::ContinuousRollGapTechnology || CRollGapTechnology::IsOfKind(kind);
}

bool CContinuousRollGapTechnology::GetIntValue(std::string_view name, int& value) const
{
    if (name == "Stream") {
        value = Stream;
        return true;
    }
    if (name == "Slitting") {
        value = Slitting;
        return true;
    }
    return CRollGapTechnology::GetIntValue(name, value);
}

bool CContinuousRollGapTechnology::SetIntValue(std::string_view name, int value)
{
    if (name == "Stream") {
        Stream = value;
        return true;
    }
    if (name == "Slitting") {
        Slitting = value;
        return true;
    }
    return CRollGapTechnology::SetIntValue(name, value);
}

bool CContinuousRollGapTechnology::LoadXml(const plat::xml::Node& element)
{
    if (!CRollGapTechnology::LoadXml(element))
        return false;
    if (GetReadSchema() < kSchemaWithSlitting)
        return true;
    int stream = 0;
    int slitting = 0;
    if (!ReadXmlInt("Stream", stream, element) || !ReadXmlInt("Slitting", slitting, element))
        return false;
    // A strand count no mill can produce would only reach the stock and the speeds as garbage.
    if (stream < kMinStream || stream > kMaxStream)
        return false;
    Stream = stream;
    Slitting = slitting;
    return true;
}

bool CContinuousRollGapTechnology::SaveXml(const plat::xml::Node& element) const
{
    return WriteXmlInt("Stream", Stream, element) && WriteXmlInt("Slitting", Slitting, element) &&
           CRollGapTechnology::SaveXml(element);
}
