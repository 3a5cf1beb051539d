// The splash over the main window: shown unless started for embedding or automation, gone with the
// first key or click, which it swallows, and left out when its picture is missing; a box shown while
// it is up outlives it.

#include "AppTestSupport.h"

#include "platform/ui/MessageBoxPresenter.h"
#include "platform/ui/Resources.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace apptest;

namespace {

struct SplashTest : AppFixture {
    int helps = 0;
    void SetUp() override
    {
        AppFixture::SetUp();
        CZorApp::SetHelpOpener([this](const std::string&) {
            ++helps;
            return true;
        });
    }
    void TearDown() override
    {
        CZorApp::SetHelpOpener(nullptr);
        AppFixture::TearDown();
    }
    QToolButton* HelpButton() { return frame()->GetToolBarEx(IDR_PROCESS_MANAGER_BAR)->GetButton(ID_HELP); }
};

TEST_F(SplashTest, FirstClickOnlyHidesTheSplash)
{
    ASSERT_TRUE(Start({}));
    CSplashWnd* splash = CSplashWnd::Current();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(420, 260));
    frame()->UpdateCommandUI();
    ASSERT_TRUE(HelpButton()->isEnabled());

    QTest::mouseClick(HelpButton(), Qt::LeftButton);
    ProcessEvents();
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(helps, 0);
    QTest::mouseClick(HelpButton(), Qt::LeftButton);
    EXPECT_EQ(helps, 1);
}

TEST_F(SplashTest, AKeyHidesItAsWell)
{
    ASSERT_TRUE(Start({}));
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    QTest::keyClick(frame()->GetMainWindow(), Qt::Key_A);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST_F(SplashTest, NoSplashForEmbeddingOrWithoutItsPicture)
{
    for (const char* argument : {"/Embedding", "/Automation"}) {
        ASSERT_TRUE(Start({argument}));
        EXPECT_EQ(CSplashWnd::Current(), nullptr);
        Exit();
    }
    const std::string resources = plat::ResourceFolder();
    plat::SetResourceFolder(Path("no pictures"));
    const bool started = Start({});
    plat::SetResourceFolder(resources);
    ASSERT_TRUE(started);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // The first click is not swallowed (its help page was looked for in the empty folder).
    frame()->UpdateCommandUI();
    QTest::mouseClick(HelpButton(), Qt::LeftButton);
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

// Started with a file it cannot open, as a file manager passes it, the program tells so in the real
// box (no recorder here) while the splash is up; the splash's timer takes the splash while the box
// is still up, and the box stays until it is answered.
TEST(SplashAndBox, TheBoxOfAnUnreadableStartFileOutlivesTheSplash)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const std::string root = scratch.path().toStdString();
    const std::string previousRegistry = plat::Registry::SetLocationForTests(root + "/registry");
    const std::string data = root + "/data";
    std::filesystem::copy(ShippedDataFolder(), data, std::filesystem::copy_options::recursive);
    const std::string garbage = data + "/Layouts/Garbage_BAR.lay";
    WriteFile(garbage, "not a layout\n");

    SStartOptions options;
    options.arguments = {garbage};
    options.programFolder = root + "/program";
    options.dataFolder = data;
    options.instanceKey = "varosk-test";
    options.instanceFolder = root + "/run";
    options.registerShellTypes = false;

    plat::InstallMessageBoxPresenter();
    QPointer<CSplashWnd> splash;
    std::vector<std::string> texts;
    bool splashUnderTheBox = false;
    bool answered = false;
    QElapsedTimer clock;
    clock.start();
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || answered)
            return;
        if (texts.empty()) {
            texts.push_back(box->text().toStdString());
            splash = CSplashWnd::Current();
            splashUnderTheBox = splash && splash->isVisible();
        }
        // The box is answered once the splash's own timer has taken the splash (or gives up).
        if (splash && clock.elapsed() < 3 * CSplashWnd::kDisplayMs)
            return;
        answered = true;
        box->button(QMessageBox::Ok)->click();
    });
    closer.start(20);
    auto app = std::make_unique<CZorApp>();
    // A file of the program's kinds that cannot be opened ends the start after its message.
    EXPECT_FALSE(app->InitInstance(options));
    closer.stop();
    plat::RemoveMessageBoxPresenter();

    EXPECT_TRUE(splashUnderTheBox);
    EXPECT_TRUE(answered);
    EXPECT_TRUE(splash.isNull());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("Error when reading the Layout " + garbage + " !\n", 0), 0u) << texts[0];
    app->ExitInstance();
    app.reset();
    ProcessEvents();
    plat::Registry::SetLocationForTests(previousRegistry);
}

} // namespace
