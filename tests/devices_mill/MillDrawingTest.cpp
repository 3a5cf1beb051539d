#include "MillFixture.h"

#include "devices/mill/ReversingCooling.h"
#include "devices/mill/ReversingMill.h"

#include "model/LayoutElementRow.h"
#include "platform/core/DeviceContext.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace milltest;

namespace {

QImage Draw(CLayout& layout)
{
    QImage image(900, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    plat::DC dc(painter);
    layout.InitSymbolSize();
    CMainLayoutRow main;
    main.SetX(10);
    main.SetY(10);
    layout.SetWidthLimit(880);
    main.AddElement(&layout);
    main.ArrangeFittingNames(dc);
    main.Draw(dc);
    return image;
}

// The runs of the colour down the column between the two heights.
int RunsOf(const QImage& image, int x, int top, int bottom, QColor colour)
{
    int runs = 0;
    bool inside = false;
    for (int y = top; y <= bottom; ++y) {
        const bool hit = image.pixelColor(x, y) == colour;
        if (hit && !inside)
            ++runs;
        inside = hit;
    }
    return runs;
}

TEST(MillDrawingTest, GroupsIdleStandsAndTheStrandMarker)
{
    struct Case {
        int slitting;
        int triangles;
    } const cases[] = {{0, 1}, {1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slitting);
        Line line;
        line.AddRollerTable(5.0, 1.0);
        CMill* mill = line.AddMill();
        CStandGroup* group = Line::AddGroup(*mill);
        SPass idle;
        idle.on = 0;
        CStand* idleStand = Line::AddStand(*group, idle);
        CStand* last = Line::AddStand(*group);
        Line::Pass(last).Slitting = c.slitting;
        Line::Pass(last).Stream = 3;
        const QImage image = Draw(*line.layout);

        // The stand group in the mill's colour, the idle stand grey.
        EXPECT_EQ(QColor(255, 255, 0), image.pixelColor(group->GetX() + 2, group->GetTop() + 2));
        EXPECT_EQ(QColor(192, 192, 192), image.pixelColor(idleStand->GetX() + 1, idleStand->GetTop() + 1));
        EXPECT_NE(QColor(192, 192, 192), image.pixelColor(last->GetX() + 1, last->GetTop() + 1));

        // The rolls: grey in the idle stand, teal in the rolling one.
        auto upperRoll = [&image](const CStand* stand) {
            const CLayoutElement* gap = stand->FindRollGap();
            return image.pixelColor(gap->GetX() + gap->GetWidth() / 2,
                                    gap->GetY() - gap->GetHeightAbove() / 2);
        };
        EXPECT_EQ(QColor(192, 192, 192), upperRoll(idleStand));
        EXPECT_EQ(QColor(0, 128, 128), upperRoll(last));

        // The marker at the right edge: one triangle, or one small one per strand.
        const int x = mill->GetRight() - 5;
        EXPECT_EQ(c.triangles, RunsOf(image, x, mill->GetY() - 40, mill->GetY() + 40, QColor(255, 0, 0)));
    }
}

} // namespace

namespace {

TEST(MillDrawingTest, ReversingMillEndsAndCooling)
{
    Line line;
    line.AddRollerTable(5.0, 1.0);
    auto* mill = Add<CReversingMill>(*line.layout);
    auto* group = Add<CReversingStandGroup>(*mill);
    auto* stand = Add<CReversingStand>(*group);
    Add<CReversingRollgap>(*stand);
    AddRoller(*stand);
    auto* cooling = Add<CReversingInterstandCooling>(*group);
    AddRoller(*cooling);
    // A roll gap outside a stand group is not drawn at all.
    auto* loose = Add<CRollGap>(*line.layout);
    const QImage image = Draw(*line.layout);

    // A triangle at each end on the pass line, in the mill's colour.
    const int y = mill->GetY();
    EXPECT_EQ(QColor(255, 0, 0), image.pixelColor(mill->GetX() + 10, y - 2));
    EXPECT_EQ(QColor(255, 0, 0), image.pixelColor(mill->GetRight() - 10, y - 2));
    // The cooling cyan, whatever its passes.
    EXPECT_EQ(QColor(0, 255, 255), image.pixelColor(cooling->GetX() + 1, cooling->GetTop() + 1));
    for (int x = loose->GetX() + 1; x < loose->GetRight(); ++x)
        ASSERT_EQ(QColor(255, 255, 255), image.pixelColor(x, loose->GetY() - 5)) << x;
}

} // namespace
