#pragma once
// The program's heat-transfer corrections of the Stelmor-type roller conveyor (command 33052): one
// edit per factor, in a group for sections with opened covers and one for closed covers, a button
// that fills the built-in defaults, OK and Cancel. OK writes the settings file first and only then
// the settings, so a file that cannot be written keeps the dialog open and the settings as they were;
// a file that cannot be read is not written over.

#include "dialogs/ZorDialogBase.h"

#include <array>
#include <string>

class CHtcRollerConveyorSettings;

class CDlgRollerConveyorSettings : public CZorDialogBase {
public:
    enum : unsigned {
        IDD = 2240,
        // Opened covers.
        IDC_OPENED_NATURAL_CONVECTION = 1800,
        IDC_OPENED_FORCE_CONVECTION = 1801,
        IDC_OPENED_RADIATION = 1802,
        IDC_OPENED_KB = 1803,
        IDC_OPENED_KC = 1804,
        IDC_OPENED_KPAC = 1805,
        IDC_OPENED_KPFC = 1806,
        // Closed covers.
        IDC_CLOSED_NATURAL_CONVECTION = 1807,
        IDC_CLOSED_RADIATION = 1808,
        IDC_CLOSED_KB = 1809,
        IDC_CLOSED_KC = 1810,
        IDC_CLOSED_KPSC = 1811,
        IDC_DEFAULTS = 1812,
    };
    static constexpr int kValueCount = 12;
    using Values = std::array<double, kValueCount>;

    // Edits the settings; OK saves them to the file at the path.
    CDlgRollerConveyorSettings(CHtcRollerConveyorSettings& settings, std::string path,
                               QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // Every value must be a number; the radiation factors must not be negative, and the others
    // greater than 0, since the model gets no heat-transfer table from a zero convection or packing
    // factor.
    void DoDataExchange(plat::DataExchange& dx) override;
    // Saves the values to the file. A settings file that could not be read is read again and, while
    // it still cannot be, never saved over (message 62602 with the path); a failed save shows message
    // 190 with the path. Each keeps the dialog open. Else the settings take the values and the dialog
    // ends with IDOK.
    void OnOK() override;
    // Fills every edit with the built-in default of its factor.
    void OnDefaults();

private:
    CHtcRollerConveyorSettings& m_settings;
    std::string m_path;
    Values m_values{};
};

// Runs the dialog on the settings with numbers in the user's convention; the dialog result.
int RunRollerConveyorSettingsDialog(CHtcRollerConveyorSettings& settings, const std::string& path,
                                    QWidget* parent = nullptr);
