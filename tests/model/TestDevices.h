#pragma once
// Small devices, technologies, measuring points and a layout root made for the tests of the layout
// model. They answer the device queries the way the real devices will, and are registered in the
// factories like real ones, for the lifetime of a ScopedTestTypes.

#include "model/ElementFactory.h"
#include "model/LayoutElement.h"
#include "model/LayoutHtcGroup.h"
#include "model/Technology.h"

#include "materials/SlabRecord.h"
#include "thermal/HtcGroup.h"

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace modeltest {

// A technology with any values and kinds; the test devices make theirs from it.
class CTestTechnology : public CTechnology {
public:
    CTestTechnology() = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::string GetTypeName() const override { return m_typeName; }
    bool IsOfKind(TechnologyKind kind) const override { return m_kinds.count(kind) != 0; }
    bool GetDoubleValue(std::string_view name, double& value) const override;
    bool SetDoubleValue(std::string_view name, double value) override;
    bool GetIntValue(std::string_view name, int& value) const override;
    bool SetIntValue(std::string_view name, int value) override;
    bool IsEqual(const CTechnology& other) const override;
    void Copy(const CTechnology& other) override;
    // The base values, then every value of its own.
    bool SaveXml(const plat::xml::Node& element) const override;
    bool LoadXml(const plat::xml::Node& element) override;

    std::string m_typeName = "TestTechnology";
    std::set<TechnologyKind> m_kinds;
    std::map<std::string, double, std::less<>> m_doubles;
    std::map<std::string, int, std::less<>> m_ints;
    // Test seam: the save fails.
    bool m_failSave = false;
};

// Technologies of the kinds the tests use.
std::unique_ptr<CTestTechnology> MakeRollerTechnology(double speed = 0.0);
// A continuous roll-pass technology.
std::unique_ptr<CTestTechnology> MakeRollGapTechnology(double reduction = 0.0, int on = 1);
std::unique_ptr<CTestTechnology> MakeSpeedTechnology(TechnologyKind kind, const char* field);
std::unique_ptr<CTestTechnology> MakeLayoutTechnology();

// The values every test device keeps besides the element's.
class CTestDevice : public CLayoutElement {
public:
    explicit CTestDevice(CLayoutElement* parent = nullptr) : CLayoutElement(parent) {}

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    int GetId() const override { return m_id; }
    void SetId(int id) override { m_id = id; }
    int GetLink() const override { return m_link; }
    void SetLink(int link) override { m_link = link; }
    void SetMasterColor(COLORREF colour) override { m_masterColour = colour; }
    COLORREF GetMainLineColor() const override { return m_mainColour; }
    COLORREF GetBypassLineColor() const override { return m_bypassColour; }
    void SetMainLineColor(COLORREF colour) override { m_mainColour = colour; }
    void SetBypassLineColor(COLORREF colour) override { m_bypassColour = colour; }
    bool IsInActiveBranch(const CLayoutElement* child) const override;
    double GetOwnRollerLength() const override { return m_rollerLength; }
    void SetOwnRollerLength(double length) override { m_rollerLength = length; }
    void CopyFrom(const CLayoutElement& other) override;
    bool IsEqual(const CLayoutElement& other) const override;
    bool ReadLayoutVariables(const plat::xml::Node& node) override;

    int m_id = -1;
    int m_link = -1;
    COLORREF m_masterColour = 0;
    COLORREF m_mainColour = RGB(255, 0, 0);
    COLORREF m_bypassColour = RGB(255, 0, 0);
    // Of an intermediate switch: 0 the main stream is active, 1 the bypass.
    int m_activeBranch = 0;
    double m_rollerLength = 0.0;
    // Test seams: reading the layout values raises a DOM error; writing the element fails.
    bool m_throwOnRead = false;
    bool m_failWrite = false;
};

// One device class per family: its class name, type name, kinds, default technology and group.
struct SDeviceTraits {
    const char* className;
    const char* typeName;
    std::vector<ElementKind> kinds;
    std::function<std::unique_ptr<CTechnology>()> technology;
    std::function<std::unique_ptr<CHtcGroup>()> group;
};

template <const SDeviceTraits& Traits> class TTestDevice : public CTestDevice {
public:
    explicit TTestDevice(CLayoutElement* parent = nullptr) : CTestDevice(parent) { SetName(Traits.typeName); }

    static const plat::RuntimeClass* Class()
    {
        static const plat::RuntimeClass cls =
            plat::RuntimeClass::Make<TTestDevice>(Traits.className, 0xFFFF, CTestDevice::Class());
        return &cls;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    bool IsOfKind(ElementKind kind) const override
    {
        for (ElementKind own : Traits.kinds) {
            if (own == kind)
                return true;
        }
        return false;
    }
    std::string GetTypeName() const override { return Traits.typeName; }
    std::string GetHtcName() const override { return Traits.typeName; }
    CTechnology* CreateDefaultTechnology() override
    {
        std::unique_ptr<CTechnology> technology = Traits.technology ? Traits.technology() : nullptr;
        if (!technology)
            return CLayoutElement::CreateDefaultTechnology();
        CTechnology* raw = technology.get();
        AddTechnology(std::move(technology));
        SetCurrentTechnology(GetTechnologyCount() - 1);
        return raw;
    }
    CHtcGroup* CreateDefaultHtcGroup() override
    {
        std::unique_ptr<CHtcGroup> group = Traits.group ? Traits.group() : nullptr;
        if (!group)
            return CLayoutElement::CreateDefaultHtcGroup();
        CHtcGroup* raw = group.get();
        AddHtcGroup(std::move(group));
        SetCurrentHtcGroup(GetHtcGroupCount() - 1);
        return raw;
    }
    // A writer that fails when the test asks for it.
    bool WriteXml(const plat::xml::Node& parent) const override
    {
        return !m_failWrite && CLayoutElement::WriteXml(parent);
    }
};

extern const SDeviceTraits kRollerTraits;
extern const SDeviceTraits kWaterBoxRollerTraits;
extern const SDeviceTraits kRollGapTraits;
extern const SDeviceTraits kStandTraits;
extern const SDeviceTraits kStandGroupTraits;
extern const SDeviceTraits kMillTraits;
extern const SDeviceTraits kLoopTraits;
extern const SDeviceTraits kWaterBoxTraits;
extern const SDeviceTraits kWaterBoxSectionTraits;
extern const SDeviceTraits kStelmorTraits;
extern const SDeviceTraits kStelmorSectionTraits;
extern const SDeviceTraits kDescalerTraits;
extern const SDeviceTraits kSwitchTraits;
extern const SDeviceTraits kSwitchBeginTraits;
extern const SDeviceTraits kSwitchEndTraits;
extern const SDeviceTraits kCoilerTraits;
extern const SDeviceTraits kLayTableTraits;
extern const SDeviceTraits kHookCoolingTraits;
extern const SDeviceTraits kPlainTraits;
extern const SDeviceTraits kPointTraits;

using CTestRoller = TTestDevice<kRollerTraits>;
using CTestWaterBoxRoller = TTestDevice<kWaterBoxRollerTraits>;
using CTestRollGap = TTestDevice<kRollGapTraits>;
using CTestStand = TTestDevice<kStandTraits>;
using CTestStandGroup = TTestDevice<kStandGroupTraits>;
using CTestMill = TTestDevice<kMillTraits>;
using CTestLoop = TTestDevice<kLoopTraits>;
using CTestWaterBox = TTestDevice<kWaterBoxTraits>;
using CTestWaterBoxSection = TTestDevice<kWaterBoxSectionTraits>;
using CTestStelmor = TTestDevice<kStelmorTraits>;
using CTestStelmorSection = TTestDevice<kStelmorSectionTraits>;
using CTestDescaler = TTestDevice<kDescalerTraits>;
using CTestSwitch = TTestDevice<kSwitchTraits>;
using CTestSwitchBegin = TTestDevice<kSwitchBeginTraits>;
using CTestSwitchEnd = TTestDevice<kSwitchEndTraits>;
using CTestCoiler = TTestDevice<kCoilerTraits>;
using CTestLayTable = TTestDevice<kLayTableTraits>;
using CTestHookCooling = TTestDevice<kHookCoolingTraits>;
// A device of no family.
using CTestPlain = TTestDevice<kPlainTraits>;
// A measuring point.
using CTestPoint = TTestDevice<kPointTraits>;

// A layout root: its areas come from its slab and the rolling passes before an element.
class CTestLayout : public CTestDevice {
public:
    explicit CTestLayout(CLayoutElement* parent = nullptr);

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    bool IsOfKind(ElementKind kind) const override { return kind == ElementKind::Layout; }
    std::string GetTypeName() const override { return "TestLayout"; }
    CTechnology* CreateDefaultTechnology() override;
    CHtcGroup* CreateDefaultHtcGroup() override;
    double GetStockArea(const CLayoutElement& element, bool before, bool perStrand) const override;
    double GetStockLengthAt(const CLayoutElement& element, bool inclusive) const override;
    CSlabDbRecord* GetSlabRecord() const override { return m_hasSlab ? &m_slab : nullptr; }
    int GetLayoutType() const override { return m_layoutType; }

    // A square slab of the side (m).
    void SetSquareSlab(double side);

    mutable CSlabDbRecord m_slab;
    bool m_hasSlab = false;
    int m_layoutType = -1;
    double m_stockLength = 0.0;
};

// Registers the test devices under their type names (and any others the test adds) for the
// lifetime of the object; what was registered before under those names comes back afterwards.
class ScopedTestTypes {
public:
    ScopedTestTypes();
    ~ScopedTestTypes();
    ScopedTestTypes(const ScopedTestTypes&) = delete;
    ScopedTestTypes& operator=(const ScopedTestTypes&) = delete;

    void AddElement(const std::string& typeName, ElementFactory factory);
    void AddTechnologyElement(const std::string& typeName, TechnologyElementFactory factory);
    template <class T> void AddElementClass(const std::string& typeName)
    {
        AddElement(typeName, [](CLayoutElement* parent) -> std::unique_ptr<CLayoutElement> {
            return std::make_unique<T>(parent);
        });
    }

private:
    std::vector<std::pair<std::string, ElementFactory>> m_elements;
    std::vector<std::pair<std::string, TechnologyElementFactory>> m_technologyElements;
};

// Builds a child of class T under the parent, gives it the parent's variant counts and current
// indices, and returns it.
template <class T> T* Add(CLayoutElement& parent)
{
    auto* child = static_cast<T*>(parent.AddChild(std::make_unique<T>(&parent)));
    child->EnsureTechnologyCount(parent.GetTechnologyCount());
    child->EnsureHtcGroupCount(parent.GetHtcGroupCount());
    child->SetCurrentTechnology(parent.GetCurrentTechnologyIndex());
    child->SetCurrentHtcGroup(parent.GetCurrentHtcGroupIndex());
    return child;
}

// The speed value of an element's current technology by name.
double Value(const CLayoutElement* element, const char* name);
int IntValue(const CLayoutElement* element, const char* name);
void SetValue(CLayoutElement* element, const char* name, double value);
void SetIntValue(CLayoutElement* element, const char* name, int value);

// Checks the invariants of the variants over a tree: equal counts and current indices everywhere,
// current indices inside the arrays or -1, parents naming their holders, technology elements owned
// by their device. Returns the first violation found, empty when there is none.
std::string CheckVariantInvariants(const CLayoutElement& root);

} // namespace modeltest
