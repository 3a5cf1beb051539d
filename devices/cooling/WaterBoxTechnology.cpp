#include "devices/cooling/WaterBoxTechnology.h"

#include "model/LayoutElement.h"
#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"

namespace {

// String ids of the type names.
constexpr unsigned kWaterBoxTechnologyTypeId = 62;
constexpr unsigned kSectionTechnologyTypeId = 612;

// The first schemas that store a value.
constexpr int kFirstIntensitySchema = 2;
constexpr int kFirstWaterSchema = 4; // water temperature, nozzle diameter, cooling mode
constexpr int kFirstPressureSchema = 5;
constexpr int kFirstUserNozzleSchema = 6;

// The intensity of sections stored before it existed: the templates as they stand.
constexpr double kOlderIntensity = 1.0;

} // namespace

// ------------------------------------------------------------------------------------------------
// Water box

const plat::RuntimeClass* CWaterBoxTechnology::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CWaterBoxTechnology>("CWaterBoxTechnology", 0xFFFF, CTechnology::Class());
    return &cls;
}

CWaterBoxTechnology::CWaterBoxTechnology() = default;

std::string CWaterBoxTechnology::GetTypeName() const
{
    return GetStringNoSpaces(kWaterBoxTechnologyTypeId);
}

// ------------------------------------------------------------------------------------------------
// Section

const plat::RuntimeClass* CWaterBoxSectionTechnology::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CWaterBoxSectionTechnology>(
        "CWaterBoxSectionTechnology", 0xFFFF, CTechnology::Class());
    return &cls;
}

CWaterBoxSectionTechnology::CWaterBoxSectionTechnology()
{
    CWaterBoxSectionTechnology::SetDefaults();
}

CWaterBoxSectionTechnology::CWaterBoxSectionTechnology(const CWaterBoxSectionTechnology& other)
    : CTechnology()
{
    CWaterBoxSectionTechnology::SetDefaults();
    CWaterBoxSectionTechnology::Copy(other);
}

bool CWaterBoxSectionTechnology::IsEqual(const CTechnology& other) const
{
    const auto* that = plat::DynamicDowncast<CWaterBoxSectionTechnology>(&other);
    if (!that || CoolingSwitch != that->CoolingSwitch || CoolingMode != that->CoolingMode ||
        UserDefinedNozzle != that->UserDefinedNozzle || DoublesDiffer(WBSectionSpeed, that->WBSectionSpeed) ||
        DoublesDiffer(WBSectionIntensity, that->WBSectionIntensity) ||
        DoublesDiffer(NozzleDiameter, that->NozzleDiameter) ||
        DoublesDiffer(WaterPressureQTB, that->WaterPressureQTB) ||
        DoublesDiffer(WaterPressureDSC, that->WaterPressureDSC) ||
        DoublesDiffer(WaterTemperature, that->WaterTemperature))
        return false;
    return CTechnology::IsEqual(other);
}

void CWaterBoxSectionTechnology::Clear() {}

void CWaterBoxSectionTechnology::Copy(const CTechnology& other)
{
    CTechnology::Copy(other);
    if (const auto* that = plat::DynamicDowncast<CWaterBoxSectionTechnology>(&other)) {
        CoolingSwitch = that->CoolingSwitch;
        WBSectionSpeed = that->WBSectionSpeed;
        WBSectionIntensity = that->WBSectionIntensity;
        NozzleDiameter = that->NozzleDiameter;
        WaterPressureQTB = that->WaterPressureQTB;
        WaterPressureDSC = that->WaterPressureDSC;
        WaterTemperature = that->WaterTemperature;
        CoolingMode = that->CoolingMode;
        UserDefinedNozzle = that->UserDefinedNozzle;
    }
}

std::string CWaterBoxSectionTechnology::GetTypeName() const
{
    return GetStringNoSpaces(kSectionTechnologyTypeId);
}

int CWaterBoxSectionTechnology::GetItemState(int) const
{
    return -1;
}

void CWaterBoxSectionTechnology::SetDefaults()
{
    CTechnology::SetDefaults();
    CoolingSwitch = 0;
    WBSectionSpeed = 0.0;
    WBSectionIntensity = 0.0;
    NozzleDiameter = 0.0;
    WaterPressureQTB = 12.0;
    WaterPressureDSC = 4.0;
    WaterTemperature = 20.0;
    CoolingMode = kWaterBoxLowPressure;
    UserDefinedNozzle = 0;
    SetObjectSchema(kSchema);
}

