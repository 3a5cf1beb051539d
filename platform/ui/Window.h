#pragma once
// Window objects: the system's views and frames are objects with a run-time class, command maps and
// virtual handlers, each bound to the Qt widget that shows it. Code that talks to windows (documents,
// frames, the process of a calculation) needs no Qt Widgets header: it calls these operations.
//
// A view's or child frame's object belongs to its window: destroying the window destroys the object.
// DestroyWindow destroys the objects of the whole window tree at once and leaves the widgets to be
// deleted by the event loop, so a handler may close the window it runs in.

#include "platform/core/RuntimeClass.h"
#include "platform/ui/InputCodes.h"

#include <QMetaObject>
#include <QRect>

#include <string>

class QEvent;
class QWidget;

namespace plat {

class Window : public Object {
public:
    Window() = default;
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    static const RuntimeClass* Class();
    const RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The widget, or null when the window does not exist (yet or any more).
    QWidget* GetWidget() const { return m_widget; }
    bool HasWindow() const { return m_widget != nullptr; }

    // The widget that holds the client area (the viewport of a scrolling view); the window itself
    // by default.
    virtual QWidget* GetClientWidget() const { return m_widget; }

    void Invalidate();
    // Repaints the invalid parts now.
    void UpdateWindow();
    // SW_HIDE hides; the other show commands show (SW_SHOWMAXIMIZED maximised, SW_SHOWMINIMIZED
    // minimised, SW_RESTORE normal).
    void ShowWindow(int showCommand);
    bool IsWindowVisible() const;
    // Whether the window was shown (and not hidden since), whatever its parents are.
    bool IsShown() const;
    void EnableWindow(bool enable);
    bool IsWindowEnabled() const;
    std::string GetWindowText() const;
    void SetWindowText(const std::string& text);
    // The client area with its origin at (0, 0).
    QRect GetClientRect() const;
    void SetFocus();

    // Destroys the window; an object that belongs to its window is gone afterwards. The objects of
    // child windows go first.
    void DestroyWindow();

    // First look at every event of the window; true when the event is handled (nothing else runs).
    virtual bool OnEvent(QEvent& event);

    // The window object bound to a widget, or null.
    static Window* FromWidget(const QWidget* widget);
    // The nearest window object of the widget or of one of its parents, of the given class.
    static Window* FindAncestor(const QWidget* widget, const RuntimeClass* cls);

protected:
    enum class Ownership { WindowOwnsObject, ObjectOwnsWindow };
    void AttachWidget(QWidget* widget, Ownership ownership);

private:
    void Detach();

    QWidget* m_widget = nullptr;
    Ownership m_ownership = Ownership::WindowOwnsObject;
    QMetaObject::Connection m_destroyed;
};

// The window text of any control or window: the text of labels, buttons, line and text edits and
// the current text of combo boxes, the title of group boxes, the window title otherwise. The lines
// of a multi-line edit end in a carriage return and line feed, the form the descriptions it edits
// are kept and stored in; set, such a line break (or a lone one of either) starts a new line.
std::string GetWindowText(const QWidget* widget);
void SetWindowText(QWidget* widget, const std::string& text);

} // namespace plat
