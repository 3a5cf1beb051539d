#include "thermal/SpecialGroups.h"

#include "conditions/Heat.h"
#include "model/base/XmlHelpers.h"
#include "thermal/HtcItem.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <vector>

namespace {

std::unique_ptr<CHtcGroupHeatItem> MakeHeatItem(double alpha, double medium = 30.0, double emissivity = 0.8)
{
    auto heat = std::make_unique<CHeat>();
    heat->Name = "alpha " + std::to_string(alpha);
    heat->ALPHA.SetConstant(alpha);
    heat->MTEMP.SetConstant(medium);
    heat->EMISS.SetConstant(emissivity);
    auto item = std::make_unique<CHtcGroupHeatItem>();
    item->SetHeat(std::move(heat));
    return item;
}

// The constant coefficients of the group's items, in order (-1 for an item that is no heat item).
std::vector<double> Alphas(const CHtcGroup& group)
{
    std::vector<double> alphas;
    for (int i = 0; i < group.GetItemCount(); ++i) {
        const auto* item = plat::DynamicDowncast<CHtcGroupHeatItem>(group.GetItem(i));
        alphas.push_back(item && item->GetHeat() ? item->GetHeat()->ALPHA.Value : -1.0);
    }
    return alphas;
}

void FillHeatItems(CHtcGroup& group, const std::vector<double>& alphas, int countInCollection, int active)
{
    for (double alpha : alphas)
        group.AddItem(MakeHeatItem(alpha));
    group.SetCountInCollection(countInCollection);
    group.SetActiveCollection(active);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tags of the element's child elements, in order.
std::vector<std::string> ChildTags(const plat::xml::Node& element)
{
    std::vector<std::string> tags;
    for (const plat::xml::Node& child : element.Children()) {
        if (child.IsElement())
            tags.push_back(child.Name());
    }
    return tags;
}

// A table that a failing call must leave as it is.
SHtcTable Sentinel()
{
    SHtcTable table;
    table.ambientTemperature = -7;
    table.count = 3;
    table.T = {1, 2, 3};
    table.alfa = {4, 5, 6};
    return table;
}

void ExpectSentinel(const SHtcTable& table)
{
    EXPECT_EQ(-7.0, table.ambientTemperature);
    EXPECT_EQ(3, table.count);
    EXPECT_EQ(3.0, table.T[2]);
    EXPECT_EQ(6.0, table.alfa[2]);
}

class SpecialGroupsFileTest : public testing::Test {
protected:
    std::string Path(const std::string& name) const
    {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }

    QTemporaryDir dir;
};

// ------------------------------------------------------------------------------------------------
// Parametric water-box formula

SWaterBoxParametricArgs WorkedExample()
{
    // d1 0.02 m, d2 0.01 m, 4 bar, V 900, all factors and exponents 1: FF = 0.25, alfa = 900.
    SWaterBoxParametricArgs args;
    args.d1 = 0.02;
    args.d2 = 0.01;
    args.P = 4;
    args.Tw = 25;
    args.V = 900;
    args.K1 = args.K2 = args.K3 = 1;
    args.E1 = args.E2 = args.E3 = 1;
    return args;
}

TEST(WaterBoxParametricHtcTest, CoefficientOfTheFormula)
{
    struct Case {
        const char* what;
        SWaterBoxParametricArgs args;
        double expectedAlfa;
    };
    std::vector<Case> cases;
    cases.push_back({"worked example", WorkedExample(), 900.0});

    SWaterBoxParametricArgs zeroExponents = WorkedExample();
    zeroExponents.E1 = zeroExponents.E2 = zeroExponents.E3 = 0;
    zeroExponents.K1 = 2;
    zeroExponents.K2 = 3;
    zeroExponents.K3 = 5;
    cases.push_back({"zero exponents give K1·K2·K3", zeroExponents, 30.0});

    SWaterBoxParametricArgs powers = WorkedExample();
    powers.E1 = 0.5; // √0.25 = 0.5
    powers.E2 = 2;   // 16
    powers.E3 = 0.5; // 30
    powers.K2 = 1.5;
    cases.push_back({"exponents and factors", powers, 0.5 * 1.5 * 16 * 30});

    for (const Case& c : cases) {
        SHtcTable table = Sentinel();
        table.T[5] = 99; // rows beyond the two are cleared
        ASSERT_TRUE(CHtcGroupWaterBox::ComputeParametricHtc(c.args, table)) << c.what;
        EXPECT_EQ(2, table.count) << c.what;
        EXPECT_EQ(c.args.Tw, table.ambientTemperature) << c.what;
        EXPECT_EQ(0.0, table.T[0]) << c.what;
        EXPECT_EQ(1200.0, table.T[1]) << c.what;
        EXPECT_NEAR(c.expectedAlfa, table.alfa[0], 1e-9 * c.expectedAlfa) << c.what;
        EXPECT_EQ(table.alfa[0], table.alfa[1]) << c.what;
        EXPECT_EQ(0.0, table.T[2]) << c.what;
        EXPECT_EQ(0.0, table.T[5]) << c.what;
    }
}

TEST(WaterBoxParametricHtcTest, RefusesUnusableInputsWithoutTouchingTheTable)
{
    struct Case {
        const char* what;
        std::function<void(SWaterBoxParametricArgs&)> change;
    } const cases[] = {
        {"tube diameter 0", [](SWaterBoxParametricArgs& a) { a.d1 = 0; }},
        {"piece diameter negative", [](SWaterBoxParametricArgs& a) { a.d2 = -0.01; }},
        {"pressure 0", [](SWaterBoxParametricArgs& a) { a.P = 0; }},
        {"pressure NaN", [](SWaterBoxParametricArgs& a) { a.P = std::numeric_limits<double>::quiet_NaN(); }},
        // (−900)^0.5 has no real value and 0^−1 is infinite: no coefficient the solver could use.
        {"negative base, fractional exponent",
         [](SWaterBoxParametricArgs& a) {
             a.V = -900;
             a.E3 = 0.5;
         }},
        {"zero base, negative exponent",
         [](SWaterBoxParametricArgs& a) {
             a.V = 0;
             a.E3 = -1;
         }},
        {"negative factor: coefficient below 0", [](SWaterBoxParametricArgs& a) { a.K2 = -1; }},
        {"water below absolute zero", [](SWaterBoxParametricArgs& a) { a.Tw = -274; }},
        {"water temperature NaN", [](SWaterBoxParametricArgs& a) { a.Tw = std::nan(""); }},
    };
    for (const auto& c : cases) {
        SWaterBoxParametricArgs args = WorkedExample();
        c.change(args);
        SHtcTable table = Sentinel();
        EXPECT_FALSE(CHtcGroupWaterBox::ComputeParametricHtc(args, table)) << c.what;
        ExpectSentinel(table);
    }
}

// ------------------------------------------------------------------------------------------------
// Table operations of the water-box and roller-conveyor groups

TEST(WaterBoxHtcGroupTest, TableOperationsFollowTheModel)
{
    CHtcGroupWaterBox group;
    FillHeatItems(group, {100}, 1, 0);

    struct Case {
        int model;
        bool table, emissivity;
        bool radiation;
        bool radiationChangesTable;
    } const cases[] = {
        {kHtcModelStandard, false, false, true, true},
        {kHtcModelParametric, true, true, true, false},
        {2, false, false, false, false},
    };
    for (const auto& c : cases) {
        group.SetModel(c.model);
        SHtcTable table = Sentinel();
        EXPECT_EQ(c.table, group.ComputeHtcTable(0, table)) << c.model;
        if (c.table) {
            EXPECT_EQ(2, table.count);
            EXPECT_EQ(100.0, table.alfa[0]);
            EXPECT_EQ(30.0, table.ambientTemperature);
        } else {
            ExpectSentinel(table);
        }
        double emissivity = -1;
        EXPECT_EQ(c.emissivity, group.GetEmissivity(0, emissivity)) << c.model;
        EXPECT_EQ(c.emissivity ? 0.8 : -1.0, emissivity) << c.model;

        // A convective table from 0 to 1500 °C: with radiation it is resampled from 200 °C on.
        SHtcTable convective;
        convective.ambientTemperature = 30;
        convective.count = 2;
        convective.T[1] = 1500;
        convective.alfa[0] = convective.alfa[1] = 100;
        SHtcTable result = convective;
        EXPECT_EQ(c.radiation, group.AddRadiation(result, 0.8)) << c.model;
        EXPECT_EQ(c.radiationChangesTable ? 27 : 2, result.count) << c.model;
        EXPECT_EQ(c.radiationChangesTable ? 200.0 : 0.0, result.T[0]) << c.model;
    }
}

TEST(StelmorHtcGroupTest, HeatItemTableOperationsAlwaysFail)
{
    CHtcGroupStelmor group;
    FillHeatItems(group, {100}, 1, 0);
    for (int model : {kHtcModelStandard, kHtcModelParametric}) {
        group.SetModel(model);
        SHtcTable table = Sentinel();
        double emissivity = -1;
        EXPECT_FALSE(group.ComputeHtcTable(0, table));
        EXPECT_FALSE(group.GetEmissivity(0, emissivity));
        EXPECT_FALSE(group.AddRadiation(table, 0.8));
        ExpectSentinel(table);
        EXPECT_EQ(-1.0, emissivity);
    }
}

CHtcGroupStelmorOpenedCoversArgs OpenedArgs()
{
    CHtcGroupStelmorOpenedCoversArgs args;
    args.WireDiameter = 0.0055;
    args.LoopDiameter = 1.0;
    args.SectionSpeed = 0.5;
    args.InletSpeed = 60;
    args.FanIntensity = 50;
    args.NaturalConvection = args.Radiation = args.Kb = args.Kc = 1;
    args.ForceConvection = args.KpAC = args.KpFC = 1;
    return args;
}

TEST(StelmorHtcGroupTest, ParametricTableComesFromTheItemAtAnIndexOfTheWholeArray)
{
    CHtcGroupStelmor group;
    group.AddItem(std::make_unique<CHtcGroupStelmorOpenCoverItem>());
    group.AddItem(std::make_unique<CHtcGroupStelmorClosedCoverItem>());
    group.SetCountInCollection(2);
    group.SetActiveCollection(1); // not used: the index addresses the item array

    CHtcGroupStelmorOpenedCoversArgs expected = OpenedArgs();
    ASSERT_TRUE(CHtcGroupStelmorOpenCoverItem().FillArguments(expected));
    ASSERT_GT(expected.Table.count, 1);

    CHtcGroupStelmorOpenedCoversArgs args = OpenedArgs();
    SHtcTable table = Sentinel();
    ASSERT_TRUE(group.ComputeHtcTable(args, table, 0));
    EXPECT_EQ(expected.Table.count, table.count);
    EXPECT_EQ(expected.Table.ambientTemperature, table.ambientTemperature);
    for (int k = 0; k < table.count; ++k) {
        EXPECT_EQ(expected.Table.T[k], table.T[k]);
        EXPECT_EQ(expected.Table.alfa[k], table.alfa[k]);
    }

    // The closed cover takes only closed-cover arguments; there is no item 2.
    for (int index : {1, 2, -1}) {
        CHtcGroupStelmorOpenedCoversArgs other = OpenedArgs();
        SHtcTable untouched = Sentinel();
        EXPECT_FALSE(group.ComputeHtcTable(other, untouched, index)) << index;
        ExpectSentinel(untouched);
    }
}

// ------------------------------------------------------------------------------------------------
// The model selector: copies, comparison and storage

TEST(ModelHtcGroupTest, CloneCopyAndComparisonCarryTheModel)
{
    CHtcGroupWaterBox group;
    FillHeatItems(group, {10, 20}, 1, 1);
    group.SetModel(kHtcModelParametric);

    const std::unique_ptr<CHtcGroup> clone = group.Clone();
    ASSERT_EQ(CHtcGroupWaterBox::Class(), clone->GetRuntimeClass());
    EXPECT_EQ(kHtcModelParametric, static_cast<CHtcGroupWaterBox&>(*clone).GetModel());
    EXPECT_TRUE(clone->IsEqual(group));
    EXPECT_EQ(2, clone->GetObjectSchema());

    CHtcGroupWaterBox other(group);
    other.SetModel(kHtcModelStandard);
    EXPECT_FALSE(other.IsEqual(group));
    other = group;
    EXPECT_TRUE(other.IsEqual(group));
    EXPECT_EQ(2, other.GetItemCount());

    // A plain group with the same values is not a model group.
    CHtcGroupEx plain;
    FillHeatItems(plain, {10, 20}, 1, 1);
    EXPECT_FALSE(group.IsEqual(plain));

    const CHtcGroupStelmor stelmor;
    EXPECT_EQ(5, stelmor.GetObjectSchema());
    EXPECT_EQ(CHtcGroupStelmor::Class(), stelmor.Clone()->GetRuntimeClass());
    EXPECT_EQ(2, CHtcGroupRollGap().GetObjectSchema());
    EXPECT_EQ(2, CHtcGroupWaterBoxSection().GetObjectSchema());
    EXPECT_EQ(CHtcGroupRollGap::Class(), CHtcGroupRollGap().Clone()->GetRuntimeClass());
    EXPECT_EQ(CHtcGroupWaterBoxSection::Class(), CHtcGroupWaterBoxSection().Clone()->GetRuntimeClass());
}

TEST_F(SpecialGroupsFileTest, ModelGroupRoundTripsInFileAndNodeForm)
{
    CHtcGroupWaterBox group;
    FillHeatItems(group, {10, 20, 30, 40}, 2, 1);
    group.SetModel(kHtcModelParametric);

    const std::string path = Path("WaterBox_WIRE.htc");
    ASSERT_TRUE(group.SaveToFile(path));
    plat::xml::Document document;
    ASSERT_TRUE(document.Load(path));
    EXPECT_EQ((std::vector<std::string>{"Heat", "Heat", "Heat", "Heat", "ObjectSchema", "CountInCollection",
                                        "ActiveCollection", "Model"}),
              ChildTags(document.DocumentElement()));

    CHtcGroupWaterBox loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path));
    EXPECT_EQ(kHtcModelParametric, loaded.GetModel());
    EXPECT_EQ(2, loaded.GetCountInCollection());
    EXPECT_EQ(1, loaded.GetActiveCollection());
    EXPECT_EQ(2, loaded.GetStoredSchema());
    EXPECT_EQ((std::vector<double>{10, 20, 30, 40}), Alphas(loaded));
    EXPECT_EQ(path, loaded.GetName());

