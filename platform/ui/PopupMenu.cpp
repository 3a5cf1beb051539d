#include "platform/ui/PopupMenu.h"

#include "platform/ui/MenuTips.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QStatusTipEvent>

#include <utility>

namespace plat {

namespace {

PopupMenuSeam& Seam()
{
    static PopupMenuSeam seam;
    return seam;
}

void AddItems(QMenu& menu, const std::vector<MenuItem>& items, const PopupMenuRequest& request)
{
    for (const MenuItem& item : items) {
        if (item.IsSeparator()) {
            menu.addSeparator();
        } else if (item.IsPopup()) {
            QMenu* sub = menu.addMenu(QString::fromStdString(item.text).replace(u'&', QString()));
            AddItems(*sub, item.items, request);
        } else {
            QString text = QString::fromStdString(item.text);
            text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
            text.replace(u'&', QString());
            text.replace(u'\x01', u'&');
            QAction* action = menu.addAction(text);
            action->setData(item.id);
            const bool grayed = request.grayed.count(item.id) > 0;
            action->setEnabled(!grayed);
            if (const auto reason = request.reasons.find(item.id); grayed && reason != request.reasons.end())
                action->setStatusTip(QString::fromStdString(reason->second));
            if (request.checked.count(item.id)) {
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
    }
}

} // namespace

PopupMenuSeam SetPopupMenuSeam(PopupMenuSeam seam)
{
    return std::exchange(Seam(), std::move(seam));
}

unsigned TrackPopupMenu(QWidget* owner, const PopupMenuRequest& request, QPoint globalPoint)
{
    if (!request.popup)
        return 0;
    if (Seam())
        return Seam()(request);
    // Built on the heap: should its owner go while the menu is up, the menu goes with it and
    // nothing is chosen.
    QPointer<QMenu> menu = new QMenu(owner);
    AddItems(*menu, request.popup->items, request);
    // A greyed item says why in the status bar of the owner's window, as in the menu bar.
    QList<QMenu*> menus = menu->findChildren<QMenu*>();
    menus.push_front(menu.data());
    for (QMenu* shown : menus) {
        ShowGreyedItemTips(
            *shown,
            [owner = QPointer<QWidget>(owner)](const std::string& text) {
                // The status tip climbs from the owner to its window, whose status bar shows it.
                QStatusTipEvent tip(QString::fromStdString(text));
                if (owner)
                    QCoreApplication::sendEvent(owner, &tip);
            },
            [owner = QPointer<QWidget>(owner)] {
                const QStatusBar* bar =
                    owner ? owner->window()->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly)
                          : nullptr;
                return bar ? bar->currentMessage().toStdString() : std::string();
            });
    }
    if (request.rightAligned)
        globalPoint.rx() -= menu->sizeHint().width();
    QAction* action = menu->exec(globalPoint);
    if (!menu)
        return 0;
    const unsigned id = action ? action->data().toUInt() : 0;
    delete menu.data();
    return id;
}

} // namespace plat
