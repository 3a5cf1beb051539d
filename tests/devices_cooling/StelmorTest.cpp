// The roller conveyor and its sections: values and file form, calculation parts and time steps, the
// heat transfer each part hands to the stock in both models, the step's failures and the
// conveyor's validation.

#include "tests/common/TestData.h"
#include "CoolingTestSupport.h"

#include "devices/cooling/Stelmor.h"
#include "devices/cooling/StelmorTechnology.h"
#include "devices/line/Roller.h"

#include "model/InfoLayout.h"
#include "thermal/SegmentHtc.h"
#include "thermal/SpecialGroups.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace cooling_test;

namespace {

// Section templates: covers closed, covers open, fans on at full power.
constexpr double kClosedAlpha = 100.0;
constexpr double kOpenAlpha = 50.0;
constexpr double kFansAlpha = 400.0;

// A conveyor under a root element, with its technology and group.
struct ConveyorRig {
    CLayoutElement root;
    CStelmor* conveyor = nullptr;

    ConveyorRig()
    {
        conveyor = static_cast<CStelmor*>(root.AddChild(std::make_unique<CStelmor>(&root)));
        conveyor->CreateDefaultTechnology();
        conveyor->CreateDefaultHtcGroup();
    }

    CStelmorSection* AddSection(double length, double speed, int covers = 0, int fans = 0)
    {
        auto* section =
            static_cast<CStelmorSection*>(conveyor->AddChild(std::make_unique<CStelmorSection>(conveyor)));
        section->SetSectionLength(length);
        section->SetCoverCount(covers);
        section->SetFanCount(fans);
        section->CreateDefaultTechnology()->SetDoubleValue("StSectSpeed", speed);
        FillGroup(*section->CreateDefaultHtcGroup(), {kClosedAlpha, kOpenAlpha, kFansAlpha});
        return section;
    }

    CHtcGroupStelmor& Group() { return *conveyor->GetStelmorGroup(); }
};

CStelmorSectionTechnology& Technology(CStelmorSection* section)
{
    return *section->GetSectionTechnology();
}

std::filesystem::path StandardHtcFile(const std::string& name)
{
    return std::filesystem::path(VAROSK_TEST_DATA).parent_path().parent_path() / "data" / "HTT_Defaults" /
           name;
}

} // namespace

TEST(Stelmor, NamesDefaultsAndSymbols)
{
    CStelmor conveyor;
    EXPECT_EQ("Stelmor", conveyor.GetTypeName());
    EXPECT_EQ("Roller Conveyor", conveyor.GetName());
    EXPECT_EQ("Roller Conveyor parametric", conveyor.GetHtcName());
    EXPECT_EQ(0, conveyor.GetObjectSchema());
    EXPECT_TRUE(conveyor.IsOfKind(ElementKind::Stelmor));
    EXPECT_TRUE(plat::DynamicDowncast<CHtcGroupStelmor>(conveyor.CreateDefaultHtcGroup()));
    EXPECT_TRUE(plat::DynamicDowncast<CStelmorTechnology>(conveyor.CreateDefaultTechnology()));
    conveyor.InitSymbolSize();
    EXPECT_EQ(30, conveyor.GetTopMargin());
    EXPECT_EQ(15, conveyor.GetBottomMargin());

    CStelmorSection section;
    EXPECT_EQ("StelmorSection", section.GetTypeName());
    EXPECT_EQ("Roller Conveyor standard", section.GetHtcName());
    section.SetName("Mine");
    EXPECT_EQ("Roller Conveyor Section", section.GetName());
    EXPECT_EQ(1.0, section.GetSectionLength());
    EXPECT_EQ(1.0, section.GetLength());
    EXPECT_FALSE(section.IsSelectable());
    EXPECT_FALSE(section.CanBeDeleted());

    struct Case {
        int fans;
        int symbol;
        int side;
        int aboveBelow;
    };
    for (const Case& c :
         {Case{0, 0, 39, 50}, Case{2, 0, 39, 50}, Case{3, 0, 41, 50}, Case{6, 0, 83, 50}, Case{6, 1, 0, 0}}) {
        CStelmorSection sized;
        sized.SetFanCount(c.fans);
        sized.SetSymbol(c.symbol);
        sized.InitSymbolSize();
        EXPECT_EQ(c.side, sized.GetLeftMargin()) << c.fans;
        EXPECT_EQ(c.side, sized.GetRightMargin()) << c.fans;
        EXPECT_EQ(c.aboveBelow, sized.GetTopMargin()) << c.fans;
    }
}

