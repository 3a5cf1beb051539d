#include "platform/ui/MainFrame.h"

#include "platform/core/OneLineText.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogBase.h"
#include "platform/ui/Document.h"
#include "platform/ui/MenuTips.h"
#include "platform/ui/PrintProgress.h"
#include "platform/ui/ResourceText.h"
#include "platform/ui/Resources.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace plat {

struct MainFrame::Impl {
    // The main window; its events go to the frame's handlers.
    class MainWindow : public QMainWindow {
    public:
        explicit MainWindow(MainFrame* frame) : m_frame(frame) {}
        void Release() { m_frame = nullptr; }

    protected:
        bool event(QEvent* event) override
        {
            if (m_frame && m_frame->OnEvent(*event))
                return true;
            return QMainWindow::event(event);
        }
        void closeEvent(QCloseEvent* event) override
        {
            if (!m_frame)
                return;
            // Closed while a print runs, the program would take away what the print draws: the
            // close cancels the print and is carried out once the print has ended.
            const QPointer<MainWindow> window = this;
            if (PrintProgress::CloseAfterPrint([window] {
                    if (window)
                        window->close();
                })) {
                event->ignore();
                return;
            }
            m_frame->m_closeAccepted = false;
            m_frame->OnClose();
            event->setAccepted(m_frame->m_closeAccepted);
        }
        void resizeEvent(QResizeEvent* event) override
        {
            QMainWindow::resizeEvent(event);
            if (m_frame)
                m_frame->OnSize(event->size().width(), event->size().height());
        }
        void dragEnterEvent(QDragEnterEvent* event) override
        {
            if (event->mimeData()->hasUrls())
                event->acceptProposedAction();
        }
        void dropEvent(QDropEvent* event) override
        {
            std::vector<std::string> paths;
            for (const QUrl& url : event->mimeData()->urls()) {
                if (url.isLocalFile())
                    paths.push_back(url.toLocalFile().toStdString());
            }
            event->acceptProposedAction();
            if (m_frame && !paths.empty())
                m_frame->OnDropFiles(paths);
        }

    private:
        MainFrame* m_frame;
    };

    // Input of any window may change what commands can do: the toolbars are updated afterwards.
    class InputWatcher : public QObject {
    public:
        InputWatcher(MainFrame* frame, QObject* parent) : QObject(parent), m_frame(frame) {}

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            switch (event->type()) {
            case QEvent::MouseButtonRelease:
            case QEvent::KeyRelease:
            case QEvent::FocusIn:
                m_frame->ScheduleUpdateCommandUI();
                break;
            default:
                break;
            }
            return false;
        }

    private:
        MainFrame* m_frame;
    };

    MainWindow* window = nullptr;
    QMdiArea* area = nullptr;
    std::map<unsigned, MenuTable> menuTables;
    std::map<unsigned, std::vector<QMenu*>> menus;
    std::map<unsigned, AcceleratorTable> accelTables;
    std::map<unsigned, std::vector<QShortcut*>> shortcuts;
    // The keys the menu bar's items show, by the menu table and the accelerator table in force
    // with it (whose keys win).
    std::map<std::pair<unsigned, unsigned>, std::vector<QShortcut*>> menuKeys;
    std::vector<std::pair<unsigned, QToolBar*>> toolBars;
    std::map<int, QToolBar*> barBits;
    std::vector<QLabel*> panes;
    // The stretching message pane before them (pane 0), which shows the status bar's message.
    QLabel* message = nullptr;
    // What shares the bar's width between the message and the panes (owned by the status bar).
    QObject* statusFit = nullptr;
    std::vector<ChildFrame*> unseen;
    QObject* watcher = nullptr;
    bool updatePending = false;
};

const RuntimeClass* MainFrame::Class()
{
    static const RuntimeClass cls = RuntimeClass::Make<MainFrame>("CMDIFrameWnd", 0xFFFF, FrameWnd::Class());
    return &cls;
}

MainFrame::MainFrame() : m_impl(std::make_unique<Impl>())
{
    OnUpdateCommandUI(kWindowListFirst, [this](CmdUI& ui) { UpdateWindowList(ui); });
}

namespace {

// A key of the main window that runs a command, as a menu item or a button would.
QShortcut* MakeCommandKey(MainFrame& frame, QWidget* window, const QKeySequence& key, unsigned id)
{
    auto* shortcut = new QShortcut(key, window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, [&frame, id] { frame.RunCommand(id); });
    return shortcut;
}

// The keys of a menu or accelerator table that is replaced go; the table's keys are made again when
// it is in force next.
void ForgetMenuKeys(std::map<std::pair<unsigned, unsigned>, std::vector<QShortcut*>>& keys, unsigned tableId)
{
    for (auto it = keys.begin(); it != keys.end();) {
        if (it->first.first != tableId && it->first.second != tableId) {
            ++it;
            continue;
        }
        for (QShortcut* shortcut : it->second) {
            shortcut->setEnabled(false);
            shortcut->deleteLater();
        }
        it = keys.erase(it);
    }
}

} // namespace

MainFrame::~MainFrame()
{
    m_destroying = true;
    for (ChildFrame* child : GetChildFrames())
        child->DestroyWindow();
    for (ChildFrame* child : std::exchange(m_impl->unseen, {}))
        child->DestroyWindow();
    DestroyMainWindow();
}

