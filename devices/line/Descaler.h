#pragma once
// The descaler: a short device that sprays the piece to remove scale, followed by a roller for the
// distance to the next device. The piece passes the descaler at the transport speed inside it and
// the roller at the speed outside, which the roller's technology holds together with the
// continuity switch. Its heat-transfer group holds three templates: descaling on, descaling off,
// and the roller after the descaler (the roller's own group is not used).

#include "model/LayoutElement.h"
#include "model/Technology.h"

class CDescalerTechnology : public CTechnology {
public:
    static constexpr int kSchema = 5;
    // The first schema that stores "SpeedsEqual".
    static constexpr int kFirstSchemaWithSpeedsEqual = 5;

    // Heat-transfer items of the descaler's group.
    static constexpr int kItemDescalingOn = 0;
    static constexpr int kItemDescalingOff = 1;
    static constexpr int kItemRoller = 2;

    CDescalerTechnology();

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    bool IsEqual(const CTechnology& other) const override;
    void Copy(const CTechnology& other) override;
    // "DescalerTechnology".
    std::string GetTypeName() const override;
    // The item of part 0 (the descaler: 0 on, 1 off) and part 1 (the roller after it: 2); -1 for
    // any other part.
    int GetItemState(int index) const override;
    // Base defaults, SpeedsEqual 1, DescalerSpeed 0, DescalerSwitch 0, schema 5.
    void SetDefaults() override;
    // The base values, "DescalerSpeed", "DescalerSwitch" and, from read schema 5 on,
    // "SpeedsEqual"; nothing is taken unless all are present.
    bool LoadXml(const plat::xml::Node& element) override;
    bool SaveXml(const plat::xml::Node& element) const override;

    bool IsOfKind(TechnologyKind kind) const override;
    // "DescalerSpeed"; "DescalerSwitch" and "SpeedsEqual".
    bool GetDoubleValue(std::string_view name, double& value) const override;
    bool SetDoubleValue(std::string_view name, double value) override;
    bool GetIntValue(std::string_view name, int& value) const override;
    bool SetIntValue(std::string_view name, int value) override;

    double DescalerSpeed = 0.0; // m/s inside the descaler
    int DescalerSwitch = 0;
    int SpeedsEqual = 1;
};

class CDescaler : public CLayoutElement {
public:
    static constexpr double kDefaultLength = 0.05; // m

    explicit CDescaler(CLayoutElement* parent = nullptr);
    ~CDescaler() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Its own segment (length, DescalerSpeed) and its roller's; 1 when a part is missing or the
    // stock refuses a segment.
    int RegisterSegments(CStock& stock) override;
    // The descaler with item 0 or 1 of its group, then the roller with item 2 of the same group.
    int CalculateTemperatures(CStock& stock) override;
    CTechnology* CreateDefaultTechnology() override;
    // "DescalerLenght" (required), then the base values.
    bool ReadLayoutVariables(const plat::xml::Node& node) override;
    bool WriteLayoutVariables(const plat::xml::Node& node) const override;
    double GetSpeedByContinuity() const override;
    bool IsEqual(const CLayoutElement& other) const override;
    CHtcGroup* CreateDefaultHtcGroup() override;
    std::string GetHtcName() const override;
    std::string GetTypeName() const override;
    void SetDefaults() override;
    // Margins 66 above, 50 below, 40 left and right for the standard symbol.
    void InitSymbolSize() override;
    // The roller of its track when it holds none.
    void AddDefaultChildren() override;
    // The name and frame, the spray body (cyan while descaling, grey when off) with its jets, and
    // the line, grey in a switched-off branch.
    void Draw(plat::DC& dc) const override;
    // The dialogs the ui library registered for the class (DeviceEditors.h); 2 without them.
    int EditLayoutParameters(QWidget* parent = nullptr) override;
    int EditTechnologyParameters(QWidget* parent = nullptr) override;
    void CopyFrom(const CLayoutElement& other) override;
    // Errors 967 for a speed outside or inside below 1e-5 m/s, then the children; nothing
    // outside a layout or without the roller or the technology.
    void Validate(CInfoLayoutArray& list) override;
    double GetLength() const override { return m_length; }
    // The continuity switch of the roller.
    bool IsContiSwitchOn() const override;

    bool IsOfKind(ElementKind kind) const override;

    void SetLength(double length) { m_length = length; }

private:
    double m_length = kDefaultLength; // m, active length
};

void RegisterDescaler();
