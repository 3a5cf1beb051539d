/*
 * Tests the conversion between QTextDocument and RTF text, and the search, replace and insert
 * functions that work on such documents. BuildSample makes a report-like document; Runs,
 * PictureSizes and CountTables reduce a document to plain values, so that a written and re-read
 * copy can be compared with its source. Further tests feed the reader handwritten, broken and
 * truncated RTF, write on a small stack, and compare Find with Qt's own search. The last one
 * captures a section as an RTF fragment and inserts it repeatedly, the way a template row is
 * multiplied.
 */
#include "platform/core/Rtf.h"

#include <QColor>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <pthread.h>

namespace {

using namespace plat::rtf;

// A document with what reports hold: a bold red title in 16 pt, a Czech line, a 2 x 3 table, a page
// break and a picture of 185 x 96 mm.
void BuildSample(QTextDocument& document)
{
    QTextCursor cursor(&document);
    QTextCharFormat title;
    title.setFontFamilies({QStringLiteral("Arial")});
    title.setFontPointSize(16);
    title.setFontWeight(QFont::Bold);
    title.setForeground(QColor(255, 0, 0));
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // A new document already has one empty block, so the title formats that one; inserting a block
    // would leave an empty paragraph on top.
    cursor.setBlockFormat(centred);
    cursor.insertText(QStringLiteral("Calculation report"), title);
    QTextCharFormat plain;
    plain.setFontPointSize(10);
    // The explicit default format matters: insertBlock without one would carry the centring on to
    // this paragraph.
    cursor.insertBlock(QTextBlockFormat());
    // Braces and the backslash are RTF's own syntax, and the Czech and Greek letters lie outside
    // ASCII, so this line survives only if the writer escapes them.
    cursor.insertText(QString::fromUtf8("Jakost: ocel \u010Dern\u00E1 {1} \\ \u03B1"), plain);
    QTextCharFormat italic = plain;
    italic.setFontItalic(true);
    italic.setFontUnderline(true);
    cursor.insertText(QStringLiteral(" italic"), italic);
    cursor.insertBlock(QTextBlockFormat());
    QTextTable* table = cursor.insertTable(2, 3);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c)
            table->cellAt(r, c).firstCursorPosition().insertText(QStringLiteral("r%1c%2").arg(r).arg(c), plain);
    }
    // The last cursor position is still inside the last cell; moving one block on leaves the table
    // for the paragraph behind it.
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
    QTextBlockFormat pageBreak;
    pageBreak.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.setBlockFormat(pageBreak);
    cursor.insertText(QStringLiteral("After the break"), plain);
    // The 37 x 19 pixels do not set the printed size. AppendPicture takes that in hundredths of a
    // millimetre, so 18500 x 9600 is 185 x 96 mm.
    QImage image(37, 19, QImage::Format_RGB32);
    image.fill(Qt::blue);
    AppendPicture(document, image, 18500, 9600);
}

struct RunInfo {
    QString text;
    bool bold;
    bool italic;
    QRgb colour;
    int points;
};

// Lists the text fragments in document order. Walking the blocks of the document also reaches
// those in table cells, so cell text is compared too; pictures are left out.
std::vector<RunInfo> Runs(const QTextDocument& document)
{
    std::vector<RunInfo> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                continue;
            // Text without a foreground brush gets 0, which differs from explicit black, since
            // rgb() of an opaque colour has its alpha bits set.
            const QRgb colour = f.foreground().style() == Qt::NoBrush ? 0 : f.foreground().color().rgb();
            runs.push_back({it.fragment().text(), f.fontWeight() >= QFont::Bold, f.fontItalic(), colour,
                            static_cast<int>(f.fontPointSize())});
        }
    }
    return runs;
}

// Gives the width and height set in each picture's format, in pixels, not the size of the image
// data.
std::vector<QSizeF> PictureSizes(const QTextDocument& document)
{
    std::vector<QSizeF> sizes;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat())
                sizes.emplace_back(f.toImageFormat().width(), f.toImageFormat().height());
        }
    }
    return sizes;
}

