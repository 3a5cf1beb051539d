#pragma once
// The water box's trees: the structure tree of its layout dialog (sections added, pasted,
// modified, deleted) and the heat-transfer tree of its heat-transfer dialog (the groups of the
// sections and the roller edited and copied; one "Water box sections" item in the parametric
// model).

#include "devices/line/ui/DeviceParametersTree.h"

class CWaterBoxTree : public CDeviceParametersTreeCtrl {
public:
    enum : unsigned {
        IDB_IMAGES = 340,
        IDR_WATER_BOX = 353,
        IDR_SECTION = 351,
        ID_NEW_SECTION = 32836,
        ID_PASTE_SECTION = 32842,
        ID_MODIFY = 32837,
        ID_COPY = 32838,
        ID_DELETE_SECTION = 32839,
    };

    explicit CWaterBoxTree(QWidget* parent = nullptr);

    // Bit n enables item n of the water box's menu (353) and of the section's menu (351).
    void SetWaterBoxMask(int mask) { m_waterBoxMask = mask; }
    int GetWaterBoxMask() const { return m_waterBoxMask; }
    void SetSectionMask(int mask) { m_sectionMask = mask; }
    int GetSectionMask() const { return m_sectionMask; }

    // The hosting dialogs' start: the images, the items of the water box, the third one selected.
    void InitTree(CLayoutElement* root);

    QTreeWidgetItem* FillTree(QTreeWidgetItem* parent, CLayoutElement* element) override;
    void OnAfterCopy() override;
    void OnTreeRightClick(QPoint point) override;
    void OnTreeDoubleClick(QPoint point) override;
    void OnDeleteKey() override;
    bool OnCommand(unsigned id) override;

private:
    int m_waterBoxMask = 0;
    int m_sectionMask = 0;
};

class CWaterBoxHtcTree : public CWaterBoxTree {
public:
    enum : unsigned {
        IDR_SECTION_HTC = 666,
        IDR_SECTIONS_ITEM = 915,
        IDR_WATER_BOX_HTC = 679,
        ID_MODIFY_HTC = 32899,
        ID_COPY_HTC = 32898,
        ID_PASTE_HTC = 32900,
        ID_MODIFY_SECTIONS = 33043,
        ID_PASTE_TO_ALL = 32933,
        IDS_SECTIONS_ITEM = 975, // "Water box sections"
    };

    explicit CWaterBoxHtcTree(QWidget* parent = nullptr);

    QTreeWidgetItem* FillTree(QTreeWidgetItem* parent, CLayoutElement* element) override;
    // A water box's item below the root stands for all its sections in the parametric model.
    std::string ItemText(const QTreeWidgetItem* item) const override;
    void OnAfterCopy() override;
    void OnTreeRightClick(QPoint point) override;
    void OnTreeDoubleClick(QPoint point) override;
    void OnDeleteKey() override {}
    bool OnCommand(unsigned id) override;

private:
    // Paste and Paste to All follow the clipboard, unless the water box is parametric.
    void UpdatePasteBits();
};
