#pragma once
// The technology dialog of a reversing mill: the whole pass schedule as one tree table, the
// incoming stock, then for every pass a pass row and a row per reversing roll gap and reversing
// interstand cooling in the order the piece meets them in that pass. Passes are switched on and
// off as an unbroken run from the first, added, inserted and deleted for the whole mill at once;
// entry speeds, sections, elongations, reductions, roll diameters and reversing times are edited
// in the live passes, and the finishing mill sets the product's surface type and forward slip.
// The editor's snapshot undoes everything when the dialog is cancelled.

#include "dialogs/ZorDialogBase.h"

#include <vector>

class CLayoutElement;
class CReversingMill;
class CReversingTechnology;
class CReversingRollgap;
class CTechnology;
class CZorTableEx;
class QComboBox;

namespace plat {
class UpDown;
struct GridNotify;
} // namespace plat

class CReversingMillTechnologyParameters : public CZorDeviceDialog {
public:
    enum : unsigned {
        IDD = 59,
        IDC_TABLE = 1002,
        IDC_SURFACE = 625,
        IDC_SURFACE_LABEL = 947,
        IDC_SLIP = 1487,
        IDC_SLIP_SPIN = 1488,
        IDC_SLIP_LABEL = 949,
        ID_ADD_PASS = 33037,
        ID_INSERT_PASS = 33038,
        ID_DELETE_PASS = 33039,
        ID_CALCULATE = 33065,
        ID_COPY_DOWN = 33066,
    };
    enum : int {
        COL_SWITCH = 0,
        COL_TREE,
        COL_NAME,
        COL_ENTRY_SPEED,
        COL_EXIT_SPEED,
        COL_AREA,
        COL_DIAMETER,
        COL_ELONGATION,
        COL_REDUCTION,
        COL_LENGTH,
        COL_REVERSING_TIME,
        COL_ROLL_DIAMETER,
        COL_COUNT
    };
    enum class RowKind { Stock, Pass, RollGap, Cooling };

    explicit CReversingMillTechnologyParameters(QWidget* parent = nullptr);

    void SetUpstreamStands(int count) { m_upstreamStands = count; }
    // Whether the mill holds the layout's last rolling stand: only then surface and slip count.
    void SetLastStand(bool last) { m_lastStand = last; }

    CZorTableEx* GetTable() const { return m_table; }
    double GetForwardSlipPercent() const { return m_slipPercent; }
    // The row of the pass (its pass row when element is null); -1 when none.
    int RowOf(int pass, const void* element = nullptr) const;

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;

private:
    struct SRow {
        RowKind kind = RowKind::Stock;
        CLayoutElement* element = nullptr;
        int pass = -1;
        CTechnology* technology = nullptr;
    };

    CReversingMill* Mill() const;
    std::vector<CReversingRollgap*> RollGaps() const;
    // The per-pass lists of the mill and of every element below it.
    std::vector<CReversingTechnology*> PassLists() const;
    int PassCount() const;
    // RollGapSwitch of the pass in the first roll gap that has it; 0 when none.
    int PassState(int pass) const;
    // The entry speed of the pass at the first roll gap the piece meets in it.
    double PassEntrySpeed(int pass) const;
    // The exit speeds of the pass from its entry speed, roll gap after roll gap in the pass's
    // direction.
    void SetExitSpeedsFrom(int pass, double entrySpeed);

    bool FillTable();
    void AddRow(const SRow& row, int level);
    void Refresh();
    void SetReal(int row, int col, double value, double low, double high, bool lowClosed, bool highClosed,
                 bool ranged, int precision = 5);
    void SetCheck(int row, bool on);

    bool OnTableNotify(const plat::GridNotify& notify);
    void OnEndEdit(int row, int col);
    void OnClick(int row, int col);
    void OnContextMenu(int row, int col, QPoint at);
    void OnSlipMoved(int position);
    void OnSlipLeft();

    CZorTableEx* m_table = nullptr;
    QComboBox* m_surface = nullptr;
    plat::UpDown* m_slipSpin = nullptr;
    std::vector<SRow> m_rows; // by table row; row 0 is the header
    double m_slipPercent = 0.0;
    int m_upstreamStands = 0;
    bool m_lastStand = false;
    bool m_expanded = true;
};

// The reversing mill's technology editor: 2 outside a layout or in a switched-off branch; on OK
// the line's speeds follow the mill's, otherwise every technology of the line is put back.
int EditReversingMillTechnology(CReversingMill& mill, QWidget* parent);
