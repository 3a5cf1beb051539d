// The splash over the main window: shown unless started for embedding or automation, gone with the
// first key or click, which it swallows, and left out when its picture is missing.

#include "AppTestSupport.h"

#include "platform/ui/Resources.h"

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

} // namespace
