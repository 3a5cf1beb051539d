/*
 * Picks the thread a piece of work runs on by comparing the calling thread with the one the target
 * object lives in, and counts the modal scopes open on top of one another.
 */
#include "platform/core/UiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace plat {

bool IsUiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void PostToUiThread(std::function<void()> work, QObject* context)
{
    QObject* target = context ? context : QCoreApplication::instance();
    if (!target) {
        work();
        return;
    }
    QMetaObject::invokeMethod(target, std::move(work), Qt::QueuedConnection);
}

void SendToUiThread(const std::function<void()>& work, QObject* context)
{
    QObject* target = context ? context : QCoreApplication::instance();
    // A blocking queued call to the caller's own thread would wait for itself for ever, so the
    // work runs directly there.
    if (!target || QThread::currentThread() == target->thread()) {
        work();
        return;
    }
    QMetaObject::invokeMethod(
        target, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

namespace {
int& Depth()
{
    static int depth = 0;
    return depth;
}
unsigned& Serial()
{
    static unsigned serial = 0;
    return serial;
}
} // namespace

int ModalDepth()
{
    return Depth();
}

unsigned ModalSerial()
{
    return Serial();
}

ModalScope::ModalScope()
{
    ++Depth();
    ++Serial();
}

ModalScope::~ModalScope()
{
    // Only the depth goes back; the serial keeps counting, so a dialog opened and closed between
    // two looks still shows.
    --Depth();
}

} // namespace plat
