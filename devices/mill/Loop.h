#pragma once
// The loop: stand groups of the continuous mill and water boxes in line order, which the piece
// passes one after the other along a U-shaped path. The loop passes the calculation steps on to
// its children and adds nothing of its own; it answers the speed questions of the line like a mill
// (forward slip of the finishing stand, slitting) and keeps its speed coupling in the technology of
// its last roller. In the layout drawing its children stand in two rows, the second running right
// to left.

#include "model/LayoutElement.h"

class CLoop : public CLayoutElement {
public:
    explicit CLoop(CLayoutElement* parent = nullptr);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Every child in order; the first result other than 0 is returned.
    int RegisterSegments(CStock& stock) override;
    // Its water boxes and stand groups in order (other children are passed over), then its
    // measuring points; the first result other than 0 is returned unchanged.
    int CalculateTemperatures(CStock& stock) override;
    // The reference speed of its last rolling stand when that finishes the line, else the
    // downstream speed; 0 outside a layout.
    double GetReferenceSpeed() const override;
    // Downstream speed × exit area × strands / entry area; 0 for an entry area not above 1e-12.
    double GetSpeedByContinuity() const override;
    bool IsOfKind(ElementKind kind) const override;
    // Top margin × 3/4: the exit line runs above the rows.
    int GetHeightAbove() const override;
    // Top margin / 4, the rows with their spacing, the bottom margin.
    int GetHeightBelow() const override;
    // The first row takes half the children (the second row the rest); a loop of fewer than two
    // children stays in one row.
    bool IsRowFull(const CLayoutElementRow& row) const override;
    // None: the loop uses no heat transfer of its own.
    std::string GetHtcName() const override;
    std::string GetTypeName() const override;
    // Margins 50, 88, 50, 12 for the standard symbol.
    void InitSymbolSize() override;
    // The rows, name and frame, the U-shaped path and the strand marker.
    void Draw(plat::DC& dc) const override;
    // The registered dialogs, on the live device (2 while none is registered; 0 for the heat transfer).
    int EditLayoutParameters(QWidget* parent = nullptr) override;
    int EditTechnologyParameters(QWidget* parent = nullptr) override;
    int EditHtcGroup(QWidget* parent = nullptr) override;
    int EditMeasuringPoints(QWidget* parent = nullptr) override;
    // Both rows indented alike, so that rows of unequal width stand centred on each other.
    int GetRowIndent(const CLayoutElementRow& row) const override;
    int GetElementSpacing(const CLayoutElementRow& row) const override;
    // The second row runs right to left.
    bool IsRowReversed(const CLayoutElementRow& row) const override;
    bool IsContiSwitchOn() const override { return false; }
    // The children; a loop of fewer than two children is an error (439).
    void Validate(CInfoLayoutArray& list) override;

    // The Stream of its last rolling stand's slitting pass; 0 when it does not slit.
    int GetSlitStrandCount() const;
    // The forward slip of its last rolling stand when that finishes the line; else 0.
    double GetLastStandForwardSlip() const;
};

// Registers the classes of this file.
void RegisterLoop();
