// The fill operations on a rich-text document and what the reader and writer share.

#include "platform/core/Rtf.h"
#include "platform/core/RtfShared.h"

#include "platform/core/CodePage.h"

#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <atomic>
#include <string>

namespace plat::rtf {

namespace detail {

const std::array<QChar, 256>& Windows1250Table()
{
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const std::string one(1, static_cast<char>(b));
            const QString text = QString::fromStdString(Windows1250ToUtf8(one));
            t[static_cast<std::size_t>(b)] = text.isEmpty() ? QChar(0xFFFD) : text.front();
        }
        return t;
    }();
    return table;
}

int Windows1250Byte(QChar c)
{
    if (c.unicode() < 0x80)
        return c.unicode();
    const auto& table = Windows1250Table();
    for (int b = 0x80; b < 256; ++b) {
        if (table[static_cast<std::size_t>(b)] == c)
            return b;
    }
    return -1;
}

QTextImageFormat AddPicture(QTextDocument& document, const QImage& image, int widthTwips, int heightTwips)
{
    static std::atomic<unsigned> counter{0};
    const QString name = QStringLiteral("varosk-picture:%1").arg(++counter);
    document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(widthTwips / kTwipsPerPixel);
    format.setHeight(heightTwips / kTwipsPerPixel);
    format.setProperty(kPictureWidthTwips, widthTwips);
    format.setProperty(kPictureHeightTwips, heightTwips);
    return format;
}

} // namespace detail

using namespace detail;

namespace {

// The document is searched a part at a time, the first part short and each next one twice as long
// up to the longest: a search costs about what it reads up to the match, however long the
// paragraph it starts in.
constexpr int kFirstSearchPart = 64;
constexpr int kLongestSearchPart = 4096;

bool TouchesReplacedText(const QTextDocument& document, int start, int end)
{
    QTextCursor probe(const_cast<QTextDocument*>(&document));
    for (int p = start; p < end; ++p) {
        probe.setPosition(p + 1);
        if (probe.charFormat().boolProperty(kReplacedText))
            return true;
    }
    return false;
}

// The format of a paragraph split off the cursor's: the same, without a page break before it.
QTextBlockFormat ContinuedFormat(const QTextCursor& cursor)
{
    QTextBlockFormat format = cursor.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    return format;
}

// The characters [start, end) of one paragraph as the document's own search reads them: a no-break
// space as a space.
QString SearchedText(const QTextDocument& document, int start, int end)
{
    QTextCursor range(const_cast<QTextDocument*>(&document));
    range.setPosition(start);
    range.setPosition(end, QTextCursor::KeepAnchor);
    QString text = range.selectedText();
    text.replace(QChar::Nbsp, u' ');
    return text;
}

// The first occurrence of the text in the paragraph at or after `from`, as the document's own
// search finds it (QTextDocument::find without flags), read a part at a time; -1 when none.
int FindInParagraph(const QTextDocument& document, const QTextBlock& paragraph, const QString& text, int from)
{
    const int end = paragraph.position() + paragraph.length() - 1; // before its separator
    const int length = static_cast<int>(text.size());
    for (int part = kFirstSearchPart; end - from >= length; part = std::min(2 * part, kLongestSearchPart)) {
        // One character before the part is read with it: it folds a character outside the basic
        // plane whose half begins the part, as the whole paragraph's search does.
        const int read = std::max(paragraph.position(), from - 1);
        const int partEnd = std::min(end, from + std::max(part, 2 * length));
        const qsizetype at =
            SearchedText(document, read, partEnd).indexOf(text, from - read, Qt::CaseInsensitive);
        if (at >= 0)
            return read + static_cast<int>(at);
        if (partEnd == end)
            break;
        from = partEnd - length + 1;
    }
    return -1;
}

// Whether the characters on either side of `at` are in one paragraph and neither was put in by a
// replacement: only then can an occurrence lie across `at`.
bool OpenOnBothSides(const QTextDocument& document, int at)
{
    const QTextBlock paragraph = document.findBlock(at);
    if (at <= paragraph.position() || at >= paragraph.position() + paragraph.length() - 1)
        return false;
    return !TouchesReplacedText(document, at - 1, at + 1);
}

// Where each text's first occurrence can lie at the earliest while the values are put in, so that
// a search starts there and not at the beginning. A value is never searched, so an occurrence comes
// into being only where an empty value joins the text before it to the text after it; every other
// occurrence moves with the text.
class EarliestOccurrences {
public:
    // Every text's first occurrence in the document as it stands (its end when there is none).
    EarliestOccurrences(const QTextDocument& document, const std::vector<std::pair<QString, QString>>& pairs)
    {
        QString raw = document.toRawText();
        raw.replace(QChar::Nbsp, u' ');
        QHash<QString, std::size_t> indices;
        for (const auto& pair : pairs) {
            auto it = indices.constFind(pair.first);
            if (it == indices.constEnd()) {
                const qsizetype at = raw.indexOf(pair.first, 0, Qt::CaseInsensitive);
                it = indices.insert(pair.first, m_texts.size());
                m_texts.push_back(
                    {static_cast<int>(at < 0 ? raw.size() : at), static_cast<int>(pair.first.size())});
            }
            m_textOfPair.push_back(*it);
        }
    }

