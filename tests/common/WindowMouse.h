#pragma once
// The mouse as the window system gives it: presses and releases go to a widget's window at the
// widget's place, through the application's own delivery (a window blocked by a modal box gets
// none, the press moves the focus first). And the real message box, held open for a while, during
// which the mouse is released over a window the box blocks: that release is lost, as it is on a
// real screen when a box opens while a button is held.

#include "platform/ui/MessageBoxPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace testsupport {

inline QPoint PlaceInWindow(QWidget* widget, QPoint at = {})
{
    return widget->mapTo(widget->window(), at.isNull() ? widget->rect().center() : at);
}

inline void WindowPress(QWidget* widget, QPoint at = {})
{
    QTest::mousePress(widget->window()->windowHandle(), Qt::LeftButton, {}, PlaceInWindow(widget, at));
}

inline void WindowRelease(QWidget* widget, QPoint at = {})
{
    QTest::mouseRelease(widget->window()->windowHandle(), Qt::LeftButton, {}, PlaceInWindow(widget, at));
}

inline void WindowMove(QWidget* widget, QPoint at = {})
{
    QTest::mouseMove(widget->window()->windowHandle(), PlaceInWindow(widget, at));
}

// Shows message boxes for real while it lives. The next box that opens stays open for `openMs`
// milliseconds; as it opens, the mouse is released over `releasedOver` (lost to the box), and it is
// closed with a click on its OK. Count() tells how many boxes were seen.
class HeldMessageBox : public QObject {
public:
    HeldMessageBox(QWidget* releasedOver, int openMs) : m_over(releasedOver), m_openMs(openMs)
    {
        plat::InstallMessageBoxPresenter();
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
        m_poll.start();
    }
    ~HeldMessageBox() override { plat::RemoveMessageBoxPresenter(); }

    int Count() const { return m_count; }
    QString LastText() const { return m_text; }

private:
    void Poll()
    {
        QMessageBox* box = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* shown = qobject_cast<QMessageBox*>(widget); shown && shown->isVisible())
                box = shown;
        }
        if (!box || box == m_box)
            return;
        m_box = box;
        ++m_count;
        m_text = box->text();
        if (m_over)
            WindowRelease(m_over);
        QPointer<QMessageBox> target = box;
        // OK is clicked as the user clicks it: the window system's press and release on it.
        QTimer::singleShot(m_openMs, this, [target] {
            if (!target || !target->button(QMessageBox::Ok))
                return;
            QAbstractButton* ok = target->button(QMessageBox::Ok);
            WindowPress(ok);
            if (target && target->isVisible())
                WindowRelease(ok);
        });
    }

    QPointer<QWidget> m_over;
    int m_openMs;
    QTimer m_poll;
    QPointer<QMessageBox> m_box;
    int m_count = 0;
    QString m_text;
};

} // namespace testsupport