// Counts the tables directly below the root frame; a table nested in a cell is not included.
int CountTables(const QTextDocument& document)
{
    int tables = 0;
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        tables += qobject_cast<QTextTable*>(frame) ? 1 : 0;
    return tables;
}

TEST(Rtf, RoundTripKeepsTextRunsTablesAndPictures)
{
    QTextDocument original;
    BuildSample(original);
    const std::string first = WriteRtf(original);

    QTextDocument read;
    std::string error;
    ASSERT_TRUE(ReadRtf(first, read, &error)) << error;
    EXPECT_EQ(read.toPlainText(), original.toPlainText());
    const auto runs = Runs(read);
    const auto expected = Runs(original);
    // Fatal on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(runs.size(), expected.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(runs[i].text.toStdString());
        EXPECT_EQ(runs[i].text, expected[i].text);
        EXPECT_EQ(runs[i].bold, expected[i].bold);
        EXPECT_EQ(runs[i].italic, expected[i].italic);
        EXPECT_EQ(runs[i].colour, expected[i].colour);
        EXPECT_EQ(runs[i].points, expected[i].points);
    }
    EXPECT_EQ(CountTables(read), 1);
    EXPECT_EQ(CountPictures(read), 1);
    ASSERT_EQ(PictureSizes(read).size(), 1u);
    // 185 mm at 96 dpi.
    EXPECT_NEAR(PictureSizes(read)[0].width(), 185 / 25.4 * 96, 1.0);
    // The first 96 is the height in millimetres, the second the pixels per inch: 96 / 25.4 * 96 is
    // about 362.8.
    EXPECT_NEAR(PictureSizes(read)[0].height(), 96 / 25.4 * 96, 1.0);
    EXPECT_EQ(read.begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    // Written again, the text is the same byte for byte.
    EXPECT_EQ(WriteRtf(read), first);
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    // The search goes on one character after a match, so overlapping occurrences would be counted
    // as well.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// What the window shows is in the file: a table ruled on the screen has its cells ruled, a table
// without rules none; on a page, the file states it and a picture wider than the text between the
// margins is written as wide as that text, in its proportions.
TEST(Rtf, RuledTablesAndPicturesWithinThePage)
{
    QTextDocument document;
    BuildSample(document);
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    QTextTableFormat bare;
    bare.setBorder(0);
    cursor.insertTable(1, 2, bare);
    QTextTable* ruled = nullptr;
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame); table && table->format().border() > 0)
            ruled = table;
    ASSERT_NE(ruled, nullptr);
    QTextTableFormat one = ruled->format();
    // A border of one pixel at 96 dpi is 1440 / 96 = 15 twips, which is the \brdrw15 looked for
    // below.
    one.setBorder(1);
    ruled->setFormat(one);

    const std::string free = WriteRtf(document);
    EXPECT_EQ(Count(free, "\\clbrdrt\\brdrs\\brdrw15\\clbrdrl\\brdrs\\brdrw15\\clbrdrb\\brdrs\\brdrw15"
                          "\\clbrdrr\\brdrs\\brdrw15\\cellx"),
              6u); // the 2 x 3 table's cells, not the bare table's
    // Both tables count here, ruled or not: 2 x 3 plus 1 x 2 cells.
    EXPECT_EQ(Count(free, "\\cellx"), 8u);
    EXPECT_EQ(Count(free, "\\paperw"), 0u);
    // In twips, 185 / 25.4 * 1440 rounds to 10488 and 96 / 25.4 * 1440 to 5443.
    EXPECT_EQ(Count(free, "\\picwgoal10488\\pichgoal5443"), 1u); // 185 x 96 mm

    // A4 in twips with margins of 720. The text is 11906 - 2 * 720 = 10466 wide, less than the
    // picture's 10488, so the picture shrinks to that width and its height to 5443 * 10466 /
    // 10488, about 5432.
    const Page a4{11906, 16838, 720};
    const std::string paged = WriteRtf(document, a4);
    EXPECT_EQ(Count(paged, "\\paperw11906\\paperh16838\\margl720\\margr720\\margt720\\margb720"), 1u);
    EXPECT_EQ(Count(paged, "\\picwgoal10466\\pichgoal5432"), 1u);
    QTextDocument read;
    ASSERT_TRUE(ReadRtf(paged, read));
    ASSERT_EQ(PictureSizes(read).size(), 1u);
    // 15 twips make a pixel at 96 dpi, so the limit is 10466 / 15, about 697.7 pixels.
    EXPECT_LE(PictureSizes(read)[0].width(), a4.TextWidth() / 15.0);
    EXPECT_EQ(read.toPlainText(), document.toPlainText());
}