void MainFrame::DestroyMainWindow()
{
    if (!m_impl->window)
        return;
    // Nothing of the window may call the frame any more while it goes.
    m_impl->window->Release();
    delete m_impl->watcher;
    m_impl->watcher = nullptr;
    if (m_impl->area)
        QObject::disconnect(m_impl->area, nullptr, m_impl->window, nullptr);
    QWidget* window = m_impl->window;
    m_impl->window = nullptr;
    m_impl->area = nullptr;
    delete window;
}

void MainFrame::AddMenuTable(MenuTable table)
{
    const unsigned id = table.id;
    m_impl->menuTables[id] = std::move(table);
    // A table replaced after the frame exists is built again when it is shown next.
    for (QMenu* menu : m_impl->menus[id])
        menu->deleteLater();
    m_impl->menus.erase(id);
    ForgetMenuKeys(m_impl->menuKeys, id);
    if (m_impl->window)
        OnActiveChildChanged(m_activeChild);
}

void MainFrame::AddAcceleratorTable(AcceleratorTable table)
{
    const unsigned id = table.id;
    m_impl->accelTables[id] = std::move(table);
    for (QShortcut* shortcut : m_impl->shortcuts[id])
        shortcut->deleteLater();
    m_impl->shortcuts.erase(id);
    ForgetMenuKeys(m_impl->menuKeys, id);
    if (m_impl->window)
        OnActiveChildChanged(m_activeChild);
}

bool MainFrame::LoadFrame(unsigned resourceId)
{
    m_resourceId = resourceId;
    auto* window = new Impl::MainWindow(this);
    m_impl->window = window;
    AttachWidget(window, Ownership::ObjectOwnsWindow);
    m_impl->area = new QMdiArea(window);
    // A closing window hands the activation back to the one that was active before it, as document
    // windows do; in creation order the oldest window (the Layout Manager) would come to the front.
    m_impl->area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    window->setCentralWidget(m_impl->area);
    QObject::connect(m_impl->area, &QMdiArea::subWindowActivated, window,
                     [this](QMdiSubWindow*) { ActiveChildFromArea(); });
    m_impl->watcher = new Impl::InputWatcher(this, window);
    qApp->installEventFilter(m_impl->watcher);
    // The platform's keys of the document windows, whatever control has the focus and whichever
    // template's accelerators are in force: Ctrl+F6 and Ctrl+Tab the next window, with Shift the
    // previous one.
    auto* next = new QShortcut(window);
    next->setKeys({QKeySequence(Qt::CTRL | Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::Key_Tab)});
    QObject::connect(next, &QShortcut::activated, window, [this] { MDINext(); });
    auto* previous = new QShortcut(window);
    previous->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)});
    QObject::connect(previous, &QShortcut::activated, window, [this] { MDIPrev(); });
    SetTitle(LoadString(resourceId));
    window->setWindowTitle(QString::fromStdString(GetTitle()));
    if (const QIcon icon = LoadIconResource(resourceId); !icon.isNull())
        window->setWindowIcon(icon);
    OnActiveChildChanged(nullptr);
    if (!OnCreate()) {
        DestroyMainWindow();
        return false;
    }
    return true;
}

bool MainFrame::OnCreate()
{
    return true;
}

QMainWindow* MainFrame::GetMainWindow() const
{
    return HasWindow() ? m_impl->window : nullptr;
}

QWidget* MainFrame::GetMDIClient() const
{
    return HasWindow() ? m_impl->area : nullptr;
}

// Document windows ---------------------------------------------------------------------------------

ChildFrame* MainFrame::ChildOf(QWidget* window) const
{
    auto* child = dynamic_cast<ChildFrame*>(Window::FromWidget(window));
    return child && child->IsShown() ? child : nullptr;
}

ChildFrame* MainFrame::MDIGetActive() const
{
    return m_activeChild;
}

std::vector<ChildFrame*> MainFrame::GetChildFrames() const
{
    std::vector<ChildFrame*> frames;
    if (!HasWindow() || !m_impl->area)
        return frames;
    for (QMdiSubWindow* window : m_impl->area->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* child = dynamic_cast<ChildFrame*>(Window::FromWidget(window)))
            frames.push_back(child);
    }
    return frames;
}

void MainFrame::MDIActivate(ChildFrame* frame)
{
    if (!frame || frame->IsUnseen() || !m_impl->area)
        return;
    if (auto* window = qobject_cast<QMdiSubWindow*>(frame->GetWidget()))
        m_impl->area->setActiveSubWindow(window);
    if (m_activeChild != frame) {
        m_activeChild = frame;
        OnActiveChildChanged(frame);
    }
}

void MainFrame::MDIActivateInFront(ChildFrame* frame)
{
    QMdiArea* area = m_impl->area;
    auto* window = frame && !frame->IsUnseen() ? qobject_cast<QMdiSubWindow*>(frame->GetWidget()) : nullptr;
    if (!window || !area)
        return;
    const QList<QMdiSubWindow*> windows = area->subWindowList();
    const bool overMaximised = std::any_of(windows.begin(), windows.end(), [window](QMdiSubWindow* other) {
        return other != window && !other->isHidden() && other->isMaximized();
    });
    const bool keepMaximised = area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    MDIActivate(frame);
    if (overMaximised)
        window->showMaximized();
    window->raise();
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, keepMaximised);
}

void MainFrame::ActiveChildFromArea()
{
    if (m_destroying || !m_impl->area)
        return;
    // Null means only that the main window lost the focus; the active document window stays.
    ChildFrame* child = ChildOf(m_impl->area->currentSubWindow());
    if (!child || child == m_activeChild)
        return;
    m_activeChild = child;
    OnActiveChildChanged(child);
}