bool CWaterBoxSectionTechnology::LoadXml(const plat::xml::Node& element)
{
    if (!CTechnology::LoadXml(element))
        return false;
    const int schema = GetReadSchema();
    int coolingSwitch = 0;
    double speed = 0.0;
    double intensity = kOlderIntensity;
    double nozzle = 0.0;
    double pressureQTB = 0.0;
    double pressureDSC = 0.0;
    double water = 0.0;
    int mode = kWaterBoxLowPressure;
    int userNozzle = 0;
    if (!ReadXmlInt("CoolingSwitch", coolingSwitch, element) ||
        !ReadXmlDouble("WBSectionSpeed", speed, element))
        return false;
    if (schema >= kFirstUserNozzleSchema && !ReadXmlInt("UserDefinedNozzle", userNozzle, element))
        return false;
    if (schema >= kFirstPressureSchema && (!ReadXmlDouble("WaterPressureDSC", pressureDSC, element) ||
                                           !ReadXmlDouble("WaterPressureQTB", pressureQTB, element)))
        return false;
    if (schema >= kFirstWaterSchema &&
        (!ReadXmlDouble("WaterTemperature", water, element) ||
         !ReadXmlDouble("NozzleDiameter", nozzle, element) || !ReadXmlInt("CoolingMode", mode, element)))
        return false;
    if (schema >= kFirstIntensitySchema && !ReadXmlDouble("WBSectionIntensity", intensity, element))
        return false;

    CoolingSwitch = coolingSwitch;
    WBSectionSpeed = speed;
    WBSectionIntensity = intensity;
    NozzleDiameter = nozzle;
    WaterPressureQTB = pressureQTB;
    WaterPressureDSC = pressureDSC;
    WaterTemperature = water;
    CoolingMode = mode;
    UserDefinedNozzle = userNozzle;
    return true;
}

bool CWaterBoxSectionTechnology::SaveXml(const plat::xml::Node& element) const
{
    return CTechnology::SaveXml(element) && WriteXmlInt("CoolingSwitch", CoolingSwitch, element) &&
           WriteXmlDouble("WBSectionSpeed", WBSectionSpeed, element) &&
           WriteXmlDouble("WBSectionIntensity", WBSectionIntensity, element) &&
           WriteXmlDouble("WaterPressureQTB", WaterPressureQTB, element) &&
           WriteXmlDouble("WaterPressureDSC", WaterPressureDSC, element) &&
           WriteXmlInt("CoolingMode", CoolingMode, element) &&
           WriteXmlDouble("NozzleDiameter", NozzleDiameter, element) &&
           WriteXmlDouble("WaterTemperature", WaterTemperature, element) &&
           WriteXmlInt("UserDefinedNozzle", UserDefinedNozzle, element);
}

bool CWaterBoxSectionTechnology::IsOfKind(TechnologyKind kind) const
{
    return kind == TechnologyKind::WaterBoxSectionTechnology;
}

bool CWaterBoxSectionTechnology::GetDoubleValue(std::string_view name, double& value) const
{
    if (name != "WBSectionSpeed")
        return false;
    value = WBSectionSpeed;
    return true;
}

bool CWaterBoxSectionTechnology::SetDoubleValue(std::string_view name, double value)
{
    if (name != "WBSectionSpeed")
        return false;
    WBSectionSpeed = value;
    return true;
}

bool CWaterBoxSectionTechnology::GetIntValue(std::string_view name, int& value) const
{
    if (name == "CoolingSwitch")
        value = CoolingSwitch;
    else if (name == "CoolingMode")
        value = CoolingMode;
    else
        return false;
    return true;
}

bool CWaterBoxSectionTechnology::SetIntValue(std::string_view name, int value)
{
    if (name == "CoolingSwitch")
        CoolingSwitch = value;
    else if (name == "CoolingMode")
        CoolingMode = value;
    else
        return false;
    return true;
}

double CWaterBoxSectionTechnology::GetWaterPressure() const
{
    switch (CoolingMode) {
    case kWaterBoxHighPressure:
        return WaterPressureQTB;
    case kWaterBoxLowPressure:
        return WaterPressureDSC;
    default:
        return -1.0;
    }
}
