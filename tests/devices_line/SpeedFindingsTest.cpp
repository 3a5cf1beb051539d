// Devices on a roller table with a speed of their own: each speed left at zero is a finding of its
// own, and the two name the speed they are about (the wizard lists findings by device, message and
// part, so two unnamed ones would read as one finding listed twice).

#include "DeviceTestSupport.h"

#include "devices/line/Descaler.h"
#include "devices/line/DeviceSupport.h"
#include "devices/line/InductionHeater.h"
#include "devices/line/ThermoRoller.h"

#include "model/InfoLayout.h"

#include <gtest/gtest.h>

#include <functional>

using namespace linetest;

namespace {

TEST(SpeedFindings, EachZeroSpeedNamesTheSpeedItIsAbout)
{
    const std::vector<std::pair<const char*, std::function<CLayoutElement*(CTestLine&)>>> devices = {
        {"descaler", [](CTestLine& line) { return AddDevice<CDescaler>(line, 3.0, 0.0); }},
        {"thermo roller", [](CTestLine& line) { return AddDevice<CThermoRoller>(line, 3.0, 0.0); }},
        {"induction heater", [](CTestLine& line) { return AddDevice<CInductionHeater>(line, 3.0, 0.0); }},
    };
    for (const auto& [name, add] : devices) {
        SCOPED_TRACE(name);
        CTestLine line;
        CLayoutElement* device = add(line);
        CInfoLayoutArray list;
        device->Validate(list);
        std::vector<std::string> parts;
        for (int i = 0; i < list.GetCount(); ++i) {
            if (list.GetItem(i)->GetMessage() == "Transport speed must be greater than zero!")
                parts.push_back(list.GetItem(i)->GetPart());
        }
        EXPECT_EQ(parts, (std::vector<std::string>{"outside", "inside"}));
    }
}

} // namespace
