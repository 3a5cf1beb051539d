#include "tests/common/TestData.h"
#include "ShippedLines.h"

#include "devices/cooling/HookCooling.h"
#include "devices/cooling/Stelmor.h"
#include "devices/cooling/StelmorTechnology.h"
#include "devices/cooling/WaterBox.h"
#include "devices/cooling/WaterBoxTechnology.h"
#include "devices/line/Coiler.h"
#include "devices/line/CoolingBed.h"
#include "devices/line/Descaler.h"
#include "devices/line/Furnace.h"
#include "devices/line/InterstandCooling.h"
#include "devices/line/Roller.h"
#include "devices/line/Shears.h"
#include "devices/mill/Loop.h"
#include "devices/mill/Mill.h"
#include "devices/mill/ReversingMill.h"
#include "devices/mill/ReversingTechnology.h"
#include "devices/mill/RollGap.h"
#include "devices/mill/RollGapTechnology.h"
#include "devices/mill/Stand.h"
#include "devices/mill/StandGroup.h"

#include "model/LayoutConversions.h"
#include "model/LayoutTechnology.h"

#include "conditions/Heat.h"
#include "materials/Databases.h"
#include "materials/SlabRecord.h"
#include "materials/SteelRecord.h"
#include "platform/core/Strings.h"
#include "thermal/HtcGroup.h"
#include "thermal/HtcItem.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace lines {

