// Moving and resizing labels with the mouse: handles offered, cursors, frames kept in the client
// area, red alignment guides and the ties made on release. The window is 400 x 300 pixels, so a
// logical unit is 0.2 pixels across and 0.15 pixels down.

#include "GraphUiTestSupport.h"

using namespace gui_test;

TEST(LabelDragFrame, ClampedToTheClientArea)
{
    struct Case {
        const char* what;
        plat::Rect frame;
        int code;
        plat::Rect expected;
    };
    const Case cases[] = {
        {"moved past the left edge", {-30, 75, 70, 150}, 1, {0, 75, 100, 150}},
        {"moved past the bottom", {10, 250, 110, 325}, 1, {10, 225, 110, 300}},
        {"larger than the client area", {-30, -15, 450, 315}, 1, {-80, -30, 400, 300}},
        {"resized past the left edge", {-20, 75, 200, 150}, 8, {0, 75, 200, 150}},
        {"corner past two edges", {50, 40, 420, 330}, 4, {50, 40, 400, 300}},
    };
    for (const Case& c : cases) {
        plat::Rect frame = c.frame;
        CLabelManager::ClampTrackRect(frame, c.code, 400, 300);
        EXPECT_EQ(frame, c.expected) << c.what;
    }
}

TEST(LabelDragFrame, HandlesOnlyWhereTheLabelCanBeResized)
{
    Window window;
    auto* label = window.Add(std::make_unique<SolidLabel>(&window.manager));
    label->SetPosition(500, -500, 1000, -1000); // (100, 75)-(200, 150)
    struct Case {
        QPoint point;
        int code;
        unsigned cursor;
    };
    const Case fixed[] = {{{150, 100}, 1, 0},
                          {{100, 75}, 2, IDC_LABEL_NWSE},
                          {{199, 75}, 3, IDC_LABEL_NESW},
                          {{150, 149}, 7, IDC_LABEL_NS},
                          {{199, 110}, 9, IDC_LABEL_WE}};
    for (const Case& c : fixed) {
        window.owner.Mouse(WM_MOUSEMOVE, c.point.x(), c.point.y());
        EXPECT_EQ(window.manager.GetHitCode(), c.code) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(window.owner.cursor, c.cursor);
    }
    // Left border following the content: no side or corner handles, and pressing there moves.
    label->content = QSize(500, 500);
    label->FreeLeft();
    window.owner.Mouse(WM_MOUSEMOVE, 100, 75);
    EXPECT_EQ(window.manager.GetHitCode(), 1);
    window.owner.Mouse(WM_MOUSEMOVE, 199, 110);
    EXPECT_EQ(window.manager.GetHitCode(), 1);
    window.owner.Mouse(WM_MOUSEMOVE, 150, 149);
    EXPECT_EQ(window.manager.GetHitCode(), 7);

    // A locked layout offers nothing.
    window.manager.SetLayoutLocked(true);
    window.owner.cursor = 99;
    window.owner.Drag({150, 149}, {{150, 200}});
    EXPECT_EQ(window.owner.cursor, 0u);
    EXPECT_EQ(window.Pixels(label), (plat::Rect{100, 75, 200, 150}));
}

TEST(LabelDragMove, TheFrameBecomesTheLabelsBorders)
{
    Window window;
    auto* label = window.Add(std::make_unique<SolidLabel>(&window.manager));
    label->SetPosition(500, -500, 1000, -1000); // (100, 75)-(200, 150)
    window.owner.Redraw();
    const QImage before = window.owner.image;

    // Moving past the left edge stops the frame at x = 0.
    window.owner.Mouse(WM_MOUSEMOVE, 150, 100);
    window.owner.Mouse(WM_LBUTTONDOWN, 150, 100, MK_LBUTTON);
    window.owner.Mouse(WM_MOUSEMOVE, 20, 100, MK_LBUTTON);
    EXPECT_TRUE(window.owner.captured);
    EXPECT_EQ(window.manager.GetTrackRect(), (plat::Rect{0, 75, 100, 150}));
    EXPECT_NE(window.owner.image, before); // the focus frame
    window.owner.Mouse(WM_LBUTTONUP, 20, 100);
    EXPECT_FALSE(window.owner.captured);
    ClientDC dc(&window.owner);
    window.manager.PrepareDC(*dc);
    EXPECT_EQ(label->GetRect(*dc), (plat::Rect{0, -500, 500, -1000}));
    EXPECT_TRUE(window.manager.IsModified());

    // An unchanged frame and an inverted one change nothing.
    window.owner.Redraw();
    const QImage placed = window.owner.image;
    window.manager.SetModified(false);
    window.owner.Drag({50, 100}, {{80, 120}, {50, 100}});
    EXPECT_EQ(label->GetRect(*dc), (plat::Rect{0, -500, 500, -1000}));
    window.owner.Drag({1, 110}, {{250, 110}}); // the left edge dragged across the right one
    EXPECT_EQ(label->GetRect(*dc), (plat::Rect{0, -500, 500, -1000}));
    EXPECT_FALSE(window.manager.IsModified());
    EXPECT_EQ(window.owner.image, placed); // frames erased again

    // Resizing past the edge clips the dragged edge.
    window.owner.Drag({99, 110}, {{450, 110}});
    EXPECT_EQ(label->GetRect(*dc), (plat::Rect{0, -500, 2000, -1000}));
}

