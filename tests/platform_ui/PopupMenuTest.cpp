// Context menus from the menu tables: the seam answers instead of the menu, a request without a
// popup shows nothing, and a greyed item says why in the status bar of the owner's window.

#include "platform/ui/PopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

namespace {

TEST(PopupMenu, SeamAnswersWithTheRequestAsShown)
{
    plat::MenuItem popup;
    popup.items.push_back(plat::MenuItem{});
    plat::PopupMenuRequest request;
    request.popup = &popup;
    request.grayed = {7};
    std::set<unsigned> seenGrayed;
    plat::PopupMenuSeam previous = plat::SetPopupMenuSeam([&](const plat::PopupMenuRequest& shown) {
        seenGrayed = shown.grayed;
        return 42u;
    });
    QWidget owner;
    EXPECT_EQ(plat::TrackPopupMenu(&owner, request, QPoint(10, 10)), 42u);
    EXPECT_EQ(seenGrayed, std::set<unsigned>{7});
    // Nothing to show: nothing is asked.
    request.popup = nullptr;
    EXPECT_EQ(plat::TrackPopupMenu(&owner, request, QPoint(10, 10)), 0u);
    plat::SetPopupMenuSeam(std::move(previous));
}

// A greyed item of a context menu says why in the status bar of the window the menu was opened
// over, where the mouse rests on it, as a greyed item of the menu bar does; the word goes where the
// mouse moves on to an item without one, and when the menu closes.
TEST(PopupMenu, AGreyedItemSaysWhyWhereTheMouseRestsOnIt)
{
    const plat::MenuItem popup = plat::MenuItem::Popup(
        "2D-Graph", {plat::MenuItem::Command(40100, "Zoom in"), plat::MenuItem::Command(40101, "Zoom out"),
                     plat::MenuItem::Command(40102, "Restore size"), plat::MenuItem::Separator(),
                     plat::MenuItem::Command(40114, "Properties...")});
    plat::PopupMenuRequest request;
    request.popup = &popup;
    request.grayed = {40101, 40102, 40114};
    request.reasons = {{40101, "The graph shows its whole range: Zoom in first."},
                       {40114, "Select a graph first."}};
    QMainWindow window;
    auto* view = new QWidget;
    window.setCentralWidget(view);
    window.statusBar()->showMessage("Ready");
    window.resize(400, 300);
    window.show();

    std::vector<std::string> seen;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        timer.stop();
        auto hover = [&](unsigned id) {
            QPoint at(1, 1);
            for (QAction* action : menu->actions()) {
                if (action->data().toUInt() == id)
                    at = menu->actionGeometry(action).center();
            }
            QMouseEvent move(QEvent::MouseMove, at, menu->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(menu, &move);
            QApplication::processEvents();
            seen.push_back(window.statusBar()->currentMessage().toStdString());
        };
        hover(40101);
        hover(40100); // enabled, without a word of its own
        hover(40114);
        hover(40102); // greyed without a reason
        hover(40114);
        menu->close();
    });
    timer.start();
    EXPECT_EQ(plat::TrackPopupMenu(view, request, window.mapToGlobal(QPoint(20, 20))), 0u);
    EXPECT_EQ(seen, (std::vector<std::string>{"The graph shows its whole range: Zoom in first.", "",
                                              "Select a graph first.", "", "Select a graph first."}));
    QApplication::processEvents();
    EXPECT_EQ(window.statusBar()->currentMessage().toStdString(), "");
}

} // namespace
