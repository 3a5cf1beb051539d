#pragma once
// Work handed to the user-interface thread from any thread: posted (queued; the caller goes on at
// once) or sent (the caller waits until the work has run). This is how a worker thread steps a
// progress dialog, closes it, or asks the user something: only the UI thread touches windows.

#include <functional>

class QObject;

namespace plat {

// Whether the calling thread is the one of the application object. Without an application object
// every thread counts as the UI thread (nothing else could run the work).
bool IsUiThread();

// Queues the work for the UI thread's event loop, also when called on the UI thread itself. With a
// context object the work runs in that object's thread and is dropped when the object is destroyed
// before it runs. Without an application object the work runs at once.
void PostToUiThread(std::function<void()> work, QObject* context = nullptr);

// Runs the work on the UI thread and returns when it has finished: directly when called on the UI
// thread, else through a blocking queued call (the UI thread must be running its event loop, as it
// is while a modal dialog is shown). When the context object is destroyed before the work runs, the
// work is dropped and the call returns.
void SendToUiThread(const std::function<void()>& work, QObject* context = nullptr);

// How many modal dialogs and message boxes the UI thread is showing, one inside the other. Work that
// arrives from outside (a later start's request) waits while one is shown: acted on inside it, it
// could close what the dialog works on.
int ModalDepth();
// How many modal dialogs and message boxes the UI thread has begun to show so far, those a test
// answers without showing included. A control that follows a press of the mouse tells from it that
// one opened during the press, which then took the release.
unsigned ModalSerial();
// Counts a modal dialog or box for as long as it is shown.
class ModalScope {
public:
    ModalScope();
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;
};

} // namespace plat
