#include "settings/WaterboxCoolingSettings.h"

#include "SettingsTestSupport.h"

#include "platform/store/Xml.h"

#include <functional>

namespace {

using settings_test::WriteTextFile;

CWaterboxCoolingSettings& DefaultSettings()
{
    static CWaterboxCoolingSettings settings;
    settings.SetDefaults();
    return settings;
}

// Reads one table object from XML text; the document element is handed to LoadXml.
template <class T> bool LoadFromText(T& object, const std::string& text)
{
    plat::xml::Document document;
    if (!document.LoadFromMemory(text))
        return false;
    return object.LoadXml(document.DocumentElement());
}

TEST(WaterboxCoolingTablesTest, DefaultsHoldTheBuiltInTables)
{
    const CWaterboxCoolingSettings& settings = DefaultSettings();
    for (int millType : {0, 1}) {
        SCOPED_TRACE(millType);
        const CWaterboxCoolingParameters* cooling = settings.GetCoolingParameters(millType);
        ASSERT_NE(cooling, nullptr);
        ASSERT_EQ(cooling->GetCount(), 4);
        const int kinds[][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            const auto* product = plat::DynamicDowncast<CWaterBoxProductTable>(cooling->GetAt(i));
            ASSERT_NE(product, nullptr);
            EXPECT_EQ(product->GetSurfaceType(), kinds[i][0]);
            EXPECT_EQ(product->GetCoolingMode(), kinds[i][1]);
            ASSERT_EQ(product->GetCount(), 2);
            for (int t = 0; t < 2; ++t) {
                const auto* table = plat::DynamicDowncast<CCoolingTable>(product->GetAt(t));
                ASSERT_NE(table, nullptr);
                EXPECT_EQ(table->GetDMin(), t == 0 ? 0.0 : 0.2);
                EXPECT_EQ(table->GetDMax(), t == 0 ? 0.2 : 0.5);
                ASSERT_EQ(table->GetCount(), 3);
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(table->GetConstant(k), 1.0);
                    EXPECT_EQ(table->GetExponent(k), 1.0);
                }
            }
        }
        for (int index : {0, 1}) {
            const CNozzleDiameterTable* nozzles = settings.GetNozzleTable(millType, index);
            ASSERT_NE(nozzles, nullptr);
            EXPECT_EQ(nozzles->GetSurfaceType(), index);
            ASSERT_EQ(nozzles->GetCount(), 2);
            for (int i = 0; i < 2; ++i) {
                const auto* item = plat::DynamicDowncast<CNozzleItem>(nozzles->GetAt(i));
                ASSERT_NE(item, nullptr);
                EXPECT_EQ(item->GetDMin(), i == 0 ? 0.0 : 0.2);
                EXPECT_EQ(item->GetDMax(), i == 0 ? 0.2 : 0.5);
                EXPECT_EQ(item->GetNozzleDiameter(), 0.0);
                EXPECT_EQ(item->GetActiveLength(), 1.0);
            }
        }
    }
}

