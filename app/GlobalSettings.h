#pragma once
// The Global settings sheet (template 141): the global folders and the page "Others" with the
// default initial slab (length, cross-section and its dimensions in millimetres, densities), the
// colours of the device symbols and the switches of the calculation report.

#include "dialogs/ZorTabSheet.h"

#include "platform/core/PlatformTypes.h"

#include <functional>
#include <string>

struct SDefaultSlabProperties;

class CProjectSettingsSheet : public CZorTabSheet {
public:
    static constexpr unsigned IDD = 141;
    CProjectSettingsSheet(unsigned templateId, const std::string& caption, QWidget* parent = nullptr,
                          int initialIndex = 0);

protected:
    bool OnInitDialog() override;

private:
    std::string m_caption;
};

class COthersGlobalPage : public CZorTabPage {
public:
    static constexpr unsigned IDD = 154;
    static constexpr unsigned IDC_LENGTH = 1016;
    static constexpr unsigned IDC_HOT_DENSITY = 1158;
    static constexpr unsigned IDC_AREA = 1159;
    static constexpr unsigned IDC_FINAL_DENSITY = 1160;
    static constexpr unsigned IDC_SECTION = 1493;
    static constexpr unsigned IDC_SIZE_LABEL = 1182;
    static constexpr unsigned IDC_SIZE = 1186;
    static constexpr unsigned IDC_SIDE_B_LABEL = 1509;
    static constexpr unsigned IDC_SIDE_B = 1494;
    static constexpr unsigned IDC_MICRO_STRUCTURE = 932;
    static constexpr unsigned IDC_SIG_TEMP = 934;
    static constexpr unsigned IDC_MECH_PROP = 936;
    static constexpr unsigned IDC_GRAPH_IN_REPORT = 1593;
    static constexpr unsigned IDC_FRAME_COLOR = 1029;
    static constexpr unsigned IDC_SEL_COLOR = 1027;
    static constexpr unsigned IDC_BYPASS_COLOR = 1030;
    static constexpr unsigned IDC_COUPLED_COLOR = 1028;

    explicit COthersGlobalPage(unsigned templateId = IDD);

    double m_area = 0.0;         // mm², shown only
    double m_hotDensity = 0.0;   // kg/m³
    double m_finalDensity = 0.0; // kg/m³
    double m_length = 0.0;       // m
    std::string m_title;
    double m_diameter = 0.0; // mm
    double m_side = 0.0;     // mm
    double m_sideA = 0.0;    // mm
    double m_sideB = 0.0;    // mm
    int m_sectionType = 0;   // 0 round, 1 square, 2 rectangle
    bool m_microStructure = false;
    bool m_sigTemp = false;
    bool m_mechProp = false;
    bool m_graphInReport = false;
    COLORREF m_selColor = 0xFF0000;
    COLORREF m_frameColor = 0;
    COLORREF m_bypassColor = 255;
    COLORREF m_coupledColor = 65280;

    // The default initial slab in the page's units (dimensions in millimetres), and back. Once the
    // page is shown, ShowSlab shows the values at once.
    void ShowSlab(const SDefaultSlabProperties& slab);
    void StoreSlab(SDefaultSlabProperties& slab) const;
    // Run by OK after the page's own checks; false keeps the sheet open on the page.
    void SetOkStep(std::function<bool()> step) { m_okStep = std::move(step); }

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    // A dimension out of range is reported and keeps the sheet open on the page; so does a refusing
    // OK step.
    void OnOK() override;
    void OnCancel() override {}

    // The cross-section or one of its dimensions changed: the values of the type in force are
    // read, the new type is taken and checked, and the labels and the area follow.
    void OnSectionChanged();
    void OnColour(unsigned id);

private:
    void FillSectionCombo();
    void UpdateSectionLabels();
    void UpdateArea();
    // Reports a dimension of the type in force that is out of range; false then.
    bool ValidateSection();
    void PaintSwatch(unsigned id);
    COLORREF& Colour(unsigned id);

    std::function<bool()> m_okStep;
    bool m_shown = false;
};
