#pragma once
// The intermediate switch: a place where the rolled piece takes one of two streams, the main stream
// or a bypass, which often ends in an ending device of its own. The switch holds both streams as its
// children between two break nodes: the Begin node, the main-stream devices, the End node, the
// bypass devices. Each break node holds a roller, the track of its stream at the switch, and its
// technology's continuity switch says whether its stream is the active one. In a process exactly one
// stream is active: there the piece travels, is calculated and validated; the other stream is drawn
// grey and cannot be selected. In a layout without technologies both streams are drawn in the
// switch's line colours. Switches may nest in a stream of another switch.
//
// Navigating a switch walks its active stream only: its first child is the active break node, the
// child after one is the next one of the active stream (none at the stream's end), and the switch's
// own next element is the active break node, so a walk that reaches the switch enters the stream.

#include "model/LayoutElement.h"
#include "model/Technology.h"

#include <QPoint>

class CIntermediateSwitch;

// The Begin node's technology: its continuity switch (on by default) makes the main stream active.
class CIntermediateSwitchBeginTechnology : public CTechnology {
public:
    CIntermediateSwitchBeginTechnology();
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    void SetDefaults() override;
};

// The End node's technology: its continuity switch (off by default) makes the bypass active.
class CIntermediateSwitchEndTechnology : public CTechnology {
public:
    CIntermediateSwitchEndTechnology();
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    void SetDefaults() override;
};

// A break node: the head of a stream, with the roller of the stream's first stretch.
class CIntermediateSwitchBreakBase : public CLayoutElement {
public:
    explicit CIntermediateSwitchBreakBase(CLayoutElement* parent = nullptr);
    CIntermediateSwitchBreakBase(const CIntermediateSwitchBreakBase& other);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // "SwitchBase".
    std::string GetTypeName() const override;
    bool IsOfKind(ElementKind kind) const override
    {
        return kind == ElementKind::IntermediateSwitchBreakBase;
    }

    // Where the stream lines join the node: the middle of the symbol on the centre line.
    virtual QPoint GetConnectionPoint() const;
    // The switch holding the node; null when its parent is none.
    CIntermediateSwitch* GetSwitch() const;

protected:
    // One transport segment of the node over its roller's length at the speed; 1 without a roller
    // or when the stock refuses it.
    int RegisterRollerSegment(CStock& stock, double speed);
    // The transport over the node's segment with the item of the switch's group, then the node's
    // measuring points; 1 without a roller, a switch with a plain group, a table or on a failed step.
    int CalculateStream(CStock& stock, int item);
    // Base sizing of the drawn items, then margins left 25, top 66, right 25, bottom 50.
    void SizeSymbol();
};

// The head of the main stream.
class CIntermediateSwitchBegin : public CIntermediateSwitchBreakBase {
public:
    explicit CIntermediateSwitchBegin(CLayoutElement* parent = nullptr);
    CIntermediateSwitchBegin(const CIntermediateSwitchBegin& other);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The roller's segment at the roller's speed.
    int RegisterSegments(CStock& stock) override;
    // Item 0 of the switch's group over the roller's segment.
    int CalculateTemperatures(CStock& stock) override;
    CTechnology* CreateDefaultTechnology() override;
    // "SwitchBegin".
    std::string GetTypeName() const override;
    void InitSymbolSize() override;
    // Unless the whole switch lies in a switched-off branch of an enclosing switch.
    bool IsSelectable() const override;
    // The symbol frame, the switch square and the entry line.
    void Draw(plat::DC& dc) const override;
    // The dialogs the ui library registered for the class (DeviceEditors.h); 2 without them.
    int EditLayoutParameters(QWidget* parent = nullptr) override;
    int EditTechnologyParameters(QWidget* parent = nullptr) override;
    // The editor of the switch's group; 0 without a switch.
    int EditHtcGroup(QWidget* parent = nullptr) override;
    // The distance measuring points of the active break node; 2 without one or without a switch.
    int EditMeasuringPoints(QWidget* parent = nullptr) override;
    // "Switch".
    std::string GetName() const override;
    bool IsOfKind(ElementKind kind) const override;
};

