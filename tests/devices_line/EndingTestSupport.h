#pragma once
// Builders of the ending-device and switch tests beside the line-device ones: heat-transfer groups
// of constant templates with any medium and emissivity, technologies read from whole texts, a thin
// rod, the step ends of a cooling and the validation as message ids.

#include "DeviceTestSupport.h"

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

} // namespace endtest
