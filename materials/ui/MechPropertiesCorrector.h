#pragma once
// The dialog that edits one record of mechanical-property corrections: four hardness factors, two
// yield-stress factors, four structure shares in percent, the two switches that activate them and
// the description. Every number has an up-down control beside it that steps the number in its box
// (as typed) by 0.1 within 0..100; the dialog keeps edit and arrows in step itself. The record
// changes only on OK.

#include "dialogs/ZorDialogBase.h"

#include <array>
#include <string>

class CMetCorrections;
namespace plat {
class DialogBase;
class UpDown;
struct UpDownNotify;
} // namespace plat

class CDlgMechanicalPropertiesCorrector : public CZorDialogBase {
public:
    static constexpr unsigned IDD = 1270;
    static constexpr unsigned IDC_USE_CORRECTIONS = 1618;
    static constexpr unsigned IDC_USE_SHARES = 1619;
    static constexpr unsigned IDC_DESCRIPTION = 1478;
    static constexpr unsigned IDS_SHARES_SUM = 1049;

    // One number: its edit, its up-down and its place in the value block.
    enum Value {
        HvFe,
        HvPe,
        HvBa,
        HvMa,
        Ferrite,
        Pearlite,
        Bainite,
        Martensite,
        RELowC,
        REHighC,
        kValueCount
    };
    static constexpr std::array<unsigned, kValueCount> kEditIds = {1598, 1599, 1600, 1601, 1602,
                                                                   1603, 1604, 1605, 1606, 1607};
    static constexpr std::array<unsigned, kValueCount> kSpinIds = {1614, 1615, 1616, 1617, 1613,
                                                                   1612, 1611, 1610, 1608, 1609};

    explicit CDlgMechanicalPropertiesCorrector(QWidget* parent = nullptr);

    void SetRecord(CMetCorrections* record) { m_record = record; }
    double GetValue(Value value) const { return m_values[value]; }
    plat::UpDown* Spin(Value value) const;

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    void OnOK() override;

    // Whether four shares in percent sum to 100 within the record's tolerance.
    static bool SharesSumToHundred(double ferrite, double pearlite, double bainite, double martensite);

private:
    void SetupSpin(Value value, double number);
    bool OnDeltaPos(Value value, plat::UpDownNotify& notify);
    void OnEditDone(Value value);
    bool IsShare(Value value) const { return value >= Ferrite && value <= Martensite; }

    std::array<double, kValueCount> m_values{};
    bool m_useCorrections = false;
    bool m_useShares = false;
    std::string m_description;
    CMetCorrections* m_record = nullptr;
};

// The spin position of a correction value: tenths, truncated toward zero and held within the
// arrows' range 0..1000 (NaN gives 0).
int CorrectionSpinPosition(double value);
// A correction value moved by a number of arrow steps of 0.1, from the value held within 0..100,
// and held within 0..100; to 15 significant digits, as the box shows it.
double StepCorrectionValue(double value, int steps);
// One arrow step of a correction box, as every box of corrections takes it: from the number in
// the box, which the user may have typed since the arrows last moved (a text that is no number steps
// from the value held), by notify.delta steps of 0.1 within 0..100. Only this box is rewritten, to
// the new value; notify.delta is changed so the arrows follow it. Returns the new value.
double StepCorrectionBox(plat::DialogBase& dialog, unsigned editId, double held, plat::UpDownNotify& notify);
// The checks before a set of corrections is kept, in the order of CDlgMechanicalPropertiesCorrector's
// values: with the shares used, each share in 0..100 % and their sum 100 %; with the corrections
// used, every factor above 0. Shows the message of the first failure and returns the value to
// correct (kValueCount for the sum), or -1 when all pass.
int CheckCorrectionValues(const std::array<double, CDlgMechanicalPropertiesCorrector::kValueCount>& values,
                          bool useCorrections, bool useShares);

// Runs the corrector on a corrections record; IDOK when it was changed.
int RunMechanicalPropertiesCorrector(CMetCorrections& record, QWidget* parent);
