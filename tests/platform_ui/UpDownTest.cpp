// The up-down control: arrows and keys step the position within its range, an inverted range counts
// down, the position is kept to 16 bits, and the delta handler sees each move first and may refuse
// it or change its step; beside an edit it is as tall as the edit.

#include "platform/ui/UpDown.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(UpDownTest, ArrowsStepWithinTheRange)
{
    plat::UpDown control;
    control.SetRange(0, 3);
    control.SetPos(2);
    QTest::mouseClick(control.UpButton(), Qt::LeftButton);
    EXPECT_EQ(control.GetPos(), 3);
    QTest::mouseClick(control.UpButton(), Qt::LeftButton);
    EXPECT_EQ(control.GetPos(), 3);
    QTest::keyClick(&control, Qt::Key_Down);
    QTest::mouseClick(control.DownButton(), Qt::LeftButton);
    EXPECT_EQ(control.GetPos(), 1);

    // An inverted range: the up arrow lowers the position.
    control.SetRange(10, 0);
    control.SetPos(5);
    EXPECT_TRUE(control.Step(1));
    EXPECT_EQ(control.GetPos(), 4);

    // Disabled, nothing moves.
    control.setEnabled(false);
    EXPECT_FALSE(control.Step(1));
    EXPECT_EQ(control.GetPos(), 4);
}

TEST(UpDownTest, PositionAndLimitsAreSixteenBit)
{
    plat::UpDown control;
    control.SetRange(-100000, 100000);
    EXPECT_EQ(control.GetLower(), plat::UD_MINVAL);
    EXPECT_EQ(control.GetUpper(), plat::UD_MAXVAL);
    EXPECT_EQ(control.SetPos(0x10005), 0);  // the previous position comes back
    EXPECT_EQ(control.GetPos(), 5);  // the high bits are dropped
    control.SetRange(0, 1000);
    control.SetPos(-3);
    EXPECT_EQ(control.GetPos(), 0);
    control.SetPos(2000);
    EXPECT_EQ(control.GetPos(), 1000);
    control.SetRange(0, 10);
    EXPECT_EQ(control.GetPos(), 10);  // held within the new range
}

TEST(UpDownTest, DeltaHandlerSeesTheMoveFirstAndMayRefuseOrChangeIt)
{
    plat::UpDown control;
    control.SetControlId(1614);
    control.SetRange(0, 1000);
    control.SetPos(12);
    std::vector<std::pair<int, int>> seen;
    bool refuse = false;
    int changedDelta = 0;
    control.SetDeltaHandler([&](plat::UpDownNotify& notify) {
        EXPECT_EQ(notify.control, &control);
        EXPECT_EQ(notify.id, 1614u);
        seen.emplace_back(notify.pos, notify.delta);
        if (changedDelta != 0)
            notify.delta = changedDelta;
        return !refuse;
    });
    int moved = -1;
    control.SetMovedHandler([&](plat::UpDown&, int pos) { moved = pos; });

    QTest::mouseClick(control.UpButton(), Qt::LeftButton);
    EXPECT_EQ(control.GetPos(), 13);
    EXPECT_EQ(moved, 13);
    refuse = true;
    QTest::mouseClick(control.DownButton(), Qt::LeftButton);
    EXPECT_EQ(control.GetPos(), 13);
    refuse = false;
    changedDelta = 10;
    control.Step(-1);
    EXPECT_EQ(control.GetPos(), 23);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(12, 1));
    EXPECT_EQ(seen[1], std::make_pair(13, -1));
    EXPECT_EQ(seen[2], std::make_pair(13, -1));

    // At a limit the handler still hears the step, as an owner that keeps an edit in step needs.
    changedDelta = 0;
    control.SetPos(1000);
    EXPECT_FALSE(control.Step(1));
    EXPECT_EQ(seen.back(), std::make_pair(1000, 1));
}

// Laid out beside its edit in a row that a taller neighbour or spare room makes high, the arrows
// stay as tall as the edit, not as the row.
TEST(UpDownTest, StaysAsTallAsItsEditInATallRow)
{
    for (bool stretched : {false, true}) {
        SCOPED_TRACE(stretched ? "spare room" : "taller neighbour");
        QWidget window;
        auto* grid = new QGridLayout(&window);
        auto* edit = new QLineEdit("1.0", &window);
        auto* control = new plat::UpDown(&window);
        grid->addWidget(edit, 0, 0);
        grid->addWidget(control, 0, 1);
        if (stretched) {
            grid->setRowStretch(0, 1);
            window.resize(200, 300);
        } else {
            auto* tall = new QPlainTextEdit(&window);
            tall->setFixedHeight(120);
            grid->addWidget(tall, 0, 2);
        }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_LE(control->height(), edit->height());
        EXPECT_GE(control->height(), edit->height() - 2);
        // Side by side, not one above the other.
        EXPECT_LT(std::abs(control->geometry().center().y() - edit->geometry().center().y()), 2);
    }
}

} // namespace