TEST(WaterboxCoolingTablesTest, RangesOfNozzlesAreHalfOpenAndOfCoolingTablesClosed)
{
    const CWaterboxCoolingSettings& settings = DefaultSettings();
    const CNozzleDiameterTable* nozzles = settings.GetNozzleTable(1, 0);
    const CWaterBoxProductTable* product = settings.GetCoolingParameters(1)->FindProductTable(0, 1);
    ASSERT_NE(nozzles, nullptr);
    ASSERT_NE(product, nullptr);
    struct Case {
        double d;
        int nozzleItem;   // -1: none
        int coolingTable; // -1: none
    };
    const Case cases[] = {
        {-0.001, -1, -1}, {0.0, 0, 0},  {0.1999, 0, 0},   {0.2, 1, 0},
        {0.3, 1, 1},      {0.5, -1, 1}, {0.5001, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        const CNozzleItem* item = nozzles->FindNozzleItem(c.d);
        EXPECT_EQ(item ? nozzles->Find(item) : -1, c.nozzleItem);
        const CCoolingTable* table = product->FindCoolingTable(c.d);
        EXPECT_EQ(table ? product->Find(table) : -1, c.coolingTable);
    }
}

TEST(WaterboxCoolingTablesTest, LookUpsOutsideTheTablesGiveNull)
{
    const CWaterboxCoolingSettings& settings = DefaultSettings();
    EXPECT_EQ(settings.GetCoolingParameters(2), nullptr);
    EXPECT_EQ(settings.GetCoolingParameters(-1), nullptr);
    EXPECT_EQ(settings.GetNozzleTable(0, 2), nullptr);
    EXPECT_EQ(settings.GetNozzleTable(0, -1), nullptr);
    EXPECT_EQ(settings.GetNozzleTable(2, 0), nullptr);
    EXPECT_EQ(settings.GetCoolingParameters(0)->FindProductTable(2, 0), nullptr);
    EXPECT_EQ(settings.GetCoolingParameters(0)->FindCoolingTable(1, 1, 0.6), nullptr);
    EXPECT_NE(settings.GetCoolingParameters(0)->FindCoolingTable(1, 1, 0.5), nullptr);
}

TEST(WaterboxCoolingTablesTest, FirstOfTwoProductTablesOfOneKindIsUsed)
{
    CWaterboxCoolingParameters parameters;
    parameters.SetDefaults();
    auto extra = std::make_unique<CWaterBoxProductTable>();
    extra->SetSurfaceType(1);
    extra->SetCoolingMode(1);
    parameters.Add(std::move(extra));
    EXPECT_EQ(parameters.Find(parameters.FindProductTable(1, 1)), 3);
}

TEST(WaterboxCoolingTablesTest, ShortCoolingTableGivesMinusOneForMissingEntries)
{
    CCoolingTable table;
    ASSERT_TRUE(LoadFromText(table, "<CoolingTable ObjectSchema=\"0\">"
                                    "<CoolingConstants ObjectSchema=\"0\"><Constant>2.5</Constant>"
                                    "<Exponent>0.7</Exponent></CoolingConstants>"
                                    "<CoolingConstants ObjectSchema=\"0\"><Constant>3</Constant>"
                                    "<Exponent>0.8</Exponent></CoolingConstants>"
                                    "<DMin>0.01</DMin><DMax>0.05</DMax></CoolingTable>"));
    EXPECT_EQ(table.GetConstant(0), 2.5);
    EXPECT_EQ(table.GetExponent(1), 0.8);
    EXPECT_EQ(table.GetConstant(2), -1.0);
    EXPECT_EQ(table.GetExponent(2), -1.0);
    EXPECT_EQ(table.GetConstant(-1), -1.0);
    EXPECT_EQ(table.GetDMax(), 0.05);
}

TEST(WaterboxCoolingTablesTest, NozzleTableReadsSurfaceTypeFromSchemaOne)
{
    for (int schema : {0, 1, 2}) {
        SCOPED_TRACE(schema);
        CNozzleDiameterTable table;
        ASSERT_TRUE(LoadFromText(table, "<NozzleDiameterTable ObjectSchema=\"" + std::to_string(schema) +
                                            "\"><SurfaceType>1</SurfaceType></NozzleDiameterTable>"));
        EXPECT_EQ(table.GetSurfaceType(), schema >= 1 ? 1 : 0);
    }
    CNozzleDiameterTable missing;
    EXPECT_FALSE(LoadFromText(missing, "<NozzleDiameterTable ObjectSchema=\"1\"/>"));
    // New tables carry schema 1, so the surface type they write reads back.
    CNozzleDiameterParameters written;
    written.SetDefaults();
    plat::xml::Document document;
    plat::xml::Node element = document.CreateElement(written.GetXmlName());
    document.AppendChild(element);
    ASSERT_TRUE(written.SaveXml(element));
    CNozzleDiameterParameters reread;
    ASSERT_TRUE(reread.LoadXml(document.DocumentElement()));
    ASSERT_NE(reread.GetTable(1), nullptr);
    EXPECT_EQ(reread.GetTable(1)->GetSurfaceType(), 1);
}

TEST(WaterboxCoolingTablesTest, EveryValueIsRequired)
{
    struct Case {
        const char* name;
        std::function<bool()> load;
    };
    const Case cases[] = {
        {"constants without Exponent",
         [] {
             CCoolingConstants c;
             return LoadFromText(
                 c, "<CoolingConstants ObjectSchema=\"0\"><Constant>1</Constant></CoolingConstants>");
         }},
        {"cooling table without DMax",
         [] {
             CCoolingTable t;
             return LoadFromText(t, "<CoolingTable ObjectSchema=\"0\"><DMin>0</DMin></CoolingTable>");
         }},
        {"product table without CoolingMode",
         [] {
             CWaterBoxProductTable t;
             return LoadFromText(t, "<WaterBoxProductTable ObjectSchema=\"0\"><SurfaceType>0</SurfaceType>"
                                    "</WaterBoxProductTable>");
         }},
        {"nozzle item without ActiveLength",
         [] {
             CNozzleItem n;
             return LoadFromText(n, "<NozzleItem ObjectSchema=\"0\"><DMax>1</DMax><DMin>0</DMin>"
                                    "<NozzleDiameter>0.02</NozzleDiameter></NozzleItem>");
         }},
        {"item without schema",
         [] {
             CNozzleItem n;
             return LoadFromText(n,
                                 "<NozzleItem><DMax>1</DMax><DMin>0</DMin><NozzleDiameter>0</NozzleDiameter>"
                                 "<ActiveLength>1</ActiveLength></NozzleItem>");
         }},
        {"a failing item fails its table",
         [] {
             CCoolingTable t;
             return LoadFromText(t, "<CoolingTable ObjectSchema=\"0\"><CoolingConstants ObjectSchema=\"0\"/>"
                                    "<DMin>0</DMin><DMax>1</DMax></CoolingTable>");
         }},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.load()) << c.name;
}

TEST(WaterboxCoolingTablesTest, ComparisonAndCopy)
{
    CWaterboxCoolingParameters a;
    a.SetDefaults();
    CWaterboxCoolingParameters b;
    b = a;
    EXPECT_TRUE(a.IsEqual(b));

    // Ranges compare with a relative tolerance, constants exactly.
    CCoolingTable* range = b.FindCoolingTable(0, 0, 0.1);
    ASSERT_NE(range, nullptr);
    range->SetDMax(0.2 * (1 + 1e-14));
    EXPECT_TRUE(a.IsEqual(b));
    range->GetConstants(2)->SetExponent(1.0 + 1e-15);
    EXPECT_FALSE(a.IsEqual(b));

    CNozzleDiameterParameters nozzlesA;
    nozzlesA.SetDefaults();
    CNozzleDiameterParameters nozzlesB;
    nozzlesB = nozzlesA;
    EXPECT_TRUE(nozzlesA.IsEqual(nozzlesB));
    nozzlesB.GetTable(1)->SetSurfaceType(0);
    EXPECT_FALSE(nozzlesA.IsEqual(nozzlesB));
}

TEST(WaterboxCoolingTablesTest, DefaultsReplaceWhatATableHeld)
{
    CNozzleDiameterTable table;
    table.AddNew();
    table.SetSurfaceType(1);
    table.SetDefaults();
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetSurfaceType(), 0);
    CCoolingTable cooling;
    cooling.AddNew();
    cooling.SetDefaults();
    EXPECT_EQ(cooling.GetCount(), 3);

    CWaterboxCoolingSettings settings;
    settings.SetDefaults();
    settings.SetDefaults();
    EXPECT_TRUE(settings.IsEqual(DefaultSettings()));
}

