#pragma once
// The stand group: the stands of a mill that stand together in one housing, with the interstand
// coolings between them, in line order. It passes the calculation steps on to its children and
// validates the roll passes of its stands with messages that name the stand by its number along
// the line. CStandGroupBase is shared with the reversing stand group.

#include "model/LayoutElement.h"

class CStandGroupBase : public CLayoutElement {
public:
    explicit CStandGroupBase(CLayoutElement* parent = nullptr);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    bool IsOfKind(ElementKind kind) const override;
    // The mill's rule: the reference speed of its last rolling stand when that finishes the line,
    // else its downstream speed.
    double GetReferenceSpeed() const override;
    bool ShowsChildNames() const override { return false; }
    bool IsSelectable() const override { return false; }
    bool CanBeDeleted() const override { return false; }
    // All four margins trunc(4 s), no row spacing.
    void InitSymbolSize() override;
    // A box over the whole symbol in the mill's symbol colour (grey when switched off), then the
    // rows.
    void Draw(plat::DC& dc) const override;
    // Whether any stand of the group rolls; false here.
    bool IsRolling() const override { return false; }
};

class CStandGroup : public CStandGroupBase {
public:
    explicit CStandGroup(CLayoutElement* parent = nullptr);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Every child in order; the first result other than 0 is returned.
    int RegisterSegments(CStock& stock) override;
    // Its stands and interstand coolings in order (other children are passed over), then its
    // measuring points; the first result other than 0 is returned.
    int CalculateTemperatures(CStock& stock) override;
    bool IsOfKind(ElementKind kind) const override;
    std::string GetTypeName() const override;
    // A stand group always bears its default name.
    void SetName(const std::string& name) override;
    std::string GetName() const override;
    // The roll passes of its stands (their exit speed, reduction, roll diameter and groove); the
    // children are not asked to validate themselves.
    void Validate(CInfoLayoutArray& list) override;
    // Whether the roll gap of any of its stands rolls.
    bool IsRolling() const override;

    // Switches the rolling of every stand's current roll pass on (1) or off (0).
    void SetStandsRolling(int on);
};
