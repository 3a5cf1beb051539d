/*
 * Ties a Window object to a QWidget and settles which of them deletes the other. AttachWidget
 * stores the object's address in a property of the widget, where FromWidget finds it, and listens
 * for the widget's destruction; Detach undoes both. The destructor and DestroyWindow detach before
 * they delete, so that the widget's end doesn't reach an object already on its way out. The
 * forwarding methods do nothing, or answer false or empty, without a window. Two free functions
 * read and write a widget's text by its kind.
 */
#include "platform/ui/Window.h"

#include "platform/core/OneLineText.h"
#include "platform/ui/LongLineWrap.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace plat {

namespace {

constexpr const char* WindowProperty = "varosk_window_object";

// A multi-line edit's text with its lines ended as the rest of the program keeps them, in one pass
// however many lines it has.
QString WithLineEnds(const QString& text)
{
    // One extra place for each line feed, so the loop fills the string exactly: "a\nb" has 3
    // characters and grows to 4.
    QString ended(text.size() + text.count(u'\n'), Qt::Uninitialized);
    QChar* end = ended.data();
    for (const QChar c : text) {
        if (c == u'\n')
            *end++ = u'\r';
        *end++ = c;
    }
    return ended;
}

} // namespace

const RuntimeClass* Window::Class()
{
    static const RuntimeClass cls = RuntimeClass::Make<Window>("CWnd", 0xFFFF, Object::Class());
    return &cls;
}

Window::~Window()
{
    if (!m_widget)
        return;
    QWidget* widget = m_widget;
    // Has to come before the widget is deleted: the destroyed handler would otherwise run for this
    // object, and delete it a second time where the window owns it.
    Detach();
    if (m_ownership == Ownership::ObjectOwnsWindow) {
        delete widget;
        return;
    }
    widget->hide();
    // The deletion waits for the event loop, so an event handler of this widget that is still
    // running can return into it.
    widget->deleteLater();
}

// Binds the object to a widget, which must not be null. With WindowOwnsObject the object must come
// from new, as the widget's destruction deletes it.
void Window::AttachWidget(QWidget* widget, Ownership ownership)
{
    m_widget = widget;
    m_ownership = ownership;
    widget->setProperty(WindowProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    m_destroyed = QObject::connect(widget, &QObject::destroyed, [this] {
        // Cleared first, so that the destructor run by the delete below returns at once. The
        // signal comes from QObject's destructor, when the widget part is already gone and must
        // not be used.
        m_widget = nullptr;
        QObject::disconnect(m_destroyed);
        if (m_ownership == Ownership::WindowOwnsObject)
            delete this;
    });
}

void Window::Detach()
{
    if (!m_widget)
        return;
    QObject::disconnect(m_destroyed);
    // An invalid value removes the property, and FromWidget then answers null for this widget.
    m_widget->setProperty(WindowProperty, QVariant());
    m_widget = nullptr;
}

Window* Window::FromWidget(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    const QVariant value = widget->property(WindowProperty);
    return value.isValid() ? reinterpret_cast<Window*>(value.value<quintptr>()) : nullptr;
}

// The search starts at the widget itself and passes over bound windows of other classes; null when
// it reaches the top without a match.
Window* Window::FindAncestor(const QWidget* widget, const RuntimeClass* cls)
{
    for (; widget; widget = widget->parentWidget()) {
        Window* window = FromWidget(widget);
        if (window && window->IsKindOf(cls))
            return window;
    }
    return nullptr;
}

void Window::DestroyWindow()
{
    if (!m_widget)
        return;
    QWidget* root = m_widget;
    // Every object of the tree is unbound first, so that handlers run by the deletions (a document
    // closing with its last view) find no window to destroy twice.
    std::vector<Window*> objects;
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (Window* object = FromWidget(child))
            objects.push_back(object);
    }
    // This object goes last, so it is also the last one deleted below; no member may be touched
    // after that loop.
    objects.push_back(this);
    std::vector<Window*> owned;
    for (Window* object : objects) {
        // Objects that own their window are only unbound: their widgets go with the root, while
        // the objects stay with their owners.
        if (object->m_ownership == Ownership::WindowOwnsObject)
            owned.push_back(object);
        object->Detach();
    }
    root->hide();
    root->deleteLater();
    for (Window* object : owned)
        delete object;
}

void Window::Invalidate()
{
    if (QWidget* client = GetClientWidget())
        client->update();
}

void Window::UpdateWindow()
{
    // Paints at once, where Invalidate only asks for a paint from the event loop.
    if (QWidget* client = GetClientWidget())
        client->repaint();
}

void Window::ShowWindow(int showCommand)
{
    if (!m_widget)
        return;
    switch (showCommand) {
    case SW_HIDE:
        m_widget->hide();
        break;
    case SW_SHOWMAXIMIZED:
        m_widget->showMaximized();
        break;
    case SW_SHOWMINIMIZED:
        m_widget->showMinimized();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        m_widget->showNormal();
        break;
    default:
        m_widget->show();
        break;
    }
}

bool Window::IsWindowVisible() const
{
    return m_widget && m_widget->isVisible();
}

// Looks at the widget's own state alone: a shown control in a dialog that is still hidden counts
// as shown here, but not in IsWindowVisible.
bool Window::IsShown() const
{
    return m_widget && !m_widget->isHidden();
}

void Window::EnableWindow(bool enable)
{
    if (m_widget)
        m_widget->setEnabled(enable);
}

bool Window::IsWindowEnabled() const
{
    return m_widget && m_widget->isEnabled();
}

std::string Window::GetWindowText() const
{
    return plat::GetWindowText(m_widget);
}

void Window::SetWindowText(const std::string& text)
{
    plat::SetWindowText(m_widget, text);
}

QRect Window::GetClientRect() const
{
    QWidget* client = GetClientWidget();
    return client ? QRect(QPoint(0, 0), client->size()) : QRect();
}

void Window::SetFocus()
{
    if (m_widget)
        m_widget->setFocus();
}

bool Window::OnEvent(QEvent&)
{
    return false;
}

// Multi-line edits give their lines ended with a carriage return and a line feed, where Qt keeps a
// line feed alone. A widget of no listed kind gives its window title, and null an empty text.
std::string GetWindowText(const QWidget* widget)
{
    if (!widget)
        return std::string();
    QString text;
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        text = edit->text();
    else if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        text = WithLineEnds(plain->toPlainText());
    else if (auto* rich = qobject_cast<const QTextEdit*>(widget))
        text = WithLineEnds(rich->toPlainText());
    else if (auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    else if (auto* combo = qobject_cast<const QComboBox*>(widget))
        text = combo->currentText();
    else if (auto* group = qobject_cast<const QGroupBox*>(widget))
        text = group->title();
    else
        text = widget->windowTitle();
    return text.toStdString();
}

void SetWindowText(QWidget* widget, const std::string& text)
{
    if (!widget)
        return;
    const QString value = QString::fromStdString(text);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(value);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
        SetTextWrapped(*plain, value);
    else if (auto* rich = qobject_cast<QTextEdit*>(widget))
        SetTextWrapped(*rich, value);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(value);
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(value);
    else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // A fixed list can only select an entry it has; a text that is not among them gives index
        // -1, which leaves nothing selected.
        if (combo->isEditable())
            combo->setEditText(value);
        else
            combo->setCurrentIndex(combo->findText(value));
    } else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(value);
    else
        widget->setWindowTitle(OneLineText(value)); // a title bar shows one line
}

} // namespace plat
