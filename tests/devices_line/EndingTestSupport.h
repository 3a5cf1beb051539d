#pragma once
// Builders of the ending-device and switch tests beside the line-device ones: heat-transfer groups
// of constant templates with any medium and emissivity, technologies read from whole texts, a thin
// rod, the step ends of a cooling and the validation as message ids.

#include "DeviceTestSupport.h"

#include "devices/line/IntermediateSwitch.h"
#include "devices/line/Roller.h"

#include "model/Layout.h"

#include "model/InfoLayout.h"
#include "model/LayoutElement.h"
#include "model/Technology.h"

#include "conditions/Heat.h"
#include "platform/core/Strings.h"
#include "thermal/HtcGroup.h"
#include "thermal/HtcItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace endtest {

using linetest::ReadElement;
using linetest::SteelProperties;
using linetest::WriteElement;
using linetest::WriteTechnology;

// A heat template with a constant coefficient (W/m²K), medium temperature (°C) and emissivity.
struct SHeatValues {
    double alpha = 10.0;
    double medium = 30.0;
    double emissivity = 0.0;
};

// Replaces the group's items by one collection of constant templates.
inline void FillGroup(CHtcGroup& group, const std::vector<SHeatValues>& items)
{
    group.RemoveAll();
    for (const SHeatValues& values : items) {
        auto item = std::make_unique<CHtcGroupHeatItem>();
        CHeat& heat = *item->GetHeat();
        heat.Name = "Test";
        heat.ALPHA.SetConstant(values.alpha);
        heat.MTEMP.SetConstant(values.medium);
        heat.EMISS.SetConstant(values.emissivity);
        group.AddItem(std::move(item));
    }
    group.SetCountInCollection(static_cast<int>(items.size()));
    group.SetActiveCollection(0);
}

// A rod of 5.5 mm at a flat temperature with its measuring device.
struct SRod : stock_test::StockRig {
    explicit SRod(double T0 = 900.0, double R = 0.00275)
        : StockRig(R, T0, SteelProperties(), stock_test::ConstantHtc(0.0, 30.0))
    {
    }
};

// Reads the technology with the read schema from the document element of the text.
inline bool ReadTechnologyXml(CTechnology& technology, const std::string& xml, int schema)
{
    plat::xml::Document document;
    if (!document.LoadFromMemory(xml))
        return false;
    technology.SetReadSchema(schema);
    return technology.LoadXml(document.DocumentElement());
}

// The base values a technology element needs, and the technology element around a body.
inline std::string TechnologyXml(const std::string& tag, const std::string& body)
{
    return "<" + tag + ">" + body +
           "<Name>T</Name><Description></Description><ContiSwitch>1</ContiSwitch>"
           "<TechnologyElements/></" +
           tag + ">";
}

// The recorded time at which each of the last `steps` temperature steps ended, taken from the
// measuring device's history from index `from` on (each step records the same number of
// sub-steps).
inline std::vector<double> StepEnds(const CMeasuringDevice& device, int from, int steps)
{
    const int count = device.GetTimeCount() - from;
    std::vector<double> ends;
    if (steps <= 0 || count % steps != 0)
        return ends;
    const int perStep = count / steps;
    for (int k = 1; k <= steps; ++k)
        ends.push_back(device.GetTime(from + k * perStep - 1));
    return ends;
}

// The element's validation as the string ids of its items, in order, each an error (an item of
// another kind or of a text among none of the ids gives -1).
inline std::vector<int> ValidationErrors(CLayoutElement& element, std::initializer_list<unsigned> ids)
{
    CInfoLayoutArray list;
    element.Validate(list);
    std::vector<int> found;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CInfoLayoutBase* item = list.GetItem(i);
        int id = -1;
        for (unsigned candidate : ids) {
            if (item && item->GetKind() == kInfoError && plat::LoadString(candidate) == item->GetMessage())
                id = static_cast<int>(candidate);
        }
        found.push_back(id);
    }
    return found;
}

// A layout root; with `process` one technology variant (a process), always one heat-transfer set.
inline std::unique_ptr<CLayout> MakeLayout(bool process)
{
    auto layout = std::make_unique<CLayout>();
    if (process)
        layout->CreateDefaultTechnology();
    layout->CreateDefaultHtcGroup();
    return layout;
}

// A new element of class T inserted into the parent before the child at the index (-1 appends),
// with the parent's variants.
template <class T> T* Insert(CLayoutElement& parent, int index = -1)
{
    auto element = std::make_unique<T>(&parent);
    T* raw = element.get();
    if (index < 0)
        parent.AddChild(std::move(element));
    else
        parent.InsertChild(index, std::move(element));
    raw->EnsureTechnologyCount(parent.GetTechnologyCount());
    raw->EnsureHtcGroupCount(parent.GetHtcGroupCount());
    raw->SetCurrentTechnology(parent.GetCurrentTechnologyIndex());
    raw->SetCurrentHtcGroup(parent.GetCurrentHtcGroupIndex());
    return raw;
}

// An intermediate switch with its two break nodes (each with its roller) appended to the parent.
inline CIntermediateSwitch* AddSwitch(CLayoutElement& parent)
{
    CIntermediateSwitch* intermediateSwitch = Insert<CIntermediateSwitch>(parent);
    intermediateSwitch->AddDefaultChildren();
    return intermediateSwitch;
}

// Inserts an element of class T into the switch's main stream (before the End node) or appends it
// to the bypass.
template <class T> T* AddToStream(CIntermediateSwitch& intermediateSwitch, bool bypass)
{
    int end = 0;
    while (end < intermediateSwitch.GetChildCount() &&
           !intermediateSwitch.GetChild(end)->IsOfKind(ElementKind::IntermediateSwitchEnd))
        ++end;
    return Insert<T>(intermediateSwitch, bypass ? -1 : end);
}

// Makes the bypass (or the main stream) the active stream of a switch in a process.
inline void SelectBypass(CIntermediateSwitch& intermediateSwitch, bool bypass)
{
    for (int i = 0; i < intermediateSwitch.GetChildCount(); ++i) {
        CLayoutElement* child = intermediateSwitch.GetChild(i);
        const bool isEnd = child->IsOfKind(ElementKind::IntermediateSwitchEnd);
        if (child->IsOfKind(ElementKind::IntermediateSwitchBreakBase) && child->GetCurrentTechnology())
            child->GetCurrentTechnology()->SetContiSwitch(isEnd == bypass ? 1 : 0);
    }
}

// Sets the length and speed of the element's roller.
inline void SetRoller(CLayoutElement& element, double length, double speed)
{
    auto* roller = plat::DynamicDowncast<CRoller>(element.FindRoller());
    ASSERT_NE(nullptr, roller);
    roller->SetOwnRollerLength(length);
    if (auto* technology = plat::DynamicDowncast<CRollerTechnology>(roller->GetCurrentTechnology()))
        technology->RollerSpeed = speed;
}

} // namespace endtest