    plat::xml::Document nodeDocument;
    plat::xml::Node element = nodeDocument.AppendChild(nodeDocument.CreateElement("GroupOfHtc"));
    ASSERT_TRUE(loaded.WriteXml(element));
    CHtcGroupWaterBox fromNode;
    ASSERT_TRUE(fromNode.ReadXml(element));
    EXPECT_TRUE(fromNode.IsEqual(loaded));
    EXPECT_EQ(kHtcModelParametric, fromNode.GetModel());
}

TEST(ModelHtcGroupTest, ModelIsRequiredFromSchemaTwoOn)
{
    struct Case {
        const char* what;
        const char* xml;
        bool ok;
        int model, count, active;
    } const cases[] = {
        {"schema 2 with Model",
         "<G><ObjectSchema>2</ObjectSchema><CountInCollection>3</CountInCollection>"
         "<ActiveCollection>0</ActiveCollection><Model>1</Model></G>",
         true, 1, 3, 0},
        {"schema 2 without Model",
         "<G><ObjectSchema>2</ObjectSchema><CountInCollection>3</CountInCollection>"
         "<ActiveCollection>0</ActiveCollection></G>",
         false, 7, 9, 9},
        {"schema 1: Model is not read",
         "<G><ObjectSchema>1</ObjectSchema><CountInCollection>3</CountInCollection>"
         "<ActiveCollection>2</ActiveCollection><Model>1</Model></G>",
         true, 0, 3, 2},
        {"no schema: one collection of the heat items, standard model", "<G><Model>1</Model></G>", true, 0, 0,
         0},
    };
    for (const auto& c : cases) {
        plat::xml::Document document;
        ASSERT_TRUE(document.LoadFromMemory(c.xml)) << c.what;
        CHtcGroupModel group;
        group.SetModel(7);
        group.SetCountInCollection(9);
        group.SetActiveCollection(9);
        EXPECT_EQ(c.ok, group.ReadXml(document.DocumentElement())) << c.what;
        EXPECT_EQ(c.model, group.GetModel()) << c.what;
        EXPECT_EQ(c.count, group.GetCountInCollection()) << c.what;
        EXPECT_EQ(c.active, group.GetActiveCollection()) << c.what;
    }
}

