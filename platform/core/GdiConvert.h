#pragma once
// The drawing boundary between the system's stored drawing values and Qt: COLORREF colours
// (0x00BBGGRR) and LOGFONT font records.

#include "platform/core/PlatformTypes.h"

#include <QColor>
#include <QFont>

#include <string>

namespace plat {

// The top byte of a COLORREF is ignored; an invalid QColor gives black.
QColor ToQColor(COLORREF colour);
COLORREF ToColorRef(const QColor& colour);

// A LOGFONT as a QFont. The caller says how many device pixels one logical unit of lfHeight spans
// (for heights in points: dpi / 72). A negative lfHeight is the character height, a positive one
// the cell height (ascent plus descent); 0 keeps Qt's default size. Weight, italic, underline and
// strike-out carry over. The face keeps its name as the first family, so the font converts back
// under that name; faces the system relies on that are not installed ("Arial", "Arial CE",
// "System", "MS Sans Serif") fall back to an installed sans face.
// The pixel size is at most kMaxFontPixels, whatever the record and the scale.
inline constexpr int kMaxFontPixels = 32767;
QFont ToQFont(const LOGFONT& font, double pixelsPerLogicalUnit);

// The QFont as a LOGFONT with the same scale: the height becomes a negative character height (a
// font sized in points, as the font dialog gives it, is first put in pixels at dpiY), and the
// fields a QFont does not hold (width, escapement, orientation, character set, precisions,
// quality, pitch and family) are taken from `base`. A face name longer than 31 bytes is cut.
LOGFONT ToLogFont(const QFont& font, double pixelsPerLogicalUnit, const LOGFONT& base = LOGFONT(),
                  int dpiY = 96);

// The face name of a LOGFONT as text, and setting it (cut to 31 bytes at a character boundary).
std::string FaceName(const LOGFONT& font);
void SetFaceName(LOGFONT& font, const std::string& face);

} // namespace plat
