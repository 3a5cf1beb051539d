#pragma once
// CLabelManager: the labels of one window or view in drawing order, in one logical space of 2000
// by 2000 units (x 0..2000 rightwards, y 0..-2000 downwards) mapped onto whatever rectangle it is
// drawn into. It draws the labels clipped against the ones above them, tracks the selected label
// and the label under the mouse, routes window messages and commands to labels, lets the user move
// and resize labels with alignment guides, relays notifications between labels, and copies the
// whole area to the clipboard. It is the root object of the graph archive.

#include "graph/ui/Label.h"
#include "graph/ui/LabelOwner.h"
#include "platform/core/RuntimeClass.h"
#include "platform/ui/CommandTarget.h"

#include <QImage>
#include <QRect>

class QPainter;
class QPicture;

#include <array>
#include <functional>
#include <memory>
#include <vector>

// Commands of the manager (menu "2D-Graph").
constexpr unsigned ID_COPY_AS_METAFILE = 40001;
// "Export to bmp"; jpeg, gif and png follow at 40005, 40007, 40009.
constexpr unsigned ID_EXPORT_BMP = 40003;

class CLabelManager : public plat::Object, public plat::CommandTarget {
public:
    // A manager without an owner (a window) draws and keeps its labels but invalidates nothing.
    explicit CLabelManager(ILabelOwner* owner = nullptr);
    // Deletes every label, the first one first.
    ~CLabelManager() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // Record: version 1, label count, the labels, the layout-locked flag. Reading checks the
    // stream as a whole: every label is owned once, shows the data object that lists it and is
    // listed by the data object it shows, parents and anchors are labels of this manager and
    // anchors make no cycle; a stream that breaks any of this raises badSchema. So does one whose
    // anchors chain further than the labels are laid out from (AnchorChainsTooLong, LabelAnchors.h),
    // and one whose labels stand over one another deeper than that (LabelsNestedTooDeep).
    void Serialize(plat::Archive& ar) override;

    void SetOwner(ILabelOwner* owner) { m_owner = owner; }
    ILabelOwner* GetOwner() const { return m_owner; }
    bool HasWindow() const { return m_owner != nullptr; }

    // ---- Labels ----
    // Inserts the label by its parent and layer and owns it from now on; the first visible label
    // added to an empty manager becomes the selected one. With invalidate and a window the label
    // invalidates itself with erase.
    CLabel* AddLabel(std::unique_ptr<CLabel> label, bool invalidate = true);
    // The same after giving the label the layer (0..255).
    CLabel* AddLabel(std::unique_ptr<CLabel> label, int layer, bool invalidate = true);
    int GetLabelCount() const { return static_cast<int>(m_labels.size()); }
    CLabel* GetLabel(int index) const; // std::invalid_argument outside 0..count-1
    int IndexOfLabel(const CLabel* label) const;
    void DeleteLabel(int index); // std::invalid_argument outside 0..count-1
    bool RemoveLabel(CLabel* label);
    void ShowLabel(CLabel* label, bool show);
    void BringToFront(CLabel* label);
    void SelectHitLabel();
    // Deselects the selected label; with redraw its handles are invalidated in the window. A
    // manager the window has not shown yet has no handles there to take away.
    void ClearSelection(bool redraw = true);
    CLabel* GetSelectedLabel() const { return m_selected; }
    CLabel* GetHitLabel() const { return m_hitLabel; }
    int GetHitCode() const { return m_hitCode; }
    void OnInitialUpdate();