namespace {

namespace fs = std::filesystem;

// The stamp of the Layout Manager's last save; fixed, so that the files can be written again
// byte for byte.
constexpr const char* kLayoutStamp = "20250301120000";

constexpr double kPi = 3.1415926535897;

// The roller table of the furnace discharges the billet at this speed, m/s.
constexpr double kFurnaceRollerSpeed = 1.0;

// Appends a child of class T with the parent's variant counts and current indices, as the Layout
// Manager inserts a device.
template <class T> T* Add(CLayoutElement& parent)
{
    auto* child = static_cast<T*>(parent.AddChild(std::make_unique<T>(&parent)));
    child->EnsureTechnologyCount(parent.GetTechnologyCount());
    child->EnsureHtcGroupCount(parent.GetHtcGroupCount());
    child->SetCurrentTechnology(parent.GetCurrentTechnologyIndex());
    child->SetCurrentHtcGroup(parent.GetCurrentHtcGroupIndex());
    return child;
}

template <class T> T* Add(CLayoutElement& parent, const std::string& name)
{
    T* child = Add<T>(parent);
    child->SetName(name);
    return child;
}

// A device with its roller (the distance to the next device, m).
template <class T> T* AddWithRoller(CLayoutElement& parent, const std::string& name, double rollerLength)
{
    T* device = Add<T>(parent, name);
    AddRoller(*device)->SetOwnRollerLength(rollerLength);
    return device;
}

// ------------------------------------------------------------------------------------------------
// The layouts

// One continuous stand: its roll gap and the distance to the next stand or device, m.
CStand* AddStand(CLayoutElement& group, double rollerLength)
{
    auto* stand = Add<CStand>(group);
    Add<CRollGap>(*stand);
    AddRoller(*stand)->SetOwnRollerLength(rollerLength);
    return stand;
}

// A stand group of stands spaced evenly; the last one's roller reaches the next device.
CStandGroup* AddStandGroup(CLayoutElement& parent, int stands, double spacing, double toNext)
{
    auto* group = Add<CStandGroup>(parent);
    for (int i = 0; i < stands; ++i)
        AddStand(*group, i + 1 < stands ? spacing : toNext);
    return group;
}

// A water box of equal sections, closed by its roller (the equalising distance to the next
// device, m).
CWaterBox* AddWaterBox(CLayoutElement& parent, const std::string& name, int sections, double sectionLength,
                       double rollerLength)
{
    auto* box = Add<CWaterBox>(parent, name);
    for (int i = 0; i < sections; ++i)
        Add<CWaterBoxSection>(*box)->SetSectionLength(sectionLength);
    Add<CWaterBoxRoller>(*box)->SetOwnRollerLength(rollerLength);
    return box;
}

void StampLayout(CLayout& layout, const SShippedLine& line, const std::string& description)
{
    layout.SetName(line.stem);
    layout.SetLayoutType(line.layoutType);
    layout.SetDescription(description);
    layout.SetLayoutFromName(line.stem);
    layout.SetLayoutID(kLayoutStamp);
}

// The finishing block of the wire-rod mill: ten stands 0.85 m apart, with a water-cooled guide
// between stands 2 and 3, 4 and 5, 6 and 7, 8 and 9 of the block.
void AddFinishingBlock(CLayoutElement& mill)
{
    auto* block = Add<CStandGroup>(mill);
    for (int i = 1; i <= 10; ++i) {
        const bool cooled = i % 2 == 0 && i < 10;
        AddStand(*block, i == 10 ? 5.0 : cooled ? 0.25 : 0.85);
        if (cooled) {
            auto* cooling = Add<CInterstandCooling>(*block);
            cooling->SetLength(0.35);
            AddRoller(*cooling)->SetOwnRollerLength(0.25);
        }
    }
}

// ------------------------------------------------------------------------------------------------
// Process data

// One continuous pass: reduction of the section and working roll diameter (m), groove shape.
struct SPassData {
    double reduction;
    double rollDiameter;
    int shape;
};

// The passes of the wire-rod mill, stand 1 to 28. The finishing pass takes the reduction that
// leaves exactly the 5.5 mm rod (computed).
const std::vector<SPassData>& WireRodPasses()
{
    static const std::vector<SPassData> passes = {
        // Roughing mill: box, oval and round passes on 600 and 550 mm rolls.
        {0.24, 0.60, kGrooveBox},
        {0.26, 0.60, kGrooveBox},
        {0.26, 0.60, kGrooveOval},
        {0.25, 0.60, kGrooveCircle},
        {0.24, 0.55, kGrooveOval},
        {0.23, 0.55, kGrooveCircle},
        // Intermediate mill: oval-round passes on 480 and 420 mm rolls.
        {0.24, 0.48, kGrooveOval},
        {0.24, 0.48, kGrooveCircle},
        {0.23, 0.48, kGrooveOval},
        {0.23, 0.48, kGrooveCircle},
        {0.22, 0.42, kGrooveOval},
        {0.22, 0.42, kGrooveCircle},
        {0.21, 0.42, kGrooveOval},
        {0.21, 0.42, kGrooveCircle},
        // Pre-finishing stands on 350 mm rolls.
        {0.22, 0.35, kGrooveOval},
        {0.22, 0.35, kGrooveCircle},
        {0.21, 0.35, kGrooveOval},
        {0.20, 0.35, kGrooveCircle},
        // Finishing block: 228 mm (8 in) and 156 mm (6 in) roll rings.
        {0.22, 0.228, kGrooveOval},
        {0.22, 0.228, kGrooveCircle},
        {0.21, 0.228, kGrooveOval},
        {0.21, 0.228, kGrooveCircle},
        {0.20, 0.228, kGrooveOval},
        {0.20, 0.156, kGrooveCircle},
        {0.19, 0.156, kGrooveOval},
        {0.18, 0.156, kGrooveCircle},
        {0.16, 0.156, kGrooveOval},
        {0.0, 0.156, kGrooveCircle},
    };
    return passes;
}

// The passes of the continuous stands of the bar mill: the intermediate mill and the two stand
// groups of the loop; the last takes the reduction that leaves exactly the 32 mm bar.
const std::vector<SPassData>& BarPasses()
{
    static const std::vector<SPassData> passes = {
        {0.22, 0.55, kGrooveBox},    {0.20, 0.55, kGrooveBox},    {0.20, 0.55, kGrooveOval},
        {0.18, 0.55, kGrooveCircle}, {0.18, 0.55, kGrooveOval},   {0.16, 0.55, kGrooveCircle},
        {0.18, 0.45, kGrooveOval},   {0.15, 0.45, kGrooveCircle}, {0.14, 0.40, kGrooveOval},
        {0.0, 0.40, kGrooveCircle},
    };
    return passes;
}

// The breakdown passes of the reversing mill on 750 mm rolls: reduction, exit speed (m/s) and the
// standstill while the mill reverses after the pass (s).
struct SReversingPassData {
    double reduction;
    double exitSpeed;
    double reversingTime;
};
const std::vector<SReversingPassData>& BreakdownPasses()
{
    static const std::vector<SReversingPassData> passes = {
        {0.20, 2.0, 4.0}, {0.22, 2.2, 4.0}, {0.22, 2.5, 4.0}, {0.20, 2.8, 3.5},
        {0.20, 3.0, 3.5}, {0.18, 3.2, 3.0}, {0.18, 3.5, 0.0},
    };
    return passes;
}
constexpr double kBreakdownRollDiameter = 0.75;

// Writes the passes into the continuous stands of the element in line order; the last pass
// reduces the section to the final area (m²) from the slab section.
void SetContinuousPasses(CLayout& process, const std::vector<SPassData>& data, double finalArea)
{
    std::vector<CLayoutElement*> stands;
    process.CollectOfClass(CStand::Class(), stands);
    if (stands.size() != data.size())
        throw std::logic_error("pass schedule and stands differ");
    double area = process.GetStockArea(*stands.front(), true, false);
    for (std::size_t i = 0; i < stands.size(); ++i) {
        CContinuousRollGapTechnology* pass = static_cast<CStand*>(stands[i])->GetPassTechnology();
        const SPassData& values = data[i];
        pass->RollGapSwitch = 1;
        pass->Reduction = i + 1 < stands.size() ? values.reduction : 1.0 - finalArea / area;
        pass->RollDia = values.rollDiameter;
        pass->RollDiaMax = values.rollDiameter;
        pass->ShapeType = values.shape;
        pass->SurfaceType = kSurfaceSmooth;
        area *= 1.0 - pass->Reduction;
    }
}

// The last stand's exit speed (m/s); the speed recalculation couples the rest of the line to it.
void SetFinishingSpeed(CLayout& process, double speed)
{
    std::vector<CLayoutElement*> stands;
    process.CollectOfClass(CStand::Class(), stands);
    static_cast<CStand*>(stands.back())->GetPassTechnology()->StockExitSpeed = speed;
}

double RoundArea(double diameter)
{
    return kPi * diameter * diameter / 4.0;
}

// The record of the name from a shipped database; throws when it is missing.
template <class Database, class Record>
void CopyRecord(const std::string& file, const std::string& name, Record& to)
{
    Database database;
    if (!database.LoadFromFile((DataFolder() / "Database" / file).string()))
        throw std::runtime_error("cannot read " + file);
    for (int i = 0; i < database.GetCount(); ++i) {
        const auto* record = plat::DynamicDowncast<Record>(database.GetRecord(i));
        if (record && record->Name == name) {
            to = *record;
            return;
        }
    }
    throw std::runtime_error(name + " is not in " + file);
}

// The soaking zone of the reheating furnace: the gas at the temperature (°C), radiation of gas
// and walls with emissivity 0.8 and 15 W/m²K of convection.
void SetSoakingZone(CFurnace& furnace, double temperature)
{
    CHtcGroup* group = furnace.GetCurrentHtcGroup();
    group->RemoveAll();
    auto item = std::make_unique<CHtcGroupHeatItem>();
    CHeat& heat = *item->GetHeat();
    heat.Name = "Soaking zone";
    heat.Description = "Soaking zone of the reheating furnace: furnace gas at " +
                       std::to_string(static_cast<int>(temperature)) +
                       " C, radiation of gas and walls with emissivity 0.8, convection 15 W/m2K";
    heat.ALPHA.SetConstant(15.0);
    heat.MTEMP.SetConstant(temperature);
    heat.EMISS.SetConstant(0.8);
    group->AddItem(std::move(item));
    group->SetCountInCollection(1);
    group->SetActiveCollection(0);
}

// A new process on the layout as the program sets one up: one technology and one heat-transfer
// set on every element, the standard heat-transfer files of the mill type, the water-box rollers
// and heat-transfer conversions of older layouts, the slab and steel of the databases, and the
// furnace's transport speed, waiting time and soaking zone.
std::unique_ptr<CLayout> NewProcess(std::unique_ptr<CLayout> process, const std::string& technologyName,
                                    const std::string& slab, const std::string& steel)
{
    const std::string suffix = plat::LoadString(process->GetLayoutType() == 0 ? 89 : 87);
    const std::string folder = (DataFolder() / "HTT_Defaults").string() + "/";
    process->SetLayoutFromName(process->GetName());
    process->EnsureTechnologyCount(1);
    process->EnsureHtcGroupCount(1);
    process->SetCurrentTechnology(0);
    process->SetCurrentHtcGroup(0);
    if (!process->LoadHtcGroupFile(folder, suffix))
        return nullptr;
    bool changed = false;
    if (!AddMissingWaterBoxRoller(process.get(), folder, suffix, changed) ||
        !ConvertHtcConditions(process.get(), folder, process->GetLayoutType(), changed))
        return nullptr;

    CLayoutTechnology* technology = process->GetLayoutTechnology();
    technology->SetName(technologyName);
    CopyRecord<CZorSlabDatabase>(std::string(kSlabDatabaseFile), slab, technology->GetSlabRecord());
    CopyRecord<CZorSteelDatabase>(std::string(kSteelDatabaseFile), steel, technology->GetSteelRecord());

    auto* furnace = plat::DynamicDowncast<CFurnace>(process->GetFirstChild());
    auto* roller = plat::DynamicDowncast<CRollerTechnology>(furnace->FindRoller()->GetCurrentTechnology());
    roller->RollerSpeed = kFurnaceRollerSpeed;
    roller->Time = 2 * 3600.0;
    SetSoakingZone(*furnace, technology->GetSlabRecord().TempSurface);
    return process;
}

// The descaler sprays at the transport speed of the furnace's roller table.
void SwitchDescalerOn(CLayout& process)
{
    auto* descaler = plat::DynamicDowncast<CDescaler>(process.FindDescendantOfClass(CDescaler::Class()));
    auto* technology = plat::DynamicDowncast<CDescalerTechnology>(descaler->GetCurrentTechnology());
    technology->DescalerSwitch = 1;
    technology->SpeedsEqual = 1;
    technology->DescalerSpeed = kFurnaceRollerSpeed;
    plat::DynamicDowncast<CRollerTechnology>(descaler->FindRoller()->GetCurrentTechnology())->RollerSpeed =
        kFurnaceRollerSpeed;
}

// Every section of the water box on at the intensity, water at 30 °C.
void SwitchWaterBoxOn(CWaterBox& box, double intensity)
{
    for (int i = 0; i < box.GetChildCount(); ++i) {
        auto* section = plat::DynamicDowncast<CWaterBoxSection>(box.GetChild(i));
        if (!section)
            continue;
        CWaterBoxSectionTechnology* technology = section->GetSectionTechnology();
        technology->CoolingSwitch = 1;
        technology->WBSectionIntensity = intensity;
        technology->WaterTemperature = 30.0;
    }
}

// The cooling practice of the roller conveyor for low-carbon drawing wire: the first three
// sections open with the fans at 100, 70 and 40 %, the rest under closed covers with the fans off
// (retarded cooling for a coarse ferrite), the speed falling along the conveyor so that the rings
// lie closer under the covers.
void SetConveyorPractice(CStelmor& conveyor)
{
    conveyor.GetConveyorTechnology()->SetLoopDiameter(1.05);
    const double speeds[] = {0.90, 0.90, 0.85, 0.80, 0.75, 0.70, 0.70, 0.65, 0.65, 0.60};
    const double fans[] = {100.0, 70.0, 40.0};
    const std::vector<CStelmorSection*> sections = conveyor.GetSections();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        CStelmorSectionTechnology* technology = sections[i]->GetSectionTechnology();
        technology->SetSpeed(speeds[i]);
        technology->SetSpeedChange(i == 0 ? 0.0
                                          : std::round((speeds[i] / speeds[i - 1] - 1.0) * 1e4) / 100.0);
        for (int c = 0; c < sections[i]->GetCoverCount(); ++c)
            technology->SetCoverSwitch(c, i < 3 ? 0 : 1);
        for (int f = 0; f < sections[i]->GetFanCount(); ++f)
            technology->SetFanIntensity(f, i < 3 ? fans[i] : 0.0);
    }
}

