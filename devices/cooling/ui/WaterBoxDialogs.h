#pragma once
// The dialogs of the water box and its sections: the technology dialog (transport speed, which
// sections cool and how strongly, and the water conditions of the parametric model), the layout
// dialogs of the water box (its name) and of a section (its length), and the heat-transfer dialog
// that switches the water box between the standard and the parametric model.

#include "devices/line/ui/RollerSpeedDialog.h"

#include <string>

class CWaterBox;
class CWaterBoxSection;
class CDropDownTable;
class CWaterBoxTree;
class CWaterBoxHtcTree;
class QComboBox;

class CWaterBoxTechnologyParametersEx : public CZorRollerSpeedDialog {
public:
    enum : unsigned {
        IDD = 107,
        IDC_SECTIONS = 1002,
        IDC_COOLING_MODE = 616,
        IDC_PRESSURE = 617,
        IDC_WATER_TEMPERATURE = 1529,
        IDC_USER_NOZZLE = 931,
        IDC_NOZZLE_DIAMETER = 1206,
        IDC_COOLING_GROUP = 1645,
    };
    // The grid's columns.
    enum : int { COL_SWITCH = 0, COL_NAME = 1, COL_INTENSITY = 2 };

    explicit CWaterBoxTechnologyParametersEx(QWidget* parent = nullptr);

    void SetCoolingParametersEnabled(bool enabled) { m_coolingEnabled = enabled; }
    void SetLayoutType(int type) { m_layoutType = type; }
    void SetDefaultNozzleDiameter(double mm) { m_defaultNozzle = mm; }

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    // Writes the cooling parameters into every section (switching them all off when the pressure
    // of the mode is too low), then the speeds and the water box's validation.
    void OnOK() override;
    void UpdateEnableStates() override;

    CDropDownTable* GetTable() const { return m_table; }
    // Rebuilds (or updates in place) the rows from the sections' technologies.
    void FillTable(bool rebuildRows);

    // The values as the controls last gave them.
    int m_coolingMode = 0;
    double m_pressureLow = 0.0;  // bar, mode 0
    double m_pressureHigh = 0.0; // bar, mode 1
    double m_waterTemperature = 0.0;
    int m_userNozzle = 0;
    double m_nozzleDiameter = 0.0; // mm

private:
    CWaterBox* WaterBox() const;
    bool OnTableNotify(int code, int row, int col);
    void OnCoolingModeSelected(int index);
    void OnUserNozzleClicked();
    void FillCoolingModes();

    CDropDownTable* m_table = nullptr;
    QComboBox* m_modes = nullptr;
    bool m_coolingEnabled = false;
    int m_layoutType = 0;
    double m_defaultNozzle = 0.0; // mm
};

class CWaterBoxLayoutParameters : public CZorDialogBase {
public:
    enum : unsigned { IDD = 403, IDC_NAME = 1038, IDC_TREE = 1068 };
    explicit CWaterBoxLayoutParameters(CWaterBox& box, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    // Refuses a water box without a section (436); otherwise renames it.
    void OnOK() override;
    // The structure tree; the editor sets its lock and masks before the dialog runs.
    CWaterBoxTree* GetTree() const { return m_tree; }

    std::string m_name;

private:
    CWaterBox& m_box;
    CWaterBoxTree* m_tree = nullptr;
};

class CWaterBoxSectionLayoutParameters : public CZorDialogBase {
public:
    enum : unsigned { IDD = 401, IDC_LENGTH = 1053 };
    // The length in mm and the section's number among the water box's children (from 1).
    CWaterBoxSectionLayoutParameters(double length, int number, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;

    double m_length = 0.0; // mm

private:
    int m_number = 0;
};

class CWaterBoxHtcParameters : public CZorDeviceDialog {
public:
    enum : unsigned { IDD = 433, IDC_TREE = 1068, IDC_MODEL = 1530 };
    explicit CWaterBoxHtcParameters(CWaterBox& box, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    CWaterBoxHtcTree* GetTree() const { return m_tree; }

private:
    void OnModelSelected(int index);

    CWaterBox& m_box;
    CWaterBoxHtcTree* m_tree = nullptr;
    QComboBox* m_models = nullptr;
};

// The editors that the water box and its sections run. The technology and layout editors answer the
// dialog's result (2 when the edit does not apply), the heat-transfer editor 1 when confirmed, else
// 0; whatever is not confirmed is put back.
int EditWaterBoxLayout(CWaterBox& box, QWidget* parent);
int EditWaterBoxTechnology(CWaterBox& box, QWidget* parent);
int EditWaterBoxHtc(CWaterBox& box, QWidget* parent);
int EditWaterBoxSectionLayout(CWaterBoxSection& section, QWidget* parent);
