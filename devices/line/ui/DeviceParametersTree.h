#pragma once
// The tree of the compound-device editors (mills, loops, roller conveyor, water box): one item per
// element of the device's subtree, the item carrying its element. The base names the items from
// the element kinds, rebuilds and reselects the tree after every edit, copies the heat-transfer
// groups of one element over to elements of the same structure, runs the measuring-point commands
// and routes right click (and the Menu key), double click and the Delete key to hooks that the
// device trees override. Every command works on the live elements: the dialog that hosts the tree
// keeps a copy of the device and restores it when it is cancelled.

#include "platform/ui/PopupMenu.h"

#include <QPixmap>
#include <QPoint>
#include <QTreeWidget>

#include <array>
#include <memory>
#include <string>
#include <vector>

class CLayoutElement;

namespace plat {
struct MenuTable;
} // namespace plat

class CDeviceParametersTreeCtrl : public QTreeWidget {
public:
    // One command mask per element kind; a device tree sets the bits that enable its menu items.
    enum class MaskKind {
        StandGroup,
        Stand,
        LoopAndWaterBox,
        WaterBoxSection,
        Roller,
        RollGap,
        StelmorSection,
        Stelmor,
        InterstandCooling,
        Mill,
        Count
    };
    enum : unsigned {
        ID_ADD_MEASURING_POINTS = 32958,
        ID_MODIFY_MEASURING_POINTS = 32959,
        ID_DELETE_MEASURING_POINTS = 32960,
        IDR_ADD_MEASURING_POINTS = 788,
        IDR_MEASURING_POINT = 90,
    };

    explicit CDeviceParametersTreeCtrl(QWidget* parent = nullptr);
    ~CDeviceParametersTreeCtrl() override;

    // Set by the owner before the tree is filled ------------------------------------------------

    void SetRootElement(CLayoutElement* root) { m_root = root; }
    CLayoutElement* GetRootElement() const { return m_root; }
    // Stands upstream of the root element in the layout, added to the stand numbers shown.
    void SetStandOffset(int offset) { m_standOffset = offset; }
    int GetStandOffset() const { return m_standOffset; }
    // Nonzero while a process edits its layout: the structure trees then offer no menus.
    void SetLayoutEditLock(int lock) { m_layoutEditLock = lock; }
    int GetLayoutEditLock() const { return m_layoutEditLock; }
    void SetMeasuringPointMode(int mode) { m_measuringPointMode = mode; }
    int GetMeasuringPointMode() const { return m_measuringPointMode; }
    int& Mask(MaskKind kind) { return m_masks[static_cast<std::size_t>(kind)]; }
    int GetMask(MaskKind kind) const { return m_masks[static_cast<std::size_t>(kind)]; }

    // Hooks ---------------------------------------------------------------------------------------

    // Inserts the items of the element under the parent item (null: at the top); nothing here.
    virtual QTreeWidgetItem* FillTree(QTreeWidgetItem* parent, CLayoutElement* element);
    // After Copy: the device trees set their paste bits from the new clipboard element.
    virtual void OnAfterCopy();
    // Right click (or the Menu key) at the point in the tree's viewport, after the item under it
    // was selected; nothing here.
    virtual void OnTreeRightClick(QPoint point);
    virtual void OnTreeDoubleClick(QPoint point);
    virtual void OnDeleteKey();
    // A menu command; true when the tree handled it. The base runs the measuring-point commands.
    virtual bool OnCommand(unsigned id);

    // Items ---------------------------------------------------------------------------------------

    // The element an item carries; null for none.
    static CLayoutElement* ElementOf(const QTreeWidgetItem* item);
    // The text the item shows, from its element's kind; asked for whenever the item is drawn.
    virtual std::string ItemText(const QTreeWidgetItem* item) const;
    CLayoutElement* GetSelectedElement() const;
    // Pre-order: the first child, else the next sibling of the item or of its nearest ancestor
    // that has one; null at the end.
    QTreeWidgetItem* GetNextItemPreorder(const QTreeWidgetItem* item) const;
    CLayoutElement* GetElementAfter(const QTreeWidgetItem* item) const;
    // The item of the element at or below the item, depth first; null when absent.
    QTreeWidgetItem* FindItem(QTreeWidgetItem* item, const CLayoutElement* element) const;
    // Selects the first item of the element in pre-order and shows it; false when absent.
    bool SelectElement(const CLayoutElement* element);
    // Empties the tree, fills it from the root element and selects the third item in pre-order.
    void Refill();
    // Inserts an item for the element under the parent (null: at the top) with its image pair
    // (positions in the image strip; -1 for none).
    QTreeWidgetItem* InsertElementItem(QTreeWidgetItem* parent, CLayoutElement* element, int image, int selectedImage);
    // Cuts the picture resource into square images of its height, once; later calls keep them.
    void SetImageStrip(unsigned resourceId);
    int GetImageCount() const { return static_cast<int>(m_images.size()); }

    // Clipboard and paste -------------------------------------------------------------------------

    // The same number of children, a of b's class (or derived from it), children alike in turn.
    static bool IsSameStructure(const CLayoutElement& a, const CLayoutElement& b);
    // A clone of the selected element becomes the clipboard element; then OnAfterCopy.
    void CopySelected();
    void SetClipboardElement(std::unique_ptr<CLayoutElement> element);
    CLayoutElement* GetClipboardElement() const { return m_clipboard.get(); }
    // Copies the current heat-transfer groups of the source's subtree onto the target's, children
    // first, the element itself last. Stops (false) at the first pair whose class or child count
    // differs; what was pasted stays.
    static bool PasteRecursive(const CLayoutElement& source, CLayoutElement& target);
    // The target's current group becomes a copy of the source's; false when either has none.
    static bool PasteHtcGroup(const CLayoutElement& source, CLayoutElement& target);
    // Asks "Do you really want to delete this selected %s?"; IDYES or IDNO.
    int ConfirmDelete(const CLayoutElement& element) const;

    // Commands --------------------------------------------------------------------------------------

    void OnCopy();
    void OnPaste();
    void OnPasteToAll();
    void OnModify();
    void OnModifyHtc();
    void OnAddMeasuringPoints();
    void OnDeleteMeasuringPoints();

    // Menus -----------------------------------------------------------------------------------------

    // Greys item n of the popup unless the mask holds bit 2ⁿ (separators counted); false when no
    // item is left enabled.
    static bool EnablePopupMenuItems(const plat::MenuItem& popup, int mask, plat::PopupMenuRequest& request);
    // Shows the table's popup at the viewport point with the mask's items enabled, unless none is,
    // and runs the chosen command. The command chosen, 0 for none.
    unsigned ShowContextMenu(const plat::MenuTable& menu, int mask, QPoint point);
    // The measuring-point menus that every tree offers in measuring-point mode: 788 (add) and 90
    // (modify, delete). An unknown id gives an empty table.
    static const plat::MenuTable& MeasuringPointMenu(unsigned id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // Refill, then select the element (the selection survives the rebuild).
    void RefillAndSelect(const CLayoutElement* element);

    // Numbers last written into an item text.
    mutable int m_standGroupNumber = 0;
    mutable int m_waterBoxNumber = 0;

private:
    int m_standOffset = 0;
    int m_layoutEditLock = 0;
    int m_measuringPointMode = 0;
    std::array<int, static_cast<std::size_t>(MaskKind::Count)> m_masks{};
    std::vector<QPixmap> m_images;
    CLayoutElement* m_root = nullptr;
    std::unique_ptr<CLayoutElement> m_clipboard;
};