// ------------------------------------------------------------------------------------------------
// Roller-conveyor storage

// Saves a roller-conveyor group of the given cover items (true: open) with Model 0, optionally with
// a "Heat" element added to its "Assembly".
void WriteStelmorFile(const std::string& path, const std::vector<bool>& covers, bool withHeat)
{
    CHtcGroupStelmor group;
    for (bool open : covers) {
        if (open)
            group.AddItem(std::make_unique<CHtcGroupStelmorOpenCoverItem>());
        else
            group.AddItem(std::make_unique<CHtcGroupStelmorClosedCoverItem>());
    }
    group.SetCountInCollection(2);
    group.SetActiveCollection(0);
    ASSERT_TRUE(group.SaveToFile(path));
    if (!withHeat)
        return;
    plat::xml::Document document;
    ASSERT_TRUE(document.Load(path));
    ASSERT_TRUE(CHeat().WriteXml(document.DocumentElement()));
    ASSERT_TRUE(document.Save(path));
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST_F(SpecialGroupsFileTest, StelmorFileWritesCoversThenValues)
{
    CHtcGroupStelmor group;
    auto open = std::make_unique<CHtcGroupStelmorOpenCoverItem>();
    open->AirSpeed = 17.5;
    open->Description = "fans";
    group.AddItem(std::move(open));
    group.AddItem(std::make_unique<CHtcGroupStelmorClosedCoverItem>());
    group.AddItem(MakeHeatItem(50)); // not a cover: not stored in the conveyor's file
    group.SetCountInCollection(2);
    group.SetActiveCollection(0);

    const std::string path = Path("Stelmor_WIRE.htc");
    ASSERT_TRUE(group.SaveToFile(path));
    const std::string text = ReadFile(path);
    EXPECT_EQ(0u, text.find("<?xml version='1.0'?>\r\n<Assembly>"));
    plat::xml::Document document;
    ASSERT_TRUE(document.Load(path));
    EXPECT_EQ((std::vector<std::string>{"OpenCover", "ClosedCover", "ObjectSchema", "CountInCollection",
                                        "ActiveCollection", "Model"}),
              ChildTags(document.DocumentElement()));
    EXPECT_NE(std::string::npos, text.find("<ObjectSchema>5</ObjectSchema>"));

    CHtcGroupStelmor loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path));
    ASSERT_EQ(2, loaded.GetItemCount());
    const auto* readOpen = plat::DynamicDowncast<CHtcGroupStelmorOpenCoverItem>(loaded.GetItem(0));
    ASSERT_NE(nullptr, readOpen);
    EXPECT_EQ(17.5, readOpen->AirSpeed);
    EXPECT_EQ("fans", readOpen->Description);
    EXPECT_NE(nullptr, plat::DynamicDowncast<CHtcGroupStelmorClosedCoverItem>(loaded.GetItem(1)));
    EXPECT_EQ(5, loaded.GetStoredSchema());
    EXPECT_EQ(2, loaded.GetCountInCollection());
    EXPECT_EQ(0, loaded.GetActiveCollection());
}

