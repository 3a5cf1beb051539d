#pragma once
// A printed PDF read back the way a reader sees it: every page rendered by pdftoppm, where ink
// lies on it in millimetres from the page's left edge, and every word pdftotext finds with its box.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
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
        words.push_back({page, m.captured(1).toDouble() * pointToMm, m.captured(3).toDouble() * pointToMm,
                         m.captured(2).toDouble() * pointToMm, m.captured(4).toDouble() * pointToMm,
                         word.toStdString()});
    }
    return words;
}

} // namespace printtest
