#pragma once
// The interstand cooling: a cooling section between two stands of a continuous mill, a child of a
// stand group or of a mill, followed by a roller for the distance to the next stand. Its roller
// technology holds the transport speed through the section and whether the cooling is on
// (ISCoolSwitch). Its heat-transfer group holds two templates: cooling on and cooling off; the
// roller after it cools with item 0 of the roller's own group. The reversing interstand cooling of
// the reversing mill derives from it.

#include "model/LayoutElement.h"

class CInterstandCooling : public CLayoutElement {
public:
    static constexpr int kSchema = 1;
    static constexpr double kDefaultLength = 1.0; // m

    // Heat-transfer items of the cooling's group.
    static constexpr int kItemCoolingOn = 0;
    static constexpr int kItemCoolingOff = 1;

    explicit CInterstandCooling(CLayoutElement* parent = nullptr);
    ~CInterstandCooling() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The section's segment (active length, its RollerSpeed) and the roller's.
    int RegisterSegments(CStock& stock) override;
    // The section with item 0 (cooling on) or 1 (off) of its group, then the roller with item 0 of
    // the roller's group.
    int CalculateTemperatures(CStock& stock) override;
    // A roller technology.
    CTechnology* CreateDefaultTechnology() override;
    // "InterstandCoolingLenght" (required), then the base values.
    bool ReadLayoutVariables(const plat::xml::Node& node) override;
    bool WriteLayoutVariables(const plat::xml::Node& node) const override;
    bool IsEqual(const CLayoutElement& other) const override;
    CHtcGroup* CreateDefaultHtcGroup() override;
    std::string GetHtcName() const override;
    std::string GetTypeName() const override;
    void SetDefaults() override;
    // Margins of 10 above and below and 5 left and right, scaled with the symbol.
    void InitSymbolSize() override;
    // The roller of its track when it holds none.
    void AddDefaultChildren() override;
    // DrawSymbol with the current technology.
    void Draw(plat::DC& dc) const override;
    // The length dialog through the registered editor (2 without one). The stand
    // group's and the mill's technology dialogs edit the cooling, so it has no technology dialog.
    int EditLayoutParameters(QWidget* parent = nullptr) override;
    // An interstand cooling is always called "Interstand Cooling", whatever name was stored.
    void SetName(const std::string& name) override;
    std::string GetName() const override;
    void CopyFrom(const CLayoutElement& other) override;
    double GetLength() const override { return m_length; }

    bool IsOfKind(ElementKind kind) const override;

    // The box of the section filled cyan while the technology cools (or is no roller technology),
    // grey when it does not or the section lies in a switched-off branch; then the rows (the
    // roller) and the line.
    void DrawSymbol(plat::DC& dc, const CTechnology* technology) const;

    void SetLength(double length) { m_length = length; }

private:
    double m_length = kDefaultLength; // m, active length of the section
};

void RegisterInterstandCooling();
