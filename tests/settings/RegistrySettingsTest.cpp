#include "settings/RegistrySettings.h"

#include "SettingsTestSupport.h"

#include <filesystem>

namespace {

using settings_test::RegistryFixture;

using FolderGetter = const std::string& (CRegistrySettings::*)() const;

struct FolderCase {
    const char* name;
    FolderGetter getter;
    const char* belowWorkingFolder;
};

const FolderCase kFolderDefaults[] = {
    {"reports", &CRegistrySettings::GetReportsFolder, "Reports"},
    {"processes", &CRegistrySettings::GetProcessesFolder, "Projects"},
    {"layouts", &CRegistrySettings::GetLayoutsFolder, "Layouts"},
    {"slabs", &CRegistrySettings::GetSlabsFolder, "Database"},
    {"technologies", &CRegistrySettings::GetTechnologiesFolder, "Database"},
    {"heat transfer", &CRegistrySettings::GetHtcFolder, "Database"},
    {"corrections", &CRegistrySettings::GetIraFolder, "Database"},
    {"diagram corrections", &CRegistrySettings::GetHctCorrectionsFolder, "Database"},
    {"materials", &CRegistrySettings::GetMaterialsFolder, "Database"},
    {"second database", &CRegistrySettings::GetDatabaseFolder, "Database"},
    {"report template", &CRegistrySettings::GetReportTemplateFolder, "Database"},
    {"settings", &CRegistrySettings::GetSettingsFolder, "Database"},
    {"heat-transfer defaults", &CRegistrySettings::GetHtcDefaultsFolder, "HTT_Defaults"},
};

class RegistrySettingsTest : public RegistryFixture {};

TEST_F(RegistrySettingsTest, EmptyBranchPutsEveryFolderBelowTheProgramFolder)
{
    CRegistrySettings settings;
    settings.Load(ProgramFolder());

    EXPECT_EQ(settings.GetProgramFolder(), ProgramFolder());
    EXPECT_EQ(settings.GetWorkingFolder(), ProgramFolder());
    for (const FolderCase& folder : kFolderDefaults)
        EXPECT_EQ((settings.*folder.getter)(), ProgramFolder() + folder.belowWorkingFolder) << folder.name;
    EXPECT_EQ(settings.GetOptions(), SAppOptions());
    // Reading writes nothing.
    EXPECT_FALSE(plat::Registry(CRegistrySettings::KeyPath).Exists());
}

TEST_F(RegistrySettingsTest, WorkingFolderMovesTheDefaultsButNotStoredFolders)
{
    const std::string work = m_programDir.path().toStdString() + "/work";
    SetValue("WORKING_DIRECTORY", work); // no trailing separator
    SetValue("LAYOUTS", "/srv/mill/layouts");
    SetValue("MATERIALS", "materials"); // relative: below the working folder

    CRegistrySettings settings;
    settings.Load(ProgramFolder());

    EXPECT_EQ(settings.GetWorkingFolder(), work + "/");
    EXPECT_EQ(settings.GetReportsFolder(), work + "/Reports");
    EXPECT_EQ(settings.GetSettingsFolder(), work + "/Database");
    EXPECT_EQ(settings.GetLayoutsFolder(), "/srv/mill/layouts");
    EXPECT_EQ(settings.GetMaterialsFolder(), work + "/materials");
}

TEST_F(RegistrySettingsTest, RelativeWorkingFolderIsTakenBelowTheProgramFolder)
{
    SetValue("WORKING_DIRECTORY", "data/");
    CRegistrySettings settings;
    settings.Load(ProgramFolder());
    EXPECT_EQ(settings.GetWorkingFolder(), ProgramFolder() + "data/");
    EXPECT_TRUE(std::filesystem::path(settings.GetProcessesFolder()).is_absolute());
}

TEST_F(RegistrySettingsTest, OptionTextsAreReadWithTheirRules)
{
    struct Case {
        const char* valueName;
        const char* text;
        int SAppOptions::*field;
        int expected;
    };
    const Case cases[] = {
        {"SEL_COLOR", "255", &SAppOptions::SelColor, 255},
        {"FRAME_COLOR", "abc", &SAppOptions::FrameColor, 0},
        {"BYPASS_COLOR", " 12ab", &SAppOptions::BypassColor, 12},
        {"COUPLED_COLOR", "-5", &SAppOptions::CoupledColor, -5},
        {"MECH_PROP", "0", &SAppOptions::MechProp, 0},
        {"MICRO_STRUCTURE", "yes", &SAppOptions::MicroStructure, 0},
        {"SIG_TEMP", "01", &SAppOptions::SigTemp, 0},
        {"GRAPH_IN_REPORT", "1", &SAppOptions::GraphInReport, 1},
    };
    for (const Case& c : cases)
        SetValue(c.valueName, c.text);

    CRegistrySettings settings;
    settings.GetOptions().FillColor = 7;
    settings.GetOptions().CalculationMode = 3;
    settings.LoadOptions();

    for (const Case& c : cases)
        EXPECT_EQ(settings.GetOptions().*c.field, c.expected) << c.valueName << " = " << c.text;
    // Not kept in the registry.
    EXPECT_EQ(settings.GetOptions().FillColor, 7);
    EXPECT_EQ(settings.GetOptions().CalculationMode, 3);
}

TEST_F(RegistrySettingsTest, SavedOptionsAreTextsThatLoadBack)
{
    CRegistrySettings settings;
    SAppOptions options;
    options.SelColor = 0x123456;
    options.CoupledColor = -1;
    options.MechProp = 0;
    options.SigTemp = 5; // any non-zero switch is on
    settings.SetOptions(options);
    settings.SaveOptions();

    EXPECT_EQ(GetValue("SEL_COLOR"), "1193046");
    EXPECT_EQ(GetValue("FRAME_COLOR"), "0");
    EXPECT_EQ(GetValue("COUPLED_COLOR"), "-1");
    EXPECT_EQ(GetValue("MECH_PROP"), "0");
    EXPECT_EQ(GetValue("SIG_TEMP"), "1");
    EXPECT_EQ(GetValue("GRAPH_IN_REPORT"), "1");

    CRegistrySettings reread;
    reread.LoadOptions();
    options.SigTemp = 1;
    EXPECT_EQ(reread.GetOptions(), options);
}

TEST_F(RegistrySettingsTest, FolderArraysCarryLabelsAndStoreTheirValues)
{
    CRegistrySettings settings;
    settings.Load(ProgramFolder());
    const std::filesystem::path currentBefore = std::filesystem::current_path();

    std::vector<std::string> labels;
    std::vector<std::string> paths;
    settings.GetWorkingFolders(labels, paths);
    EXPECT_EQ(labels, (std::vector<std::string>{"Reports", "Processes", "DB of Technologies",
                                                "DB of Heat Transfers"}));
    ASSERT_EQ(paths.size(), 4u);
    paths[1] = "/srv/processes";
    paths[3] = "heat"; // relative: below the working folder
    EXPECT_TRUE(settings.SetWorkingFolders(labels, paths));
    EXPECT_EQ(settings.GetProcessesFolder(), "/srv/processes");
    EXPECT_EQ(GetValue("PROJECTS"), "/srv/processes");
    EXPECT_EQ(GetValue("HTC"), ProgramFolder() + "heat");
    EXPECT_EQ(GetValue("REPORTS"), ProgramFolder() + "Reports");
    EXPECT_EQ(std::filesystem::current_path(), currentBefore);

    labels.clear();
    paths.clear();
    settings.GetGlobalFolders(labels, paths);
    EXPECT_EQ(labels, (std::vector<std::string>{"DB of Slabs", "DB of MP corrections",
                                                "DB of HCT corrections", "Material DB", "Layouts"}));
    ASSERT_EQ(paths.size(), 5u);
    paths[4] = "/srv/layouts";
    settings.GetOptions().BypassColor = 42;
    EXPECT_TRUE(settings.SetGlobalFolders(labels, paths));
    EXPECT_EQ(GetValue("LAYOUTS"), "/srv/layouts");
    EXPECT_EQ(GetValue("SLABS"), ProgramFolder() + "Database");
    EXPECT_EQ(GetValue("BYPASS_COLOR"), "42"); // the options go with the global folders

    CRegistrySettings reread;
    reread.Load(ProgramFolder());
    EXPECT_EQ(reread.GetLayoutsFolder(), "/srv/layouts");
    EXPECT_EQ(reread.GetProcessesFolder(), "/srv/processes");
    EXPECT_EQ(reread.GetOptions().BypassColor, 42);
}

TEST_F(RegistrySettingsTest, ShortFolderArraysChangeNothing)
{
    CRegistrySettings settings;
    settings.Load(ProgramFolder());
    const std::vector<std::string> labels;
    EXPECT_FALSE(settings.SetWorkingFolders(labels, {"/a", "/b", "/c"}));
    EXPECT_FALSE(settings.SetGlobalFolders(labels, {"/a", "/b", "/c", "/d"}));
    EXPECT_EQ(settings.GetReportsFolder(), ProgramFolder() + "Reports");
    EXPECT_EQ(settings.GetSlabsFolder(), ProgramFolder() + "Database");
    EXPECT_FALSE(plat::Registry(CRegistrySettings::KeyPath).Exists());
}

TEST_F(RegistrySettingsTest, RegistryValueReadsDefaultsAndWrites)
{
    EXPECT_EQ(CRegistrySettings::RegistryValue(true, "HTC", "fallback"), "fallback");
    EXPECT_EQ(CRegistrySettings::RegistryValue(false, "HTC", "/x/y"), "/x/y");
    EXPECT_EQ(CRegistrySettings::RegistryValue(true, "HTC", "fallback"), "/x/y");
    EXPECT_EQ(CRegistrySettings::RegistryValue(true, "htc", "fallback"), "fallback"); // names are exact
}

TEST(CombinePathTest, JoinsWithOneSeparator)
{
    EXPECT_EQ(CombinePath("/a/b", "c.xml"), "/a/b/c.xml");
    EXPECT_EQ(CombinePath("/a/b/", "c.xml"), "/a/b/c.xml");
    EXPECT_EQ(CombinePath("", "c.xml"), "c.xml");
}

} // namespace
