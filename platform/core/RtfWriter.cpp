// The RTF writer: the document, or a selection of it, with a font and a colour table, one group per
// run, paragraph format in each \pard, tables as rows of cells, and pictures as PNG.

#include "platform/core/Rtf.h"
#include "platform/core/RtfShared.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cmath>
#include <vector>

namespace plat::rtf {

namespace {

using namespace detail;

class Writer {
public:
    Writer(const QTextDocument& document, int start, int end, const Page* page = nullptr)
        : m_document(document), m_start(start), m_end(end), m_page(page)
    {
    }
    std::string Write();

private:
    void WriteFrame(QTextFrame* frame, bool inTable);
    void WriteTable(QTextTable* table);
    void WriteCellContent(QTextFrame::iterator it, bool& firstBlock);
    // Writes the block's selected text; answers whether anything of it lay in the range.
    bool WriteBlock(const QTextBlock& block, bool inTable);
    void WriteRun(const QString& text, const QTextCharFormat& format);
    void WritePicture(const QTextImageFormat& format);
    void WriteText(const QString& text);
    int FontIndex(const QTextCharFormat& format);
    int ColourIndex(const QColor& colour);
    // Sizes are kept far inside the int range, so sums of them cannot overflow either.
    static int Twips(double pixels)
    {
        return static_cast<int>(std::lround(std::clamp(pixels * kTwipsPerPixel, -1.0e7, 1.0e7)));
    }

    const QTextDocument& m_document;
    int m_start;
    int m_end;
    const Page* m_page;
    std::string m_body;
    std::vector<QString> m_fonts;
    std::vector<QColor> m_colours;
    bool m_pendingPar = false;
};

std::string Writer::Write()
{
    WriteFrame(m_document.rootFrame(), false);
    std::string out = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl";
    if (m_fonts.empty())
        m_fonts.push_back(QStringLiteral("Times New Roman"));
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset238 ";
        std::string name;
        for (QChar c : m_fonts[i]) {
            const int b = Windows1250Byte(c);
            if (c == ';' || c == '{' || c == '}' || c == '\\' || b < 0x20)
                continue;
            if (b < 0x80) {
                name += static_cast<char>(b);
            } else {
                char hex[16];
                std::snprintf(hex, sizeof hex, "\\'%02x", b);
                name += hex;
            }
        }
        out += name + ";}";
    }
    out += "}\n{\\colortbl;";
    for (const QColor& colour : m_colours)
        out += "\\red" + std::to_string(colour.red()) + "\\green" + std::to_string(colour.green()) + "\\blue" +
               std::to_string(colour.blue()) + ";";
    out += "}\n";
    if (m_page)
        out += "\\paperw" + std::to_string(m_page->width) + "\\paperh" + std::to_string(m_page->height) +
               "\\margl" + std::to_string(m_page->margin) + "\\margr" + std::to_string(m_page->margin) +
               "\\margt" + std::to_string(m_page->margin) + "\\margb" + std::to_string(m_page->margin) + "\n";
    out += m_body;
    out += "}\n";
    return out;
}

void Writer::WriteFrame(QTextFrame* frame, bool inTable)
{
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            auto* table = qobject_cast<QTextTable*>(child);
            if (!table || child->lastPosition() < m_start || child->firstPosition() > m_end)
                continue;
            if (m_pendingPar) {
                m_body += "\\par\n";
                m_pendingPar = false;
            }
            WriteTable(table);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        if (block.position() + block.length() <= m_start || block.position() > m_end)
            continue;
        if (m_pendingPar) {
            m_body += "\\par\n";
            m_pendingPar = false;
        }
        WriteBlock(block, inTable);
        // The paragraph ends in the text only when its end lies in the range.
        const int separator = block.position() + block.length() - 1;
        if (separator < m_end)
            m_pendingPar = true;
    }
}

