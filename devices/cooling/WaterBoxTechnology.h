#pragma once
// The process settings of a water box and its sections. The water box's own technology carries
// nothing but the base values (its speed and continuity switch are those of its closing roller);
// each section's technology says whether the water is on, how fast the piece passes, how strongly
// the section cools, and the water conditions that the parametric heat transfer takes: pressure of
// each cooling mode, water temperature and the nozzle.

#include "model/Technology.h"

class CWaterBoxTechnology : public CTechnology {
public:
    CWaterBoxTechnology();

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // "WaterBoxTechnology".
    std::string GetTypeName() const override;
};

// Cooling modes of a section.
inline constexpr int kWaterBoxLowPressure = 0;
inline constexpr int kWaterBoxHighPressure = 1;

class CWaterBoxSectionTechnology : public CTechnology {
public:
    static constexpr int kSchema = 6;

    CWaterBoxSectionTechnology();
    CWaterBoxSectionTechnology(const CWaterBoxSectionTechnology& other);
    CWaterBoxSectionTechnology& operator=(const CWaterBoxSectionTechnology& other)
    {
        CTechnology::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The nine values (doubles by DoublesDiffer), then the base comparison.
    bool IsEqual(const CTechnology& other) const override;
    // Nothing: the values stay, and Copy replaces the technology elements.
    void Clear() override;
    void Copy(const CTechnology& other) override;
    // "WaterBoxSectionTechnology".
    std::string GetTypeName() const override;
    // -1: the section picks its template by the surface of the piece, not by a sub-item.
    int GetItemState(int index) const override;
    // Base defaults, switched off, speed 0, intensity 0, no nozzle of its own, 12 and 4 bar, water
    // at 20 °C, low pressure, schema 6.
    void SetDefaults() override;
    // The base values, "CoolingSwitch" and "WBSectionSpeed", then by the read schema
    // "UserDefinedNozzle" (6), the two pressures (5), water temperature, nozzle diameter and
    // cooling mode (4) and the intensity (2); values of older schemas take fixed values (intensity
    // 1, the others 0). Nothing is stored unless every value due is present.
    bool LoadXml(const plat::xml::Node& element) override;
    bool SaveXml(const plat::xml::Node& element) const override;

    bool IsOfKind(TechnologyKind kind) const override;
    // "WBSectionSpeed"; "CoolingSwitch" and "CoolingMode".
    bool GetDoubleValue(std::string_view name, double& value) const override;
    bool SetDoubleValue(std::string_view name, double value) override;
    bool GetIntValue(std::string_view name, int& value) const override;
    bool SetIntValue(std::string_view name, int value) override;

    // The pressure of the cooling mode, bar: high pressure for mode 1, low for mode 0, −1 otherwise.
    double GetWaterPressure() const;

    int CoolingSwitch = 0;           // 1: water on
    double WBSectionSpeed = 0.0;     // m/s
    double WBSectionIntensity = 0.0; // factor on the heat-transfer coefficients
    double NozzleDiameter = 0.0;     // m, used with UserDefinedNozzle
    double WaterPressureQTB = 12.0;  // bar, cooling mode 1
    double WaterPressureDSC = 4.0;   // bar, cooling mode 0
    double WaterTemperature = 20.0;  // °C
    int CoolingMode = kWaterBoxLowPressure;
    int UserDefinedNozzle = 0;
};
