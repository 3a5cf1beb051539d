#pragma once
// The items of a heat-transfer group: each is one heat-transfer condition of a device and fills the
// table (SHtcTable) that the stock's temperature step uses. The heat item holds a heat condition;
// the roller-conveyor cover items compute the coefficients of wire loops in air from the air
// correlations, the conveyor's geometry and correction factors. Also the device-facing entry
// GetHtcTable that asks a group for the table and emissivity of one of its items.

#include "thermal/HtcRecords.h"

#include "platform/core/RuntimeClass.h"
#include "platform/store/Xml.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CHeat;
class CHtcGroup;
class QWidget;

// Dialog results of the item editors.
inline constexpr int kHtcItemEditOk = 1;
inline constexpr int kHtcItemEditCancel = 2;

// A template of a heat-transfer group.
class CHtcGroupItem : public plat::Object {
public:
    ~CHtcGroupItem() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // A deep copy of the same class.
    virtual std::unique_ptr<CHtcGroupItem> Clone() const = 0;
    virtual std::string GetDescription() const = 0;
    virtual void SetDescription(const std::string& text) = 0;
    virtual std::string GetName() const = 0;
    virtual void SetName(const std::string& text) = 0;
    // Opens the item's editor modally; kHtcItemEditOk or kHtcItemEditCancel.
    virtual int Edit(QWidget* parent) = 0;
    // Computes the heat-transfer table into the argument object of the item's kind; false for an
    // argument object of another kind or when the table cannot be made (it may be partly written).
    virtual bool FillArguments(CHtcGroupItemArgs& args) const = 0;
    virtual bool GetEmissivity(double& emissivity) const = 0;
    virtual bool ReadXml(const plat::xml::Node& node) = 0;
    virtual bool WriteXml(const plat::xml::Node& node) const = 0;
    virtual bool IsEqual(const CHtcGroupItem& other) const = 0;
    virtual void Copy(const CHtcGroupItem& other) = 0;

protected:
    CHtcGroupItem() = default;
    CHtcGroupItem(const CHtcGroupItem&) : plat::Object() {}
    CHtcGroupItem& operator=(const CHtcGroupItem&) { return *this; }
};

// An item holding one heat condition with a constant or tabulated coefficient. Its name and
// description are the condition's. It is stored as the condition's "Heat" element.
class CHtcGroupHeatItem : public CHtcGroupItem {
public:
    CHtcGroupHeatItem();
    CHtcGroupHeatItem(const CHtcGroupHeatItem& other);
    CHtcGroupHeatItem& operator=(const CHtcGroupHeatItem& other);
    ~CHtcGroupHeatItem() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::unique_ptr<CHtcGroupItem> Clone() const override;
    std::string GetDescription() const override;
    void SetDescription(const std::string& text) override;
    // Empty when the item holds no condition.
    std::string GetName() const override;
    void SetName(const std::string& text) override;
    // The heat-condition editor (registered in HtcItemEditors); kHtcItemEditCancel at once without
    // a condition or without an editor.
    int Edit(QWidget* parent) override;
    // Ambient temperature from the medium temperature, rows from the coefficient: a constant c
    // gives (0, c) and (1500, c), a point table its points. False for another kind of coefficient,
    // for a table of more rows than SHtcTable holds, and without a condition; false too for a
    // medium temperature, row temperature or coefficient that is not usable (IsUsableTemperature,
    // IsUsableCoefficient): a damaged file fails the calculation instead of feeding it.
    bool FillArguments(CHtcGroupItemArgs& args) const override;
    // The constant emissivity of the condition; false, value untouched, without a condition, for a
    // tabulated emissivity and for one outside 0 … 1.
    bool GetEmissivity(double& emissivity) const override;
    // Reads a "Heat" element into the held condition; false when it does not read or the item
    // holds no condition (the held condition then stays as it was).
    bool ReadXml(const plat::xml::Node& node) override;
    // Appends the condition's "Heat" element to node; false without a condition.
    bool WriteXml(const plat::xml::Node& node) const override;
    bool IsEqual(const CHtcGroupItem& other) const override;
    void Copy(const CHtcGroupItem& other) override;