void Writer::WriteTable(QTextTable* table)
{
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    for (int r = 0; r < table->rows(); ++r) {
        m_body += "\\trowd\\trgaph108";
        int right = 0;
        // The rules the window draws round every cell.
        std::string rules;
        if (const int border = std::max(0, Twips(table->format().border())); border > 0) {
            const std::string line = "\\brdrs\\brdrw" + std::to_string(border);
            rules = "\\clbrdrt" + line + "\\clbrdrl" + line + "\\clbrdrb" + line + "\\clbrdrr" + line;
        }
        for (int c = 0; c < table->columns(); ++c) {
            int width = 9000 / std::max(1, table->columns());
            if (c < widths.size() && widths[c].type() == QTextLength::FixedLength)
                width = std::max(1, Twips(widths[c].rawValue()));
            right += width;
            m_body += rules + "\\cellx" + std::to_string(right);
        }
        m_body += "\n";
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            bool firstBlock = true;
            WriteCellContent(cell.begin(), firstBlock);
            if (firstBlock)
                m_body += "\\pard\\intbl";
            m_body += "\\cell\n";
        }
        m_body += "\\row\n";
    }
    m_body += "\\pard\n";
}

void Writer::WriteCellContent(QTextFrame::iterator it, bool& firstBlock)
{
    // RTF rows here are one level deep: a table inside a cell gives its cells' paragraphs in turn.
    // A pasted page may nest tables without end, so the cells still to write wait on a stack of
    // their own, the next one last.
    std::vector<QTextFrame::iterator> pending{it};
    while (!pending.empty()) {
        QTextFrame::iterator& next = pending.back();
        if (next.atEnd()) {
            pending.pop_back();
            continue;
        }
        const QTextFrame::iterator here = next++;
        if (auto* nested = qobject_cast<QTextTable*>(here.currentFrame())) {
            for (int r = nested->rows() - 1; r >= 0; --r) {
                for (int c = nested->columns() - 1; c >= 0; --c)
                    pending.push_back(nested->cellAt(r, c).begin());
            }
            continue;
        }
        const QTextBlock block = here.currentBlock();
        if (!block.isValid())
            continue;
        if (!firstBlock)
            m_body += "\\par\n";
        const int start = m_start, end = m_end;
        m_start = 0;
        m_end = INT_MAX;
        WriteBlock(block, true);
        m_start = start;
        m_end = end;
        firstBlock = false;
    }
}

bool Writer::WriteBlock(const QTextBlock& block, bool inTable)
{
    const QTextBlockFormat format = block.blockFormat();
    m_body += "\\pard\\plain";
    if (inTable)
        m_body += "\\intbl";
    const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        m_body += "\\qc";
    else if (align & Qt::AlignRight)
        m_body += "\\qr";
    else if (align & Qt::AlignJustify)
        m_body += "\\qj";
    const auto twips = [&](const char* word, double pixels) {
        const int value = Twips(pixels);
        if (value != 0)
            m_body += std::string("\\") + word + std::to_string(value);
    };
    twips("li", format.leftMargin());
    twips("ri", format.rightMargin());
    twips("fi", format.textIndent());
    twips("sb", format.topMargin());
    twips("sa", format.bottomMargin());
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        m_body += "\\pagebb";
    m_body += " ";
    bool any = false;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const int from = std::max(fragment.position(), m_start);
        const int to = std::min(fragment.position() + fragment.length(), m_end);
        if (from >= to)
            continue;
        any = true;
        const QTextCharFormat charFormat = fragment.charFormat();
        if (charFormat.isImageFormat()) {
            for (int i = from; i < to; ++i)
                WritePicture(charFormat.toImageFormat());
            continue;
        }
        WriteRun(fragment.text().mid(from - fragment.position(), to - from), charFormat);
    }
    return any;
}

int Writer::FontIndex(const QTextCharFormat& format)
{
    const QStringList families = format.fontFamilies().toStringList();
    QString family = families.isEmpty() ? QString() : families.front();
    if (family.isEmpty())
        family = QStringLiteral("Times New Roman");
    auto it = std::find(m_fonts.begin(), m_fonts.end(), family);
    if (it != m_fonts.end())
        return static_cast<int>(it - m_fonts.begin());
    m_fonts.push_back(family);
    return static_cast<int>(m_fonts.size()) - 1;
}

int Writer::ColourIndex(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    for (std::size_t i = 0; i < m_colours.size(); ++i) {
        if (m_colours[i].rgb() == rgb.rgb())
            return static_cast<int>(i) + 1;
    }
    m_colours.push_back(rgb);
    return static_cast<int>(m_colours.size());
}

