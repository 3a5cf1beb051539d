// Views: drawing through the device context (shifted by the scroll position on screen), input in
// client coordinates with the system's flags and keys, printing through the print seam, a long
// print's progress and what a close or a second print does while it runs.

#include "UiTestSupport.h"

#include "tests/common/FileFaults.h"

#include "platform/core/DeviceContext.h"
#include "platform/files/FileRights.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DialogBase.h"
#include "platform/ui/PrintProgress.h"
#include "platform/ui/ResourceText.h"

#include <QAbstractEventDispatcher>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <chrono>
#include <numeric>
#include <thread>

using namespace uitest;

namespace {

// A 1000 x 800 chart with a red square at (300, 200) to (310, 210), recording its input and printing.
class ChartView : public plat::ScrollView {
public:
    static const plat::RuntimeClass* Class()
    {
        static const plat::RuntimeClass cls =
            plat::RuntimeClass::Make<ChartView>("ChartView", 0xFFFF, plat::ScrollView::Class());
        return &cls;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    ChartView() { MapPrintCommands(); }
    void OnInitialUpdate() override { SetScrollSizes(MM_TEXT, QSize(1000, 800)); }
    void OnDraw(plat::DC& dc) override
    {
        dc.FillSolidRect(plat::Rect{300, 200, 310, 210}, RGB(255, 0, 0));
        if (dc.IsPrinting())
            printedPages.push_back(pageNow);
    }
    void OnLButtonDown(unsigned flags, QPoint point) override { input.push_back({"down", flags, point}); }
    void OnLButtonDblClk(unsigned flags, QPoint point) override { input.push_back({"double", flags, point}); }
    void OnRButtonUp(unsigned flags, QPoint point) override { input.push_back({"right up", flags, point}); }
    void OnKeyDown(unsigned key, unsigned, unsigned) override { input.push_back({"key", key, QPoint()}); }
    bool OnPreparePrinting(plat::PrintInfo& info) override
    {
        info.maxPage = pages;
        info.toPage = pages;
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(plat::DC&, plat::PrintInfo& info) override { pageArea = info.rectDraw; }
    void OnPrint(plat::DC& dc, plat::PrintInfo& info) override
    {
        pageNow = info.currentPage;
        plat::ScrollView::OnPrint(dc, info);
        std::this_thread::sleep_for(pageTime);
    }

    struct Input {
        std::string what;
        unsigned flags;
        QPoint point;
        bool operator==(const Input&) const = default;
    };
    std::vector<Input> input;
    std::vector<int> printedPages;
    QRect pageArea;
    int pageNow = 0;
    int pages = 2;
    std::chrono::milliseconds pageTime{0};
};

// The pages 1 to `last`.
std::vector<int> PagesUpTo(int last)
{
    std::vector<int> pages(static_cast<std::size_t>(std::max(0, last)));
    std::iota(pages.begin(), pages.end(), 1);
    return pages;
}

// Whether the window is a print's progress dialog.
bool IsPrintProgress(const QObject* window)
{
    const auto* dialog = dynamic_cast<const plat::DialogBase*>(window);
    return dialog && dialog->ControlAs<QProgressBar>(plat::PrintProgress::kBarId) &&
           dialog->Control(IDCANCEL);
}

// Counts the print progress dialogs shown while it lives.
struct ProgressShows : QObject {
    ProgressShows() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && IsPrintProgress(watched))
            ++shown;
        return false;
    }
    int shown = 0;
};

bool AProgressDialogIsOpen()
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* window) { return window->isVisible() && IsPrintProgress(window); });
}

struct ViewFixture : ::testing::Test {
    Shell shell;
    ChartView* view = nullptr;
    void SetUp() override
    {
        plat::RuntimeClass::Register(ChartView::Class());
        shell.app->AddDocTemplate(
            MakeTemplate(400, "Chart", ".cht", plat::ChildFrame::Class(), ChartView::Class()));
        plat::Document* doc = shell.app->GetDocTemplates()[2]->OpenDocumentFile("");
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<ChartView*>(doc->GetFirstView());
        ASSERT_NE(view, nullptr);
        shell.frame()->GetMainWindow()->show();
        view->GetParentFrame()->GetWidget()->resize(240, 160);
        ProcessEvents();
    }
    QImage Client() { return view->GetClientWidget()->grab().toImage(); }
};