void MainFrame::AddUnseenFrame(ChildFrame* child)
{
    m_impl->unseen.push_back(child);
}

void MainFrame::ChildFrameGone(ChildFrame* child)
{
    std::erase(m_impl->unseen, child);
    if (m_destroying || child != m_activeChild)
        return;
    m_activeChild = nullptr;
    ChildFrame* next = nullptr;
    if (m_impl->area) {
        const QList<QMdiSubWindow*> history = m_impl->area->subWindowList(QMdiArea::ActivationHistoryOrder);
        for (auto it = history.rbegin(); it != history.rend() && !next; ++it) {
            ChildFrame* candidate = ChildOf(*it);
            if (candidate && candidate != child)
                next = candidate;
        }
    }
    if (next)
        MDIActivate(next);
    else
        OnActiveChildChanged(nullptr);
}

void MainFrame::MDICascade()
{
    if (m_impl->area)
        m_impl->area->cascadeSubWindows();
}

void MainFrame::MDITile()
{
    if (m_impl->area)
        m_impl->area->tileSubWindows();
}

namespace {

// The shown document windows in the given order (stacking: the bottom one first).
QList<QMdiSubWindow*> ShownSubWindows(const QMdiArea& area, QMdiArea::WindowOrder order)
{
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* window : area.subWindowList(order)) {
        if (!window->isHidden())
            shown.push_back(window);
    }
    return shown;
}

} // namespace

void MainFrame::MDINext()
{
    if (!m_impl->area)
        return;
    // The window behind the active one comes to the front and the active one goes to the back, so
    // that pressing the key again and again visits every window.
    const QList<QMdiSubWindow*> shown = ShownSubWindows(*m_impl->area, QMdiArea::StackingOrder);
    QMdiSubWindow* active = m_impl->area->activeSubWindow();
    const qsizetype at = shown.indexOf(active);
    if (shown.size() < 2 || at < 0)
        return;
    m_impl->area->setActiveSubWindow(shown[at > 0 ? at - 1 : shown.size() - 1]);
    active->lower();
}

void MainFrame::MDIPrev()
{
    if (!m_impl->area)
        return;
    // The window at the back comes to the front: the next window's step undone.
    const QList<QMdiSubWindow*> shown = ShownSubWindows(*m_impl->area, QMdiArea::StackingOrder);
    if (shown.size() < 2 || shown.front() == m_impl->area->activeSubWindow())
        return;
    m_impl->area->setActiveSubWindow(shown.front());
}

// The window list ---------------------------------------------------------------------------------

namespace {

QString ListedTitle(QMdiSubWindow* window)
{
    const Window* frame = Window::FromWidget(window);
    return OneLineText(frame ? QString::fromStdString(frame->GetWindowText()) : window->windowTitle());
}

// The list of every window, the active one selected; OK or a double click takes the selected one.
class SelectWindowDialog : public DialogBase {
public:
    SelectWindowDialog(const QList<QMdiSubWindow*>& windows, QMdiSubWindow* active, QWidget* parent)
        : DialogBase(MainFrame::kMoreWindows, parent)
    {
        setWindowTitle(QStringLiteral("Select Window"));
        auto* layout = new QVBoxLayout(this);
        m_list = AddControl(MainFrame::kWindowSelectList, new QListWidget(this));
        for (QMdiSubWindow* window : windows) {
            m_list->addItem(ListedTitle(window));
            m_windows.push_back(window);
            if (window == active)
                m_list->setCurrentRow(m_list->count() - 1);
        }
        if (m_list->currentRow() < 0 && m_list->count() > 0)
            m_list->setCurrentRow(0);
        // Wide enough for the longest title and tall enough for the windows, as far as the screen
        // has room.
        int widest = 0;
        for (int row = 0; row < m_list->count(); ++row)
            widest = std::max(widest, m_list->fontMetrics().horizontalAdvance(m_list->item(row)->text()));
        const int frame = 2 * m_list->frameWidth();
        const int bar = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        const QSize room = screen ? screen->availableSize() : QSize(1024, 768);
        const int rowHeight =
            m_list->count() > 0 ? m_list->sizeHintForRow(0) : m_list->fontMetrics().height();
        m_list->setMinimumSize(
            std::min(widest + frame + bar + 2 * m_list->spacing() + 8, room.width() * 3 / 4),
            std::min(std::min(static_cast<int>(m_list->count()), 16) * rowHeight + frame, room.height() / 2));
        layout->addWidget(m_list);
        AddOkCancelButtons();
        QObject::connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { DispatchCommand(IDOK); });
    }

    void OnOK() override
    {
        const int row = m_list->currentRow();
        m_chosen = row >= 0 && row < static_cast<int>(m_windows.size())
                       ? m_windows[static_cast<std::size_t>(row)]
                       : nullptr;
        DialogBase::OnOK();
    }
    QMdiSubWindow* Chosen() const { return m_chosen; }

private:
    QListWidget* m_list = nullptr;
    std::vector<QPointer<QMdiSubWindow>> m_windows;
    QPointer<QMdiSubWindow> m_chosen;
};

} // namespace

QMdiSubWindow* MainFrame::ActiveSubWindow() const
{
    if (m_activeChild) {
        if (auto* window = qobject_cast<QMdiSubWindow*>(m_activeChild->GetWidget()))
            return window;
    }
    return m_impl->area ? m_impl->area->activeSubWindow() : nullptr;
}

