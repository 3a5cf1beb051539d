#pragma once
// A printed PDF read back the way a reader sees it: every page rendered by pdftoppm, where ink
// lies on it in millimetres from the page's left edge, every word pdftotext finds with its box, and
// the size every run of text is printed at.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace printtest {

// A4 portrait less half an inch on every side.
inline constexpr double kPageWidthMm = 210.0;
inline constexpr double kPageHeightMm = 297.0;
inline constexpr double kMarginMm = 12.7;
inline constexpr double kRightMarginMm = kPageWidthMm - kMarginMm;

inline bool HavePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// Every page of the PDF at the resolution, in page order; empty when it cannot be rendered.
inline std::vector<QImage> RenderPages(const QString& pdf, int dpi)
{
    QTemporaryDir out;
    QProcess render;
    render.start(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
                 {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf,
                  out.filePath(QStringLiteral("page"))});
    if (!render.waitForFinished(120000) || render.exitCode() != 0)
        return {};
    std::vector<QImage> pages;
    // pdftoppm pads the page numbers to one width, so the names sort in page order.
    for (const QString& name :
         QDir(out.path()).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name))
        pages.push_back(QImage(out.filePath(name)).convertToFormat(QImage::Format_RGB32));
    return pages;
}

// The columns a page has ink in (a pixel that is not near white, or that matches `match`), as the
// left edge of the first and the right edge of the last, in millimetres; {-1, -1} for a blank page.
template <class Match> std::pair<double, double> InkColumnsMm(const QImage& page, int dpi, Match match)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < page.width(); ++x) {
        for (int y = 0; y < page.height(); ++y) {
            if (match(page.pixel(x, y))) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    if (first < 0)
        return {-1.0, -1.0};
    return {first * 25.4 / dpi, (last + 1) * 25.4 / dpi};
}

inline bool IsInk(QRgb pixel)
{
    return qRed(pixel) < 200 || qGreen(pixel) < 200 || qBlue(pixel) < 200;
}

inline std::pair<double, double> InkColumnsMm(const QImage& page, int dpi)
{
    return InkColumnsMm(page, dpi, IsInk);
}

// A word of a page as pdftotext places it, in millimetres.
struct Word {
    int page = 0;
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    std::string text;
};

inline std::vector<Word> Words(const QString& pdf)
{
    QProcess text;
    text.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
               {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished(60000))
        return {};
    const QString html = QString::fromUtf8(text.readAllStandardOutput());
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                       "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<Word> words;
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        const double pointToMm = 25.4 / 72.0;
        // The words are XML text: the markup characters come as entities.
        QString word = m.captured(5);
        word.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const Word found{page,
                         m.captured(1).toDouble() * pointToMm,
                         m.captured(3).toDouble() * pointToMm,
                         m.captured(2).toDouble() * pointToMm,
                         m.captured(4).toDouble() * pointToMm,
                         word.toStdString()};
        // A line drawn in runs (a user's name isolated from the values after it) gives pdftotext a
        // word in pieces whose glyphs touch: a reader sees one word.
        if (!words.empty()) {
            Word& before = words.back();
            const double touch = 0.05;
            if (before.page == found.page && std::abs(before.top - found.top) < touch &&
                std::abs(before.bottom - found.bottom) < touch &&
                std::abs(found.left - before.right) < touch) {
                before.right = found.right;
                before.text += found.text;
                continue;
            }
        }
        words.push_back(found);
    }
    return words;
}

// The words a text shows, split at blanks, as a page's words give them: without the marks that
// isolate a user's text in a line, which show nothing.
inline std::vector<std::string> ShownWords(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    for (const char16_t mark : {u'\u2066', u'\u2067', u'\u2068', u'\u2069'})
        shown.remove(QChar(mark));
    std::vector<std::string> words;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& word : shown.split(blanks, Qt::SkipEmptyParts))
        words.push_back(word.toStdString());
    return words;
}

