#pragma once
// The reversing interstand cooling: an interstand cooling of a reversing mill, before, after or
// between its stands, whose water is switched on or off pass by pass. In every pass of the mill the
// piece crosses it once; only in the last pass does the line position move on.

#include "devices/line/InterstandCooling.h"

#include "model/LayoutElement.h"

class CReversingInterstandCoolingTechnologyEx;

class CReversingInterstandCooling : public CInterstandCooling {
public:
    explicit CReversingInterstandCooling(CLayoutElement* parent = nullptr);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The section at the roller speed of the first pass, then its roller, as the cooling of a
    // continuous mill registers them with its one technology.
    int RegisterSegments(CStock& stock) override;
    // Never called by the mill, which runs RollPass instead: 1.
    int CalculateTemperatures(CStock& stock) override;
    // A per-pass container with one pass.
    CTechnology* CreateDefaultTechnology() override;
    bool IsOfKind(ElementKind kind) const override;
    std::string GetTypeName() const override;
    void SetDefaults() override;
    // The interstand-cooling symbol with the first pass that cools (cyan also when none cools).
    void Draw(plat::DC& dc) const override;

    CReversingInterstandCoolingTechnologyEx* GetPassList() const;
    // The piece over the cooling in the pass, with the water on (item 0) or off (item 1): moving on
    // in the last pass of the list, standing in the others.
    int RollPass(CStock& stock, int index, int direction);
};

// Registers the class.
void RegisterReversingCooling();