// The head of the bypass.
class CIntermediateSwitchEnd : public CIntermediateSwitchBreakBase {
public:
    explicit CIntermediateSwitchEnd(CLayoutElement* parent = nullptr);
    CIntermediateSwitchEnd(const CIntermediateSwitchEnd& other);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The roller's segment at the speed of the roller's technology; 1 without one.
    int RegisterSegments(CStock& stock) override;
    // Item 1 of the switch's group over the roller's segment.
    int CalculateTemperatures(CStock& stock) override;
    CTechnology* CreateDefaultTechnology() override;
    // "SwitchEnd".
    std::string GetTypeName() const override;
    void InitSymbolSize() override;
    // Only the symbol frame, and only in a layout (no technology).
    void Draw(plat::DC& dc) const override;
    // Nothing opens: 1.
    int EditMeasuringPoints(QWidget* parent = nullptr) override;
    bool IsOfKind(ElementKind kind) const override;
};

class CIntermediateSwitch : public CLayoutElement {
public:
    static constexpr int kSchema = 1;

    // Defaults, the parent, the name "Switch".
    explicit CIntermediateSwitch(CLayoutElement* parent = nullptr);
    CIntermediateSwitch(const CIntermediateSwitch& other);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Calculation over the active stream ---------------------------------------------------------

    // The step on every element of the active stream, the first non-zero result returned; the walk
    // stops after an ending device. 1 without a last main-stream element; 0 without an active
    // stream.
    int RegisterSegments(CStock& stock) override;
    // The same with CalculateTemperatures; after an ending device -1, the regular end of the whole
    // line's calculation. 1 without a last main-stream element; 0 without an active stream and
    // when the stream ends without an ending device (the line goes on after the switch).
    int CalculateTemperatures(CStock& stock) override;

    // Navigation (the active stream) -------------------------------------------------------------

    CLayoutElement* GetNext() const override;
    CLayoutElement* GetFirstChild() const override;
    CLayoutElement* GetLastChild() const override;
    CLayoutElement* GetChildAfter(const CLayoutElement* child) const override;
    // For a break node the element before the switch (both streams follow it); else the child
    // before the given one. Null without a child or an active stream.
    CLayoutElement* GetChildBefore(const CLayoutElement* child) const override;
    CLayoutElement* GetFirstSiblingOf(const CLayoutElement* child) const override;

    // Values and XML ----------------------------------------------------------------------------

    CTechnology* CreateDefaultTechnology() override;
    CHtcGroup* CreateDefaultHtcGroup() override;
    // "MainLineColor" and "BypassLineColor" from read schema 1 (both required; older switches get
    // red for both), then the base values.
    bool ReadLayoutVariables(const plat::xml::Node& node) override;
    bool WriteLayoutVariables(const plat::xml::Node& node) const override;
    // The stored line colours and the base comparison.
    bool IsEqual(const CLayoutElement& other) const override;
    // "Intermediate switch".
    std::string GetHtcName() const override;
    // "IntermediateSwitch".
    std::string GetTypeName() const override;
    // Red line colours, the dialog's working values, schema 1; then every child's defaults.
    void SetDefaults() override;
    // The base deep copy and the other switch's stored line colours.
    void CopyFrom(const CLayoutElement& other) override;
    // "Switch".
    std::string GetName() const override;
    bool IsOfKind(ElementKind kind) const override { return kind == ElementKind::IntermediateSwitch; }

    // Speeds --------------------------------------------------------------------------------------

    // The pair to the active break node and to the last main-stream element; nothing without an
    // active stream.
    void ApplySpeeds(double& stockSpeed, double& rollerSpeed) override;
    // The active break node's answers; 0 without one.
    double GetSpeedByContinuity() const override;
    double GetSpeed() const override;
    // Whether every element of the active stream runs coupled; true without an active stream.
    bool IsContiSwitchOn() const override;

