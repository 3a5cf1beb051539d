#pragma once
// The technology dialogs of the continuous mill and of the loop: the pass schedule of the stands
// inside as a tree table (stand groups, stands, interstand coolings and, in a loop, water boxes)
// with exit speed, cross-section, diameter, elongation, reduction, length and roll diameter after
// every pass; stands and coolings switched on and off, the reduction edited as a section, an
// elongation or a percentage, the roll diameter, slitting with its strand count, the forward slip
// and surface type of the line's finishing pass, and the production figures. Every edit goes
// straight into the live technologies; the editor's snapshot undoes them when the dialog is
// cancelled.

#include "devices/line/ui/RollerSpeedDialog.h"

#include <vector>

class CLayout;
class CLayoutElement;
class CContinuousRollGapTechnology;
class CZorTableEx;
class QComboBox;

namespace plat {
class UpDown;
struct GridNotify;
} // namespace plat

class CContinuousPassTableDialog : public CZorRollerSpeedDialog {
public:
    enum : unsigned {
        IDC_TABLE = 1002,
        IDC_STRANDS_LABEL = 1689,
        IDC_STRANDS = 1486,
        IDC_STRANDS_SPIN = 1485,
        IDC_STRANDS_UNIT = 1582,
        IDC_SLIP_LABEL = 949,
        IDC_SLIP = 1487,
        IDC_SLIP_SPIN = 1488,
        IDC_SURFACE_LABEL = 947,
        IDC_SURFACE = 625,
        IDC_MASS_FLOW = 1671,
        IDC_THEORETICAL = 1674,
        IDC_ACTUAL = 1678,
        IDC_YIELD = 1680,
        IDC_TOTAL_TIME = 1684,
        IDC_PURE_TIME = 1686,
        ID_CALCULATE = 33065,
        ID_COPY_DOWN = 33066,
        ID_SLITTING = 33071,
    };
    enum : int {
        COL_SWITCH = 0,
        COL_TREE,
        COL_NAME,
        COL_SPEED,
        COL_AREA,
        COL_DIAMETER,
        COL_ELONGATION,
        COL_REDUCTION,
        COL_LENGTH,
        COL_ROLL_DIAMETER,
        COL_COUNT
    };
    enum class RowKind { Entry, Group, RollGap, Cooling, WaterBox, Blank };
    // The production figures in the order of their edits.
    enum Figure { MassFlow, Theoretical, Actual, Yield, TotalTime, PureTime, FigureCount };

    void SetUpstreamStands(int count) { m_upstreamStands = count; }
    void SetFollowedByReversingMill(bool followed) { m_followedByReversingMill = followed; }

    CZorTableEx* GetTable() const { return m_table; }
    int GetStrandCount() const { return m_strands; }
    double GetForwardSlipPercent() const { return m_slipPercent; }
    double GetFigure(Figure figure) const { return m_figures[figure]; }
    // The table row of the element (a roll gap, stand group, cooling or water box); -1 when none.
    int RowOf(const CLayoutElement* element) const;
    RowKind KindOfRow(int row) const;

    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    // The speed coupling of the device from the layout's flags, the production figures, the speed
    // shown and the enable states; false without the device or its layout.
    bool Recalculate() override;
    void OnContinuityChanged() override;
    void TakeSpeedFromEdit() override;
    bool IsContinuityEditable() const override;
    void UpdateEnableStates() override;

    // Rewrites every row from the technologies after applying the speed pair.
    void UpdateValues();

protected:
    CContinuousPassTableDialog(unsigned templateId, bool loop, QWidget* parent);

private:
    struct SRow {
        RowKind kind = RowKind::Blank;
        CLayoutElement* element = nullptr;
        int level = 0;
    };

    CLayoutElement* Device() const { return GetElement(); }
    CLayout* Layout() const;
    bool HoldsLastStand() const;
    bool HasSlitting() const;
    void InitHeader();
    void BuildRows();
    void AddRow(RowKind kind, CLayoutElement* element, int level, const std::string& name);
    void ApplySpeedPair(double speed);
    void ComputeProductionFigures();
    void SetReal(int row, int col, double value, int precision = 5);
    void SetCheck(int row, bool on);
    // The exit speed a stand that does not roll shows: the downstream speed of the device before
    // the mill when no rolling stand lies between, else its pass's own exit speed.
    double IdleStandSpeed(const CLayoutElement& stand, double own) const;

    bool OnTableNotify(const plat::GridNotify& notify);
    void OnEndEdit(int row, int col);
    void OnClick(int row, int col);
    void OnContextMenu(int row, int col, QPoint at);
    void OnSlitting(int row);
    void OnStrandsMoved(int position);
    void OnStrandsTyped();
    void OnSlipMoved(int position);
    void OnSlipLeft();
    void AfterSwitchChange();
    void Refresh();

    bool m_loop;
    CZorTableEx* m_table = nullptr;
    QComboBox* m_surface = nullptr;
    plat::UpDown* m_strandSpin = nullptr;
    plat::UpDown* m_slipSpin = nullptr;
    std::vector<SRow> m_rows; // by table row; row 0 is the header
    int m_strands = 1;
    double m_slipPercent = 0.0;
    int m_upstreamStands = 0;
    bool m_followedByReversingMill = false;
    double m_figures[FigureCount] = {};
};

class CMillTechnologyParametersEx : public CContinuousPassTableDialog {
public:
    enum : unsigned { IDD = 1213 };
    explicit CMillTechnologyParametersEx(QWidget* parent = nullptr);
};

class CLoopTechnologyParametersEx : public CContinuousPassTableDialog {
public:
    enum : unsigned { IDD = 1292 };
    explicit CLoopTechnologyParametersEx(QWidget* parent = nullptr);
};

class CLoop;
class CMill;

// The technology editors of the continuous mill and the loop: 2 outside a layout or in a
// switched-off branch; on OK the speeds are propagated through the line, otherwise every
// technology of the line is put back as it was.
int EditMillTechnology(CMill& mill, QWidget* parent);
int EditLoopTechnology(CLoop& loop, QWidget* parent);

// Sets the technology dialogs of the continuous mill, the reversing mill and the loop as their
// technology editors.
void RegisterPassTableDialogs();