void MainFrame::UpdateWindowList(CmdUI& ui)
{
    QMenu* menu = ui.Menu();
    QPointer<QMdiArea> area = m_impl->area;
    if (!menu || !ui.Action() || !area)
        return;
    const QList<QMdiSubWindow*> windows = ShownSubWindows(*area, QMdiArea::CreationOrder);
    QMdiSubWindow* active = ActiveSubWindow();
    // The list always shows the active window: beyond the ninth, it takes the ninth entry.
    QList<QMdiSubWindow*> listed = windows.mid(0, kWindowListSize);
    if (windows.size() > kWindowListSize && windows.contains(active) && !listed.contains(active))
        listed.back() = active;
    // An entry takes at most the share of the screen the list of every window takes: a longer title
    // is cut in its middle, as a message's quoted names are, so its start and the program's words
    // at its end (a report's ".tmp - Report") stay in sight.
    const QScreen* screen = menu->screen() ? menu->screen() : QGuiApplication::primaryScreen();
    const int room = (screen ? screen->availableSize().width() : 1024) * 3 / 4;
    const QFontMetrics metrics(menu->font());
    std::vector<MenuListEntry> entries;
    for (QMdiSubWindow* window : listed) {
        MenuListEntry entry;
        const QString number = QString::number(entries.size() + 1);
        // A title that could turn the entry's number around is isolated after it.
        const std::string whole = IsolatedIfDirectional(ListedTitle(window).toStdString());
        const QString title =
            QString::fromStdString(CutInTheirMiddle(whole, [&](const std::string& candidate) {
                return metrics.horizontalAdvance(number + ' ' + QString::fromStdString(candidate)) <= room;
            }));
        // A title's "&" is shown, not taken as the entry's mnemonic.
        entry.text = QString("&%1 %2").arg(number).arg(LiteralCaption(title)).toStdString();
        entry.id = kWindowListFirst + static_cast<unsigned>(entries.size());
        entry.checkable = true;
        entry.checked = window == active;
        entry.run = [area, target = QPointer<QMdiSubWindow>(window)] {
            if (area && target)
                area->setActiveSubWindow(target);
        };
        entries.push_back(std::move(entry));
    }
    const bool listedAny = !entries.empty();
    if (windows.size() > kWindowListSize) {
        MenuListEntry more;
        more.text = "&More Windows...";
        more.id = kMoreWindows;
        more.run = [this] { MDISelectWindow(); };
        entries.push_back(std::move(more));
    }
    if (!listedAny) {
        // A hidden placeholder keeps the list's place for the next time the menu opens.
        MenuListEntry placeholder;
        placeholder.id = kWindowListFirst;
        placeholder.visible = false;
        entries.push_back(std::move(placeholder));
    }
    ReplaceMenuList(*menu, kWindowListFirst, kMoreWindows, entries);
    ui.Enable(listedAny);
}

void MainFrame::MDISelectWindow()
{
    QPointer<QMdiArea> area = m_impl->area;
    if (!area)
        return;
    SelectWindowDialog dialog(ShownSubWindows(*area, QMdiArea::CreationOrder), ActiveSubWindow(),
                              m_impl->window);
    if (dialog.DoModal() != IDOK || !dialog.Chosen() || !area)
        return;
    area->setActiveSubWindow(dialog.Chosen());
}

void MainFrame::OnActiveChildChanged(ChildFrame* child)
{
    const unsigned templateId = child ? child->GetResourceId() : 0;
    ShowMenuTable(templateId && m_impl->menuTables.count(templateId) ? templateId : m_resourceId);
    const unsigned accelId = templateId && m_impl->accelTables.count(templateId) ? templateId : m_resourceId;
    m_activeAccelId = m_impl->accelTables.count(accelId) ? accelId : 0;
    for (auto& [id, shortcuts] : m_impl->shortcuts) {
        for (QShortcut* shortcut : shortcuts)
            shortcut->setEnabled(id == m_activeAccelId);
    }
    if (m_activeAccelId && !m_impl->shortcuts.count(m_activeAccelId)) {
        std::vector<QShortcut*>& shortcuts = m_impl->shortcuts[m_activeAccelId];
        for (const Accelerator& accelerator : m_impl->accelTables[m_activeAccelId].entries) {
            const QKeySequence key(QString::fromStdString(accelerator.keys), QKeySequence::PortableText);
            shortcuts.push_back(MakeCommandKey(*this, m_impl->window, key, accelerator.command));
        }
    }
    EnableMenuKeys();
    if (child)
        child->OnUpdateFrameTitle(true);
    else
        OnUpdateFrameTitle(true);
    ScheduleUpdateCommandUI();
}

namespace {

// The key an item shows after a tab in its text, with the items of its popups.
void CollectMenuKeys(const std::vector<MenuItem>& items, std::vector<std::pair<QKeySequence, unsigned>>& keys)
{
    for (const MenuItem& item : items) {
        if (item.IsPopup()) {
            CollectMenuKeys(item.items, keys);
            continue;
        }
        const std::size_t tab = item.text.find('\t');
        if (item.id == 0 || tab == std::string::npos)
            continue;
        const QKeySequence key(QString::fromStdString(item.text.substr(tab + 1)), QKeySequence::PortableText);
        if (!key.isEmpty())
            keys.emplace_back(key, item.id);
    }
}

} // namespace