    // Branches ----------------------------------------------------------------------------------

    // True for a child whose stream's break node is switched off; a switched-on stream (or a child
    // the switch does not know) is inactive when the switch itself lies in an inactive branch.
    bool IsInInactiveBranch(const CLayoutElement* child) const override;
    // Whether the child lies in the active stream: from the active break node up to the next one.
    bool IsInActiveBranch(const CLayoutElement* child) const override;
    // Red while the switch has a current technology (a process), else the stored colour.
    COLORREF GetMainLineColor() const override;
    COLORREF GetBypassLineColor() const override;
    void SetMainLineColor(COLORREF colour) override { m_mainLineColor = colour; }
    void SetBypassLineColor(COLORREF colour) override { m_bypassLineColor = colour; }
    COLORREF GetStoredMainLineColor() const { return m_mainLineColor; }
    COLORREF GetStoredBypassLineColor() const { return m_bypassLineColor; }

    // The first break node whose current technology has its continuity switch on; null in a
    // layout and when both streams are off.
    CIntermediateSwitchBreakBase* GetActiveNode() const;
    // Whether the switch lies in a switched-off branch of an enclosing switch.
    bool IsSwitchInInactiveBranch() const;

    // Validation, drawing, editing ----------------------------------------------------------------

    // The elements of the active stream. A switch of a process without an active stream is an
    // error of its own.
    void Validate(CInfoLayoutArray& list) override;
    bool ShowsChildNames() const override { return true; }
    bool IsSelectable() const override { return false; }
    // Base sizing, then the row spacing of the layout root (35 without one).
    void InitSymbolSize() override;
    // Pairs of rows, the main stream above the bypass, the stream ends aligned on the right.
    void BuildRows() override;
    // The parent's spacing; 5 without a parent.
    int GetElementSpacing(const CLayoutElementRow& row) const override;
    // The rows with their devices, then every row's stream line and the connector down to the
    // bypass.
    void Draw(plat::DC& dc) const override;
    // The same editor of the drawn item under the click point, which receives the point; 2 when
    // nothing is hit or the item lies in a switched-off stream (a Begin node always opens).
    int EditLayoutParameters(QWidget* parent = nullptr) override;
    int EditTechnologyParameters(QWidget* parent = nullptr) override;
    // The item's answer when it is 1, else 0.
    int EditHtcGroup(QWidget* parent = nullptr) override;
    int EditHtcGroupAndSave(QWidget* parent = nullptr) override;
    int EditCompoundLayoutParameters(QWidget* parent = nullptr) override;
    int EditCompoundTechnologyParameters(QWidget* parent = nullptr) override;
    int EditMeasuringPoints(QWidget* parent = nullptr) override;

    // The switch layout dialog's working values (not stored).
    int EndDeviceKind = 0;
    int CoupledDeviceId = -1;
    COLORREF CouplingColor = 65280;

    // Appends a Begin node and an End node, each with its roller, with the switch's variants: a
    // switch with two empty streams, as the layout inserts one. Nothing when it has children.
    void AddDefaultChildren() override;
    // Closes the bypass with the ending device the layout dialog chose, right after the End node:
    // a copy of the coupled device (CoupledDeviceId) linked to it, which takes CouplingColor as its
    // master colour, or else a new device of EndDeviceKind. The new device and the ending devices
    // inside it get free Ids. Null, nothing added, for no kind, without an End node or outside a
    // layout.
    CLayoutElement* AddBypassEndingDevice();

private:
    int GetActiveNodeIndex() const;
    // The index after the active stream: the next break node or the child count.
    int GetActiveRangeEnd(int activeIndex) const;
    // The drawn item under the click point, which receives the point; null when none or when it
    // lies in a switched-off stream and is no Begin node.
    CLayoutElement* EditableItemAtClickPoint() const;
    template <class Step> int WalkActiveStream(Step step, int afterEndingDevice);

    COLORREF m_mainLineColor = 255;
    COLORREF m_bypassLineColor = 255;
};

void RegisterIntermediateSwitch();
