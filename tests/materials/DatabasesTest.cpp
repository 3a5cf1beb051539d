// The three database kinds, and the shipped material and slab databases: they load, hold the grades
// and billets listed here, and are exactly what the program writes for them.

#include "tests/common/TestData.h"
#include "materials/Databases.h"
#include "materials/MechCorrections.h"
#include "materials/SlabRecord.h"
#include "materials/SteelRecord.h"
#include "model/base/Helpers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

std::string ShippedPath(std::string_view fileName)
{
    const std::filesystem::path root = std::filesystem::path(VAROSK_TEST_DATA).parent_path().parent_path();
    return MakeDatabasePath((root / "data" / "Database").string(), fileName);
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// ---------------------------------------------------------------------------------------------
// The shipped materials: typical chemistries from the public standards named in
// data/Database/README.md (middle of the specified ranges; residual elements that the standards
// only cap at typical low contents inside the cap).

struct SGrade {
    const char* name;
    const char* description;
    int type;
    std::map<std::string, double> chemistry;
};

const double kHotDensity = 7650;
// The product as it leaves the last stand, still hot: the finishing mill's production figures weigh
// the rolled volume with it, so a cold density here would yield more steel than the billet held.
const double kFinalDensity = kHotDensity;

const SGrade kGrades[] = {
    {"SAE 1006",
     "SAE J403 1006: low-carbon wire rod for drawing and cold heading",
     101,
     {{"C", 0.04},
      {"Mn", 0.325},
      {"Si", 0.05},
      {"Cr", 0.05},
      {"Ni", 0.05},
      {"Mo", 0.01},
      {"Al", 0.03},
      {"N", 0.006}}},
    {"SAE 1008",
     "SAE J403 1008: low-carbon wire rod for drawing",
     101,
     {{"C", 0.05},
      {"Mn", 0.40},
      {"Si", 0.05},
      {"Cr", 0.05},
      {"Ni", 0.05},
      {"Mo", 0.01},
      {"Al", 0.03},
      {"N", 0.006}}},
    {"SAE 1010",
     "SAE J403 1010: low-carbon wire rod and bars",
     102,
     {{"C", 0.105},
      {"Mn", 0.45},
      {"Si", 0.10},
      {"Cr", 0.05},
      {"Ni", 0.05},
      {"Mo", 0.01},
      {"Al", 0.03},
      {"N", 0.006}}},
    {"C4D",
     "EN 10016-2 C4D (1.0300): general-purpose wire rod for drawing",
     101,
     {{"C", 0.03},
      {"Mn", 0.45},
      {"Si", 0.15},
      {"Cr", 0.05},
      {"Ni", 0.05},
      {"Mo", 0.01},
      {"Al", 0.005},
      {"N", 0.006}}},
    {"C7D",
     "EN 10016-2 C7D (1.0313): general-purpose wire rod for drawing",
     102,
     {{"C", 0.07},
      {"Mn", 0.45},
      {"Si", 0.15},
      {"Cr", 0.05},
      {"Ni", 0.05},
      {"Mo", 0.01},
      {"Al", 0.005},
      {"N", 0.006}}},
    {"S235JR",
     "EN 10025-2 S235JR (1.0038): structural steel, bars and sections",
     102,
     {{"C", 0.085},
      {"Mn", 0.70},
      {"Si", 0.20},
      {"Cr", 0.05},
      {"Ni", 0.05},
      {"Mo", 0.01},
      {"Al", 0.03},
      {"N", 0.006}}},
    {"C45",
     "EN 10083-2 C45 (1.0503): medium-carbon steel for quenching and tempering",
     103,
     {{"C", 0.46},
      {"Mn", 0.65},
      {"Si", 0.20},
      {"Cr", 0.10},
      {"Ni", 0.10},
      {"Mo", 0.02},
      {"Al", 0.025},
      {"N", 0.008}}},
    {"C72D2",
     "EN 10016-4 C72D2 (1.1252): high-carbon wire rod for special applications",
     104,
     {{"C", 0.725},
      {"Mn", 0.60},
      {"Si", 0.20},
      {"Cr", 0.05},
      {"Ni", 0.05},
      {"Mo", 0.01},
      {"Al", 0.005},
      {"N", 0.005}}},
    {"C82D",
     "EN 10016-2 C82D (1.0626): high-carbon wire rod for drawing",
     104,
     {{"C", 0.825},
      {"Mn", 0.65},
      {"Si", 0.20},
      {"Cr", 0.10},
      {"Ni", 0.10},
      {"Mo", 0.02},
      {"Al", 0.005},
      {"N", 0.006}}},
    {"16MnCr5",
     "EN 10084 16MnCr5 (1.7131): case-hardening steel",
     132,
     {{"C", 0.165},
      {"Mn", 1.15},
      {"Si", 0.20},
      {"Cr", 0.95},
      {"Ni", 0.10},
      {"Mo", 0.02},
      {"Al", 0.025},
      {"N", 0.010}}},
    {"20MnCr5",
     "EN 10084 20MnCr5 (1.7147): case-hardening steel",
     110,
     {{"C", 0.195},
      {"Mn", 1.25},
      {"Si", 0.20},
      {"Cr", 1.15},
      {"Ni", 0.10},
      {"Mo", 0.02},
      {"Al", 0.025},
      {"N", 0.010}}},
    {"42CrMo4",
     "EN 10083-3 42CrMo4 (1.7225), SAE 4140: Cr-Mo steel for quenching and tempering",
     135,
     {{"C", 0.415},
      {"Mn", 0.75},
      {"Si", 0.20},
      {"Cr", 1.05},
      {"Mo", 0.225},
      {"Ni", 0.10},
      {"Al", 0.02},
      {"N", 0.008}}},
    {"51CrV4",
     "EN 10089 51CrV4 (1.8159): spring steel",
     132,
     {{"C", 0.51},
      {"Mn", 0.90},
      {"Si", 0.20},
      {"Cr", 1.05},
      {"V", 0.175},
      {"Ni", 0.10},
      {"Mo", 0.02},
      {"Al", 0.02},
      {"N", 0.008}}},
    {"54SiCr6",
     "EN 10089 54SiCr6 (1.7102): spring steel",
     138,
     {{"C", 0.55},
      {"Mn", 0.65},
      {"Si", 1.40},
      {"Cr", 0.65},
      {"Ni", 0.10},
      {"Mo", 0.02},
      {"Al", 0.02},
      {"N", 0.008}}},
    {"38MnVS6",
     "EN 10267 38MnVS6 (1.1303): precipitation-hardening ferritic-pearlitic steel",
     110,
     {{"C", 0.375},
      {"Mn", 1.40},
      {"Si", 0.475},
      {"V", 0.14},
      {"Cr", 0.10},
      {"Ni", 0.10},
      {"Mo", 0.02},
      {"Al", 0.02},
      {"N", 0.015}}},
    {"100Cr6",
     "EN ISO 683-17 100Cr6 (1.3505): ball-bearing steel",
     133,
     {{"C", 0.99},
      {"Mn", 0.35},
      {"Si", 0.25},
      {"Cr", 1.475},
      {"Mo", 0.03},
      {"Ni", 0.10},
      {"Al", 0.025},
      {"N", 0.008}}},
    {"23MnB4",
     "EN 10263-4 23MnB4 (1.5535): boron steel for cold heading",
     110,
     {{"C", 0.225},
      {"Mn", 1.05},
      {"Si", 0.15},
      {"Cr", 0.15},
      {"B", 0.0029},
      {"Ni", 0.05},
      {"Al", 0.025},
      {"N", 0.006}}},
};

CSteelDbRecord MakeGrade(const SGrade& grade)
{
    CSteelDbRecord record;
    record.Name = grade.name;
    record.Description = grade.description;
    record.SkupinaOceli = grade.type;
    record.Density = kHotDensity;
    record.FinalDensity = kFinalDensity;
    record.Chemistry.RemoveAll();
    record.Chemistry.SetDefaultsForType(grade.type);
    record.Chemistry.ResetValuesBelowLower();
    for (const auto& [symbol, value] : grade.chemistry)
        record.Chemistry.SetValue(symbol, value);
    return record;
}

void FillShippedMaterials(CZorSteelDatabase& database)
{
    for (const SGrade& grade : kGrades)
        database.Add(std::make_unique<CSteelDbRecord>(MakeGrade(grade)));
}

// ---------------------------------------------------------------------------------------------
// The shipped billets: common continuous-casting sizes of bar and wire-rod mills with typical
// furnace-exit temperatures (surface a little hotter than the core, more so for larger sections).

struct SBillet {
    int type;       // 0 round, 1 square
    double size;    // diameter or edge [mm]
    double length;  // [m]
    double surface; // furnace exit [°C]
    double core;
    double interBilletTime; // [s]
    double scaleLoss;       // [%]
    const char* use;
};

const SBillet kBillets[] = {
    {1, 100, 12, 1060, 1050, 20, 0.6, "wire-rod mill"},
    {1, 120, 12, 1080, 1065, 25, 0.7, "wire-rod mill"},
    {1, 130, 12, 1090, 1075, 28, 0.7, "wire-rod and bar mill"},
    {1, 150, 12, 1160, 1140, 35, 0.8, "bar mill"},
    {1, 160, 10, 1170, 1145, 35, 0.8, "bar mill"},
    {0, 150, 10, 1170, 1150, 35, 0.8, "bar mill"},
    {0, 180, 10, 1180, 1150, 40, 0.9, "bar mill"},
};

CSlabDbRecord MakeBillet(const SBillet& billet)
{
    CSlabDbRecord record;
    record.SetCrossSectionType(billet.type);
    record.Diameter = billet.size * 0.001;
    record.EdgeLength = billet.size * 0.001;
    record.SideLengthA = billet.size * 0.001;
    record.SideLengthB = billet.size * 0.001;
    record.Length = billet.length;
    record.TempSurface = billet.surface;
    record.TempCentre = billet.core;
    record.InterBilletTime = billet.interBilletTime;
    record.ScaleLoss = billet.scaleLoss;
    record.Name = FormatSectionAndLength(billet.type, billet.length, billet.size, billet.size, billet.size,
                                         billet.size);
    record.Description = std::string(billet.type == 0 ? "Round" : "Square") +
                         " continuously cast billet for a " + billet.use + ", reheated to " +
                         std::to_string(static_cast<int>(billet.surface)) + " deg C at the surface";
    // Radial profiles from the surface (depth 0 %) to the axis (100 %); the head leaves the furnace
    // a little cooler than the middle, the tail cooler still after its longer wait at the door.
    const double middle = (billet.surface + billet.core) / 2;
    auto profile = [&](C2DPointArray& points, double offset) {
        points.clear();
        points.push_back(std::make_unique<C2DPoint>(0, billet.surface + offset));
        points.push_back(std::make_unique<C2DPoint>(50, middle + offset));
        points.push_back(std::make_unique<C2DPoint>(100, billet.core + offset));
    };
    profile(record.TemperaturesHead, -5);
    profile(record.TemperaturesCentre, 0);
    profile(record.TemperaturesTail, -10);
    return record;
}

void FillShippedBillets(CZorSlabDatabase& database)
{
    for (const SBillet& billet : kBillets)
        database.Add(std::make_unique<CSlabDbRecord>(MakeBillet(billet)));
}

// The bytes the program writes for a database.
std::string WrittenBytes(const CZorDatabaseBase& database)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("database.xml").toStdString();
    EXPECT_TRUE(database.SaveToFile(path));
    return ReadBytes(path);
}

