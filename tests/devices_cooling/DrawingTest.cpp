// The symbols of the cooling devices drawn headless into an image: a water box with a section
// cooling at half intensity and one without technology, a roller conveyor with covers and fans,
// a hook conveyor.

#include "CoolingTestSupport.h"

#include "devices/cooling/HookCooling.h"
#include "devices/cooling/Stelmor.h"
#include "devices/cooling/StelmorTechnology.h"
#include "devices/cooling/WaterBox.h"
#include "devices/cooling/WaterBoxTechnology.h"
#include "devices/line/Roller.h"

#include "model/Layout.h"
#include "model/LayoutElementRow.h"
#include "platform/core/DeviceContext.h"
#include "thermal/SpecialGroups.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace cooling_test;

namespace {

template <class T> T* Add(CLayoutElement& parent)
{
    auto* child = static_cast<T*>(parent.AddChild(std::make_unique<T>(&parent)));
    child->EnsureTechnologyCount(parent.GetTechnologyCount());
    child->EnsureHtcGroupCount(parent.GetHtcGroupCount());
    child->SetCurrentTechnology(parent.GetCurrentTechnologyIndex());
    child->SetCurrentHtcGroup(parent.GetCurrentHtcGroupIndex());
    return child;
}

const QColor kCyan(0, 255, 255);
const QColor kGrey(192, 192, 192);
const QColor kYellow(255, 255, 0);
const QColor kTeal(0, 128, 128);
const QColor kHatch(0, 0x4D, 0x75);

struct DrawnLine {
    ScopedSettings settings;
    CLayout layout;
    CWaterBox* box = nullptr;
    CWaterBoxSection* cooling = nullptr;
    CWaterBoxSection* bare = nullptr;
    CStelmorSection* covered = nullptr;
    CHookCooling* hook = nullptr;
    QImage image{900, 300, QImage::Format_RGB32};

    DrawnLine()
    {
        layout.SetLayoutType(0);
        layout.CreateDefaultTechnology();
        layout.CreateDefaultHtcGroup();
        box = Add<CWaterBox>(layout);
        cooling = Add<CWaterBoxSection>(*box);
        cooling->GetSectionTechnology()->CoolingSwitch = 1;
        cooling->GetSectionTechnology()->WBSectionIntensity = 0.5;
        bare = Add<CWaterBoxSection>(*box);
        bare->RemoveCurrentTechnology();
        Add<CWaterBoxRoller>(*box);
        auto* conveyor = Add<CStelmor>(layout);
        covered = Add<CStelmorSection>(*conveyor);
        covered->SetCoverCount(2);
        covered->SetFanCount(3);
        CStelmorSectionTechnology& technology = *covered->GetSectionTechnology();
        technology.ResizeArrays(2, 3);
        technology.SetCoverSwitch(0, 1);
        technology.SetFanIntensity(0, 50.0);
        Add<CStelmorSection>(*conveyor);
        hook = Add<CHookCooling>(layout);
    }

    void Draw()
    {
        image.fill(Qt::white);
        layout.InitSymbolSize();
        QPainter painter(&image);
        plat::DC dc(painter);
        CMainLayoutRow main;
        main.SetX(10);
        main.SetY(10);
        layout.SetWidthLimit(2000);
        main.AddElement(&layout);
        main.ArrangeFittingNames(dc);
        main.Draw(dc);
    }
    QColor At(int x, int y) const { return image.pixelColor(x, y); }
};

} // namespace

TEST(CoolingDrawing, SymbolsOfTheCoolingDevices)
{
    DrawnLine line;
    line.Draw();

    // A section cooling at half intensity: cyan in its lower half, grey above; one without a
    // technology all cyan.
    const CWaterBoxSection& cooling = *line.cooling;
    const int middle = cooling.GetX() + cooling.GetWidth() / 2;
    EXPECT_EQ(kCyan, line.At(middle, cooling.GetBottom() - 3));
    EXPECT_EQ(kGrey, line.At(middle, cooling.GetTop() + 3));
    const CWaterBoxSection& bare = *line.bare;
    EXPECT_EQ(kCyan, line.At(bare.GetX() + bare.GetWidth() / 2, bare.GetTop() + 3));

    // The conveyor section: yellow body, the closed cover teal, the open one cyan, the first fan
    // half cyan (its upper half: counter-clockwise from the right) and half grey.
    const CStelmorSection& covered = *line.covered;
    const int x = covered.GetX();
    const int y = covered.GetY();
    EXPECT_EQ(kYellow, line.At(x + 5, y + 5));
    EXPECT_EQ(kTeal, line.At(x + 4, y - 30));
    EXPECT_EQ(kCyan, line.At(covered.GetRight() - 5, y - 30));
    const int fan = x + static_cast<int>(std::ceil(covered.GetWidth() / 4.0)) - 5;
    EXPECT_EQ(kCyan, line.At(fan, y + 25));
    EXPECT_EQ(kGrey, line.At(fan, y + 37));
    EXPECT_EQ(kGrey, line.At(fan + 24, y + 25)) << "the second fan stands still";

    // The hook conveyor's rail in teal.
    const CHookCooling& hook = *line.hook;
    EXPECT_EQ(kTeal, line.At(hook.GetRight() - 20, hook.GetY() + 3));

    // In the parametric model the sections are hatched.
    auto hatched = [&line](const CLayoutElement& element) {
        int count = 0;
        for (int py = element.GetTop(); py < element.GetBottom(); ++py) {
            for (int px = element.GetX(); px < element.GetRight(); ++px)
                count += line.At(px, py) == kHatch ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(0, hatched(cooling));
    line.box->GetWaterBoxGroup()->SetModel(kHtcModelParametric);
    line.Draw();
    EXPECT_GT(hatched(cooling), 10);
    if (const char* folder = std::getenv("VAROSK_DRAWING_OUT"))
        line.image.save(QString::fromStdString(std::string(folder) + "/cooling-devices.png"));
}
