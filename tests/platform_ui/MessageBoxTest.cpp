// The message-box widget with the Windows flags and results, and boxes asked for from a worker
// thread, which are shown on the UI thread while the worker waits; the post and send helpers. The
// text is whole at every scale of the screen: its underscores and descenders are drawn with room
// below them (the scaled runs of this test check 125 %, 150 % and 300 %).

#include "platform/core/MessageBox.h"
#include "platform/core/UiThread.h"
#include "platform/ui/MessageBoxPresenter.h"
#include "platform/ui/ResourceText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// The box on screen, once it is there.
QMessageBox* ShownBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Acts on the box as soon as the UI thread runs its loop; the box's answer is returned.
int ShowAndAct(const std::string& text, unsigned flags, std::function<void(QMessageBox*)> act)
{
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QMessageBox* box = ShownBox()) {
            timer.stop();
            act(box);
        }
    });
    timer.start();
    return plat::MessageBox(text, flags);
}

struct PresenterFixture : ::testing::Test {
    void SetUp() override { plat::InstallMessageBoxPresenter(); }
    void TearDown() override { plat::RemoveMessageBoxPresenter(); }
};

TEST_F(PresenterFixture, ButtonsIconsAndAnswersOfTheFlags)
{
    struct Case {
        unsigned flags;
        std::vector<QMessageBox::StandardButton> buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton click;
        int answer;
    } const cases[] = {
        {MB_OK, {QMessageBox::Ok}, QMessageBox::NoIcon, QMessageBox::Ok, QMessageBox::Ok, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION,
         {QMessageBox::Ok, QMessageBox::Cancel},
         QMessageBox::Question,
         QMessageBox::Ok,
         QMessageBox::Cancel,
         IDCANCEL},
        {MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2,
         {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel},
         QMessageBox::Warning,
         QMessageBox::No,
         QMessageBox::Yes,
         IDYES},
        {MB_YESNO | MB_ICONSTOP,
         {QMessageBox::Yes, QMessageBox::No},
         QMessageBox::Critical,
         QMessageBox::Yes,
         QMessageBox::No,
         IDNO},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3,
         {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore},
         QMessageBox::NoIcon,
         QMessageBox::Ignore,
         QMessageBox::Retry,
         IDRETRY},
        {MB_RETRYCANCEL | MB_ICONINFORMATION,
         {QMessageBox::Retry, QMessageBox::Cancel},
         QMessageBox::Information,
         QMessageBox::Retry,
         QMessageBox::Retry,
         IDRETRY},
    };
    plat::SetApplicationTitle("Varosk");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        const int answer = ShowAndAct("Delete <all> files?", c.flags, [&](QMessageBox* box) {
            EXPECT_EQ(box->windowTitle().toStdString(), "Varosk");
            EXPECT_EQ(box->text().toStdString(), "Delete <all> files?");
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->icon(), c.icon);
            QMessageBox::StandardButtons expected;
            for (auto button : c.buttons)
                expected |= button;
            EXPECT_EQ(box->standardButtons(), expected);
            EXPECT_EQ(box->defaultButton(), box->button(c.defaultButton));
            QTest::mouseClick(box->button(c.click), Qt::LeftButton);
        });
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(PresenterFixture, EscapeAnswersCancelOrTheOnlyButton)
{
    for (auto [flags, answer] :
         {std::pair{MB_OKCANCEL, IDCANCEL}, std::pair{MB_YESNOCANCEL, IDCANCEL}, std::pair{MB_OK, IDOK}}) {
        EXPECT_EQ(ShowAndAct("Escape", flags, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }),
                  answer)
            << flags;
    }
}

// The lowest pixel row of the box's picture that the text inks within its label, and the label's
// last row, in pixels of the screen.
struct TextRows {
    int lowestInk = -1;
    int labelBottom = 0;
};

