#pragma once
// What windows that host labels need of a device context beyond plain drawing: the kind of
// context (screen, printer, print preview, recorded picture), clipping to a rectangle minus other
// rectangles inside the clip already in force, text laid out in a rectangle with word breaks (and
// measured without drawing), the XOR focus frame, pixel-exact frames and fills in device pixels,
// and saving and restoring the pixels of an image the context paints into.

#include "platform/core/DeviceContext.h"

#include <QImage>
#include <QRegion>

#include <string>
#include <vector>

// DrawText format flags.
constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_WORDBREAK = 0x0010;
constexpr unsigned DT_SINGLELINE = 0x0020;
constexpr unsigned DT_EXPANDTABS = 0x0040;
constexpr unsigned DT_NOCLIP = 0x0100;
constexpr unsigned DT_EXTERNALLEADING = 0x0200;
constexpr unsigned DT_CALCRECT = 0x0400;
constexpr unsigned DT_NOPREFIX = 0x0800;

namespace plat {

// Screen: a window's client area or its backing image. Printer: a printout (or any context marked
// printing). Preview: a page of the print preview. Metafile: a recorded picture, or any context
// marked as a picture for another program.
enum class DCKind { Screen, Printer, Preview, Metafile };
DCKind GetDCKind(const DC& dc);
inline bool IsMetafileDC(const DC& dc)
{
    return GetDCKind(dc) == DCKind::Metafile;
}
inline bool IsPreviewDC(const DC& dc)
{
    return GetDCKind(dc) == DCKind::Preview;
}
// A printout or a preview page.
inline bool IsPrintingDC(const DC& dc)
{
    const DCKind kind = GetDCKind(dc);
    return kind == DCKind::Printer || kind == DCKind::Preview;
}

// Clipping in device pixels inside the clip that was in force when the object was made (the part
// of a window being painted, say). The destructor puts that clip back.
class DeviceClip {
public:
    explicit DeviceClip(DC& dc);
    ~DeviceClip();
    DeviceClip(const DeviceClip&) = delete;
    DeviceClip& operator=(const DeviceClip&) = delete;

    // Clips to the rectangle minus the other rectangles (all normalised device pixels, right and
    // bottom exclusive), within the clip in force at construction.
    void SelectRectMinus(const Rect& rect, const std::vector<Rect>& minus);
    // Back to the clip in force at construction.
    void Restore();

private:
    DC& m_dc;
    bool m_hadClip;
    QRegion m_base;
};

// Text in the selected font laid out in a logical rectangle: lines end at line breaks, and with
// DT_WORDBREAK also between words where a line would pass the right edge (a word wider than the
// rectangle keeps a line of its own); with DT_SINGLELINE the text is one line (OneLineText).
// Without DT_NOPREFIX "&&" shows "&" and a single "&" is dropped. With DT_CALCRECT nothing is
// drawn: the rectangle's right and bottom are moved so that it holds the text (its left and top
// stay). Drawn text is clipped to the rectangle unless DT_NOCLIP is given; in OPAQUE mode each
// line's box is filled with the background colour first. Returns the height of the text in
// logical units.
int DrawText(DC& dc, const std::string& text, Rect& rect, unsigned format);

// The focus frame: a dotted one-pixel frame inverted (XOR) on the device, so that drawing it again
// at the same place takes it away. The rectangle is logical.
void DrawFocusRect(DC& dc, const Rect& logical);

// In device pixels, whatever the mapping: a one-pixel frame on the inside edge of the rectangle
// (left to right - 1, top to bottom - 1), and a solid fill of it.
void FrameDeviceRect(DC& dc, const Rect& device, COLORREF color);
void FillDeviceRect(DC& dc, const Rect& device, COLORREF color);

// The pixels under a device rectangle of the image the context paints into (a null image when it
// paints into no image), and putting them back at the same place.
QImage SaveDevicePixels(DC& dc, const Rect& device);
void RestoreDevicePixels(DC& dc, const Rect& device, const QImage& saved);

} // namespace plat
