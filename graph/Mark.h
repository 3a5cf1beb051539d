#pragma once
// CMark: the mark drawn at the points of a line chart: a type (squares, circles, triangles,
// diamonds, filled or hollow, and an asterisk), a colour and a size in 1/100 mm. Types from 30
// on are bitmap marks looked up in a process-wide registry; the main program registers none.

#include "platform/core/PlatformTypes.h"
#include "platform/core/RuntimeClass.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <vector>

#include <memory>

namespace plat {
class Archive;
class DC;
class Mapping;
} // namespace plat

class CMark : public plat::Object {
public:
    enum Type {
        None = 0,
        Square = 1,
        HollowSquare = 2,
        Circle = 3,
        HollowCircle = 4,
        Triangle = 5,
        HollowTriangle = 6,
        Diamond = 7,
        HollowDiamond = 8,
        Asterisk = 9,
        FirstBitmapType = 30,
    };

    // Type 1 (filled square), colour 0, 150 x 150.
    CMark();
    CMark(int type, COLORREF color, int width, int height);
    // Copies type, colour and size (not the places of the last drawing).
    CMark(const CMark& other);
    CMark& operator=(const CMark& other);
    ~CMark() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: version byte 1, type, colour, width, height. A bitmap mark is written as a grey
    // 500 x 500 filled square, since the bitmap does not travel. Another version raises badSchema.
    void Serialize(plat::Archive& ar) override;

    virtual std::unique_ptr<CMark> Clone() const { return std::make_unique<CMark>(*this); }
    // Draws the mark centred on a logical point.
    virtual void Draw(plat::DC& dc, QPoint point);
    // Whether the mark paints its one colour only (a drawn type, not a bitmap): then marks drawn
    // twice at one place, or in another order among lines of that colour, leave the same pixels.
    bool IsOneColour() const { return m_type >= Square && m_type <= Asterisk; }
    // Whether the mark paints the same pixels at two logical points: the points fall on one
    // device pixel (an asterisk's spokes run to the logical point itself, so it needs that point).
    bool SamePixels(const plat::Mapping& mapping, QPoint a, QPoint b) const;
    // Draws a one-colour mark centred on each of the logical points, with the pixels of Draw at
    // each point (in an order of its own: squares are filled before they are outlined).
    void DrawMany(plat::DC& dc, const std::vector<QPoint>& points);

    void SetType(int type) { m_type = type; }
    int GetType() const { return m_type; }
    void SetColor(COLORREF color) { m_color = color; }
    COLORREF GetColor() const { return m_color; }
    void SetSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    // Width and height in 1/100 mm; for a bitmap mark the bitmap's size in pixels (0 x 0 when its
    // type is not registered).
    QSize GetSize() const;

private:
    struct Places;

    int m_type = Square;
    COLORREF m_color = 0;
    int m_width = 150;
    int m_height = 150;
    // Where DrawMany put each mark last time, so that drawing the same marks again finds their
    // stamps without working them out once more.
    std::unique_ptr<Places> m_places;
};

// A bitmap mark type of the process-wide registry.
struct BitmapMarkType {
    int type = 0;
    QImage bitmap;
};

// The registered bitmap mark type of that number, or null.
const BitmapMarkType* FindBitmapMarkType(int type);

namespace graph {
// Registers (or replaces) the bitmap of a mark type from 30 on; lower types are refused (false).
bool RegisterBitmapMarkType(int type, const QImage& bitmap);
void UnregisterBitmapMarkType(int type);
} // namespace graph
