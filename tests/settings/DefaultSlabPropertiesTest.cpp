#include "settings/DefaultSlabProperties.h"

#include "SettingsTestSupport.h"

namespace {

using settings_test::ReadTextFile;
using settings_test::WriteTextFile;

class DefaultSlabPropertiesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string Path(const std::string& name = "ZorIniFile.xml") const
    {
        return m_dir.path().toStdString() + "/" + name;
    }
    // A file with the given schema attribute and the text inside one "SlabProperties".
    std::string WriteSlabFile(const std::string& schema, const std::string& values)
    {
        WriteTextFile(Path(), "<?xml version='1.0'?><Object><MainNode ObjectSchema=\"" + schema +
                                  "\"><SlabProperties>" + values + "</SlabProperties></MainNode></Object>");
        return Path();
    }

    QTemporaryDir m_dir;
};

// Every value differs from its default, so a test sees which ones a load took.
const char* const kAllValues =
    "<Density>7800</Density><FinalDensity>7700.5</FinalDensity><Length>12.5</Length>"
    "<CrossSectionType>2</CrossSectionType><Diameter>0.15</Diameter>"
    "<EdgeLength>0.16</EdgeLength><SideLengthA>0.2</SideLengthA>"
    "<SideLengthB>0.1</SideLengthB>";

TEST_F(DefaultSlabPropertiesTest, DefaultsAreWrittenInTheFileLayout)
{
    ASSERT_TRUE(SDefaultSlabProperties().SaveToFile(Path()));
    EXPECT_EQ(ReadTextFile(Path()), "<?xml version='1.0'?>\r\n"
                                    "<Object><MainNode ObjectSchema=\"3\"><SlabProperties>"
                                    "<Density>7.650000000000000e+003</Density>"
                                    "<FinalDensity>7.650000000000000e+003</FinalDensity>"
                                    "<Length>1.000000000000000e+001</Length>"
                                    "<CrossSectionType>0</CrossSectionType>"
                                    "<Diameter>1.200000000000000e-001</Diameter>"
                                    "<EdgeLength>1.200000000000000e-001</EdgeLength>"
                                    "<SideLengthA>1.200000000000000e-001</SideLengthA>"
                                    "<SideLengthB>1.200000000000000e-001</SideLengthB>"
                                    "</SlabProperties></MainNode></Object>");
}

TEST_F(DefaultSlabPropertiesTest, SavedValuesLoadBack)
{
    SDefaultSlabProperties saved;
    saved.Density = 7812.25;
    saved.FinalDensity = 7790.0;
    saved.Length = 12.5;
    saved.CrossSectionType = 2;
    saved.Diameter = 0.2;
    saved.EdgeLength = 0.15;
    saved.SideLengthA = 0.3;
    saved.SideLengthB = 1.0 / 3.0;
    ASSERT_TRUE(saved.SaveToFile(Path()));

    SDefaultSlabProperties loaded;
    ASSERT_TRUE(loaded.LoadFromFile(Path()));
    EXPECT_EQ(loaded.FileSchema, 3);
    loaded.FileSchema = saved.FileSchema;
    EXPECT_EQ(loaded, saved);
}

TEST_F(DefaultSlabPropertiesTest, FileSchemaDecidesWhichValuesAreRead)
{
    struct Case {
        const char* schema;
        int fileSchema;
        bool sectionRead; // CrossSectionType, Diameter, EdgeLength
        bool sidesRead;   // SideLengthA, SideLengthB
        bool finalRead;   // FinalDensity
    };
    const Case cases[] = {
        {"0", 0, false, false, false},   {"1", 1, true, false, false}, {"2", 2, true, true, false},
        {"3", 3, true, true, true},      {"7", 7, true, true, true},   {"", 0, false, false, false},
        {"-1", -1, false, false, false},
    };
    const SDefaultSlabProperties defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("schema \"") + c.schema + "\"");
        SDefaultSlabProperties slab;
        ASSERT_TRUE(slab.LoadFromFile(WriteSlabFile(c.schema, kAllValues)));
        EXPECT_EQ(slab.FileSchema, c.fileSchema);
        EXPECT_EQ(slab.Density, 7800.0);
        EXPECT_EQ(slab.Length, 12.5);
        EXPECT_EQ(slab.CrossSectionType, c.sectionRead ? 2 : defaults.CrossSectionType);
        EXPECT_EQ(slab.Diameter, c.sectionRead ? 0.15 : defaults.Diameter);
        EXPECT_EQ(slab.EdgeLength, c.sectionRead ? 0.16 : defaults.EdgeLength);
        EXPECT_EQ(slab.SideLengthA, c.sidesRead ? 0.2 : defaults.SideLengthA);
        EXPECT_EQ(slab.SideLengthB, c.sidesRead ? 0.1 : defaults.SideLengthB);
        EXPECT_EQ(slab.FinalDensity, c.finalRead ? 7700.5 : defaults.FinalDensity);
        EXPECT_EQ(slab.Schema, 3);
        EXPECT_EQ(slab.Area, defaults.Area);
    }
}