    // ---- Drawing ----
    // Draws the labels into the device rectangle (left, top, right, bottom), or, for an all-zero
    // rectangle, into the window's client area; when printing, the window's picture into 80 % of
    // the page.
    virtual void Draw(plat::DC& dc, const plat::Rect& rect = plat::Rect());
    // The mapping of the logical space onto the rectangle, as Draw uses it; only the viewport
    // changes, so text keeps its physical size on the screen and in pictures. On paper the labels
    // are laid out as in the window, in its pixels at the screen's resolution, and the painter's
    // view scales that picture whole into the page's box, text alike.
    void PrepareDC(plat::DC& dc, const plat::Rect& rect = plat::Rect());
    // The size in points the smallest text of the visible labels prints at on a page of `page`
    // device units at `pageDpi`: the em of the smallest font the page draws with, scaled as the page
    // scales the window's picture into its box; 0 without a window or without text of a given size.
    double GetPrintedTextPoints(QSize page, int pageDpi) const;
    static QSize GetLogicalExtent() { return QSize(2000, -2000); }
    // Draws at once into a client DC of the window: the labels marked invalid.
    void DrawNow();
    // A drawing, printout or hit test of the labels: nothing changes the labels while it lasts, so
    // what a label measures of the others (a panel's side columns) holds until it ends. Passes
    // may nest; the outermost one counts.
    class LayoutPass {
    public:
        explicit LayoutPass(CLabelManager& manager);
        ~LayoutPass();
        LayoutPass(const LayoutPass&) = delete;
        LayoutPass& operator=(const LayoutPass&) = delete;

    private:
        CLabelManager& m_manager;
    };
    // The pass under way (a new number for each outermost pass), or 0 outside one.
    unsigned GetLayoutPass() const { return m_passDepth > 0 ? m_passId : 0; }

    // ---- Notifications and invalidation ----
    void UpdateAllLabels(CLabel* sender, long hint, plat::Object* object);
    void Invalidate(bool erase = true);
    void InvalidateRect(const plat::Rect& device, bool erase = true);
    void SetRedrawAll() { m_redrawAll = 1; }
    bool GetRedrawAll() const { return m_redrawAll != 0; }
    bool GetEraseBackground() const { return m_eraseBackground != 0; }
    plat::LRESULT SendOwnerMessage(unsigned message, plat::WPARAM wParam = 0, plat::LPARAM lParam = 0);

    bool IsModified() const { return m_modified != 0; }
    void SetModified(bool modified = true) { m_modified = modified ? 1 : 0; }
    bool IsLayoutLocked() const { return m_layoutLocked != 0; }
    void SetLayoutLocked(bool locked) { m_layoutLocked = locked ? 1 : 0; }
    void SetRouteToSelected() { m_routeToSelected = 1; }
    void ClearRouteToSelected() { m_routeToSelected = 0; }
    bool IsRouteToSelected() const { return m_routeToSelected != 0; }

    // ---- Messages and commands ----
    // Routes a window message to the labels and the manager; non-zero when handled (the window
    // then skips its own handling).
    plat::LRESULT RouteMessage(unsigned message, plat::WPARAM wParam, plat::LPARAM lParam);
    // The selected label's commands first (with a window), then the manager's own.
    bool OnCmdMsg(unsigned id, plat::CmdCode code, plat::CmdUI* ui) override;

    // Puts every visible label on the clipboard as a picture (SVG and PNG) of the size given in
    // HIMETRIC, or of the client area for (0, 0). False, after a message, when it could not.
    // Saves all labels as an image of the window's size (format 0 BMP, 1 JPEG, 2 GIF, 3 PNG) under a
    // name asked for; a failure is reported. False when nothing was written.
    bool ExportImage(int format);
    bool CopyAsMetafile(QSize himetric = QSize(0, 0));
    // Every visible label drawn as CopyAsMetafile draws them, as an image; null without a window.
    QImage RenderLabels(QSize himetric);

    // ---- Mouse handling of moving and resizing (when no label handled the message) ----
    void HitTestLabels(int screenX, int screenY);
    bool OnSetCursor();
    void OnLButtonDown(int x, int y);
    void OnRButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnLButtonUp(int x, int y);

