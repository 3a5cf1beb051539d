#include "tests/gallery/Gallery.h"

#include "devices/line/ui/DeviceParametersTree.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PropertySheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <sstream>

namespace gallery {

namespace {

// The buttons of the kit that end a dialog or move through it: the walk takes those steps itself.
const std::set<unsigned> kFrameButtons = {IDOK,       IDCANCEL,   IDHELP,      ID_APPLY_NOW,
                                          ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH};

constexpr int kMaxDepth = 4;
constexpr int kMaxTreeRows = 60;

std::vector<QTreeWidgetItem*> Rows(QTreeWidget* tree)
{
    std::vector<QTreeWidgetItem*> rows;
    std::vector<QTreeWidgetItem*> pending;
    for (int i = tree->topLevelItemCount() - 1; i >= 0; --i)
        pending.push_back(tree->topLevelItem(i));
    while (!pending.empty()) {
        QTreeWidgetItem* item = pending.back();
        pending.pop_back();
        rows.push_back(item);
        for (int i = item->childCount() - 1; i >= 0; --i)
            pending.push_back(item->child(i));
    }
    return rows;
}

} // namespace

void Settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

Gallery::Gallery() : m_screen(QGuiApplication::primaryScreen()->size())
{
    m_previous =
        plat::DialogBase::SetModalObserver([this](plat::DialogBase& dialog) { return Observe(dialog); });
    // A context menu answers each of its commands once in the whole walk, so the dialogs behind
    // them are met; the commands that take devices away are never chosen.
    m_previousMenus = plat::SetPopupMenuSeam([this](const plat::PopupMenuRequest& request) -> unsigned {
        if (!request.popup || !m_exploring)
            return 0;
        std::vector<const plat::MenuItem*> pending{request.popup};
        while (!pending.empty()) {
            const plat::MenuItem* item = pending.back();
            pending.pop_back();
            for (auto it = item->items.rbegin(); it != item->items.rend(); ++it)
                pending.push_back(&*it);
            const QString text = QString::fromStdString(item->text);
            if (!item->id || request.grayed.count(item->id) || text.contains("Delete") ||
                text.contains("Cut") || text.contains("Remove"))
                continue;
            if (m_menuCommands.insert(item->id).second)
                return item->id;
        }
        return 0;
    });
}

Gallery::~Gallery()
{
    plat::SetPopupMenuSeam(std::move(m_previousMenus));
    plat::DialogBase::SetModalObserver(std::move(m_previous));
}

void Gallery::SetEnding(const std::string& className, Ending ending)
{
    m_endings[className] = std::move(ending);
}

void Gallery::KeepFromPressing(const std::string& className, std::set<unsigned> ids)
{
    m_keep[className].insert(ids.begin(), ids.end());
}

void Gallery::Record(const std::string& name, const std::vector<std::string>& faults)
{
    if (faults.empty())
        return;
    std::vector<std::string>& list = m_faults[name];
    for (const std::string& fault : faults) {
        if (std::find(list.begin(), list.end(), fault) == list.end())
            list.push_back(fault);
    }
}

void Gallery::Look(QWidget* window, const std::string& name)
{
    Settle();
    ++m_looked;
    // The trees, tables and graph windows inside count as met with the window.
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->isVisible())
            MarkSeen(ClassName(*child));
    }
    // What the window printed while it was made and shown is its own.
    TakeWarnings(name);
    Record(name, CheckWindow(window, m_screen));
    TakeWarnings(name);
    // The first picture of a name stays: later ones show the same window with other data.
    if (m_names[name]++ == 0)
        SavePicture(window, m_screen, name);
}

void Gallery::TakeWarnings(const std::string& name)
{
    std::vector<std::string> faults;
    for (const QString& warning : m_warnings.Take())
        faults.push_back("Qt warning: " + warning.toStdString());
    Record(name, faults);
}

void Gallery::MarkSeen(const std::string& className)
{
    m_seen.insert(className);
    // The sources name a class without its namespace and a template without its arguments.
    std::string plain = className.substr(0, className.find('<'));
    if (const auto colon = plain.rfind("::"); colon != std::string::npos)
        plain = plain.substr(colon + 2);
    m_seen.insert(plain);
}

void Gallery::Look(QWidget* window)
{
    const std::string name = ClassName(*window);
    // A window counts as met once it was shown and checked.
    if (!window->isVisible()) {
        Record(name, {"looked at but not shown"});
        return;
    }
    Look(window, name);
    MarkSeen(name);
}

