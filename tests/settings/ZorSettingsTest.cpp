#include "tests/common/TestData.h"
#include "settings/ZorSettings.h"
#include "platform/core/MessageBox.h"

#include "SettingsTestSupport.h"

#include <filesystem>

namespace {

using settings_test::RegistryFixture;
using settings_test::WriteTextFile;

// The working folder the program ships (data/ of the source tree).
std::string ShippedWorkingFolder()
{
    return std::filesystem::weakly_canonical(std::filesystem::path(VAROSK_TEST_DATA) / ".." / ".." / "data")
               .string() +
           "/";
}

bool HasDefaultWaterboxTables(const CZorSettings& settings)
{
    CWaterboxCoolingSettings defaults;
    defaults.SetDefaults();
    return settings.GetWaterboxSettings().IsEqual(defaults);
}

class ZorSettingsTest : public RegistryFixture {
protected:
    void SetUp() override
    {
        RegistryFixture::SetUp();
        std::filesystem::create_directories(ProgramFolder() + "Database");
    }
    std::string DatabaseFile(const std::string& name) const { return ProgramFolder() + "Database/" + name; }
};

TEST_F(ZorSettingsTest, WithoutFilesEverythingHasItsDefaults)
{
    CZorSettings settings;
    settings.Load(ProgramFolder());

    EXPECT_EQ(settings.GetGlobalSettingsPath(), ProgramFolder() + "Database/ZorIniFile.xml");
    EXPECT_EQ(settings.GetWaterboxSettingsPath(), ProgramFolder() + "Database/WaterboxCoolingParameters.xml");
    EXPECT_EQ(settings.GetRollerConveyorSettingsPath(),
              ProgramFolder() + "Database/RollerConveyorSettings.xml");
    EXPECT_EQ(settings.GetOptions(), SAppOptions());
    EXPECT_EQ(settings.GetDefaultSlabProperties(), SDefaultSlabProperties());
    EXPECT_TRUE(HasDefaultWaterboxTables(settings));
    EXPECT_TRUE(settings.GetRollerConveyorSettings().IsEqual(CHtcRollerConveyorSettings()));
}

TEST_F(ZorSettingsTest, BrokenBarPartGivesDefaultsForBothMillTypes)
{
    // A valid file whose wire-rod part differs from the defaults, then the bar part broken.
    CWaterboxCoolingSettings custom;
    custom.SetDefaults();
    custom.GetNozzleTable(0, 0)->FindNozzleItem(0.1)->SetNozzleDiameter(0.02);
    ASSERT_TRUE(custom.SaveToFile(DatabaseFile("WaterboxCoolingParameters.xml")));
    std::string text = settings_test::ReadTextFile(DatabaseFile("WaterboxCoolingParameters.xml"));
    // The bar part loses its nozzle tables.
    const std::size_t nozzles = text.find("<NozzleDiametersParameters", text.find("<BAR>"));
    const std::string endTag = "</NozzleDiametersParameters>";
    ASSERT_NE(nozzles, std::string::npos);
    text.erase(nozzles, text.find(endTag, nozzles) + endTag.size() - nozzles);
    WriteTextFile(DatabaseFile("WaterboxCoolingParameters.xml"), text);

    CZorSettings settings;
    settings.GetRegistrySettings().Load(ProgramFolder());
    EXPECT_FALSE(settings.LoadWaterboxSettings(false));
    // Without the defaults flag the wire-rod tables keep what they read.
    EXPECT_EQ(settings.GetWaterboxSettings().GetNozzleTable(0, 0)->FindNozzleItem(0.1)->GetNozzleDiameter(),
              0.02);

    EXPECT_FALSE(settings.LoadWaterboxSettings(true));
    EXPECT_TRUE(HasDefaultWaterboxTables(settings));
    EXPECT_EQ(settings.GetWaterboxSettings().GetNozzleTable(0, 0)->FindNozzleItem(0.1)->GetNozzleDiameter(),
              0.0);
}

TEST_F(ZorSettingsTest, IncompleteRollerConveyorFileGivesDefaultsForBothCorrections)
{
    WriteTextFile(DatabaseFile("RollerConveyorSettings.xml"),
                  "<Object><MainNode ObjectSchema=\"0\"><OpenedCoversCorrections ObjectSchema=\"0\">"
                  "<NaturalConvection>2</NaturalConvection><ForceConvection>2</ForceConvection>"
                  "<Radiation>2</Radiation><Kb>2</Kb><Kc>2</Kc><KpAC>2</KpAC><KpFC>2</KpFC>"
                  "</OpenedCoversCorrections><ClosedCoversCorrections ObjectSchema=\"0\">"
                  "<NaturalConvection>2</NaturalConvection><Radiation>2</Radiation><Kb>2</Kb><Kc>2</Kc>"
                  "</ClosedCoversCorrections></MainNode></Object>");
    CZorSettings settings;
    settings.GetRegistrySettings().Load(ProgramFolder());
    EXPECT_FALSE(settings.LoadRollerConveyorSettings(false));
    EXPECT_EQ(settings.GetRollerConveyorSettings().GetOpenedCoversCorrection().GetKb(), 2.0);

    EXPECT_FALSE(settings.LoadRollerConveyorSettings(true));
    EXPECT_TRUE(settings.GetRollerConveyorSettings().IsEqual(CHtcRollerConveyorSettings()));
}

TEST_F(ZorSettingsTest, GlobalSettingsAreSavedWhereTheyAreLoadedFrom)
{
    CZorSettings settings;
    settings.Load(ProgramFolder());
    settings.GetDefaultSlabProperties().Length = 42.0;
    // The save of the Global settings command, through the values' file stamps: the file read at the
    // start is written without a question.
    plat::MessageBoxRecorder boxes;
    ASSERT_EQ(FileAct::Done, settings.GetDefaultSlabProperties().Save(settings.GetGlobalSettingsPath(), {}));
    EXPECT_TRUE(boxes.Shown().empty());

    CZorSettings reread;
    reread.Load(ProgramFolder());
    EXPECT_EQ(reread.GetDefaultSlabProperties().Length, 42.0);
    EXPECT_EQ(reread.GetDefaultSlabProperties().FileSchema, 3);
}

TEST_F(ZorSettingsTest, DamagedGlobalSettingsFileIsNotOverwritten)
{
    const std::string damaged = "<Object><MainNode ObjectSchema=\"3\"><SlabProperties><Density>7000"
                                "</Density><Length>3</Length></SlabProperties></MainNode></Object>";
    WriteTextFile(DatabaseFile("ZorIniFile.xml"), damaged);
    CZorSettings settings;
    settings.Load(ProgramFolder());
    settings.GetDefaultSlabProperties().Length = 42.0;
    // Even with Yes to replacing the file its values were never read from, the damaged file stays.
    plat::MessageBoxRecorder boxes;
    boxes.Answer(IDYES);
    EXPECT_EQ(FileAct::Refused, settings.GetDefaultSlabProperties().Save(settings.GetGlobalSettingsPath(), {}));
    EXPECT_EQ(settings_test::ReadTextFile(DatabaseFile("ZorIniFile.xml")), damaged);
}

TEST_F(ZorSettingsTest, ShippedSettingsFilesLoadAndHoldTheBuiltInDefaults)
{
    SetValue("WORKING_DIRECTORY", ShippedWorkingFolder());
    CZorSettings settings;
    settings.GetRegistrySettings().Load(ProgramFolder());
    ASSERT_EQ(settings.GetRegistrySettings().GetSettingsFolder(), ShippedWorkingFolder() + "Database");

    EXPECT_TRUE(settings.LoadGlobalSettings());
    SDefaultSlabProperties expectedSlab;
    expectedSlab.FileSchema = 3;
    EXPECT_EQ(settings.GetDefaultSlabProperties(), expectedSlab);

    EXPECT_TRUE(settings.LoadWaterboxSettings(false));
    EXPECT_TRUE(HasDefaultWaterboxTables(settings));

    EXPECT_TRUE(settings.LoadRollerConveyorSettings(false));
    EXPECT_TRUE(settings.GetRollerConveyorSettings().IsEqual(CHtcRollerConveyorSettings()));
}

// Writes the shipped settings files from the built-in defaults with the program's own writers.
// Run once by hand when the defaults change:
//   test_settings --gtest_also_run_disabled_tests --gtest_filter='*WriteShippedSettingsFiles'
TEST(ShippedSettingsFiles, DISABLED_WriteShippedSettingsFiles)
{
    const std::string folder = ShippedWorkingFolder() + "Database";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(SDefaultSlabProperties().SaveToFile(CombinePath(folder, "ZorIniFile.xml")));
    CWaterboxCoolingSettings waterbox;
    waterbox.SetDefaults();
    EXPECT_TRUE(waterbox.SaveToFile(CombinePath(folder, "WaterboxCoolingParameters.xml")));
    EXPECT_TRUE(CHtcRollerConveyorSettings().SaveToFile(CombinePath(folder, "RollerConveyorSettings.xml")));
}

TEST(ZorSettingsPointerTest, IsNullUntilSet)
{
    ASSERT_EQ(GetZorSettings(), nullptr);
    CZorSettings settings;
    SetZorSettings(&settings);
    EXPECT_EQ(GetZorSettings(), &settings);
    SetZorSettings(nullptr);
    EXPECT_EQ(GetZorSettings(), nullptr);
}

} // namespace
