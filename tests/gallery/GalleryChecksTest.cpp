// The gallery's checker names the faults a user would see: small windows broken on purpose, each
// expected to be reported with its fault.

#include "tests/gallery/GalleryChecks.h"
#include "tests/graph_ui/GraphUiTestSupport.h"

#include "graph/ui/LabelManager.h"
#include "graph/ui/LabelView.h"
#include "graph/ui/TextLabel.h"
#include "platform/core/PlatformTypes.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A window of 300 by 200 pixels, built by the case and shown.
struct Broken {
    const char* name;
    std::function<void(QWidget& window)> build;
    const char* fault; // a part of the fault the checker must name
};

bool Names(const std::vector<std::string>& faults, const std::string& part)
{
    for (const std::string& fault : faults) {
        if (fault.find(part) != std::string::npos)
            return true;
    }
    return false;
}

std::string All(const std::vector<std::string>& faults)
{
    std::string text;
    for (const std::string& fault : faults)
        text += "\n  " + fault;
    return text;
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
         "cut in"},
        {"window larger than the screen", [](QWidget& window) { window.resize(900, 700); },
         "larger than the screen"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(300, 200);
        c.build(window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const std::vector<std::string> faults = gallery::CheckWindow(&window, screen);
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

// A text box of a graph window placed past the window's edge.
TEST(GalleryChecks, AGraphLabelOutsideItsViewIsNamed)
{
    QWidget parent;
    parent.resize(400, 300);
    auto* view = new C2DView;
    ASSERT_TRUE(view->Create(&parent));
    view->GetWidget()->resize(400, 300);
    view->SetGraphSet(gui_test::LineSet({50}).release());
    view->OnInitialUpdate();
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    CLabelManager* manager = view->GetLabelManager();
    ASSERT_NE(manager, nullptr);
    auto text = std::make_unique<CTextLabel>(manager);
    text->AddToken(std::make_unique<CRow>("far away"));
    text->SetPosition(-200000, -200000, 200000, 200000);
    manager->AddLabel(std::move(text));
    const std::vector<std::string> faults = gallery::CheckViewLabels(*view);
    EXPECT_TRUE(Names(faults, "reaches outside the window")) << All(faults);
    EXPECT_TRUE(Names(faults, "lies over the graph panel")) << All(faults);
    view->DestroyWindow();
}

} // namespace