TEST(Rtf, ReadsCodePageUnicodeAndSpecials)
{
    const std::string rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                            "{\\colortbl;\\red0\\green128\\blue0;}"
                            "{\\*\\generator Something;}{\\info{\\title x}}"
                            "\\pard\\plain \\'e8\\'ed\\uc1\\u945?\\u-4064?\\tab\\~x\\par "
                            "{\\cf1\\b green}\\line y}";
    QTextDocument document;
    ASSERT_TRUE(ReadRtf(rtf, document));
    // The raw text is compared because toPlainText would turn the no-break space into a blank and
    // both separators into newlines.
    EXPECT_EQ(document.toRawText(), QString::fromUtf8("\u010D\u00ED\u03B1\uF020\t\u00A0x\u2029green\u2028y"));
    const auto runs = Runs(document);
    ASSERT_GE(runs.size(), 2u);
    // Run 0 is the whole first paragraph, run 1 the word in the group. \cf1 means the green entry,
    // as the empty first entry of the colour table is number 0.
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[1].colour, QColor(0, 128, 0).rgb());
}

// A page pasted into a report may nest tables in cells however deep; written on a small stack (a
// thread of 256 KB), each cell's text comes out in turn.
TEST(Rtf, TablesNestedDeepInCellsAreWrittenOnASmallStack)
{
    // 256 KB over 3000 levels leaves about 87 bytes for a level, too little for a writer that
    // calls itself once per nested table.
    constexpr int kLevels = 3000;
    QTextDocument document;
    QTextCursor cursor(&document);
    for (int level = 0; level < kLevels; ++level) {
        cursor.insertText(QStringLiteral("level %1;").arg(level));
        // insertTable leaves the cursor in the new table's first cell, so the next round nests one
        // level deeper.
        cursor.insertTable(1, 1);
    }
    cursor.insertText(QStringLiteral("innermost"));
    // Carries the document into the thread and the text out of it. It lives on this function's
    // stack, so the thread must be joined before the text is read.
    std::pair<const QTextDocument*, std::string> job{&document, {}};
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    // Without captures the lambda converts to the plain function pointer that pthread_create
    // takes, so its data comes through the argument.
    auto run = [](void* argument) -> void* {
        auto* written = static_cast<std::pair<const QTextDocument*, std::string>*>(argument);
        written->second = WriteRtf(*written->first);
        return nullptr;
    };
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    const std::string& rtf = job.second;
    std::size_t at = 0;
    // Each search starts where the last one matched, so the sampled levels must appear in order.
    // The semicolon keeps "level 1" from matching "level 10".
    for (const int level : {0, 1, 2, 999, kLevels - 1}) {
        const std::size_t found = rtf.find("level " + std::to_string(level) + ";", at);
        ASSERT_NE(found, std::string::npos) << level;
        at = found;
    }
    EXPECT_NE(rtf.find("innermost", at), std::string::npos);
}