// The settings file --------------------------------------------------------------------------------

class WaterboxSettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string Path() const { return m_dir.path().toStdString() + "/WaterboxCoolingParameters.xml"; }
    QTemporaryDir m_dir;
};

// Settings that differ from the defaults in every mill type and table kind.
void MakeCustomSettings(CWaterboxCoolingSettings& settings)
{
    settings.SetDefaults();
    settings.GetCoolingParameters(0)->FindCoolingTable(1, 0, 0.1)->GetConstants(1)->SetConstant(1234.5);
    settings.GetCoolingParameters(1)->FindProductTable(0, 1)->SetCoolingMode(0);
    settings.GetNozzleTable(0, 1)->FindNozzleItem(0.3)->SetNozzleDiameter(0.035);
    settings.GetNozzleTable(1, 0)->FindNozzleItem(0.1)->SetActiveLength(0.75);
}

TEST_F(WaterboxSettingsFileTest, SavedSettingsLoadBack)
{
    CWaterboxCoolingSettings saved;
    MakeCustomSettings(saved);
    ASSERT_TRUE(saved.SaveToFile(Path()));

    CWaterboxCoolingSettings loaded;
    ASSERT_TRUE(loaded.LoadFromFile(Path()));
    EXPECT_TRUE(loaded.IsEqual(saved));
    EXPECT_FALSE(loaded.IsEqual(DefaultSettings()));
    EXPECT_EQ(loaded.GetNozzleTable(0, 1)->FindNozzleItem(0.3)->GetNozzleDiameter(), 0.035);

    // Loading again replaces the tables instead of appending to them.
    ASSERT_TRUE(loaded.LoadFromFile(Path()));
    EXPECT_TRUE(loaded.IsEqual(saved));
}