TEST(Stelmor, SectionTechnologiesFollowTheCoversAndFans)
{
    ConveyorRig rig;
    CStelmorSection* section = rig.AddSection(2.0, 1.0, 2, 3);
    EXPECT_EQ(2, Technology(section).GetCoverCount());
    EXPECT_EQ(3, Technology(section).GetFanIntensityCount());

    auto mismatched = std::make_unique<CStelmorSectionTechnology>();
    mismatched->SetCoverCount(5);
    mismatched->SetFanVelocityCount(1);
    section->AddTechnology(std::move(mismatched));
    const auto* added = plat::DynamicDowncast<CStelmorSectionTechnology>(section->GetTechnology(1));
    ASSERT_TRUE(added);
    EXPECT_EQ(2, added->GetCoverCount());
    EXPECT_EQ(3, added->GetFanIntensityCount());
    EXPECT_EQ(3, added->GetFanVelocityCount());
}

TEST(Stelmor, SectionFileFormAndCountsThatDoNotMatch)
{
    ConveyorRig rig;
    CStelmorSection* section = rig.AddSection(2.5, 1.0, 2, 3);
    Technology(section).SetFanIntensity(2, 40.0);
    std::string xml = Write(*section);
    EXPECT_NE(std::string::npos,
              xml.find("<StelmorSectionLayoutVariables><StSectLength>2.500000000000000e+000</StSectLength>"
                       "<NStSectCovers>2</NStSectCovers><NStSectFans>3</NStSectFans><Symbol>0</Symbol>"))
        << xml;

    CStelmorSection read;
    ASSERT_TRUE(Read(read, xml));
    EXPECT_EQ(xml, Write(read));
    CStelmorSection again;
    ASSERT_TRUE(Read(again, xml));
    EXPECT_TRUE(read.IsEqual(again));
    again.SetFanCount(4);
    EXPECT_FALSE(read.IsEqual(again));
    EXPECT_EQ(40.0, Technology(&read).GetFanIntensity(2));

    // A file whose technology counts disagree with the section: the arrays follow the section.
    const std::string counts = "<CoverSwitchArrCount>2</CoverSwitchArrCount><FansIntensityArrCount>3";
    const std::size_t at = xml.find(counts);
    ASSERT_NE(std::string::npos, at);
    std::string fewer = xml;
    fewer.replace(fewer.find("<NStSectFans>3"), 14, "<NStSectFans>4");
    CStelmorSection widened;
    ASSERT_TRUE(Read(widened, fewer));
    EXPECT_EQ(4, Technology(&widened).GetFanIntensityCount());
    EXPECT_EQ(4, Technology(&widened).GetFanVelocityCount());
    EXPECT_EQ(40.0, Technology(&widened).GetFanIntensity(2));

    for (const char* key : {"StSectLength", "NStSectCovers", "NStSectFans"}) {
        std::string missing = xml;
        const std::size_t from = missing.find(std::string("<") + key + ">");
        const std::size_t to = missing.find(std::string("</") + key + ">") + std::string(key).size() + 3;
        missing.erase(from, to - from);
        CStelmorSection broken;
        EXPECT_FALSE(Read(broken, missing)) << key;
    }
}