// Cools the coil on the coiler for one hour with the coiler's own template.
void SetCoilerOneHour(CCoiler& coiler)
{
    auto* technology = plat::DynamicDowncast<CCoilerTechnology>(coiler.GetCurrentTechnology());
    technology->CoilerInnerDiameter = 0.85;
    technology->CoilerOuterDiameter = 1.25;
    technology->CoilHeight = 1.6;
    technology->CoolingTimeCondition = 1;
    technology->TimeConditions.RemoveAll();
    auto interval = std::make_unique<CTimeConditionOfHTTEx>();
    interval->SetTime(3600.0);
    interval->SetEnabled(true);
    interval->SetGroup(coiler.GetCurrentHtcGroup());
    technology->TimeConditions.Add(std::move(interval));
}

} // namespace

// ------------------------------------------------------------------------------------------------

fs::path DataFolder()
{
    return fs::path(VAROSK_TEST_DATA).parent_path().parent_path() / "data";
}

fs::path SShippedLine::LayoutPath() const
{
    return DataFolder() / "Layouts" / (stem + plat::LoadString(layoutType == 0 ? 528 : 529));
}

fs::path SShippedLine::ProcessPath() const
{
    return DataFolder() / "Projects" / (stem + plat::LoadString(layoutType == 0 ? 177 : 723));
}

