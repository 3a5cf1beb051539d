#pragma once
// The calculation wizard run before every calculation: the temperature options of the piece (the
// bar or wire page), for the properties modes the metallurgy options, and, when the layout
// validates with findings, the errors page whose items open the places where they are mended.
// The pages edit the mode's settings object in place; the runner restores it unless the wizard
// ends with Finish.

#include "dialogs/Wizards.h"

#include <array>
#include <string>

class CInfoLayoutArray;
class CLayout;
class CLayoutElement;
class CStockSettings;
class CZorDoc;

class CDlgCalculationWizardBase : public CZorWizard {
public:
    bool PrepareModal() override;
};

class CDlgCalculationStockWizardPage : public CZorWizardPage {
public:
    using CZorWizardPage::CZorWizardPage;
    void SetSettings(CStockSettings* settings) { m_settings = settings; }
    CStockSettings* GetSettings() const { return m_settings; }
    bool CanFinish() override { return CanGoNext(); }

protected:
    CStockSettings* m_settings = nullptr; // not owned
};

class CDlgTemparatureOptionBarWizardPage : public CDlgCalculationStockWizardPage {
public:
    enum : unsigned {
        IDD = 921,
        IDC_POINT = 820,
        IDC_DEPTH_MODE = 1661,
        // The second button of the depth mode: the ids after the first belong to the unit labels.
        IDC_DEPTH_ABSOLUTE = 1665,
        IDC_SURFACE = 883,
        IDC_CORE = 1513,
        IDC_AVERAGE = 1512,
        IDC_DEPTH_ON_1 = 1552,
        IDC_DEPTH_1 = 1544,
        IDC_UNIT_1 = 1664,
    };
    static constexpr std::array<unsigned, 3> kDepthOn{1552, 1553, 1554};
    static constexpr std::array<unsigned, 3> kDepth{1544, 1546, 1548};
    static constexpr std::array<unsigned, 3> kUnit{1664, 1662, 1663};

    explicit CDlgTemparatureOptionBarWizardPage(unsigned templateId = IDD);

    void SetMaximumDepth(double millimetres) { m_maxDepth = millimetres; }

    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    // The box for the loop position of the wire page goes here.
    class QVBoxLayout* m_layout = nullptr;

private:
    void WriteDepthLabels();
    void RefreshControls();
    // Checks the ticked options with their messages; false keeps the page.
    bool CheckOptions();

    int m_point = -1;
    int m_depthMode = -1;
    int m_surface = 0;
    int m_core = 0;
    int m_average = 0;
    std::array<int, 3> m_depthOn{};
    std::array<double, 3> m_depth{};
    double m_maxDepth = 0.0;
};

class CDlgTemperatureOptionWireWizardPage : public CDlgTemparatureOptionBarWizardPage {
public:
    enum : unsigned { IDD = 923, IDC_LOOP = 1516 };
    CDlgTemperatureOptionWireWizardPage();

    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnSetActive() override;
    bool OnKillActive() override;

private:
    int m_loop = -1;
};

class CDlgMetallurgicalCalculationOptions : public CDlgCalculationStockWizardPage {
public:
    enum : unsigned {
        IDD = 1256,
        IDC_CURVE = 1591,
        IDC_HV = 1564,
        IDC_HB = 1565,
        IDC_YIELD = 1567,
        IDC_TENSILE = 1566,
    };
    CDlgMetallurgicalCalculationOptions();

    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool CanGoNext() override;

private:
    int m_hv = 0;
    int m_hb = 0;
    int m_yield = 0;
    int m_tensile = 0;
};

class CDlgErrorsAndWarningsWizardPage : public CZorWizardPage {
public:
    enum : unsigned { IDD = 925, IDC_LIST = 1518, IDC_COUNTS = 1519 };
    CDlgErrorsAndWarningsWizardPage();

    void SetLayout(CLayoutElement* layout) { m_layout = layout; }
    void SetInfoArray(CInfoLayoutArray* items) { m_items = items; }

    bool OnInitDialog() override;
    void OnDataChanged() override;
    bool CanFinish() override;

    // The list's double-click: opens the selected item's place; a confirmed repair validates again.
    void RepairSelected();

private:
    void FillList();
    void SelectRow(int index);

    CLayoutElement* m_layout = nullptr;  // not owned
    CInfoLayoutArray* m_items = nullptr; // not owned
};

// Builds and runs the wizard for the mode (3 temperatures only, else properties) on the settings,
// for a layout whose maximum depth is given in millimetres; the sheet's result (ID_WIZFINISH when
// finished), or 0 when the layout's mill type has no temperature page.
int RunCalculationSheet(CLayout& layout, CStockSettings& settings, int mode, double maxDepthMm,
                        CZorDoc* doc = nullptr);

// The wizard of a process document for the calculation mode: true when finished (the settings
// then go to the mode's stock), false otherwise with the settings restored.
bool RunCalculationWizard(CZorDoc& doc, int mode);
