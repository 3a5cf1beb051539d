// The label base: borders that follow the content, anchors that follow and freeze, handles and hit
// codes, automatic width and height, the data object's list.

#include "GraphUiTestSupport.h"

using namespace gui_test;

namespace {

// The label's borders (left, top, right, bottom) in logical units.
plat::Rect LogicalRect(Window& window, CLabel* label)
{
    ClientDC dc(&window.owner);
    window.manager.PrepareDC(*dc);
    return label->GetRect(*dc);
}

} // namespace

TEST(LabelRect, FreeBordersFollowTheContentInsideTheSpace)
{
    struct Case {
        const char* what;
        QSize content;
        plat::Rect expected;
    };
    const Case cases[] = {
        {"top -100, height 300", {400, 300}, {100, -100, 500, -400}},
        {"a bottom past the space stops at -2000", {400, 2000}, {100, -100, 500, -2000}},
    };
    for (const Case& c : cases) {
        Window window;
        auto* label = window.Add(std::make_unique<SolidLabel>(&window.manager));
        label->SetTop(-100);
        label->SetLeft(100);
        label->content = c.content;
        EXPECT_EQ(LogicalRect(window, label), c.expected) << c.what;
    }
    Window window;
    auto* label = window.Add(std::make_unique<SolidLabel>(&window.manager));
    label->SetRight(50);
    label->SetTop(0);
    label->content = QSize(200, 100);
    EXPECT_EQ(LogicalRect(window, label).left, 0); // not -150
    ClientDC dc(&window.owner);
    EXPECT_EQ(label->GetLeftValue(*dc), 0);
    EXPECT_EQ(label->GetBottomValue(*dc), -100);
}

TEST(LabelAnchors, FollowTheAnchorAndFreezeWhenItsBordersMove)
{
    Window window;
    auto* anchor = window.Add(std::make_unique<SolidLabel>(&window.manager));
    anchor->SetPosition(0, -200, 500, -600);
    auto* follower = window.Add(std::make_unique<SolidLabel>(&window.manager));
    follower->SetLeft(600);
    follower->SetRight(900);
    follower->SetBottom(-1500);
    follower->AnchorTop(anchor, LABEL_TOP);
    EXPECT_EQ(LogicalRect(window, follower).top, -200);

    // A move of the anchor's right border (flag 8) keeps the top anchor; one of its top (flag 1)
    // fixes the follower's top where it was and lets go.
    anchor->SetRight(700);
    EXPECT_EQ(follower->GetCoord(LABEL_TOP).GetAnchorLabel(), anchor);
    anchor->SetTop(-300);
    EXPECT_EQ(follower->GetCoord(LABEL_TOP).GetAnchorLabel(), nullptr);
    EXPECT_TRUE(follower->IsTopFixed());
    EXPECT_EQ(LogicalRect(window, follower).top, -200);

    follower->AnchorBottom(anchor, LABEL_BOTTOM);
    follower->AnchorLeft(anchor, LABEL_RIGHT);
    EXPECT_EQ(LogicalRect(window, follower), (plat::Rect{700, -200, 900, -600}));
    anchor->SetBottom(-700);
    EXPECT_EQ(follower->GetCoord(LABEL_BOTTOM).GetAnchorLabel(), nullptr);

    // Hiding the anchor freezes every border tied to it.
    window.manager.ShowLabel(anchor, false);
    EXPECT_EQ(follower->GetCoord(LABEL_LEFT).GetAnchorLabel(), nullptr);
    EXPECT_EQ(LogicalRect(window, follower), (plat::Rect{700, -200, 900, -600}));

    CLabelCoord coord;
    coord.SetAnchor(anchor, 3); // not a border kind
    ClientDC dc(&window.owner);
    EXPECT_EQ(coord.GetValue(*dc), -1);
}

