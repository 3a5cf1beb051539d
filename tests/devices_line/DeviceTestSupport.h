#pragma once
// Helpers of the line-device tests: elements and technologies written to and read from XML text,
// the standard heat-transfer groups of the devices loaded from data/HTT_Defaults, and a stock with
// its measuring device and constant steel-like properties.

#include "model/LayoutElement.h"
#include "model/Technology.h"

#include "thermal/HtcGroup.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/Stock.h"

#include "../thermal/StockFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace linetest {

// The element read from the text (a document whose root is the element, or an "Object" holding it).
inline bool ReadElement(CLayoutElement& element, const std::string& xml)
{
    plat::xml::Document document;
    EXPECT_TRUE(document.LoadFromMemory(xml)) << document.LastError();
    plat::xml::Node node = document.DocumentElement();
    if (node.Name() == "Object")
        node = node.FirstChild();
    return element.ReadXml(node);
}

// The element written into an "Object" document, as text.
inline std::string WriteElement(const CLayoutElement& element)
{
    plat::xml::Document document;
    plat::xml::Node object = document.CreateElement("Object");
    document.AppendChild(object);
    EXPECT_TRUE(element.WriteXml(object));
    return document.SaveToString();
}

// The technology read from "<Tag>body</Tag>" with the read schema the element reader would set.
inline bool ReadTechnology(CTechnology& technology, int schema, const std::string& body)
{
    const std::string tag = technology.GetTypeName();
    plat::xml::Document document;
    EXPECT_TRUE(document.LoadFromMemory("<" + tag + ">" + body + "</" + tag + ">")) << document.LastError();
    technology.SetReadSchema(schema);
    return technology.LoadXml(document.DocumentElement());
}

// The base values every technology needs.
inline std::string BaseTechnologyValues(int contiSwitch = 1)
{
    return "<Name>T1</Name><Description></Description><ContiSwitch>" + std::to_string(contiSwitch) +
           "</ContiSwitch><TechnologyElements/>";
}

// The technology written into its tag, as text.
inline std::string WriteTechnology(const CTechnology& technology)
{
    plat::xml::Document document;
    plat::xml::Node node = document.CreateElement(technology.GetTypeName());
    document.AppendChild(node);
    EXPECT_TRUE(technology.SaveXml(node));
    return document.SaveToString();
}

inline std::filesystem::path StandardHtcFolder()
{
    return std::filesystem::path(VAROSK_TEST_DATA).parent_path().parent_path() / "data" / "HTT_Defaults";
}

// Reads the element's standard bar-mill file (its heat-transfer name + "_BAR.htc") into its
// current group.
inline bool LoadStandardGroup(CLayoutElement& element)
{
    CHtcGroup* group = element.GetCurrentHtcGroup();
    return group && group->LoadFromFile((StandardHtcFolder() / (element.GetHtcName() + "_BAR.htc")).string());
}

// Steel-like properties that do not depend on the temperature.
inline SThermophysicalProperties SteelProperties()
{
    return stock_test::ConstantProperties(650.0, 7650.0, 30.0);
}

// A stock of radius R at T0 throughout, with its measuring device and an empty segment list.
struct StockRig : stock_test::StockRig {
    explicit StockRig(double R = 0.05, double T0 = 1100.0)
        : stock_test::StockRig(R, T0, SteelProperties(), stock_test::ConstantHtc(0.0, 20.0))
    {
    }
    double Time() const { return device.GetLastTime(); }
    double Average() const { return device.GetLastAverageTemperature(); }
    double Surface() const { return device.GetLastSurfaceTemperature(); }
};

} // namespace linetest
