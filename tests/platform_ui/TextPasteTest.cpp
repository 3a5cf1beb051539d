// A paste into a multi-line text box from a clipboard that holds nothing (the X clipboard gives
// empty contents where nothing was copied, or where the program that copied has ended) does
// nothing, where the toolkit's box ends the program; a paste of something still pastes it.

#include "platform/ui/TextPaste.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TEST(TextPaste, APasteOfNothingDoesNothingAndAPasteOfTextPastesIt)
{
    plat::KeepPastesOfNothingOut();
    struct Box {
        const char* kind;
        std::function<QWidget*()> make;
        std::function<QString(QWidget*)> text;
    };
    const Box boxes[] = {
        {"plain", [] { return new QPlainTextEdit(QStringLiteral("kept")); },
         [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); }},
        {"rich", [] { return new QTextEdit(QStringLiteral("kept")); },
         [](QWidget* w) { return static_cast<QTextEdit*>(w)->toPlainText(); }},
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.kind);
        std::unique_ptr<QWidget> edit(box.make());
        edit->show();
        edit->setFocus();
        // What the X clipboard gives where its owner is gone: contents of no format at all.
        QGuiApplication::clipboard()->setMimeData(new QMimeData());
        QTest::keyClick(edit.get(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit.get(), Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(box.text(edit.get()), QStringLiteral("kept"));
        QGuiApplication::clipboard()->setText(QStringLiteral(" and pasted"));
        QTest::keyClick(edit.get(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(edit.get(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box.text(edit.get()), QStringLiteral("kept and pasted"));
    }
    QGuiApplication::clipboard()->clear();
}

} // namespace
