#include "platform/core/Mapping.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace plat {

namespace {

// Nearest integer, halves upward, clamped to the int range.
int RoundToInt(double value) {
    double rounded = std::floor(value + 0.5);
    rounded = std::clamp(rounded, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
    return static_cast<int>(rounded);
}

int UnitsPerInch(int mode) {
    switch (mode) {
    case MM_LOMETRIC:
    case MM_ISOTROPIC:
        return 254;
    case MM_HIMETRIC:
        return 2540;
    case MM_LOENGLISH:
        return 100;
    case MM_HIENGLISH:
        return 1000;
    case MM_TWIPS:
        return 1440;
    default:
        return 0;
    }
}

int ValidDpi(int dpi) {
    return dpi > 0 ? dpi : 96;
}

} // namespace

Rect Rect::Normalized() const {
    return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t divisor = c;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    std::int64_t half = divisor / 2;
    std::int64_t result = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    if (result > INT32_MAX || result < INT32_MIN)
        return -1;
    return static_cast<int>(result);
}

Mapping::Mapping(int dpiX, int dpiY) : m_dpiX(ValidDpi(dpiX)), m_dpiY(ValidDpi(dpiY)) {}

Mapping::Mapping(const QPaintDevice& device) : Mapping(device.logicalDpiX(), device.logicalDpiY()) {}

void Mapping::SetDeviceDpi(int dpiX, int dpiY) {
    m_dpiX = ValidDpi(dpiX);
    m_dpiY = ValidDpi(dpiY);
    if (m_mode != MM_TEXT && m_mode != MM_ISOTROPIC && m_mode != MM_ANISOTROPIC)
        SetFixedExtents(UnitsPerInch(m_mode));
}

void Mapping::SetFixedExtents(int unitsPerInch) {
    // One inch of logical units spans the device's pixels per inch; y points up the page.
    m_windowExt = QSize(unitsPerInch, unitsPerInch);
    m_viewportExt = QSize(m_dpiX, -m_dpiY);
}

int Mapping::SetMapMode(int mode) {
    if (mode < MM_TEXT || mode > MM_ANISOTROPIC)
        return 0;
    int previous = m_mode;
    if (mode == previous && (mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC))
        return previous;
    if (mode == MM_TEXT) {
        m_windowExt = QSize(1, 1);
        m_viewportExt = QSize(1, 1);
    } else if (mode != MM_ANISOTROPIC) {
        SetFixedExtents(UnitsPerInch(mode));
    }
    m_mode = mode;
    return previous;
}

QPoint Mapping::SetWindowOrg(int x, int y) {
    QPoint previous = m_windowOrg;
    m_windowOrg = QPoint(x, y);
    return previous;
}

QPoint Mapping::SetViewportOrg(int x, int y) {
    QPoint previous = m_viewportOrg;
    m_viewportOrg = QPoint(x, y);
    return previous;
}

QPoint Mapping::OffsetWindowOrg(int dx, int dy) {
    return SetWindowOrg(m_windowOrg.x() + dx, m_windowOrg.y() + dy);
}

QPoint Mapping::OffsetViewportOrg(int dx, int dy) {
    return SetViewportOrg(m_viewportOrg.x() + dx, m_viewportOrg.y() + dy);
}

bool Mapping::SetWindowExt(int cx, int cy) {
    if (cx == 0 || cy == 0)
        return false;
    if (m_mode != MM_ISOTROPIC && m_mode != MM_ANISOTROPIC)
        return true;
    m_windowExt = QSize(cx, cy);
    if (m_mode == MM_ISOTROPIC)
        AdjustIsotropic();
    return true;
}

bool Mapping::SetViewportExt(int cx, int cy) {
    if (cx == 0 || cy == 0)
        return false;
    if (m_mode != MM_ISOTROPIC && m_mode != MM_ANISOTROPIC)
        return true;
    m_viewportExt = QSize(cx, cy);
    if (m_mode == MM_ISOTROPIC)
        AdjustIsotropic();
    return true;
}

void Mapping::AdjustIsotropic() {
    // Physical length of one logical unit along each axis; the longer one is shrunk to the shorter
    // by scaling that axis' viewport extent (its sign, and so the axis direction, stays).
    double xUnit = std::abs(static_cast<double>(m_viewportExt.width())) /
                   (static_cast<double>(m_dpiX) * std::abs(static_cast<double>(m_windowExt.width())));
    double yUnit = std::abs(static_cast<double>(m_viewportExt.height())) /
                   (static_cast<double>(m_dpiY) * std::abs(static_cast<double>(m_windowExt.height())));
    auto shrink = [](int extent, double factor) {
        int magnitude = std::max(1, RoundToInt(std::abs(static_cast<double>(extent)) * factor));
        return extent < 0 ? -magnitude : magnitude;
    };
    if (xUnit > yUnit)
        m_viewportExt.setWidth(shrink(m_viewportExt.width(), yUnit / xUnit));
    else if (yUnit > xUnit)
        m_viewportExt.setHeight(shrink(m_viewportExt.height(), xUnit / yUnit));
}

QPoint Mapping::LPtoDP(QPoint logical) const {
    double x =
        (static_cast<double>(logical.x()) - m_windowOrg.x()) * m_viewportExt.width() / m_windowExt.width();
    double y =
        (static_cast<double>(logical.y()) - m_windowOrg.y()) * m_viewportExt.height() / m_windowExt.height();
    return QPoint(RoundToInt(x + m_viewportOrg.x()), RoundToInt(y + m_viewportOrg.y()));
}

QPoint Mapping::DPtoLP(QPoint device) const {
    double x =
        (static_cast<double>(device.x()) - m_viewportOrg.x()) * m_windowExt.width() / m_viewportExt.width();
    double y =
        (static_cast<double>(device.y()) - m_viewportOrg.y()) * m_windowExt.height() / m_viewportExt.height();
    return QPoint(RoundToInt(x + m_windowOrg.x()), RoundToInt(y + m_windowOrg.y()));
}

Rect Mapping::LPtoDP(const Rect& logical) const {
    QPoint topLeft = LPtoDP(QPoint(logical.left, logical.top));
    QPoint bottomRight = LPtoDP(QPoint(logical.right, logical.bottom));
    return {topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
}

Rect Mapping::DPtoLP(const Rect& device) const {
    QPoint topLeft = DPtoLP(QPoint(device.left, device.top));
    QPoint bottomRight = DPtoLP(QPoint(device.right, device.bottom));
    return {topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
}

QSize Mapping::LPtoDP(QSize logical) const {
    return QSize(MulDiv(logical.width(), std::abs(m_viewportExt.width()), std::abs(m_windowExt.width())),
                 MulDiv(logical.height(), std::abs(m_viewportExt.height()), std::abs(m_windowExt.height())));
}

QSize Mapping::DPtoLP(QSize device) const {
    return QSize(MulDiv(device.width(), std::abs(m_windowExt.width()), std::abs(m_viewportExt.width())),
                 MulDiv(device.height(), std::abs(m_windowExt.height()), std::abs(m_viewportExt.height())));
}

QTransform Mapping::Transform() const {
    double sx = static_cast<double>(m_viewportExt.width()) / m_windowExt.width();
    double sy = static_cast<double>(m_viewportExt.height()) / m_windowExt.height();
    return QTransform(sx, 0, 0, sy, m_viewportOrg.x() - m_windowOrg.x() * sx,
                      m_viewportOrg.y() - m_windowOrg.y() * sy);
}

QRectF Mapping::ToDevice(const Rect& logical) const {
    QTransform transform = Transform();
    return QRectF(transform.map(QPointF(logical.left, logical.top)),
                  transform.map(QPointF(logical.right, logical.bottom)))
        .normalized();
}

void Mapping::Apply(QPainter& painter) const {
    painter.setWorldTransform(Transform());
}

QSize Mapping::HimetricToPixels(QSize himetric) const {
    return QSize(HimetricToPixelsX(himetric.width()), HimetricToPixelsY(himetric.height()));
}

QSize Mapping::PixelsToHimetric(QSize pixels) const {
    return QSize(MulDiv(pixels.width(), 2540, m_dpiX), MulDiv(pixels.height(), 2540, m_dpiY));
}

QSize Mapping::HimetricToLogical(QSize himetric) const {
    return DPtoLP(HimetricToPixels(himetric));
}

QSize Mapping::LogicalToHimetric(QSize logical) const {
    return PixelsToHimetric(LPtoDP(logical));
}

double Mapping::LogicalToHimetricLength(double dx, double dy) const
{
    // Multiplied out before dividing, so that exact mappings (1/100 mm on 1/100 mm) stay exact.
    const double hx = dx * std::abs(m_viewportExt.width()) * 2540.0 /
                      (std::abs(m_windowExt.width()) * static_cast<double>(m_dpiX));
    const double hy = dy * std::abs(m_viewportExt.height()) * 2540.0 /
                      (std::abs(m_windowExt.height()) * static_cast<double>(m_dpiY));
    return std::sqrt(hx * hx + hy * hy);
}

double Mapping::PixelsPerLogicalUnitX() const {
    return std::abs(static_cast<double>(m_viewportExt.width()) / m_windowExt.width());
}

double Mapping::PixelsPerLogicalUnitY() const {
    return std::abs(static_cast<double>(m_viewportExt.height()) / m_windowExt.height());
}

DeviceSpace::DeviceSpace(QPainter& painter)
    : m_painter(painter), m_saved(painter.worldTransform()), m_savedEnabled(painter.worldMatrixEnabled()) {
    m_painter.setWorldTransform(QTransform());
}

DeviceSpace::~DeviceSpace() {
    m_painter.setWorldTransform(m_saved);
    m_painter.setWorldMatrixEnabled(m_savedEnabled);
}

} // namespace plat
