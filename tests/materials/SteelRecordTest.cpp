#include "materials/SteelRecord.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using plat::xml::Document;
using plat::xml::Node;

namespace {

const std::string kDeclaration = "<?xml version='1.0'?>\r\n";

// The element a record writes, without the declaration line.
std::string SavedXml(const CBasicObject& record)
{
    Document document;
    Node element = document.CreateElement(record.GetXmlName());
    document.AppendChild(element);
    EXPECT_TRUE(record.SaveXml(element));
    return document.SaveToString().substr(kDeclaration.size());
}

bool LoadFromXml(CBasicObject& record, const std::string& xml)
{
    Document document;
    EXPECT_TRUE(document.LoadFromMemory(xml)) << xml;
    return record.LoadXml(document.DocumentElement());
}

// A "SteelTechnology" element of a schema with the elements that schema has, some left out or
// given other texts.
std::string SteelXml(int schema, const std::set<std::string>& omit = {},
                     const std::map<std::string, std::string>& texts = {})
{
    std::map<std::string, std::string> values = {{"Name", "Old grade"},
                                                 {"Density", "7800"},
                                                 {"GrainSize", "350"},
                                                 {"Description", "line 10x0D0x0Aline 2"},
                                                 {"SkupinaOceli", "103"},
                                                 {"FinalDensity", "7850"},
                                                 {"C", "0.45"},
                                                 {"Mn", "0.65"},
                                                 {"Si", "0.25"},
                                                 {"Cr", "0.2"},
                                                 {"W", "0.3"},
                                                 {"Fe", "1.5"},
                                                 {"NbTa", "0.7"}};
    for (const auto& [name, text] : texts)
        values[name] = text;
    auto element = [&](const std::string& name) {
        if (omit.count(name))
            return std::string();
        const auto it = values.find(name);
        return "<" + name + ">" + (it == values.end() ? "0" : it->second) + "</" + name + ">";
    };
    std::string xml = "<SteelTechnology ObjectSchema=\"" + std::to_string(schema) + "\">" + element("Name") +
                      element("Density");
    if (schema >= 2)
        xml += element("GrainSize");
    if (schema >= 4)
        xml += element("Description");
    if (schema >= 6)
        xml += element("SkupinaOceli");
    if (schema >= 7)
        xml += element("FinalDensity");
    if (!omit.count("ChemCompos")) {
        xml += "<ChemCompos>";
        const int count = schema >= 5 ? 18 : 13;
        for (int i = 0; i < count; ++i)
            xml += element(std::string(kChemComposElements[static_cast<std::size_t>(i)]));
        xml += "</ChemCompos>";
    }
    return xml + "</SteelTechnology>";
}

TEST(SteelRecord, DefaultsAndTheWrittenElement)
{
    CSteelDbRecord record;
    EXPECT_EQ(record.Name, "untyped");
    EXPECT_EQ(record.GetSchema(), 7);
    EXPECT_EQ(record.GetXmlName(), "SteelTechnology");
    EXPECT_EQ(record.SkupinaOceli, 101);
    EXPECT_EQ(record.Chemistry.GetCount(), 12);
    EXPECT_EQ(record.GetMaterialClass(), 100);
    EXPECT_EQ(record.GetMetallurgicalModelType(), 61);

    const std::string zero = "0.000000000000000e+000";
    std::string chemistry;
    for (std::string_view name : kChemComposElements) {
        std::string value = zero;
        if (name == "C")
            value = "6.000000000000000e-002";
        else if (name == "Mn")
            value = "4.000000000000000e-001";
        else if (name == "Si")
            value = "2.000000000000000e-001";
        chemistry.append("<").append(name).append(">").append(value).append("</").append(name).append(">");
    }
    EXPECT_EQ(SavedXml(record), "<SteelTechnology ObjectSchema=\"7\"><Name>untyped</Name><SkupinaOceli>101"
                                "</SkupinaOceli><Density>7.650000000000000e+003</Density><FinalDensity>"
                                "7.650000000000000e+003</FinalDensity><GrainSize>4.000000000000000e+002"
                                "</GrainSize><Description/><ChemCompos>" +
                                    chemistry + "</ChemCompos></SteelTechnology>");
}

TEST(SteelRecord, RoundTripKeepsEveryValue)
{
    struct Case {
        int type;
        std::map<std::string, double> values;
    };
    const Case cases[] = {
        {101, {{"C", 0.055}, {"Mn", 0.35}, {"N", 0.006}}},
        {135, {{"C", 0.42}, {"Cr", 1.05}, {"Mo", 0.225}}},
        {303, {{"C", 0.04}, {"Cr", 18.1}, {"Ni", 8.75}}},
        {401, {{"Ni", 52.5}, {"Cb+Ta", 5.1}, {"Fe", 18.4}}},
        {502, {{"Ti", 89.6}, {"Al", 6}, {"V", 4}}},
    };
    for (const Case& test : cases) {
        CSteelDbRecord record;
        record.Name = "Grade " + std::to_string(test.type);
        record.Description = "first\r\nsecond";
        record.SkupinaOceli = test.type;
        record.GrainSize = 275.5;
        record.Density = 7812.25;
        record.FinalDensity = 7860;
        record.Chemistry.SetDefaultsForType(test.type);
        record.Chemistry.ResetValuesBelowLower();
        for (const auto& [symbol, value] : test.values)
            record.Chemistry.SetValue(symbol, value);

        const std::string xml = SavedXml(record);
        EXPECT_NE(xml.find("<Description>first0x0D0x0Asecond</Description>"), std::string::npos);
        CSteelDbRecord loaded;
        ASSERT_TRUE(LoadFromXml(loaded, xml)) << test.type;
        EXPECT_TRUE(loaded.IsEqual(record)) << test.type;
        EXPECT_EQ(loaded.Description, "first\r\nsecond");
        for (const auto& [symbol, value] : test.values)
            EXPECT_DOUBLE_EQ(loaded.Chemistry.GetValue(symbol), value) << test.type << " " << symbol;
    }
}

TEST(SteelRecord, OlderSchemasReadWhatTheyHold)
{
    struct Case {
        int schema;
        int type;
        double grainSize;
        double finalDensity;
        const char* description;
        double fe;
    };
    // The record starts as a default record with a description, so values a schema lacks show
    // whether they were kept or replaced.
    const Case cases[] = {
        {1, -1, 400, 7650, "kept", 0},
        {2, -1, 350, 7650, "kept", 0},
        {3, -1, 350, 7650, "kept", 0},
        {4, -1, 350, 7650, "line 1\r\nline 2", 0},
        {5, -1, 350, 7650, "line 1\r\nline 2", 1.5},
        {6, 103, 350, 7650, "line 1\r\nline 2", 0}, // 103 holds no Fe
        {7, 103, 350, 7850, "line 1\r\nline 2", 0},
    };
    for (const Case& test : cases) {
        CSteelDbRecord record;
        record.Description = "kept";
        record.FinalDensity = 8000;
        ASSERT_TRUE(LoadFromXml(record, SteelXml(test.schema))) << test.schema;
        EXPECT_EQ(record.GetSchema(), test.schema);
        EXPECT_EQ(record.Name, "Old grade");
        EXPECT_EQ(record.Density, 7800) << test.schema;
        EXPECT_EQ(record.SkupinaOceli, test.type) << test.schema;
        EXPECT_EQ(record.GrainSize, test.grainSize) << test.schema;
        EXPECT_EQ(record.FinalDensity, test.finalDensity) << test.schema;
        EXPECT_EQ(record.Description, test.description) << test.schema;
        // Old, untyped records keep the chemistry they hold.
        EXPECT_DOUBLE_EQ(record.Chemistry.GetValue("C"), 0.45) << test.schema;
        EXPECT_DOUBLE_EQ(record.Chemistry.GetValue("Mn"), 0.65) << test.schema;
        EXPECT_DOUBLE_EQ(record.Chemistry.GetValue("Fe"), test.fe) << test.schema;
        EXPECT_DOUBLE_EQ(record.Chemistry.GetValue("W"), test.type == -1 ? 0.3 : 0.0) << test.schema;
        EXPECT_DOUBLE_EQ(record.Chemistry.GetValue("Cb+Ta"), test.schema >= 5 && test.type == -1 ? 0.7 : 0.0);
        if (test.type == -1) {
            EXPECT_EQ(record.GetMaterialClass(), -1);
            EXPECT_EQ(record.GetMetallurgicalModelType(), -1);
        }
    }
}

TEST(SteelRecord, MissingElementsOfTheSchemaFailTheLoad)
{
    struct Case {
        int schema;
        std::set<std::string> omit;
        bool loads;
    };
    const Case cases[] = {
        {3, {"Fe"}, true},           {5, {"Fe"}, false},           {1, {"Density"}, false},
        {1, {"GrainSize"}, true},    {2, {"GrainSize"}, false},    {3, {"Description"}, true},
        {4, {"Description"}, false}, {5, {"SkupinaOceli"}, true},  {6, {"SkupinaOceli"}, false},
        {6, {"FinalDensity"}, true}, {7, {"FinalDensity"}, false}, {7, {"ChemCompos"}, false},
        {7, {"C"}, false},           {7, {"NbTa"}, false},         {4, {"NbTa"}, true},
        {7, {"Name"}, false},
    };
    for (const Case& test : cases) {
        CSteelDbRecord record;
        EXPECT_EQ(LoadFromXml(record, SteelXml(test.schema, test.omit)), test.loads)
            << test.schema << " without " << *test.omit.begin();
    }
}

TEST(SteelRecord, FailedChemistryKeepsTheChemistryButNotTheValuesStoredBefore)
{
    CSteelDbRecord record;
    const CChemComposEx before = record.Chemistry;
    ASSERT_FALSE(LoadFromXml(record, SteelXml(7, {"Mo"})));
    EXPECT_EQ(record.Density, 7800);
    EXPECT_EQ(record.SkupinaOceli, 103);
    EXPECT_TRUE(record.Chemistry.IsEqual(before));
}

TEST(SteelRecord, ChemistryFollowsTheTypesElementSet)
{
    // Type 102 holds no W: its value is dropped and written as 0.
    CSteelDbRecord record;
    ASSERT_TRUE(LoadFromXml(record, SteelXml(7, {}, {{"SkupinaOceli", "102"}, {"W", "1.25"}})));
    EXPECT_FALSE(record.Chemistry.HasElement("W"));
    EXPECT_NE(SavedXml(record).find("<W>0.000000000000000e+000</W>"), std::string::npos);
    // Elements of the type that the file gives no value stay at 0 even when their default differs.
    EXPECT_EQ(record.Chemistry.GetValue("N"), 0);
    EXPECT_DOUBLE_EQ(record.Chemistry.GetItem("N")->DefaultValue, 0.012);

    // Type 401 keeps Cb+Ta through "NbTa".
    CSteelDbRecord nickel;
    nickel.SkupinaOceli = 401;
    nickel.Chemistry.SetDefaultsForType(401);
    nickel.Chemistry.SetValue("Cb+Ta", 5.25);
    const std::string xml = SavedXml(nickel);
    EXPECT_NE(xml.find("<NbTa>5.250000000000000e+000</NbTa>"), std::string::npos);
    CSteelDbRecord loaded;
    ASSERT_TRUE(LoadFromXml(loaded, xml));
    EXPECT_DOUBLE_EQ(loaded.Chemistry.GetValue("Cb+Ta"), 5.25);
}

TEST(SteelRecord, UntypedRecordKeepsItsChemistryThroughSaveAndLoad)
{
    CSteelDbRecord old;
    ASSERT_TRUE(LoadFromXml(old, SteelXml(5)));
    ASSERT_EQ(old.SkupinaOceli, -1);
    const std::string xml = SavedXml(old);
    EXPECT_EQ(old.GetSchema(), 7); // saving raises the schema of the record itself
    CSteelDbRecord reloaded;
    ASSERT_TRUE(LoadFromXml(reloaded, xml));
    EXPECT_TRUE(reloaded.IsEqual(old));
    EXPECT_DOUBLE_EQ(reloaded.Chemistry.GetValue("C"), 0.45);

    // Picking a type carries the values over.
    reloaded.SkupinaOceli = 103;
    reloaded.Chemistry.SetDefaultsForType(103);
    EXPECT_DOUBLE_EQ(reloaded.Chemistry.GetValue("C"), 0.45);
    EXPECT_DOUBLE_EQ(reloaded.Chemistry.GetValue("Cr"), 0.2);
    EXPECT_EQ(reloaded.Chemistry.FindOutOfRangeItem(), nullptr);

    // An untyped record without any chemistry stays without elements.
    CSteelDbRecord empty;
    empty.SkupinaOceli = -1;
    empty.Chemistry.SetDefaultsForType(-1);
    CSteelDbRecord emptyReloaded;
    ASSERT_TRUE(LoadFromXml(emptyReloaded, SavedXml(empty)));
    EXPECT_EQ(emptyReloaded.Chemistry.GetCount(), 0);
    EXPECT_TRUE(emptyReloaded.IsEqual(empty));
}

TEST(SteelRecord, MaterialClassOfEveryTypeCode)
{
    const std::map<int, int> expected = {
        {101, 100}, {102, 100}, {103, 100}, {104, 100}, {105, 100}, {106, -1},  {109, -1},  {110, 100},
        {111, 100}, {112, -1},  {120, 100}, {129, -1},  {130, 100}, {131, 100}, {136, 100}, {137, 100},
        {138, 100}, {139, -1},  {140, 100}, {141, 100}, {142, -1},  {100, -1},  {200, -1},  {201, 200},
        {202, -1},  {300, -1},  {301, 300}, {302, 300}, {303, 300}, {304, -1},  {400, -1},  {401, 400},
        {402, 400}, {403, -1},  {500, -1},  {501, 500}, {502, 500}, {503, -1},  {-1, -1},   {0, -1}};
    for (const auto& [type, group] : expected) {
        CSteelDbRecord record;
        record.SkupinaOceli = type;
        EXPECT_EQ(record.GetMaterialClass(), group) << type;
    }
}

TEST(SteelRecord, MetallurgicalModelTypeOfEveryTypeCode)
{
    struct Case {
        int type;
        double carbon;
        int model;
    };
    const Case cases[] = {
        {101, 0.06, 61}, {102, 0.9, 17},  {103, 0.4, 17}, {110, 0.3, 17},  {104, 0.1, 31}, {133, 0.2, 31},
        {132, 0.5, 17},  {132, 0.51, 31}, {134, 0.5, 17}, {134, 0.51, 31}, {135, 0.5, 17}, {135, 0.51, 31},
        {138, 0.5, 17},  {138, 0.55, 31}, {141, 0.4, 17}, {141, 0.65, 31}, {105, 0.1, -1}, {201, 0.9, -1},
        {301, 0.4, -1},  {303, 0.08, -1}, {401, 0, -1},   {502, 0, -1},    {-1, 0.2, -1},
    };
    for (const Case& test : cases) {
        CSteelDbRecord record;
        record.SkupinaOceli = test.type;
        record.Chemistry.SetDefaultsForType(test.type);
        record.Chemistry.SetValue("C", test.carbon);
        EXPECT_EQ(record.GetMetallurgicalModelType(), test.model) << test.type << " C " << test.carbon;
        EXPECT_EQ(GetMetallurgicalModelTypeOf(test.type, test.carbon), test.model);
    }
}

TEST(SteelRecord, EqualityCopyAndAssignment)
{
    CSteelDbRecord a;
    a.Name = "C45";
    CSteelDbRecord b(a);
    EXPECT_TRUE(b.IsEqual(a));
    b.Chemistry.GetItem("Cr")->DefaultValue = 0.3; // defaults take no part
    EXPECT_TRUE(b.IsEqual(a));
    b.Name = "c45";
    EXPECT_FALSE(b.IsEqual(a));

    struct Case {
        const char* what;
        void (*change)(CSteelDbRecord&);
        bool equal;
    };
    const Case cases[] = {
        {"grain size", [](CSteelDbRecord& r) { r.GrainSize = 401; }, false},
        {"density", [](CSteelDbRecord& r) { r.Density = 7651; }, false},
        {"final density", [](CSteelDbRecord& r) { r.FinalDensity = 7600; }, false},
        {"density within tolerance", [](CSteelDbRecord& r) { r.Density = 7650 * (1 + 1e-14); }, true},
        {"type", [](CSteelDbRecord& r) { r.SkupinaOceli = 102; }, false},
        {"chemistry value", [](CSteelDbRecord& r) { r.Chemistry.SetValue("C", 0.05); }, false},
        {"description", [](CSteelDbRecord& r) { r.Description = "x"; }, false},
        {"schema", [](CSteelDbRecord& r) { r.SetSchema(6); }, false},
    };
    for (const Case& test : cases) {
        CSteelDbRecord changed;
        changed = a;
        test.change(changed);
        EXPECT_EQ(changed.IsEqual(a), test.equal) << test.what;
    }

    CSteelDbRecord target;
    target.SkupinaOceli = 401;
    target.Chemistry.SetDefaultsForType(401);
    target = a;
    EXPECT_TRUE(target.IsEqual(a));
    EXPECT_FALSE(target.Chemistry.HasElement("Cb+Ta"));
}

} // namespace
