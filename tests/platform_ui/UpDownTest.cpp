// The up-down control: arrows and keys step the position within its range, an inverted range counts
// down, the position is kept to 16 bits, and the delta handler sees each move first and may refuse
// it or change its step; beside an edit it is as tall as the edit.

#include "tests/common/WindowMouse.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/UpDown.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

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
    EXPECT_EQ(control.SetPos(0x10005), 0); // the previous position comes back
    EXPECT_EQ(control.GetPos(), 5);        // the high bits are dropped
    control.SetRange(0, 1000);
    control.SetPos(-3);
    EXPECT_EQ(control.GetPos(), 0);
    control.SetPos(2000);
    EXPECT_EQ(control.GetPos(), 1000);
    control.SetRange(0, 10);
    EXPECT_EQ(control.GetPos(), 10); // held within the new range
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

// A window with an edit whose text is checked when it loses the focus (a box tells of text that is
// no number, as the dialogs' boxes do) and arrows beside it, the window active as on a screen.
class ArrowWindow {
public:
    ArrowWindow()
    {
        auto* row = new QHBoxLayout(&window);
        edit = new QLineEdit("5", &window);
        arrows = new plat::UpDown(&window);
        row->addWidget(edit);
        row->addWidget(arrows);
        arrows->SetRange(0, 1000);
        arrows->SetPos(500);
        arrows->SetMovedHandler([this](plat::UpDown&, int) { ++steps; });
        QObject::connect(edit, &QLineEdit::editingFinished, &window, [this] {
            bool number = false;
            edit->text().toDouble(&number);
            if (!number)
                plat::MessageBox("Please enter a number !", MB_OK | MB_ICONEXCLAMATION);
        });
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    QLineEdit* edit = nullptr;
    plat::UpDown* arrows = nullptr;
    int steps = 0;
};

// Longer than the delay before a held arrow repeats and several of its repeats.
constexpr int kPastRepeats = 700;

TEST(UpDownPressTest, AHeldArrowRepeatsUntilItsRelease)
{
    ArrowWindow w;
    testsupport::WindowPress(w.arrows->UpButton());
    QTest::qWait(kPastRepeats);
    testsupport::WindowRelease(w.arrows->UpButton());
    EXPECT_GE(w.steps, 3);
    EXPECT_EQ(w.arrows->GetPos(), 500 + w.steps);
    const int held = w.steps;
    QTest::qWait(kPastRepeats);
    EXPECT_EQ(w.steps, held);
    // Released away from the arrow, a short press makes no step.
    testsupport::WindowPress(w.arrows->DownButton());
    testsupport::WindowRelease(w.edit);
    QTest::qWait(kPastRepeats / 2);
    EXPECT_EQ(w.steps, held);
    // A click steps once.
    testsupport::WindowPress(w.arrows->DownButton());
    testsupport::WindowRelease(w.arrows->DownButton());
    EXPECT_EQ(w.steps, held + 1);
    EXPECT_EQ(w.arrows->GetPos(), 500 + held - 1);
}

// Whatever opens during the press, the arrow steps no more: not at the release, which the box or
// popup took, nor afterwards. The next click steps as usual.
TEST(UpDownPressTest, AMessageOrPopupDuringThePressEndsIt)
{
    struct Case {
        const char* name;
        std::function<void(ArrowWindow&)> during; // between the press and the release
        bool realBox;                             // shown for real, the release lost to it, else recorded
        const char* typed; // into the edit that has the focus when the arrow is pressed
        int boxes;
    };
    const Case cases[] = {
        {"a recorded box", [](ArrowWindow&) { plat::MessageBox("Stop", MB_OK); }, false, "5", 1},
        {"a box open across the repeats",
         [](ArrowWindow&) {
             QTimer::singleShot(50, [] { plat::MessageBox("Stop", MB_OK); });
             QTest::qWait(kPastRepeats);
         },
         true, "5", 1},
        {"a popup",
         [](ArrowWindow& w) {
             QMenu menu;
             menu.addAction("Item");
             menu.popup(w.window.mapToGlobal(QPoint(0, 0)));
             QTest::qWait(kPastRepeats / 2);
             menu.close();
         },
         false, "5", 0},
        // The press moves the focus from the edit to the arrows first: the box of the edit's check
        // opens before the arrow sees the press.
        {"a recorded box as the focus moves", nullptr, false, "abc", 1},
        {"a box open as the focus moves", nullptr, true, "abc", 1},
        {"a box open as the focus moves from an empty edit", nullptr, true, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArrowWindow w;
        w.edit->setFocus();
        w.edit->selectAll();
        QTest::keyClick(w.edit, Qt::Key_Delete);
        QTest::keyClicks(w.edit, c.typed);
        QToolButton* up = w.arrows->UpButton();
        std::optional<plat::MessageBoxRecorder> recorder;
        std::optional<testsupport::HeldMessageBox> held;
        if (c.realBox)
            held.emplace(up, kPastRepeats / 2);
        else
            recorder.emplace();
        testsupport::WindowPress(up);
        if (c.during)
            c.during(w);
        // A box shown for real has taken the release already.
        if (!c.realBox)
            testsupport::WindowRelease(up);
        QTest::qWait(kPastRepeats);
        EXPECT_EQ(w.steps, 0);
        EXPECT_EQ(w.arrows->GetPos(), 500);
        EXPECT_EQ(c.realBox ? held->Count() : static_cast<int>(recorder->Shown().size()), c.boxes);
        held.reset();
        recorder.reset();
        // The next click steps once.
        w.edit->setText("5");
        testsupport::WindowPress(up);
        testsupport::WindowRelease(up);
        QTest::qWait(kPastRepeats / 2);
        EXPECT_EQ(w.steps, 1);
        EXPECT_EQ(w.arrows->GetPos(), 501);
    }
}

} // namespace
