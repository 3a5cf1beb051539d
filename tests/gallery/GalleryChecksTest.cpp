// The gallery's checker names the faults a user would see: small windows broken on purpose, each
// expected to be reported with its fault.

#include "tests/gallery/GalleryChecks.h"
#include "tests/gallery/FaultList.h"
#include "tests/gallery/Gallery.h"
#include "tests/graph_ui/GraphUiTestSupport.h"

#include "graph/ui/LabelManager.h"
#include "graph/ui/LabelView.h"
#include "graph/ui/TextLabel.h"
#include "platform/core/PlatformTypes.h"
#include "platform/ui/DialogBase.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

using gallery_test::All;
using gallery_test::Names;

// A window of 300 by 200 pixels, built by the case and shown.
struct Broken {
    const char* name;
    std::function<void(QWidget& window)> build;
    const char* fault; // a part of the fault the checker must name
    // The window the case builds in, where it is not a plain widget.
    std::function<std::unique_ptr<QWidget>()> make = nullptr;
};

// A tool bar across the top of the window.
QToolBar* ToolBar(QWidget& window)
{
    auto* bar = new QToolBar(&window);
    bar->setGeometry(0, 0, 300, 40);
    return bar;
}

QIcon AnIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::darkBlue);
    return QIcon(pixmap);
}