TEST_F(SpecialGroupsFileTest, StelmorFileLoading)
{
    struct Case {
        const char* what;
        std::vector<bool> covers; // true: open cover
        bool withHeat;
        bool ok;
        int items;
    } const cases[] = {
        {"one of each and a Heat element", {true, false}, true, true, 2},
        {"closed before open", {false, true}, false, true, 2},
        {"two collections", {true, false, true, false}, false, true, 4},
        {"two open, one closed", {true, true, false}, false, false, 3},
    };
    for (const auto& c : cases) {
        const std::string path = Path("case.htc");
        WriteStelmorFile(path, c.covers, c.withHeat);
        CHtcGroupStelmor group;
        EXPECT_EQ(c.ok, group.LoadFromFile(path)) << c.what;
        EXPECT_EQ(c.items, group.GetItemCount()) << c.what;
        EXPECT_EQ(path, group.GetName()) << c.what;
        // The file was saved with Model 0; a conveyor loaded from its own file is parametric.
        EXPECT_EQ(c.ok ? kHtcModelParametric : kHtcModelStandard, group.GetModel()) << c.what;
    }

    // The counts are required, also in a file that holds no cover at all; "Assembly" is found below
    // another root.
    struct TextCase {
        const char* what;
        const char* text;
        bool ok;
    } const texts[] = {
        {"no ActiveCollection",
         "<Assembly><ObjectSchema>5</ObjectSchema><CountInCollection>2</CountInCollection></Assembly>",
         false},
        {"nested, no covers",
         "<Root><Assembly><CountInCollection>2</CountInCollection><ActiveCollection>0</ActiveCollection>"
         "</Assembly></Root>",
         true},
        {"not XML", "<Assembly>", false},
    };
    for (const auto& c : texts) {
        const std::string path = Path("text.htc");
        WriteText(path, c.text);
        CHtcGroupStelmor group;
        EXPECT_EQ(c.ok, group.LoadFromFile(path)) << c.what;
    }
    CHtcGroupStelmor missing;
    EXPECT_FALSE(missing.LoadFromFile(Path("missing.htc")));
}