TextRows RowsOfTheText(QMessageBox* box)
{
    TextRows rows;
    QLabel* label = nullptr;
    for (QLabel* candidate : box->findChildren<QLabel*>()) {
        if (candidate->text() == box->text())
            label = candidate;
    }
    if (!label)
        return rows;
    const QImage picture = box->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    const QRect place(label->mapTo(box, QPoint(0, 0)) * ratio, label->size() * ratio);
    rows.labelBottom = place.bottom();
    // A glyph's pixels past the label are cut off: one that reaches its last row may be cut.
    for (int y = place.top(); y <= place.bottom() && y < picture.height(); ++y) {
        for (int x = place.left(); x <= place.right() && x < picture.width(); ++x) {
            if (qGray(picture.pixel(x, y)) < 128) {
                rows.lowestInk = y;
                break;
            }
        }
    }
    return rows;
}

// Whatever the scale, the text's lowest pixels (the underscore of a file name, the tail of a g, on
// the last line and on a line over another) lie inside the label with a pixel row to spare, and
// the label is as tall as its text needs.
TEST_F(PresenterFixture, TheTextIsWholeWithItsUnderscoresAndDescenders)
{
    for (const char* text : {"Save changes to WireRodGrades_WIRE.prj?",
                             "Save changes to /home/user/.local/share/varosk/Layouts/WireRodMill_WIRE.lay?",
                             "WireRodGrades_WIRE.prj\nwas changed: gjpqy_"}) {
        SCOPED_TRACE(text);
        ShowAndAct(text, MB_YESNOCANCEL | MB_ICONQUESTION, [](QMessageBox* box) {
            QApplication::processEvents();
            const TextRows rows = RowsOfTheText(box);
            EXPECT_GE(rows.lowestInk, 0);
            EXPECT_LT(rows.lowestInk, rows.labelBottom) << "at the scale " << box->devicePixelRatioF();
            for (QLabel* label : box->findChildren<QLabel*>()) {
                if (label->text() == box->text()) {
                    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
                }
            }
            box->button(QMessageBox::Cancel)->click();
        });
    }
}

// A message that quotes a name of thousands of characters fits the screen: the name is cut in its
// middle, the sentence around it and the buttons show, and the whole text is the box's detailed
// text. A message that fits is shown whole, without details.
TEST_F(PresenterFixture, AMessageQuotingAVeryLongNameFitsTheScreen)
{
    const std::string hebrew = "\u05E4\u05DC\u05D3\u05D4";
    const std::string reason =
        " is not a process or layout file: the name of a process ends with _WIRE.prj or "
        "_BAR.prj, of a layout with _WIRE.lay or _BAR.lay.";
    std::string words;
    std::string overridden = "\u202E";
    while (words.size() < 32766) {
        words += "Mill ";
        overridden += hebrew;
    }
    struct Case {
        const char* what;
        std::string text;
        std::string start; // what the box shows first
        std::string end;   // and last
    };
    const Case cases[] = {
        {"a short name", plat::FormatString(61781, {"Mill_WIRE.txt"}), "Mill_WIRE.txt is not", "_BAR.lay."},
        {"a name without a blank", plat::FormatString(61781, {std::string(32766, 'A')}), "AAA", "A" + reason},
        // Led by a left-to-right mark: the label would take the first letter's direction, the name's.
        {"a right-to-left name with an open override", plat::FormatString(61781, {overridden}),
         "\u200E\u2068\u2068\u202E" + hebrew, hebrew + "\u2069\u2069" + reason},
        {"a name of many words", plat::FormatString(61748, {words}), "Save changes to Mill", "Mill ?"},
        // As a damaged record may name one: cut before the box lays it out, in the details too.
        {"a path of millions of characters", plat::FormatString(61781, {"/" + std::string(std::size_t(4) << 20, 'a')}),
         "/aaa", "a" + reason},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowAndAct(c.text, MB_YESNOCANCEL | MB_ICONQUESTION, [&](QMessageBox* box) {
            QApplication::processEvents();
            const QRect screen = box->screen()->availableGeometry();
            EXPECT_LE(box->height(), screen.height());
            // No line runs past the box's edge.
            EXPECT_LE(box->layout()->totalMinimumSize().width(), box->width());
            for (QAbstractButton* button : box->buttons())
                EXPECT_LE(button->mapTo(box, QPoint(0, button->height())).y(), box->height());
            const std::string shown = box->text().toStdString();
            EXPECT_EQ(shown.rfind(c.start, 0), 0u) << shown.substr(0, 80);
            ASSERT_GE(shown.size(), c.end.size());
            EXPECT_EQ(shown.substr(shown.size() - c.end.size()), c.end);
            if (shown == c.text) {
                EXPECT_EQ(box->detailedText(), QString());
            } else {
                EXPECT_NE(shown.find("\u2026"), std::string::npos);
                EXPECT_LT(shown.size(), 4000u);
                const std::string details = box->detailedText().toStdString();
                if (c.text.size() < 100000) {
                    EXPECT_EQ(details, c.start.substr(0, 3) == "\u200E" ? "\u200E" + c.text : c.text);
                } else {
                    EXPECT_LE(details.size(), std::size_t(1) << 19);
                    EXPECT_EQ(details.rfind(c.start, 0), 0u);
                    EXPECT_EQ(details.substr(details.size() - c.end.size()), c.end);
                    EXPECT_NE(details.find("\u2026"), std::string::npos);
                }
            }
            box->button(QMessageBox::Cancel)->click();
        });
    }
}

