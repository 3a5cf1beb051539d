#include "platform/ui/PrintProgress.h"

#include "platform/core/Strings.h"
#include "platform/core/UiThread.h"
#include "platform/ui/DialogBase.h"
#include "platform/ui/DialogParent.h"
#include "platform/ui/ResourceText.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#if QT_CONFIG(xcb) && defined(VAROSK_XCB)
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plat {

namespace {

// "Printing", "Print Preview": the dialog's caption.
constexpr unsigned IDS_PRINTING = 63140;
constexpr unsigned IDS_PREVIEWING = 63141;
// "Laying out the pages: %1 so far"
constexpr unsigned IDS_LAYING_OUT_PAGES = 63142;
// "Preparing page %1 of %2"
constexpr unsigned IDS_PREPARING_PAGE = 63143;
// "Printing page %1 of %2", "Drawing page %1 of %2 of the preview"
constexpr unsigned IDS_PRINTING_PAGE = 63144;
constexpr unsigned IDS_PREVIEWING_PAGE = 63145;

// A print that ends within this time shows no dialog.
constexpr qint64 kShowAfterMs = 500;
// The event loop turns at most this often: often enough for the windows to repaint and for Cancel
// to answer at once, seldom enough to cost the print nothing it would notice.
constexpr qint64 kTurnEveryMs = 30;
// How often a close held until the print ended looks again whether the program is idle.
constexpr int kCloseRetryMs = 50;

std::string TextOf(PrintProgress::Kind kind, PrintStage stage, int page, int pages)
{
    switch (stage) {
    case PrintStage::LayingOut:
        return FormatString(IDS_LAYING_OUT_PAGES, {std::to_string(page)});
    case PrintStage::Preparing:
        return FormatString(IDS_PREPARING_PAGE, {std::to_string(page), std::to_string(pages)});
    case PrintStage::Printing:
        break;
    }
    return FormatString(kind == PrintProgress::Kind::Preview ? IDS_PREVIEWING_PAGE : IDS_PRINTING_PAGE,
                        {std::to_string(page), std::to_string(pages)});
}

// The dialog of a print's progress. Cancel, Escape and the close box cancel the print; the dialog
// stays until the print has stopped, which closes it.
class PrintProgressDialog final : public DialogBase {
public:
    PrintProgressDialog(PrintProgress::Kind kind, std::function<void()> cancel, QWidget* parent)
        : DialogBase(0, parent), m_kind(kind), m_cancel(std::move(cancel))
    {
        setWindowTitle(QString::fromStdString(
            LoadString(kind == PrintProgress::Kind::Preview ? IDS_PREVIEWING : IDS_PRINTING)));
        // Nothing but this dialog takes input while the print runs: a window changed or closed
        // meanwhile would be changed under the print.
        setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(this);
        m_text = AddControl(PrintProgress::kTextId, new QLabel(this));
        layout->addWidget(m_text);
        m_bar = AddControl(PrintProgress::kBarId, new QProgressBar(this));
        m_bar->setTextVisible(false);
        m_bar->setMinimumWidth(300);
        m_text->setBuddy(m_bar);
        layout->addWidget(m_bar);
        auto* row = new QHBoxLayout();
        row->addStretch();
        m_button = AddControl(IDCANCEL, new QPushButton(tr("Cancel"), this));
        row->addWidget(m_button);
        AddBottomRow(row);
    }

    void Show(PrintStage stage, int page, int pages)
    {
        const QString text = QString::fromStdString(TextOf(m_kind, stage, page, pages));
        if (stage != m_stage || pages != m_pages) {
            m_stage = stage;
            m_pages = pages;
            // Wide enough for the stage's last page, so the dialog does not grow page by page.
            const QString widest =
                QString::fromStdString(TextOf(m_kind, stage, std::max(pages, 99999), pages));
            m_text->setMinimumWidth(
                std::max(m_text->minimumWidth(), m_text->fontMetrics().horizontalAdvance(widest)));
            // A stage whose pages are not known yet shows a busy bar.
            m_bar->setRange(0, std::max(pages, 0));
        }
        m_text->setText(text);
        m_bar->setAccessibleName(text);
        if (pages > 0)
            m_bar->setValue(std::clamp(page, 0, pages));
    }

    void OnOK() override {}
    void OnCancel() override
    {
        m_button->setEnabled(false);
        m_cancel();
    }

private:
    const PrintProgress::Kind m_kind;
    std::function<void()> m_cancel;
    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_button = nullptr;
    PrintStage m_stage = PrintStage::LayingOut;
    int m_pages = -1;
};

PrintProgress::Observer& TheObserver()
{
    static PrintProgress::Observer observer;
    return observer;
}

std::vector<std::function<void()>>& HeldCloses()
{
    static std::vector<std::function<void()>> closes;
    return closes;
}

std::optional<PrintProgress::CloseMessage>& CloseMessageOfTests()
{
    static std::optional<PrintProgress::CloseMessage> message;
    return message;
}

// The atoms of the close message an X window manager sends (WM_PROTOCOLS, WM_DELETE_WINDOW), where
// the program runs on X.
std::optional<PrintProgress::CloseMessage> CloseMessageAtoms()
{
    if (CloseMessageOfTests())
        return CloseMessageOfTests();
#if QT_CONFIG(xcb) && defined(VAROSK_XCB)
    static const std::optional<PrintProgress::CloseMessage> atoms =
        []() -> std::optional<PrintProgress::CloseMessage> {
        auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
        if (!connection)
            return std::nullopt;
        const auto atom = [connection](const char* name) -> std::uint32_t {
            const xcb_intern_atom_cookie_t cookie =
                xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name);
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
            const std::uint32_t value = reply ? reply->atom : 0;
            std::free(reply);
            return value;
        };
        const PrintProgress::CloseMessage message{atom("WM_PROTOCOLS"), atom("WM_DELETE_WINDOW")};
        if (!message.protocols || !message.deleteWindow)
            return std::nullopt;
        return message;
    }();
    return atoms;
#else
    return std::nullopt;
#endif
}

// The window manager's close of a window the print's dialog keeps input from. The toolkit drops a
// window system's close of a window a modal dialog blocks, so the main window closed from its title
// bar during a print would neither close nor cancel the print: here it is taken as the window's own
// close, which cancels the print and closes the window once the print has ended.
class WindowManagerCloses : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
#if QT_CONFIG(xcb) && defined(VAROSK_XCB)
        if (type != "xcb_generic_event_t" || !message)
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        const std::optional<PrintProgress::CloseMessage> atoms = CloseMessageAtoms();
        if (!atoms || client->format != 32 || client->type != atoms->protocols ||
            client->data.data32[0] != atoms->deleteWindow)
            return false;
        QWidget* modal = QApplication::activeModalWidget();
        QWidget* window = QWidget::find(static_cast<WId>(client->window));
        // The dialog's own close, and a close no modal dialog keeps from its window, reach it.
        if (!modal || !window || !window->isWindow() || window == modal)
            return false;
        return PrintProgress::CloseAfterPrint([target = QPointer<QWidget>(window)] {
            if (target)
                target->close();
        });
#else
        (void)type;
        (void)message;
        return false;
#endif
    }
};

} // namespace

