#pragma once
// CLabel: a rectangle of its manager's logical space (2000 by 2000 units, y from 0 at the top to
// -2000 at the bottom) that draws something: the graph panel, its legend, a text label. Each border
// is a CLabelCoord: fixed at a value, fixed to a border of another label (an anchor), or free, when
// it follows the size of the label's content. A label may show a data object (CLabelData), which
// lists the labels showing it and tells them of changes.

#include "graph/LabelData.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/RuntimeClass.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/WindowMessages.h"

#include <QSize>

#include <algorithm>
#include <cstdint>
#include <string>

class CLabel;
class CLabelManager;

// Border kinds, also the sides an anchor refers to.
constexpr int LABEL_TOP = 1;
constexpr int LABEL_LEFT = 2;
constexpr int LABEL_BOTTOM = 4;
constexpr int LABEL_RIGHT = 8;
// An anchor side only: where a label over the anchor's side columns starts below the anchor's
// titles that reach over them (a graph panel's titles; any other label's top border).
constexpr int LABEL_BELOW_TITLES = 16;

// Hint kinds of CLabel::OnUpdate (low 16 bits of a hint; the high 16 bits carry flags).
constexpr long HINT_BORDERS_MOVE = 1;  // flags: the border kinds of the sender about to move
constexpr long HINT_DATA_CHANGE = 2;   // flags: the CLabelData change flags
constexpr long HINT_CONTENT_SIZED = 3; // the sender repainted because its size follows its content
constexpr long HINT_HIDING = 4;        // the sender is about to be hidden
constexpr long HINT_DELETING = 5;      // the sender is about to be deleted
// The largest distance from the origin a border value read from a stream may have (logical
// units): far beyond any window, small enough that sums of borders and content sizes stay exact.
constexpr int kMaxLabelCoordinate = 1000000;

constexpr long MakeHint(long kind, unsigned flags)
{
    return kind | (static_cast<long>(flags) << 16);
}
constexpr long HintKind(long hint)
{
    return hint & 0xFFFF;
}
constexpr unsigned HintFlags(long hint)
{
    return static_cast<unsigned>((hint >> 16) & 0xFFFF);
}

// Commands of the label base.
constexpr unsigned ID_LABEL_AUTOWIDTH = 40002;
constexpr unsigned ID_LABEL_AUTOHEIGHT = 40003;
constexpr unsigned ID_LABEL_HIDE = 40004;

// One border of a label.
class CLabelCoord : public plat::Object {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: version 1, fixed flag, anchored flag, then the anchor label and its side, or the value.
    // A value read beyond kMaxLabelCoordinate either way raises badSchema.
    void Serialize(plat::Archive& ar) override;

    bool IsFixed() const { return m_fixed != 0; }
    bool IsAnchored() const { return m_fixed != 0 && m_anchored != 0; }
    void SetValue(int value);
    void SetAnchor(CLabel* label, int side);
    void SetFree();

    // The value when not anchored (-1 for a free border), else the anchor label's border of the
    // anchor side (-1 for a side that is not a border kind).
    int GetValue(plat::DC& dc) const;
    // The anchor label of a fixed, anchored coordinate, else none.
    CLabel* GetAnchorLabel() const { return IsAnchored() ? m_anchor : nullptr; }
    // The label the value follows, fixed or not (a border read from a stream may be either).
    CLabel* GetAnchorTarget() const { return m_anchored ? m_anchor : nullptr; }
    int GetAnchorSide() const { return m_side; }

private:
    int m_fixed = 0;
    int m_anchored = 0;
    int m_value = -1;
    CLabel* m_anchor = nullptr;
    int m_side = 0;
};

class CLabel : public plat::Object, public plat::CommandTarget, public LabelDataListener {
public:
    // Registers with the data object when one is given; all four borders start free.
    explicit CLabel(CLabelManager* manager = nullptr, CLabelData* data = nullptr);
    ~CLabel() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: version 2, manager, optional data object, layer, optional parent, the four borders,
    // name, background colour and mode, visible flag. Versions 0 and 1 lack name and visible flag.
    void Serialize(plat::Archive& ar) override;