const SShippedLine& WireRodLine()
{
    static const SShippedLine line{"WireRodMill", 0};
    return line;
}

const SShippedLine& BarLine()
{
    static const SShippedLine line{"BarMill", 1};
    return line;
}

namespace {

std::unique_ptr<CLayout> WireRodLayout(bool splitRoughing)
{
    auto layout = std::make_unique<CLayout>();
    StampLayout(*layout, WireRodLine(),
                "Wire-rod mill: 150 mm square billets to 5.5 mm rod at 90 m/s\r\n"
                "Reheating furnace, descaler, roughing mill (6 stands), intermediate mill (8 stands),\r\n"
                "water box, finishing mill (4 pre-finishing stands and a 10-stand block with "
                "water-cooled guides),\r\n"
                "two water boxes before the laying head, roller conveyor of 10 sections, coiler");
    AddWithRoller<CFurnace>(*layout, "Reheating furnace", 8.0);
    AddWithRoller<CDescaler>(*layout, "Descaler", 3.0)->SetLength(0.1);

    if (splitRoughing) {
        AddStandGroup(*Add<CMill>(*layout, "Roughing mill 1"), 3, 4.0, 4.0);
        AddStandGroup(*Add<CMill>(*layout, "Roughing mill 2"), 3, 4.0, 12.0);
    } else {
        AddStandGroup(*Add<CMill>(*layout, "Roughing mill"), 6, 4.0, 12.0);
    }

    auto* intermediate = Add<CMill>(*layout, "Intermediate mill");
    AddStandGroup(*intermediate, 4, 3.5, 5.0);
    AddStandGroup(*intermediate, 4, 3.5, 6.0);

    AddWaterBox(*layout, "Water box 1", 3, 1.5, 20.0);

    auto* finishing = Add<CMill>(*layout, "Finishing mill");
    AddStandGroup(*finishing, 4, 2.5, 10.0);
    AddFinishingBlock(*finishing);

    AddWaterBox(*layout, "Water box 2", 4, 1.5, 25.0);
    AddWaterBox(*layout, "Water box 3", 4, 1.5, 15.0);

    auto* conveyor = Add<CStelmor>(*layout, "Roller conveyor");
    for (int i = 0; i < 10; ++i) {
        auto* section = Add<CStelmorSection>(*conveyor);
        section->SetSectionLength(9.0);
        section->SetCoverCount(2);
        section->SetFanCount(3);
    }

    auto* coiler = Add<CCoiler>(*layout);
    coiler->SetId(1);
    coiler->SetInnerDiameter(0.8);
    coiler->SetOuterDiameter(1.3);
    return layout;
}

} // namespace