void Gallery::LookAtPages(plat::DialogBase& dialog, const std::string& name)
{
    auto* sheet = dynamic_cast<plat::PropertySheet*>(&dialog);
    if (!sheet || sheet->GetPageCount() == 0) {
        Look(&dialog, name);
        return;
    }
    auto lookAtActive = [&] {
        plat::PropertyPage* page = sheet->GetActivePage();
        if (!page) {
            Look(&dialog, name);
            return;
        }
        const std::string pageClass = ClassName(*page);
        MarkSeen(pageClass);
        Look(&dialog, name + "." + std::to_string(sheet->GetActiveIndex()) + "-" + pageClass);
    };
    if (sheet->IsWizard()) {
        for (int step = 0; step < 20 && dialog.isVisible(); ++step) {
            lookAtActive();
            QWidget* next = dialog.Control(ID_WIZNEXT);
            if (!next || !next->isVisible() || !next->isEnabled())
                break;
            const int before = sheet->GetActiveIndex();
            dialog.DispatchCommand(ID_WIZNEXT);
            Settle();
            if (sheet->GetActiveIndex() == before)
                break;
        }
        return;
    }
    const int start = sheet->GetActiveIndex();
    for (int i = 0; i < sheet->GetPageCount() && dialog.isVisible(); ++i) {
        if (i != sheet->GetActiveIndex() && !sheet->SetActivePage(i)) {
            Record(name, {"page " + std::to_string(i) + " could not be shown"});
            continue;
        }
        lookAtActive();
    }
    if (dialog.isVisible() && start >= 0)
        sheet->SetActivePage(start);
}

void Gallery::PressButtons(plat::DialogBase& dialog, QWidget* area)
{
    const std::set<unsigned>& keep = m_keep[ClassName(dialog)];
    std::vector<QPointer<QPushButton>> buttons;
    for (QPushButton* button : area->findChildren<QPushButton*>()) {
        const QVariant id = button->property("varosk_control_id");
        const unsigned controlId = id.isValid() ? id.toUInt() : 0;
        if (kFrameButtons.count(controlId) || keep.count(controlId))
            continue;
        buttons.emplace_back(button);
    }
    for (const QPointer<QPushButton>& button : buttons) {
        if (!dialog.isVisible())
            return;
        if (!button || !button->isVisible() || !button->isEnabled())
            continue;
        button->click();
        Settle();
    }
}

void Gallery::ToggleCheckBoxes(plat::DialogBase& dialog, QWidget* area)
{
    // A dialog that goes on to work keeps its choices; another shows what each choice opens.
    if (m_endings.count(ClassName(dialog)))
        return;
    for (QCheckBox* found : area->findChildren<QCheckBox*>()) {
        QPointer<QCheckBox> box(found);
        if (!dialog.isVisible())
            return;
        if (!box || !box->isVisible() || !box->isEnabled() || box->isChecked())
            continue;
        // Each choice on its own: what it enables is pressed, then it is taken back.
        box->click();
        Settle();
        if (dialog.isVisible())
            PressButtons(dialog, area);
        if (box && dialog.isVisible() && box->isEnabled() && box->isChecked()) {
            box->click();
            Settle();
        }
    }
}