    // ---- Overridable behaviour ----
    // Leaves the old data object and shows the new one.
    virtual void SetData(CLabelData* data);
    virtual void Select(bool selected, bool redraw);
    virtual void OnInitialUpdate() {}
    // Size of the content in logical units (positive on both axes).
    virtual QSize GetContentSize(plat::DC& dc) { return QSize(0, 0); }
    // While a page is printed the label shows what it shows in its window: the rows or entries a
    // window too small for them leaves out stay out, and what the window cuts is cut there, so a
    // box the window cuts is no larger on paper than that needs. The manager hands the label a
    // context of its window before the page is laid out, and drops what was taken after it. A
    // label that shows the same wherever it stands takes nothing.
    virtual void TakeShownInWindow(plat::DC& dc) {}
    virtual void DropShownInWindow() {}
    // The three drawing steps the manager runs.
    virtual void PrepareDraw(plat::DC& dc);
    // Whether PrepareDraw on this DC fills the whole rectangle (opaque, with an erase pending or
    // asked by the manager or the DC); the manager then need not keep earlier labels out of it. A
    // class whose PrepareDraw does not fill through the base answers false.
    virtual bool FillsRectOnDraw(const plat::DC& dc) const;
    virtual void DrawContents(plat::DC& dc) {}
    virtual void FinishDraw(plat::DC& dc);
    // A window message while the label is under the mouse; non-zero when handled.
    virtual plat::LRESULT OnMessage(unsigned message, plat::WPARAM wParam, plat::LPARAM lParam) { return 0; }
    // Hit code 0..9 at a device point (0 outside, 1 inside, 2..9 the handles).
    virtual int HitTest(plat::DC& dc, int x, int y);
    void OnUpdate(plat::Object* sender, long hint, plat::Object* object) override;
    void OnDataChanged(plat::Object* sender, unsigned flags, plat::Object* object) override;
    virtual void Invalidate(bool erase);
    virtual void InvalidateRect(const plat::Rect& logical, bool erase);