// Runs `work` on a new thread while the UI thread keeps its event loop going; returns after it ended.
void OnWorker(const std::function<void()>& work)
{
    QEventLoop loop;
    std::thread worker([&] {
        work();
        plat::PostToUiThread([&loop] { loop.quit(); });
    });
    loop.exec();
    worker.join();
}

TEST_F(PresenterFixture, WorkerAsksThroughTheUiThread)
{
    QThread* shownOn = nullptr;
    int answer = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QMessageBox* box = ShownBox()) {
            timer.stop();
            shownOn = QThread::currentThread();
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        }
    });
    timer.start();
    OnWorker([&] { answer = plat::MessageBox("Austenit transforamtion found during rolling!", MB_YESNO); });
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(shownOn, QApplication::instance()->thread());
}

TEST(WorkerMessageBox, RecorderAnswersAWorkersBoxOnTheUiThread)
{
    plat::MessageBoxRecorder boxes;
    boxes.Answer(IDCANCEL);
    int answer = 0;
    OnWorker([&] { answer = plat::MessageBox(1216, MB_OKCANCEL); });
    EXPECT_EQ(answer, IDCANCEL);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Austenit transforamtion found during rolling!");
}

TEST(UiThread, PostQueuesSendWaitsAndRunsOnTheUiThread)
{
    QThread* ui = QApplication::instance()->thread();
    EXPECT_TRUE(plat::IsUiThread());
    std::vector<std::string> order;
    // On the UI thread a send runs at once, a post only when the loop runs.
    plat::PostToUiThread([&] { order.push_back("posted"); });
    plat::SendToUiThread([&] { order.push_back("sent"); });
    EXPECT_EQ(order, std::vector<std::string>{"sent"});
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<std::string>{"sent", "posted"}));

    std::vector<QThread*> threads;
    bool workerIsUi = true;
    int sentBeforeReturn = 0;
    OnWorker([&] {
        workerIsUi = plat::IsUiThread();
        plat::SendToUiThread([&] { threads.push_back(QThread::currentThread()); });
        sentBeforeReturn = static_cast<int>(threads.size());
        plat::PostToUiThread([&] { threads.push_back(QThread::currentThread()); });
    });
    QCoreApplication::processEvents();
    EXPECT_FALSE(workerIsUi);
    EXPECT_EQ(sentBeforeReturn, 1);
    EXPECT_EQ(threads, std::vector<QThread*>(2, ui));

    // Work for an object that is gone by then is dropped.
    bool ran = false;
    auto* context = new QObject;
    plat::PostToUiThread([&] { ran = true; }, context);
    delete context;
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

} // namespace
