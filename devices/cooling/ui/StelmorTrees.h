#pragma once
// The roller conveyor's trees and the dialogs that host them besides the layout dialog: the
// structure tree (sections added, pasted, modified, deleted; measuring points in measuring-point
// mode), the heat-transfer tree (the sections' standard groups edited and copied), the
// measuring-point dialog and the heat-transfer dialog of the standard model.

#include "devices/line/ui/DeviceParametersTree.h"
#include "dialogs/ZorDialogBase.h"

class CStelmor;

class CStelmorTree : public CDeviceParametersTreeCtrl {
public:
    enum : unsigned {
        IDB_IMAGES = 342,
        IDR_CONVEYOR = 355,
        IDR_SECTION = 357,
        ID_NEW_SECTION = 32844,
        ID_PASTE_SECTION = 32843,
        ID_MODIFY = 32845,
        ID_COPY = 32846,
        ID_DELETE_SECTION = 32847,
    };

    explicit CStelmorTree(QWidget* parent = nullptr);

    // Bit n enables item n of the conveyor's menu (355) and of the section's menu (357).
    void SetConveyorMask(int mask) { m_conveyorMask = mask; }
    int GetConveyorMask() const { return m_conveyorMask; }
    void SetSectionMask(int mask) { m_sectionMask = mask; }
    int GetSectionMask() const { return m_sectionMask; }

    // The hosting dialogs' start: the images, the items of the conveyor, the first section selected.
    void InitTree(CLayoutElement* root);

    QTreeWidgetItem* FillTree(QTreeWidgetItem* parent, CLayoutElement* element) override;
    void OnAfterCopy() override;
    void OnTreeRightClick(QPoint point) override;
    void OnTreeDoubleClick(QPoint point) override;
    void OnDeleteKey() override;
    bool OnCommand(unsigned id) override;

    void OnNewSection();
    void OnPasteSection();
    void OnDeleteSection();

private:
    int m_conveyorMask = 0;
    int m_sectionMask = 0;
};

class CStelmorHtcTree : public CStelmorTree {
public:
    enum : unsigned {
        IDR_SECTION_HTC = 667,
        IDR_CONVEYOR_HTC = 83,
        ID_MODIFY_HTC = 32912,
        ID_COPY_HTC = 32911,
        ID_PASTE_HTC = 32913,
        ID_PASTE_TO_ALL = 32934,
    };

    explicit CStelmorHtcTree(QWidget* parent = nullptr);

    QTreeWidgetItem* FillTree(QTreeWidgetItem* parent, CLayoutElement* element) override;
    void OnAfterCopy() override;
    void OnTreeRightClick(QPoint point) override;
    void OnTreeDoubleClick(QPoint point) override;
    // Sections are not deleted from the heat-transfer dialog.
    void OnDeleteKey() override {}
    bool OnCommand(unsigned id) override;
};

class CStelmorMpParameters : public CZorDialogBase {
public:
    enum : unsigned { IDD = 150, IDC_TREE = 1153 };
    explicit CStelmorMpParameters(CLayoutElement& element, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    CStelmorTree* GetTree() const { return m_tree; }

private:
    CLayoutElement& m_element;
    CStelmorTree* m_tree = nullptr;
};

class CStelmorHtcParameters : public CZorDialogBase {
public:
    enum : unsigned { IDD = 1216, IDC_TREE = 1069 };
    explicit CStelmorHtcParameters(CLayoutElement& element, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    CStelmorHtcTree* GetTree() const { return m_tree; }

private:
    CLayoutElement& m_element;
    CStelmorHtcTree* m_tree = nullptr;
};

// The conveyor's measuring points in the tree; whatever is not confirmed is put back.
int EditStelmorMeasuringPoints(CStelmor& conveyor, QWidget* parent);
