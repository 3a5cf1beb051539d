#pragma once
// Heat-transfer groups of the devices whose heat transfer is more than one plain template: the roll
// gap (two templates per collection), the model group with its choice between standard tables and a
// parametric heat transfer, the water-box section, the water box with its parametric water-cooling
// formula, and the roller conveyor (Stelmor), whose templates are an open-cover and a closed-cover
// item. The roll-gap, water-box-section and water-box groups also bring a group stored in an older
// arrangement into line with the device's standard file (ConvertFromFile).

#include "thermal/HtcGroup.h"
#include "thermal/HtcRecords.h"

#include <memory>
#include <string>

// Inputs of the parametric water-box formula, filled by the water-box roller's step.
struct SWaterBoxParametricArgs {
    double d1 = 0.0; // inner diameter of the water tube, m
    double d2 = 0.0; // diameter of the piece, m
    double P = 0.0;  // water pressure, bar
    double Tw = 0.0; // water temperature, °C
    double V = 0.0;  // base of the third power factor, a value of the water box
    double K1 = 0.0; // factors
    double K2 = 0.0;
    double K3 = 0.0;
    double E1 = 0.0; // exponents
    double E2 = 0.0;
    double E3 = 0.0;
};

// Values of CHtcGroupModel::Model.
inline constexpr int kHtcModelStandard = 0;   // tables from the heat items
inline constexpr int kHtcModelParametric = 1; // the water-box formula, or the cover items' correlations

