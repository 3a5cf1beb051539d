/*
 * Tests a furnace that stands first in a process: it sets up an empty stock from the slab record,
 * moves it over its roller and then lets it wait. FurnaceProcess supplies the layout with slab
 * data and roller, EmptyStock the stock and measuring device that receive the results. Segments
 * are registered before temperatures are calculated, and the outcome is read from the device's
 * history. Both calls return 0 on success and 1 on failure. Further tests cover validation
 * messages, stored text, copying and drawing.
 */
#include "DeviceTestSupport.h"
#include "tests/common/ModalScript.h"

#include "devices/line/DeviceSupport.h"
#include "devices/line/Furnace.h"

#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "model/LayoutTechnology.h"

#include "model/LayoutElementRow.h"
#include "platform/core/DeviceContext.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

using namespace linetest;

namespace {

// A process of one furnace: a 0.12 m square billet 20 m long whose head, centre and tail start at
// 1000, 1100 and 1200 °C; the furnace's roller 2 m at 1 m/s.
struct FurnaceProcess {
    CLayout layout;
    // Points into the layout's tree and owns nothing, so it is valid only while the layout lives.
    CFurnace* furnace = nullptr;

    FurnaceProcess()
    {
        // The technology has to exist before Slab() is called, because the slab record is reached
        // through it.
        layout.CreateDefaultTechnology();
        layout.CreateDefaultHtcGroup();
        CSlabDbRecord& slab = Slab();
        slab.CrossSectionType = 2;
        slab.SideLengthA = 0.12;
        slab.SideLengthB = 0.12;
        slab.Length = 20.0;
        // The three profiles lie 100 °C apart, so the start temperature alone tells which one was
        // taken.
        slab.TemperaturesHead = stock_test::FlatProfile(1000.0);
        slab.TemperaturesCentre = stock_test::FlatProfile(1100.0);
        slab.TemperaturesTail = stock_test::FlatProfile(1200.0);
        furnace = AddDevice<CFurnace>(layout, 2.0, 1.0);
        // One template with a zero coefficient keeps the temperature constant, while an empty
        // group would make the calculation fail. Tests that need cooling refill the group.
        FillGroup(*furnace, {0.0});
    }
    CSlabDbRecord& Slab() { return layout.GetLayoutTechnology()->GetSlabRecord(); }
    CSteelDbRecord& Steel() { return layout.GetLayoutTechnology()->GetSteelRecord(); }
    // FindRoller() is dereferenced without a check, so call this only while the furnace still has
    // its roller.
    CRollerTechnology& Roller()
    {
        return *static_cast<CRollerTechnology*>(furnace->FindRoller()->GetCurrentTechnology());
    }
};

// A measuring device and a stock without any state: the furnace sets it up.
struct EmptyStock {
    CMeasuringDevice device;
    // Declared after the device, so the stock is destroyed first and never outlives the device it
    // refers to.
    CStock stock;
    EmptyStock()
    {
        stock.SetMeasuringDevice(&device);
        device.Prepare();
        device.SetNodeCount(1);
    }
};

// Keeps the order in which validation reports its items, so comparing the whole vector also checks
// the order of the messages.
std::vector<std::string> Messages(CLayoutElement& element)
{
    CInfoLayoutArray list;
    element.Validate(list);
    std::vector<std::string> messages;
    for (int i = 0; i < list.GetCount(); ++i)
        messages.push_back(list.GetItem(i)->GetMessage());
    return messages;
}

} // namespace