void MainFrame::EnableMenuKeys()
{
    if (!m_impl->window)
        return;
    const std::pair<unsigned, unsigned> inForce(m_activeMenuId, m_activeAccelId);
    for (auto& [tables, shortcuts] : m_impl->menuKeys) {
        for (QShortcut* shortcut : shortcuts)
            shortcut->setEnabled(tables == inForce);
    }
    if (!m_activeMenuId || m_impl->menuKeys.count(inForce))
        return;
    // A key the accelerators give a command keeps it: two shortcuts of one key would both do nothing.
    std::vector<QKeySequence> taken;
    if (m_activeAccelId) {
        for (const Accelerator& accelerator : m_impl->accelTables[m_activeAccelId].entries)
            taken.emplace_back(QString::fromStdString(accelerator.keys), QKeySequence::PortableText);
    }
    std::vector<std::pair<QKeySequence, unsigned>> keys;
    CollectMenuKeys(m_impl->menuTables[m_activeMenuId].items, keys);
    std::vector<QShortcut*>& shortcuts = m_impl->menuKeys[inForce];
    for (const auto& [key, id] : keys) {
        if (std::find(taken.begin(), taken.end(), key) != taken.end())
            continue;
        taken.push_back(key);
        shortcuts.push_back(MakeCommandKey(*this, m_impl->window, key, id));
    }
}

// Menus ------------------------------------------------------------------------------------------

namespace {

void BuildMenu(QMenu* menu, const std::vector<MenuItem>& items, const std::function<void(QMenu*)>& prepare,
               const std::function<void(unsigned)>& run)
{
    for (const MenuItem& item : items) {
        if (item.IsSeparator()) {
            menu->addSeparator();
        } else if (item.IsPopup()) {
            QMenu* popup = menu->addMenu(QString::fromStdString(item.text));
            BuildMenu(popup, item.items, prepare, run);
            prepare(popup);
        } else {
            QAction* action = menu->addAction(QString::fromStdString(item.text));
            action->setData(item.id);
            action->setStatusTip(QString::fromStdString(CommandPrompt(item.id)));
            const unsigned id = item.id;
            QObject::connect(action, &QAction::triggered, menu, [run, id] { run(id); });
        }
    }
}

} // namespace

void MainFrame::ShowMenuTable(unsigned menuId)
{
    if (!m_impl->window)
        return;
    if (!m_impl->menuTables.count(menuId))
        menuId = 0;
    if (menuId == m_activeMenuId && m_impl->menus.count(menuId))
        return;
    QMenuBar* bar = m_impl->window->menuBar();
    bar->clear();
    m_activeMenuId = menuId;
    if (!menuId)
        return;
    std::vector<QMenu*>& menus = m_impl->menus[menuId];
    if (menus.empty()) {
        auto prepare = [this](QMenu* menu) {
            // A greyed item says in the status bar why it is greyed, as its toolbar button does.
            ShowGreyedItemTips(
                *menu, [this](const std::string& text) { SetMessageText(text); },
                [this] { return GetMessageText(); });
            QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
                // Items a recent-file list replaced on the way are not updated again.
                const QList<QAction*> items = menu->actions();
                for (QAction* action : items) {
                    const unsigned id = action->data().toUInt();
                    if (id && !action->menu() && menu->actions().contains(action))
                        UpdateActionState(action, id, menu);
                }
            });
        };
        auto run = [this](unsigned id) { RunCommand(id); };
        for (const MenuItem& item : m_impl->menuTables[menuId].items) {
            auto* menu = new QMenu(QString::fromStdString(item.text), m_impl->window);
            BuildMenu(menu, item.items, prepare, run);
            prepare(menu);
            menus.push_back(menu);
        }
    }
    for (QMenu* menu : menus)
        bar->addMenu(menu);
}

void MainFrame::UpdateActionState(QAction* action, unsigned id, QMenu* menu)
{
    CmdUI ui(id);
    ui.SetMenuItem(menu, action);
    RouteUpdateUI(*this, ui, true);
    // A recent-file list may have replaced the item by its entries.
    if (menu && !menu->actions().contains(action))
        return;
    action->setEnabled(ui.IsEnabled());
    if (ui.GetCheck() != 0) {
        action->setCheckable(true);
        action->setChecked(true);
    } else if (action->isCheckable()) {
        action->setChecked(false);
    }
    if (ui.Text())
        action->setText(QString::fromStdString(*ui.Text()));
    // The status bar shows the handler's word on the command (why it is disabled), else its prompt.
    const QString tip = QString::fromStdString(ui.StatusText() ? *ui.StatusText() : CommandPrompt(id));
    if (action->statusTip() != tip)
        action->setStatusTip(tip);
}

// Commands ---------------------------------------------------------------------------------------

bool MainFrame::OnCmdMsg(unsigned id, CmdCode code, CmdUI* ui)
{
    if (ChildFrame* child = MDIGetActive()) {
        if (child->OnCmdMsg(id, code, ui))
            return true;
    }
    if (DispatchCmdMsg(id, code, ui))
        return true;
    Application* app = GetApp();
    return app && app->OnCmdMsg(id, code, ui);
}

bool MainFrame::RunCommand(unsigned id)
{
    // A command whose update handler disables it is not run (an accelerator of a greyed item).
    CmdUI ui(id);
    RouteUpdateUI(*this, ui, false);
    if (!ui.IsEnabled()) {
        // A key of a disabled command says why it does nothing, where its handler tells.
        if (ui.StatusText())
            SetMessageText(*ui.StatusText());
        return false;
    }
    const bool handled = RouteCommand(*this, id);
    ScheduleUpdateCommandUI();
    return handled;
}

