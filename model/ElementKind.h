#pragma once
// The device families that the layout model tells apart without knowing the device classes. The
// device libraries sit above the model, so the model never names their classes: every element
// answers CLayoutElement::IsOfKind for its own family and its base families, and every technology
// CTechnology::IsOfKind likewise. A device class that derives from another answers for both
// (a water-box roller is a roller; a continuous roll-pass technology is a roll-pass technology).

#include "platform/core/RuntimeClass.h"

class CLayoutElement;

enum class ElementKind {
    Layout,             // the layout root
    MeasuringPointBase, // every measuring point (they live in technologies, never among children)
    Furnace,
    Descaler,
    Shears,
    Mill,
    StandGroupBase, // continuous and reversing stand groups
    StandGroup,
    StandBase, // continuous and reversing stands
    Stand,
    RollGapBase, // continuous and reversing roll gaps
    RollGap,
    Roller, // roller tables, water-box rollers included
    WaterBoxRoller,
    WaterBox,
    WaterBoxSection,
    Stelmor, // the roller conveyor
    StelmorSection,
    Loop,
    EndingDevice, // cooling beds, coilers, cooling bed and coiler, hook conveyors
    LayTable,     // the cooling bed
    Coiler,
    CoolingBedAndCoiler,
    HookCooling,
    ThermoRoller,
    InterstandCooling,
    ReversingInterstandCooling,
    SwitchUp,
    SwitchDown,
    InductionHeater,
    IntermediateSwitch,
    IntermediateSwitchBreakBase, // the begin and end nodes of an intermediate switch
    IntermediateSwitchBegin,
    IntermediateSwitchEnd,
    ReversingMill,
    ReversingStandGroup,
    ReversingStand,
    ReversingRollgap,
};

enum class TechnologyKind {
    LayoutTechnology,            // the layout root's technology of a process
    RollerTechnology,            // "RollerSpeed"; the thermo roller's technology is one too
    ThermoRollerTechnology,      //
    RollGapTechnology,           // continuous and reversing roll-pass technologies
    ContinuousRollGapTechnology, // adds "Stream" and "Slitting"
    ReversingRollGapTechnology,  // one pass of a reversing roll gap
    WaterBoxSectionTechnology,   // "WBSectionSpeed"
    StelmorSectionTechnology,    // "StSectSpeed"
    DescalerTechnology,          // "DescalerSpeed"
    InductionHeaterTechnology,   // "InductionHeaterSpeed"
    ShearsTechnology,            // "StockLenghtAfterCutting", "ShearsHeadSwitch", "ShearsTailSwitch"
};

// The class argument of the tree operations: the elements of one family, or of one run-time class
// and the classes derived from it. A null class accepts nothing (the operations say what they do
// with it).
class ElementClass {
public:
    ElementClass() = default;
    ElementClass(ElementKind kind) : m_kind(kind), m_hasKind(true) {}
    ElementClass(const plat::RuntimeClass* cls) : m_class(cls) {}

    bool IsNull() const { return !m_hasKind && !m_class; }
    // False for a null element and for a null class.
    bool Matches(const CLayoutElement* element) const;

private:
    ElementKind m_kind = ElementKind::Layout;
    bool m_hasKind = false;
    const plat::RuntimeClass* m_class = nullptr;
};
