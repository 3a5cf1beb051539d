#include "platform/ui/LongLineWrap.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

namespace plat {

namespace {

constexpr const char* kWatchName = "varosk_long_run_wrap";

// A space a line may break at; a paragraph's end (U+2029) is one too.
bool IsBreakableSpace(QChar c)
{
    return c.isSpace() && c.decompositionTag() != QChar::NoBreak;
}

// The run of characters a line cannot break in, counted a character at a time; true once it is too
// long to be wrapped at word boundaries.
class RunCount {
public:
    bool Add(QChar c)
    {
        m_length = IsBreakableSpace(c) ? 0 : m_length + 1;
        return m_length > kLongestWordWrappedRun;
    }

private:
    int m_length = 0;
};

// Whether the characters [from, to) of the document, with the runs they continue on either side,
// hold an unbreakable run. A change can have made one only there: by what it put in, or by joining
// the characters before it to those after it. Each side is read only as far as such a run reaches.
bool ChangeMadeUnbreakableRun(const QTextDocument& document, int from, int to)
{
    const int last = std::max(0, document.characterCount() - 1);
    from = std::clamp(from, 0, last);
    to = std::clamp(to, from, last);
    int before = from;
    while (before > 0 && from - before <= kLongestWordWrappedRun &&
           !IsBreakableSpace(document.characterAt(before - 1)))
        --before;
    RunCount run;
    for (int at = before; at < from; ++at) {
        if (run.Add(document.characterAt(at)))
            return true;
    }
    QTextCursor changed(const_cast<QTextDocument*>(&document));
    changed.setPosition(from);
    changed.setPosition(to, QTextCursor::KeepAnchor);
    for (const QChar c : changed.selectedText()) {
        if (run.Add(c))
            return true;
    }
    for (int at = to; at < last; ++at) {
        const QChar c = document.characterAt(at);
        if (IsBreakableSpace(c))
            return false;
        if (run.Add(c))
            return true;
    }
    return false;
}

// Keeps one box's wrap fitting its text; a child of the box, found again by its name.
template <class Edit> class LongRunWatch : public QObject {
public:
    explicit LongRunWatch(Edit& edit) : QObject(&edit), m_edit(edit), m_wordWrap(edit.wordWrapMode())
    {
        setObjectName(kWatchName);
    }

    static LongRunWatch* Of(Edit& edit)
    {
        return dynamic_cast<LongRunWatch*>(
            edit.template findChild<QObject*>(kWatchName, Qt::FindDirectChildrenOnly));
    }

    // Follows the box's document, and fits the wrap to the text it holds now.
    void Watch()
    {
        QTextDocument* document = m_edit.document();
        if (document != m_document) {
            QObject::disconnect(m_changes);
            m_document = document;
            m_changes = QObject::connect(document, &QTextDocument::contentsChange, this,
                                         [this](int at, int, int added) { OnChange(at, at + added); });
        }
        Fit();
    }

    void SetAnywhere(bool anywhere)
    {
        m_anywhere = anywhere;
        m_edit.setWordWrapMode(anywhere ? QTextOption::WrapAnywhere : m_wordWrap);
    }

    // Makes the change that gives the box a new text whole, wrapped as that text needs: a box
    // switched to word wrap lays its old text out again, so it switches only once that is gone.
    template <class Change> void Replace(bool anywhere, Change change)
    {
        if (anywhere)
            SetAnywhere(true);
        change();
        if (!anywhere)
            SetAnywhere(false);
    }

private:
    // The document tells of a change before it lays the changed paragraphs out.
    void OnChange(int from, int to)
    {
        if (!m_document || m_edit.document() != m_document)
            return;
        if (m_anywhere)
            FitSoon();
        else if (ChangeMadeUnbreakableRun(*m_document, from, to))
            SetAnywhere(true);
    }

    // Whether the run is still there is looked at once the changes of the moment are made: a look
    // reads the whole text, where a change reads only its own characters.
    void FitSoon()
    {
        if (m_fitPending)
            return;
        m_fitPending = true;
        QTimer::singleShot(0, this, [this] {
            m_fitPending = false;
            Fit();
        });
    }

    void Fit() { SetAnywhere(m_document && HoldsUnbreakableRun(*m_document)); }

    Edit& m_edit;
    const QTextOption::WrapMode m_wordWrap;
    QPointer<QTextDocument> m_document;
    QMetaObject::Connection m_changes;
    bool m_anywhere = false;
    bool m_fitPending = false;
};

// The box's watch, watching its document from the first.
template <class Edit> LongRunWatch<Edit>& WatchOf(Edit& edit)
{
    auto* watch = LongRunWatch<Edit>::Of(edit);
    if (!watch) {
        watch = new LongRunWatch<Edit>(edit);
        watch->Watch();
    }
    return *watch;
}

} // namespace

bool HoldsUnbreakableRun(QStringView text)
{
    if (text.size() <= kLongestWordWrappedRun)
        return false;
    RunCount run;
    for (const QChar c : text) {
        if (run.Add(c))
            return true;
    }
    return false;
}

bool HoldsUnbreakableRun(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.length() > kLongestWordWrappedRun && HoldsUnbreakableRun(block.text()))
            return true;
    }
    return false;
}

void WrapLongRunsAnywhere(QPlainTextEdit& edit)
{
    WatchOf(edit).Watch();
}

void WrapLongRunsAnywhere(QTextEdit& edit)
{
    WatchOf(edit).Watch();
}

void SetTextWrapped(QPlainTextEdit& edit, const QString& text)
{
    WatchOf(edit).Replace(HoldsUnbreakableRun(text), [&] { edit.setPlainText(text); });
}

void SetTextWrapped(QTextEdit& edit, const QString& text)
{
    WatchOf(edit).Replace(HoldsUnbreakableRun(text), [&] { edit.setPlainText(text); });
}

void SetDocumentWrapped(QTextEdit& edit, QTextDocument& document)
{
    LongRunWatch<QTextEdit>& watch = WatchOf(edit);
    watch.Replace(HoldsUnbreakableRun(document), [&] { edit.setDocument(&document); });
    watch.Watch();
}

} // namespace plat