TEST(Stelmor, PartCounts)
{
    struct Case {
        int covers;
        int fans;
        double running; // intensity of fan 0
        int parts;
    };
    const Case cases[] = {{0, 0, 0, 1}, {3, 0, 0, 3},  {0, 4, 0, 4},
                          {2, 3, 0, 2}, {2, 3, 30, 3}, {4, 2, 5, 2}};
    for (const Case& c : cases) {
        ConveyorRig rig;
        CStelmorSection* section = rig.AddSection(1.0, 1.0, c.covers, c.fans);
        if (c.running > 0)
            Technology(section).SetFanIntensity(0, c.running);
        EXPECT_EQ(c.parts, section->GetPartCount()) << c.covers << " covers, " << c.fans << " fans";
        EXPECT_EQ(c.running > 0, section->HasRunningFans());
    }
}

// The time steps fall from about 100 at the entry to about 5 at the exit of the conveyor.
TEST(Stelmor, TimeStepsOfTheParts)
{
    ConveyorRig rig;
    CStelmorSection* first = rig.AddSection(10.0, 1.0, 1);
    CStelmorSection* second = rig.AddSection(5.0, 0.5, 1);
    ASSERT_TRUE(rig.conveyor->AssignPartStepCounts());
    EXPECT_EQ(101, first->GetPartStepCount(0));
    EXPECT_EQ(23, second->GetPartStepCount(0));

    // Each covered step is one solver call of five recorded rows here (a gentle table).
    Piece piece(0.0055, 850.0);
    const int rows = piece.Times();
    ASSERT_EQ(0, rig.conveyor->CalculateTemperatures(piece.stock));
    EXPECT_EQ(rows + (101 + 23) * 5, piece.Times());
    EXPECT_NEAR(20.0, piece.Time(), 1e-9);
    EXPECT_EQ(0, first->GetPartStepCountSize()) << "the counts live for one run";

    ConveyorRig open;
    CStelmorSection* only = open.AddSection(10.0, 1.0);
    ASSERT_TRUE(open.conveyor->AssignPartStepCounts());
    EXPECT_EQ(101, only->GetPartStepCount(0));
    Piece bare(0.0055, 850.0);
    const int before = bare.Times();
    ASSERT_EQ(0, open.conveyor->CalculateTemperatures(bare.stock));
    EXPECT_EQ(before + 5, bare.Times()) << "one solver call over the whole section";
    EXPECT_NEAR(10.0, bare.Time(), 1e-12);

    // Fans only: one call per part, each over its share of the section.
    ConveyorRig fans;
    fans.AddSection(6.0, 2.0, 0, 3);
    Piece blown(0.0055, 850.0);
    const int start = blown.Times();
    ASSERT_EQ(0, fans.conveyor->CalculateTemperatures(blown.stock));
    EXPECT_EQ(start + 3 * 5, blown.Times());
    EXPECT_NEAR(3.0, blown.Time(), 1e-12);
}

TEST(Stelmor, StandardTemplatesByCoverAndFan)
{
    ConveyorRig rig;
    CStelmorSection* section = rig.AddSection(1.0, 1.0, 2, 3);
    CStelmorSectionTechnology& technology = Technology(section);
    technology.SetCoverSwitch(0, 1);
    technology.SetFanIntensity(1, 0.5);
    technology.SetFanIntensity(2, 30.0);
    Piece piece(0.0055, 850.0);

    struct Case {
        int part;
        double intensity; // of fan 1, written before the part is asked
        double alpha;
    };
    // Part 0 is closed; part 1 is open with its fan at 0.5, 1 and 100 %; part 2 lies beyond the
    // covers (open) with its fan at 30 %.
    const Case cases[] = {{0, 0.5, kClosedAlpha},
                          {1, 0.5, kOpenAlpha},
                          {1, 1.0, kFansAlpha * 0.01},
                          {1, 100.0, kFansAlpha},
                          {2, 100.0, kFansAlpha * 0.3}};
    for (const Case& c : cases) {
        technology.SetFanIntensity(1, c.intensity);
        ASSERT_TRUE(section->SetPartHtc(piece.stock, c.part));
        EXPECT_NEAR(c.alpha, piece.stock.Segment.HtcTable.alfa[0], 1e-9) << c.part << " at " << c.intensity;
        EXPECT_EQ(20.0, piece.stock.Segment.HtcTable.ambientTemperature);
    }
    EXPECT_EQ(3, section->GetPartCount());

    ASSERT_TRUE(section->SetWholeHtc(piece.stock));
    EXPECT_EQ(kOpenAlpha, piece.stock.Segment.HtcTable.alfa[0]) << "a whole section uses the open template";

    // Any other model fails the part.
    rig.Group().SetModel(2);
    EXPECT_FALSE(section->SetPartHtc(piece.stock, 0));
}

