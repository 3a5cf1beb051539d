#include "platform/core/GdiConvert.h"

#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

// Faces the system names in its fonts and archives that a Linux desktop does not have; they are
// all plain sans faces, so they get the metric-compatible face when it is there, else DejaVu.
bool IsSansFaceOfTheSystem(const QString& face) {
    static const char* const faces[] = {"Arial", "Arial CE", "System", "MS Sans Serif"};
    return std::any_of(std::begin(faces), std::end(faces), [&](const char* known) {
        return face.compare(QLatin1String(known), Qt::CaseInsensitive) == 0;
    });
}

QFont::StyleHint HintOf(std::uint8_t pitchAndFamily) {
    switch (pitchAndFamily >> 4) {
    case 1:
        return QFont::Serif; // FF_ROMAN
    case 2:
        return QFont::SansSerif; // FF_SWISS
    case 3:
        return QFont::Monospace; // FF_MODERN
    case 4:
        return QFont::Cursive; // FF_SCRIPT
    case 5:
        return QFont::Decorative; // FF_DECORATIVE
    default:
        return QFont::AnyStyle;
    }
}

// The character (em) height that gives the font a cell height of one pixel.
double EmPerCellHeight(QFont font) {
    font.setPixelSize(1000);
    double cell = QFontMetricsF(font).height();
    return cell > 0 ? 1000.0 / cell : 1.0;
}

} // namespace

QColor ToQColor(COLORREF colour) {
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

COLORREF ToColorRef(const QColor& colour) {
    if (!colour.isValid())
        return RGB(0, 0, 0);
    QColor rgb = colour.toRgb();
    return RGB(rgb.red(), rgb.green(), rgb.blue());
}

std::string FaceName(const LOGFONT& font) {
    const char* face = font.lfFaceName;
    return std::string(face, strnlen(face, LF_FACESIZE));
}

void SetFaceName(LOGFONT& font, const std::string& face) {
    std::size_t length = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
    // Never end inside a UTF-8 sequence.
    while (length > 0 && length < face.size() && (static_cast<unsigned char>(face[length]) & 0xC0) == 0x80)
        --length;
    std::memset(font.lfFaceName, 0, sizeof(font.lfFaceName));
    std::memcpy(font.lfFaceName, face.data(), length);
}

QFont ToQFont(const LOGFONT& logFont, double pixelsPerLogicalUnit) {
    QFont font;
    QString face = QString::fromStdString(FaceName(logFont));
    QStringList families;
    if (!face.isEmpty())
        families << face;
    QFont::StyleHint hint = HintOf(logFont.lfPitchAndFamily);
    if (IsSansFaceOfTheSystem(face)) {
        families << QStringLiteral("Liberation Sans") << QStringLiteral("DejaVu Sans");
        hint = QFont::SansSerif;
    }
    if (!families.isEmpty())
        font.setFamilies(families);
    font.setStyleHint(hint);

    int weight = logFont.lfWeight <= 0 ? FW_NORMAL : std::min(logFont.lfWeight, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);

    double pixels = std::abs(static_cast<double>(logFont.lfHeight) * pixelsPerLogicalUnit);
    if (pixels > 0) {
        if (logFont.lfHeight > 0)
            pixels *= EmPerCellHeight(font);
        // NaN (from a scale of NaN) fails the comparison and keeps Qt's default size.
        if (pixels > 0)
            font.setPixelSize(static_cast<int>(std::lround(std::clamp(pixels, 1.0, double(kMaxFontPixels)))));
    }
    return font;
}

LOGFONT ToLogFont(const QFont& font, double pixelsPerLogicalUnit, const LOGFONT& base, int dpiY) {
    LOGFONT logFont = base;
    double pixels = 0;
    if (font.pixelSize() > 0)
        pixels = font.pixelSize();
    else if (font.pointSizeF() > 0)
        pixels = font.pointSizeF() * (dpiY > 0 ? dpiY : 96) / 72.0;
    double scale = std::abs(pixelsPerLogicalUnit);
    if (pixels > 0 && scale > 0)
        logFont.lfHeight = -std::max(1, static_cast<int>(std::lround(pixels / scale)));

    logFont.lfWeight = font.weight();
    logFont.lfItalic = font.italic() ? 1 : 0;
    logFont.lfUnderline = font.underline() ? 1 : 0;
    logFont.lfStrikeOut = font.strikeOut() ? 1 : 0;
    SetFaceName(logFont, font.family().toStdString());
    return logFont;
}

} // namespace plat
