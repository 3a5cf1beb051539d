#pragma once
// The continuous mill: stand groups and interstand coolings in line order, through which the piece
// is rolled pass after pass. The mill passes the calculation steps on to its children, answers the
// speed questions of the layout (its reference speed and its speed by continuity, which account
// for the forward slip of the finishing stand and for slitting) and draws the mill symbol with a
// marker of the strands that leave it. CMillBase is shared with the reversing mill.

#include "model/LayoutElement.h"

#include "platform/core/PlatformTypes.h"

class CMillBase : public CLayoutElement {
public:
    static constexpr COLORREF kDefaultSymbolColor = 0xFFFF; // yellow

    explicit CMillBase(CLayoutElement* parent = nullptr);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The base values, then "SymbolColor" (required).
    bool ReadLayoutVariables(const plat::xml::Node& node) override;
    bool WriteLayoutVariables(const plat::xml::Node& node) const override;
    // The reference speed of its last rolling stand when that finishes the line, else the
    // downstream speed; 0 outside a layout.
    double GetReferenceSpeed() const override;
    bool ShowsChildNames() const override { return false; }
    bool IsRowFull(const CLayoutElementRow& row) const override;
    bool IsEqual(const CLayoutElement& other) const override;
    void SetDefaults() override;
    // Top trunc(37 s), bottom trunc(21 s), left and right trunc(20 s), row spacing 10.
    void InitSymbolSize() override;
    // Name and frame, the rows, then the mill's line through every row.
    void Draw(plat::DC& dc) const override;
    // The pass line in red: over the indent at both ends of a row and between its elements.
    void DrawRowOutline(plat::DC& dc, const CLayoutElementRow& row) const override;
    void DrawRowBaseLine(plat::DC& dc, const CLayoutElementRow& row) const override;
    void DrawRowLinks(plat::DC& dc, const CLayoutElementRow& row) const override;
    void CopyFrom(const CLayoutElement& other) override;
    int GetRowIndent(const CLayoutElementRow& row) const override;
    int GetElementSpacing(const CLayoutElementRow& row) const override;

    // The fill colour of its stand groups.
    COLORREF GetSymbolColor() const { return m_symbolColor; }
    void SetSymbolColor(COLORREF colour) { m_symbolColor = colour; }

protected:
    COLORREF m_symbolColor = kDefaultSymbolColor;
};

class CMill : public CMillBase {
public:
    explicit CMill(CLayoutElement* parent = nullptr);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Every child in order; the first result other than 0 is returned.
    int RegisterSegments(CStock& stock) override;
    // Its stand groups and interstand coolings in order, then its measuring points.
    int CalculateTemperatures(CStock& stock) override;
    // Exit area × strands × reference speed / entry area (the speed of the piece entering the
    // mill); 0 for an entry area not above 1e-12.
    double GetSpeedByContinuity() const override;
    bool IsOfKind(ElementKind kind) const override;
    std::string GetTypeName() const override;
    // The mill symbol, then the strand marker at its right edge.
    void Draw(plat::DC& dc) const override;
    // The registered dialogs, on the live device (2 while none is registered; 0 for the heat transfer).
    int EditLayoutParameters(QWidget* parent = nullptr) override;
    int EditTechnologyParameters(QWidget* parent = nullptr) override;
    int EditHtcGroup(QWidget* parent = nullptr) override;
    int EditMeasuringPoints(QWidget* parent = nullptr) override;
    bool IsContiSwitchOn() const override { return false; }

    // The strands leaving the mill: the Stream of its last rolling stand's slitting pass when that
    // stand is the line's last continuous rolling stand (or the mill feeds an intermediate
    // switch); 0 otherwise and outside a layout.
    int GetSlitStrandCount() const;
    // The forward slip of its last rolling continuous stand's pass; 0 when there is none.
    double GetLastStandForwardSlip() const;
};

// Registers the classes of this file.
void RegisterMill();