    // ---- Fields ----
    void SetManager(CLabelManager* manager) { m_manager = manager; }
    CLabelManager* GetManager() const { return m_manager; }
    CLabelData* GetData() const { return m_data; }
    std::uint8_t GetLayer() const { return m_layer; }
    void SetLayer(std::uint8_t layer) { m_layer = layer; }
    void SetParentLabel(CLabel* parent) { m_parent = parent; }
    CLabel* GetParentLabel() const { return m_parent; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    void SetBkColor(COLORREF color) { m_bkColor = color; }
    COLORREF GetBkColor() const { return m_bkColor; }
    void SetBkMode(int mode) { m_bkMode = mode; }
    int GetBkMode() const { return m_bkMode; }
    bool IsVisible() const { return m_visible != 0; }
    void SetVisible(bool visible) { m_visible = visible ? 1 : 0; }
    bool IsSelected() const { return m_selected != 0; }
    bool IsInvalid() const { return m_invalid != 0; }
    void SetInvalid(bool invalid = true) { m_invalid = invalid ? 1 : 0; }
    bool IsErasePending() const { return m_erasePending != 0; }

    // ---- Geometry (logical units) ----
    // Where the label is: its borders, then where its parent label places it (a label of a graph
    // panel's side column keeps clear of the panel's titles and of the column's other labels).
    plat::Rect GetRect(plat::DC& dc);
    // Where the label's own borders put it, before its parent places it. On paper (a printing
    // context) the label is at least as large as its content: it grows away from the border it is
    // tied by, within the logical space where it can.
    plat::Rect GetBordersRect(plat::DC& dc);
    int GetTopValue(plat::DC& dc);
    int GetLeftValue(plat::DC& dc);
    int GetBottomValue(plat::DC& dc);
    int GetRightValue(plat::DC& dc);
    QPoint GetTopLeft(plat::DC& dc);
    QPoint GetBottomRight(plat::DC& dc);
    const CLabelCoord& GetCoord(int border) const; // a border kind; the top for any other value
    bool IsTopFixed() const { return m_top.IsFixed(); }
    bool IsLeftFixed() const { return m_left.IsFixed(); }
    bool IsBottomFixed() const { return m_bottom.IsFixed(); }
    bool IsRightFixed() const { return m_right.IsFixed(); }
    bool IsBorderFixed(int border) const;

    // ---- Border setters (each first tells the other labels which borders move) ----
    void SetPosition(int left, int top, int right, int bottom);
    void SetTop(int value);
    void SetLeft(int value);
    void SetBottom(int value);
    void SetRight(int value);
    void AnchorTop(CLabel* label, int side);
    void AnchorLeft(CLabel* label, int side);
    void AnchorBottom(CLabel* label, int side);
    void AnchorRight(CLabel* label, int side);
    void AnchorBorder(int border, CLabel* label, int side);
    void FreeTop();
    void FreeLeft();
    void FreeBottom();
    void FreeRight();

    // ---- Handles ----
    // The handle of a hit code 2..9 in device units; the rectangle is left unchanged otherwise.
    void GetHandleRect(plat::DC& dc, int code, plat::Rect& rect);
    void InvalidateHandles();

    // ---- Commands ----
    void OnAutoWidth();
    void OnAutoHeight();
    void OnHide();

    // Whether the content size depends on the label's width when both side borders are fixed.
    virtual bool ContentFollowsWidth() const { return false; }
    // Whether it depends on the label's height when the top and bottom are fixed and the side
    // borders are not both fixed.
    virtual bool ContentFollowsHeight() const { return false; }
    // The value of the anchor side LABEL_BELOW_TITLES: the top border for a label without titles.
    virtual int GetBelowTitlesValue(plat::DC& dc) { return GetTopValue(dc); }
    // Where a child label (one whose parent label this is) stands: `rect` holds the child's own
    // borders on entry, and the parent may move it (a side column's label lies below the one above
    // it, is as wide as its content where its width follows it, and is cut at the plot's edge). A
    // plain label leaves its children where their borders put them.
    virtual void PlaceChild(plat::DC& dc, CLabel& child, plat::Rect& rect) {}
    // LABEL_LEFT or LABEL_RIGHT where a child label stands in a column at that side of this label;
    // 0 for a plain label, which keeps no columns.
    virtual int GetColumnSide(plat::DC& dc, CLabel& child) { return 0; }
    // After the user moved a child label: a parent that keeps labels at its sides ties the child's
    // outer border to its own side where the child was left there. `formerSide` is the side the
    // child stood at before the move (0 for none): a hand's drift off it is no move off the side.
    virtual void TieChildToSide(plat::DC& dc, CLabel& child, int formerSide = 0) {}
    // The size (the em) of the smallest font the label writes in, as the context builds its fonts,
    // in the context's device units; 0 for a label without text of its own. The print preview says
    // how large that prints: a page draws the labels in a context of the window's pixels.
    virtual double GetSmallestTextPixels(plat::DC& dc) const { return 0.0; }
    // Before a drawing of the window: a label whose drawing follows other labels (a graph panel
    // beside its columns) measures that again. True when it changed since the last drawing of the
    // window at this size; the drawing then covers every label.
    virtual bool UpdateLayout(plat::DC& dc) { return false; }

    // After a manager was read: whether the label's own links hold (a graph label's set is its
    // data object), and the repairs of fields that may point outside what was read.
    virtual bool IsConsistentAfterLoad() const { return true; }
    virtual void AfterLoad() {}

    // Whether the label is registered in its data object's list (a label read from an archive is
    // not, until its manager has checked the stream).
    bool IsRegisteredWithData() const { return m_registered; }
    void SetRegisteredWithData(bool registered) { m_registered = registered; }

protected:
    // The size (the em) of the font the context draws a font of logical height with, in its device
    // units; 0 for a font of no given height.
    static double FontPixels(const plat::DC& dc, const LOGFONT& font);
    // The smaller of two such heights, where 0 is no text.
    static double SmallerText(double a, double b) { return a <= 0.0 ? b : b <= 0.0 ? a : std::min(a, b); }
    // The label's rectangle in device units of a client DC prepared by the manager (normalised).
    plat::Rect GetDeviceRect();
    // Tells the other labels that the borders of the kinds given are about to move.
    void BroadcastBorders(unsigned flags);
    // Whether FinishDraw puts the corner handles on a selected label.
    virtual bool DrawsHandles() const { return true; }
    void AutoSize(bool horizontal);

private:
    void FreezeAnchorsTo(CLabel* sender, unsigned flags);

    CLabelManager* m_manager = nullptr;
    CLabelData* m_data = nullptr;
    std::uint8_t m_layer = 128;
    CLabel* m_parent = nullptr;
    CLabelCoord m_left;
    CLabelCoord m_top;
    CLabelCoord m_right;
    CLabelCoord m_bottom;
    std::string m_name;
    COLORREF m_bkColor;
    int m_bkMode;
    int m_visible = 1;
    int m_selected = 0;
    int m_erasePending = 0;
    int m_invalid = 1;
    int m_savedErasePending = 0;
    COLORREF m_oldBkColor = 0;
    int m_oldBkMode = 0;
    bool m_registered = false;
};
