#pragma once
// The technologies of a reversing mill: every device of its tree keeps one technology object per
// rolling pass in a per-pass container, so that a pass schedule (reduction, roll diameter, exit
// speed, cooling on or off, reversing time) can be given pass by pass. Pass i of the mill, of every
// roll gap and of every interstand cooling describe the same pass; the mill's list decides how
// many passes there are.

#include "devices/line/Roller.h"
#include "devices/mill/RollGapTechnology.h"

#include "model/Technology.h"

// One pass of the mill: how long the piece stands at an end stand while the mill reverses after
// the pass.
class CReversingMillTechnology : public CTechnology {
public:
    static constexpr int kSchema = 5;

    CReversingMillTechnology();
    CReversingMillTechnology(const CReversingMillTechnology& other);
    CReversingMillTechnology& operator=(const CReversingMillTechnology& other)
    {
        CTechnology::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // ReversingTime exactly, then the base.
    bool IsEqual(const CTechnology& other) const override;
    void Copy(const CTechnology& other) override;
    // "ReversingMillTechnology".
    std::string GetTypeName() const override;
    void SetDefaults() override;
    // "ReversingTime" (required) first, then the base values.
    bool LoadXml(const plat::xml::Node& element) override;
    bool SaveXml(const plat::xml::Node& element) const override;
    bool GetDoubleValue(std::string_view name, double& value) const override;
    bool SetDoubleValue(std::string_view name, double value) override;

    double ReversingTime = 0.0; // s
};

// One pass of a reversing roll gap: the roll-pass technology.
class CReversingRollGapTechnology : public CRollGapTechnology {
public:
    CReversingRollGapTechnology() = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    bool IsOfKind(TechnologyKind kind) const override;
};

// One pass of a reversing interstand cooling: the roller technology, whose "ISCoolSwitch" says
// whether the water is on in this pass.
class CReversingInterstandCoolingTechnology : public CRollerTechnology {
public:
    CReversingInterstandCoolingTechnology() = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
};

// The per-pass containers: a reversing technology whose passes are of one class.
class CReversingMillTechnologyEx : public CReversingTechnology {
public:
    CReversingMillTechnologyEx() = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::unique_ptr<CTechnology> CreatePassTechnology() const override;
};

class CReversingRollGapTechnologyEx : public CReversingTechnology {
public:
    CReversingRollGapTechnologyEx() = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::unique_ptr<CTechnology> CreatePassTechnology() const override;
    // The RollGapSwitch of the pass; 0 outside the list or for another object.
    int GetPassProperty(int index) const override;

    // The pass at the index as a roll-pass technology; null otherwise.
    CRollGapTechnology* GetPass(int index) const;
};

class CReversingInterstandCoolingTechnologyEx : public CReversingTechnology {
public:
    CReversingInterstandCoolingTechnologyEx() = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::unique_ptr<CTechnology> CreatePassTechnology() const override;
};