// ---------------------------------------------------------------------------------------------

TEST(Databases, KindsNameTheirRootAndCreateTheirRecords)
{
    CZorSlabDatabase slabs;
    CZorSteelDatabase steels;
    CZorMetCorrectionsDatabase corrections;
    struct Case {
        const CZorDatabaseBase& database;
        const char* root;
        const plat::RuntimeClass* record;
        const char* recordElement;
    };
    const Case cases[] = {
        {slabs, "SlabPropertiesDatabase", CSlabDbRecord::Class(), "SlabTechnology"},
        {steels, "MaterialDatabase", CSteelDbRecord::Class(), "SteelTechnology"},
        {corrections, "ZorMechanicalPropertiesDatabase", CMetCorrections::Class(), "MetCorrections"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(test.database.GetXmlName(), test.root);
        EXPECT_EQ(test.database.GetSchema(), 0);
        const std::unique_ptr<CBasicObject> record = test.database.CreateItem();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetRuntimeClass(), test.record) << test.root;
        EXPECT_EQ(record->GetXmlName(), test.recordElement);
        EXPECT_TRUE(test.database.GetRuntimeClass()->IsDerivedFrom(CZorDatabaseBase::Class()));
        EXPECT_NE(plat::RuntimeClass::FromName(test.database.GetRuntimeClass()->name), nullptr);
    }
}

