#pragma once
// The wrap of multi-line text boxes holding a line without a place to break it, such as a block of
// data pasted into a description. Qt's wrap at word boundaries measures such a run of characters to
// its end again for every screen line it fills, so laying its paragraph out costs the square of its
// length: seconds after every key for a run of 100 000 characters. Wrapping anywhere fills each
// screen line to the width of the box at the cost of the text's length; the run shows as under the
// word wrap, save that it may begin on the line of the words before it, and any word at the end of
// a line may be split too. A box therefore wraps anywhere only while a paragraph of its text holds a
// run longer than any screen line (kLongestWordWrappedRun), and at word boundaries otherwise.

#include <QString>

class QPlainTextEdit;
class QTextDocument;
class QTextEdit;

namespace plat {

// The most characters without a space between them that a box still wraps at word boundaries: wider
// than any screen, so ordinary text never meets it.
inline constexpr int kLongestWordWrappedRun = 1000;

// Whether the text holds more than kLongestWordWrappedRun characters in a row without a space a
// line may break at (a no-break space is none; a line or paragraph end is one).
bool HoldsUnbreakableRun(QStringView text);
bool HoldsUnbreakableRun(const QTextDocument& document);

// From now on the box wraps anywhere while its text holds such a run and at word boundaries
// otherwise: a text typed, pasted or read into it is looked at before the paragraphs it changed are
// laid out, each change only where it can have joined or made a run. Called again after the box was
// given another document, it looks at that one.
void WrapLongRunsAnywhere(QPlainTextEdit& edit);
void WrapLongRunsAnywhere(QTextEdit& edit);

// Gives the box the text, or the document, and keeps its wrap as above. A box lays a text given
// whole out before it tells of the change, so it is wrapped as its text needs before it gets it.
void SetTextWrapped(QPlainTextEdit& edit, const QString& text);
void SetTextWrapped(QTextEdit& edit, const QString& text);
void SetDocumentWrapped(QTextEdit& edit, QTextDocument& document);

} // namespace plat