std::unique_ptr<CLayout> BuildWireRodLayout()
{
    return WireRodLayout(false);
}

std::unique_ptr<CLayout> BuildBarLayout()
{
    auto layout = std::make_unique<CLayout>();
    StampLayout(*layout, BarLine(),
                "Bar mill: 160 mm square billets to 32 mm round bars at 7 m/s\r\n"
                "Reheating furnace, descaler, reversing breakdown mill (one stand), crop shears,\r\n"
                "intermediate mill (6 stands), finishing loop (2 + 2 stands with a water box between),\r\n"
                "cooling bed");
    AddWithRoller<CFurnace>(*layout, "Reheating furnace", 6.0);
    AddWithRoller<CDescaler>(*layout, "Descaler", 4.0)->SetLength(0.1);

    auto* breakdown = Add<CReversingMill>(*layout, "Breakdown mill");
    auto* stand = Add<CReversingStand>(*Add<CReversingStandGroup>(*breakdown));
    Add<CReversingRollgap>(*stand);
    AddRoller(*stand)->SetOwnRollerLength(40.0);

    AddWithRoller<CShears>(*layout, "Crop shears", 15.0);

    auto* intermediate = Add<CMill>(*layout, "Intermediate mill");
    AddStandGroup(*intermediate, 6, 4.0, 6.0);

    auto* loop = Add<CLoop>(*layout, "Finishing loop");
    AddStandGroup(*loop, 2, 3.5, 4.0);
    AddWaterBox(*loop, "Water box", 3, 2.0, 20.0);
    AddStandGroup(*loop, 2, 3.5, 40.0);

    auto* bed = Add<CLayTable>(*layout);
    bed->SetId(1);
    bed->SetLayingBarsDistance(0.1);
    return layout;
}