struct PrintProgress::Run {
    explicit Run(Kind kind) : kind(kind)
    {
        started.start();
        turned.start();
        QCoreApplication::instance()->installNativeEventFilter(&closes);
    }
    ~Run() { QCoreApplication::instance()->removeNativeEventFilter(&closes); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    bool Step(PrintStage stage, int page, int pages)
    {
        if (cancelled)
            return false;
        const bool observed = static_cast<bool>(TheObserver());
        if (!observed && turned.elapsed() < kTurnEveryMs)
            return true;
        if (!dialog && (observed || started.elapsed() >= kShowAfterMs))
            ShowDialog();
        if (dialog)
            dialog->Show(stage, page, pages);
        // Until the dialog shows, the user's input waits for the print to end; once it shows, the
        // dialog keeps it from every other window.
        QCoreApplication::processEvents(dialog ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        turned.restart();
        if (observed && dialog && !cancelled) {
            // A copy: the observer may close windows, which looks at the seam again.
            const Observer observer = TheObserver();
            observer(*dialog);
        }
        return !cancelled;
    }

    void ShowDialog()
    {
        dialog = new PrintProgressDialog(
            kind, [this] { cancelled = true; }, DialogParent());
        dialog->Create();
    }

    const Kind kind;
    // Dialogs and boxes opened now are counted, so work from outside waits for the print.
    ModalScope modal;
    QElapsedTimer started;
    QElapsedTimer turned;
    bool cancelled = false;
    // Goes with its parent, should that go first.
    QPointer<PrintProgressDialog> dialog;
    WindowManagerCloses closes;
};

namespace {

PrintProgress*& Current()
{
    static PrintProgress* current = nullptr;
    return current;
}

// Runs the closes held for a print once no print runs and no modal dialog or box is open: a close
// run inside a dialog's loop would take away what the code that opened the dialog goes on with.
void RunHeldClosesWhenIdle(int delay)
{
    QTimer::singleShot(delay, QCoreApplication::instance(), [] {
        if (HeldCloses().empty())
            return;
        if (Current() || ModalDepth() > 0 || QApplication::activeModalWidget()) {
            RunHeldClosesWhenIdle(kCloseRetryMs);
            return;
        }
        const std::vector<std::function<void()>> closes = std::exchange(HeldCloses(), {});
        for (const std::function<void()>& close : closes)
            close();
    });
}

} // namespace

PrintProgress::PrintProgress(Kind kind)
{
    if (Current())
        return;
    m_run = std::make_unique<Run>(kind);
    Current() = this;
}

PrintProgress::~PrintProgress()
{
    if (!m_run)
        return;
    Current() = nullptr;
    delete m_run->dialog.data();
    if (!HeldCloses().empty())
        RunHeldClosesWhenIdle(0);
}

bool PrintProgress::Started() const
{
    return m_run != nullptr;
}

bool PrintProgress::Cancelled() const
{
    return m_run && m_run->cancelled;
}

bool PrintProgress::Reached(PrintStage stage, int page, int pages)
{
    PrintProgress* current = Current();
    return !current || current->m_run->Step(stage, page, pages);
}

bool PrintProgress::CancelledNow()
{
    return Current() && Current()->Cancelled();
}

bool PrintProgress::CloseAfterPrint(std::function<void()> close)
{
    PrintProgress* current = Current();
    if (!current)
        return false;
    current->m_run->cancelled = true;
    HeldCloses().push_back(std::move(close));
    return true;
}

void PrintProgress::SetCloseMessage(std::optional<CloseMessage> message)
{
    CloseMessageOfTests() = message;
}

PrintProgress::Observer PrintProgress::SetObserver(Observer observer)
{
    return std::exchange(TheObserver(), std::move(observer));
}

} // namespace plat
