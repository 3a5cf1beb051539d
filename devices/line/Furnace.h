#pragma once
// The reheating furnace: the first device of every line and the place where a calculation starts.
// Its step sets the piece up from the process data that the layout root's technology holds (the
// slab: section, length and temperature profiles; the steel: chemistry and material type) and then
// lets it travel over the exit roller table and wait there. The furnace is a direct child of the
// layout root; its roller child stands for the transport to the next device, and the furnace's
// length, transport speed and waiting time are that roller's length and the values of its
// technology. The furnace's own technology carries no values. Item 0 of the furnace's own
// heat-transfer group cools the piece after the furnace.

#include "model/LayoutElement.h"
#include "model/Technology.h"

class CFurnaceTechnology : public CTechnology {
public:
    CFurnaceTechnology();

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // "FurnaceTechnology".
    std::string GetTypeName() const override;
};

class CFurnace : public CLayoutElement {
public:
    static constexpr int kSchema = 1;

    explicit CFurnace(CLayoutElement* parent = nullptr);
    ~CFurnace() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // One segment: the roller's length at the furnace's downstream speed.
    int RegisterSegments(CStock& stock) override;
    // Sets the piece up from the process data and moves it over the roller and the waiting time.
    // 0, or 1 at the first failure (the stock is left as far as it got).
    int CalculateTemperatures(CStock& stock) override;
    CTechnology* CreateDefaultTechnology() override;
    // As the base, except that a furnace stored with schema 0 keeps default technologies (one per
    // stored technology).
    bool ReadTechnologies(const plat::xml::Node& container) override;
    CHtcGroup* CreateDefaultHtcGroup() override;
    std::string GetHtcName() const override;
    std::string GetTypeName() const override;
    // Base defaults, schema 1.
    void SetDefaults() override;
    // Margins 66 above, 50 below, 30 left, 50 right for symbol variants 0 and 1.
    void InitSymbolSize() override;
    // The roller of its track when it holds none.
    void AddDefaultChildren() override;
    bool CanBeDeleted() const override;
    // The name and frame, a red furnace body and the exit line.
    void Draw(plat::DC& dc) const override;
    // The dialogs the ui library registered for the class (DeviceEditors.h); 2 without them.
    int EditLayoutParameters(QWidget* parent = nullptr) override;
    int EditTechnologyParameters(QWidget* parent = nullptr) override;
    // Error 967 for a speed after the furnace below 1e-5 m/s and 994 for a negative waiting time.
    void Validate(CInfoLayoutArray& list) override;

    bool IsOfKind(ElementKind kind) const override;
};

void RegisterFurnace();
