#pragma once
// The shears: crops the head and/or the tail of the piece. It has no length of its own; its roller
// child is the track to the next device and the only segment it adds to a calculation. Its
// technology keeps the length of the piece after cutting, which the layout root uses for the stock
// length at later devices and which the shears' step hands to the stock while a cropping is on.
// Item 0 of its heat-transfer group cools the piece over the roller.

#include "model/LayoutElement.h"
#include "model/Technology.h"

class CShearsTechnology : public CTechnology {
public:
    static constexpr int kSchema = 3;

    CShearsTechnology();

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    bool IsEqual(const CTechnology& other) const override;
    void Copy(const CTechnology& other) override;
    // "ShearsTechnology".
    std::string GetTypeName() const override;
    // Base defaults, the five values 0, schema 3.
    void SetDefaults() override;
    // The base values (files that lack them still load), "StockLenghtAfterCutting", and by the
    // read schema: 2 "ShearsSwicth" for both switches; above 2 the croppings and both switches.
    // A missing value fails the read.
    bool LoadXml(const plat::xml::Node& element) override;
    bool SaveXml(const plat::xml::Node& element) const override;

    bool IsOfKind(TechnologyKind kind) const override;
    // "StockLenghtAfterCutting", "ShearsHeadCropping", "ShearsTailCropping"; "ShearsHeadSwitch",
    // "ShearsTailSwitch".
    bool GetDoubleValue(std::string_view name, double& value) const override;
    bool SetDoubleValue(std::string_view name, double value) override;
    bool GetIntValue(std::string_view name, int& value) const override;
    bool SetIntValue(std::string_view name, int value) override;

    bool IsCropping() const { return ShearsHeadSwitch != 0 || ShearsTailSwitch != 0; }

    double StockLenghtAfterCutting = 0.0; // m
    double ShearsHeadCropping = 0.0;      // m
    double ShearsTailCropping = 0.0;      // m
    int ShearsHeadSwitch = 0;
    int ShearsTailSwitch = 0;
};

// The cropping as the technology dialog edits it, with what it computes and stores on OK.
struct SShearsCropping {
    // The largest share of the incoming length that may be cropped.
    static constexpr double kMinRemainingShare = 0.8;
    // A length after cropping this close to the incoming one is taken as the incoming one, m.
    static constexpr double kSnapDistance = 0.02;
    // Shown when more than the allowed share would be cropped.
    static constexpr unsigned kTooMuchCroppedMessageId = 33074;

    double StockLength = 0.0;  // m, the incoming length L
    double HeadCropping = 0.0; // mm
    double TailCropping = 0.0; // mm
    int HeadSwitch = 0;
    int TailSwitch = 0;
    double Area = 0.0;    // m², cross-section at the shears
    double Density = 0.0; // kg/m³

    // L less the switched-on croppings, m.
    double LengthAfterCropping() const;
    // The mass of what is cut off, kg.
    double CropMass() const;
    // A switched-on cropping of 0 is switched off.
    void SwitchOffEmptyCroppings();
    // What OK does: switches off empty croppings; refuses (false) when a cropping is on and less
    // than 80 % of L would remain; otherwise stores both switches, the croppings in m and the
    // length after cropping (L itself when within 2 cm of it) into the technology.
    bool Store(CShearsTechnology& technology);
};

class CShears : public CLayoutElement {
public:
    explicit CShears(CLayoutElement* parent = nullptr);
    ~CShears() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The roller's segment.
    int RegisterSegments(CStock& stock) override;
    // Hands the length after cutting to the stock while a cropping is on, then cools the piece
    // over the roller with item 0 of the shears' group.
    int CalculateTemperatures(CStock& stock) override;
    CTechnology* CreateDefaultTechnology() override;
    // The length after cutting: the incoming length less the switched-on croppings. False, nothing
    // changed, without a shears technology or a cross-section at the shears.
    bool RecalculateTechnology() override;
    CHtcGroup* CreateDefaultHtcGroup() override;
    std::string GetHtcName() const override;
    std::string GetTypeName() const override;
    // Margins 66 above, 50 below, 40 left and right for the standard symbol.
    void InitSymbolSize() override;
    // The roller of its track when it holds none.
    void AddDefaultChildren() override;
    // The name and frame and two blades: closed over a gap in the line while cropping, open and
    // grey otherwise, grey with a grey line in a switched-off branch.
    void Draw(plat::DC& dc) const override;
    // The dialogs the ui library registered for the class (DeviceEditors.h); 2 without them.
    int EditLayoutParameters(QWidget* parent = nullptr) override;
    int EditTechnologyParameters(QWidget* parent = nullptr) override;
    // Error 575 for a cropping that leaves the piece longer than it came, error 967 for a speed
    // after the shears below 1e-5 m/s, then the children; nothing without the roller or the
    // technology.
    void Validate(CInfoLayoutArray& list) override;
    bool IsContiSwitchOn() const override;

    bool IsOfKind(ElementKind kind) const override;

    // The length of the piece arriving at the shears: the stock volume before it over the
    // cross-section at its entry; 0 without a cross-section.
    double GetIncomingStockLength() const;
};

void RegisterShears();
