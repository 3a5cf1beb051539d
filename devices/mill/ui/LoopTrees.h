#pragma once
// The trees of the loop's dialogs. CLoopTree builds the loop (stand groups, stands and interstand
// coolings as the mill tree does, water boxes and their sections) and serves the measuring-point
// dialog; CLoopHtcTree copies heat-transfer groups between like devices of the loop, and shows a
// parametric water box as one "Water box sections" item.

#include "devices/mill/ui/MillTrees.h"

class CLoopTree : public CMillTree {
public:
    explicit CLoopTree(QWidget* parent = nullptr) : CMillTree(parent) {}

    // The masks of the loop, its water boxes and their sections (stand groups, stands and
    // interstand coolings use the mill tree's).
    void SetLoopMask(int mask) { m_loopMask = mask; }
    void SetWaterBoxMask(int mask) { m_waterBoxMask = mask; }
    void SetSectionMask(int mask) { m_sectionMask = mask; }
    int GetLoopMask() const { return m_loopMask; }
    int GetWaterBoxMask() const { return m_waterBoxMask; }
    int GetSectionMask() const { return m_sectionMask; }

    void OnAfterCopy() override;
    void OnTreeDoubleClick(QPoint point) override;
    bool OnCommand(unsigned id) override;

protected:
    ElementKind RootKind() const override { return ElementKind::Loop; }
    void ShowStructureMenu(const CLayoutElement& selected, QPoint point) override;
    void DeleteStructure(const CLayoutElement& selected) override;
    unsigned ImageStrip() const override { return 338; }
    bool Shows(const CLayoutElement& element) const override;

    void OnNewWaterBox();
    void OnPasteWaterBox();
    // Deletes the selected child of the kind when its parent is of the parent kind.
    void DeleteSelectedChild(ElementKind kind, ElementKind parentKind);

    int m_loopMask = 0;
    int m_waterBoxMask = 0;
    int m_sectionMask = 0;
};

class CLoopHtcTree : public CLoopTree {
public:
    explicit CLoopHtcTree(QWidget* parent = nullptr) : CLoopTree(parent) {}

    QTreeWidgetItem* FillTree(QTreeWidgetItem* parent, CLayoutElement* element) override;
    // "Water box sections" for the item of a parametric water box's sections.
    std::string ItemText(const QTreeWidgetItem* item) const override;
    void OnAfterCopy() override;
    void OnTreeRightClick(QPoint point) override;
    void OnTreeDoubleClick(QPoint point) override;
    void OnDeleteKey() override {}
    bool OnCommand(unsigned id) override;

    // Whether the item stands for the sections of a parametric water box.
    static bool IsSectionsItem(const QTreeWidgetItem* item);
};

// Whether the water box's current heat-transfer group uses the parametric model.
bool IsParametricWaterBox(const CLayoutElement& box);
