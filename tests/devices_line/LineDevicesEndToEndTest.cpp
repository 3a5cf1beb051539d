// The end-to-end check of the line and ending devices: the shipped layout file of a whole line loads,
// is what the program writes, validates clean and calculates through the layout root with the
// shipped steel and heat-transfer templates, with temperatures that behave as the physics says.

#include "LineDevicesLayout.h"

#include "model/InfoLayout.h"
#include "model/LayoutQueries.h"
#include "thermal/MeasuringDevice.h"

#include <QTemporaryDir>

#include <fstream>
#include <map>
#include <sstream>

using namespace endtest;

namespace {

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string SavedBytes(const CLayout& layout)
{
    QTemporaryDir folder;
    const std::filesystem::path path = std::filesystem::path(folder.path().toStdString()) / "saved.lay";
    EXPECT_TRUE(layout.SaveToFile(path.string()));
    return FileBytes(path);
}

std::unique_ptr<CLayout> LoadShippedLayout()
{
    return LoadLayoutFile(e2e::LayoutFile().string(), false);
}

// The calculation of the line: the stock, its recorder and, per device, the time at which the
// piece left the device's last segment.
struct SRun {
    CMeasuringDevice device;
    CStock stock;
    std::map<const CLayoutElement*, double> leaves;
    std::map<const CLayoutElement*, double> enters;
    int registered = -2;
    int calculated = -2;

    explicit SRun(CLayout& layout)
    {
        stock.SetMeasuringDevice(&device);
        device.Prepare();
        device.SetNodeCount(1);
        stock.GetSettings().Point = kStockPointCenter;
        registered = layout.RegisterSegments(stock);
        double t = 0.0;
        for (const CStock::SStockItem& segment : stock.GetSegments()) {
            enters.emplace(segment.Device, t);
            t += segment.Length / segment.Speed;
            leaves[segment.Device] = t;
        }
        if (registered == 0)
            calculated = layout.CalculateTemperatures(stock);
    }
    // The history entry at or after the time.
    int At(double t) const { return device.FindTimeIndexAtOrAfter(t - 1e-9); }
    double Average(double t) const { return device.GetAverageTemperature(At(t)); }
    double Surface(double t) const { return device.GetSurfaceTemperature(At(t)); }
    double Core(double t) const { return device.GetCoreTemperature(At(t)); }
};

TEST(LineDevicesEndToEndTest, TheShippedFileIsWhatTheProgramWrites)
{
    std::unique_ptr<CLayout> built = e2e::BuildLineDevicesLayout();
    ASSERT_NE(nullptr, built);
    const std::string shipped = FileBytes(e2e::LayoutFile());
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(shipped, SavedBytes(*built)) << "run the disabled writer test to bring the file up to date";

    // Save, load, save: the same file.
    std::unique_ptr<CLayout> loaded = LoadShippedLayout();
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(shipped, SavedBytes(*loaded));
    std::unique_ptr<CLayout> again = LoadShippedLayout();
    EXPECT_TRUE(again->IsEqual(*loaded));

    // The process holds the shipped steel; every device found its standard templates.
    CSteelDbRecord steel;
    ASSERT_TRUE(e2e::ShippedSteel(e2e::kSteelName, steel));
    EXPECT_TRUE(loaded->GetSteelRecord()->IsEqual(steel));
    ElementList elements;
    CollectDescendantsOfClass(elements, loaded.get(), ElementClass(CLayoutElement::Class()), false);
    for (const CLayoutElement* element : elements) {
        if (!plat::DynamicDowncast<CHtcGroupEx>(element->GetCurrentHtcGroup()))
            continue;
        EXPECT_GT(element->GetCurrentHtcGroup()->GetCollectionCount(), 0) << element->GetTypeName();
        for (const char* suffix : {"_WIRE.htc", "_BAR.htc"})
            EXPECT_TRUE(std::filesystem::exists(e2e::DataFolder() / "HTT_Defaults" /
                                                (element->GetHtcName() + suffix)))
                << element->GetHtcName() << suffix;
    }
}

TEST(LineDevicesEndToEndTest, TheLineValidatesClean)
{
    std::unique_ptr<CLayout> layout = LoadShippedLayout();
    ASSERT_NE(nullptr, layout);
    CInfoLayoutArray list;
    layout->Validate(list);
    for (int i = 0; i < list.GetCount(); ++i)
        ADD_FAILURE() << list.GetItem(i)->GetElement()->GetName() << ": " << list.GetItem(i)->GetMessage();
}

TEST(LineDevicesEndToEndTest, TemperaturesAlongTheLine)
{
    std::unique_ptr<CLayout> layout = LoadShippedLayout();
    ASSERT_NE(nullptr, layout);
    SRun run(*layout);
    ASSERT_EQ(0, run.registered);
    ASSERT_EQ(0, run.calculated) << "the coiler ends the line after the switch";

    // The devices in line order: the main stream of the switch, not its bypass, and the coiler's
    // branch of the cooling bed and coiler.
    const auto* sw = plat::DynamicDowncast<CIntermediateSwitch>(
        layout->FindDescendantOfClass(CIntermediateSwitch::Class()));
    const auto* composite = plat::DynamicDowncast<CCoolingBedAndCoiler>(
        layout->FindDescendantOfClass(CCoolingBedAndCoiler::Class()));
    ASSERT_NE(nullptr, sw);
    ASSERT_NE(nullptr, composite);
    const CLayoutElement* furnace = layout->GetChild(0);
    const CLayoutElement* table = layout->GetChild(1);
    const CLayoutElement* descaler = layout->GetChild(2);
    const CLayoutElement* heater = layout->GetChild(5);
    const CLayoutElement* mainTable = sw->GetChild(1);
    const CLayoutElement* bypassTable = sw->GetChild(3);
    EXPECT_TRUE(run.leaves.count(mainTable));
    EXPECT_FALSE(run.leaves.count(bypassTable));
    EXPECT_TRUE(run.leaves.count(composite->GetSwitchDown()->FindRoller()));
    EXPECT_FALSE(run.leaves.count(composite->GetSwitchUp()->FindRoller()));

    const double start = run.device.GetAverageTemperature(0);
    EXPECT_GT(start, 1000.0);
    // Air after the furnace and along every roller table: the piece cools.
    EXPECT_LT(run.Average(run.leaves[furnace]), start);
    for (const CLayoutElement* roller : {table, mainTable}) {
        EXPECT_LT(run.Average(run.leaves[roller]), run.Average(run.enters[roller])) << roller->GetName();
    }
    // The descaler's sprays: the surface drops sharply while the core keeps its temperature.
    const double sprayStart = run.enters[descaler];
    const double sprayEnd = sprayStart + descaler->GetLength() / e2e::kSpeed;
    EXPECT_LT(run.Surface(sprayEnd), run.Surface(sprayStart) - 100.0);
    EXPECT_GT(run.Core(sprayEnd), run.Core(sprayStart) - 20.0);
    // The induction heater heats the piece over its coil.
    const double coilStart = run.enters[heater];
    const double coilEnd = coilStart + heater->GetLength() / e2e::kSpeed;
    EXPECT_GT(run.Average(coilEnd), run.Average(coilStart) + 50.0);
    // The coil cools down to the coiler's finish temperature, long after the transport.
    const double coiling = run.leaves[composite->GetSwitchDown()->FindRoller()];
    EXPECT_GT(run.Average(coiling), 600.0);
    EXPECT_LT(run.device.GetLastAverageTemperature(), 1.01 * e2e::kCoilerFinish);
    EXPECT_GT(run.device.GetLastAverageTemperature(), 0.9 * e2e::kCoilerFinish);
    EXPECT_GT(run.device.GetLastTime(), coiling + 600.0);
    // The shears cut the tail off.
    EXPECT_DOUBLE_EQ(98.0, run.stock.Length);
}

TEST(LineDevicesEndToEndTest, TheBypassEndsTheLineAtItsCoolingBed)
{
    std::unique_ptr<CLayout> layout = LoadShippedLayout();
    ASSERT_NE(nullptr, layout);
    auto* sw = plat::DynamicDowncast<CIntermediateSwitch>(
        layout->FindDescendantOfClass(CIntermediateSwitch::Class()));
    ASSERT_NE(nullptr, sw);
    SelectBypass(*sw, true);
    SRun run(*layout);
    ASSERT_EQ(0, run.registered);
    // The cooling bed at the end of the bypass ends the whole line: -1, the regular end.
    EXPECT_EQ(-1, run.calculated);
    EXPECT_TRUE(run.leaves.count(sw->GetChild(3)));
    const auto* composite = layout->FindDescendantOfClass(CCoolingBedAndCoiler::Class());
    const double end = run.leaves[sw->GetChild(3)];
    EXPECT_LT(run.device.GetLastAverageTemperature(), 1.01 * 200.0) << "the bed's default finish";
    // Nothing after the switch was calculated.
    const double lastTime = run.device.GetLastTime();
    EXPECT_GT(lastTime, end);
    EXPECT_NE(nullptr, composite);
}

// Writes the shipped layout file from the builder. Run on purpose only:
//   test_devices_line --gtest_also_run_disabled_tests --gtest_filter='*WriteLineDevicesLayout'
TEST(LineDevicesEndToEndTest, DISABLED_WriteLineDevicesLayout)
{
    std::unique_ptr<CLayout> layout = e2e::BuildLineDevicesLayout();
    ASSERT_NE(nullptr, layout);
    std::filesystem::create_directories(e2e::LayoutFile().parent_path());
    ASSERT_TRUE(layout->SaveToFile(e2e::LayoutFile().string()));
}

} // namespace

