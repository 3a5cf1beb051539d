#pragma once
// The table pages of the surface-stress, contact and motion editors: a surface stress over time
// (2212), a friction factor over temperature or over time (2208) and a velocity component over time
// (2211). Their openers set every title, bound and point; OK takes only a table whose times or
// temperatures rise and which holds a value other than 0.

#include "conditions/ui/DlgTabGraf.h"

class CDlgPtcSecond : public CDlgTabGraf {
public:
    static constexpr unsigned IDD = 2212;
    static constexpr unsigned IDC_GROUP = 2446;

    explicit CDlgPtcSecond(unsigned templateId = IDD, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;

protected:
    CDlgPtcSecond(unsigned templateId, const char* groupTitle, QWidget* parent);
};

class CDlgMtnSecond : public CDlgPtcSecond {
public:
    static constexpr unsigned IDD = 2211;
    explicit CDlgMtnSecond(unsigned templateId = IDD, QWidget* parent = nullptr);
};

// The friction factor over temperature (radio 2402, DependencyCode 1) or over time (radio 2401,
// DependencyCode 5); each mode keeps its own table while the other is shown, and the table over
// temperature reaches down to the lowest temperature, the one over time to the lowest time.
class CDlgCtcSecond : public CDlgPtcSecond {
public:
    static constexpr unsigned IDD = 2208;
    static constexpr unsigned IDC_TEMPERATURE = 2402;
    static constexpr unsigned IDC_TIME = 2401;

    explicit CDlgCtcSecond(QWidget* parent = nullptr);
    // Opens on the table of the DependencyCode the opener set: 5 over time, any other over
    // temperature.
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnTemperatureDependence();
    void OnTimeDependence();

    // 0 temperature, 1 time.
    int RadioIndex = 0;
};
