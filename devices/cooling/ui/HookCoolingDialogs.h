#pragma once
// The hook conveyor's dialogs: the hook length, and the package with its tightness and how long
// the package cools on the hook.

#include "dialogs/ZorDialogBase.h"

class CHookCooling;

class CHookCoolingLayoutParameters : public CZorDialogBase {
public:
    enum : unsigned { IDD = 138, IDC_HOOK_LENGTH = 1116 };
    explicit CHookCoolingLayoutParameters(QWidget* parent = nullptr);
    void DoDataExchange(plat::DataExchange& dx) override;

    double m_hookLength = 0.0; // mm
};

class CHookCoolingTechnologyParametersEx : public CZorDeviceDialog {
public:
    enum : unsigned {
        IDD = 504,
        IDC_INNER_DIAMETER = 1112,
        IDC_OUTER_DIAMETER = 1111,
        IDC_LENGTH = 1110,
        IDC_TIGHTNESS = 1117,
        IDC_CALCULATE = 1115,
        IDC_NO_LIMITS = 550,
        IDC_TO_TEMPERATURE = 455,
        IDC_FINISH_TEMPERATURE = 1146,
        IDC_FOR_TIME = 457,
        IDC_TIME = 1145,
    };
    CHookCoolingTechnologyParametersEx(CHookCooling& hook, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    // Refuses a given tightness (no limits) that is not above 0 % on its edit; otherwise writes
    // the package and the cooling into the technology, then validates the hook conveyor.
    void OnOK() override;

    // The tightness of the shown package, %, rounded to 1 decimal; 0 without rings upstream.
    double ComputedTightness() const;

    double m_inner = 0.0;     // mm
    double m_outer = 0.0;     // mm
    double m_length = 0.0;    // mm
    double m_tightness = 0.0; // %
    int m_noLimits = 0;
    int m_mode = 0; // 0 down to the finish temperature, 1 for a time
    double m_finishTemperature = 0.0;
    double m_time = 0.0;

private:
    // Reads the controls, recomputes the tightness unless it is given, shows it all again.
    bool Refresh();
    void UpdateEnableStates();

    CHookCooling& m_hook;
    bool m_checkGivenTightness = false; // while OK reads the controls
};

int EditHookCoolingLayout(CHookCooling& hook, QWidget* parent);
int EditHookCoolingTechnology(CHookCooling& hook, QWidget* parent);