// The size in points (the em) of every run of text the PDF's pages show, in the order they show
// them: each text object's font size, through its text matrix and the transformations it stands
// in. Reads the compressed content streams a Qt PDF has (text objects with Tf and Tm, cm, q and Q).
inline std::vector<double> TextPoints(const QString& pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    using Matrix = std::array<double, 6>; // a b c d e f, as cm and Tm give them
    auto times = [](const Matrix& m, const Matrix& n) {
        return Matrix{m[0] * n[0] + m[1] * n[2],        m[0] * n[1] + m[1] * n[3],
                      m[2] * n[0] + m[3] * n[2],        m[2] * n[1] + m[3] * n[3],
                      m[4] * n[0] + m[5] * n[2] + n[4], m[4] * n[1] + m[5] * n[3] + n[5]};
    };
    const Matrix identity{1, 0, 0, 1, 0, 0};
    std::vector<double> sizes;
    // Each stream runs from "stream" to "endstream"; the search goes on after it.
    for (qsizetype at = bytes.indexOf("stream"); at >= 0; at = bytes.indexOf("stream", at + 6)) {
        const qsizetype opened = bytes.lastIndexOf("<<", at);
        const QByteArray dictionary = bytes.mid(opened, at - opened);
        qsizetype begin = at + 6;
        while (begin < bytes.size() && (bytes[begin] == '\r' || bytes[begin] == '\n'))
            ++begin;
        const qsizetype end = bytes.indexOf("endstream", begin);
        if (end < 0)
            break;
        at = end + 3;
        // Content streams only: font files carry their own length (Length1), images a subtype.
        if (!dictionary.contains("/FlateDecode") || dictionary.contains("/Length1") ||
            dictionary.contains("/Subtype"))
            continue;
        QByteArray packed(4, '\0');
        const qsizetype guess = (end - begin) * 16;
        for (int i = 0; i < 4; ++i)
            packed[i] = static_cast<char>((guess >> (8 * (3 - i))) & 0xFF);
        packed += bytes.mid(begin, end - begin);
        const QByteArray content = qUncompress(packed);
        std::vector<Matrix> saved;
        Matrix ctm = identity;
        Matrix tm = identity;
        double size = 0.0;
        bool shown = false;
        std::vector<double> operands;
        for (qsizetype i = 0; i < content.size();) {
            const char c = content[i];
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                ++i;
            } else if (c == '<' || c == '(') {
                // A string: its text does not matter here.
                const char close = c == '<' ? '>' : ')';
                while (i < content.size() && content[i] != close)
                    i += content[i] == '\\' ? 2 : 1;
                ++i;
            } else if (c == '[' || c == ']') {
                ++i;
            } else {
                qsizetype j = i + 1;
                while (j < content.size() && !QByteArray(" \n\r\t<>()[]/").contains(content[j]))
                    ++j;
                const QByteArray token = content.mid(i, j - i);
                i = j;
                bool number = false;
                const double value = token.toDouble(&number);
                if (number) {
                    operands.push_back(value);
                    continue;
                }
                auto last = [&](std::size_t count) {
                    Matrix m = identity;
                    if (operands.size() >= count)
                        std::copy(operands.end() - static_cast<std::ptrdiff_t>(count), operands.end(),
                                  m.begin());
                    return m;
                };
                if (token == "q") {
                    saved.push_back(ctm);
                } else if (token == "Q" && !saved.empty()) {
                    ctm = saved.back();
                    saved.pop_back();
                } else if (token == "cm") {
                    ctm = times(last(6), ctm);
                } else if (token == "BT") {
                    tm = identity;
                    shown = false;
                } else if (token == "Tm") {
                    tm = last(6);
                } else if (token == "Tf" && !operands.empty()) {
                    size = operands.back();
                } else if ((token == "Tj" || token == "TJ") && !shown) {
                    const Matrix m = times(tm, ctm);
                    sizes.push_back(size * std::sqrt(std::abs(m[0] * m[3] - m[1] * m[2])));
                    shown = true;
                }
                if (!token.startsWith('/'))
                    operands.clear();
            }
        }
    }
    return sizes;
}

} // namespace printtest
