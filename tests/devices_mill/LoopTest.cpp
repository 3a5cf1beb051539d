#include "MillFixture.h"
#include "MillXml.h"

#include "devices/mill/Loop.h"

#include "model/InfoLayout.h"
#include "model/LayoutElementRow.h"
#include "model/MeasuringPoint.h"
#include "model/Technology.h"
#include "platform/core/DeviceContext.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace milltest;

namespace {

// A measuring point that notes the devices whose step asked it to record.
class CLoggingPoint : public CMeasuringPointBase {
public:
    explicit CLoggingPoint(std::vector<const CLayoutElement*>* log = nullptr) : m_log(log) {}
    bool Record(CStock&) override
    {
        if (m_log)
            m_log->push_back(GetOwnerDevice());
        return true;
    }
    double GetValue() const override { return 0.0; }

private:
    std::vector<const CLayoutElement*>* m_log;
};

void AttachPoint(CLayoutElement& device, std::vector<const CLayoutElement*>& log)
{
    auto point = std::make_unique<CLoggingPoint>(&log);
    point->SetOwnerDevice(&device);
    device.GetCurrentTechnology()->AddElement(std::move(point));
}

// A roller table before a loop of stand groups (one stand each, 2 m/s out), a roller table after.
struct LoopLine : Line {
    CRoller* before = nullptr;
    CLoop* loop = nullptr;
    CRoller* after = nullptr;
    std::vector<CStand*> stands;

    explicit LoopLine(int groups)
    {
        before = AddRollerTable(5.0, 1.0);
        loop = Add<CLoop>(*layout);
        for (int i = 0; i < groups; ++i) {
            SPass pass;
            pass.reduction = 0.1;
            pass.rollerLength = 2.0;
            stands.push_back(AddStand(*AddGroup(*loop), pass));
        }
        after = AddRollerTable(20.0, 2.0);
    }

