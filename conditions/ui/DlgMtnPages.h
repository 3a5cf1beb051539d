#pragma once
// The pages of the motion editor: the velocity pages (translation in XY, Y or Z; rotation about Z
// with its centre or about Y) and the four machine pages (hammer, crank press and the torsion stand
// with and without its upsetting velocity). A velocity is a constant, shown in the options' velocity
// unit, or a table over time; a constant 0 stands for "not defined" and is stored undefined.

#include "conditions/ui/TabSheet.h"

#include <string>

// One velocity of a page: its controls, the shown constant and the two representations, the one in
// use (Active) and the one waiting while the "depending on time" box is the other way (Standby).
struct SMotionVelocity {
    unsigned EditId = 0;
    unsigned CheckId = 0;
    unsigned ButtonId = 0;
    unsigned LabelId = 0;
    double Shown = 0.0;
    int Depends = 0;
    SConditionValue Active;
    SConditionValue Standby;
    std::string ValueTitle;
};

// The base of the motion pages: Arranged is set while the sheet's pages are in place, and only
// then does leaving a page store its values.
class CMtnPage : public CTabPage {
public:
    using CTabPage::CTabPage;
    int Arranged = 0;
    std::string TimeTitle;
    std::string CurveName;
    std::string WindowTitle;

protected:
    // Unit text in the label, the box and buttons after the record, the shown constant.
    void InitVelocity(SMotionVelocity& velocity, double factor, bool replaceUnit);
    // Not depending on time: a shown 0 becomes undefined, another the constant shown / factor.
    static void StoreVelocity(SMotionVelocity& velocity, double factor);
    void EnableVelocity(const SMotionVelocity& velocity, bool table);
    void OnVelocityDependsOnTime(SMotionVelocity& velocity);
    // The table page over the record, the values shown multiplied by factor.
    void DefineVelocity(SMotionVelocity& velocity, double factor);
};

// Translation: 2221 Vx and Vy, 2230 Vy only (axisymmetric assemblies), 2223 Vz.
class CDlgMtnTranslationPage : public CMtnPage {
public:
    static constexpr unsigned IDD_XY = 2221;
    static constexpr unsigned IDD_Y = 2230;
    static constexpr unsigned IDD_Z = 2223;
    enum Component { X, Y, Z };

    explicit CDlgMtnTranslationPage(unsigned templateId);

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnKillActive() override;
    bool IsValid() override;
    bool HasComponent(int component) const;

    SMotionVelocity Velocity[3];
};

// Rotation: 2213 about Z with its centre, 2222 about Y.
class CDlgMtnRotationPage : public CMtnPage {
public:
    static constexpr unsigned IDD_Z = 2213;
    static constexpr unsigned IDD_Y = 2222;
    static constexpr unsigned IDC_CENTER_X = 2427;
    static constexpr unsigned IDC_CENTER_Y = 2391;

    explicit CDlgMtnRotationPage(unsigned templateId);

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnKillActive() override;
    bool IsValid() override;

    SMotionVelocity Omega;
    double m_centerX = 0.0;
    double m_centerY = 0.0;
};

// Hammer (2202): stroke energy in kJ, ram mass, strokes per minute and direction.
class CDlgMtnBucharPage : public CMtnPage {
public:
    static constexpr unsigned IDD = 2202;
    static constexpr unsigned IDC_ENERGY = 2365;
    static constexpr unsigned IDC_MASS = 2364;
    static constexpr unsigned IDC_STROKES = 2360;
    static constexpr unsigned IDC_DIRECTION = 2338;

    CDlgMtnBucharPage();
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnKillActive() override;

    double m_energy = 0.0;
    double m_mass = 0.0;
    int m_strokes = 0;
    int m_direction = 3; // 0 +X, 1 -X, 2 +Y, 3 -Y
};

// Crank press (2201): maximum force and stroke in the options' units, strokes per minute and
// direction.
class CDlgMtnKlikLisPage : public CMtnPage {
public:
    static constexpr unsigned IDD = 2201;
    static constexpr unsigned IDC_FORCE = 2361;
    static constexpr unsigned IDC_FORCE_LABEL = 1025;
    static constexpr unsigned IDC_STROKE = 2359;
    static constexpr unsigned IDC_STROKE_LABEL = 1016;
    static constexpr unsigned IDC_STROKES = 2360;
    static constexpr unsigned IDC_DIRECTION = 2338;

    CDlgMtnKlikLisPage();
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnKillActive() override;

    double m_force = 0.0;
    double m_stroke = 0.0;
    int m_strokes = 0;
    int m_direction = 3;
};

// The torsion stand (2232, torque only): frequency of oscillation, eccentricity and arm length in
// mm, tolerance of the approximation in %; its button shows the arm's angular velocity.
class CDlgMtnMachineRot01Page : public CMtnPage {
public:
    static constexpr unsigned IDD = 2232;
    static constexpr unsigned IDC_FREQUENCY = 1005;
    static constexpr unsigned IDC_ECCENTRICITY = 1006;
    static constexpr unsigned IDC_ARM = 1007;
    static constexpr unsigned IDC_TOLERANCE = 1008;
    static constexpr unsigned IDC_GRAPH = 1015;
    static constexpr unsigned IDC_ECCENTRICITY_LABEL = 2432;
    static constexpr unsigned IDC_ARM_LABEL = 2433;

    explicit CDlgMtnMachineRot01Page(unsigned templateId = IDD);
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    bool OnKillActive() override;
    void OnAngularVelocityGraph();

    double m_frequency = 0.0;
    double m_eccentricity = 0.0;
    double m_armLength = 180.0;
    double m_tolerance = 0.5;

protected:
    // Before the machine check: the upsetting page stores its velocity; false refuses.
    virtual bool StoreValues();
};

// The torsion stand with an upsetting velocity (2225).
class CDlgMtnMachine01Page : public CDlgMtnMachineRot01Page {
public:
    static constexpr unsigned IDD = 2225;

    CDlgMtnMachine01Page();
    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    bool IsValid() override;

    SMotionVelocity Upsetting;
    // A constant must not lie strictly between them (message 2823); set on leaving the page.
    double LowerBound = 0.0;
    double UpperBound = 0.0;

protected:
    bool StoreValues() override;
};