TEST(FurnaceTest, NewFurnace)
{
    CFurnace furnace;
    EXPECT_EQ("Furnace", furnace.GetTypeName());
    EXPECT_EQ("Furnace", furnace.GetName());
    EXPECT_EQ("Furnace", furnace.GetHtcName());
    EXPECT_EQ(1, furnace.GetObjectSchema());
    EXPECT_FALSE(furnace.CanBeDeleted());
    EXPECT_EQ("FurnaceTechnology", furnace.CreateDefaultTechnology()->GetTypeName());
    EXPECT_EQ(5, furnace.GetCurrentTechnology()->GetObjectSchema());
    testsupport::ModalScript cancelDialogs; // the ui library's dialogs are cancelled (IDCANCEL = 2)
    EXPECT_EQ(devices::kEditNotApplicable, furnace.EditLayoutParameters());
    // Without a roller there is no speed to edit: 1, no dialog.
    EXPECT_EQ(1, furnace.EditTechnologyParameters());
    EXPECT_TRUE(cancelDialogs.Shown() == std::vector<unsigned>{396});
    furnace.InitSymbolSize();
    EXPECT_EQ(30, furnace.GetLeftMargin());
    EXPECT_EQ(66, furnace.GetTopMargin());
    EXPECT_EQ(50, furnace.GetRightMargin());
    EXPECT_EQ(50, furnace.GetBottomMargin());
}

TEST(FurnaceTest, InitialisesThePieceFromTheProfileOfTheFollowedPoint)
{
    struct Case {
        int point;
        double start;
    };
    // The custom point has no profile of its own and starts from the centre's.
    for (const Case& c : {Case{kStockPointHead, 1000.0}, Case{kStockPointCenter, 1100.0},
                          Case{kStockPointTail, 1200.0}, Case{kStockPointCustom, 1100.0}}) {
        SCOPED_TRACE(c.point);
        FurnaceProcess process;
        EmptyStock rig;
        // The followed point is a setting of the stock, while the profiles belong to the slab
        // record; the furnace brings the two together when it calculates.
        rig.stock.GetSettings().Point = c.point;
        ASSERT_EQ(0, process.layout.RegisterSegments(rig.stock));
        ASSERT_EQ(0, process.furnace->CalculateTemperatures(rig.stock));

        // A 0.12 m square: A = 0.0144 m², equivalent radius sqrt(A / π) = 0.0677 m.
        EXPECT_DOUBLE_EQ(0.0144, rig.stock.Area);
        EXPECT_NEAR(0.067703, rig.stock.Radius, 1e-6);
        // π must keep exactly these digits: EXPECT_DOUBLE_EQ allows 4 units in the last place, and
        // the full constant would shift the root by about 1.5 parts in 10^14, which is far more.
        EXPECT_DOUBLE_EQ(std::sqrt(0.0144 / 3.1415926535897), rig.stock.Radius);
        EXPECT_DOUBLE_EQ(20.0, rig.stock.Length);
        EXPECT_DOUBLE_EQ(1.0, rig.stock.Speed);
        EXPECT_EQ(kStockDirectionForward, rig.stock.Direction);
        EXPECT_TRUE(rig.stock.HasThermophysicalProperties());
        // Index 0 is the first recorded state, before any time has passed on the roller.
        EXPECT_DOUBLE_EQ(c.start, rig.device.GetCoreTemperature(0));
        // No heat transfer in the group: the piece keeps its temperature over the 2 m roller.
        EXPECT_NEAR(2.0, rig.device.GetLastTime(), 1e-9);
        EXPECT_NEAR(c.start, rig.device.GetLastSurfaceTemperature(), 1e-6);
    }
}

TEST(FurnaceTest, WaitingTimeFollowsTheRollerStretch)
{
    FurnaceProcess process;
    // The waiting time is held by the roller's technology, not by the furnace's own.
    process.Roller().Time = 30.0;
    FillGroup(*process.furnace, {50.0});
    EmptyStock rig;
    ASSERT_EQ(0, process.layout.RegisterSegments(rig.stock));
    ASSERT_EQ(0, process.furnace->CalculateTemperatures(rig.stock));
    // 2 m at 1 m/s take 2 s, and the 30 s of waiting follow. The lookup below starts 1e-9 early,
    // so that a roller end rounded to just under 2 s is still found.
    EXPECT_NEAR(32.0, rig.device.GetLastTime(), 1e-9);
    // The piece stands still while it waits.
    EXPECT_NEAR(rig.device.GetPosition(rig.device.FindTimeIndexAtOrAfter(2.0 - 1e-9)),
                rig.device.GetLastPosition(), 1e-9);
    EXPECT_LT(rig.device.GetLastSurfaceTemperature(), 1090.0);
}