TEST(StelmorHtcGroupTest, NodeFormRoundTripAndOldGroups)
{
    CHtcGroupStelmor group;
    auto closed = std::make_unique<CHtcGroupStelmorClosedCoverItem>();
    closed->UseAirTable = 1;
    closed->SetAirSurfaceTemperItems({{100, 40}, {900, 80}});
    group.AddItem(std::make_unique<CHtcGroupStelmorOpenCoverItem>());
    group.AddItem(std::move(closed));
    group.SetCountInCollection(2);
    group.SetActiveCollection(0);
    group.SetModel(kHtcModelParametric);

    plat::xml::Document document;
    plat::xml::Node element = document.AppendChild(document.CreateElement("GroupOfHtc"));
    ASSERT_TRUE(group.WriteXml(element));
    EXPECT_EQ((std::vector<std::string>{"ObjectSchema", "CountInCollection", "ActiveCollection", "Model",
                                        "OpenCover", "ClosedCover"}),
              ChildTags(element));
    CHtcGroupStelmor read;
    ASSERT_TRUE(read.ReadXml(element));
    EXPECT_EQ(kHtcModelParametric, read.GetModel());
    ASSERT_EQ(2, read.GetItemCount());
    EXPECT_TRUE(read.GetItem(1)->IsEqual(*group.GetItem(1)));
    EXPECT_EQ(5, read.GetStoredSchema());

    // Stored before the cover items existed: one collection of the two default covers.
    plat::xml::Document old;
    ASSERT_TRUE(old.LoadFromMemory("<GroupOfHtc><ObjectSchema>2</ObjectSchema><CountInCollection>1"
                                   "</CountInCollection><ActiveCollection>0</ActiveCollection>"
                                   "<Model>0</Model></GroupOfHtc>"));
    CHtcGroupStelmor converted;
    ASSERT_TRUE(converted.ReadXml(old.DocumentElement()));
    ASSERT_EQ(2, converted.GetItemCount());
    EXPECT_TRUE(converted.GetItem(0)->IsEqual(CHtcGroupStelmorOpenCoverItem()));
    EXPECT_TRUE(converted.GetItem(1)->IsEqual(CHtcGroupStelmorClosedCoverItem()));
    EXPECT_EQ(2, converted.GetCountInCollection());
    EXPECT_EQ(0, converted.GetActiveCollection());
    EXPECT_EQ(kHtcModelStandard, converted.GetModel());

    // Heat items such an old group held are kept behind the default covers, so that the conveyor
    // finds the open cover at item 0 and the closed cover at item 1; written and read again, the
    // group keeps that order.
    plat::xml::Document withHeat;
    plat::xml::Node oldElement = withHeat.AppendChild(withHeat.CreateElement("GroupOfHtc"));
    ASSERT_TRUE(MakeHeatItem(60)->WriteXml(oldElement));
    ASSERT_TRUE(MakeHeatItem(70)->WriteXml(oldElement));
    ASSERT_TRUE(WriteXmlInt("ObjectSchema", 2, oldElement));
    ASSERT_TRUE(WriteXmlInt("CountInCollection", 2, oldElement));
    ASSERT_TRUE(WriteXmlInt("ActiveCollection", 0, oldElement));
    ASSERT_TRUE(WriteXmlInt("Model", 1, oldElement));
    CHtcGroupStelmor kept;
    ASSERT_TRUE(kept.ReadXml(oldElement));
    plat::xml::Document rewritten;
    plat::xml::Node newElement = rewritten.AppendChild(rewritten.CreateElement("GroupOfHtc"));
    ASSERT_TRUE(kept.WriteXml(newElement));
    CHtcGroupStelmor reread;
    ASSERT_TRUE(reread.ReadXml(newElement));
    for (const CHtcGroupStelmor* group : {&kept, &reread}) {
        ASSERT_EQ(4, group->GetItemCount());
        EXPECT_NE(nullptr, plat::DynamicDowncast<CHtcGroupStelmorOpenCoverItem>(group->GetItem(0)));
        EXPECT_NE(nullptr, plat::DynamicDowncast<CHtcGroupStelmorClosedCoverItem>(group->GetItem(1)));
        EXPECT_EQ((std::vector<double>{-1, -1, 60, 70}), Alphas(*group));
        EXPECT_EQ(2, group->GetCountInCollection());
        EXPECT_EQ(0, group->GetActiveCollection());
        EXPECT_EQ(kHtcModelParametric, group->GetModel());

        // Both cover tables of the conveyor's calculation are made.
        CHtcGroupStelmorOpenedCoversArgs opened = OpenedArgs();
        CHtcGroupStelmorClosedCoversArgs closedArgs;
        closedArgs.WireDiameter = opened.WireDiameter;
        closedArgs.LoopDiameter = opened.LoopDiameter;
        closedArgs.SectionSpeed = opened.SectionSpeed;
        closedArgs.InletSpeed = opened.InletSpeed;
        closedArgs.NaturalConvection = closedArgs.Radiation = closedArgs.Kb = closedArgs.Kc = 1;
        closedArgs.KpSC = 1;
        SHtcTable table;
        EXPECT_TRUE(group->ComputeHtcTable(opened, table, 0));
        EXPECT_TRUE(group->ComputeHtcTable(closedArgs, table, 1));
    }

    // Unequal numbers of covers fail.
    element.AppendChild(document.CreateElement("OpenCover"));
    CHtcGroupStelmor unequal;
    EXPECT_FALSE(unequal.ReadXml(element));
}