    // One alignment guide: the aligned label, the pixel row (top, bottom) or column (left,
    // right), its matched border kind, its extent along the edge and the pixels under it.
    struct Guide {
        CLabel* label = nullptr;
        int position = 0;
        int matched = 0;
        int from = 0;
        int to = 0;
        plat::Rect strip;
        QImage saved;
    };
    enum GuideIndex { TopGuide = 0, BottomGuide = 1, LeftGuide = 2, RightGuide = 3 };
    const Guide& GetGuide(int index) const { return m_guides[static_cast<std::size_t>(index)]; }
    bool IsTracking() const { return m_trackShown != 0; }
    const plat::Rect& GetTrackRect() const { return m_track; }
    bool IsButtonDown() const { return m_buttonDown != 0; }

    // The tracking frame kept in the client area (w by h): moved inside it when moving (code 1),
    // each edge clipped to it when resizing.
    static void ClampTrackRect(plat::Rect& frame, int code, int width, int height);
    // A horizontal guide on pixel row y over columns x1..x2 (the column search alike); the labels'
    // rectangles are taken in pixels with the DC prepared by the manager.
    Guide FindHorizontalGuide(plat::DC& dc, int y, int x1, int x2) const;
    Guide FindVerticalGuide(plat::DC& dc, int x, int y1, int y2) const;
    // The XOR focus frame of a pixel rectangle (again at the same place erases it).
    static void DrawFocusFrame(plat::DC& dc, const plat::Rect& pixels);

private:
    // The size in pixels of a picture of the visible labels at the size in HIMETRIC (the client
    // area for (0, 0)); false when there is nothing to draw on.
    bool PictureSize(QSize himetric, QSize& size);
    // The picture of the visible labels as an image of `size` pixels.
    QImage PictureImage(QSize size);
    // The visible labels drawn as a picture for another program, filling `size` pixels.
    void DrawPictureLabels(QPainter& painter, QSize size);
    friend class CLabel;
    // Adds the labels as AddLabel does one after another, without invalidating; a stream's labels
    // come this way together, so placing them takes time in proportion to their number.
    void AddLabels(std::vector<std::unique_ptr<CLabel>> labels);
    std::unique_ptr<CLabel> TakeLabel(int index);
    // Deletes every label, the first one first. The data objects let go of the labels beforehand,
    // each in one pass, so that freeing many labels of one data object takes time in proportion to
    // their number.
    void DeleteAllLabels();
    // How a page is laid out: as the window of `client` pixels at the screen's resolution, drawn
    // into `target`, in device units of the page.
    struct PrintLayout {
        QSize client;
        QRect target;
        int screenDpi = 96;
    };
    // For a page of the size in device units at its resolution, of a manager with a window.
    PrintLayout GetPrintLayout(QSize page, int pageDpi) const;
    // The mapping the labels are laid out in on such a page: the logical space over the window's
    // client area, in its pixels at the screen's resolution.
    static void MapAsOnPage(plat::Mapping& mapping, const PrintLayout& layout);
    void ForgetLabel(CLabel* label, plat::Rect& deviceRect);
    plat::Rect DeviceRectOf(plat::DC& dc, CLabel* label);
    void DrawGuides(plat::DC& dc);
    void EraseGuides(plat::DC& dc);
    void ClearGuides();
    void ApplyFrame(plat::DC& dc, CLabel* label, const plat::Rect& logical);
    void TieGuides();
    // After reading: the stream checks; on success the data objects leave the archive's keeping.
    void CheckLoaded(plat::Archive& ar);

    ILabelOwner* m_owner = nullptr;
    std::vector<std::unique_ptr<CLabel>> m_labels;
    int m_layoutLocked = 0;
    int m_modified = 0;
    int m_eraseBackground = 0;
    int m_redrawAll = 0;
    CLabel* m_hitLabel = nullptr;
    int m_hitCode = 0;
    CLabel* m_selected = nullptr;
    int m_buttonDown = 0;
    QPoint m_press;
    int m_trackShown = 0;
    plat::Rect m_track;
    std::array<Guide, 4> m_guides;
    int m_routeToSelected = 0;
    unsigned m_passId = 0;
    int m_passDepth = 0;
};

// Runs a command through the target's routing as a menu does: not at all when an update handler
// disables it. True when a handler ran.
bool RunCommand(plat::CommandTarget& target, unsigned id);
