// Requests of later starts reach the running program through its single-instance server; one that
// arrives while a question is open or a calculation runs waits and is handled once that is over,
// and a process whose calculation runs is never closed under its worker.

#include "AppTestSupport.h"

#include "app/SingleInstance.h"

#include "process/ProcessCommands.h"
#include "process/ZorDoc.h"
#include "process/ui/DialogProgress.h"

#include "platform/core/Strings.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace apptest;

namespace {

struct InstanceRequestTest : AppFixture {
    CZorDoc* doc = nullptr;
    std::string processPath;
    std::string otherPath;
    std::unique_ptr<CSingleInstance> later;

    void SetUp() override
    {
        AppFixture::SetUp();
        makeApp = [] { return std::make_unique<CZorApp>(); };
        WriteFile(data + "/Database/ReportTemplateUK.rtf", "{\\rtf1 }");
        ASSERT_TRUE(Start());
        processPath = data + "/Projects/WireRodMill_WIRE.prj";
        otherPath = data + "/Projects/BarMill_BAR.prj";
        ASSERT_NE(app->OpenDocumentFile(processPath), nullptr) << ::testing::PrintToString(boxes.Texts());
        doc = Process();
        ASSERT_NE(doc, nullptr);
        ProcessEvents();
        // A second start of the same user, in this process.
        later = std::make_unique<CSingleInstance>("varosk-test", Path("run"));
        ASSERT_EQ(later->Register(), CSingleInstance::Registration::Held);
    }
    void TearDown() override
    {
        later.reset();
        AppFixture::TearDown();
    }
    CZorDoc* Process() const { return dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc")); }
    // Hands the other process over and lets the server take the request in.
    void HandOverOther()
    {
        ASSERT_TRUE(later->HandOver({otherPath}, 0)) << later->ErrorText();
        // Whether the request came in is what the callers check.
        (void)QTest::qWaitFor([this] { return app->PendingRequestCount() > 0 || Process() != doc; }, 2000);
    }
    bool OtherOpens()
    {
        return QTest::qWaitFor([this] {
            return app->PendingRequestCount() == 0 && Process() && Process()->GetPathName() == otherPath;
        }, 5000);
    }
};

TEST_F(InstanceRequestTest, HandOverWithNothingOpenIsHandledAtOnce)
{
    HandOverOther();
    EXPECT_TRUE(OtherOpens());
    EXPECT_TRUE(std::filesystem::exists(processPath));
}

TEST_F(InstanceRequestTest, HandOverDuringTheDeleteQuestionWaitsUntilItIsAnswered)
{
    std::size_t waiting = 0;
    CZorDoc* during = nullptr;
    boxes.AnswerWith([&] {
        HandOverOther();
        waiting = app->PendingRequestCount();
        during = Process();
        return IDYES;
    });
    ASSERT_TRUE(frame()->RunCommand(processcmd::kDeleteProcess));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, plat::LoadString(646));
    EXPECT_EQ(waiting, 1u);
    EXPECT_EQ(during, doc);
    // The process asked about is the one deleted; the handed one opens afterwards, its file kept.
    EXPECT_FALSE(std::filesystem::exists(processPath));
    EXPECT_TRUE(OtherOpens());
    EXPECT_TRUE(std::filesystem::exists(otherPath));
}

TEST_F(InstanceRequestTest, HandOverDuringARunWaitsAndTheRunFinishes)
{
    std::size_t waiting = 0;
    CZorDoc* during = nullptr;
    plat::Document* openedDuring = reinterpret_cast<plat::Document*>(1);
    bool handed = false;
    bool deletedDuring = true;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = dynamic_cast<CDialogProgress*>(QApplication::activeModalWidget());
        if (handed || !dialog || !dialog->isVisible() || dialog->GetPosition() == 0)
            return;
        handed = true;
        HandOverOther();
        waiting = app->PendingRequestCount();
        // Neither the request nor the user's own open closes the process under its worker.
        openedDuring = app->OpenDocumentFile(otherPath);
        doc->OnCloseDocument();
        deletedDuring = doc->OnDeleteProcess();
        during = Process();
    });
    watch.start();
    CZorDoc::SetCalculationMode(kModeTemperaturesOnly);
    ASSERT_TRUE(doc->RunTemperatureWizard());
    doc->OnComputeTemperaturesOnly();
    watch.stop();
    ASSERT_TRUE(handed);
    EXPECT_EQ(waiting, 1u);
    EXPECT_EQ(openedDuring, nullptr);
    EXPECT_EQ(during, doc);
    EXPECT_FALSE(deletedDuring);
    EXPECT_TRUE(std::filesystem::exists(processPath));
    EXPECT_EQ(doc->GetErrorCode(), calc::kOk) << doc->GetCalculationErrorText();
    EXPECT_TRUE(doc->IsFinished());
    EXPECT_TRUE(OtherOpens());
}

} // namespace
