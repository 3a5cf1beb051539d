// Fuzz target for layout and process files: the layout root reads the "Layout" element with its
// device tree, technologies, measuring points and heat-transfer sets, and runs its after-load steps.
// A root that reads must hold equal variant counts and current indices inside them everywhere; it
// is then arranged in rows, its speeds recalculated, validated, taken through the calculation walk,
// written back and read again. Stand-in devices of every family the root asks about are registered
// under names of their own, with technologies that keep the values the root reads and writes.

#include "LayoutReading.h"

#include "conditions/Register.h"
#include "graph/Register.h"
#include "materials/Register.h"
#include "model/ElementFactory.h"
#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "model/LayoutElementRow.h"
#include "model/Register.h"
#include "model/Technology.h"
#include "model/base/Register.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/MessageBox.h"
#include "platform/store/Xml.h"
#include "settings/Register.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/Register.h"
#include "thermal/Stock.h"

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kDoubleValues[] = {"RollerSpeed",           "StockExitSpeed",         "Reduction",
                                         "StockExitCrossSection", "WBSectionSpeed",         "StSectSpeed",
                                         "DescalerSpeed",         "StockLenghtAfterCutting"};
constexpr const char* kIntValues[] = {"RollGapSwitch", "Stream",           "Slitting",
                                      "SurfaceType",   "ShearsHeadSwitch", "ShearsTailSwitch"};