bool MainFrame::IsCommandEnabled(unsigned id)
{
    CmdUI ui(id);
    RouteUpdateUI(*this, ui, true);
    return ui.IsEnabled();
}

void MainFrame::UpdateCommandUI()
{
    m_impl->updatePending = false;
    for (auto& [barId, bar] : m_impl->toolBars) {
        for (QAction* action : bar->actions()) {
            const unsigned id = action->data().toUInt();
            if (id)
                UpdateActionState(action, id, nullptr);
        }
    }
}

void MainFrame::ScheduleUpdateCommandUI()
{
    if (m_impl->updatePending || !m_impl->window)
        return;
    m_impl->updatePending = true;
    QTimer::singleShot(0, m_impl->window, [this] { UpdateCommandUI(); });
}

// Toolbars ---------------------------------------------------------------------------------------

QToolBar* MainFrame::CreateToolBar(const ToolBarTable& table, int maskBit)
{
    if (!m_impl->window)
        return nullptr;
    auto* bar = new QToolBar(QString::fromStdString(LoadString(table.captionId)), m_impl->window);
    bar->setObjectName(QString("ToolBar%1").arg(table.id));
    for (unsigned id : table.buttons) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        std::string tip = CommandToolTip(id);
        if (tip.empty())
            tip = CommandPrompt(id);
        QAction* action = bar->addAction(LoadIconResource(id), QString::fromStdString(tip));
        action->setData(id);
        action->setToolTip(QString::fromStdString(tip));
        action->setStatusTip(QString::fromStdString(CommandPrompt(id)));
        QObject::connect(action, &QAction::triggered, bar, [this, id] { RunCommand(id); });
    }
    m_impl->window->addToolBar(bar);
    m_impl->toolBars.emplace_back(table.id, bar);
    if (maskBit >= 0)
        m_impl->barBits[maskBit] = bar;
    ScheduleUpdateCommandUI();
    return bar;
}

QToolBar* MainFrame::GetToolBar(unsigned id) const
{
    for (const auto& [barId, bar] : m_impl->toolBars) {
        if (barId == id)
            return bar;
    }
    return nullptr;
}

void MainFrame::ShowControlBars(unsigned mask)
{
    for (const auto& [bit, bar] : m_impl->barBits)
        bar->setVisible((mask >> bit) & 1u);
}

// Status bar -------------------------------------------------------------------------------------

namespace {

// A status pane takes the width asked for where the status bar has room for it, and gives way
// where the bar is narrower than its panes: its text then shows whole words and a mark where it is
// cut, never drawn over the pane beside it or cut short into another value.
class StatusPane : public QLabel {
public:
    explicit StatusPane(QWidget* parent) : QLabel(parent)
    {
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Sunken);
    }
    void SetWantedWidth(int width)
    {
        m_wanted = std::max(0, width);
        updateGeometry();
    }
    int WantedWidth() const { return m_wanted; }
    // Where the bar is too narrow for every pane's width, a pane first gives up the room it holds
    // beyond its text, and only then cuts the text.
    void SetTight(bool tight)
    {
        if (tight != m_tight) {
            m_tight = tight;
            updateGeometry();
        }
    }
    // Where the panes together want more than the bar holds, the share of its room the pane keeps;
    // a pane whose share shows its value whole keeps all of it, the others giving way first.
    void SetShare(int share, bool whole)
    {
        if (share != m_share || whole != m_whole) {
            m_share = share;
            m_whole = whole;
            updateGeometry();
        }
    }
    // The width the pane asks for, its share aside.
    int Demand() const { return m_tight ? std::min(m_wanted, WidthFor(text())) : m_wanted; }
    QSize sizeHint() const override
    {
        return QSize(std::min(Demand(), m_share), QLabel::sizeHint().height());
    }
    QSize minimumSizeHint() const override
    {
        const int mark = fontMetrics().horizontalAdvance(QString(QChar(0x2026)));
        const int least = std::min(m_wanted, 2 * (frameWidth() + Indent()) + mark);
        return QSize(m_whole ? std::max(least, sizeHint().width()) : least,
                     QLabel::minimumSizeHint().height());
    }
    // The width that shows the text whole.
    int WidthFor(const QString& shown) const
    {
        return fontMetrics().horizontalAdvance(shown) + 2 * (frameWidth() + Indent() + margin());
    }
    // The text as drawn in the pane's present width. A pane's value is a name (a grade, a Slab ID, a
    // layout): where not even its first word fits, as much of it shows as fits, cut at a character as
    // a user's text in a line is, rather than the ellipsis alone.
    QString ShownText() const
    {
        const QFontMetrics metrics = fontMetrics();
        const auto fit = [&](const std::string& line) {
            return FitTextAtWord(line, TextRoom().width(), [&metrics](const std::string& candidate) {
                return metrics.horizontalAdvance(QString::fromStdString(candidate));
            });
        };
        const std::string value = text().toStdString();
        static const std::string kMark = "\u2026";
        std::string shown = fit(value);
        if (shown == kMark && !value.empty()) {
            shown = fit(IsolatedText(value));
            // Marks a font may lack, which change nothing where the value takes no direction of its own.
            if (IsolatedIfDirectional(value) == value) {
                for (const std::string_view mark : {"\u2068", "\u2069"})
                    for (std::size_t at = shown.find(mark); at != std::string::npos; at = shown.find(mark))
                        shown.erase(at, mark.size());
            }
        }
        return QString::fromStdString(shown);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        drawFrame(&painter);
        style()->drawItemText(&painter, TextRoom(), Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                              ShownText(), foregroundRole());
    }

private:
    // A framed label keeps half an 'x' clear of its frame, as the plain label does.
    int Indent() const
    {
        if (indent() >= 0)
            return indent();
        return frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    }
    QRect TextRoom() const
    {
        return contentsRect().adjusted(Indent() + margin(), 0, -Indent() - margin(), 0);
    }

