#pragma once
// The furnace conditions of a process (909): how the billet leaves the reheating furnace. Its
// temperature profile over the depth at the head, the centre and the tail (one in the table, all
// three in the graph), the initial austenite grain size, the scale loss and the time between two
// billets. The dialog works on its own copies; the caller takes them back on OK.

#include "dialogs/ZorDialogBase.h"
#include "graph/Points.h"
#include "platform/ui/CommandTables.h"

#include <QPoint>

class CZorDoc;
class CZorTableEx;

class CDlgFurnaceConditions : public CZorDialogBase {
public:
    enum : unsigned {
        IDD = 909,
        IDC_GRAIN_SIZE = 1201,
        IDC_SCALE_LOSS = 1202,
        IDC_INTER_BILLET_TIME = 1203,
        IDC_POSITION = 1682,
        IDC_TABLE = 1683,
        IDC_GRAPH = 1684,
        ID_INSERT_ROW = 33050,
        ID_DELETE_ROW = 33047,
        ID_PASTE_PROFILE = 33068,
        ID_COPY_PROFILE = 33069,
        ID_PARABOLIC = 33070,
    };
    enum : int { kHead = 0, kCentre = 1, kTail = 2, kPositionCount = 3 };

    explicit CDlgFurnaceConditions(QWidget* parent = nullptr);

    double grainSize = 0.0;       // microns
    double interBilletTime = 0.0; // s
    double scaleLoss = 0.0;       // %
    double area = 0.0;            // cross-section, m²

    // The profiles of the three positions: x the depth below the surface in % (0 surface, 100
    // core), y the temperature in °C.
    C2DPointArray& Profile(int position) { return m_profiles[position]; }
    const C2DPointArray& Profile(int position) const { return m_profiles[position]; }
    const C2DPointArray& CopiedProfile() const { return m_copied; }
    int GetPosition() const { return m_position; }
    CZorTableEx* GetTable() const { return m_table; }

    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;

    // The table's notifications: an ended edit and the context menu of a row.
    void OnTableEndEdit(int row, int col);
    void OnTableContextMenu(int row, QPoint at);

private:
    void FillTable();
    void BuildGraph();
    void Refill();
    void OnPositionChanged();
    void OnInsertRow();
    void OnDeleteRow();
    void OnCopyProfile();
    void OnPasteProfile();
    void OnParabolicDistribution();

    C2DPointArray m_profiles[kPositionCount];
    C2DPointArray m_copied;
    int m_position = kHead;
    int m_contextRow = 0; // the data row the context menu opened on
    CZorTableEx* m_table = nullptr;
};

// Context menu 1291 of the profile table.
const plat::MenuTable& FurnaceConditionsMenu();

// Deep copies of a profile's points.
void CopyProfile(C2DPointArray& target, const C2DPointArray& source);

// The parabolic profile between the surface temperature (first point) and the core temperature
// (last point) over the round section of the area: eleven points crowded near the surface. False,
// the profile unchanged, with fewer than two points or without a positive area.
bool MakeParabolicProfile(C2DPointArray& profile, double area);

// "Furnace conditions" of a process under the "English" locale: the material's grain size, the
// slab's furnace values and profiles; OK writes them back into the records and stores the backup of
// the layout. The dialog result; IDCANCEL without the process records.
int EditProcessFurnaceConditions(CZorDoc& doc, QWidget* parent);
