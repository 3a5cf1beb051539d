#include "settings/HtcRollerConveyorSettings.h"

#include "SettingsTestSupport.h"

namespace {

using settings_test::WriteTextFile;

std::vector<double> OpenedValues(const CHtcRollerConveyorOpenedCoversCorrection& c)
{
    return {c.GetNaturalConvection(),
            c.GetForceConvection(),
            c.GetRadiation(),
            c.GetKb(),
            c.GetKc(),
            c.GetKpAC(),
            c.GetKpFC()};
}

std::vector<double> ClosedValues(const CHtcRollerConveyorClosedCoversCorrection& c)
{
    return {c.GetNaturalConvection(), c.GetRadiation(), c.GetKb(), c.GetKc(), c.GetKpSC()};
}

const std::vector<double> kOpenedDefaults = {1, 1, 1, 3, 1, 1, 1};
const std::vector<double> kClosedDefaults = {1, 1, 3, 1, 1};

// A settings file with the given correction elements below "MainNode".
std::string SettingsText(const std::string& opened, const std::string& closed,
                         const std::string& mainAttributes = " ObjectSchema=\"0\"")
{
    return "<?xml version='1.0'?><Object><MainNode" + mainAttributes + ">" + opened + closed +
           "</MainNode></Object>";
}

const std::string kOpened =
    "<OpenedCoversCorrections ObjectSchema=\"0\"><KpFC>7</KpFC><KpAC>6</KpAC>"
    "<Kc>5</Kc><Kb>4</Kb><Radiation>3</Radiation><ForceConvection>2e+000</ForceConvection>"
    "<NaturalConvection>1.5</NaturalConvection></OpenedCoversCorrections>";
const std::string kClosed =
    "<ClosedCoversCorrections ObjectSchema=\"2\"><NaturalConvection>0.5</NaturalConvection>"
    "<Radiation>1.5e+000</Radiation><Kb>2.5</Kb><Kc>3.5</Kc><KpSC>abc</KpSC>"
    "</ClosedCoversCorrections>";

class HtcRollerConveyorSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    std::string Path() const { return m_dir.path().toStdString() + "/RollerConveyorSettings.xml"; }
    QTemporaryDir m_dir;
};

TEST_F(HtcRollerConveyorSettingsTest, DefaultsOfBothCorrections)
{
    const CHtcRollerConveyorSettings settings;
    EXPECT_EQ(OpenedValues(settings.GetOpenedCoversCorrection()), kOpenedDefaults);
    EXPECT_EQ(ClosedValues(settings.GetClosedCoversCorrection()), kClosedDefaults);
    EXPECT_EQ(settings.GetSchema(), 0);
}

TEST_F(HtcRollerConveyorSettingsTest, ValuesAreReadInAnyOrderAndInAnyNumberForm)
{
    WriteTextFile(Path(), SettingsText(kOpened, kClosed));
    CHtcRollerConveyorSettings settings;
    ASSERT_TRUE(settings.LoadFromFile(Path()));
    EXPECT_EQ(OpenedValues(settings.GetOpenedCoversCorrection()),
              (std::vector<double>{1.5, 2, 3, 4, 5, 6, 7}));
    // A text that is no number reads as 0.
    EXPECT_EQ(ClosedValues(settings.GetClosedCoversCorrection()),
              (std::vector<double>{0.5, 1.5, 2.5, 3.5, 0}));
    EXPECT_EQ(settings.GetClosedCoversCorrection().GetSchema(), 2);
}