    int m_wanted = 0;
    bool m_tight = false;
    int m_share = QWIDGETSIZE_MAX;
    bool m_whole = false;
};

// The message pane takes the room its message needs first, up to half the bar (more where the
// other panes leave it): a prompt is read while it shows, the panes' values stay in their tool tips.
// The panes then share what is left, giving up their room beyond their texts first; where their
// texts are wider than that, each pane keeps an even share of it, or less where its text needs
// less, so one value of hundreds of characters never leaves the others no more than a mark.
class StatusBarFit : public QObject {
public:
    StatusBarFit(QStatusBar* bar, StatusPane* message) : QObject(bar), m_bar(bar), m_message(message)
    {
        bar->installEventFilter(this);
        QObject::connect(bar, &QStatusBar::messageChanged, this, [this] { Fit(); });
    }
    void AddPane(StatusPane* pane) { m_panes.push_back(pane); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_bar && event->type() == QEvent::Resize)
            Fit();
        return QObject::eventFilter(watched, event);
    }
    void Fit()
    {
        const int width = m_bar->contentsRect().width();
        const QString text = m_message->text();
        const int claim = std::min(text.isEmpty() ? 0 : m_message->WidthFor(text), width / 2);
        m_message->setMinimumWidth(claim);
        // The bar's own room: its edges, the gaps between the panes and the size grip.
        int wanted = claim + kBarEdges + kPaneGap * static_cast<int>(m_panes.size());
        if (m_bar->isSizeGripEnabled())
            wanted += m_bar->style()->pixelMetric(QStyle::PM_SizeGripSize, nullptr, m_bar);
        const int panesRoom = width - wanted;
        std::vector<StatusPane*> shown;
        for (StatusPane* pane : m_panes) {
            if (!pane->isHidden()) {
                wanted += pane->WantedWidth();
                shown.push_back(pane);
            }
        }
        for (StatusPane* pane : m_panes)
            pane->SetTight(wanted > width);
        Share(shown, std::max(0, panesRoom), wanted > width);
    }

private:
    // The panes that ask for less than an even share of the room get what they ask for and keep it,
    // the others an even share of what those leave; without a lack of room each takes what it asks
    // for.
    static void Share(std::vector<StatusPane*> panes, int room, bool tight)
    {
        if (!tight) {
            for (StatusPane* pane : panes)
                pane->SetShare(QWIDGETSIZE_MAX, false);
            return;
        }
        std::sort(panes.begin(), panes.end(),
                  [](const StatusPane* a, const StatusPane* b) { return a->Demand() < b->Demand(); });
        for (std::size_t i = 0; i < panes.size(); ++i) {
            const int even = room / static_cast<int>(panes.size() - i);
            const int share = std::min(panes[i]->Demand(), even);
            panes[i]->SetShare(share, share == panes[i]->Demand());
            room -= share;
        }
    }

    // As the status bar lays out its permanent widgets.
    static constexpr int kBarEdges = 4;
    static constexpr int kPaneGap = 6;

    QStatusBar* m_bar;
    StatusPane* m_message;
    std::vector<StatusPane*> m_panes;
};

} // namespace

void MainFrame::CreateStatusBar(const std::vector<int>& paneWidths)
{
    if (!m_impl->window)
        return;
    QStatusBar* status = m_impl->window->statusBar();
    // The message (a command's prompt, a tool tip's longer text) shows in a pane of its own that
    // takes what the other panes leave and fits its text as they do: the status bar's own drawing
    // would cut it inside a word where the panes leave too little room.
    auto* message = new StatusPane(status);
    message->setFrameShape(QFrame::NoFrame);
    message->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status->addPermanentWidget(message, 1);
    QObject::connect(status, &QStatusBar::messageChanged, message,
                     [message](const QString& text) { message->setText(OneLineText(text)); });
    auto* fit = new StatusBarFit(status, message);
    m_impl->statusFit = fit;
    m_impl->message = message;
    for (int width : paneWidths) {
        auto* pane = new StatusPane(status);
        pane->SetWantedWidth(width);
        status->addPermanentWidget(pane);
        m_impl->panes.push_back(pane);
        fit->AddPane(pane);
    }
    fit->Fit();
}

void MainFrame::SetPaneWidth(int pane, int width)
{
    if (pane > 0 && pane <= static_cast<int>(m_impl->panes.size()))
        static_cast<StatusPane*>(m_impl->panes[static_cast<std::size_t>(pane - 1)])->SetWantedWidth(width);
    if (m_impl->statusFit)
        static_cast<StatusBarFit*>(m_impl->statusFit)->Fit();
}

int MainFrame::GetPaneWidthFor(int pane, const std::string& text) const
{
    if (pane > 0 && pane <= static_cast<int>(m_impl->panes.size()))
        return static_cast<StatusPane*>(m_impl->panes[static_cast<std::size_t>(pane - 1)])
            ->WidthFor(OneLineText(QString::fromStdString(text)));
    return 0;
}

