#pragma once
// The induction heater: a coil of a given active length that reheats the piece with a current of
// a given frequency and unit power, followed by a roller for the distance to the next device. The
// piece passes the coil at the transport speed inside the heater and the roller at the speed
// outside. Its heat-transfer group holds three templates: the coil heating, the coil switched off,
// and the roller after the coil.

#include "model/LayoutElement.h"
#include "model/Technology.h"

class CInductionHeaterTechnology : public CTechnology {
public:
    static constexpr int kSchema = 2;

    // Heat-transfer items of the heater's group.
    static constexpr int kItemHeating = 0;
    static constexpr int kItemSwitchedOff = 1;
    static constexpr int kItemRoller = 2;

    // The ranges the validation accepts while the heater is on (limits included).
    static constexpr double kMinFrequency = 500.0;  // Hz
    static constexpr double kMaxFrequency = 1200.0; // Hz
    static constexpr double kMinPower = 200000.0;   // W/m
    static constexpr double kMaxPower = 4000000.0;  // W/m

    CInductionHeaterTechnology();

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    bool IsEqual(const CTechnology& other) const override;
    void Copy(const CTechnology& other) override;
    // "InductionHeaterTechnology".
    std::string GetTypeName() const override;
    // Base defaults, speed 0, 500 Hz, 200000 W/m, switched on, speeds equal, schema 2.
    void SetDefaults() override;
    // The base values, "Frequency" and "Power"; from read schema 1 on "InductionHeaterSpeed" and
    // "InductionHeaterSwitch", from 2 on "SpeedsEqual". Nothing is taken unless all are present;
    // what an older schema does not hold becomes speed 0, switched off, speeds equal.
    bool LoadXml(const plat::xml::Node& element) override;
    // The heater's values first, then the base values.
    bool SaveXml(const plat::xml::Node& element) const override;

    bool IsOfKind(TechnologyKind kind) const override;
    // "InductionHeaterSpeed", "Frequency", "Power"; "InductionHeaterSwitch", "SpeedsEqual".
    bool GetDoubleValue(std::string_view name, double& value) const override;
    bool SetDoubleValue(std::string_view name, double value) override;
    bool GetIntValue(std::string_view name, int& value) const override;
    bool SetIntValue(std::string_view name, int value) override;

    double InductionHeaterSpeed = 0.0; // m/s inside the heater
    double Frequency = 500.0;          // Hz
    double Power = 200000.0;           // W/m
    int InductionHeaterSwitch = 1;
    int SpeedsEqual = 1;
};

class CInductionHeater : public CLayoutElement {
public:
    static constexpr double kDefaultLength = 1.0; // m

    explicit CInductionHeater(CLayoutElement* parent = nullptr);
    ~CInductionHeater() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The coil's segment (active length, inner speed) and the roller's.
    int RegisterSegments(CStock& stock) override;
    // The coil heating (item 0, segment mode 2 with frequency and power) or switched off (item 1),
    // then the roller with item 2 of the heater's group.
    int CalculateTemperatures(CStock& stock) override;
    CTechnology* CreateDefaultTechnology() override;
    // "InductionHeaterLength" (required), then the base values.
    bool ReadLayoutVariables(const plat::xml::Node& node) override;
    bool WriteLayoutVariables(const plat::xml::Node& node) const override;
    double GetSpeedByContinuity() const override;
    bool IsEqual(const CLayoutElement& other) const override;
    CHtcGroup* CreateDefaultHtcGroup() override;
    std::string GetHtcName() const override;
    std::string GetTypeName() const override;
    void SetDefaults() override;
    // Margins 66 above, 50 below, 55 left and right.
    void InitSymbolSize() override;
    // The roller of its track when it holds none.
    void AddDefaultChildren() override;
    // The name and frame, the roller, the two halves of the coil (yellow, grey when switched off or
    // in a switched-off branch) with the field lines of a heating coil between them, and the line.
    void Draw(plat::DC& dc) const override;
    // The dialogs the ui library registered for the class (DeviceEditors.h); 2 without them.
    int EditLayoutParameters(QWidget* parent = nullptr) override;
    int EditTechnologyParameters(QWidget* parent = nullptr) override;
    void CopyFrom(const CLayoutElement& other) override;
    // Errors 967 for the outside and the inside speed below 1e-5 m/s and, while the heater is on,
    // 873 and 874 for a frequency or a unit power out of range. Nothing is checked without the
    // roller or the technology.
    void Validate(CInfoLayoutArray& list) override;
    double GetLength() const override { return m_length; }
    bool IsContiSwitchOn() const override;

    bool IsOfKind(ElementKind kind) const override;

    void SetLength(double length) { m_length = length; }

private:
    double m_length = kDefaultLength; // m, active length of the coil
};

void RegisterInductionHeater();