namespace {

TEST(LineDevicesEndToEndTest, CoilFillDensityOfTheShippedCoil)
{
    std::unique_ptr<CLayout> layout = LoadShippedLayout();
    ASSERT_NE(nullptr, layout);
    const auto* coiler = plat::DynamicDowncast<CCoiler>(layout->FindDescendantOfClass(CCoiler::Class()));
    ASSERT_NE(nullptr, coiler);
    // 16 mm rod, 98 m after the shears, wound on a coil of 0.5 / 1.5 m, 1.5 m high: radial room
    // w = 1.5 - 0.5 - 2 x 0.016 = 0.968 m, S = (2 x 0.516 + 0.968) x pi/4 = 1.5708 m,
    // b = 1.5 x 1.5708 / 98 = 0.024043 m, pitch = (b + sqrt(b^2 + 4 w b)) / 2 = 0.165051 m,
    // density = (0.016 / 0.165051)^2 = 0.0093974.
    EXPECT_NEAR(98.0 * 3.1415926535897 * 0.008 * 0.008, coiler->GetStockVolume(), 1e-12);
    EXPECT_NEAR(0.0093974, coiler->GetCoilFillDensity(), 1e-7);
    // No radial room for the rod: the density of touching windings, pi/4.
    auto* coil = static_cast<CCoilerTechnology*>(coiler->GetCurrentTechnology());
    coil->CoilerOuterDiameter = coil->CoilerInnerDiameter + 0.02;
    EXPECT_DOUBLE_EQ(0.785398163397425, coiler->GetCoilFillDensity());
}

} // namespace