std::string MainFrame::GetShownPaneText(int pane) const
{
    if (pane > 0 && pane <= static_cast<int>(m_impl->panes.size()))
        return static_cast<StatusPane*>(m_impl->panes[static_cast<std::size_t>(pane - 1)])
            ->ShownText()
            .toStdString();
    if (pane == 0 && m_impl->message)
        return static_cast<StatusPane*>(m_impl->message)->ShownText().toStdString();
    return GetPaneText(pane);
}

int MainFrame::GetPaneCount() const
{
    return static_cast<int>(m_impl->panes.size()) + 1;
}

void MainFrame::SetPaneText(int pane, const std::string& text)
{
    if (pane == 0) {
        SetMessageText(text);
    } else if (pane > 0 && pane <= static_cast<int>(m_impl->panes.size())) {
        // A pane that gives way shows what fits of its value: the tool tip gives it whole. Both show
        // it on one line, also a value whose file holds line breaks.
        QLabel* label = m_impl->panes[static_cast<std::size_t>(pane - 1)];
        const QString line = OneLineText(QString::fromStdString(text));
        label->setText(line);
        label->setToolTip(line);
        label->updateGeometry();
        if (m_impl->statusFit)
            static_cast<StatusBarFit*>(m_impl->statusFit)->Fit();
    }
}

std::string MainFrame::GetPaneText(int pane) const
{
    if (pane == 0)
        return GetMessageText();
    if (pane > 0 && pane <= static_cast<int>(m_impl->panes.size()))
        return m_impl->panes[static_cast<std::size_t>(pane - 1)]->text().toStdString();
    return std::string();
}

void MainFrame::SetPaneEnabled(int pane, bool enabled)
{
    if (pane > 0 && pane <= static_cast<int>(m_impl->panes.size()))
        m_impl->panes[static_cast<std::size_t>(pane - 1)]->setEnabled(enabled);
}

bool MainFrame::IsPaneEnabled(int pane) const
{
    if (pane > 0 && pane <= static_cast<int>(m_impl->panes.size()))
        return m_impl->panes[static_cast<std::size_t>(pane - 1)]->isEnabled();
    return pane == 0;
}

void MainFrame::SetMessageText(const std::string& text)
{
    if (m_impl->window)
        m_impl->window->statusBar()->showMessage(QString::fromStdString(text));
}

std::string MainFrame::GetMessageText() const
{
    return m_impl->window ? m_impl->window->statusBar()->currentMessage().toStdString() : std::string();
}

// Title, closing, dropped files --------------------------------------------------------------------

void MainFrame::OnUpdateFrameTitle(bool addToTitle)
{
    ChildFrame* child = MDIGetActive();
    Document* doc = child ? child->GetActiveDocument() : nullptr;
    if (addToTitle && child && !child->IsMaximized() && doc)
        UpdateFrameTitleForDocument(doc->GetTitle());
    else if (child && !child->IsMaximized())
        UpdateFrameTitleForDocument(child->GetTitle());
    else
        UpdateFrameTitleForDocument(std::string());
}

void MainFrame::UpdateFrameTitleForDocument(const std::string& documentName)
{
    if (!m_impl->window)
        return;
    const std::string title =
        documentName.empty() ? GetTitle()
                             : GetTitle() + " - " + IsolatedIfDirectional(IsolatedFileName(documentName));
    m_impl->window->setWindowTitle(OneLineText(QString::fromStdString(title)));
}

void MainFrame::OnClose()
{
    m_closeAccepted = false;
    if (Application* app = GetApp()) {
        if (!app->SaveAllModified())
            return;
        app->CloseAllDocuments(false);
    }
    m_closeAccepted = true;
}

void MainFrame::HandleCloseRequest()
{
    if (m_impl->window)
        m_impl->window->close();
}

void MainFrame::OnDropFiles(const std::vector<std::string>& paths)
{
    if (Application* app = GetApp()) {
        for (const std::string& path : paths)
            app->OpenDocumentFile(path);
    }
}

void MainFrame::DragAcceptFiles(bool accept)
{
    if (m_impl->window)
        m_impl->window->setAcceptDrops(accept);
}

void ReplaceMenuList(QMenu& menu, unsigned first, unsigned last, const std::vector<MenuListEntry>& entries)
{
    // The entries shown so far (or the placeholder) make room for the new ones.
    QAction* before = nullptr;
    bool passed = false;
    for (QAction* action : menu.actions()) {
        const unsigned id = action->data().toUInt();
        if (id >= first && id <= last && !action->isSeparator()) {
            passed = true;
            menu.removeAction(action);
            action->deleteLater();
        } else if (passed && !before) {
            before = action;
        }
    }
    for (const MenuListEntry& entry : entries) {
        auto* action = new QAction(QString::fromStdString(entry.text), &menu);
        action->setData(entry.id);
        action->setStatusTip(QString::fromStdString(entry.statusTip));
        action->setEnabled(entry.enabled);
        action->setVisible(entry.visible);
        if (entry.checkable) {
            action->setCheckable(true);
            action->setChecked(entry.checked);
        }
        if (entry.run)
            QObject::connect(action, &QAction::triggered, action, entry.run);
        menu.insertAction(before, action);
    }
}

bool SendCommand(unsigned id)
{
    Application* app = GetApp();
    if (!app)
        return false;
    if (MainFrame* frame = app->GetMainWnd())
        return frame->RunCommand(id);
    return RouteCommand(*app, id);
}

} // namespace plat
