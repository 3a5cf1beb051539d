// The wrap of multi-line text boxes holding a run of characters too long to break at a word: which
// texts hold one, and a dialog's box wrapping anywhere exactly while its text does, however the text
// came in, with the text itself as it was given.

#include "platform/ui/LongLineWrap.h"
#include "platform/ui/DialogBase.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr unsigned IDC_NOTES = 1001;
constexpr int kLongest = plat::kLongestWordWrappedRun;

std::string Word(int length, char c = 'x')
{
    return std::string(static_cast<std::size_t>(length), c);
}

class NotesDialog : public plat::DialogBase {
public:
    NotesDialog()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(AddControl(IDC_NOTES, new QPlainTextEdit(this)));
        resize(300, 200);
    }
    QPlainTextEdit& Notes() { return *ControlAs<QPlainTextEdit>(IDC_NOTES); }
    bool WrapsAnywhere() { return Notes().wordWrapMode() == QTextOption::WrapAnywhere; }
};

TEST(LongLineWrap, ARunLongerThanAnyLineWithoutABreakableSpaceIsUnbreakable)
{
    const std::string nbsp = "\u00a0";
    const struct {
        std::string text;
        bool unbreakable;
    } cases[] = {
        {"", false},
        {"A description of a few ordinary words", false},
        {Word(kLongest), false},
        {Word(kLongest + 1), true},
        {"Data: " + Word(kLongest + 1) + " end", true},
        {Word(kLongest / 2) + " " + Word(kLongest / 2 + 1), false},
        {Word(kLongest / 2) + "\t" + Word(kLongest / 2 + 1), false},
        // A no-break space joins what is on either side of it.
        {Word(kLongest / 2) + nbsp + Word(kLongest / 2 + 1), true},
        {Word(kLongest / 2) + "\u2029" + Word(kLongest / 2 + 1), false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromStdString(c.text);
        EXPECT_EQ(plat::HoldsUnbreakableRun(text), c.unbreakable) << c.text.size();
        QTextDocument document;
        document.setPlainText(text);
        EXPECT_EQ(plat::HoldsUnbreakableRun(document), c.unbreakable) << c.text.size();
    }
    // Lines are paragraphs of a document: a run ends with its line.
    QTextDocument lines;
    lines.setPlainText(QString::fromStdString(Word(kLongest / 2) + "\n" + Word(kLongest / 2 + 1)));
    EXPECT_FALSE(plat::HoldsUnbreakableRun(lines));
}

// The text a dialog's box is given, and the way it wraps from then on; the text reads back as given.
TEST(LongLineWrap, ADialogsTextBoxWrapsAnywhereWhileItsTextHoldsAnUnbreakableRun)
{
    const std::string block = Word(200000, 'a');
    const struct {
        std::string text;
        bool anywhere;
    } texts[] = {
        {"Square billet, reheated to 1160 C", false},
        {block, true},
        {"Pasted data:\r\n" + block + "\r\nend of data", true},
        {Word(kLongest) + " " + Word(kLongest), false},
        {"Square billet, reheated to 1160 C", false},
    };
    NotesDialog dialog;
    dialog.show();
    for (const auto& t : texts) {
        dialog.SetDlgItemText(IDC_NOTES, t.text);
        QApplication::processEvents();
        EXPECT_EQ(dialog.WrapsAnywhere(), t.anywhere) << t.text.size();
        EXPECT_TRUE(dialog.GetDlgItemText(IDC_NOTES) == t.text) << t.text.size();
    }
}

TEST(LongLineWrap, TypingPastingAndRemovingCharactersFitTheWrap)
{
    NotesDialog dialog;
    dialog.show();
    QPlainTextEdit& notes = dialog.Notes();
    notes.setFocus();

    // Two runs joined by removing the space between them, and split again by typing one.
    dialog.SetDlgItemText(IDC_NOTES, Word(kLongest / 2) + " " + Word(kLongest / 2 + 1));
    EXPECT_FALSE(dialog.WrapsAnywhere());
    QTextCursor caret = notes.textCursor();
    caret.setPosition(kLongest / 2 + 1);
    notes.setTextCursor(caret);
    QTest::keyClick(&notes, Qt::Key_Backspace);
    EXPECT_TRUE(dialog.WrapsAnywhere());
    QTest::keyClick(&notes, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_FALSE(dialog.WrapsAnywhere());

    // A run grown key by key past the longest a word wrap takes.
    dialog.SetDlgItemText(IDC_NOTES, "Notes " + Word(kLongest - 1));
    notes.moveCursor(QTextCursor::End);
    QTest::keyClicks(&notes, "yz");
    EXPECT_TRUE(dialog.WrapsAnywhere());
    QTest::keyClick(&notes, Qt::Key_Backspace);
    QTest::keyClick(&notes, Qt::Key_Backspace);
    QApplication::processEvents();
    EXPECT_FALSE(dialog.WrapsAnywhere());

    // A block pasted into the middle of a word, and the box emptied again.
    const std::string block = Word(50000, 'b');
    dialog.SetDlgItemText(IDC_NOTES, "before after");
    caret = notes.textCursor();
    caret.setPosition(3);
    notes.setTextCursor(caret);
    QApplication::clipboard()->setText(QString::fromStdString(block));
    notes.paste();
    EXPECT_TRUE(dialog.WrapsAnywhere());
    EXPECT_TRUE(dialog.GetDlgItemText(IDC_NOTES) == "bef" + block + "ore after");
    notes.selectAll();
    QTest::keyClick(&notes, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_FALSE(dialog.WrapsAnywhere());
    EXPECT_EQ(dialog.GetDlgItemText(IDC_NOTES), "");
}

// A rich-text view given a document that already holds a run lays it out wrapping anywhere from
// the first, and goes back to word wrap with a document without one.
TEST(LongLineWrap, ARichTextViewFitsTheWrapToEachDocumentItIsGiven)
{
    QTextEdit view;
    plat::WrapLongRunsAnywhere(view);
    EXPECT_EQ(view.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextDocument report;
    report.setPlainText(QString::fromStdString("Layout description: " + Word(100000)));
    plat::SetDocumentWrapped(view, report);
    EXPECT_EQ(view.document(), &report);
    EXPECT_EQ(view.wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_EQ(report.defaultTextOption().wrapMode(), QTextOption::WrapAnywhere);
    QTextDocument other;
    other.setPlainText("Layout description: two stands and a loop");
    plat::SetDocumentWrapped(view, other);
    EXPECT_EQ(view.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The document left behind no longer sets the view's wrap.
    QTextCursor(&report).insertText(QString::fromStdString(Word(kLongest + 1)));
    QApplication::processEvents();
    EXPECT_EQ(view.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

} // namespace
