#pragma once
// The structure trees of the mills: CMillTree builds a continuous mill (new stand groups, stands and
// interstand coolings, copy, paste, delete) and serves the measuring-point dialog;
// CReversingMillTree does the same for a reversing mill with its one stand group; CMillHtcTree
// copies heat-transfer groups between like elements. The loop trees (LoopTrees.h) build on
// CMillTree: stand groups, stands and interstand coolings are handled alike in mills and loops.
//
// Each menu's items are enabled by the tree's masks (item n by bit 2ⁿ); the openers hand the masks
// in, and the selection and copy rules below adjust them.

#include "devices/line/ui/DeviceParametersTree.h"

#include "model/ElementKind.h"

#include <memory>
#include <utility>
#include <vector>

class CMillTree : public CDeviceParametersTreeCtrl {
public:
    explicit CMillTree(QWidget* parent = nullptr);

    // The structure masks; the constructor clears them.
    void SetMillMask(int mask) { m_millMask = mask; }
    void SetStandGroupMask(int mask) { m_standGroupMask = mask; }
    void SetStandMask(int mask) { m_standMask = mask; }
    void SetInterstandCoolingMask(int mask) { m_coolingMask = mask; }
    int GetMillMask() const { return m_millMask; }
    int GetStandGroupMask() const { return m_standGroupMask; }
    int GetStandMask() const { return m_standMask; }
    int GetInterstandCoolingMask() const { return m_coolingMask; }

    // Sets the image strip once, fills the tree and selects its third item.
    void InitTree();

    QTreeWidgetItem* FillTree(QTreeWidgetItem* parent, CLayoutElement* element) override;
    void OnAfterCopy() override;
    void OnTreeRightClick(QPoint point) override;
    void OnTreeDoubleClick(QPoint point) override;
    void OnDeleteKey() override;
    bool OnCommand(unsigned id) override;

    // Where a new interstand cooling may go: after a stand group that holds something and is not
    // the last, after a stand that is not its group's last, never before another cooling.
    virtual void UpdateSelectionMasks(const CLayoutElement* selected);
    // With an interstand cooling on the clipboard, Paste is offered wherever a new cooling is.
    virtual void UpdateInterstandPasteMasks();

    // The image pair (normal, selected) of an element's item.
    static std::pair<int, int> ImagesOf(const CLayoutElement& element);

protected:
    // The classes that this tree builds: the root's kind and its stand groups and stands.
    virtual ElementKind RootKind() const { return ElementKind::Mill; }
    virtual ElementKind GroupKind() const { return ElementKind::StandGroup; }
    virtual std::unique_ptr<CLayoutElement> NewStandGroup() const;
    // A stand with its roll gap and roller.
    virtual std::unique_ptr<CLayoutElement> NewStand() const;
    // An interstand cooling (with its roller and "Symbol" 1) for after the element.
    virtual std::unique_ptr<CLayoutElement> NewInterstandCooling(const CLayoutElement& after) const;
    virtual unsigned ImageStrip() const { return 336; }
    // Whether the element's item and its subtree are shown.
    virtual bool Shows(const CLayoutElement& element) const;
    // The menu of a structure element, after the selection rules (no lock, no measuring-point mode).
    virtual void ShowStructureMenu(const CLayoutElement& selected, QPoint point);
    // The Delete key on a structure element (no lock, no measuring-point mode).
    virtual void DeleteStructure(const CLayoutElement& selected);

    // Shared command handlers of the mill and loop trees.
    void OnNewStandGroup();
    void OnPasteStandGroup();
    void OnNewStand();
    void OnNewInterstandCooling();
    // 32923: a clipboard stand appended to the stand group; a clipboard cooling as 32922.
    void OnPasteIntoStandGroup();
    // 32922: a copy of the clipboard interstand cooling inserted after the selected stand group or
    // stand.
    void OnPasteInterstandCooling();
    void OnDeleteStandGroup();
    void OnDeleteStand();
    void OnDeleteInterstandCooling();

    // Inserts the new element at the index, opens its layout dialog and keeps it on OK only.
    void InsertWithLayoutDialog(CLayoutElement& parent, int index, std::unique_ptr<CLayoutElement> element);
    // Removes the child at the index after the confirmation and selects the child then at that
    // index, else the one before, else the parent. False when the user said No.
    bool DeleteChildAndSelect(CLayoutElement& parent, CLayoutElement& child);

    int m_millMask = 0;
    int m_standGroupMask = 0;
    int m_standMask = 0;
    int m_coolingMask = 0;
};

class CReversingMillTree : public CMillTree {
public:
    explicit CReversingMillTree(QWidget* parent = nullptr) : CMillTree(parent) {}

    // New interstand coolings go after every stand; never after the stand group.
    void UpdateSelectionMasks(const CLayoutElement* selected) override;

protected:
    ElementKind RootKind() const override { return ElementKind::ReversingMill; }
    ElementKind GroupKind() const override { return ElementKind::ReversingStandGroup; }
    std::unique_ptr<CLayoutElement> NewStandGroup() const override;
    std::unique_ptr<CLayoutElement> NewStand() const override;
    std::unique_ptr<CLayoutElement> NewInterstandCooling(const CLayoutElement& after) const override;
    void ShowStructureMenu(const CLayoutElement& selected, QPoint point) override;
};

// What the heat-transfer trees share: the Paste bit of each element kind, set when the clipboard
// and the selection have the same structure.
struct SHtcMenuKind {
    bool (*matches)(const CLayoutElement& element);
    CDeviceParametersTreeCtrl::MaskKind mask;
    int pasteBit;    // 0: the kind has no Paste
    int pasteAllBit; // 0: the kind has no Paste to All that a copy turns on or off
    unsigned menu;
};

class CMillHtcTree : public CMillTree {
public:
    explicit CMillHtcTree(QWidget* parent = nullptr) : CMillTree(parent) {}

    void OnAfterCopy() override;
    void OnTreeRightClick(QPoint point) override;
    void OnTreeDoubleClick(QPoint point) override;
    void OnDeleteKey() override {}
    bool OnCommand(unsigned id) override;

protected:
    bool Shows(const CLayoutElement& element) const override;
};

// A new element of the tree takes its parent's technology and heat-transfer variants, and its
// symbol size.
void AdoptParentVariants(const CLayoutElement& parent, CLayoutElement& element);

// The kinds of a stand group's subtree, in the order they are told apart: stand group, stand,
// interstand cooling, roll gap, roller.
std::vector<SHtcMenuKind> StandGroupHtcKinds();
// The heat-transfer trees' common steps over their table of kinds (first match counts).
const SHtcMenuKind* FindHtcMenuKind(const std::vector<SHtcMenuKind>& kinds, const CLayoutElement& element);
// Before a menu opens: the clipboard kind's Paste bit when the selection has its structure, else
// every Paste bit cleared.
void UpdateHtcPasteMasks(CDeviceParametersTreeCtrl& tree, const std::vector<SHtcMenuKind>& kinds,
                         const CLayoutElement& selected);
// After a copy: every Paste and Paste to All bit cleared, then the clipboard kind's Paste bit set.
void ResetHtcPasteMasks(CDeviceParametersTreeCtrl& tree, const std::vector<SHtcMenuKind>& kinds);
// The base heat-transfer commands (copy, paste, paste to all, modify) by their ids; false for others.
bool RunHtcCommand(CDeviceParametersTreeCtrl& tree, unsigned id);