TEST_F(ViewFixture, DrawingFollowsTheScrollPosition)
{
    auto* area = dynamic_cast<QAbstractScrollArea*>(view->GetWidget());
    ASSERT_NE(area, nullptr);
    const QSize client = view->GetClientRect().size();
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 1000 - client.width());
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 800 - client.height());

    view->ScrollToPosition(QPoint(250, 150));
    EXPECT_EQ(view->GetScrollPosition(), QPoint(250, 150));
    const QImage image = Client();
    // The square at logical (300, 200) is drawn at client (50, 50); the rest is the white background.
    EXPECT_EQ(image.pixelColor(55, 55), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(45, 55), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(60, 60), QColor(255, 255, 255));
}

TEST_F(ViewFixture, InputArrivesInClientCoordinatesWithFlagsAndKeys)
{
    QWidget* client = view->GetClientWidget();
    view->ScrollToPosition(QPoint(100, 100)); // the points stay client points
    QTest::mouseClick(client, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 30));
    QTest::mouseClick(client, Qt::RightButton, Qt::NoModifier, QPoint(7, 8));
    QTest::keyClick(view->GetWidget(), Qt::Key_Escape);
    QTest::keyClick(view->GetWidget(), Qt::Key_Delete);
    QTest::mouseDClick(client, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 6));
    ASSERT_FALSE(view->input.empty());
    // How many presses come before the double click is the input system's business.
    EXPECT_EQ(view->input.back(), (ChartView::Input{"double", MK_LBUTTON | MK_CONTROL, QPoint(5, 6)}));
    view->input.resize(4);
    const std::vector<ChartView::Input> expected = {
        {"down", MK_LBUTTON | MK_SHIFT, QPoint(20, 30)},
        {"right up", 0, QPoint(7, 8)},
        {"key", VK_ESCAPE, QPoint()},
        {"key", VK_DELETE, QPoint()},
    };
    EXPECT_EQ(view->input, expected);
}

TEST_F(ViewFixture, PrintsItsPagesThroughThePrintDialog)
{
    QTemporaryDir dir;
    const std::string pdf = dir.path().toStdString() + "/chart.pdf";
    plat::CommonDialogRecorder dialogs;
    dialogs.AnswerPrintToFile(pdf);
    EXPECT_TRUE(plat::SendCommand(57607));
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, plat::CommonDialogKind::Print);
    EXPECT_FALSE(dialogs.Shown()[0].direct);
    EXPECT_EQ(view->printedPages, (std::vector<int>{1, 2}));
    EXPECT_TRUE(view->pageArea.width() > 1000 && view->pageArea.height() > view->pageArea.width());
    QFile file(QString::fromStdString(pdf));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));

    // Another account's file at the name the print dialog chose (its overwrite question answered):
    // asked about, with whose it is; No writes nothing and is told as no failure.
    if (::geteuid() == 0) {
        const std::string his = dir.path().toStdString() + "/his.pdf";
        ASSERT_TRUE(testsupport::AnothersFileAt(his, "his"));
        plat::MessageBoxRecorder boxes;
        boxes.Answer(IDNO);
        dialogs.AnswerPrintToFile(his);
        EXPECT_TRUE(plat::SendCommand(57607));
        EXPECT_EQ(boxes.Texts(),
                  std::vector<std::string>{plat::LoadStringFilled(63161, {his, plat::AccountName(65534)})});
        QFile theirs(QString::fromStdString(his));
        ASSERT_TRUE(theirs.open(QIODevice::ReadOnly));
        EXPECT_EQ(theirs.readAll(), "his");
    }

    // Printing directly shows no dialog; while recording, an unscripted print is cancelled.
    view->printedPages.clear();
    EXPECT_TRUE(plat::SendCommand(57608));
    EXPECT_TRUE(dialogs.Shown().back().direct);
    EXPECT_TRUE(view->printedPages.empty());

    // The preview paints the same pages.
    dialogs.AnswerPrintToFile(dir.path().toStdString() + "/preview.pdf");
    EXPECT_TRUE(plat::SendCommand(57609));
    EXPECT_EQ(dialogs.Shown().back().kind, plat::CommonDialogKind::PrintPreview);
    EXPECT_EQ(view->printedPages, (std::vector<int>{1, 2}));
}

