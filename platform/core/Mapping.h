#pragma once
// Mapping of logical drawing coordinates to device pixels as the Windows mapping modes define it:
// window and viewport origins and extents, integer logical coordinates with rounding to the nearest
// unit, y growing upward in the metric and English modes, and the isotropic extent adjustment.
// Physical sizes in 1/100 mm become device pixels through the device's resolution.

#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QTransform>

class QPaintDevice;
class QPainter;

constexpr int MM_TEXT = 1;
constexpr int MM_LOMETRIC = 2;
constexpr int MM_HIMETRIC = 3;
constexpr int MM_LOENGLISH = 4;
constexpr int MM_HIENGLISH = 5;
constexpr int MM_TWIPS = 6;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

namespace plat {

// A rectangle as the drawing code of the system holds it: two corners, right and bottom exclusive,
// not necessarily normalised (in the metric modes top is greater than bottom).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    Rect Normalized() const;
    bool operator==(const Rect&) const = default;
};

// a * b / c rounded to the nearest integer, halves away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// A plain value: usable on any thread, copied freely. Without a device it assumes 96 dpi.
class Mapping {
public:
    Mapping() = default;
    Mapping(int dpiX, int dpiY);
    // The device's logical resolution (QPaintDevice::logicalDpiX/Y).
    explicit Mapping(const QPaintDevice& device);

    int DpiX() const { return m_dpiX; }
    int DpiY() const { return m_dpiY; }
    // Changing the resolution recomputes the extents of a fixed mode.
    void SetDeviceDpi(int dpiX, int dpiY);

    // Returns the previous mode, or 0 (nothing changed) for an unknown mode. The fixed modes set
    // their extents; MM_ISOTROPIC starts from the MM_LOMETRIC extents; MM_ANISOTROPIC keeps the
    // extents in force. The origins are never changed.
    int SetMapMode(int mode);
    int GetMapMode() const { return m_mode; }

    // Origins; each setter returns the previous origin.
    QPoint SetWindowOrg(int x, int y);
    QPoint SetViewportOrg(int x, int y);
    QPoint OffsetWindowOrg(int dx, int dy);
    QPoint OffsetViewportOrg(int dx, int dy);
    QPoint GetWindowOrg() const { return m_windowOrg; }
    QPoint GetViewportOrg() const { return m_viewportOrg; }

    // Extents may be set only in MM_ISOTROPIC and MM_ANISOTROPIC; in the fixed modes the call
    // succeeds and changes nothing. A zero extent fails. In MM_ISOTROPIC the viewport extent is then
    // shrunk along one axis so that a logical unit has the same physical size in x and y.
    bool SetWindowExt(int cx, int cy);
    bool SetViewportExt(int cx, int cy);
    QSize GetWindowExt() const { return m_windowExt; }
    QSize GetViewportExt() const { return m_viewportExt; }

    // Points and rectangles map through origins and extents, rounded to the nearest integer
    // (halves upward). Sizes map by the magnitudes of the extents (never negative for a
    // non-negative size), rounded as MulDiv does.
    QPoint LPtoDP(QPoint logical) const;
    QPoint DPtoLP(QPoint device) const;
    Rect LPtoDP(const Rect& logical) const;
    Rect DPtoLP(const Rect& device) const;
    QSize LPtoDP(QSize logical) const;
    QSize DPtoLP(QSize device) const;

    // Unrounded mapping for drawing: code maps its logical points and draws in device space, so
    // text and marks stay upright whatever the direction of y.
    QTransform Transform() const;
    QPointF ToDevice(QPointF logical) const { return Transform().map(logical); }
    QPolygonF ToDevice(const QPolygonF& logical) const { return Transform().map(logical); }
    // The rectangle spanned by two logical corners, normalised in device space.
    QRectF ToDevice(const Rect& logical) const;
    QPointF ToLogical(QPointF device) const { return Transform().inverted().map(device); }

    // Sets the painter's world transform to Transform(): geometry may then be drawn in logical
    // units (text drawn this way is mirrored where y grows upward; use ToDevice for text).
    void Apply(QPainter& painter) const;

    // Physical sizes in 1/100 mm and device pixels, by the device's resolution.
    int HimetricToPixelsX(int himetric) const { return MulDiv(himetric, m_dpiX, 2540); }
    int HimetricToPixelsY(int himetric) const { return MulDiv(himetric, m_dpiY, 2540); }
    QSize HimetricToPixels(QSize himetric) const;
    QSize PixelsToHimetric(QSize pixels) const;
    // Physical sizes in 1/100 mm and logical units of the current mode, through the device pixels.
    QSize HimetricToLogical(QSize himetric) const;
    QSize LogicalToHimetric(QSize logical) const;
    // The length of a logical displacement in 1/100 mm, without rounding through device pixels:
    // the one measure of hit distances and dash patterns, so a curve shorter than a pixel still
    // advances its dashes.
    double LogicalToHimetricLength(double dx, double dy) const;

    // Device pixels per logical unit along each axis (always positive).
    double PixelsPerLogicalUnitX() const;
    double PixelsPerLogicalUnitY() const;

private:
    void SetFixedExtents(int unitsPerInch);
    void AdjustIsotropic();

    int m_mode = MM_TEXT;
    int m_dpiX = 96;
    int m_dpiY = 96;
    QPoint m_windowOrg;
    QPoint m_viewportOrg;
    QSize m_windowExt{1, 1};
    QSize m_viewportExt{1, 1};
};

// While it lives the painter draws in device pixels (no world transform); the previous transform
// comes back afterwards. For text and pixel-sized marks at points mapped with Mapping::ToDevice. A
// view the painter was given stays (a printed page maps its window's picture onto the paper so).
class DeviceSpace {
public:
    explicit DeviceSpace(QPainter& painter);
    ~DeviceSpace();
    DeviceSpace(const DeviceSpace&) = delete;
    DeviceSpace& operator=(const DeviceSpace&) = delete;

private:
    QPainter& m_painter;
    QTransform m_saved;
    bool m_savedEnabled;
};

} // namespace plat
