#pragma once
// The thermo roller: a roller table under an insulating cover. The piece passes the covered
// stretch at a transport speed of its own, may wait under the cover for a set time, and then
// travels over the child roller at the outside speed to the next device. Its heat-transfer group
// holds two templates: under the cover, and the roller after it (the roller's own group is not
// used).

#include "devices/line/Roller.h"

#include "model/LayoutElement.h"

// The thermo roller's technology keeps the roller technology's tag and values: RollerSpeed is the
// speed under the cover, Time the waiting time under it; SpeedsEqual ties the speed under the
// cover to the outside speed.
class CThermoRollerTechnology : public CRollerTechnology {
public:
    static constexpr int kSchema = 5;
    // The first schema that stores "SpeedsEqual".
    static constexpr int kFirstSchemaWithSpeedsEqual = 3;

    CThermoRollerTechnology();

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    bool IsEqual(const CTechnology& other) const override;
    void Copy(const CTechnology& other) override;
    // The roller technology's defaults, SpeedsEqual 1, schema 5.
    void SetDefaults() override;
    // The roller technology's values, then from read schema 3 on "SpeedsEqual" (older: 1).
    bool LoadXml(const plat::xml::Node& element) override;
    bool SaveXml(const plat::xml::Node& element) const override;

    bool IsOfKind(TechnologyKind kind) const override;
    // "SpeedsEqual" besides the roller technology's values.
    bool GetIntValue(std::string_view name, int& value) const override;
    bool SetIntValue(std::string_view name, int value) override;

    int SpeedsEqual = 1;
};

class CThermoRoller : public CLayoutElement {
public:
    static constexpr int kSchema = 1;
    static constexpr double kDefaultLength = 1.0; // m

    // Heat-transfer items of the thermo roller's group.
    static constexpr int kItemUnderCover = 0;
    static constexpr int kItemRoller = 1;

    explicit CThermoRoller(CLayoutElement* parent = nullptr);
    ~CThermoRoller() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The covered segment (length, speed under the cover) and the roller's.
    int RegisterSegments(CStock& stock) override;
    // The covered stretch and the waiting under the cover with item 0 (graded steps), then the
    // roller with item 1 of the thermo roller's group.
    int CalculateTemperatures(CStock& stock) override;
    CTechnology* CreateDefaultTechnology() override;
    // "ThermoRollerLenght" (required), then the base values.
    bool ReadLayoutVariables(const plat::xml::Node& node) override;
    bool WriteLayoutVariables(const plat::xml::Node& node) const override;
    double GetSpeedByContinuity() const override;
    bool IsEqual(const CLayoutElement& other) const override;
    CHtcGroup* CreateDefaultHtcGroup() override;
    std::string GetHtcName() const override;
    std::string GetTypeName() const override;
    void SetDefaults() override;
    // Margins 66 above, 50 below, 50 left and right.
    void InitSymbolSize() override;
    // The roller of its track when it holds none.
    void AddDefaultChildren() override;
    // The name and frame, the two cover plates (teal; grey in a switched-off branch) and the line.
    void Draw(plat::DC& dc) const override;
    // The dialogs the ui library registered for the class (DeviceEditors.h); 2 without them.
    int EditLayoutParameters(QWidget* parent = nullptr) override;
    int EditTechnologyParameters(QWidget* parent = nullptr) override;
    void CopyFrom(const CLayoutElement& other) override;
    // Errors 967 for the outside speed and the speed under the cover below 1e-5 m/s and 994 for a
    // negative waiting time; nothing outside a layout or without the roller or the technology.
    void Validate(CInfoLayoutArray& list) override;
    double GetLength() const override { return m_length; }
    bool IsContiSwitchOn() const override;

    bool IsOfKind(ElementKind kind) const override;

    void SetLength(double length) { m_length = length; }

private:
    double m_length = kDefaultLength; // m, the covered length
};

void RegisterThermoRoller();