// A technology of any families that keeps every value the layout root reads or writes.
class CFuzzTechnology : public CTechnology {
public:
    static const plat::RuntimeClass* Class()
    {
        static const plat::RuntimeClass cls =
            plat::RuntimeClass::Make<CFuzzTechnology>("CFuzzTechnology", 0xFFFF, CTechnology::Class());
        return &cls;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::string GetTypeName() const override { return "FuzzTechnology"; }
    bool IsOfKind(TechnologyKind kind) const override
    {
        for (TechnologyKind own : kinds) {
            if (own == kind)
                return true;
        }
        return false;
    }
    bool GetDoubleValue(std::string_view name, double& value) const override
    {
        return Get(doubles, name, value);
    }
    bool SetDoubleValue(std::string_view name, double value) override { return Set(doubles, name, value); }
    bool GetIntValue(std::string_view name, int& value) const override { return Get(ints, name, value); }
    bool SetIntValue(std::string_view name, int value) override { return Set(ints, name, value); }
    void Copy(const CTechnology& other) override
    {
        CTechnology::Copy(other);
        if (const auto* fuzz = plat::DynamicDowncast<CFuzzTechnology>(&other)) {
            kinds = fuzz->kinds;
            doubles = fuzz->doubles;
            ints = fuzz->ints;
        }
    }
    bool LoadXml(const plat::xml::Node& element) override
    {
        if (!CTechnology::LoadXml(element))
            return false;
        for (const char* name : kDoubleValues)
            ReadXmlDouble(name, doubles[name], element);
        for (const char* name : kIntValues)
            ReadXmlInt(name, ints[name], element);
        return true;
    }
    bool SaveXml(const plat::xml::Node& element) const override
    {
        if (!CTechnology::SaveXml(element))
            return false;
        for (const auto& [name, value] : doubles) {
            if (!WriteXmlDouble(name, value, element))
                return false;
        }
        for (const auto& [name, value] : ints) {
            if (!WriteXmlInt(name, value, element))
                return false;
        }
        return true;
    }

    std::vector<TechnologyKind> kinds;
    std::map<std::string, double, std::less<>> doubles;
    std::map<std::string, int, std::less<>> ints;

private:
    template <class T>
    static bool Get(const std::map<std::string, T, std::less<>>& map, std::string_view name, T& value)
    {
        auto it = map.find(name);
        if (it == map.end())
            return false;
        value = it->second;
        return true;
    }
    template <class T>
    static bool Set(std::map<std::string, T, std::less<>>& map, std::string_view name, T value)
    {
        auto it = map.find(name);
        if (it == map.end())
            return false;
        it->second = value;
        return true;
    }
};

struct SFuzzFamily {
    const char* className;
    const char* typeName;
    std::vector<ElementKind> kinds;
    std::vector<TechnologyKind> technology;
};

template <const SFuzzFamily& Family> class TFuzzDevice : public CLayoutElement {
public:
    explicit TFuzzDevice(CLayoutElement* parent = nullptr) : CLayoutElement(parent)
    {
        SetName(Family.typeName);
    }

    static const plat::RuntimeClass* Class()
    {
        static const plat::RuntimeClass cls =
            plat::RuntimeClass::Make<TFuzzDevice>(Family.className, 0xFFFF, CLayoutElement::Class());
        return &cls;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::string GetTypeName() const override { return Family.typeName; }
    bool IsOfKind(ElementKind kind) const override
    {
        for (ElementKind own : Family.kinds) {
            if (own == kind)
                return true;
        }
        return false;
    }
    CTechnology* CreateDefaultTechnology() override
    {
        auto technology = std::make_unique<CFuzzTechnology>();
        technology->kinds = Family.technology;
        for (const char* name : kDoubleValues)
            technology->doubles[name] = 0.0;
        for (const char* name : kIntValues)
            technology->ints[name] = 0;
        CTechnology* raw = technology.get();
        AddTechnology(std::move(technology));
        SetCurrentTechnology(GetTechnologyCount() - 1);
        return raw;
    }
    int GetId() const override { return m_id; }
    void SetId(int id) override { m_id = id; }
    int GetLink() const override { return m_link; }
    void SetLink(int link) override { m_link = link; }
    double GetLength() const override { return 1.0; }

private:
    int m_id = -1;
    int m_link = -1;
};

using K = ElementKind;
using T = TechnologyKind;
const SFuzzFamily kRoller{"CFuzzRoller", "FuzzRoller", {K::Roller}, {T::RollerTechnology}};
const SFuzzFamily kRollGap{"CFuzzRollGap",
                           "FuzzRollGap",
                           {K::RollGapBase, K::RollGap},
                           {T::RollGapTechnology, T::ContinuousRollGapTechnology}};
const SFuzzFamily kStand{"CFuzzStand", "FuzzStand", {K::StandBase, K::Stand}, {}};
const SFuzzFamily kStandGroup{"CFuzzStandGroup", "FuzzStandGroup", {K::StandGroupBase, K::StandGroup}, {}};
const SFuzzFamily kMill{"CFuzzMill", "FuzzMill", {K::Mill}, {}};
const SFuzzFamily kFurnace{"CFuzzFurnace", "FuzzFurnace", {K::Furnace}, {}};
const SFuzzFamily kShears{"CFuzzShears", "FuzzShears", {K::Shears}, {T::ShearsTechnology}};
const SFuzzFamily kSwitch{"CFuzzSwitch", "FuzzSwitch", {K::IntermediateSwitch}, {}};
const SFuzzFamily kSwitchEnd{
    "CFuzzSwitchEnd", "FuzzSwitchEnd", {K::IntermediateSwitchBreakBase, K::IntermediateSwitchEnd}, {}};
const SFuzzFamily kCoiler{"CFuzzCoiler", "FuzzCoiler", {K::EndingDevice, K::Coiler}, {}};
const SFuzzFamily kStelmor{"CFuzzStelmor", "FuzzStelmor", {K::Stelmor}, {}};
const SFuzzFamily kSection{
    "CFuzzSection", "FuzzSection", {K::WaterBoxSection}, {T::WaterBoxSectionTechnology}};

template <const SFuzzFamily& Family> void RegisterFamily()
{
    plat::RuntimeClass::Register(TFuzzDevice<Family>::Class());
    RegisterElementClass<TFuzzDevice<Family>>(Family.typeName);
}

void RegisterFuzzDevices()
{
    plat::RuntimeClass::Register(CFuzzTechnology::Class());
    RegisterFamily<kRoller>();
    RegisterFamily<kRollGap>();
    RegisterFamily<kStand>();
    RegisterFamily<kStandGroup>();
    RegisterFamily<kMill>();
    RegisterFamily<kFurnace>();
    RegisterFamily<kShears>();
    RegisterFamily<kSwitch>();
    RegisterFamily<kSwitchEnd>();
    RegisterFamily<kCoiler>();
    RegisterFamily<kStelmor>();
    RegisterFamily<kSection>();
}

// Every element holds the root's variant counts and current indices, inside them or -1.
void CheckVariants(const CLayoutElement& element, const CLayoutElement& root)
{
    auto inside = [](int index, int count) { return index == -1 || (index >= 0 && index < count); };
    if (element.GetTechnologyCount() != root.GetTechnologyCount() ||
        element.GetHtcGroupCount() != root.GetHtcGroupCount() ||
        element.GetCurrentTechnologyIndex() != root.GetCurrentTechnologyIndex() ||
        element.GetCurrentHtcGroupIndex() != root.GetCurrentHtcGroupIndex() ||
        !inside(element.GetCurrentTechnologyIndex(), element.GetTechnologyCount()) ||
        !inside(element.GetCurrentHtcGroupIndex(), element.GetHtcGroupCount()))
        __builtin_trap();
    for (int i = 0; i < element.GetChildCount(); ++i) {
        if (element.GetChild(i)->GetParent() != &element)
            __builtin_trap();
        CheckVariants(*element.GetChild(i), root);
    }
}

void Exercise(CLayout& layout)
{
    CMainLayoutRow main;
    layout.SetWidthLimit(800);
    main.AddElement(&layout);
    main.AlignElements();
    layout.HitTestSelect(100, 100);
    layout.FindItemAt(50, 50);

    layout.UpdateShearsStockLengths();
    layout.RecalculateSpeeds();
    CInfoLayoutArray list;
    layout.Validate(list);
    int groups = 0;
    int rollGaps = 0;
    layout.FindPass(&layout, 50, groups, rollGaps);
    for (CLayoutElement* child = layout.GetFirstChild(); child; child = child->GetNext()) {
        layout.GetStockArea(*child, false, true);
        layout.GetSpeedCouplingFlags(child);
    }

    CMeasuringDevice device;
    CStock stock;
    stock.SetMeasuringDevice(&device);
    layout.RegisterSegments(stock);
    layout.CalculateTemperatures(stock);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered =
        (RegisterModelBase(), RegisterGraph(), RegisterSettings(), RegisterMaterials(), RegisterConditions(),
         RegisterThermal(), RegisterModel(), RegisterFuzzDevices(), true);
    (void)registered;
    static plat::MessageBoxRecorder quiet; // value readers report DOM errors in boxes

    plat::xml::Document document;
    if (!document.LoadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    try {
        CLayout layout;
        if (!fuzzing::ReadLayout(layout, document))
            return 0;
        CheckVariants(layout, layout);
        Exercise(layout);

        CLayout reread;
        if (fuzzing::WriteAndReadAgain(layout, reread))
            CheckVariants(reread, reread);
    } catch (const plat::ComError&) {
        // A reader may leave a DOM failure to its caller; that is a clean refusal.
    }
    quiet.Clear();
    return 0;
}