TEST(Databases, EachKindRoundTripsThroughItsFileAndRefusesTheOthers)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    CZorSlabDatabase slabs;
    FillShippedBillets(slabs);
    CZorSteelDatabase steels;
    FillShippedMaterials(steels);
    CZorMetCorrectionsDatabase corrections;
    auto* record = static_cast<CMetCorrections*>(corrections.AddNew());
    record->Name = "Harder ferrite";
    record->SetUseMechanicalCorrections(true);

    const std::string slabPath = MakeDatabasePath(folder, kSlabDatabaseFile);
    const std::string steelPath = MakeDatabasePath(folder, kSteelDatabaseFile);
    const std::string correctionsPath = MakeDatabasePath(folder, kMetCorrectionsDatabaseFile);
    ASSERT_TRUE(slabs.SaveToFile(slabPath));
    ASSERT_TRUE(steels.SaveToFile(steelPath));
    ASSERT_TRUE(corrections.SaveToFile(correctionsPath));

    CZorSlabDatabase slabsBack;
    ASSERT_TRUE(slabsBack.LoadFromFile(slabPath));
    EXPECT_TRUE(slabsBack.IsEqual(slabs));
    CZorSteelDatabase steelsBack;
    ASSERT_TRUE(steelsBack.LoadFromFile(steelPath));
    EXPECT_TRUE(steelsBack.IsEqual(steels));
    CZorMetCorrectionsDatabase correctionsBack;
    ASSERT_TRUE(correctionsBack.LoadFromFile(correctionsPath));
    EXPECT_TRUE(correctionsBack.IsEqual(corrections));

    // A material database file read as a slab database holds no slab database.
    CZorSlabDatabase wrongKind;
    EXPECT_FALSE(wrongKind.LoadFromFile(steelPath));
    EXPECT_EQ(wrongKind.GetCount(), 0);
    EXPECT_FALSE(wrongKind.SaveToFile(steelPath));
    EXPECT_TRUE(steelsBack.LoadFromFile(steelPath));
}