TEST_F(HtcRollerConveyorSettingsTest, SavedSettingsLoadBack)
{
    CHtcRollerConveyorSettings saved;
    saved.GetOpenedCoversCorrection().SetKpAC(0.85);
    saved.GetOpenedCoversCorrection().SetForceConvection(1.0 / 3.0);
    saved.GetClosedCoversCorrection().SetKb(2.75);
    ASSERT_TRUE(saved.SaveToFile(Path()));

    CHtcRollerConveyorSettings loaded;
    ASSERT_TRUE(loaded.LoadFromFile(Path()));
    EXPECT_TRUE(loaded.IsEqual(saved));
    EXPECT_FALSE(loaded.IsEqual(CHtcRollerConveyorSettings()));

    CHtcRollerConveyorSettings copy;
    copy = loaded;
    EXPECT_TRUE(copy.IsEqual(saved));

    // Saving again replaces the file; a folder that does not exist refuses the save.
    ASSERT_TRUE(CHtcRollerConveyorSettings().SaveToFile(Path()));
    ASSERT_TRUE(loaded.LoadFromFile(Path()));
    EXPECT_TRUE(loaded.IsEqual(CHtcRollerConveyorSettings()));
    EXPECT_FALSE(saved.SaveToFile(m_dir.path().toStdString() + "/missing/RollerConveyorSettings.xml"));
}

TEST_F(HtcRollerConveyorSettingsTest, RefusedFiles)
{
    const std::string closedWithoutKpSC = "<ClosedCoversCorrections ObjectSchema=\"0\"><NaturalConvection>2"
                                          "</NaturalConvection><Radiation>2</Radiation><Kb>2</Kb><Kc>2</Kc>"
                                          "</ClosedCoversCorrections>";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"not XML", "<Object><MainNode"},
        {"no schema on MainNode", SettingsText(kOpened, kClosed, "")},
        {"MainNode not below the root", "<Object><X>" + SettingsText(kOpened, kClosed) + "</X></Object>"},
        {"no opened covers", SettingsText("", kClosed)},
        {"closed covers without KpSC", SettingsText(kOpened, closedWithoutKpSC)},
        {"opened covers without schema",
         SettingsText("<OpenedCoversCorrections" + kOpened.substr(kOpened.find('>')), kClosed)},
        {"names are case-sensitive",
         SettingsText(kOpened, "<closedCoversCorrections" + kClosed.substr(24, kClosed.size() - 24 - 26) +
                                   "</closedCoversCorrections>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTextFile(Path(), c.text);
        CHtcRollerConveyorSettings settings;
        EXPECT_FALSE(settings.LoadFromFile(Path()));
    }
    CHtcRollerConveyorSettings settings;
    EXPECT_FALSE(settings.LoadFromFile(""));
    EXPECT_FALSE(settings.LoadFromFile(m_dir.path().toStdString() + "/none.xml"));
}

TEST_F(HtcRollerConveyorSettingsTest, FailedCorrectionKeepsItsValuesButTheSchemaRead)
{
    CHtcRollerConveyorClosedCoversCorrection correction;
    correction.SetKb(9.0);
    plat::xml::Document document;
    ASSERT_TRUE(document.LoadFromMemory("<ClosedCoversCorrections ObjectSchema=\"4\"><NaturalConvection>2"
                                        "</NaturalConvection><Radiation>2</Radiation><Kb>2</Kb><Kc>2</Kc>"
                                        "</ClosedCoversCorrections>"));
    EXPECT_FALSE(correction.LoadXml(document.DocumentElement()));
    EXPECT_EQ(ClosedValues(correction), (std::vector<double>{1, 1, 9, 1, 1}));
    EXPECT_EQ(correction.GetSchema(), 4);
}

TEST(HtcRollerConveyorCorrectionTest, ComparisonUsesARelativeTolerance)
{
    CHtcRollerConveyorOpenedCoversCorrection a;
    CHtcRollerConveyorOpenedCoversCorrection b;
    b.SetKb(3.0 * (1 + 1e-13));
    EXPECT_TRUE(a.IsEqual(b));
    b.SetKb(3.0 * (1 + 1e-11));
    EXPECT_FALSE(a.IsEqual(b));
    b = a;
    b.SetSchema(1);
    EXPECT_FALSE(a.IsEqual(b));
    EXPECT_FALSE(a.IsEqual(CHtcRollerConveyorClosedCoversCorrection()));
}

} // namespace
