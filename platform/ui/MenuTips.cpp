/*
 * An event filter on the menu follows the mouse and, once the menu has handled each move, hands a
 * disabled item's status tip to the show callback. The text it put there is remembered, so leaving
 * or hiding the menu clears that text alone.
 */
#include "platform/ui/MenuTips.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <utility>

namespace plat {

namespace {

class GreyedItemTips : public QObject {
public:
    GreyedItemTips(QMenu& menu, std::function<void(const std::string&)> show,
                   std::function<std::string()> shown)
        : QObject(&menu), m_menu(&menu), m_show(std::move(show)), m_current(std::move(shown))
    {
        QObject::connect(&menu, &QMenu::aboutToHide, this, [this] { Forget(); });
        menu.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // After the menu's own handling, which clears the prompt of the item the mouse leaves.
        if (event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // The position is copied because the event is gone when the timer fires; with this as
            // context, a destroyed filter gets no late call.
            QTimer::singleShot(0, this, [this, at] { Show(m_menu->actionAt(at)); });
        } else if (event->type() == QEvent::Leave) {
            QTimer::singleShot(0, this, [this] { Forget(); });
        }
        return false;
    }

private:
    void Show(const QAction* action)
    {
        // A null action means the mouse is over no item.
        if (!action || action->isEnabled() || action->isSeparator() || action->menu() ||
            action->statusTip().isEmpty()) {
            Forget();
            return;
        }
        m_shown = action->statusTip().toStdString();
        m_show(m_shown);
    }
    // The text goes when the mouse leaves the item, unless another item's prompt took its place.
    void Forget()
    {
        // If m_shown is "A" but the bar now reads "B", "B" stays.
        if (!m_shown.empty() && m_current() == m_shown)
            m_show(std::string());
        m_shown.clear();
    }

    QMenu* m_menu;
    std::function<void(const std::string&)> m_show;
    std::function<std::string()> m_current;
    std::string m_shown;
};

} // namespace

void ShowGreyedItemTips(QMenu& menu, std::function<void(const std::string&)> show,
                        std::function<std::string()> shown)
{
    // The menu, as QObject parent, deletes the filter.
    new GreyedItemTips(menu, std::move(show), std::move(shown));
}

} // namespace plat