TEST(Rtf, MalformedOrOversizedInputFailsWithoutChangingTheDocument)
{
    const std::string deep = "{\\rtf1 " + std::string(5000, '{') + "x" + std::string(5000, '}') + "}";
    // A byte takes two hex digits, so this picture is two bytes larger than the reader's limit.
    const std::string hugeHex =
        "{\\rtf1 {\\pict\\pngblip " + std::string(static_cast<std::size_t>(2 * (Limits().maxPictureBytes + 2)), 'a') +
        "}}";
    const struct {
        const char* name;
        std::string rtf;
    } cases[] = {
        {"not rtf", "hello"},
        {"unclosed group", "{\\rtf1 text {\\b bold}"},
        {"extra close", "{\\rtf1 text}}"},
        {"truncated control", "{\\rtf1 text\\"},
        {"truncated hex", "{\\rtf1 \\'e"},
        {"bad hex", "{\\rtf1 \\'zz}"},
        {"deep nesting", deep},
        {"huge hex run", hugeHex},
        {"truncated binary", "{\\rtf1 {\\pict\\bin99999 abc}}"},
        {"too many columns", "{\\rtf1 \\trowd" + [] {
             std::string s;
             for (int i = 0; i < 100; ++i)
                 s += "\\cellx" + std::to_string(100 * (i + 1));
             return s;
         }() + "}"},
        {"long number", "{\\rtf1 \\fs123456789012}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        // The text put in beforehand shows whether a failed read has touched the document.
        document.setPlainText(QStringLiteral("kept"));
        std::string error;
        EXPECT_FALSE(ReadRtf(c.rtf, document, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(document.toPlainText(), QStringLiteral("kept"));
    }
}

TEST(Rtf, TruncationAtEveryLengthFailsCleanly)
{
    QTextDocument sample;
    BuildSample(sample);
    const std::string rtf = WriteRtf(sample);
    // Steps of 97 sample the lengths, beginning with empty input. The longest text tried still
    // lacks at least its last two bytes.
    for (std::size_t length = 0; length + 1 < rtf.size(); length += 97) {
        QTextDocument document;
        EXPECT_FALSE(ReadRtf(std::string_view(rtf).substr(0, length), document)) << length;
    }
}

TEST(Rtf, FindReplaceAndDelete)
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("ID_A ID_AB id_a\nID_B end"));
    QTextCursor found = Find(document, QStringLiteral("id_a"));
    ASSERT_FALSE(found.isNull());
    EXPECT_EQ(found.selectionStart(), 0);
    // Both "\r\n" and a lone "\r" become one paragraph break, so the value spreads over three
    // paragraphs.
    ReplaceText(found, QStringLiteral("ID_A here\r\nnext\rlast"));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("ID_A here\nnext\nlast ID_AB id_a\nID_B end"));
    // The replaced text is never found again; the next occurrence is the template's.
    found = Find(document, QStringLiteral("ID_A"));
    ASSERT_FALSE(found.isNull());
    EXPECT_EQ(found.selectedText(), QStringLiteral("ID_A"));
    // The match is the start of "ID_AB": the search takes parts of words too.
    EXPECT_EQ(found.selectionStart(), QStringLiteral("ID_A here\nnext\nlast ").size());
    EXPECT_TRUE(Find(document, QStringLiteral("missing")).isNull());

    const QTextCursor b = Find(document, QStringLiteral("ID_B"));
    // The extra character is the blank after ID_B, so that paragraph is left with just "end".
    DeleteRange(document, b.selectionStart(), b.selectionEnd() + 1);
    EXPECT_TRUE(document.toPlainText().endsWith(QStringLiteral("\nend")));
}

