// The shipped corrections database: it loads, holds the neutral record and the two records that
// calibrate the shipped wire-rod grades against published tensile strengths (metallurgy/README.md),
// and is exactly what the program itself writes for them.

#include "tests/common/TestData.h"
#include "materials/Databases.h"
#include "materials/KavrinRecord.h"
#include "materials/MechCorrections.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

std::string ShippedDatabasePath()
{
    const std::filesystem::path root = std::filesystem::path(VAROSK_TEST_DATA).parent_path().parent_path();
    return (root / "data" / "Database" / std::string(kMetCorrectionsDatabaseFile)).string();
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The calibration of the shipped grades: one factor per cooling practice, the others neutral.
struct SShippedCorrection {
    const char* name;
    const char* description;
    double ferrite;  // HvFeCorr
    double pearlite; // HvPeCorr
};
constexpr SShippedCorrection kShippedCorrections[] = {
    {"Coarse ferrite, closed covers",
     "Ferrite hardness 0.83 for low-carbon rod cooled slowly under covers (coarse ferrite grain); "
     "SAE 1008 5.5 mm, tensile strength 324-394 MPa: 360-410 MPa of Ofogh Rolling Mill, product sheet "
     "SWRY11, less 4 to 10 % for retarded cooling (Wire Association International, The Book of Terms, "
     "Stelmor Process, Retarded Cooling)",
     0.83, 1.0},
    {"Fine pearlite, open fans",
     "Pearlite hardness 1.30 for eutectoid rod transformed under open fans at full power (fine "
     "lamellae); C72D2 5.5 mm, tensile strength 1059-1144 MPa from the relations of Gladman, McIvor and "
     "Pickering, JISI 210 (1972) 916-930, and of Marder and Bramfitt, Metall. Trans. A 7 (1976) 365-372",
     1.0, 1.30},
};

// The content of the shipped file: one record without any correction, then the calibrations.
void FillShippedDatabase(CZorMetCorrectionsDatabase& database)
{
    auto record = std::make_unique<CMetCorrections>();
    record->Name = "Neutral";
    record->Description = "No correction: factors 1, no user structure shares";
    database.Add(std::move(record));
    for (const SShippedCorrection& shipped : kShippedCorrections) {
        auto calibration = std::make_unique<CMetCorrections>();
        calibration->Name = shipped.name;
        calibration->Description = shipped.description;
        SMetCorrectionValues values;
        values.HvFeCorr = shipped.ferrite;
        values.HvPeCorr = shipped.pearlite;
        calibration->SetValues(values);
        calibration->SetUseMechanicalCorrections(true);
        database.Add(std::move(calibration));
    }
}

} // namespace

TEST(CorrectionDatabase, ShippedDatabaseHoldsTheNeutralRecordAndTheCalibrations)
{
    CZorMetCorrectionsDatabase database;
    ASSERT_TRUE(database.LoadFromFile(ShippedDatabasePath()));
    ASSERT_EQ(database.GetCount(), 3);
    const auto* record = plat::DynamicDowncast<CMetCorrections>(database.GetAt(0));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Name, "Neutral");
    const SMetCorrectionValues& v = record->GetValues();
    for (double factor : {v.HvFeCorr, v.HvPeCorr, v.HvBaCorr, v.HvMaCorr, v.RELowC_Corr, v.REHighC_Corr})
        EXPECT_EQ(factor, 1.0);
    for (double share : {v.Ferrite, v.Pearlite, v.Bainite, v.Martensite})
        EXPECT_EQ(share, 0.0);
    EXPECT_FALSE(record->GetUseMechanicalCorrections());
    EXPECT_FALSE(record->GetUserDefinedStructureShares());

    KAVRIN_STRUCT model;
    ASSERT_TRUE(record->FillModelInput(model));
    EXPECT_EQ(model.HvFeCorr, 1.0);
    EXPECT_EQ(model.REHighC_Corr, 1.0);
    EXPECT_EQ(model.mode, 0);
    EXPECT_EQ(model.userXA, 0.0);

    // The calibrations reach the model with their switch on and computed structure shares.
    for (int i = 0; i < 2; ++i) {
        const SShippedCorrection& shipped = kShippedCorrections[i];
        SCOPED_TRACE(shipped.name);
        const auto* calibration = plat::DynamicDowncast<CMetCorrections>(database.GetAt(i + 1));
        ASSERT_NE(calibration, nullptr);
        EXPECT_EQ(calibration->Name, shipped.name);
        EXPECT_TRUE(calibration->GetUseMechanicalCorrections());
        EXPECT_FALSE(calibration->GetUserDefinedStructureShares());
        KAVRIN_STRUCT input;
        ASSERT_TRUE(calibration->FillModelInput(input));
        EXPECT_EQ(input.HvFeCorr, shipped.ferrite);
        EXPECT_EQ(input.HvPeCorr, shipped.pearlite);
        for (double factor : {input.HvBaCorr, input.HvMaCorr, input.RELowC_Corr, input.REHighC_Corr})
            EXPECT_EQ(factor, 1.0);
        EXPECT_EQ(input.mode, 0);
    }
}

TEST(CorrectionDatabase, ShippedDatabaseIsWhatTheProgramWrites)
{
    CZorMetCorrectionsDatabase database;
    FillShippedDatabase(database);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = MakeDatabasePath(folder.path().toStdString(), kMetCorrectionsDatabaseFile);
    ASSERT_TRUE(database.SaveToFile(path));
    EXPECT_EQ(ReadBytes(path), ReadBytes(ShippedDatabasePath()));
}

// Writes the shipped file again; run on purpose with --gtest_also_run_disabled_tests.
TEST(CorrectionDatabase, DISABLED_WriteShippedCorrectionsDatabase)
{
    CZorMetCorrectionsDatabase database;
    FillShippedDatabase(database);
    ASSERT_TRUE(database.SaveToFile(ShippedDatabasePath()));
}