void Gallery::Explore(plat::DialogBase& dialog)
{
    auto* sheet = dynamic_cast<plat::PropertySheet*>(&dialog);
    if (sheet && !sheet->IsWizard() && sheet->GetPageCount() > 0) {
        // Each page's buttons while the page shows.
        for (int i = 0; i < sheet->GetPageCount() && dialog.isVisible(); ++i) {
            // Rows first: buttons that work on a chosen row are enabled by the choice.
            if (i == sheet->GetActiveIndex() || sheet->SetActivePage(i)) {
                ExploreItemViews(dialog, sheet->GetPage(i));
                ExploreCombos(dialog, sheet->GetPage(i));
                ExploreGridMenus(dialog, sheet->GetPage(i));
                PressButtons(dialog, sheet->GetPage(i));
                ToggleCheckBoxes(dialog, sheet->GetPage(i));
            }
        }
        PressButtons(dialog, &dialog);
    } else {
        ExploreItemViews(dialog, &dialog);
        ExploreCombos(dialog, &dialog);
        ExploreGridMenus(dialog, &dialog);
        PressButtons(dialog, &dialog);
        ToggleCheckBoxes(dialog, &dialog);
    }
    ExploreGridButtons(dialog);
    // The device trees have no meta-object of their own: found among the tree widgets by type.
    for (QTreeWidget* tree : dialog.findChildren<QTreeWidget*>()) {
        if (!dynamic_cast<CDeviceParametersTreeCtrl*>(tree))
            continue;
        QPointer<QTreeWidget> alive(tree);
        for (int k = 0; k < kMaxTreeRows; ++k) {
            if (!alive || !dialog.isVisible() || !tree->isVisible())
                break;
            const std::vector<QTreeWidgetItem*> rows = Rows(tree);
            if (k >= static_cast<int>(rows.size()))
                break;
            tree->scrollToItem(rows[static_cast<std::size_t>(k)]);
            const QPoint centre = tree->visualItemRect(rows[static_cast<std::size_t>(k)]).center();
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
            Settle();
            if (!alive || !dialog.isVisible() || !tree->isVisible())
                break;
            // Its context menu, whose commands the menu seam takes in turn.
            const std::vector<QTreeWidgetItem*> again = Rows(tree);
            if (k < static_cast<int>(again.size())) {
                tree->scrollToItem(again[static_cast<std::size_t>(k)]);
                const QPoint at = tree->visualItemRect(again[static_cast<std::size_t>(k)]).center();
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
                QCoreApplication::sendEvent(tree->viewport(), &event);
                Settle();
            }
        }
    }
}

void Gallery::ExploreCombos(plat::DialogBase& dialog, QWidget* area)
{
    // A choice that changes what the dialog shows (a type, a mode): each entry once, looked at, then
    // the entry it had.
    const std::string cls = ClassName(dialog);
    int number = 0;
    for (QComboBox* found : area->findChildren<QComboBox*>()) {
        QPointer<QComboBox> combo(found);
        ++number;
        if (!combo || !dialog.isVisible() || !combo->isVisible() || !combo->isEnabled() ||
            combo->count() > 12 || combo->count() < 2)
            continue;
        const int kept = combo->currentIndex();
        for (int i = 0; i < combo->count() && combo && dialog.isVisible(); ++i) {
            combo->setCurrentIndex(i);
            Q_EMIT combo->activated(i);
            Settle();
            if (dialog.isVisible())
                Look(&dialog,
                     cls + "#" + ClassName(*area) + "." + std::to_string(number) + "." + std::to_string(i));
        }
        if (combo && dialog.isVisible() && combo->currentIndex() != kept) {
            combo->setCurrentIndex(kept);
            Q_EMIT combo->activated(kept);
            Settle();
        }
    }
}

void Gallery::ExploreGridMenus(plat::DialogBase& dialog, QWidget* area)
{
    // The context menu of a table's first row: each right click takes one command the walk has not
    // chosen yet (the menu seam), until the menu offers none.
    for (plat::Grid* found : area->findChildren<plat::Grid*>()) {
        QPointer<plat::Grid> grid(found);
        for (int k = 0; k < 12; ++k) {
            if (!grid || !dialog.isVisible() || !grid->isVisible())
                break;
            const int row = std::min(grid->GetFixedRowCount(), grid->GetRowCount() - 1);
            if (row < 0 || grid->GetColumnCount() == 0)
                break;
            const QModelIndex index = grid->IndexOf(row, 0);
            grid->scrollTo(index);
            const QRect rect = grid->visualRect(index);
            if (rect.isEmpty())
                break;
            const std::size_t chosen = m_menuCommands.size();
            QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, rect.center());
            Settle();
            if (m_menuCommands.size() == chosen)
                break;
        }
    }
}

void Gallery::ExploreGridButtons(plat::DialogBase& dialog)
{
    // The push buttons of the grids' button cells: each column's first one.
    for (plat::Grid* grid : dialog.findChildren<plat::Grid*>()) {
        QPointer<plat::Grid> alive(grid);
        // Each kind of button once: by its column and its width.
        std::set<std::pair<int, int>> kinds;
        for (int row = 0; alive && row < grid->GetRowCount() && row < 60; ++row) {
            for (int col = 0; alive && col < grid->GetColumnCount(); ++col) {
                auto* cell = dynamic_cast<plat::GridBtnCell*>(grid->GetCell(row, col));
                if (!cell || !dialog.isVisible() || !grid->isVisible())
                    continue;
                int width = -1;
                for (const auto& control : cell->controls) {
                    if (control.type == plat::DFCS_BUTTONPUSH && !(control.state & 0x100))
                        width = control.width;
                }
                if (width < 0 || !kinds.insert({col, width}).second)
                    continue;
                const QModelIndex index = grid->IndexOf(row, col);
                grid->scrollTo(index);
                const QRect rect = grid->visualRect(index);
                if (rect.isEmpty())
                    continue;
                // The push button sits at the cell's right end.
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  QPoint(rect.right() - 6, rect.center().y()));
                Settle();
            }
        }
    }
}

