#pragma once
// The roller table: a stretch of rollers over which the piece travels at a transport speed and
// cools in air. Besides standing in a line on its own, a roller is the child through which the
// furnace, the descaler, the induction heater, the shears, the switch nodes, every stand, the
// interstand cooling and the thermo roller reach the next device: its length is the distance to
// that device, and its technology holds the owner's exit speed and continuity switch. The roller
// after a water box is the same roller under other names.
//
// In a calculation a roller registers one transport segment and cools the piece over it with item
// 0 of its own heat-transfer group.

#include "model/LayoutElement.h"
#include "model/Technology.h"

// The roller's technology: the transport speed, the interstand-cooling switch (read only by an
// interstand cooling) and the waiting time at the owner (read by the furnace and, as the time
// under the cover, by the thermo roller). The continuity switch is the base's, stored a second
// time as "ContinuousSwitch", which wins on reading.
class CRollerTechnology : public CTechnology {
public:
    static constexpr int kSchema = 3;
    // The first schema that stores "Time".
    static constexpr int kFirstSchemaWithTime = 3;

    CRollerTechnology();

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The three values, then the base comparison.
    bool IsEqual(const CTechnology& other) const override;
    // Nothing: the values stay, and Copy replaces the technology elements.
    void Clear() override;
    void Copy(const CTechnology& other) override;
    // "RollerTechnology".
    std::string GetTypeName() const override;
    // Always item 0 of the roller's group.
    int GetItemState(int index) const override;
    // Base defaults, RollerSpeed 0, ISCoolSwitch 0, Time 0, schema 3.
    void SetDefaults() override;
    // The base values, then "RollerSpeed", "ISCoolSwitch" and "ContinuousSwitch" (all three
    // required) and, from read schema 3 on, "Time". Values are taken only when all are present.
    bool LoadXml(const plat::xml::Node& element) override;
    bool SaveXml(const plat::xml::Node& element) const override;

    bool IsOfKind(TechnologyKind kind) const override;
    // "RollerSpeed" and "Time"; "ISCoolSwitch".
    bool GetDoubleValue(std::string_view name, double& value) const override;
    bool SetDoubleValue(std::string_view name, double value) override;
    bool GetIntValue(std::string_view name, int& value) const override;
    bool SetIntValue(std::string_view name, int value) override;

    double RollerSpeed = 0.0; // m/s
    int ISCoolSwitch = 0;
    double Time = 0.0; // s
};

class CRoller : public CLayoutElement {
public:
    static constexpr double kDefaultLength = 1.0; // m

    explicit CRoller(CLayoutElement* parent = nullptr);
    ~CRoller() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // One transport segment (length, RollerSpeed): 0, or 1 without a roller technology or when
    // the stock refuses it (length or speed not above 0).
    int RegisterSegments(CStock& stock) override;
    // Item 0 of the roller's own group over its segment; 0, or 1 at the first failure.
    int CalculateTemperatures(CStock& stock) override;
    CTechnology* CreateDefaultTechnology() override;
    // "RollerLenght" (required), then the base values.
    bool ReadLayoutVariables(const plat::xml::Node& node) override;
    bool WriteLayoutVariables(const plat::xml::Node& node) const override;
    bool IsEqual(const CLayoutElement& other) const override;
    CHtcGroup* CreateDefaultHtcGroup() override;
    std::string GetHtcName() const override;
    std::string GetTypeName() const override;
    void SetDefaults() override;
    // Part of its owner: never selected or deleted on its own.
    bool IsSelectable() const override;
    bool CanBeDeleted() const override;
    // One line across the element in the colour of its switch branch; no symbol, name or frame.
    void Draw(plat::DC& dc) const override;
    // The length dialog through the registered editor (2 without one).
    int EditLayoutParameters(QWidget* parent = nullptr) override;
    // In a process, a length the calculation cannot pass (the distance from its device to the
    // next one) is an error of the device it belongs to, with the length in mm.
    void Validate(CInfoLayoutArray& list) override;
    // A roller is always called "Roller", whatever name was stored.
    void SetName(const std::string& name) override;
    std::string GetName() const override;
    void CopyFrom(const CLayoutElement& other) override;
    double GetLength() const override { return m_length; }

    bool IsOfKind(ElementKind kind) const override;
    double GetOwnRollerLength() const override { return m_length; }
    void SetOwnRollerLength(double length) override { m_length = length; }

private:
    double m_length = kDefaultLength; // m
};

// The roller that ends a water box: a roller with its own type and heat-transfer names.
class CWaterBoxRoller : public CRoller {
public:
    static constexpr int kSchema = 1;

    explicit CWaterBoxRoller(CLayoutElement* parent = nullptr);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::string GetHtcName() const override;
    std::string GetTypeName() const override;
    // The roller's defaults, then schema 1.
    void SetDefaults() override;
    bool IsOfKind(ElementKind kind) const override;
};

// Appends a new roller to the owner as its last child, with the owner's technology and
// heat-transfer counts and current indices, and returns it. Devices that carry a roller get it
// this way when they are built in code; stored layouts bring theirs.
CRoller* AddRoller(CLayoutElement& owner);
// The error of a distance to the next device (m) that the calculation cannot pass, named by the
// device; also for a device that carries a roller but was stored without one (0).
void AddDistanceError(CInfoLayoutArray& list, CLayoutElement* device, double metres);

// The roller of the device's track: the one it holds, else a new one appended by AddRoller. The
// devices that carry a roller answer AddDefaultChildren with it.
CLayoutElement* EnsureRoller(CLayoutElement& owner);

void RegisterRoller();
