#pragma once
// Labels that only the chart control reads: C2DLabelEx, a graph label with a message hook of its
// own, and CBitmapLabel, a label that shows a packed device-independent bitmap (header, colour
// table, bits) at its pixel size or stretched nearest-pixel into fixed borders.

#include "graph/ui/GraphLabel.h"
#include "graph/ui/Label.h"

#include <QByteArray>
#include <QImage>

class C2DLabelEx : public C2DLabel {
public:
    C2DLabelEx() = default;
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // The graph label's handling; while the last drawing left no valid layout, a mouse move and a
    // button release are taken and ignored.
    plat::LRESULT OnMessage(unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) override;
};

class CBitmapLabel : public CLabel {
public:
    CBitmapLabel();
    ~CBitmapLabel() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // The label's record, then version 1, the bitmap's byte count (0 without one) and its bytes.
    // A bitmap whose header, colour table or bits do not fit the bytes read raises badSchema.
    void Serialize(plat::Archive& ar) override;

    QSize GetContentSize(plat::DC& dc) override;
    // A bitmap keeps its shape: between fixed sides its height follows the width, between a fixed
    // top and bottom its width follows the height.
    bool ContentFollowsWidth() const override { return HasBitmap(); }
    bool ContentFollowsHeight() const override { return HasBitmap(); }
    void DrawContents(plat::DC& dc) override;
    // A right button release opens the shared "Label" menu.
    plat::LRESULT OnMessage(unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) override;

    // Replaces the bitmap (a packed DIB); false, leaving none, for bytes that are no valid DIB.
    bool SetBitmap(const QByteArray& packedDib);
    const QByteArray& GetBitmap() const { return m_bitmap; }
    bool HasBitmap() const { return !m_bitmap.isEmpty(); }
    // The colour table's entries (0 for none: more than 8 bits per pixel and no colours used).
    int GetPaletteSize() const { return m_palette; }
    const QImage& GetImage() const { return m_image; }

    static bool IsMenuLoaded();

private:
    QByteArray m_bitmap;
    QImage m_image;
    int m_palette = 0;
};

// Registers the control-only classes with the archive's class registry.
void RegisterChartControlLabels();
