#pragma once
// A push button that shows an icon or a colour swatch beside its caption, placed automatically (the
// image at the left or centred, the caption right of it) or at given positions (-1 centres). The
// colour choosers of the settings pages and the buttons with pictures use it.

#include "platform/core/PlatformTypes.h"

#include <QIcon>
#include <QPushButton>

class CSXButton : public QPushButton {
public:
    explicit CSXButton(QWidget* parent = nullptr);

    // The picture of the resource id at this size; false (button unchanged) when there is none.
    bool SetIcon(unsigned iconId, int width, int height);
    // A swatch of the colour and size instead of an icon.
    void SetColour(COLORREF colour, int width, int height);
    // Fixed positions of image and caption (automatic placement off); the previous position.
    QPoint SetImagePos(int x, int y);
    QPoint SetTextPos(int x, int y);

    // Where the image and the caption go in the button's current state (pressed, size, caption):
    // the top-left corner of the image and of the caption's box.
    QPoint ImagePosition() const;
    QPoint TextPosition() const;

    // Room for the image and the caption side by side, as the button places them.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize CaptionExtent() const;
    // The image's x before centring and the pressed offset: a fixed image right of a fixed caption
    // moves right of it when the caption is wider than the positions allowed for.
    int ImageX() const;
    int PressedOffset() const { return isDown() ? 1 : 0; }

    bool m_autoPlacement = true;
    // Centred until set.
    QPoint m_imagePos{-1, -1};
    QPoint m_textPos{-1, -1};
    int m_imageMargin = 4;
    int m_imageTextGap = 8;
    QIcon m_icon;
    QSize m_imageSize;
    bool m_swatch = false;
    COLORREF m_swatchColour = 0;
};