TEST_F(WaterboxSettingsFileTest, TablesAreSelectedByNameInAnyOrder)
{
    CWaterboxCoolingSettings saved;
    MakeCustomSettings(saved);
    ASSERT_TRUE(saved.SaveToFile(Path()));
    // BAR before WIRE, nozzles before cooling, a foreign element in between, another root name.
    plat::xml::Document document;
    ASSERT_TRUE(document.Load(Path()));
    plat::xml::Node mainNode = document.FindFirst("MainNode");
    plat::xml::Node wire = mainNode.FirstChildElement("WIRE");
    wire.AppendChild(wire.FirstChildElement("WBCoolingParameters"));
    mainNode.AppendChild(document.CreateElement("Notes"));
    mainNode.AppendChild(wire);
    const std::string text = document.SaveToString();
    WriteTextFile(Path(),
                  "<?xml version='1.0'?><Settings>" +
                      text.substr(text.find("<MainNode"), text.find("</Object>") - text.find("<MainNode")) +
                      "</Settings>");

    CWaterboxCoolingSettings loaded;
    ASSERT_TRUE(loaded.LoadFromFile(Path()));
    EXPECT_TRUE(loaded.IsEqual(saved));
}

TEST_F(WaterboxSettingsFileTest, RefusedFiles)
{
    CWaterboxCoolingSettings valid;
    MakeCustomSettings(valid);
    ASSERT_TRUE(valid.SaveToFile(Path()));
    const std::string good = settings_test::ReadTextFile(Path());
    // The file with the first element of that tag renamed (its end tag too).
    auto renamedFirst = [&](const std::string& tag, const std::string& newTag) {
        std::string text = good;
        const std::size_t begin = text.find("<" + tag);
        const std::size_t end = text.find("</" + tag + ">", begin);
        EXPECT_NE(end, std::string::npos) << tag;
        text.replace(end + 2, tag.size(), newTag);
        return text.replace(begin + 1, tag.size(), newTag);
    };
    // The file without the last element of that tag (it lies in the bar nozzle tables).
    auto withoutLast = [&](const std::string& tag) {
        std::string text = good;
        const std::size_t begin = text.rfind("<" + tag + ">");
        const std::size_t end = text.find("</" + tag + ">", begin) + tag.size() + 3;
        return text.erase(begin, end - begin);
    };
    const std::size_t mainBegin = good.find("<MainNode");
    const std::string mainNode = good.substr(mainBegin, good.find("</Object>") - mainBegin);
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"not XML", "<Object><MainNode>"},
        {"no MainNode", renamedFirst("MainNode", "mainNode")},
        {"MainNode not below the root", "<Object><X>" + mainNode + "</X></Object>"},
        {"no WIRE", renamedFirst("WIRE", "Wire")},
        {"no BAR", renamedFirst("BAR", "Bar")},
        {"names are case-sensitive", renamedFirst("WBCoolingParameters", "wbCoolingParameters")},
        {"bar nozzle item missing a value", withoutLast("ActiveLength")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTextFile(Path(), c.text);
        CWaterboxCoolingSettings settings;
        EXPECT_FALSE(settings.LoadFromFile(Path()));
        // The defaults that take its place never replace the file: what it holds stays for the
        // user to mend. Elsewhere they may be saved.
        settings.SetDefaults();
        EXPECT_FALSE(settings.CanSaveTo(Path()));
        EXPECT_FALSE(settings.SaveToFile(Path()));
        EXPECT_EQ(settings_test::ReadTextFile(Path()), c.text);
        EXPECT_TRUE(settings.SaveToFile(m_dir.path().toStdString() + "/elsewhere.xml"));
    }
    CWaterboxCoolingSettings settings;
    EXPECT_FALSE(settings.LoadFromFile(""));
    EXPECT_FALSE(settings.LoadFromFile(m_dir.path().toStdString() + "/none.xml"));
    // A missing file is no failure: it may be created.
    EXPECT_TRUE(settings.CanSaveTo(m_dir.path().toStdString() + "/none.xml"));

    // Once the file reads completely again, it may be saved over.
    WriteTextFile(Path(), good);
    ASSERT_TRUE(settings.LoadFromFile(Path()));
    EXPECT_TRUE(settings.SaveToFile(Path()));
}

// Copy replaces all four tables (the tables' own copies append) and keeps what the copy knows of
// failed loads.
TEST_F(WaterboxSettingsFileTest, CopyReplacesTheTables)
{
    CWaterboxCoolingSettings custom;
    MakeCustomSettings(custom);
    WriteTextFile(Path(), "<Object>");
    CWaterboxCoolingSettings settings;
    EXPECT_FALSE(settings.LoadFromFile(Path()));
    settings.SetDefaults();
    settings.Copy(custom);
    EXPECT_TRUE(settings.IsEqual(custom));
    settings.Copy(settings);
    EXPECT_TRUE(settings.IsEqual(custom));
    EXPECT_EQ(settings.GetNozzleParameters(1)->GetCount(), 2);
    EXPECT_FALSE(settings.CanSaveTo(Path()));
    custom.Copy(DefaultSettings());
    EXPECT_TRUE(custom.IsEqual(DefaultSettings()));
}

} // namespace