// The preview's own Print, where the system has no printer, asks for a PDF file: the pages go in
// place whole through the writer, and a file that cannot be written is told while the preview stays.
TEST_F(ViewFixture, ThePreviewsOwnPrintWritesTheFileWholeOrTellsWhy)
{
    QTemporaryDir dir;
    struct Round {
        QString name; // typed in the file dialog, in the folder
        bool written;
    };
    const Round rounds[] = {{"missing/chart.pdf", false}, {"chart.pdf", true}};
    for (const Round& round : rounds) {
        const std::string path = dir.filePath(round.name).toStdString();
        SCOPED_TRACE(path);
        plat::MessageBoxRecorder boxes;
        bool printerOfTheSystem = false;
        bool previewStayed = false;
        view->printedPages.clear();
        QTimer::singleShot(0, [&] {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(preview, nullptr);
            QAction* print = nullptr;
            for (QAction* action : preview->findChildren<QAction*>()) {
                if (action->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
                    print = action;
            }
            ASSERT_NE(print, nullptr);
            QTimer::singleShot(0, [&] {
                QWidget* asked = QApplication::activeModalWidget();
                if (auto* file = qobject_cast<QFileDialog*>(asked)) {
                    file->setDirectory(dir.path());
                    file->selectFile(round.name);
                    static_cast<QDialog*>(file)->accept();
                } else if (auto* printer = qobject_cast<QPrintDialog*>(asked)) {
                    printerOfTheSystem = true;
                    printer->reject();
                }
            });
            view->printedPages.clear();
            print->trigger();
            previewStayed = preview->isVisible();
            preview->reject();
        });
        EXPECT_TRUE(plat::SendCommand(57609));
        if (printerOfTheSystem)
            GTEST_SKIP() << "a printer of the system is set up: the preview prints to it";
        EXPECT_EQ(view->printedPages, (std::vector<int>{1, 2}));
        QFile file(QString::fromStdString(path));
        EXPECT_EQ(file.exists(), round.written);
        EXPECT_EQ(previewStayed, !round.written);
        if (round.written) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_TRUE(file.readAll().startsWith("%PDF"));
            EXPECT_TRUE(boxes.Texts().empty());
        } else {
            const std::string reason = std::make_error_code(std::errc::no_such_file_or_directory).message();
            EXPECT_EQ(boxes.Texts(),
                      std::vector<std::string>{plat::FormatString(61747, {path}) + "\n" + reason});
        }
    }
}

// A print of many pages shows its progress once it has run a moment, with nothing scripted, and
// closes it when it has printed every page.
TEST_F(ViewFixture, ALongPrintShowsItsProgressUntilItHasPrintedEveryPage)
{
    QTemporaryDir dir;
    const std::string pdf = dir.path().toStdString() + "/chart.pdf";
    view->pages = 300;
    view->pageTime = std::chrono::milliseconds(4);
    plat::CommonDialogRecorder dialogs;
    dialogs.AnswerPrintToFile(pdf);
    const ProgressShows shows;
    EXPECT_TRUE(plat::SendCommand(57607));
    EXPECT_EQ(view->printedPages, PagesUpTo(300));
    EXPECT_EQ(shows.shown, 1);
    EXPECT_FALSE(AProgressDialogIsOpen());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(pdf)));
}

// What comes while a view prints: a close of its window or of the main window, by the program or by
// the X window manager (whose close of a window a modal dialog blocks the toolkit drops), cancels the
// print, which prints nothing more and writes no file, and the window closes once the print has
// ended; a second print started meanwhile prints nothing and the first goes on to its end.
enum class Comes { ItsWindowsClose, TheMainWindowsClose, TheWindowManagersClose, ASecondPrint };