TEST(Stelmor, StepFailures)
{
    struct Case {
        const char* name;
        std::function<void(ConveyorRig&)> spoil;
    };
    const Case cases[] = {
        {"second section stands still", [](ConveyorRig& rig) { rig.AddSection(2.0, 0.0); }},
        {"second section runs backwards", [](ConveyorRig& rig) { rig.AddSection(2.0, -1.0); }},
        {"second section without technology",
         [](ConveyorRig& rig) {
             rig.AddSection(2.0, 1.0);
             rig.conveyor->GetChild(1)->RemoveCurrentTechnology();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConveyorRig rig;
        rig.AddSection(2.0, 1.0);
        c.spoil(rig);
        Piece piece(0.0055, 850.0);
        const int rows = piece.Times();
        EXPECT_EQ(1, rig.conveyor->CalculateTemperatures(piece.stock));
        EXPECT_EQ(rows, piece.Times()) << "nothing is calculated before the speeds are known to be sound";
    }

    // A template the standard model needs is missing: the part fails, sections before it stay done.
    ConveyorRig rig;
    rig.AddSection(2.0, 1.0);
    CStelmorSection* blown = rig.AddSection(2.0, 1.0, 0, 1);
    Technology(blown).SetFanIntensity(0, 100.0);
    blown->GetCurrentHtcGroup()->RemoveItemAt(CStelmorSection::kItemFansOn);
    Piece piece(0.0055, 850.0);
    EXPECT_EQ(1, rig.conveyor->CalculateTemperatures(piece.stock));
    EXPECT_NEAR(2.0, piece.Time(), 1e-12);

    // A section without a measuring device fails.
    CStock bare;
    EXPECT_EQ(1, rig.conveyor->CalculateTemperatures(bare));
}

TEST(Stelmor, ValidationOfSpeedsAndParametricItems)
{
    ConveyorRig rig;
    for (int i = 0; i < 3; ++i)
        rig.AddSection(1.0, 0.0, 0, 1);
    CInfoLayoutArray speeds;
    rig.conveyor->Validate(speeds);
    ASSERT_EQ(3, speeds.CountOfKind(kInfoError));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ("Transport speed must be greater than zero!", speeds.GetItem(i)->GetMessage());
        EXPECT_EQ(rig.conveyor, speeds.GetItem(i)->GetElement());
    }

    struct Case {
        const char* name;
        double fan; // of every section
        double openEmissivity;
        double closedEmissivity;
        double airSpeed;
        std::vector<SAirSpeedItem> table;                  // used when not empty
        std::vector<std::pair<int, std::string>> findings; // item type, message
    };
    const std::string emissivity = "Emissivity is out of valid range <0.00-1.00> !";
    const Case cases[] = {
        {"sound", 50, 0.8, 0.3, 20, {}, {}},
        {"open emissivity", 50, 1.2, 0.3, 20, {}, {{0, emissivity}}},
        {"closed emissivity, fans off", 0, 1.2, -0.1, 20, {}, {{1, emissivity}}},
        {"air speed", 50, 0.8, 0.3, -1, {}, {{0, "Air speed must be greater or equal zero!"}}},
        {"first table row negative",
         50,
         0.8,
         0.3,
         20,
         {{0, -1}, {100, 20}},
         {{3, "Invalid dependence of air speed!"}}},
        {"table sound, single speed ignored", 50, 0.8, 0.3, -1, {{0, 0}, {100, 20}}, {}},
        {"two findings",
         50,
         -0.5,
         0.3,
         -1,
         {},
         {{0, emissivity}, {0, "Air speed must be greater or equal zero!"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConveyorRig parametric;
        for (int i = 0; i < 3; ++i)
            Technology(parametric.AddSection(1.0, 1.0, 0, 1)).SetFanIntensity(0, c.fan);
        CHtcGroupStelmor& group = parametric.Group();
        group.SetModel(kHtcModelParametric);
        group.RemoveAll();
        auto open = std::make_unique<CHtcGroupStelmorOpenCoverItem>();
        open->Emissivity = c.openEmissivity;
        open->AirSpeed = c.airSpeed;
        open->UseTable = c.table.empty() ? 0 : 1;
        open->SetAirItems(c.table);
        auto closed = std::make_unique<CHtcGroupStelmorClosedCoverItem>();
        closed->Emissivity = c.closedEmissivity;
        group.AddItem(std::move(open));
        group.AddItem(std::move(closed));
        group.SetCountInCollection(2);
        group.SetActiveCollection(0);

        CInfoLayoutArray list;
        parametric.conveyor->Validate(list);
        ASSERT_EQ(static_cast<int>(c.findings.size()), list.CountOfKind(kInfoError));
        for (std::size_t i = 0; i < c.findings.size(); ++i) {
            const auto* item = dynamic_cast<const CInfoHtcStelmorItems*>(list.GetItem(static_cast<int>(i)));
            ASSERT_TRUE(item);
            EXPECT_EQ(c.findings[i].first, item->GetItemType());
            EXPECT_EQ(c.findings[i].second, item->GetMessage());
        }

        // The standard model does not look at the cover items.
        group.SetModel(kHtcModelStandard);
        CInfoLayoutArray standard;
        parametric.conveyor->Validate(standard);
        EXPECT_EQ(0, standard.GetCount());
    }
}

TEST(Stelmor, EditorsRunTheRegisteredDialogs)
{
    ConveyorRig rig;
    rig.AddSection(1.0, 1.0, 1, 1);
    CStelmor& conveyor = *rig.conveyor;
    CLayoutElement& section = *conveyor.GetChild(0);
    const std::string before = Write(conveyor);
    using devices::EditorKind;
    auto layout = [&] { return conveyor.EditLayoutParameters(); };
    auto technology = [&] { return conveyor.EditTechnologyParameters(); };
    auto htc = [&] { return conveyor.EditHtcGroup(); };
    auto sectionLayout = [&] { return section.EditLayoutParameters(); };
    auto points = [&] { return conveyor.EditMeasuringPoints(); };
    EXPECT_EQ(7, WithEditor(conveyor, EditorKind::Layout, AnswerFor(conveyor, 7), layout));
    EXPECT_EQ(7, WithEditor(conveyor, EditorKind::MeasuringPoints, AnswerFor(conveyor, 7), points));
    EXPECT_EQ(7, WithEditor(conveyor, EditorKind::Technology, AnswerFor(conveyor, 7), technology));
    EXPECT_EQ(1, WithEditor(conveyor, EditorKind::HeatTransfer, AnswerFor(conveyor, 1), htc));
    EXPECT_EQ(7, WithEditor(section, EditorKind::Layout, AnswerFor(section, 7), sectionLayout));
    // Without dialogs nothing opens and nothing changes.
    EXPECT_EQ(IDCANCEL, WithEditor(conveyor, EditorKind::Layout, {}, layout));
    EXPECT_EQ(IDCANCEL, WithEditor(conveyor, EditorKind::Technology, {}, technology));
    EXPECT_EQ(0, WithEditor(conveyor, EditorKind::HeatTransfer, {}, htc));
    EXPECT_EQ(IDCANCEL, WithEditor(section, EditorKind::Layout, {}, sectionLayout));
    EXPECT_EQ(IDCANCEL, WithEditor(conveyor, EditorKind::MeasuringPoints, {}, points));
    EXPECT_EQ(IDCANCEL, section.EditMeasuringPoints());
    EXPECT_EQ(before, Write(conveyor));
}

namespace {

// A conveyor after the roller of the laying head, its group read from the shipped parametric file
// of a wire-rod line (open and closed covers with the program's air correlations).
struct ParametricRig : ConveyorRig {
    ScopedSettings settings;
    CRoller* roller = nullptr;

    explicit ParametricRig(double layingSpeed = 30.0)
    {
        roller = static_cast<CRoller*>(root.InsertChild(0, std::make_unique<CRoller>(&root)));
        roller->CreateDefaultTechnology();
        roller->CreateDefaultHtcGroup();
        static_cast<CRollerTechnology*>(roller->GetCurrentTechnology())->RollerSpeed = layingSpeed;
        conveyor->GetConveyorTechnology()->SetLoopDiameter(1.05);
        EXPECT_TRUE(Group().LoadFromFile(StandardHtcFile("Roller Conveyor parametric_WIRE.htc").string()));
        EXPECT_EQ(kHtcModelParametric, Group().GetModel());
    }
};

} // namespace

TEST(Stelmor, ParametricTablesCarryTheirOwnRadiation)
{
    ParametricRig rig;
    CStelmorSection* section = rig.AddSection(5.0, 0.8, 2, 2);
    Technology(section).SetCoverSwitch(0, 1);
    Technology(section).SetFanIntensity(1, 100.0);
    Piece piece(0.0055, 850.0);
    piece.stock.Segment.Emissivity = 0.7;

    ASSERT_TRUE(section->SetPartHtc(piece.stock, 0));
    const SHtcTable closed = piece.stock.Segment.HtcTable;
    EXPECT_EQ(0.0, piece.stock.Segment.Emissivity);
    ASSERT_TRUE(section->SetPartHtc(piece.stock, 1));
    const SHtcTable blown = piece.stock.Segment.HtcTable;
    EXPECT_EQ(0.0, piece.stock.Segment.Emissivity);
    ASSERT_GT(closed.count, 0);
    ASSERT_GT(blown.count, 0);
    EXPECT_GT(HtcTableCoefficientAt(blown, 800.0), 2.0 * HtcTableCoefficientAt(closed, 800.0));

    // The same table as the group computes from the conveyor's values.
    CHtcGroupStelmorOpenedCoversArgs args;
    const CHtcRollerConveyorOpenedCoversCorrection& c =
        rig.settings.settings.GetRollerConveyorSettings().GetOpenedCoversCorrection();
    args.WireDiameter = 2.0 * std::sqrt(piece.stock.Area / 3.1415926535897);
    args.LoopDiameter = 1.05;
    args.SectionSpeed = 0.8;
    args.InletSpeed = 30.0;
    args.FanIntensity = 100.0;
    args.NaturalConvection = c.GetNaturalConvection();
    args.Radiation = c.GetRadiation();
    args.Kb = c.GetKb();
    args.Kc = c.GetKc();
    args.ForceConvection = c.GetForceConvection();
    args.KpAC = c.GetKpAC();
    args.KpFC = c.GetKpFC();
    SHtcTable expected;
    ASSERT_TRUE(rig.Group().ComputeHtcTable(args, expected, 0));
    ASSERT_EQ(expected.count, blown.count);
    for (int i = 0; i < expected.count; ++i)
        EXPECT_EQ(expected.alfa[static_cast<std::size_t>(i)], blown.alfa[static_cast<std::size_t>(i)]) << i;

    // The centre of the rings sees another packing than their edge.
    piece.stock.GetSettings().LoopPosition = 1;
    ASSERT_TRUE(section->SetPartHtc(piece.stock, 1));
    EXPECT_NE(blown.alfa[0], piece.stock.Segment.HtcTable.alfa[0]);

    // Without the settings, or without rings arriving, there is no parametric table.
    SetZorSettings(nullptr);
    EXPECT_FALSE(section->SetPartHtc(piece.stock, 1));
    SetZorSettings(&rig.settings.settings);
    ParametricRig standing(0.0);
    standing.roller->GetCurrentTechnology()->SetContiSwitch(0); // the speed does not run on
    CStelmorSection* still = standing.AddSection(5.0, 0.8, 0, 1);
    EXPECT_FALSE(still->SetPartHtc(piece.stock, 0));
}

// A covered part keeps its first step's table unless the closed covers' air follows the surface
// temperature; then every step takes the air of the surface it starts from.
TEST(Stelmor, ClosedCoversTakeTheirAirAnewOnlyWhenItFollowsTheSurface)
{
    struct Run {
        double average;
        double lastAmbient;
        double lastStartSurface;
        int times;
    };
    auto run = [](int useAirTable, std::vector<SAirSurfaceTemperItem> air) {
        ParametricRig rig;
        CStelmorSection* section = rig.AddSection(10.0, 0.8, 1, 0);
        Technology(section).SetCoverSwitch(0, 1);
        auto* closed = plat::DynamicDowncast<CHtcGroupStelmorClosedCoverItem>(rig.Group().GetItem(1));
        EXPECT_TRUE(closed);
        closed->UseAirTable = useAirTable;
        if (air.empty()) // flat at the item's own air temperature
            air = {{0.0, closed->AirTemperature}, {1000.0, closed->AirTemperature}};
        closed->SetAirSurfaceTemperItems(air);
        Piece piece(0.0055, 850.0);
        EXPECT_EQ(0, rig.conveyor->CalculateTemperatures(piece.stock));
        // The last step of the part (its steps record several sub-steps) starts at the record of
        // its start time.
        const int steps = 101;
        const double lastStart = piece.Time() - 12.5 / steps;
        int start = piece.Times() - 1;
        while (start > 0 && piece.device.GetTime(start) > lastStart + 1e-9)
            --start;
        return Run{piece.Average(), piece.stock.Segment.HtcTable.ambientTemperature,
                   piece.device.GetSurfaceTemperature(start), piece.Times()};
    };
    // Air at the item's own temperature, once as the item's value (one table for the part) and
    // once from a flat table over the surface (a table per step): the same bits.
    const Run kept = run(0, {});
    const Run flat = run(1, {});
    EXPECT_EQ(kept.times, flat.times);
    EXPECT_EQ(kept.average, flat.average);
    EXPECT_EQ(kept.lastAmbient, flat.lastAmbient);
    // Air warmed by the rings: the last step's air is that of the surface before it, not at 850 °C.
    const Run warmed = run(1, {{0.0, 20.0}, {1000.0, 520.0}});
    EXPECT_LT(warmed.lastStartSurface, 840.0);
    EXPECT_DOUBLE_EQ(20.0 + warmed.lastStartSurface / 2.0, warmed.lastAmbient);
}

// In both models a section blown by its fans at full power cools the rings faster than one under
// closed covers.
TEST(Stelmor, FansCoolFasterThanClosedCoversInBothModels)
{
    for (int model : {kHtcModelStandard, kHtcModelParametric}) {
        auto drop = [model](bool fans) {
            ParametricRig rig;
            rig.Group().SetModel(model);
            CStelmorSection* section = rig.AddSection(10.0, 0.8, 1, 1);
            EXPECT_TRUE(section->GetCurrentHtcGroup()->LoadFromFile(
                StandardHtcFile("Roller Conveyor standard_WIRE.htc").string()));
            if (fans)
                Technology(section).SetFanIntensity(0, 100.0);
            else
                Technology(section).SetCoverSwitch(0, 1);
            Piece piece(0.0055, 850.0);
            EXPECT_EQ(0, rig.conveyor->CalculateTemperatures(piece.stock));
            EXPECT_NEAR(12.5, piece.Time(), 1e-9);
            return 850.0 - piece.Average();
        };
        const double blown = drop(true);
        const double covered = drop(false);
        SCOPED_TRACE(model);
        EXPECT_GT(covered, 5.0);
        EXPECT_GT(blown, 1.5 * covered);
    }
}
