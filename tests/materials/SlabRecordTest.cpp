#include "materials/SlabRecord.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using plat::xml::Document;
using plat::xml::Node;

namespace {

const std::string kDeclaration = "<?xml version='1.0'?>\r\n";

std::string SavedSlabXml(const CSlabDbRecord& record)
{
    Document document;
    Node element = document.CreateElement(record.GetXmlName());
    document.AppendChild(element);
    EXPECT_TRUE(record.SaveXml(element));
    std::string text = document.SaveToString();
    text.erase(0, kDeclaration.size());
    return text;
}

bool LoadSlabFromXml(CSlabDbRecord& record, const std::string& xml)
{
    Document document;
    EXPECT_TRUE(document.LoadFromMemory(xml)) << xml;
    return record.LoadXml(document.DocumentElement());
}

std::vector<std::pair<double, double>> Points(const C2DPointArray& points)
{
    std::vector<std::pair<double, double>> values;
    for (const auto& point : points)
        values.emplace_back(point->X(), point->Y());
    return values;
}

const std::string kProfile =
    "<Point Depth=\"0\" Temperature=\"1150.5\"/><Point Depth=\"50\" Temperature=\"1170\"/>"
    "<Point Depth=\"100\" Temperature=\"1190\"/>";

// A "SlabTechnology" element of a schema with the elements that schema has, some left out or
// given other texts.
std::string SlabXml(int schema, const std::set<std::string>& omit = {},
                    const std::map<std::string, std::string>& texts = {})
{
    std::map<std::string, std::string> values = {
        {"Name", "Billet"},
        {"Length", "12"},
        {"TempCentre", "1150"},
        {"TempSurface", "1120"},
        {"InterBilletTime", "35"},
        {"ScaleLoss", "0.8"},
        {"TemperaturesHead", kProfile},
        {"TemperaturesCentre", kProfile},
        {"TemperaturesTail", ""},
        {"TimeOfAustenitizing", "90"},
        {"SideLengthA", "0.15"},
        {"SideLengthB", "0.16"},
        {"Description", "a0x0D0x0Ab"},
        {"Diameter", "0.18"},
        {"EdgeLength", "0.13"},
        {"CrossSectionType", "1"},
        {"GrainSize", "250"},
        {"SkupinaOceli", "102"},
        {"ChemCompos", "<Al>0.03</Al><B>0.001</B><C>0.18</C><Cr>0.1</Cr><Mn>0.9</Mn><Mo>0.02</Mo><N>0.007</N>"
                       "<Nb>0.01</Nb><Ni>0.05</Ni><Si>0.25</Si><Ti>0.002</Ti><V>0.004</V><W>0.005</W>"}};
    for (const auto& [name, text] : texts)
        values[name] = text;
    auto element = [&](const std::string& name) {
        return omit.count(name) ? std::string() : "<" + name + ">" + values[name] + "</" + name + ">";
    };
    std::string xml = "<SlabTechnology ObjectSchema=\"" + std::to_string(schema) + "\">" + element("Name") +
                      element("Length") + element("TempCentre") + element("TempSurface");
    if (texts.count("Temp"))
        xml += "<Temp>" + texts.at("Temp") + "</Temp>";
    if (schema >= 10)
        xml += element("InterBilletTime") + element("ScaleLoss") + element("TemperaturesHead") +
               element("TemperaturesCentre") + element("TemperaturesTail");
    if (schema >= 9)
        xml += element("TimeOfAustenitizing");
    if (schema >= 8)
        xml += element("SideLengthA") + element("SideLengthB");
    if (schema >= 7)
        xml += element("Description");
    if (schema >= 4)
        xml += element("Diameter") + element("EdgeLength") + element("CrossSectionType");
    else
        xml += element("GrainSize") + element("SkupinaOceli") + element("ChemCompos");
    return xml + "</SlabTechnology>";
}

TEST(SlabRecord, DefaultsAndTheWrittenElement)
{
    CSlabDbRecord record;
    EXPECT_EQ(record.Name, "120x120 mm / 20 m");
    EXPECT_EQ(record.GetSchema(), 10);
    EXPECT_EQ(record.GetXmlName(), "SlabTechnology");
    EXPECT_EQ(record.CrossSectionType, 2);
    EXPECT_DOUBLE_EQ(record.GetCrossSectionArea(), 0.0144);
    const std::vector<std::pair<double, double>> flat = {{0, 1180}, {100, 1180}};
    EXPECT_EQ(Points(record.TemperaturesHead), flat);
    EXPECT_EQ(Points(record.TemperaturesCentre), flat);
    EXPECT_EQ(Points(record.TemperaturesTail), flat);

    const std::string profile = "<Point Depth=\"0.000000\" Temperature=\"1180.000000\"/><Point "
                                "Depth=\"100.000000\" Temperature=\"1180.000000\"/>";
    EXPECT_EQ(
        SavedSlabXml(record),
        "<SlabTechnology ObjectSchema=\"10\"><Name>120x120 mm / 20 m</Name><TemperaturesHead>" + profile +
            "</TemperaturesHead><TemperaturesCentre>" + profile + "</TemperaturesCentre><TemperaturesTail>" +
            profile +
            "</TemperaturesTail><InterBilletTime>1.000000000000000e+001</InterBilletTime><ScaleLoss>"
            "2.000000000000000e+000</ScaleLoss><TimeOfAustenitizing>1.200000000000000e+002"
            "</TimeOfAustenitizing><Length>2.000000000000000e+001</Length><TempCentre>1.180000000000000e+003"
            "</TempCentre><TempSurface>1.180000000000000e+003</TempSurface><Diameter>1.200000000000000e-001"
            "</Diameter><EdgeLength>1.200000000000000e-001</EdgeLength><CrossSectionType>2"
            "</CrossSectionType><Description/><SideLengthA>1.200000000000000e-001</SideLengthA><SideLengthB>"
            "1.200000000000000e-001</SideLengthB></SlabTechnology>");
}

TEST(SlabRecord, RoundTripKeepsEveryStoredValue)
{
    CSlabDbRecord record;
    record.Name = "D180 / 12 m";
    record.Description = "first\r\nsecond";
    record.CrossSectionType = 0;
    record.Diameter = 0.18;
    record.Length = 12.25;
    record.TempCentre = 1165;
    record.TempSurface = 1140.5;
    record.InterBilletTime = 42;
    record.ScaleLoss = 0.7;
    record.TimeOfAustenitizing = 95;
    record.TemperaturesHead.push_back(std::make_unique<C2DPoint>(33.333333, 1171.25));
    record.TemperaturesTail.clear();
    const std::string xml = SavedSlabXml(record);
    EXPECT_NE(xml.find("<Point Depth=\"33.333333\" Temperature=\"1171.250000\"/>"), std::string::npos);
    EXPECT_EQ(xml.find("ChemCompos"), std::string::npos); // old-file chemistry is never written
    EXPECT_NE(xml.find("<TemperaturesTail/>"), std::string::npos);

    CSlabDbRecord loaded;
    ASSERT_TRUE(LoadSlabFromXml(loaded, xml));
    EXPECT_TRUE(loaded.IsEqual(record));
    EXPECT_EQ(loaded.Description, "first\r\nsecond");
    EXPECT_EQ(loaded.Name, "D180 / 12 m");
    EXPECT_TRUE(loaded.TemperaturesTail.empty());
    EXPECT_EQ(Points(loaded.TemperaturesHead).back(), std::make_pair(33.333333, 1171.25));
}

TEST(SlabRecord, OlderSchemasReadWhatTheyHold)
{
    // Schema 10: everything.
    CSlabDbRecord full;
    ASSERT_TRUE(LoadSlabFromXml(full, SlabXml(10)));
    EXPECT_EQ(full.Name, "Billet");
    EXPECT_EQ(full.Length, 12);
    EXPECT_EQ(full.TempCentre, 1150);
    EXPECT_EQ(full.TempSurface, 1120);
    EXPECT_EQ(full.InterBilletTime, 35);
    EXPECT_EQ(full.ScaleLoss, 0.8);
    EXPECT_EQ(Points(full.TemperaturesHead),
              (std::vector<std::pair<double, double>>{{0, 1150.5}, {50, 1170}, {100, 1190}}));
    EXPECT_TRUE(full.TemperaturesTail.empty());
    EXPECT_EQ(full.TimeOfAustenitizing, 90);
    EXPECT_EQ(full.SideLengthA, 0.15);
    EXPECT_EQ(full.SideLengthB, 0.16);
    EXPECT_EQ(full.Description, "a\r\nb");
    EXPECT_EQ(full.Diameter, 0.18);
    EXPECT_EQ(full.EdgeLength, 0.13);
    EXPECT_EQ(full.CrossSectionType, 1);
    EXPECT_EQ(full.GrainSize, 400); // only old files carry it
    EXPECT_EQ(full.SkupinaOceli, 0);

    // Lower schemas keep the defaults of what they lack.
    struct Case {
        int schema;
        double interBilletTime, timeOfAustenitizing, sideB;
        const char* description;
    };
    const Case cases[] = {
        {9, 10, 90, 0.16, "a\r\nb"}, {8, 10, 120, 0.16, "a\r\nb"}, {7, 10, 120, 0.12, "a\r\nb"},
        {6, 10, 120, 0.12, ""},      {4, 10, 120, 0.12, ""},
    };
    for (const Case& test : cases) {
        CSlabDbRecord record;
        ASSERT_TRUE(LoadSlabFromXml(record, SlabXml(test.schema))) << test.schema;
        EXPECT_EQ(record.GetSchema(), test.schema);
        EXPECT_EQ(record.Name, "Billet") << test.schema;
        EXPECT_EQ(record.InterBilletTime, test.interBilletTime) << test.schema;
        EXPECT_EQ(record.ScaleLoss, 2) << test.schema;
        EXPECT_EQ(Points(record.TemperaturesHead),
                  (std::vector<std::pair<double, double>>{{0, 1180}, {100, 1180}}));
        EXPECT_EQ(record.TimeOfAustenitizing, test.timeOfAustenitizing) << test.schema;
        EXPECT_EQ(record.SideLengthB, test.sideB) << test.schema;
        EXPECT_EQ(record.Description, test.description) << test.schema;
        EXPECT_EQ(record.CrossSectionType, 1) << test.schema;
        EXPECT_EQ(record.EdgeLength, 0.13) << test.schema;
    }
}

TEST(SlabRecord, OldestFilesBecomeARectangleNamedFromTheSection)
{
    CSlabDbRecord record;
    ASSERT_TRUE(LoadSlabFromXml(record, SlabXml(3)));
    EXPECT_EQ(record.CrossSectionType, 2);
    EXPECT_DOUBLE_EQ(record.SideLengthA, 0.12);
    EXPECT_DOUBLE_EQ(record.SideLengthB, 0.12);
    EXPECT_EQ(record.Name, "120x120 mm / 12 m");
    EXPECT_EQ(record.GrainSize, 250);
    EXPECT_EQ(record.SkupinaOceli, 102);
    const SChemContents& chemistry = record.LegacyChemistry;
    EXPECT_EQ(chemistry.C, 0.18);
    EXPECT_EQ(chemistry.Mn, 0.9);
    EXPECT_EQ(chemistry.Si, 0.25);
    EXPECT_EQ(chemistry.Cr, 0.1);
    EXPECT_EQ(chemistry.V, 0.004);
    EXPECT_EQ(chemistry.Ti, 0.002);
    EXPECT_EQ(chemistry.Nb, 0.01);
    EXPECT_EQ(chemistry.Al, 0.03);
    EXPECT_EQ(chemistry.N, 0.007);
    EXPECT_EQ(chemistry.Mo, 0.02);
    EXPECT_EQ(chemistry.Ni, 0.05);
    EXPECT_EQ(chemistry.B, 0.001);
    EXPECT_EQ(chemistry.W, 0.005);
    EXPECT_EQ(chemistry.Fe, 0);

    // Copies carry the old values; a save drops them.
    CSlabDbRecord copy(record);
    EXPECT_EQ(copy.LegacyChemistry.W, 0.005);
    EXPECT_EQ(copy.GrainSize, 250);
    CSlabDbRecord reloaded;
    ASSERT_TRUE(LoadSlabFromXml(reloaded, SavedSlabXml(record)));
    EXPECT_EQ(reloaded.GrainSize, 400);
    EXPECT_EQ(reloaded.SkupinaOceli, 0);
}

TEST(SlabRecord, OneFurnaceTemperatureOfTheOldestFilesWins)
{
    CSlabDbRecord record;
    ASSERT_TRUE(LoadSlabFromXml(record, SlabXml(10, {}, {{"Temp", "1200"}})));
    EXPECT_EQ(record.TempCentre, 1200);
    EXPECT_EQ(record.TempSurface, 1200);
    CSlabDbRecord onlyTemp;
    ASSERT_TRUE(LoadSlabFromXml(onlyTemp, SlabXml(3, {"TempCentre", "TempSurface"}, {{"Temp", "1100"}})));
    EXPECT_EQ(onlyTemp.TempCentre, 1100);
    EXPECT_EQ(onlyTemp.TempSurface, 1100);
}

TEST(SlabRecord, MissingElementsOfTheSchemaFailTheLoad)
{
    struct Case {
        int schema;
        std::set<std::string> omit;
        bool loads;
    };
    const Case cases[] = {
        {10, {"Length"}, false},
        {10, {"TempSurface"}, false},
        {10, {"InterBilletTime"}, false},
        {10, {"ScaleLoss"}, false},
        {10, {"TemperaturesTail"}, false},
        {9, {"TemperaturesTail"}, true},
        {9, {"TimeOfAustenitizing"}, false},
        {8, {"TimeOfAustenitizing"}, true},
        {8, {"SideLengthB"}, false},
        {7, {"SideLengthB"}, true},
        {7, {"Description"}, false},
        {6, {"Description"}, true},
        {4, {"CrossSectionType"}, false},
        {3, {"CrossSectionType"}, true},
        {3, {"GrainSize"}, false},
        {3, {"SkupinaOceli"}, false},
        {3, {"ChemCompos"}, false},
        {10, {"Name"}, false},
    };
    for (const Case& test : cases) {
        CSlabDbRecord record;
        EXPECT_EQ(LoadSlabFromXml(record, SlabXml(test.schema, test.omit)), test.loads)
            << test.schema << " without " << *test.omit.begin();
    }
    // The oldest chemistry needs all 13 values.
    CSlabDbRecord record;
    EXPECT_FALSE(LoadSlabFromXml(record, SlabXml(3, {}, {{"ChemCompos", "<Al>0</Al><C>0.2</C>"}})));
    EXPECT_EQ(record.GrainSize, 400);
}

TEST(SlabRecord, ProfilePointsNeedBothAttributes)
{
    struct Case {
        const char* what;
        std::string profile;
        bool loads;
        std::size_t points;
    };
    const Case cases[] = {
        {"any element name", "<P Depth=\"0\" Temperature=\"1100\"/><Q Temperature=\"1000\" Depth=\"100\"/>",
         true, 2},
        {"empty", "", true, 0},
        // The XML layer drops comments while parsing, so they never reach the record.
        {"comment", "<Point Depth=\"0\" Temperature=\"1100\"/><!-- c -->", true, 1},
        {"cdata", "<Point Depth=\"0\" Temperature=\"1100\"/><![CDATA[x]]>", false, 1},
        {"text", "<Point Depth=\"0\" Temperature=\"1100\"/>text", false, 1},
        {"no depth", "<Point Temperature=\"1100\"/>", false, 0},
        {"no temperature", "<Point Depth=\"0\"/>", false, 0},
    };
    for (const Case& test : cases) {
        CSlabDbRecord record;
        EXPECT_EQ(LoadSlabFromXml(record, SlabXml(10, {}, {{"TemperaturesHead", test.profile}})), test.loads)
            << test.what;
        EXPECT_EQ(record.TemperaturesHead.size(), test.points) << test.what;
    }
}

// Every stored value takes part in the comparison, so the process notices any edit of its slab.
TEST(SlabRecord, EqualityCoversEveryStoredValue)
{
    const CSlabDbRecord base;
    struct Case {
        const char* what;
        void (*change)(CSlabDbRecord&);
        bool equal;
    };
    const Case cases[] = {
        {"nothing", [](CSlabDbRecord&) {}, true},
        {"name", [](CSlabDbRecord& r) { r.Name = "x"; }, false},
        {"description", [](CSlabDbRecord& r) { r.Description = "x"; }, false},
        {"inter-billet time", [](CSlabDbRecord& r) { r.InterBilletTime = 11; }, false},
        {"scale loss", [](CSlabDbRecord& r) { r.ScaleLoss = 1.5; }, false},
        {"profile point", [](CSlabDbRecord& r) { r.TemperaturesCentre[1]->Y() = 1150; }, false},
        {"profile length", [](CSlabDbRecord& r) { r.TemperaturesTail.pop_back(); }, false},
        {"head profile", [](CSlabDbRecord& r) { r.TemperaturesHead[0]->X() = 1; }, false},
        {"length", [](CSlabDbRecord& r) { r.Length = 12; }, false},
        {"centre temperature", [](CSlabDbRecord& r) { r.TempCentre = 1100; }, false},
        {"surface temperature", [](CSlabDbRecord& r) { r.TempSurface = 1100; }, false},
        {"time of austenitizing", [](CSlabDbRecord& r) { r.TimeOfAustenitizing = 60; }, false},
        {"diameter", [](CSlabDbRecord& r) { r.Diameter = 0.15; }, false},
        {"edge", [](CSlabDbRecord& r) { r.EdgeLength = 0.15; }, false},
        {"side A", [](CSlabDbRecord& r) { r.SideLengthA = 0.15; }, false},
        {"side B", [](CSlabDbRecord& r) { r.SideLengthB = 0.15; }, false},
        {"section type", [](CSlabDbRecord& r) { r.CrossSectionType = 1; }, false},
        {"type code", [](CSlabDbRecord& r) { r.SkupinaOceli = 101; }, false},
        {"schema", [](CSlabDbRecord& r) { r.SetSchema(9); }, false},
        {"grain size (never stored)", [](CSlabDbRecord& r) { r.GrainSize = 100; }, true},
        {"old chemistry (never stored)", [](CSlabDbRecord& r) { r.LegacyChemistry.C = 0.2; }, true},
    };
    for (const Case& test : cases) {
        CSlabDbRecord changed(base);
        test.change(changed);
        EXPECT_EQ(changed.IsEqual(base), test.equal) << test.what;
        EXPECT_EQ(base.IsEqual(changed), test.equal) << test.what;
    }
}

TEST(SlabRecord, CopiesOwnTheirProfilePoints)
{
    CSlabDbRecord source;
    source.TemperaturesHead.push_back(std::make_unique<C2DPoint>(50, 1170));
    CSlabDbRecord target;
    target.TemperaturesHead.clear();
    target = source;
    ASSERT_EQ(target.TemperaturesHead.size(), 3u);
    EXPECT_NE(target.TemperaturesHead[0].get(), source.TemperaturesHead[0].get());
    target.TemperaturesHead[2]->Y() = 900;
    EXPECT_EQ(source.TemperaturesHead[2]->Y(), 1170);

    auto& self = target;
    target = self;
    EXPECT_EQ(target.TemperaturesHead.size(), 3u);

    C2DPointArray edited;
    CSlabDbRecord::CopyPointArray(edited, source.TemperaturesHead);
    CSlabDbRecord::CopyPointArray(edited, source.TemperaturesCentre);
    EXPECT_EQ(Points(edited), Points(source.TemperaturesCentre));
    EXPECT_EQ(source.GetProfile(0), &source.TemperaturesHead);
    EXPECT_EQ(source.GetProfile(2), &source.TemperaturesTail);
    EXPECT_EQ(source.GetProfile(3), nullptr);
}

TEST(SlabRecord, AreaAndVolumeBySectionType)
{
    struct Case {
        int type;
        double area;
    };
    const Case cases[] = {
        {0, 3.1415926535897 * 0.09 * 0.09}, {1, 0.15 * 0.15}, {2, 0.16 * 0.2}, {3, 0}, {-1, 0}};
    for (const Case& test : cases) {
        CSlabDbRecord record;
        record.Diameter = 0.18;
        record.EdgeLength = 0.15;
        record.SideLengthA = 0.16;
        record.SideLengthB = 0.2;
        record.Length = 12;
        record.SetCrossSectionType(test.type);
        EXPECT_DOUBLE_EQ(record.GetCrossSectionArea(), test.area) << test.type;
        EXPECT_DOUBLE_EQ(record.GetVolumeShare(7850), test.area * 7850 * 12) << test.type;
        EXPECT_EQ(record.GetVolumeShare(0), 0);
        EXPECT_EQ(record.GetVolumeShare(-1), 0);
    }
}

} // namespace
