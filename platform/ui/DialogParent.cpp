/*
 * Starts from the active modal window or, failing that, the active one, and climbs from owner to
 * owner past transient windows.
 */
#include "platform/ui/DialogParent.h"

#include <QApplication>
#include <QWidget>

namespace plat {

namespace {

bool IsTransient(const QWidget* window)
{
    switch (window->windowType()) {
    case Qt::SplashScreen:
    case Qt::Popup:
    case Qt::ToolTip:
        return true;
    default:
        return false;
    }
}

} // namespace

QWidget* DialogParent()
{
    QWidget* window = QApplication::activeModalWidget();
    if (!window)
        window = QApplication::activeWindow();
    // The parent may be a plain child widget, so window() lifts it to its top-level window.
    while (window && IsTransient(window))
        window = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    return window;
}

} // namespace plat