    // The constant medium temperature of the condition (°C), as the ambient temperature of the
    // item's table. False, value untouched, when it is not available: without a condition, for a
    // tabulated medium temperature (as FillArguments refuses it) and for one that is not usable.
    bool GetMediumTemperature(double& temperature) const;

    // The held condition; null when the item holds none.
    CHeat* GetHeat() { return m_pHeat.get(); }
    const CHeat* GetHeat() const { return m_pHeat.get(); }
    // Replaces the held condition (null leaves the item without one).
    void SetHeat(std::unique_ptr<CHeat> heat);

private:
    std::unique_ptr<CHeat> m_pHeat;
};

// Row of the closed-cover air-temperature table.
struct SAirSurfaceTemperItem {
    double SurfaceTemperature = 0.0; // °C
    double AirTemperature = 0.0;     // °C
};

// Row of the open-cover air-speed table.
struct SAirSpeedItem {
    double FanIntensity = 0.0; // %
    double Speed = 0.0;        // m/s
};

// Common part of the roller-conveyor cover items: air temperature, emissivity, description and
// the packing factor of the loops.
class CHtcGroupStelmorBaseItem : public CHtcGroupItem {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::string GetDescription() const override { return Description; }
    void SetDescription(const std::string& text) override { Description = text; }
    // Does nothing: the cover items carry fixed names.
    void SetName(const std::string&) override {}
    // Emissivity; false, value untouched, for one outside 0 … 1.
    bool GetEmissivity(double& emissivity) const override;
    // "ObjectSchema" (optional), then "AirTemperature", "Emissivity" and "Description", which must
    // all be present before any field is set.
    bool ReadXml(const plat::xml::Node& node) override;
    // The four base elements; false at the first failure.
    bool WriteXml(const plat::xml::Node& node) const override;
    // Other is a cover item with exactly equal AirTemperature and Emissivity and an equal
    // description; ObjectSchema is not compared.
    bool IsEqual(const CHtcGroupItem& other) const override;
    void Copy(const CHtcGroupItem& other) override;

    // The loop-packing factor of the conveyor for the packing coefficient Kp, in (0, 1]; false when
    // a speed or a diameter of the arguments is not above 0 or the factor is not above 0.
    bool ComputePackingFactor(const CHtcGroupStelmorItemArgs& args, double Kp, double& factor) const;

    // The schema number of the stored item: 0 until the item is read (the stored number) or
    // written (the number it writes).
    mutable int ObjectSchema = 0;
    double AirTemperature = 20.0; // °C
    double Emissivity = 0.0;
    std::string Description;

protected:
    CHtcGroupStelmorBaseItem() = default;
    CHtcGroupStelmorBaseItem(const CHtcGroupStelmorBaseItem&) = default;
    CHtcGroupStelmorBaseItem& operator=(const CHtcGroupStelmorBaseItem&) = default;

    // The rows of a cover table from AirTemperature to 1200 °C with their coefficients:
    // convective(t) must be above 0, the radiation part is multiplied by packing · radiation.
    // False for an unusable air temperature or emissivity, or a row coefficient that is not usable.
    bool FillCoverRows(SHtcTable& table, const std::function<double(double)>& convective, double packing,
                       double radiation) const;
};

// Wire loops under closed covers: natural convection and radiation, with the air temperature
// under the covers optionally taken from a table over the wire's surface temperature.
class CHtcGroupStelmorClosedCoverItem : public CHtcGroupStelmorBaseItem {
public:
    // Rows (0, 0) and (100, 0), AirTemperature 20, Emissivity 0.
    CHtcGroupStelmorClosedCoverItem();
    CHtcGroupStelmorClosedCoverItem(const CHtcGroupStelmorClosedCoverItem&) = default;
    CHtcGroupStelmorClosedCoverItem& operator=(const CHtcGroupStelmorClosedCoverItem&) = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::unique_ptr<CHtcGroupItem> Clone() const override;
    // "Closed covers".
    std::string GetName() const override;
    // The closed-cover dialog (registered in HtcItemEditors); the item is restored unless it ends
    // with kHtcItemEditOk. kHtcItemEditCancel without a dialog.
    int Edit(QWidget* parent) override;
    // Needs CHtcGroupStelmorClosedCoversArgs; false too for an ambient temperature (from the air
    // table or AirTemperature) that is not usable.
    bool FillArguments(CHtcGroupItemArgs& args) const override;
    bool ReadXml(const plat::xml::Node& node) override;
    bool WriteXml(const plat::xml::Node& node) const override;
    bool IsEqual(const CHtcGroupItem& other) const override;
    void Copy(const CHtcGroupItem& other) override;