TEST(LabelHandles, HitCodesOfThePointsOfALabel)
{
    // A label on (100, 75)-(300, 225) pixels; a handle is 140 HIMETRIC = 5 pixels at 96 dpi.
    Window window;
    auto* label = window.Add(std::make_unique<SolidLabel>(&window.manager));
    label->SetPosition(500, -500, 1500, -1500);
    struct Case {
        QPoint point;
        int code;
    };
    const Case cases[] = {
        {{99, 100}, 0},  {{100, 75}, 2},  {{299, 75}, 3},  {{299, 224}, 4}, {{100, 224}, 5}, {{200, 76}, 6},
        {{200, 224}, 7}, {{100, 150}, 8}, {{299, 150}, 9}, {{200, 150}, 1}, {{300, 150}, 0}, {{200, 73}, 0},
    };
    ClientDC dc(&window.owner);
    window.manager.PrepareDC(*dc);
    for (const Case& c : cases)
        EXPECT_EQ(label->HitTest(*dc, c.point.x(), c.point.y()), c.code) << c.point.x() << "," << c.point.y();
    plat::Rect handle{1, 2, 3, 4};
    label->GetHandleRect(*dc, 10, handle);
    EXPECT_EQ(handle, (plat::Rect{1, 2, 3, 4}));
    label->GetHandleRect(*dc, 6, handle);
    EXPECT_EQ(handle, (plat::Rect{100, 73, 300, 77}));
}

TEST(LabelCommands, AutoSizeAsksOnlyWhenBothBordersAreFixed)
{
    Window window;
    auto* label = window.Add(std::make_unique<SolidLabel>(&window.manager));
    label->SetRight(1000);
    label->SetPosition(400, -100, 1000, -500);
    label->FreeLeft();
    label->content = QSize(300, 100);
    {
        DialogScript dialogs;
        label->OnAutoWidth(); // left free: fixed where it is, no question
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_TRUE(label->IsLeftFixed());
        EXPECT_EQ(LogicalRect(window, label).left, 700);
        EXPECT_TRUE(window.manager.IsModified());
    }
    window.manager.SetModified(false);
    {
        DialogScript dialogs; // Cancel
        label->OnAutoHeight();
        EXPECT_EQ(dialogs.shown, (std::vector<unsigned>{IDD_FIXED_BORDER}));
        EXPECT_TRUE(label->IsTopFixed() && label->IsBottomFixed());
        EXPECT_FALSE(window.manager.IsModified());
    }
    {
        DialogScript dialogs;
        bool horizontal = true;
        int preselected = -1;
        dialogs.answers.push_back([&](GraphDialogRequest& request) {
            auto* data = std::get<FixedBorderDialogData*>(request.data);
            horizontal = data->horizontal;
            preselected = data->chosen;
            return IDOK; // "Bottom" keeps its place: the top follows the content
        });
        label->OnAutoHeight();
        EXPECT_FALSE(horizontal);
        EXPECT_EQ(preselected, 1);
        EXPECT_FALSE(label->IsTopFixed());
        EXPECT_EQ(LogicalRect(window, label).top, -400);
        EXPECT_TRUE(window.manager.IsModified());
    }
}

TEST(LabelData, TheLastLabelTakesItsDataObjectAlong)
{
    // A data object deleting itself cannot be watched directly; a subclass tells.
    struct Watched : CLabelData {
        explicit Watched(bool* gone) : gone(gone) {}
        ~Watched() override { *gone = true; }
        bool* gone;
    };
    bool gone = false;
    auto* data = new Watched(&gone);
    {
        SolidLabel first;
        first.SetData(data);
        {
            SolidLabel second;
            second.SetData(data);
            EXPECT_EQ(data->GetLabelCount(), 2);
        }
        EXPECT_FALSE(gone);
    }
    EXPECT_TRUE(gone);

    bool kept = false;
    Watched owned(&kept);
    owned.SetAutoDelete(false);
    {
        SolidLabel label;
        label.SetData(&owned);
    }
    EXPECT_FALSE(kept);
    EXPECT_EQ(owned.GetLabelCount(), 0);
}
