#pragma once
// The user clicks another program and then the program again, as the platform tells it: the
// program becomes inactive and its window loses the activation; coming back, the program becomes
// active before its window gets the activation.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace testsupport {

inline void SwitchToAnotherProgram()
{
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(qApp, &deactivate);
    QCoreApplication::sendEvent(qApp, &inactive);
    QApplication::setActiveWindow(nullptr);
    QCoreApplication::processEvents();
}

inline void SwitchBackTo(QWidget* window)
{
    QEvent activate(QEvent::ApplicationActivate);
    QApplicationStateChangeEvent active(Qt::ApplicationActive);
    QCoreApplication::sendEvent(qApp, &activate);
    QCoreApplication::sendEvent(qApp, &active);
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
}

inline void SwitchToAnotherProgramAndBack(QWidget* window)
{
    SwitchToAnotherProgram();
    SwitchBackTo(window);
}

} // namespace testsupport
