#pragma once
// Names that carry directions of their own, as users type or paste them, and a check that the
// program's words around such a name read as written.

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <QTextOption>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct DirectionalName {
    const char* what;
    std::string name;
};

// Each turns the program's words after it around, or the sentence it opens, where it is set into
// them as it is.
inline std::vector<DirectionalName> DirectionalNames()
{
    return {
        {"a right-to-left override left open", "SAE \u202E1008 X"},
        {"right-to-left and left-to-right marks", "\u200F1008\u200E X\u200F"},
        {"Hebrew", "\u05E4\u05DC\u05D3\u05D4 12"},
        {"Arabic", "\u0641\u0648\u0644\u0627\u0630 3"},
        {"nested isolates left open", "A\u2067B\u2068C"},
        {"a close of an isolate it never opened, then an override", "A\u2069\u202EB"},
    };
}

// Whether the program's words, each a piece of the text in the order they stand in it, read as
// written where the text is laid out as a label or a title bar lays it out, in the direction of
// its first strong character outside isolates: each word's characters from left to right, every
// character before the word to its left and every one after it to its right, so a name between two
// words stays between them whatever order its own characters take.
inline ::testing::AssertionResult ReadsAsWritten(const std::string& text,
                                                 const std::vector<std::string>& words)
{
    const QString line = QString::fromStdString(text);
    QTextLayout layout(line, QFont());
    QTextOption option;
    option.setTextDirection(line.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine row = layout.createLine();
    row.setLineWidth(1e6);
    layout.endLayout();
    // Each character's left and right edge; a mark that takes no room has none.
    std::vector<std::pair<qreal, qreal>> edges;
    for (int i = 0; i < line.size(); ++i) {
        int at = i;
        const qreal leading = row.cursorToX(&at, QTextLine::Leading);
        at = i;
        const qreal trailing = row.cursorToX(&at, QTextLine::Trailing);
        edges.push_back(std::minmax(leading, trailing));
    }
    const auto takesRoom = [&](qsizetype i) { return edges[i].second - edges[i].first > 0.5; };
    qsizetype from = 0;
    for (const std::string& word : words) {
        const QString piece = QString::fromStdString(word);
        const qsizetype at = line.indexOf(piece, from);
        if (at < 0)
            return ::testing::AssertionFailure() << "no \"" << word << "\" in \"" << text << "\"";
        const qsizetype end = at + piece.size();
        bool written = true;
        for (qsizetype i = at; i + 1 < end; ++i)
            written = written && edges[i].first < edges[i + 1].first;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (i >= at && i < end)
                continue;
            if (takesRoom(i) && i < at)
                written = written && edges[i].second <= edges[at].first + 0.5;
            if (takesRoom(i) && i >= end)
                written = written && edges[i].first >= edges[end - 1].second - 0.5;
        }
        if (!written)
            return ::testing::AssertionFailure()
                   << "\"" << word << "\" does not read as written in \"" << text << "\"";
        from = end;
    }
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
