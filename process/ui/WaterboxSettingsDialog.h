#pragma once
// The program's water-box tables (command 33042), of wire-rod and bar mills: the cooling constants
// of the parametric heat-transfer formula per surface, cooling mode and range of bar diameters, and
// the nozzle of each range of bar diameters per surface. One table of each kind is shown at a time,
// chosen by the mill type and the combo boxes above it; ranges are added and deleted by buttons
// under the table. The dialog edits a copy: OK checks the ranges and writes the settings file first
// and only then gives the copy to the settings, so a file that cannot be written keeps the dialog
// open and the settings as they were; Cancel changes nothing.

#include "dialogs/ZorDialogBase.h"
#include "settings/WaterboxCoolingSettings.h"

#include <string>

class CZorTableEx;

class CDlgWaterboxSettings : public CZorDialogBase {
public:
    enum : unsigned {
        IDD = 911,
        IDC_MILL_TYPE = 1820,
        IDC_COOLING_SURFACE = 1821,
        IDC_COOLING_MODE = 1822,
        IDC_COOLING_TABLE = 1823,
        IDC_COOLING_ADD = 1824,
        IDC_COOLING_DELETE = 1825,
        IDC_NOZZLE_SURFACE = 1826,
        IDC_NOZZLE_TABLE = 1827,
        IDC_NOZZLE_ADD = 1828,
        IDC_NOZZLE_DELETE = 1829,
        IDC_DEFAULTS = 1830,
    };
    // Columns of the two tables.
    enum : int { kColDMin = 0, kColDMax = 1 };
    static constexpr int kCoolingColumns = 8; // Dmin, Dmax, K1, E1, K2, E2, K3, E3
    static constexpr int kNozzleColumns = 4;  // Dmin, Dmax, nozzle diameter, active length

    // Edits the settings; OK saves them to the file at the path.
    CDlgWaterboxSettings(CWaterboxCoolingSettings& settings, std::string path, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // An open cell edit ends first. Every range of the four tables must end above its start (the
    // table is shown with the row in focus otherwise); a settings file that could not be read is
    // read again and, while it still cannot be, never saved over; a failed save shows message 190
    // with the path. Each keeps the dialog open; else the settings take the edited tables and the
    // dialog ends with IDOK.
    void OnOK() override;

    // What is shown: the mill type (0 wire rod, 1 bar), the surface (0 smooth, 1 ribbed) and cooling
    // mode (0 low, 1 high pressure) of the cooling constants, the surface of the nozzles.
    void SelectMillType(int millType);
    void SelectCooling(int surface, int mode);
    void SelectNozzles(int surface);

    // The table's notifications: an accepted edit goes into the edited tables.
    void OnCoolingEndEdit(int row, int col);
    void OnNozzleEndEdit(int row, int col);
    // A range after the last one (from its end, 100 mm long, the built-in constants or nozzle);
    // the range of the focused row deleted, while more than one is left.
    void OnAddCoolingRange();
    void OnDeleteCoolingRange();
    void OnAddNozzleRange();
    void OnDeleteNozzleRange();
    // All four tables get the built-in defaults.
    void OnDefaults();

    const CWaterboxCoolingSettings& GetEdited() const { return m_edited; }
    CZorTableEx* GetCoolingTable() const { return m_cooling; }
    CZorTableEx* GetNozzleTable() const { return m_nozzles; }

private:
    void FillCoolingModes();
    void FillCoolingTable();
    void FillNozzleTable();
    void UpdateButtons();
    // The product table / nozzle table shown, made when asked and missing.
    CWaterBoxProductTable* ShownProductTable(bool make);
    CNozzleDiameterTable* ShownNozzleTable(bool make);
    // The first range that does not end above its start, shown with its row in focus; false when
    // there is one.
    bool CheckRanges();

    CWaterboxCoolingSettings& m_settings;
    std::string m_path;
    CWaterboxCoolingSettings m_edited;
    int m_millType = 0;
    int m_coolingSurface = 0;
    int m_coolingMode = 0;
    int m_nozzleSurface = 0;
    CZorTableEx* m_cooling = nullptr;
    CZorTableEx* m_nozzles = nullptr;
};

// Runs the dialog on the settings with numbers in the user's convention; the dialog result.
int RunWaterboxSettingsDialog(CWaterboxCoolingSettings& settings, const std::string& path,
                              QWidget* parent = nullptr);
