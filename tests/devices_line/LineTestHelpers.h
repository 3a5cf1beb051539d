#pragma once
// Small builders shared by the tests of the line devices: heat-transfer groups of constant
// templates, element and technology XML through a scratch document, a stock with constant steel
// properties, and a bare layout root for the tests that need one.

#include "tests/thermal/StockFixtures.h"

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

namespace linetest {

// A heat template with a constant coefficient (W/m²K), medium temperature (°C) and emissivity.
struct SHeatSpec {
    double alpha = 10.0;
    double medium = 30.0;
    double emissivity = 0.0;
};

// Replaces the group's items by one collection of constant templates.
inline void FillGroup(CHtcGroup& group, const std::vector<SHeatSpec>& specs)
{
    group.RemoveAll();
    for (const SHeatSpec& spec : specs) {
        auto item = std::make_unique<CHtcGroupHeatItem>();
        CHeat& heat = *item->GetHeat();
        heat.Name = "Test";
        heat.ALPHA.SetConstant(spec.alpha);
        heat.MTEMP.SetConstant(spec.medium);
        heat.EMISS.SetConstant(spec.emissivity);
        group.AddItem(std::move(item));
    }
    group.SetCountInCollection(static_cast<int>(specs.size()));
    group.SetActiveCollection(0);
}

// Steel-like constant properties (J/kgK, kg/m³, W/mK).
inline SThermophysicalProperties SteelProperties()
{
    return stock_test::ConstantProperties(650.0, 7600.0, 30.0);
}

// A rod of 5.5 mm at a flat temperature with its measuring device.
struct SRod : stock_test::StockRig {
    explicit SRod(double T0 = 900.0, double R = 0.00275)
        : StockRig(R, T0, SteelProperties(), stock_test::ConstantHtc(0.0, 30.0))
    {
    }
};

// The element written inside an "Object" element, as text; "" when the write fails.
inline std::string WriteElement(const CLayoutElement& element)
{
    plat::xml::Document document;
    plat::xml::Node object = document.CreateElement("Object");
    document.AppendChild(object);
    if (!element.WriteXml(object))
        return {};
    return document.SaveToString();
}

// Reads the first element below "Object" (or the document element) of the text into the element.
inline bool ReadElement(CLayoutElement& element, const std::string& xml)
{
    plat::xml::Document document;
    if (!document.LoadFromMemory(xml))
        return false;
    plat::xml::Node node = document.DocumentElement();
    if (node.Name() == "Object")
        node = node.FirstChild();
    return element.ReadXml(node);
}

// The technology written into an element of its type name, as text.
inline std::string WriteTechnology(const CTechnology& technology)
{
    plat::xml::Document document;
    plat::xml::Node node = document.CreateElement(technology.GetTypeName());
    document.AppendChild(node);
    if (!technology.SaveXml(node))
        return {};
    return document.SaveToString();
}

// Reads the technology with the read schema from the document element of the text.
inline bool ReadTechnology(CTechnology& technology, const std::string& xml, int schema)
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

} // namespace linetest
