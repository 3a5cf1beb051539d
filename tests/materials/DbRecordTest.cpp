#include "materials/DbRecord.h"
#include "materials/Databases.h"
#include "materials/SlabRecord.h"
#include "materials/SteelRecord.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using plat::xml::Document;
using plat::xml::Node;

namespace {

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

Node ParseElement(Document& document, const std::string& xml, const std::string& name)
{
    EXPECT_TRUE(document.LoadFromMemory(xml)) << xml;
    return document.FindFirst(name);
}

// A steel record element of the current schema with the given name element text.
std::string SteelRecordXml(const std::string& nameElement)
{
    return "<SteelTechnology ObjectSchema=\"7\">" + nameElement +
           "<SkupinaOceli>101</SkupinaOceli><Density>7650</Density><FinalDensity>7650</FinalDensity>"
           "<GrainSize>400</GrainSize><Description/><ChemCompos><Al>0</Al><B>0</B><C>0.05</C><Cr>0</Cr>"
           "<Mn>0.4</Mn><Mo>0</Mo><N>0</N><Nb>0</Nb><Ni>0</Ni><Si>0.2</Si><Ti>0</Ti><V>0</V><W>0</W><Fe>0</"
           "Fe>"
           "<H>0</H><O>0</O><Co>0</Co><NbTa>0</NbTa></ChemCompos></SteelTechnology>";
}

std::string SteelRecordXmlNamed(const std::string& name)
{
    return SteelRecordXml("<Name>" + name + "</Name>");
}

TEST(DbRecord, DefaultsAndXmlName)
{
    CDbRecordBase record;
    EXPECT_EQ(record.Name, "untyped");
    EXPECT_EQ(record.Description, "");
    EXPECT_EQ(record.GetSchema(), 1);
    EXPECT_EQ(record.GetXmlName(), "DbRecord");
    CZorDatabaseBase database;
    EXPECT_EQ(database.GetSchema(), 0);
    EXPECT_EQ(database.GetXmlName(), "ZorDatabase");
    EXPECT_TRUE(database.CreateItem()->IsKindOf(CDbRecordBase::Class()));
}

TEST(DbRecord, NameIsTrimmedAndAnEmptyNameKeepsTheCurrentOne)
{
    struct Case {
        const char* xml;
        bool loads;
        const char* name;
    };
    const Case cases[] = {
        {"<DbRecord ObjectSchema=\"3\"><Name>  Billet 150 \t</Name></DbRecord>", true, "Billet 150"},
        {"<DbRecord ObjectSchema=\"3\"><Name>   </Name></DbRecord>", true, "untyped"},
        {"<DbRecord ObjectSchema=\"3\"><Name/></DbRecord>", true, "untyped"},
        {"<DbRecord ObjectSchema=\"3\"><Nam>x</Nam></DbRecord>", false, "untyped"},
        {"<DbRecord><Name>x</Name></DbRecord>", false, "untyped"},
    };
    for (const Case& test : cases) {
        Document document;
        CDbRecordBase record;
        EXPECT_EQ(record.LoadXml(ParseElement(document, test.xml, "DbRecord")), test.loads) << test.xml;
        EXPECT_EQ(record.Name, test.name) << test.xml;
        if (test.loads) {
            EXPECT_EQ(record.GetSchema(), 3);
        }
    }
}

TEST(DbRecord, EqualityIsExactOnNameDescriptionAndSchema)
{
    CDbRecordBase a;
    a.Name = "C45";
    CDbRecordBase b(a);
    EXPECT_TRUE(a.IsEqual(b));
    b.Name = "c45";
    EXPECT_FALSE(a.IsEqual(b));
    b = a;
    b.Description = "x";
    EXPECT_FALSE(a.IsEqual(b));
    b = a;
    b.SetSchema(2);
    EXPECT_FALSE(a.IsEqual(b));
    EXPECT_TRUE(a != b);
}

TEST(DbRecord, SortingByNameIgnoresCase)
{
    CZorSteelDatabase database;
    for (const char* name : {"grape", "Banana", "apple", "banana2", "Apricot"})
        static_cast<CDbRecordBase*>(database.AddNew())->Name = name;
    database.SortRecords(CompareRecordNames);
    std::vector<std::string> names;
    for (int i = 0; i < database.GetCount(); ++i)
        names.push_back(database.GetRecord(i)->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "Apricot", "Banana", "banana2", "grape"}));
    EXPECT_EQ(CompareRecordNames(database.GetAt(0), database.GetAt(0)), 0);
    CDbRecordBase upper, lower;
    upper.Name = "ABC";
    lower.Name = "abc";
    EXPECT_EQ(CompareRecordNames(&upper, &lower), 0);
}

class DatabaseFile : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const
    {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }
    QTemporaryDir m_dir;
};

