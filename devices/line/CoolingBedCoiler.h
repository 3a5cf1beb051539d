#pragma once
// The cooling bed and coiler: one ending device that holds a switch with both ending devices behind
// it, drawn on two rows. Its children are, in order, the up switch node (with the roller to the
// cooling bed), the cooling bed, the down switch node (with the roller to the coiler) and the
// coiler. The up node's continuity switch chooses the branch: on, the piece goes to the cooling
// bed; off, to the coiler. The composite carries the piece over the chosen roller with its own
// heat-transfer group (item 0 towards the cooling bed, item 1 towards the coiler), then lets the
// chosen ending device perform its step; only that device is validated.

#include "devices/line/EndingDevice.h"

class CCoiler;
class CLayTable;
class CSwitchDown;
class CSwitchUp;

class CCoolingBedAndCoiler : public CEndingDevice {
public:
    // The end-device defaults, row spacing 10, the name "Coiler and Cooling Bed". The children come
    // from the file or from AddDefaultChildren.
    explicit CCoolingBedAndCoiler(CLayoutElement* parent = nullptr);
    CCoolingBedAndCoiler(const CCoolingBedAndCoiler& other);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // One transport segment over the chosen roller (its length and speed); 1 when a switch node,
    // its technology, the roller or its technology is missing or the stock refuses the segment.
    int RegisterSegments(CStock& stock) override;
    // The transport over the chosen roller with item 0 (cooling bed) or 1 (coiler) of the
    // composite's group, then the chosen device's step and the node's measuring points; the
    // device's result. 1 when a part is missing or a step fails.
    int CalculateTemperatures(CStock& stock) override;
    // The first row is full once it ends with the down switch node: the coiler goes below.
    bool IsRowFull(const CLayoutElementRow& row) const override;
    CHtcGroup* CreateDefaultHtcGroup() override;
    // "Switch".
    std::string GetHtcName() const override;
    // "CoolingBedAndCoiler".
    std::string GetTypeName() const override;
    // Margins 0 when "Symbol" is 0, then the base sizing.
    void InitSymbolSize() override;
    bool IsSelectable() const override { return false; }
    bool CanBeDeleted() const override { return false; }
    // The name and frame in the link colour, then the rows with the children.
    void Draw(plat::DC& dc) const override;
    // The same editor of the child whose box holds the click point (which it receives); 2 when
    // none does.
    int EditLayoutParameters(QWidget* parent = nullptr) override;
    int EditTechnologyParameters(QWidget* parent = nullptr) override;
    // A switch node under the click point edits the composite's own group, the cooling bed or
    // coiler its own, no child the composite's; then the linked composites take the settings.
    int EditHtcGroup(QWidget* parent = nullptr) override;
    // The dialogs the ui library registered for the class (DeviceEditors.h); 2 without them.
    int EditCompoundLayoutParameters(QWidget* parent = nullptr) override;
    int EditCompoundTechnologyParameters(QWidget* parent = nullptr) override;
    // The measuring points of the drawn item under the click point that is not the down node (the
    // up node stands for the down node while the coiler is chosen); 2 when there is none. Then the
    // linked composites take the settings.
    int EditMeasuringPoints(QWidget* parent = nullptr) override;
    // "Switch", numbered "Switch (n)" among the unlinked composites in layouts with intermediate
    // switches.
    std::string GetName() const override;
    // The chosen device's validation only.
    void Validate(CInfoLayoutArray& list) override;
    bool IsOfKind(ElementKind kind) const override;

    // The children, each the first drawn item of its class; null when missing.
    CSwitchUp* GetSwitchUp() const;
    CSwitchDown* GetSwitchDown() const;
    CLayTable* GetCoolingBed() const;
    CCoiler* GetCoiler() const;
    // Whether the up node's current technology chooses the cooling bed; false without one.
    bool IsCoolingBedActive() const;
    // Chooses the branch: the up node's continuity switch on for the cooling bed and the down
    // node's as its complement, as the composite's technology dialog does; false when a node or its
    // technology is missing.
    bool SetCoolingBedActive(bool coolingBed);
    // Appends the four children (each node with its roller) with the composite's variants; nothing
    // when it has children.
    void AddDefaultChildren() override;

private:
    // The child whose box holds the click point; it receives the point.
    CLayoutElement* ChildAtClickPoint() const;
};

void RegisterCoolingBedAndCoiler();