    int Of(std::size_t pair) const { return m_texts[m_textOfPair[pair]].earliest; }
    // The pair's text was searched for and first occurs at `at` (the document's end when nowhere).
    void Found(std::size_t pair, int at) { m_texts[m_textOfPair[pair]].earliest = at; }
    // A value of `inserted` characters took the place of `removed` at `at`; `joined` when nothing
    // was put in and the text on either side now meets.
    void Replaced(int at, int removed, int inserted, bool joined)
    {
        for (Text& text : m_texts) {
            if (text.earliest >= at + removed)
                text.earliest += inserted - removed;
            else if (text.earliest > at)
                text.earliest = at;
            if (joined)
                text.earliest = std::min(text.earliest, std::max(0, at - text.length + 1));
        }
    }

private:
    struct Text {
        int earliest;
        int length;
    };
    std::vector<Text> m_texts;
    std::vector<std::size_t> m_textOfPair;
};

} // namespace

QTextCursor Find(const QTextDocument& document, const QString& text, int from)
{
    if (text.isEmpty())
        return QTextCursor();
    int position = std::max(0, from);
    for (QTextBlock paragraph = document.findBlock(position); paragraph.isValid();) {
        const int found =
            FindInParagraph(document, paragraph, text, std::max(position, paragraph.position()));
        if (found < 0) {
            paragraph = paragraph.next();
            continue;
        }
        const int foundEnd = found + static_cast<int>(text.size());
        if (!TouchesReplacedText(document, found, foundEnd)) {
            QTextCursor cursor(const_cast<QTextDocument*>(&document));
            cursor.setPosition(found);
            cursor.setPosition(foundEnd, QTextCursor::KeepAnchor);
            return cursor;
        }
        position = found + 1;
    }
    return QTextCursor();
}

void ReplaceText(QTextCursor& selection, const QString& text)
{
    QTextCursor first(selection.document());
    first.setPosition(selection.selectionStart());
    if (selection.hasSelection())
        first.setPosition(selection.selectionStart() + 1);
    QTextCharFormat format = first.charFormat();
    format.setProperty(kReplacedText, true);
    selection.beginEditBlock();
    selection.removeSelectedText();
    QString piece;
    const auto flush = [&] {
        if (!piece.isEmpty())
            selection.insertText(piece, format);
        piece.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '\r' || c == '\n') {
            flush();
            selection.insertBlock(ContinuedFormat(selection));
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            continue;
        }
        piece += c;
    }
    flush();
    selection.endEditBlock();
}

void ReplaceEach(QTextDocument& document, const std::vector<std::pair<QString, QString>>& pairs)
{
    EarliestOccurrences earliest(document, pairs);
    QTextCursor edit(&document);
    edit.beginEditBlock();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        QTextCursor found = Find(document, pairs[i].first, earliest.Of(i));
        if (found.isNull()) {
            earliest.Found(i, document.characterCount());
            continue;
        }
        const int at = found.selectionStart();
        const int removed = found.selectionEnd() - at;
        earliest.Found(i, at);
        const int before = document.characterCount();
        ReplaceText(found, pairs[i].second);
        const int inserted = document.characterCount() - before + removed;
        earliest.Replaced(at, removed, inserted, inserted == 0 && OpenOnBothSides(document, at));
    }
    edit.endEditBlock();
}

void DeleteRange(QTextDocument& document, int start, int end)
{
    const int last = std::max(0, document.characterCount() - 1);
    start = std::clamp(start, 0, last);
    end = std::clamp(end, start, last);
    QTextCursor cursor(&document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void AppendPicture(QTextDocument& document, const QImage& image, int widthHimetric, int heightHimetric)
{
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    if (cursor.block().length() > 1)
        cursor.insertBlock(ContinuedFormat(cursor));
    // 1/100 mm to twips: 1440 twips per 2540.
    const int widthTwips = static_cast<int>(std::lround(widthHimetric * 1440.0 / 2540.0));
    const int heightTwips = static_cast<int>(std::lround(heightHimetric * 1440.0 / 2540.0));
    cursor.insertImage(AddPicture(document, image, widthTwips, heightTwips));
    cursor.endEditBlock();
}

int CountPictures(const QTextDocument& document)
{
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                count += it.fragment().length();
        }
    }
    return count;
}

} // namespace plat::rtf