TEST(FurnaceTest, StepFailsWithoutWhatItNeeds)
{
    struct Case {
        const char* what;
        std::function<void(FurnaceProcess&, EmptyStock&)> spoil;
    };
    // Each entry takes away one thing from an otherwise working process, so a failure points to
    // that one need.
    const Case cases[] = {
        {"no measuring device",
         [](FurnaceProcess&, EmptyStock& rig) { rig.stock.SetMeasuringDevice(nullptr); }},
        {"no heat-transfer template", [](FurnaceProcess& p, EmptyStock&) { FillGroup(*p.furnace, {}); }},
        {"no roller", [](FurnaceProcess& p, EmptyStock&) { p.furnace->RemoveChildAt(0); }},
        {"a material without properties",
         [](FurnaceProcess& p, EmptyStock&) { p.Steel().SkupinaOceli = 999; }},
        {"an empty profile", [](FurnaceProcess& p, EmptyStock&) { p.Slab().TemperaturesCentre.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FurnaceProcess process;
        EmptyStock rig;
        // The last case clears only the centre profile, so the centre must be the followed point
        // for the gap to matter.
        rig.stock.GetSettings().Point = kStockPointCenter;
        // Registration runs on the intact furnace, before the spoiling, so the 1 expected below
        // comes from the calculation itself.
        ASSERT_EQ(0, process.furnace->RegisterSegments(rig.stock));
        c.spoil(process, rig);
        EXPECT_EQ(1, process.furnace->CalculateTemperatures(rig.stock));
    }

    // A furnace that is not the root's own child.
    FurnaceProcess process;
    // A plain element between root and furnace. The nested furnace has the same roller, speed and
    // template as the working one and registers its segments, which leaves its place in the tree
    // as the cause of the failure.
    CLayoutElement* holder = process.layout.AddChild(std::make_unique<CLayoutElement>(&process.layout));
    holder->EnsureTechnologyCount(1);
    holder->EnsureHtcGroupCount(1);
    auto* nested = AddDevice<CFurnace>(*holder, 2.0, 1.0);
    FillGroup(*nested, {0.0});
    EmptyStock rig;
    ASSERT_EQ(0, nested->RegisterSegments(rig.stock));
    EXPECT_EQ(1, nested->CalculateTemperatures(rig.stock));
}

TEST(FurnaceTest, SegmentAndValidation)
{
    FurnaceProcess process;
    CStock stock;
    ASSERT_EQ(0, process.furnace->RegisterSegments(stock));
    // The roller is the only stretch of a furnace; its waiting time adds no segment.
    ASSERT_EQ(1u, stock.GetSegments().size());
    EXPECT_EQ(process.furnace, stock.GetSegments()[0].Device);
    EXPECT_DOUBLE_EQ(2.0, stock.GetSegments()[0].Length);
    EXPECT_DOUBLE_EQ(1.0, stock.GetSegments()[0].Speed);
    EXPECT_TRUE(Messages(*process.furnace).empty());

    // Both values are wrong at once, so validation has to go on after the first error and report
    // the speed before the waiting time.
    process.Roller().RollerSpeed = 0.0;
    process.Roller().Time = -1.0;
    CStock refused;
    EXPECT_EQ(1, process.furnace->RegisterSegments(refused));
    EXPECT_EQ((std::vector<std::string>{"Transport speed must be greater than zero!",
                                        "Waiting time must be greater or equal zero!"}),
              Messages(*process.furnace));

    // Without its roller the speed is reported, and the distance it cannot cover.
    process.furnace->RemoveChildAt(0);
    // The waiting-time error disappears with the roller, whose technology held the negative value,
    // and the distance error takes its place.
    EXPECT_EQ((std::vector<std::string>{"Transport speed must be greater than zero!",
                                        "Distance to the next device is 0 mm: it must be greater than 0 !"}),
              Messages(*process.furnace));
}

TEST(FurnaceTest, TechnologiesOfTheFirstFurnacesAreNotRead)
{
    FurnaceProcess process;
    // The name and the waiting time serve as markers: one is stored in the furnace's technology,
    // the other in the roller's, so the old text below shows which of them is read.
    process.furnace->GetCurrentTechnology()->SetName("Hot charge");
    process.Roller().Time = 12.0;
    const std::string text = WriteElement(*process.furnace);
    EXPECT_NE(std::string::npos, text.find("<Furnace Name=\"Furnace\" ObjectSchema=\"1\">")) << text;
    EXPECT_NE(std::string::npos,
              text.find("<FurnaceTechnologies><FurnaceTechnology Number=\"0\" ObjectSchema=\"5\">"))
        << text;

    CFurnace current;
    ASSERT_TRUE(ReadElement(current, text));
    EXPECT_EQ(text, WriteElement(current));

    std::string old = text;
    // Replaces the 16 characters of the furnace's own schema attribute; the furnace technology
    // keeps its 5. The element's schema therefore decides whether its technologies are read.
    old.replace(old.find("ObjectSchema=\"1\""), 16, "ObjectSchema=\"0\"");
    CFurnace first;
    ASSERT_TRUE(ReadElement(first, old));
    // There is still one technology, but with an empty name instead of "Hot charge".
    ASSERT_EQ(1, first.GetTechnologyCount());
    EXPECT_EQ("", first.GetCurrentTechnology()->GetName());
    // The roller's technology is read as usual.
    EXPECT_DOUBLE_EQ(12.0, static_cast<CRollerTechnology*>(first.FindRoller()->GetCurrentTechnology())->Time);
}

TEST(FurnaceTest, CopiesOfALayoutKeepTheirFurnace)
{
    FurnaceProcess process;
    CLayout copy(process.layout);
    ASSERT_EQ(1, copy.GetChildCount());
    // The copied child must be a furnace again, not a plain element, before its content is
    // compared.
    EXPECT_TRUE(copy.GetChild(0)->IsOfKind(ElementKind::Furnace));
    EXPECT_TRUE(copy.GetChild(0)->IsEqual(*process.furnace));
}

TEST(FurnaceTest, DrawsARedBodyAndItsExitLine)
{
    FurnaceProcess process;
    process.layout.InitSymbolSize();
    QImage image(400, 200, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the white background checked at the end depends on
    // this fill.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before any pixel is read.
        QPainter painter(&image);
        plat::DC dc(painter);
        CMainLayoutRow main;
        main.SetX(10);
        main.SetY(10);
        process.layout.SetWidthLimit(400);
        main.AddElement(&process.layout);
        main.ArrangeFittingNames(dc);
        main.Draw(dc);
    }
    const CFurnace& furnace = *process.furnace;
    const int x = furnace.GetX();
    const int y = furnace.GetY();
    // Left to right: the black outline at x + 15, the red body at x + 20, and near the right edge
    // the red exit line at height y. White 10 pixels above that line shows that the body ends
    // before it.
    EXPECT_EQ(QColor(255, 0, 0), image.pixelColor(x + 20, y - 10));
    EXPECT_EQ(QColor(0, 0, 0), image.pixelColor(x + 15, y - 10));
    EXPECT_EQ(QColor(255, 0, 0), image.pixelColor(furnace.GetRight() - 5, y));
    EXPECT_EQ(QColor(255, 255, 255), image.pixelColor(furnace.GetRight() - 5, y - 10));
}