// ------------------------------------------------------------------------------------------------
// Conversion to the standard file's arrangement

TEST_F(SpecialGroupsFileTest, WaterBoxSectionKeepsItsCollectionsAsCopiesOfTheFilesActiveOne)
{
    const std::string path = Path("WaterBoxSection_WIRE.htc");
    CHtcGroupWaterBoxSection file;
    FillHeatItems(file, {10, 11, 12, 13}, 2, 1);
    ASSERT_TRUE(file.SaveToFile(path));

    CHtcGroupWaterBoxSection section;
    FillHeatItems(section, {1, 2}, 1, 1);
    bool changed = false;
    ASSERT_TRUE(section.ConvertFromFile(path, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ((std::vector<double>{12, 13, 12, 13}), Alphas(section));
    EXPECT_EQ(2, section.GetCountInCollection());
    EXPECT_EQ(2, section.GetCollectionCount());
    EXPECT_EQ(1, section.GetActiveCollection());

    // Already in line: nothing changes.
    changed = false;
    ASSERT_TRUE(section.ConvertFromFile(path, changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ((std::vector<double>{12, 13, 12, 13}), Alphas(section));
}

TEST_F(SpecialGroupsFileTest, WaterBoxBecomesOneCollectionAndKeepsItsModel)
{
    const std::string path = Path("WaterBox_WIRE.htc");
    CHtcGroupWaterBox file;
    FillHeatItems(file, {10, 11, 12, 13, 14, 15}, 3, 1);
    ASSERT_TRUE(file.SaveToFile(path));

    CHtcGroupWaterBox box;
    FillHeatItems(box, {1, 2, 3, 4}, 2, 1);
    box.SetModel(kHtcModelParametric);
    bool changed = false;
    ASSERT_TRUE(box.ConvertFromFile(path, changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ((std::vector<double>{13, 14, 15}), Alphas(box));
    EXPECT_EQ(3, box.GetCountInCollection());
    EXPECT_EQ(0, box.GetActiveCollection());
    EXPECT_EQ(kHtcModelParametric, box.GetModel());
}

TEST_F(SpecialGroupsFileTest, ConversionFailures)
{
    // A standard file whose active collection lies beyond its items.
    const std::string broken = Path("Broken_WIRE.htc");
    CHtcGroupWaterBox file;
    FillHeatItems(file, {10, 11}, 2, 4);
    ASSERT_TRUE(file.SaveToFile(broken));

    struct Case {
        const char* what;
        std::unique_ptr<CHtcGroup> group;
        std::string path;
    };
    std::vector<Case> cases;
    cases.push_back(
        {"section, missing file", std::make_unique<CHtcGroupWaterBoxSection>(), Path("none.htc")});
    cases.push_back({"water box, missing file", std::make_unique<CHtcGroupWaterBox>(), Path("none.htc")});
    cases.push_back({"section, broken file", std::make_unique<CHtcGroupWaterBoxSection>(), broken});
    cases.push_back({"water box, broken file", std::make_unique<CHtcGroupWaterBox>(), broken});
    for (Case& c : cases) {
        FillHeatItems(*c.group, {1, 2, 3}, 1, 0);
        bool changed = false;
        EXPECT_FALSE(c.group->ConvertFromFile(c.path, changed)) << c.what;
        EXPECT_FALSE(changed) << c.what;
    }
}

TEST(RollGapHtcGroupTest, ConvertsToTwoItemsPerCollectionWithoutAFile)
{
    CHtcGroupRollGap group;
    FillHeatItems(group, {1, 2, 3, 4}, 4, 0);
    bool changed = false;
    EXPECT_TRUE(group.ConvertFromFile("/no/such/file.htc", changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(2, group.GetCountInCollection());
    EXPECT_EQ(2, group.GetCollectionCount());
    EXPECT_EQ(4, group.GetItemCount());
}

TEST(SpecialGroupsRegistrationTest, GroupsAreCreatableByName)
{
    for (const char* name : {"CHtcGroupRollGap", "CHtcGroupModel", "CHtcGroupWaterBoxSection",
                             "CHtcGroupWaterBox", "CHtcGroupStelmor"}) {
        const plat::RuntimeClass* cls = plat::RuntimeClass::FromName(name);
        ASSERT_NE(nullptr, cls) << name;
        const std::unique_ptr<plat::Object> object = cls->CreateObject();
        ASSERT_NE(nullptr, object) << name;
        EXPECT_TRUE(object->IsKindOf(CHtcGroupEx::Class())) << name;
    }
}

} // namespace
