// Tool tips: Symbol-font runs, placement at the screen edges, and the timing between tools. The
// timers are read, not waited for; their work is run by hand.

#include "GraphUiTestSupport.h"

#include "graph/ui/ToolTipWnd.h"

using namespace gui_test;

TEST(ToolTipText, SymbolRunsBetweenAngleBrackets)
{
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, bool>> runs;
    };
    const Case cases[] = {
        {"a<a>b", {{"a", false}, {"\u03b1", true}, {"b", false}}},
        {"5 <m", {{"5 <m", false}}},
        {"<D>T = 5", {{"\u0394", true}, {"T = 5", false}}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, bool>> runs;
        for (const TipTextRun& run : CToolTipCtrlEx::SplitRuns(c.text))
            runs.emplace_back(run.text, run.symbol);
        EXPECT_EQ(runs, c.runs) << c.text;
    }
    // The width is that of the runs as drawn.
    EXPECT_EQ(CToolTipCtrlEx::MeasureText("a<a>b"), CToolTipCtrlEx::MeasureText("a\u03b1b"));
    EXPECT_EQ(CToolTipCtrlEx::NormalFont().lfHeight, -11); // 8 points at 96 dpi
}

namespace {

struct Tips {
    Tips()
    {
        control.Create(&owner, 0, true, 240);
        tip = owner.tips.back();
        control.SetNotifyHandler([this](int code) { notes.push_back(code); });
        const std::string first = "first";
        const std::string second = "second";
        const QRect a(0, 0, 100, 100);
        const QRect b(100, 0, 100, 100);
        control.AddTool(&owner, &first, &a, 1);
        control.AddTool(&owner, &second, &b, 2);
    }
    void Move(int x, int y)
    {
        CToolTipCtrlEx::Message message{&owner, WM_MOUSEMOVE, 0, plat::MakeLParam(x, y),
                                        owner.ClientToScreen({x, y})};
        control.RelayEvent(message);
    }
    void Press(int x, int y)
    {
        CToolTipCtrlEx::Message message{&owner, WM_LBUTTONDOWN, MK_LBUTTON, plat::MakeLParam(x, y),
                                        owner.ClientToScreen({x, y})};
        control.RelayEvent(message);
    }

    FakeOwner owner;
    CToolTipCtrlEx control;
    FakeTipWindow* tip = nullptr;
    std::vector<int> notes;
};

} // namespace

TEST(ToolTipTiming, HalfTheDelayFromOneToolToTheNext)
{
    Tips tips;
    tips.Move(50, 50);
    EXPECT_EQ(tips.control.ShowTimerInterval(), 500);
    EXPECT_TRUE(tips.control.HasCapture());
    EXPECT_FALSE(tips.tip->visible);
    tips.control.OnShowTimer();
    EXPECT_TRUE(tips.tip->visible);
    EXPECT_EQ(tips.tip->text, "first");
    EXPECT_EQ(tips.control.HideTimerInterval(), 5000);
    EXPECT_EQ(tips.notes, (std::vector<int>{TTN_SHOWN}));

    // Onto the next tool: hidden at once, the next tip after 250 ms.
    tips.Move(150, 50);
    EXPECT_FALSE(tips.tip->visible);
    EXPECT_EQ(tips.control.ShowTimerInterval(), 250);
    EXPECT_FALSE(tips.control.IsHideTimerRunning());
    tips.control.OnShowTimer();
    EXPECT_EQ(tips.tip->text, "second");
    EXPECT_EQ(tips.notes, (std::vector<int>{TTN_SHOWN, TTN_HIDDEN, TTN_SHOWN}));

    // A button press hides the tip and stops both timers; the next move over the same tool starts
    // the full delay again.
    tips.Press(150, 50);
    EXPECT_FALSE(tips.tip->visible);
    EXPECT_FALSE(tips.control.IsShowTimerRunning());
    EXPECT_FALSE(tips.control.IsHideTimerRunning());
    EXPECT_FALSE(tips.control.HasCapture());
    tips.Move(160, 50);
    EXPECT_EQ(tips.control.ShowTimerInterval(), 500);

    // The display time ends the tip; leaving every tool resets.
    tips.control.OnShowTimer();
    tips.control.OnHideTimer();
    EXPECT_FALSE(tips.tip->visible);
    EXPECT_FALSE(tips.control.IsShown());
    tips.Move(250, 50);
    EXPECT_EQ(tips.control.GetCurrentTool(), nullptr);
}

