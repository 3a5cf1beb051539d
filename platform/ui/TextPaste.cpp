#include "platform/ui/TextPaste.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace plat {

namespace {

// The text box the event is for: the box itself (the keys) or its viewport (the mouse); only one the
// user may type into pastes.
bool EditableTextBox(QObject* watched)
{
    for (QObject* at = watched; at; at = at->parent()) {
        if (const auto* plain = qobject_cast<QPlainTextEdit*>(at))
            return !plain->isReadOnly() && (at == watched || plain->viewport() == watched);
        if (const auto* rich = qobject_cast<QTextEdit*>(at))
            return !rich->isReadOnly() && (at == watched || rich->viewport() == watched);
        if (at->isWidgetType() && at != watched)
            return false;
    }
    return false;
}

bool HoldsNothing(QClipboard::Mode mode)
{
    const QMimeData* contents = QGuiApplication::clipboard()->mimeData(mode);
    return !contents || contents->formats().isEmpty();
}

class PasteWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) && EditableTextBox(watched) &&
                HoldsNothing(QClipboard::Clipboard)) {
                event->accept();
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton && EditableTextBox(watched) &&
                QGuiApplication::clipboard()->supportsSelection() && HoldsNothing(QClipboard::Selection))
                return true;
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void KeepPastesOfNothingOut()
{
    static QPointer<QObject> watcher;
    if (watcher || !qApp)
        return;
    watcher = new PasteWatcher(qApp);
    qApp->installEventFilter(watcher);
}

} // namespace plat