TEST_F(DatabaseFile, LoadFindsTheDatabaseElementAndItsRecords)
{
    const std::string records = SteelRecordXmlNamed("A") + "<!-- note --><Foreign><Name>x</Name></Foreign>" +
                                SteelRecordXmlNamed("B");
    struct Case {
        const char* what;
        std::string xml;
        bool loads;
        int count;
    };
    const Case cases[] = {
        {"root", "<MaterialDatabase ObjectSchema=\"0\">" + records + "</MaterialDatabase>", true, 2},
        {"nested",
         "<Outer><Inner><MaterialDatabase ObjectSchema=\"0\">" + records +
             "</MaterialDatabase></Inner></Outer>",
         true, 2},
        {"other database",
         "<SlabPropertiesDatabase ObjectSchema=\"0\">" + records + "</SlabPropertiesDatabase>", false, 0},
        {"no schema", "<MaterialDatabase>" + records + "</MaterialDatabase>", false, 0},
        {"malformed", "<MaterialDatabase ObjectSchema=\"0\">" + records, false, 0},
        {"record without name stops the load",
         "<MaterialDatabase ObjectSchema=\"0\">" + SteelRecordXmlNamed("A") + SteelRecordXml("") +
             SteelRecordXmlNamed("C") + "</MaterialDatabase>",
         false, 1},
    };
    for (const Case& test : cases) {
        const std::string path = Path("Material_DB.xml");
        WriteFile(path, test.xml);
        CZorSteelDatabase database;
        EXPECT_EQ(database.LoadFromFile(path), test.loads) << test.what;
        EXPECT_EQ(database.GetCount(), test.count) << test.what;
        EXPECT_EQ(database.CanSaveTo(path), test.loads) << test.what;
        EXPECT_EQ(database.HasLoadFailure(), !test.loads) << test.what;
    }
}

TEST_F(DatabaseFile, LoadingAppendsToTheRecordsHeld)
{
    const std::string path = Path("Material_DB.xml");
    WriteFile(path,
              "<MaterialDatabase ObjectSchema=\"0\">" + SteelRecordXmlNamed("A") + "</MaterialDatabase>");
    CZorSteelDatabase database;
    ASSERT_TRUE(database.LoadFromFile(path));
    ASSERT_TRUE(database.LoadFromFile(path));
    EXPECT_EQ(database.GetCount(), 2);
}

TEST_F(DatabaseFile, MissingFileOpensEmptyAndSavingCreatesIt)
{
    CZorSteelDatabase database;
    EXPECT_FALSE(database.LoadFromFile(""));
    const std::string path = Path("Material_DB.xml");
    EXPECT_FALSE(database.LoadFromFile(path));
    EXPECT_FALSE(database.HasLoadFailure());
    EXPECT_TRUE(database.CanSaveTo(path));
    EXPECT_EQ(database.GetCount(), 0);

    EXPECT_FALSE(database.SaveToFile(""));
    ASSERT_TRUE(database.SaveToFile(path));
    EXPECT_EQ(ReadFile(path), "<?xml version='1.0'?>\r\n<MaterialDatabase ObjectSchema=\"0\"/>");

    static_cast<CSteelDbRecord*>(database.AddNew())->Name = "S235JR";
    ASSERT_TRUE(database.SaveToFile(path));
    CZorSteelDatabase reloaded;
    ASSERT_TRUE(reloaded.LoadFromFile(path));
    ASSERT_EQ(reloaded.GetCount(), 1);
    EXPECT_TRUE(reloaded.IsEqual(database));
}

// A database that could not be read completely never replaces its file: the records after the
// failing one would be lost.
TEST_F(DatabaseFile, PartlyReadFileIsNeverSavedBackOverItself)
{
    const std::string path = Path("Material_DB.xml");
    const std::string text = "<MaterialDatabase ObjectSchema=\"0\">" + SteelRecordXmlNamed("A") +
                             SteelRecordXml("") + SteelRecordXmlNamed("C") + "</MaterialDatabase>";
    WriteFile(path, text);
    CZorSteelDatabase database;
    EXPECT_FALSE(database.LoadFromFile(path));
    ASSERT_EQ(database.GetCount(), 1);

    EXPECT_FALSE(database.CanSaveTo(path));
    EXPECT_FALSE(database.SaveToFile(path));
    EXPECT_FALSE(database.SaveToFile(m_dir.path().toStdString() + "/./Material_DB.xml"));
    EXPECT_EQ(ReadFile(path), text);

    // Save As elsewhere is allowed.
    const std::string other = Path("Copy_DB.xml");
    EXPECT_TRUE(database.SaveToFile(other));
    CZorSteelDatabase copy;
    EXPECT_TRUE(copy.LoadFromFile(other));
    EXPECT_EQ(copy.GetCount(), 1);
}

TEST_F(DatabaseFile, SaveWritesRecordsInOrderAndReloadRewritesTheSameBytes)
{
    CZorSlabDatabase database;
    for (const char* name : {"150x150", "100x100", "D180"})
        static_cast<CSlabDbRecord*>(database.AddNew())->Name = name;
    const std::string path = Path("IniSlabs_DB.XML");
    ASSERT_TRUE(database.SaveToFile(path));
    const std::string first = ReadFile(path);
    EXPECT_EQ(
        first.rfind("<?xml version='1.0'?>\r\n<SlabPropertiesDatabase ObjectSchema=\"0\"><SlabTechnology "
                    "ObjectSchema=\"10\"><Name>150x150</Name>",
                    0),
        0u)
        << first;
    EXPECT_LT(first.find("<Name>100x100</Name>"), first.find("<Name>D180</Name>"));

    CZorSlabDatabase reloaded;
    ASSERT_TRUE(reloaded.LoadFromFile(path));
    const std::string second = Path("again.XML");
    ASSERT_TRUE(reloaded.SaveToFile(second));
    EXPECT_EQ(ReadFile(second), first);
}

} // namespace