namespace {

std::unique_ptr<CLayout> WireRodProcess(bool splitRoughing)
{
    std::unique_ptr<CLayout> process =
        NewProcess(WireRodLayout(splitRoughing), "SAE 1008 - 5.5 mm", "150x150 mm / 12 m", "SAE 1008");
    if (!process)
        return nullptr;
    SwitchDescalerOn(*process);
    SetContinuousPasses(*process, WireRodPasses(), RoundArea(0.0055));

    std::vector<CLayoutElement*> coolings;
    process->CollectOfClass(CInterstandCooling::Class(), coolings);
    for (CLayoutElement* cooling : coolings)
        plat::DynamicDowncast<CRollerTechnology>(cooling->GetCurrentTechnology())->ISCoolSwitch = 1;

    // Water box 1 stays off: low-carbon drawing rod is finished above its Ar3 and cooled to the
    // laying temperature by the two boxes after the block.
    std::vector<CLayoutElement*> boxes;
    process->CollectOfClass(CWaterBox::Class(), boxes);
    for (CLayoutElement* box : boxes) {
        if (box->GetName() != "Water box 1")
            SwitchWaterBoxOn(*static_cast<CWaterBox*>(box), 1.0);
    }

    SetConveyorPractice(*static_cast<CStelmor*>(process->FindDescendantOfClass(CStelmor::Class())));
    SetCoilerOneHour(*static_cast<CCoiler*>(process->FindDescendantOfClass(CCoiler::Class())));

    SetFinishingSpeed(*process, 90.0);
    process->UpdateShearsStockLengths();
    process->RecalculateSpeeds();
    return process;
}

} // namespace