TEST_F(DefaultSlabPropertiesTest, MissingRequiredValueFailsButKeepsEarlierSteps)
{
    // Schema 2 without CrossSectionType: Density and Length are stored, the section step is not.
    SDefaultSlabProperties slab;
    EXPECT_FALSE(slab.LoadFromFile(WriteSlabFile(
        "2",
        "<Density>7000</Density><Length>3</Length><Diameter>0.3</Diameter><EdgeLength>0.3</EdgeLength>")));
    EXPECT_EQ(slab.FileSchema, 2);
    EXPECT_EQ(slab.Density, 7000.0);
    EXPECT_EQ(slab.Length, 3.0);
    EXPECT_EQ(slab.Diameter, 0.12);
}

TEST_F(DefaultSlabPropertiesTest, RefusedFiles)
{
    struct Case {
        const char* name;
        const char* text; // null: no file at all
    };
    const Case cases[] = {
        {"no file", nullptr},
        {"not XML", "<Object><MainNode"},
        {"no MainNode", "<Object><Main ObjectSchema=\"3\"/></Object>"},
        {"no schema", "<Object><MainNode><SlabProperties><Density>1</Density><Length>1</Length>"
                      "</SlabProperties></MainNode></Object>"},
        {"names are case-sensitive",
         "<Object><MainNode ObjectSchema=\"0\"><SlabProperties>"
         "<density>1</density><Length>1</Length></SlabProperties></MainNode></Object>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(std::string(c.text ? "file" : "missing") + ".xml");
        if (c.text)
            WriteTextFile(path, c.text);
        SDefaultSlabProperties slab;
        EXPECT_FALSE(slab.LoadFromFile(path));
        // A file that is there but could not be read is never replaced by the defaults; a missing
        // one is created by the save.
        const bool missing = c.text == nullptr;
        EXPECT_EQ(slab.HasLoadFailure(), !missing);
        EXPECT_EQ(slab.CanSaveTo(path), missing);
        EXPECT_EQ(slab.SaveToFile(path), missing);
        if (c.text) {
            EXPECT_EQ(ReadTextFile(path), c.text);
        }
    }
    EXPECT_FALSE(SDefaultSlabProperties().LoadFromFile(""));
}

TEST_F(DefaultSlabPropertiesTest, PartlyReadFileIsNeverSavedBackOverItself)
{
    const std::string path = WriteSlabFile("3", "<Density>7000</Density><Length>3</Length>");
    const std::string text = ReadTextFile(path);
    SDefaultSlabProperties slab;
    EXPECT_FALSE(slab.LoadFromFile(path));
    slab.Length = 42;
    EXPECT_FALSE(slab.SaveToFile(path));
    EXPECT_FALSE(slab.SaveToFile(m_dir.path().toStdString() + "/./ZorIniFile.xml"));
    EXPECT_EQ(ReadTextFile(path), text);
    // Save As elsewhere is allowed.
    EXPECT_TRUE(slab.SaveToFile(Path("Copy.xml")));

    // Once the file reads completely it may be written again.
    ASSERT_TRUE(SDefaultSlabProperties().SaveToFile(Path("Good.xml")));
    WriteTextFile(path, ReadTextFile(Path("Good.xml")));
    ASSERT_TRUE(slab.LoadFromFile(path));
    EXPECT_FALSE(slab.HasLoadFailure());
    EXPECT_TRUE(slab.SaveToFile(path));
    // Where loads failed is no value of the slab.
    SDefaultSlabProperties failed;
    EXPECT_FALSE(failed.LoadFromFile(WriteSlabFile("0", "")));
    SDefaultSlabProperties expected;
    expected.FileSchema = 0;
    EXPECT_EQ(failed, expected);
}

TEST_F(DefaultSlabPropertiesTest, MainNodeIsFoundAnywhereAndEveryBlockIsRead)
{
    // "MainNode" two levels down; a foreign child is skipped; the last "SlabProperties" wins.
    WriteTextFile(Path(), "<Root><Wrap><MainNode ObjectSchema=\"0\">"
                          "<SlabProperties><Density>1</Density><Length>2</Length></SlabProperties>"
                          "<Other><Density>9</Density><Length>9</Length></Other>"
                          "<SlabProperties><Density>3</Density><Length>4</Length></SlabProperties>"
                          "</MainNode></Wrap></Root>");
    SDefaultSlabProperties slab;
    ASSERT_TRUE(slab.LoadFromFile(Path()));
    EXPECT_EQ(slab.Density, 3.0);
    EXPECT_EQ(slab.Length, 4.0);
}

TEST_F(DefaultSlabPropertiesTest, WithoutSlabPropertiesOnlyTheFileSchemaChanges)
{
    WriteTextFile(Path(), "<Object><MainNode ObjectSchema=\"2\"/></Object>");
    SDefaultSlabProperties slab;
    ASSERT_TRUE(slab.LoadFromFile(Path()));
    SDefaultSlabProperties expected;
    expected.FileSchema = 2;
    EXPECT_EQ(slab, expected);
}

TEST_F(DefaultSlabPropertiesTest, SaveIntoMissingFolderFailsAndKeepsNothing)
{
    EXPECT_FALSE(SDefaultSlabProperties().SaveToFile(Path("missing/ZorIniFile.xml")));
}

} // namespace