// The close message an X window manager sends a window, as the X server hands it to the program.
bool WindowManagerCloses(QWidget& window)
{
    constexpr std::uint32_t kProtocols = 301;
    constexpr std::uint32_t kDeleteWindow = 302;
    plat::PrintProgress::SetCloseMessage(plat::PrintProgress::CloseMessage{kProtocols, kDeleteWindow});
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = kProtocols;
    message.data.data32[0] = kDeleteWindow;
    qintptr result = 0;
    const bool taken =
        QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &message, &result);
    plat::PrintProgress::SetCloseMessage(std::nullopt);
    return taken;
}

struct WhilePrinting {
    const char* name;
    Comes comes;
};

void PrintTo(const WhilePrinting& row, std::ostream* out)
{
    *out << row.name;
}

struct ViewWhilePrinting : ViewFixture, ::testing::WithParamInterface<WhilePrinting> {};

TEST_P(ViewWhilePrinting, ACloseCancelsThePrintAndClosesAfterItASecondPrintPrintsNothing)
{
    const WhilePrinting& row = GetParam();
    view->pages = 300;
    QTemporaryDir dir;
    const std::string pdf = dir.path().toStdString() + "/chart.pdf";
    const std::string second = dir.path().toStdString() + "/second.pdf";
    plat::CommonDialogRecorder dialogs;
    dialogs.AnswerPrintToFile(pdf);
    dialogs.AnswerPrintToFile(second);
    plat::Document* doc = view->GetDocument();
    const std::string page50 = plat::FormatString(63144, {"50", "300"});
    bool came = false;
    const plat::PrintProgress::Observer before =
        plat::PrintProgress::SetObserver([&](plat::DialogBase& dialog) {
            if (came || dialog.GetDlgItemText(plat::PrintProgress::kTextId) != page50)
                return;
            came = true;
            if (row.comes == Comes::ItsWindowsClose)
                view->GetParentFrame()->GetWidget()->close();
            else if (row.comes == Comes::TheMainWindowsClose)
                shell.frame()->GetMainWindow()->close();
            else if (row.comes == Comes::TheWindowManagersClose)
                EXPECT_TRUE(WindowManagerCloses(*shell.frame()->GetMainWindow()));
            else
                EXPECT_TRUE(plat::SendCommand(57607));
        });
    EXPECT_TRUE(plat::SendCommand(57607));
    plat::PrintProgress::SetObserver(before);
    ASSERT_TRUE(came);
    EXPECT_FALSE(AProgressDialogIsOpen());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(second)));
    if (row.comes == Comes::ASecondPrint) {
        EXPECT_EQ(view->printedPages, PagesUpTo(300));
        EXPECT_TRUE(QFile::exists(QString::fromStdString(pdf)));
        return;
    }
    // Page 50 was reached; the close came at once or at the next page.
    ASSERT_GE(view->printedPages.size(), 49u);
    EXPECT_EQ(view->printedPages, PagesUpTo(std::min(50, static_cast<int>(view->printedPages.size()))));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
    const std::vector<plat::Document*> open = shell.app->GetDocuments();
    EXPECT_NE(std::find(open.begin(), open.end(), doc), open.end()) << "closed under the print";
    ProcessEvents();
    EXPECT_TRUE(shell.app->GetDocuments().empty());
    if (row.comes == Comes::TheMainWindowsClose || row.comes == Comes::TheWindowManagersClose) {
        EXPECT_FALSE(shell.frame()->GetMainWindow()->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Comes, ViewWhilePrinting,
                         ::testing::Values(WhilePrinting{"ItsWindowsClose", Comes::ItsWindowsClose},
                                           WhilePrinting{"TheMainWindowsClose", Comes::TheMainWindowsClose},
                                           WhilePrinting{"TheWindowManagersClose",
                                                         Comes::TheWindowManagersClose},
                                           WhilePrinting{"ASecondPrint", Comes::ASecondPrint}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