TEST(Databases, PathsJoinFolderAndFileName)
{
    EXPECT_EQ(MakeDatabasePath("/data/Database", kSlabDatabaseFile), "/data/Database/IniSlabs_DB.XML");
    EXPECT_EQ(MakeDatabasePath("/data/Database/", kSteelDatabaseFile), "/data/Database/Material_DB.xml");
    EXPECT_EQ(MakeDatabasePath("/data/Database", "\\MPCorrections_DB.XML"),
              "/data/Database/MPCorrections_DB.XML");
    EXPECT_EQ(MakeDatabasePath("", kSteelDatabaseFile), "Material_DB.xml");
}

TEST(Databases, ShippedMaterialsLoadAndAreWhatTheProgramWrites)
{
    const std::string path = ShippedPath(kSteelDatabaseFile);
    CZorSteelDatabase shipped;
    ASSERT_TRUE(shipped.LoadFromFile(path));
    CZorSteelDatabase expected;
    FillShippedMaterials(expected);
    ASSERT_EQ(shipped.GetCount(), expected.GetCount());
    EXPECT_GE(shipped.GetCount(), 12);
    for (int i = 0; i < shipped.GetCount(); ++i) {
        const auto* record = plat::DynamicDowncast<CSteelDbRecord>(shipped.GetAt(i));
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->IsEqual(*expected.GetAt(i))) << record->Name;
        // Every grade is one the program can calculate, so the material dialog accepts it: inside
        // its type's ranges and with a metallurgical model for its type.
        const auto* outside = record->Chemistry.FindOutOfRangeItem();
        EXPECT_EQ(outside, nullptr) << record->Name << " " << (outside ? outside->Symbol : "");
        std::string typeName;
        EXPECT_TRUE(LoadSteelTypeName(record->SkupinaOceli, typeName)) << record->Name;
        EXPECT_NE(record->GetMetallurgicalModelType(), -1) << record->Name;
    }
    EXPECT_EQ(ReadBytes(path), WrittenBytes(expected));
}

TEST(Databases, ShippedBilletsLoadAndAreWhatTheProgramWrites)
{
    const std::string path = ShippedPath(kSlabDatabaseFile);
    CZorSlabDatabase shipped;
    ASSERT_TRUE(shipped.LoadFromFile(path));
    CZorSlabDatabase expected;
    FillShippedBillets(expected);
    ASSERT_EQ(shipped.GetCount(), expected.GetCount());
    for (int i = 0; i < shipped.GetCount(); ++i) {
        const auto* record = plat::DynamicDowncast<CSlabDbRecord>(shipped.GetAt(i));
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->IsEqual(*expected.GetAt(i))) << record->Name;
        EXPECT_GT(record->GetCrossSectionArea(), 0) << record->Name;
    }
    EXPECT_EQ(static_cast<CSlabDbRecord*>(shipped.GetAt(0))->Name, "100x100 mm / 12 m");
    EXPECT_EQ(static_cast<CSlabDbRecord*>(shipped.GetAt(6))->Name, "D180 mm / 10 m");
    EXPECT_EQ(ReadBytes(path), WrittenBytes(expected));
}

// Writes the shipped files again from the tables above (run after changing them):
//   test_materials --gtest_also_run_disabled_tests --gtest_filter='*WriteShippedMaterialDatabases'
TEST(Databases, DISABLED_WriteShippedMaterialDatabases)
{
    CZorSteelDatabase steels;
    FillShippedMaterials(steels);
    ASSERT_TRUE(steels.SaveToFile(ShippedPath(kSteelDatabaseFile)));
    CZorSlabDatabase slabs;
    FillShippedBillets(slabs);
    ASSERT_TRUE(slabs.SaveToFile(ShippedPath(kSlabDatabaseFile)));
}

} // namespace