TEST(ToolTipTiming, RemovingTheCurrentToolHidesItsTip)
{
    Tips tips;
    tips.Move(50, 50);
    tips.control.OnShowTimer();
    ASSERT_TRUE(tips.tip->visible);
    EXPECT_TRUE(tips.control.DelTool(&tips.owner, 1));
    EXPECT_FALSE(tips.tip->visible);
    EXPECT_EQ(tips.control.GetCurrentTool(), nullptr);
    EXPECT_FALSE(tips.control.DelTool(&tips.owner, 1));
    // An inactive window shows no tips.
    tips.owner.active = false;
    tips.Move(150, 50);
    EXPECT_FALSE(tips.control.IsShowTimerRunning());
}

TEST(ToolTipPlacement, KeptOnTheScreen)
{
    Tips tips; // screen 1280 x 1024, cursor 32 pixels: the tip goes 19 pixels below the point
    tips.Move(50, 50);
    tips.control.OnShowTimer();
    const QSize size = tips.control.GetTipSize();
    EXPECT_EQ(size.width(), CToolTipCtrlEx::MeasureText("first") + 6);
    EXPECT_EQ(size, tips.tip->size);
    struct Case {
        QPoint point;
        unsigned style;
        QPoint expected;
    };
    const Case cases[] = {
        {{300, 200}, 0, {300, 219}},
        {{1270, 200}, 0, {1280 - size.width(), 219}},
        {{300, 1015}, 0, {300, 1015 - size.height()}},
        {{-5, -30}, 0, {0, 0}},
        {{300, 200}, TTS_CENTER_ON_CURSOR, {300 - size.width() / 2, 219}},
        {{300, 200}, TTS_RIGHT_AT_CURSOR, {300 - size.width(), 219}},
    };
    for (const Case& c : cases) {
        FakeOwner owner;
        CToolTipCtrlEx control;
        control.Create(&owner, c.style, true, 240);
        const std::string text = "first";
        control.SetCurrentTool(control.AddTool(&owner, &text, nullptr, 1));
        control.ShowAt(c.point);
        EXPECT_EQ(control.GetTipPosition(), c.expected) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(owner.tips.back()->position, c.expected);
    }
}

TEST(ToolTipWindow, PaintsTheRunsOnTheTipColour)
{
    ToolTipWnd window;
    const std::string text = "a<a>b";
    const QSize size(CToolTipCtrlEx::MeasureText(text) + 6, CToolTipCtrlEx::LineHeight() + 4);
    window.SetContent(text, 0, size);
    EXPECT_EQ(window.size(), size);
    EXPECT_TRUE(window.testAttribute(Qt::WA_ShowWithoutActivating));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    ToolTipWnd::PaintTip(painter, image.rect(), text, 0);
    painter.end();
    EXPECT_EQ(image.pixel(1, size.height() / 2), qRgb(255, 255, 225));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_GT(CountPixels(image, {3, 2, size.width() - 3, size.height() - 2}, qRgb(255, 255, 225)), 0);
}

// A tip's text is as large as other 8-point text of its screen, a scaled screen too (this test also
// runs at 200 % as test_graph_ui_scaled).
TEST(ToolTipOnScreen, TextAsLargeAsEightPointTextOfTheScreen)
{
    QWidget labels;
    labels.show();
    const double ratio = labels.devicePixelRatioF();
    ToolTipWnd window(ratio);
    const std::string text = "T = 1.250e+003";
    window.SetContent(text, 0,
                      QSize(CToolTipCtrlEx::MeasureText(text) + 6, CToolTipCtrlEx::LineHeight() + 4));
    QFont eightPoints = plat::ToQFont(CToolTipCtrlEx::NormalFont(), 1.0);
    eightPoints.setPointSize(8);
    const QFontMetricsF metrics(eightPoints);
    const double height = metrics.height() + 4 / ratio;
    const double width = metrics.horizontalAdvance(QString::fromStdString(text)) + 6 / ratio;
    // Hinting at whole pixel sizes leaves a few per cent between the two.
    EXPECT_NEAR(window.height() / height, 1.0, 0.1) << "pixel ratio " << ratio;
    EXPECT_NEAR(window.width() / width, 1.0, 0.1) << "pixel ratio " << ratio;
}