void Gallery::ExploreItemViews(plat::DialogBase& dialog, QWidget* area)
{
    const std::string cls = ClassName(dialog);
    std::vector<QPointer<QAbstractItemView>> views;
    for (QAbstractItemView* view : area->findChildren<QAbstractItemView*>()) {
        if (!qobject_cast<QHeaderView*>(view) && !dynamic_cast<CDeviceParametersTreeCtrl*>(view) &&
            !qobject_cast<QTableView*>(view))
            views.emplace_back(view);
    }
    int number = 0;
    for (const QPointer<QAbstractItemView>& view : views) {
        ++number;
        if (!view || !view->isVisible() || !dialog.isVisible() || !view->model())
            continue;
        // A tree or list chooses what the dialog shows: each of its first rows once, looked at.
        std::vector<QModelIndex> rows;
        std::vector<QModelIndex> pending{view->rootIndex()};
        while (!pending.empty() && rows.size() < 12) {
            const QModelIndex parent = pending.back();
            pending.pop_back();
            const int count = view->model()->rowCount(parent);
            for (int r = count - 1; r >= 0; --r)
                pending.push_back(view->model()->index(r, 0, parent));
            if (parent != view->rootIndex())
                rows.push_back(parent);
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            if (!view || !dialog.isVisible())
                break;
            const QRect rect = view->visualRect(rows[r]);
            if (rect.isEmpty())
                continue;
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
            Settle();
            if (dialog.isVisible())
                Look(&dialog,
                     cls + "~" + ClassName(*area) + "." + std::to_string(number) + "." + std::to_string(r));
        }
        // The first row's editor, where a double-click opens one.
        if (view && dialog.isVisible() && view->model()->rowCount(view->rootIndex()) > 0) {
            const QModelIndex first = view->model()->index(0, 0, view->rootIndex());
            const QRect rect = view->visualRect(first);
            if (!rect.isEmpty()) {
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
                Settle();
            }
        }
    }
}

std::optional<int> Gallery::Observe(plat::DialogBase& dialog)
{
    const std::string cls = ClassName(dialog);
    // What printed while the dialog was made is its own.
    TakeWarnings(cls);
    ++m_depth;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    Settle();
    LookAtPages(dialog, cls);
    if (dialog.isVisible())
        MarkSeen(cls);
    if (m_asUsual.count(cls)) {
        --m_depth;
        return std::nullopt;
    }
    // A sheet is explored once for each set of pages it comes with.
    std::string key = cls + "|" + dialog.windowTitle().toStdString();
    if (auto* sheet = dynamic_cast<plat::PropertySheet*>(&dialog)) {
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            key += ":" + ClassName(*sheet->GetPage(i));
    }
    if (m_exploring && m_depth <= kMaxDepth && m_explored.insert(key).second && dialog.isVisible()) {
        Explore(dialog);
        TakeWarnings(cls + " (explored)");
    }
    if (dialog.isVisible()) {
        auto ending = m_endings.find(cls);
        if (ending != m_endings.end())
            ending->second(dialog);
        else
            dialog.DispatchCommand(IDCANCEL);
        Settle();
    }
    if (dialog.isVisible()) {
        Record(cls, {"the dialog would not end"});
        dialog.EndDialog(IDCANCEL);
    }
    TakeWarnings(cls + " (ended)");
    --m_depth;
    return dialog.result();
}

std::string Gallery::Report() const
{
    std::ostringstream text;
    for (const auto& [name, faults] : m_faults) {
        text << name << ":\n";
        for (const std::string& fault : faults)
            text << "    " << fault << "\n";
    }
    return text.str();
}

std::string Gallery::TakeReport()
{
    std::string report = Report();
    m_faults.clear();
    return report;
}

} // namespace gallery
