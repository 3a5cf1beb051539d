#pragma once
// The two switch nodes of the cooling bed and coiler composite. The up node stands before the
// cooling bed and decides where the piece goes: straight on to the cooling bed (its continuity
// switch on) or down to the second row and the coiler (off). The down node brings the lower branch
// back into the second row before the coiler. Each holds one roller, the track over the switch to
// its ending device. The nodes compute nothing themselves and hand every edit to the composite.

#include "model/LayoutElement.h"
#include "model/Technology.h"

// The up node's technology: a plain technology whose continuity switch (on by default) chooses the
// cooling bed.
class CSwitchUpTechnology : public CTechnology {
public:
    CSwitchUpTechnology();
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // The base defaults with the continuity switch on.
    void SetDefaults() override;
};

// The down node's technology: the same with the continuity switch off by default.
class CSwitchDownTechnology : public CTechnology {
public:
    CSwitchDownTechnology();
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    void SetDefaults() override;
};

// What both nodes share: sizing by the device after them, forwarding the edits to the composite.
class CSwitchNode : public CLayoutElement {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Sized like the element after the node (which sizes itself first): its top and bottom
    // margins, left and right 25; without one top 50, bottom 25, left 10, right 25. Then the base.
    void InitSymbolSize() override;
    bool IsSelectable() const override { return false; }
    bool CanBeDeleted() const override { return false; }
    // The composite's compound dialogs; not applicable (2) without a parent.
    int EditLayoutParameters(QWidget* parent = nullptr) override;
    int EditTechnologyParameters(QWidget* parent = nullptr) override;

protected:
    explicit CSwitchNode(CLayoutElement* parent = nullptr);

    // The colour of the composite's lines: its branch colour inside an intermediate switch (red
    // outside one).
    COLORREF GetCompositeColour() const;
    // Whether the composite lies in a switched-off branch of an intermediate switch.
    bool IsCompositeInactive() const;
};

class CSwitchUp : public CSwitchNode {
public:
    // Defaults, the parent, the name "Switch".
    explicit CSwitchUp(CLayoutElement* parent = nullptr);
    CSwitchUp(const CSwitchUp& other);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    CTechnology* CreateDefaultTechnology() override;
    // "SwitchUpNode".
    std::string GetTypeName() const override;
    // The fork: the entry line, the switch square, the way down into the second row and the way on
    // to the cooling bed, the way not taken in grey. The roller it holds is not drawn.
    void Draw(plat::DC& dc) const override;
    // Without a layout root "Switch"; in a composite linked to an existing device that device's
    // name; else the stored name numbered "name (n)" by the composite's place among the unlinked
    // composites of the layout.
    std::string GetName() const override;
    bool IsOfKind(ElementKind kind) const override { return kind == ElementKind::SwitchUp; }
};

class CSwitchDown : public CSwitchNode {
public:
    // Defaults, the parent, the name "Unknown item !".
    explicit CSwitchDown(CLayoutElement* parent = nullptr);
    CSwitchDown(const CSwitchDown& other);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    CTechnology* CreateDefaultTechnology() override;
    // "SwitchDownNode".
    std::string GetTypeName() const override;
    // The join: from the top down to the centre line and on to the right edge, grey while the
    // lower branch is not in use.
    void Draw(plat::DC& dc) const override;
    bool IsOfKind(ElementKind kind) const override { return kind == ElementKind::SwitchDown; }
};

void RegisterUpDownSwitch();