std::unique_ptr<CLayout> BuildWireRodProcess()
{
    return WireRodProcess(false);
}

std::unique_ptr<CLayout> BuildWireRodProcessWithSplitRoughing()
{
    return WireRodProcess(true);
}

std::unique_ptr<CLayout> BuildBarProcess()
{
    return BuildBarProcessOn(BuildBarLayout());
}

std::unique_ptr<CLayout> BuildBarProcessOn(std::unique_ptr<CLayout> layout)
{
    std::unique_ptr<CLayout> process =
        NewProcess(std::move(layout), "C45 - 32 mm", "160x160 mm / 10 m", "C45");
    if (!process)
        return nullptr;
    SwitchDescalerOn(*process);

    auto* mill = static_cast<CReversingMill*>(process->FindDescendantOfClass(CReversingMill::Class()));
    auto* gap = static_cast<CReversingRollgap*>(process->FindDescendantOfClass(CReversingRollgap::Class()));
    CReversingMillTechnologyEx* times = mill->GetPassList();
    CReversingRollGapTechnologyEx* passes = gap->GetPassList();
    times->GetPasses().RemoveAll();
    passes->GetPasses().RemoveAll();
    for (const SReversingPassData& values : BreakdownPasses()) {
        static_cast<CReversingMillTechnology*>(times->AddPass())->ReversingTime = values.reversingTime;
        auto* pass = static_cast<CRollGapTechnology*>(passes->AddPass());
        pass->RollGapSwitch = 1;
        pass->Reduction = values.reduction;
        pass->StockExitSpeed = values.exitSpeed;
        pass->RollDia = kBreakdownRollDiameter;
        pass->RollDiaMax = kBreakdownRollDiameter;
        pass->ShapeType = kGrooveBox;
    }

    SetContinuousPasses(*process, BarPasses(), RoundArea(0.032));
    // The water box of the loop at half intensity: the bar is cooled towards the finishing passes
    // without its surface falling below the Ar3 of C45.
    SwitchWaterBoxOn(*static_cast<CWaterBox*>(process->FindDescendantOfClass(CWaterBox::Class())), 0.5);

    auto* bed = static_cast<CLayTable*>(process->FindDescendantOfClass(CLayTable::Class()));
    auto* cooling = plat::DynamicDowncast<CLayTableTechnology>(bed->GetCurrentTechnology());
    cooling->CoolingTimeCondition = 0;
    cooling->CoolingTempFinish = 300.0;

    SetFinishingSpeed(*process, 7.0);
    process->UpdateShearsStockLengths();
    // The crop cuts as the shears' dialog stores them: 0.5 m of the head, 0.8 m of the tail.
    auto* shears = static_cast<CShears*>(process->FindDescendantOfClass(CShears::Class()));
    auto* crop = plat::DynamicDowncast<CShearsTechnology>(shears->GetCurrentTechnology());
    crop->ShearsHeadCropping = 0.5;
    crop->ShearsTailCropping = 0.8;
    crop->ShearsHeadSwitch = 1;
    crop->ShearsTailSwitch = 1;
    shears->RecalculateTechnology();
    process->RecalculateSpeeds();
    return process;
}

double SoakingTemperature(const CLayout& process)
{
    const CLayoutTechnology* technology = process.GetLayoutTechnology();
    return technology ? technology->GetSlabRecord().TempSurface : 0.0;
}

} // namespace lines