void Writer::WriteRun(const QString& text, const QTextCharFormat& format)
{
    m_body += "{\\f" + std::to_string(FontIndex(format));
    const double points = format.fontPointSize();
    m_body += "\\fs" + std::to_string(points > 0 ? static_cast<int>(std::lround(points * 2)) : 24);
    if (format.fontWeight() >= QFont::Bold)
        m_body += "\\b";
    if (format.fontItalic())
        m_body += "\\i";
    if (format.fontUnderline())
        m_body += "\\ul";
    if (format.fontStrikeOut())
        m_body += "\\strike";
    if (format.foreground().style() != Qt::NoBrush)
        m_body += "\\cf" + std::to_string(ColourIndex(format.foreground().color()));
    if (format.background().style() != Qt::NoBrush)
        m_body += "\\highlight" + std::to_string(ColourIndex(format.background().color()));
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        m_body += "\\super";
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        m_body += "\\sub";
    m_body += " ";
    WriteText(text);
    m_body += "}";
}

void Writer::WriteText(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            m_body += '\\';
            m_body += static_cast<char>(u);
        } else if (u == '\t') {
            m_body += "\\tab ";
        } else if (u == 0x2028 || u == '\n' || u == '\r' || u == 0x2029) {
            m_body += "\\line ";
        } else if (u == 0x00A0) {
            m_body += "\\~";
        } else if (u >= 0x20 && u < 0x7F) {
            m_body += static_cast<char>(u);
        } else if (const int b = Windows1250Byte(c); b >= 0x80) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "\\'%02x", b);
            m_body += hex;
        } else if (u >= 0x20) {
            m_body += "\\uc1\\u" + std::to_string(static_cast<int16_t>(u)) + "?";
        }
    }
}

void Writer::WritePicture(const QTextImageFormat& format)
{
    const QVariant resource = m_document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    QImage image;
    if (resource.canConvert<QImage>())
        image = resource.value<QImage>();
    if (image.isNull() && resource.canConvert<QPixmap>())
        image = resource.value<QPixmap>().toImage();
    if (image.isNull() && resource.typeId() == QMetaType::QByteArray)
        image.loadFromData(resource.toByteArray());
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return;
    int widthTwips = format.intProperty(kPictureWidthTwips);
    int heightTwips = format.intProperty(kPictureHeightTwips);
    if (widthTwips <= 0)
        widthTwips = Twips(format.width() > 0 ? format.width() : image.width());
    if (heightTwips <= 0)
        heightTwips = Twips(format.height() > 0 ? format.height() : image.height());
    if (m_page && m_page->TextWidth() > 0 && widthTwips > m_page->TextWidth()) {
        heightTwips = std::max(1, static_cast<int>(std::lround(static_cast<double>(heightTwips) *
                                                               m_page->TextWidth() / widthTwips)));
        widthTwips = m_page->TextWidth();
    }
    m_body += "{\\pict\\pngblip\\picw" + std::to_string(image.width()) + "\\pich" + std::to_string(image.height()) +
              "\\picwgoal" + std::to_string(widthTwips) + "\\pichgoal" + std::to_string(heightTwips) + "\n";
    static const char kHex[] = "0123456789abcdef";
    for (qsizetype i = 0; i < png.size(); ++i) {
        const auto b = static_cast<unsigned char>(png[i]);
        m_body += kHex[b >> 4];
        m_body += kHex[b & 15];
        if (i % 64 == 63)
            m_body += '\n';
    }
    m_body += "}";
}

} // namespace

std::string WriteRtf(const QTextDocument& document)
{
    return Writer(document, 0, std::max(0, document.characterCount() - 1)).Write();
}

std::string WriteRtf(const QTextDocument& document, const Page& page)
{
    return Writer(document, 0, std::max(0, document.characterCount() - 1), &page).Write();
}

std::string WriteRtfSelection(const QTextCursor& selection)
{
    if (!selection.document())
        return std::string();
    return Writer(*selection.document(), selection.selectionStart(), selection.selectionEnd()).Write();
}

} // namespace plat::rtf