    const std::vector<SAirSurfaceTemperItem>& GetAirSurfaceTemperItems() const { return m_airTable; }
    void SetAirSurfaceTemperItems(const std::vector<SAirSurfaceTemperItem>& rows) { m_airTable = rows; }
    // The air temperature of the table at a surface temperature: the end rows' values outside the
    // table, linear in between, 0 for an empty table.
    double GetAirTemperatureAt(double surfaceTemperature) const;

    int UseAirTable = 0; // nonzero: the ambient temperature comes from the table

private:
    std::vector<SAirSurfaceTemperItem> m_airTable;
};

// Wire loops under open covers: natural convection in still air, forced convection with the fans
// on, and radiation.
class CHtcGroupStelmorOpenCoverItem : public CHtcGroupStelmorBaseItem {
public:
    // Rows (0, 0) and (100, 0), AirSpeed 20, AirTemperature 20, Emissivity 0.8.
    CHtcGroupStelmorOpenCoverItem();
    CHtcGroupStelmorOpenCoverItem(const CHtcGroupStelmorOpenCoverItem&) = default;
    CHtcGroupStelmorOpenCoverItem& operator=(const CHtcGroupStelmorOpenCoverItem&) = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::unique_ptr<CHtcGroupItem> Clone() const override;
    // "Opened covers".
    std::string GetName() const override;
    // The open-cover dialog (registered in HtcItemEditors); restored unless kHtcItemEditOk.
    int Edit(QWidget* parent) override;
    // Needs CHtcGroupStelmorOpenedCoversArgs.
    bool FillArguments(CHtcGroupItemArgs& args) const override;
    bool ReadXml(const plat::xml::Node& node) override;
    bool WriteXml(const plat::xml::Node& node) const override;
    bool IsEqual(const CHtcGroupItem& other) const override;
    void Copy(const CHtcGroupItem& other) override;

    const std::vector<SAirSpeedItem>& GetAirItems() const { return m_airItems; }
    void SetAirItems(const std::vector<SAirSpeedItem>& rows) { m_airItems = rows; }
    // The air speed of the table at a fan intensity, looked up like GetAirTemperatureAt.
    double GetAirSpeedAt(double fanIntensity) const;

    double AirSpeed = 20.0; // m/s at fan intensity 100 %
    int UseTable = 0;       // nonzero: the air speed comes from the table

private:
    std::vector<SAirSpeedItem> m_airItems;
};

// The editors of the items live in the dialog libraries above this one, which register them here
// at start-up. An editor edits the item in place and returns the dialog result.
struct HtcItemEditors {
    std::function<int(CHtcGroupHeatItem&, QWidget*)> heat;
    std::function<int(CHtcGroupStelmorClosedCoverItem&, QWidget*)> closedCover;
    std::function<int(CHtcGroupStelmorOpenCoverItem&, QWidget*)> openCover;
};
HtcItemEditors& GetHtcItemEditors();

// The table of item tableIndex of the group's active collection with the radiation of the
// emissivity of item emissivityIndex folded in, and that emissivity. False without a group, for a
// group that gives no tables, and at the first failing step.
bool GetHtcTableOfGroup(const CHtcGroup* group, SHtcTable& table, double& emissivity, int tableIndex,
                        int emissivityIndex);
// GetHtcTableOfGroup with the same index for table and emissivity.
bool GetHtcTable(const CHtcGroup* group, SHtcTable& table, double& emissivity, int index);
