#pragma once
// The window a message box, dialog or file dialog opened now is built on. A box built on a window
// goes with it: a transient window (the start-up splash, a popup, a tool tip) may be deleted by its
// own timer or by the next click while the box is still up, so it is never the parent.

class QWidget;

namespace plat {

// The active modal dialog, else the active window; in place of a transient window the first window
// that owns it and is none, else none (null: the box stands on its own).
QWidget* DialogParent();

} // namespace plat