// The group of a roll gap: heat items, two per collection.
class CHtcGroupRollGap : public CHtcGroupEx {
public:
    CHtcGroupRollGap();
    CHtcGroupRollGap(const CHtcGroupRollGap& other);
    CHtcGroupRollGap& operator=(const CHtcGroupRollGap& other)
    {
        CHtcGroup::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::unique_ptr<CHtcGroup> Clone() const override;
    // Two templates per collection; the file is not read and the changed flag is not set.
    bool ConvertFromFile(const std::string& path, bool& changed) override;
};

// A group with a selector between standard and parametric heat transfer (Model), stored after the
// collection values as "Model".
class CHtcGroupModel : public CHtcGroupEx {
public:
    CHtcGroupModel();
    CHtcGroupModel(const CHtcGroupModel& other);
    CHtcGroupModel& operator=(const CHtcGroupModel& other)
    {
        CHtcGroup::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::unique_ptr<CHtcGroup> Clone() const override;
    // Model equal, then the plain group comparison; false for a group outside the model family.
    bool IsEqual(const CHtcGroup& other) const override;
    // The plain group copy, then Model when the other group is of the model family.
    void Copy(const CHtcGroup& other) override;

    int GetModel() const { return Model; }
    void SetModel(int model) { Model = model; }

protected:
    // The collection values, then "Model".
    bool WriteGroupValues(const plat::xml::Node& parent) const override;
    // The collection values, then "Model", which is required above stored schema 1 and 0 below;
    // the three are set together.
    bool ReadGroupValues(const plat::xml::Node& parent, int heatCount) override;

    int Model = kHtcModelStandard;
};

// The group of a water-box section: heat items.
class CHtcGroupWaterBoxSection : public CHtcGroupEx {
public:
    CHtcGroupWaterBoxSection();
    CHtcGroupWaterBoxSection(const CHtcGroupWaterBoxSection& other);
    CHtcGroupWaterBoxSection& operator=(const CHtcGroupWaterBoxSection& other)
    {
        CHtcGroup::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::unique_ptr<CHtcGroup> Clone() const override;
    // When the collection size differs from the standard file's, every collection this group had is
    // replaced by a copy of the file's active collection; ActiveCollection stays. False when the file
    // does not load or its active collection is incomplete (the group then holds what was rebuilt).
    bool ConvertFromFile(const std::string& path, bool& changed) override;
};

// The group of a water box: heat items, and the parametric water-cooling formula that its rollers
// use while the water is on and Model is parametric.
class CHtcGroupWaterBox : public CHtcGroupModel {
public:
    CHtcGroupWaterBox();
    CHtcGroupWaterBox(const CHtcGroupWaterBox& other);
    CHtcGroupWaterBox& operator=(const CHtcGroupWaterBox& other)
    {
        CHtcGroup::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::unique_ptr<CHtcGroup> Clone() const override;
    // When the collection size differs from the standard file's, the group becomes one collection,
    // a copy of the file's active collection, and that collection is active; Model stays.
    bool ConvertFromFile(const std::string& path, bool& changed) override;

    // The heat items serve the rollers only in the parametric mode (while the water is off); in the
    // standard mode each roller uses its own group, so these fail.
    bool ComputeHtcTable(int i, SHtcTable& table) const override;
    bool GetEmissivity(int i, double& emissivity) const override;
    // Standard: the radiation is folded in; parametric: the table stays as it is (true); any other
    // Model: false.
    bool AddRadiation(SHtcTable& table, double emissivity) const override;

    // alfa = (d2²/d1²)^E1 · K1 · K2 · P^E2 · K3 · V^E3, as the rows (0 °C, alfa) and (1200 °C, alfa)
    // of a cleared table with the water temperature as ambient. False, table untouched, when d1, d2
    // or P is not above 0, the powers and factors give no finite coefficient of at least 0, or the
    // water temperature is not usable (IsUsableTemperature).
    static bool ComputeParametricHtc(const SWaterBoxParametricArgs& args, SHtcTable& table);
};

// The group of a roller conveyor: one open-cover and one closed-cover item per collection, the open
// cover first. Its tables come from ComputeHtcTable with an argument record; the table operations of
// the heat items all fail. Stored as "OpenCover" and "ClosedCover" elements.
class CHtcGroupStelmor : public CHtcGroupModel {
public:
    CHtcGroupStelmor();
    CHtcGroupStelmor(const CHtcGroupStelmor& other);
    CHtcGroupStelmor& operator=(const CHtcGroupStelmor& other)
    {
        CHtcGroup::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::unique_ptr<CHtcGroup> Clone() const override;
    // "Assembly" with one "OpenCover" or "ClosedCover" element per cover item, then "ObjectSchema",
    // "CountInCollection", "ActiveCollection" and "Model".
    bool SaveToFile(const std::string& path) const override;
    // The cover items of "Assembly" ("Heat" elements are skipped); "CountInCollection" and
    // "ActiveCollection" are required and the numbers of open and closed covers must match. A group
    // read from its own file is parametric (Model 1) whatever the file says.
    bool LoadFromFile(const std::string& path) override;
    // The model group's values (and any heat items held), then the cover elements.
    bool WriteXml(const plat::xml::Node& element) const override;
    // The model group's read; a group stored before the cover items existed (schema below 5) gets a
    // default open-cover and closed-cover item as its one collection, else the cover elements are
    // read and their numbers must match. The cover items come first, in the order read, and any heat
    // items an older group held follow them, so that items 0 and 1 are the covers the conveyor uses.
    bool ReadXml(const plat::xml::Node& element) override;

    // Always false: the conveyor's tables come from the cover items.
    bool ComputeHtcTable(int i, SHtcTable& table) const override;
    bool GetEmissivity(int i, double& emissivity) const override;
    bool AddRadiation(SHtcTable& table, double emissivity) const override;

    // The parametric table of the item at an index of the whole item array (so of the first
    // collection): the item fills the argument record (a cover item takes only the record of its own
    // kind) and the record's table is copied out. False, table untouched, without such an item or
    // when it cannot fill the record.
    bool ComputeHtcTable(CHtcGroupItemArgs& args, SHtcTable& table, int index) const;

private:
    // Appends one "OpenCover" or "ClosedCover" element per cover item to parent.
    bool WriteCoverItems(const plat::xml::Node& parent) const;
    // Appends an item per "OpenCover" and "ClosedCover" child of parent, which then reads the
    // element; false at the first failure or when the numbers of open and closed covers differ.
    bool ReadCoverItems(const plat::xml::Node& parent);
};