// A search over a paragraph long enough to be read in parts answers what the document's own search
// does: any case, a no-break space for a space, a character outside the basic plane, matches
// across where the parts meet, never across paragraphs and never in replaced text.
TEST(Rtf, FindInLongParagraphsAnswersAsTheDocumentsOwnSearch)
{
    const QString token = QStringLiteral("id_tok");
    const QString wide = QString::fromUtf8("\xF0\x90\x90\xA8x"); // U+10428 small long i, then x
    QTextDocument document;
    QTextCursor cursor(&document);
    // Every text in a plain format of its own, not that of the replaced text before it.
    const auto insert = [&](const QString& text) { cursor.insertText(text, QTextCharFormat()); };
    // The filler has no d, i or t and no character outside ASCII, so none of the three needles can
    // occur in it by chance.
    QString filler;
    while (filler.size() < 30000)
        filler += QStringLiteral("abcefghjkl mnopqrs ");
    // Occurrences close to every multiple of 1024 up to 20480, each 1, 3 or 5 characters before it.
    std::vector<int> replaced;
    int written = 0;
    // Fills the paragraph with filler up to the given position, which must not lie before written.
    const auto write = [&](int until) {
        insert(filler.mid(0, until - written));
        written = until;
    };
    for (int at = 1024; at <= 20480; at += 1024) {
        // For 1024 this is 1021, so a six-character token crosses the multiple. For 6144 it is
        // 6143, so the two UTF-16 halves of the capital long i lie on either side of it.
        write(at - 1 - (at / 1024) % 3 * 2);
        switch ((at / 1024) % 4) {
        case 0:
            insert(QStringLiteral("ID_TOK"));
            break;
        case 1:
            insert(QString::fromUtf8("Id\xC2\xA0Tok")); // a no-break space
            break;
        case 2:
            insert(QString::fromUtf8("\xF0\x90\x90\x80X")); // U+10400 capital long i
            break;
        default: {
            // Text a replacement put in, which holds the token.
            replaced.push_back(cursor.position());
            QTextCursor value(&document);
            value.setPosition(cursor.position());
            ReplaceText(value, QStringLiteral("ID_TOK"));
            cursor.setPosition(value.position());
            break;
        }
        }
        // The inserted texts are 3 or 6 UTF-16 units long, so the count is taken from the cursor
        // again.
        written = cursor.position();
    }
    write(written + 100);
    // The token is cut in two by a paragraph break and must not match; the next paragraph holds a
    // whole one.
    insert(QStringLiteral("ID_T"));
    cursor.insertBlock();
    insert(QStringLiteral("OK and id_TOK in the next paragraph"));

    for (const QString& needle : {token, QStringLiteral("id tok"), wide}) {
        SCOPED_TRACE(needle.toStdString());
        // Goes by 97, but by 1 from a position 1000 or more past a multiple of 1024: 1067 leads to
        // 2037, and from there one by one to 2048.
        for (int from = 0; from < document.characterCount(); from += from % 1024 < 1000 ? 97 : 1) {
            int expected = from;
            // Qt's search knows nothing of replaced text, so a hit that starts at a recorded
            // replacement is passed over and the search resumes one character later.
            for (;;) {
                const QTextCursor own = document.find(needle, expected);
                expected = own.isNull() ? -1 : own.selectionStart();
                if (expected < 0 || std::find(replaced.begin(), replaced.end(), expected) == replaced.end())
                    break;
                ++expected;
            }
            const QTextCursor found = Find(document, needle, from);
            ASSERT_EQ(found.isNull() ? -1 : found.selectionStart(), expected) << from;
            if (!found.isNull()) {
                // Lengths are in UTF-16 units, so the needle with the long i counts 3, and a match
                // in the other case is just as long.
                EXPECT_EQ(found.selectionEnd(), expected + needle.size());
            }
        }
    }
}

TEST(Rtf, CapturedSectionInsertsAnyNumberOfTimes)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Head S_START "));
    cursor.insertText(QStringLiteral("value"), bold);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("line S_END tail"));

    const QTextCursor start = Find(document, QStringLiteral("S_START"));
    const QTextCursor end = Find(document, QStringLiteral("S_END"));
    QTextCursor section(&document);
    section.setPosition(start.selectionStart());
    // The selection runs from the start of S_START to the end of S_END, so the fragment holds both
    // markers and the paragraph break between them.
    section.setPosition(end.selectionEnd(), QTextCursor::KeepAnchor);
    const std::string fragment = WriteRtfSelection(section);

    for (int copy = 0; copy < 2; ++copy) {
        // The fragment takes the place of the marker and ends with an S_END of its own, which the
        // next round finds. Two rounds therefore add two copies and still leave one S_END.
        QTextCursor marker = Find(document, QStringLiteral("S_END"));
        ASSERT_TRUE(InsertRtf(fragment, marker));
    }
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Head S_START value\nline S_START value\nline S_START "
                                                     "value\nline S_END tail"));
    // The copies keep the bold run.
    int boldValues = 0;
    for (const auto& run : Runs(document))
        boldValues += run.bold && run.text == QStringLiteral("value") ? 1 : 0;
    // The original and two copies. The run's text must be exactly "value", so bold spreading to
    // its neighbours would fail too.
    EXPECT_EQ(boldValues, 3);
}

} // namespace