TEST(GalleryChecks, EachBrokenWindowIsNamedWithItsFault)
{
    const QSize screen(800, 600);
    const Broken cases[] = {
        {"overlapping siblings",
         [](QWidget& window) {
             (new QPushButton("First", &window))->setGeometry(10, 10, 120, 30);
             (new QPushButton("Second", &window))->setGeometry(60, 20, 120, 30);
         },
         "overlaps"},
        {"cut label",
         [](QWidget& window) {
             (new QLabel("A label whose text is far longer than its room", &window))
                 ->setGeometry(10, 10, 60, 20);
         },
         "label cut"},
        {"cut wrapped label",
         [](QWidget& window) {
             auto* label = new QLabel("A wrapped text that needs several lines at this width", &window);
             label->setWordWrap(true);
             label->setGeometry(10, 10, 80, 16);
         },
         "word-wrapped label cut"},
        {"button out of reach",
         [](QWidget& window) {
             (new QPushButton("Hidden", &window))->setGeometry(10, 10, 100, 30);
             // A panel laid over it afterwards takes its clicks.
             auto* panel = new QWidget(&window);
             panel->setGeometry(0, 0, 200, 100);
             panel->raise();
         },
         "button not reachable at its centre"},
        {"button outside its parent",
         [](QWidget& window) { (new QPushButton("Away", &window))->setGeometry(250, 180, 100, 30); },
         "outside its parent"},
        {"label outside its parent",
         [](QWidget& window) { (new QLabel("Text", &window))->setGeometry(-30, 10, 60, 20); },
         "outside its parent"},
        {"button without a text",
         [](QWidget& window) { (new QPushButton(&window))->setGeometry(10, 10, 100, 30); },
         "button without a text or an icon"},
        {"cut combo box text",
         [](QWidget& window) {
             auto* combo = new QComboBox(&window);
             combo->addItem("A choice with a long name that does not fit");
             combo->setGeometry(10, 10, 70, 24);
         },
         "combo box text"},
        {"cut tab",
         [](QWidget& window) {
             auto* tabs = new QTabBar(&window);
             tabs->setElideMode(Qt::ElideRight);
             tabs->setUsesScrollButtons(false);
             tabs->addTab("The first page with a long title");
             tabs->addTab("The second page with a long title");
             tabs->setGeometry(10, 10, 120, 30);
         },
         "tab \"The first page with a long title\" cut in"},
        {"tab beyond its bar",
         [](QWidget& window) {
             auto* tabs = new QTabBar(&window);
             tabs->setElideMode(Qt::ElideNone);
             tabs->setUsesScrollButtons(false);
             tabs->addTab("First");
             tabs->addTab("Second");
             tabs->addTab("Third");
             tabs->setGeometry(10, 10, 80, 30);
         },
         "tab \"Third\" beyond its bar"},
        {"tabs that scroll in a window the screen has room to widen",
         [](QWidget& window) {
             auto* tabs = new QTabBar(&window);
             tabs->setElideMode(Qt::ElideNone);
             tabs->setUsesScrollButtons(true);
             for (const char* title : {"Translation", "Rotation", "Hammer", "Crank press", "Torsion stand"})
                 tabs->addTab(title);
             tabs->setGeometry(10, 10, 280, 30);
         },
         "beyond its bar"},
        {"label over a label",
         [](QWidget& window) {
             (new QLabel("Thickness", &window))->setGeometry(10, 10, 100, 20);
             (new QLabel("Width", &window))->setGeometry(60, 15, 100, 20);
         },
         "overlaps QLabel \"Width\""},
        {"dialog button inside scrolled content",
         [](QWidget& window) {
             // Content taller than any screen: the dialog kit scrolls it as the dialog opens, and an
             // OK button laid out with the content rather than in the dialog's bottom row goes along.
             auto& dialog = dynamic_cast<plat::DialogBase&>(window);
             auto* column = new QVBoxLayout(&dialog);
             auto* content = new QWidget(&dialog);
             content->setMinimumHeight(4000);
             column->addWidget(content);
             column->addWidget(dialog.AddControl(IDOK, new QPushButton("OK", &dialog)));
         },
         "dialog button scrolls with the content", [] { return std::make_unique<plat::DialogBase>(); }},
        {"button out of reach in scrolled content",
         [](QWidget& window) {
             auto* area = new QScrollArea(&window);
             area->setGeometry(0, 0, 300, 200);
             auto* content = new QWidget;
             content->resize(260, 1000);
             (new QPushButton("Far down", content))->setGeometry(10, 900, 100, 30);
             // Scrolled into view, the button is still under a panel.
             (new QWidget(content))->setGeometry(0, 880, 260, 80);
             area->setWidget(content);
         },
         "button not reachable at its centre: QPushButton \"Far down\""},
        {"cut label on a tool bar",
         [](QWidget& window) {
             auto* label = new QLabel("A label far longer than its room");
             label->setFixedWidth(40);
             ToolBar(window)->addWidget(label);
         },
         "label cut"},
        {"cut combo box text on a tool bar",
         [](QWidget& window) {
             auto* combo = new QComboBox;
             combo->addItem("A choice with a long name that does not fit");
             combo->setFixedWidth(60);
             ToolBar(window)->addWidget(combo);
         },
         "combo box text"},
        {"cut tool button text",
         [](QWidget& window) {
             QToolBar* bar = ToolBar(window);
             bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
             QAction* action = bar->addAction("A command with a long name");
             bar->widgetForAction(action)->setFixedWidth(30);
         },
         "tool button text cut"},
        {"tool button without an icon", [](QWidget& window) { ToolBar(window)->addAction("Print"); },
         "tool button without an icon"},
        {"tool button out of reach",
         [](QWidget& window) {
             ToolBar(window)->addAction(AnIcon(), "Print");
             auto* panel = new QWidget(&window);
             panel->setGeometry(0, 0, 300, 60);
             panel->raise();
         },
         "tool button not reachable at its centre"},
        {"window larger than the screen", [](QWidget& window) { window.resize(900, 700); },
         "larger than the screen"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<QWidget> window = c.make ? c.make() : std::make_unique<QWidget>();
        window->resize(300, 200);
        c.build(*window);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        const std::vector<std::string> faults = gallery::CheckWindow(window.get(), screen);
        EXPECT_TRUE(Names(faults, c.fault)) << "expected \"" << c.fault << "\" among:" << All(faults);
    }
}

TEST(GalleryChecks, AWellMadeWindowHasNoFault)
{
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->addWidget(new QLabel("Name of the rolling process", &window));
    auto* combo = new QComboBox(&window);
    combo->addItems({"round", "square"});
    column->addWidget(combo);
    column->addWidget(new QPushButton("OK", &window));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const std::vector<std::string> faults = gallery::CheckWindow(&window, QSize(800, 600));
    EXPECT_TRUE(faults.empty()) << All(faults);
}

// What lies below the fold of a scrolled part is reached by scrolling; the part is scrolled back, so
// the picture shows what the user sees first.
TEST(GalleryChecks, AButtonBelowTheFoldOfAScrolledPartIsReachable)
{
    QWidget window;
    window.resize(300, 200);
    auto* area = new QScrollArea(&window);
    area->setGeometry(0, 0, 300, 200);
    auto* content = new QWidget;
    content->resize(260, 1000);
    (new QPushButton("Far down", content))->setGeometry(10, 900, 100, 30);
    area->setWidget(content);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const std::vector<std::string> faults = gallery::CheckWindow(&window, QSize(800, 600));
    EXPECT_FALSE(Names(faults, "not reachable")) << All(faults);
    EXPECT_EQ(area->verticalScrollBar()->value(), 0);
}

// Tabs too many for a window as wide as the screen are reached through the bar's scroll buttons.
TEST(GalleryChecks, TabsThatScrollOnAScreenTooNarrowForThemPass)
{
    QWidget window;
    window.resize(300, 200);
    auto* tabs = new QTabBar(&window);
    tabs->setElideMode(Qt::ElideNone);
    tabs->setUsesScrollButtons(true);
    for (const char* title : {"Translation", "Rotation", "Hammer", "Crank press", "Torsion stand"})
        tabs->addTab(title);
    tabs->setGeometry(10, 10, 280, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const std::vector<std::string> faults = gallery::CheckWindow(&window, window.frameGeometry().size());
    EXPECT_FALSE(Names(faults, "beyond its bar")) << All(faults);
    EXPECT_FALSE(Names(faults, "cut in")) << All(faults);
}

// A dialog whose content the kit scrolls keeps the buttons of its bottom row in view.
TEST(GalleryChecks, TheBottomRowOfAScrolledDialogStaysInView)
{
    plat::DialogBase dialog;
    auto* column = new QVBoxLayout(&dialog);
    auto* content = new QWidget(&dialog);
    content->setMinimumHeight(4000);
    column->addWidget(content);
    dialog.AddOkCancelButtons();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_NE(dialog.findChild<QScrollArea*>(), nullptr);
    const std::vector<std::string> faults = gallery::CheckWindow(&dialog, dialog.screen()->size());
    EXPECT_FALSE(Names(faults, "scrolls with the content")) << All(faults);
    EXPECT_FALSE(Names(faults, "not reachable")) << All(faults);
}

// A window as large as the screen may come out one pixel larger on a scaled screen, whole scales
// too, where its size and its frame margins in device pixels round apart; at 100 % it may not, and
// two pixels are too many at any scale.
TEST(GalleryChecks, AWindowOnePixelOverTheScreenPassesOnlyAtAScaledScreen)
{
    QWidget window;
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const qreal ratio = window.devicePixelRatioF();
    const QSize outer = window.frameGeometry().size();
    EXPECT_EQ(Names(gallery::CheckWindow(&window, outer - QSize(1, 1)), "larger than the screen"),
              ratio == 1.0)
        << "at the scale " << ratio;
    EXPECT_TRUE(Names(gallery::CheckWindow(&window, outer - QSize(2, 2)), "larger than the screen"))
        << "at the scale " << ratio;
    EXPECT_FALSE(Names(gallery::CheckWindow(&window, outer), "larger than the screen"));
}

// A main window maximised on the screen passes, at every scale.
TEST(GalleryChecks, AMaximisedMainWindowIsNoLargerThanTheScreen)
{
    QMainWindow window;
    window.setCentralWidget(new QWidget);
    window.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const std::vector<std::string> faults = gallery::CheckWindow(&window, window.screen()->availableSize());
    EXPECT_FALSE(Names(faults, "larger than the screen"))
        << All(faults) << " at the scale " << window.devicePixelRatioF();
}

// What Qt warns of while a window is made becomes a fault of that window.
TEST(GalleryChecks, AQtWarningIsAFaultOfTheWindow)
{
    gallery::Gallery gallery;
    gallery.TakeWarnings("before");
    // A tab order between a window's edit and another window's is refused with a warning.
    QWidget window;
    QWidget other;
    auto* name = new QLineEdit(&window);
    QWidget::setTabOrder(name, new QLineEdit(&other));
    gallery.TakeWarnings("window");
    const auto found = gallery.Faults().find("window");
    ASSERT_NE(found, gallery.Faults().end());
    EXPECT_TRUE(Names(found->second, "Qt warning: QWidget::setTabOrder")) << All(found->second);
    // Taken once: the next window starts clean.
    gallery.TakeWarnings("next");
    EXPECT_EQ(gallery.Faults().count("next"), 0u);
}

// A window counts as met only once it was shown and checked.
TEST(GalleryChecks, AWindowNeverShownIsNotMet)
{
    gallery::Gallery gallery;
    QLabel hidden("Never shown");
    gallery.Look(&hidden);
    EXPECT_EQ(gallery.Seen().count("QLabel"), 0u);
    const auto found = gallery.Faults().find("QLabel");
    ASSERT_NE(found, gallery.Faults().end());
    EXPECT_TRUE(Names(found->second, "not shown")) << All(found->second);
}

// A line graph window of 400 x height in parent, shown; nullptr when it could not be made.
C2DView* ShowLineGraphView(QWidget& parent, int height, const char* title = nullptr)
{
    parent.resize(400, height);
    auto* view = new C2DView;
    if (!view->Create(&parent))
        return nullptr;
    view->GetWidget()->resize(400, height);
    view->SetGraphSet(gui_test::LineSet({50}).release());
    if (title)
        view->GetGraphSet()->SetTitle(title);
    view->OnInitialUpdate();
    parent.show();
    if (!QTest::qWaitForWindowExposed(&parent))
        return nullptr;
    return view;
}

// A text box of a graph window placed past the window's edge.
TEST(GalleryChecks, AGraphLabelOutsideItsViewIsNamed)
{
    QWidget parent;
    C2DView* view = ShowLineGraphView(parent, 300);
    ASSERT_NE(view, nullptr);
    CLabelManager* manager = view->GetLabelManager();
    ASSERT_NE(manager, nullptr);
    auto text = std::make_unique<CTextLabel>(manager);
    text->AddToken(std::make_unique<CRow>("far away"));
    text->SetPosition(-200000, -200000, 200000, 200000);
    manager->AddLabel(std::move(text));
    const std::vector<std::string> faults = gallery::CheckViewLabels(*view);
    EXPECT_TRUE(Names(faults, "reaches outside the window")) << All(faults);
    EXPECT_TRUE(Names(faults, "lies over the plot")) << All(faults);
    view->DestroyWindow();
}

// Two text boxes stacked at one side of a graph window, one over the other: a fault in a window
// tall enough for both and in one too short for them alike (a short window cuts its labels, it
// never lays them over each other).
TEST(GalleryChecks, LabelsOverEachOtherAreNamedWhateverTheWindowsHeight)
{
    for (const int height : {600, 120}) {
        SCOPED_TRACE(height);
        QWidget parent;
        C2DView* view = ShowLineGraphView(parent, height);
        ASSERT_NE(view, nullptr);
        CLabelManager* manager = view->GetLabelManager();
        for (int box = 0; box < 2; ++box) {
            auto text = std::make_unique<CTextLabel>(manager);
            for (int row = 0; row < 4; ++row)
                text->AddToken(std::make_unique<CRow>("row " + std::to_string(row)));
            // Both at the right edge, the second one lowered into the first.
            text->SetPosition(1500, box == 0 ? 0 : -300, 2000, box == 0 ? -600 : -900);
            manager->AddLabel(std::move(text));
        }
        const std::vector<std::string> faults = gallery::CheckViewLabels(*view);
        EXPECT_TRUE(Names(faults, "lies over plat::")) << All(faults);
        view->DestroyWindow();
    }
}

// A text box over the title of a graph window is named in a window of any height, down to the
// shortest one that still shows its title (a shorter one gives the title's room to the plot).
TEST(GalleryChecks, ALabelOverTheTitleIsNamedWhateverTheWindowsHeight)
{
    for (const int height : {600, 180}) {
        SCOPED_TRACE(height);
        QWidget parent;
        C2DView* view = ShowLineGraphView(parent, height, "A title under a box");
        ASSERT_NE(view, nullptr);
        CLabelManager* manager = view->GetLabelManager();
        auto text = std::make_unique<CTextLabel>(manager);
        for (int row = 0; row < 8; ++row)
            text->AddToken(std::make_unique<CRow>("row " + std::to_string(row)));
        text->SetPosition(600, 0, 1400, -1000);
        manager->AddLabel(std::move(text));
        const std::vector<std::string> faults = gallery::CheckViewLabels(*view);
        ASSERT_TRUE(view->GetGraphSet()->IsTitleShown());
        EXPECT_TRUE(Names(faults, "lies over the title")) << All(faults);
        view->DestroyWindow();
    }
}

// A graph window too short for a plot of its curves is named; one tall enough is not.
TEST(GalleryChecks, APanelWhoseCurvesHaveNoPlotOfUsableHeightIsNamed)
{
    const struct {
        int height;
        bool named;
    } windows[] = {{40, true}, {80, true}, {400, false}};
    for (const auto& window : windows) {
        SCOPED_TRACE(window.height);
        QWidget parent;
        C2DView* view = ShowLineGraphView(parent, window.height, "Curves");
        ASSERT_NE(view, nullptr);
        const std::vector<std::string> faults = gallery::CheckViewLabels(*view);
        EXPECT_EQ(Names(faults, "plot"), window.named) << All(faults);
        view->DestroyWindow();
    }
}

} // namespace

namespace {

// A text box of rows at the given place (logical units of the window: 2000 across, 2000 down).
void AddBox(CLabelManager& manager, const std::vector<std::string>& rows, int left, int top, int right,
            int bottom)
{
    auto text = std::make_unique<CTextLabel>(&manager);
    for (const std::string& row : rows)
        text->AddToken(std::make_unique<CRow>(row));
    text->SetPosition(left, top, right, bottom);
    manager.AddLabel(std::move(text));
}

// A box's rows are whole only where the box holds each row's whole text and the window holds the
// box: a box shorter than its rows, a row wider than its box, and a box past the window's edge each
// name the rows they cut; a box with room for its rows names none.
TEST(GalleryChecks, TextRowsABoxOrTheWindowCutsAreNamed)
{
    const std::vector<std::string> values = {"Final properties",     "    Ferrite = 80.0",
                                             "    Pearlite = 20.0",  "    Bainite = 0.0",
                                             "    Martensite = 0.0", "    Rm = 420 MPa"};
    const struct {
        const char* what;
        int height;
        std::vector<std::string> rows;
        int left, top, right, bottom;
        const char* named; // a part of the fault, or nullptr for none
    } cases[] = {
        {"room for every row", 600, values, 1200, -1000, 2000, -1900, nullptr},
        {"a box shorter than its rows", 200, values, 1200, -1700, 2000, -2000,
         "row \"Rm = 420 MPa\" out of sight"},
        {"a box cut through a row", 200, values, 1200, -1450, 2000, -2000, "cut"},
        {"a row wider than its box",
         600,
         {"Re = 300 MPa and a long note after it"},
         1700,
         -1000,
         2000,
         -1900,
         "row \"Re = 300 MPa and a long note after it\" cut"},
        {"a box past the window's right edge",
         600,
         {"Ms = 420"},
         1950,
         -1000,
         2600,
         -1900,
         "row \"Ms = 420\""},
        {"a box below the window's bottom", 600, values, 1200, -1800, 2000, -2600, "row \"Rm = 420 MPa\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget parent;
        C2DView* view = ShowLineGraphView(parent, c.height);
        ASSERT_NE(view, nullptr);
        CLabelManager* manager = view->GetLabelManager();
        AddBox(*manager, c.rows, c.left, c.top, c.right, c.bottom);
        const std::vector<std::string> faults = gallery::CheckTextRows(*manager, "window");
        if (c.named)
            EXPECT_TRUE(Names(faults, c.named)) << All(faults);
        else
            EXPECT_TRUE(faults.empty()) << All(faults);
        view->DestroyWindow();
    }
}

} // namespace
