#include "dialogs/SXButton.h"

#include "platform/core/GdiConvert.h"
#include "platform/ui/Resources.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include <algorithm>

CSXButton::CSXButton(QWidget* parent) : QPushButton(parent) {}

bool CSXButton::SetIcon(unsigned iconId, int width, int height)
{
    const QIcon icon = plat::LoadIconResource(iconId);
    if (icon.isNull())
        return false;
    m_icon = icon;
    m_imageSize = QSize(width, height);
    m_swatch = false;
    // The button's own icon too, so what asks a button for its picture finds one; it draws its own.
    QPushButton::setIcon(icon);
    setIconSize(m_imageSize);
    updateGeometry();
    update();
    return true;
}

void CSXButton::SetColour(COLORREF colour, int width, int height)
{
    m_swatch = true;
    m_swatchColour = colour;
    m_imageSize = QSize(width, height);
    QPushButton::setIcon(QIcon());
    updateGeometry();
    update();
}

QSize CSXButton::sizeHint() const
{
    QSize hint = QPushButton::sizeHint();
    const bool image = !m_icon.isNull() || m_swatch;
    if (!image)
        return hint;
    // The bevel's own margins come on top of the image's margin and the gap before the caption.
    const int bevel = 2 * style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, this);
    const int caption = text().isEmpty() ? 0 : CaptionExtent().width();
    int width = 0;
    if (m_autoPlacement) {
        width = 2 * m_imageMargin + m_imageSize.width() + (caption ? m_imageTextGap + caption : 0);
    } else {
        // Fixed positions: both must fit, a centred one with a margin on either side.
        const int imageX = ImageX();
        const int imageRight = imageX >= 0 ? imageX + m_imageSize.width() + m_imageMargin
                                           : m_imageSize.width() + 2 * m_imageMargin;
        const int textRight = m_textPos.x() >= 0 ? m_textPos.x() + caption + m_imageMargin : caption + 2 * m_imageMargin;
        width = std::max(imageRight, textRight);
        // A centred caption beside a fixed image keeps clear of it.
        if (caption && imageX >= 0 && m_textPos.x() < 0)
            width = std::max(width, 2 * (imageX + m_imageSize.width() + m_imageMargin) + caption);
    }
    width += bevel;
    hint.setWidth(std::max(hint.width(), width));
    hint.setHeight(std::max(hint.height(), m_imageSize.height() + bevel));
    return hint;
}

QPoint CSXButton::SetImagePos(int x, int y)
{
    const QPoint previous = m_imagePos;
    m_imagePos = QPoint(x, y);
    m_autoPlacement = false;
    updateGeometry();
    update();
    return previous;
}

QPoint CSXButton::SetTextPos(int x, int y)
{
    const QPoint previous = m_textPos;
    m_textPos = QPoint(x, y);
    m_autoPlacement = false;
    updateGeometry();
    update();
    return previous;
}

QSize CSXButton::CaptionExtent() const
{
    return fontMetrics().size(Qt::TextShowMnemonic, text());
}

int CSXButton::ImageX() const
{
    if (m_autoPlacement)
        return text().isEmpty() ? -1 : m_imageMargin;
    if (!text().isEmpty() && m_textPos.x() >= 0 && m_imagePos.x() > m_textPos.x())
        return std::max(m_imagePos.x(), m_textPos.x() + CaptionExtent().width() + m_imageTextGap);
    return m_imagePos.x();
}

QPoint CSXButton::ImagePosition() const
{
    const QSize client = size();
    QPoint at(ImageX(), m_autoPlacement ? -1 : m_imagePos.y());
    if (at.x() == -1)
        at.setX((client.width() - m_imageSize.width()) >> 1);
    if (at.y() == -1)
        at.setY((client.height() - m_imageSize.height()) >> 1);
    return at + QPoint(PressedOffset(), PressedOffset());
}

QPoint CSXButton::TextPosition() const
{
    const QSize client = size();
    const QSize extent = CaptionExtent();
    const bool image = !m_icon.isNull() || m_swatch;
    QPoint at = m_textPos;
    if (m_autoPlacement)
        at = QPoint(image ? m_imageSize.width() + m_imageTextGap + m_imageMargin : -1, -1);
    const bool centredVertically = at.y() == -1;
    if (at.x() == -1)
        at.setX((client.width() - extent.width()) >> 1);
    if (at.y() == -1)
        at.setY((client.height() - extent.height()) >> 1);
    at += QPoint(PressedOffset(), PressedOffset());
    if (centredVertically)
        at.ry() -= 1;
    return at;
}

void CSXButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    const bool disabled = !isEnabled();
    if (isDown())
        option.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    if (!m_icon.isNull()) {
        const QPixmap pixmap = m_icon.pixmap(m_imageSize, disabled ? QIcon::Disabled : QIcon::Normal);
        painter.drawPixmap(QRect(ImagePosition(), m_imageSize), pixmap);
    }
    if (m_swatch)
        painter.fillRect(QRect(ImagePosition(), m_imageSize), plat::ToQColor(m_swatchColour));
    if (!text().isEmpty()) {
        const QRect box(TextPosition(), CaptionExtent());
        style()->drawItemText(&painter, box, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, palette(),
                              !disabled, text(), QPalette::ButtonText);
    }
    if (!disabled && hasFocus()) {
        const int side = std::min(width(), height());
        const int inset = side < 16 ? side / 4 : 3;
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(inset, inset, -inset, -inset);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