TEST(LabelDragGuides, RedStripInsideTheAlignedLabelAndTheTieOnRelease)
{
    struct Case {
        bool topFixed;
        bool tied;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        Window window;
        auto* other = window.Add(std::make_unique<SolidLabel>(&window.manager, RGB(0, 0, 255)));
        other->SetPosition(1000, -500, 1600, -1000); // (200, 75)-(320, 150)
        auto* moved = window.Add(std::make_unique<SolidLabel>(&window.manager, RGB(0, 255, 0)));
        moved->SetLeft(1000);
        moved->SetRight(1500);
        moved->SetBottom(-1800);
        moved->content = QSize(500, 400); // its top follows the content: row 210
        if (c.topFixed)
            moved->SetTop(-1400);
        window.owner.Redraw();

        // Up by 60 pixels: the moved label's top meets the other label's bottom at row 150.
        window.owner.Mouse(WM_MOUSEMOVE, 250, 240);
        window.owner.Mouse(WM_LBUTTONDOWN, 250, 240, MK_LBUTTON);
        window.owner.Mouse(WM_MOUSEMOVE, 250, 180, MK_LBUTTON);
        const CLabelManager::Guide& guide = window.manager.GetGuide(CLabelManager::TopGuide);
        EXPECT_EQ(guide.label, other);
        EXPECT_EQ(guide.matched, LABEL_BOTTOM);
        EXPECT_EQ(guide.from, 200);
        EXPECT_EQ(guide.to, 300);
        const QRgb red = qRgb(255, 0, 0);
        EXPECT_EQ(window.owner.image.pixel(250, 149), red); // the last row of the other label
        EXPECT_EQ(window.owner.image.pixel(250, 150), red);
        EXPECT_EQ(CountPixels(window.owner.image, {200, 148, 300, 152}, red), 200);

        window.owner.Mouse(WM_LBUTTONUP, 250, 180);
        EXPECT_EQ(CountPixels(window.owner.image, {0, 0, 400, 300}, red), 0);
        EXPECT_EQ(other->GetCoord(LABEL_BOTTOM).GetAnchorLabel(), c.tied ? moved : nullptr);
        EXPECT_EQ(window.Pixels(moved), (plat::Rect{200, 150, 300, 210}));
        EXPECT_EQ(window.Pixels(other), (plat::Rect{200, 75, 320, 150}));
    }
}

TEST(LabelDragGuides, NoTieThatWouldMakeABorderFollowItself)
{
    // `other`: top following its content, bottom fixed (rows 90 to 150). `moved`: top fixed, bottom
    // following its content, as high. Moved onto the same rows, its top ties to the other's top;
    // tying the other's bottom to the moved bottom as well would make both follow each other.
    Window window;
    auto* other = window.Add(std::make_unique<SolidLabel>(&window.manager));
    other->SetLeft(0);
    other->SetRight(2000);
    other->SetBottom(-1000);
    other->content = QSize(2000, 400);
    auto* moved = window.Add(std::make_unique<SolidLabel>(&window.manager));
    moved->SetLeft(1000);
    moved->SetRight(1500);
    moved->SetTop(-1400); // rows 210 to 270
    moved->content = QSize(500, 400);
    window.owner.Redraw();
    window.owner.Drag({250, 240}, {{250, 120}});
    EXPECT_EQ(moved->GetCoord(LABEL_TOP).GetAnchorLabel(), other);
    EXPECT_EQ(other->GetCoord(LABEL_BOTTOM).GetAnchorLabel(), nullptr);
    EXPECT_EQ(window.Pixels(moved), (plat::Rect{200, 90, 300, 150}));
}
