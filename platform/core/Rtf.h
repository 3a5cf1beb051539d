#pragma once
// The rich-text engine of the report: an RTF reader into a QTextDocument and a writer back, for
// what the report template and saved reports hold (Windows-1250 text and \u characters, fonts,
// colours, bold, italic, underline, sizes, paragraph format, tables, page breaks and PNG pictures),
// and the operations that fill a template: find, replace by plain text, delete, and a range taken
// out as an RTF fragment and inserted elsewhere any number of times.
//
// Every RTF read is bounded (nesting, counts, hex and picture sizes): a template or a working copy
// is a file anyone could have changed. A read that exceeds a bound or is malformed fails without
// changing the document.

#include <QString>
#include <QTextCursor>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QImage;
class QTextDocument;

namespace plat::rtf {

struct Limits {
    std::size_t maxInputBytes = 64u << 20;
    int maxDepth = 200;
    int maxFonts = 1024;
    int maxColours = 1024;
    int maxTableColumns = 64;
    int maxPictures = 512;
    std::size_t maxPictureBytes = 16u << 20; // decoded bytes of one picture
    int maxPictureSide = 12000;              // pixels
    std::size_t maxParagraphs = 200000;
    std::size_t maxTableCells = 100000; // rows times columns of one table
};

// Replaces the document's content by the RTF text; false (document unchanged) when the text is no
// RTF, is malformed or exceeds a bound. The error names the cause.
bool ReadRtf(std::string_view rtf, QTextDocument& document, std::string* error = nullptr,
             const Limits& limits = Limits());
// Inserts the RTF text at the cursor, replacing its selection: the first paragraph continues the
// cursor's paragraph, every further one starts a new one. False (nothing changed) as for ReadRtf.
bool InsertRtf(std::string_view rtf, QTextCursor& cursor, std::string* error = nullptr,
               const Limits& limits = Limits());

// The page a document is laid out on, in twips.
struct Page {
    int width = 0;
    int height = 0;
    int margin = 0; // all four sides
    int TextWidth() const { return width - 2 * margin; }
};

// The whole document as RTF (code page 1250).
std::string WriteRtf(const QTextDocument& document);
// The same for a document printed on the page: the file states the page, and a picture wider than
// the text between the margins is written scaled down to that width.
std::string WriteRtf(const QTextDocument& document, const Page& page);
// The cursor's selection as an RTF fragment: paragraphs separated, the last one left open, so that
// inserting the fragment puts back exactly the selected text.
std::string WriteRtfSelection(const QTextCursor& selection);

// Fill operations. Text that Replace put in is marked and never found again, so a value that holds
// a token's text is left as it stands.

// The first occurrence of the text in the whole document, searched forward from the position,
// without case matching and not as a whole word, skipping replaced text; a null cursor when none.
QTextCursor Find(const QTextDocument& document, const QString& text, int from = 0);
// Replaces the cursor's selection by plain text in the format of its first character: "\r\n",
// "\r" and "\n" each end a paragraph.
void ReplaceText(QTextCursor& selection, const QString& text);
// Pair by pair in their order, replaces the first occurrence of the text still there (as Find finds
// it from the start) by the value (as ReplaceText puts it in); a text that does not occur changes
// nothing. The whole is one edit, and costs what the document holds rather than its length for every
// pair: a search starts where the text's first occurrence can lie at the earliest.
void ReplaceEach(QTextDocument& document, const std::vector<std::pair<QString, QString>>& pairs);
// Deletes the range [start, end).
void DeleteRange(QTextDocument& document, int start, int end);
// Appends a picture at the end of the document, shown at the size in 1/100 mm.
void AppendPicture(QTextDocument& document, const QImage& image, int widthHimetric, int heightHimetric);
// How many pictures the document shows.
int CountPictures(const QTextDocument& document);

} // namespace plat::rtf