    // Arranges and draws the layout; returns the image.
    QImage Draw() const
    {
        QImage image(1200, 500, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        plat::DC dc(painter);
        layout->InitSymbolSize();
        CMainLayoutRow main;
        main.SetX(10);
        main.SetY(10);
        layout->SetWidthLimit(1180);
        main.AddElement(layout.get());
        main.ArrangeFittingNames(dc);
        main.Draw(dc);
        return image;
    }
};

TEST(LoopTest, TwoRowsTheSecondRightToLeft)
{
    struct Case {
        int children;
        int firstRow, secondRow;
    } const cases[] = {{4, 2, 2}, {5, 2, 3}, {2, 1, 1}, {1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.children);
        LoopLine line(c.children);
        const QImage image = line.Draw();
        const CLoop& loop = *line.loop;
        ASSERT_EQ(c.secondRow ? 2 : 1, loop.GetRowCount());
        EXPECT_EQ(c.firstRow, loop.GetRow(0)->GetElementCount());
        if (c.secondRow == 0)
            continue;
        EXPECT_EQ(c.secondRow, loop.GetRow(1)->GetElementCount());
        // The first row left to right, the second right to left, below it.
        const CLayoutElement* first = loop.GetChild(0);
        const CLayoutElement* secondInRow0 = loop.GetChild(c.firstRow - 1);
        const CLayoutElement* next = loop.GetChild(c.firstRow);
        const CLayoutElement* last = loop.GetChild(c.children - 1);
        EXPECT_LE(first->GetX(), secondInRow0->GetX());
        EXPECT_GT(next->GetY(), first->GetY());
        if (next != last) {
            EXPECT_GT(next->GetX(), last->GetX());
        }
        // The rows hang below the loop's line and its exit line above them.
        EXPECT_GT(loop.GetRow(0)->GetY(), loop.GetY());
        EXPECT_EQ(loop.GetTopMargin() * 3 / 4, loop.GetHeightAbove());
        // The right turn between the rows in the loop's colour.
        const int x = loop.GetRight() - loop.GetRightMargin() / 2;
        const int y = (loop.GetRow(0)->GetCentreY() + loop.GetRow(1)->GetCentreY()) / 2;
        EXPECT_EQ(QColor(255, 0, 0), image.pixelColor(x, y));
    }
}

TEST(LoopTest, FewerThanTwoDevicesIsAnError)
{
    for (int children : {0, 1, 2}) {
        SCOPED_TRACE(children);
        LoopLine line(children);
        CInfoLayoutArray list;
        line.loop->Validate(list);
        if (children >= 2) {
            EXPECT_EQ(0, list.GetCount());
            continue;
        }
        ASSERT_EQ(1, list.GetCount());
        EXPECT_EQ(line.loop, list.GetItem(0)->GetElement());
        EXPECT_EQ(kInfoError, list.GetItem(0)->GetKind());
        EXPECT_EQ("Every Loop must contain at least two Devices !", list.GetItem(0)->GetMessage());
    }
}

TEST(LoopTest, SpeedsCountTheStrandsOfItsLastStand)
{
    LoopLine line(3);
    CContinuousRollGapTechnology& last = Line::Pass(line.stands[2]);
    const double single = line.loop->GetSpeedByContinuity();
    EXPECT_NEAR(2.0 * 0.9 * 0.9 * 0.9, single, 1e-12);
    EXPECT_EQ(0, line.loop->GetSlitStrandCount());
    last.Slitting = 1;
    last.Stream = 3;
    EXPECT_EQ(3, line.loop->GetSlitStrandCount());
    EXPECT_NEAR(3.0 * line.loop->GetDownstreamSpeed() * line.loop->GetExitArea() / line.loop->GetEntryArea(),
                line.loop->GetSpeedByContinuity(), 1e-12);
    EXPECT_NEAR(single, line.loop->GetSpeedByContinuity(), 1e-12)
        << "three strands of a third of the section";

    // The finishing stand's forward slip reaches the loop's reference speed.
    last.ForwardSlip = 0.05;
    EXPECT_NEAR(0.05, line.loop->GetLastStandForwardSlip(), 0.0);
    EXPECT_NEAR(2.0 / 1.05, line.loop->GetReferenceSpeed(), 1e-12);
    last.RollGapSwitch = 0;
    EXPECT_EQ(0.0, line.loop->GetLastStandForwardSlip());

    // No section entering the loop: no speed by continuity.
    line.layout->GetSlabRecord()->EdgeLength = 0.0;
    EXPECT_EQ(0.0, line.loop->GetSpeedByContinuity());
    EXPECT_EQ(0.0, CLoop().GetReferenceSpeed()) << "outside a layout";
}

TEST(LoopTest, ThreeStrandMarker)
{
    LoopLine line(4);
    Line::Pass(line.stands[3]).Slitting = 1;
    Line::Pass(line.stands[3]).Stream = 3;
    const QImage image = line.Draw();
    int runs = 0;
    bool inside = false;
    const int x = line.loop->GetRight() - 5;
    for (int y = line.loop->GetY() - 40; y <= line.loop->GetY() + 40; ++y) {
        const bool hit = image.pixelColor(x, y) == QColor(255, 0, 0);
        runs += hit && !inside;
        inside = hit;
    }
    EXPECT_EQ(3, runs);
}

TEST(LoopTest, OnlyStandGroupsAndWaterBoxesAreCalculated)
{
    LoopLine line(2);
    // A roller table inside the loop registers its stretch but is passed over in the thermal step.
    CRoller* inside = line.AddRollerTable(1.0, 2.0, line.loop);
    for (CLayoutElement* element :
         {static_cast<CLayoutElement*>(line.before), static_cast<CLayoutElement*>(line.loop),
          static_cast<CLayoutElement*>(line.after)})
        Line::LoadGroups(*element);
    std::vector<const CLayoutElement*> recorded;
    AttachPoint(*inside, recorded);
    AttachPoint(*line.loop, recorded);
    StockRig rig;
    int result = 0;
    for (CLayoutElement* element :
         {static_cast<CLayoutElement*>(line.before), static_cast<CLayoutElement*>(line.loop),
          static_cast<CLayoutElement*>(line.after)})
        result = result ? result : element->RegisterSegments(rig.stock);
    bool registered = false;
    for (const auto& segment : rig.stock.GetSegments())
        registered = registered || segment.Device == inside;
    for (CLayoutElement* element :
         {static_cast<CLayoutElement*>(line.before), static_cast<CLayoutElement*>(line.loop),
          static_cast<CLayoutElement*>(line.after)})
        result = result ? result : element->CalculateTemperatures(rig.stock);
    EXPECT_EQ(0, result);
    EXPECT_TRUE(registered);
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), inside), 0);
    EXPECT_EQ(std::count(recorded.begin(), recorded.end(), line.loop), 1);
    EXPECT_EQ(2, rig.device.GetPassRecordCount());
}

// The loop is read as it was written, so a reopened process compares equal to the one saved.
TEST(LoopTest, ReadingKeepsTheContinuitySwitch)
{
    LoopLine line(2);
    for (CStand* stand : line.stands)
        stand->FindRoller()->GetCurrentTechnology()->SetContiSwitch(0);
    EXPECT_EQ(0, line.loop->GetContiSwitch());
    CLoop read;
    ASSERT_TRUE(ReadElement(read, WriteElement(*line.loop)));
    EXPECT_EQ(0, read.GetContiSwitch());

    CLoop bare;
    bare.CreateDefaultTechnology();
    bare.GetCurrentTechnology()->SetContiSwitch(0);
    CLoop readBare;
    ASSERT_TRUE(ReadElement(readBare, WriteElement(bare)));
    EXPECT_EQ(0, readBare.GetCurrentTechnology()->GetContiSwitch());

    // Outside a layout the layout and measuring-point editors do not apply (the dialogs have
    // their own tests).
    EXPECT_EQ(2, bare.EditLayoutParameters());
    EXPECT_EQ(2, bare.EditMeasuringPoints());
    EXPECT_EQ("Loop", line.loop->GetTypeName());
    EXPECT_EQ("", line.loop->GetHtcName());
    EXPECT_FALSE(line.loop->IsContiSwitchOn());
}

} // namespace
