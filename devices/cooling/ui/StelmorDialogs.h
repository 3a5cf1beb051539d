#pragma once
// The dialogs of the Stelmor-type roller conveyor: the technology dialog (one tree-shaped grid of
// the loop diameter and, per section, its covers, fans and transport speed with the speed change
// against the previous section), the conveyor's layout dialog (its name) and the section's layout
// dialog (length, numbers of covers and fans).

#include "dialogs/ZorDialogBase.h"

#include <memory>
#include <string>
#include <vector>

class CDropDownTable;
class CStelmor;
class CStelmorSection;
class CStelmorTree;

class CStelmorTechnologyParametersEx : public CZorDeviceDialog {
public:
    enum : unsigned { IDD = 109, IDC_GRID = 1002 };
    // The kinds of rows, as their item data says.
    enum : int { KIND_COVER = 1, KIND_FAN = 2, KIND_SPEED = 3, KIND_LOOP = 4 };
    enum : int { COL_TREE = 0, COL_NAME = 1, COL_LABEL = 2, COL_VALUE = 3, COL_BUTTON = 4 };

    struct SItemData {
        int kind = 0;
        void* element = nullptr; // the section, or the conveyor's technology for the loop diameter
        int index = 0;           // cover or fan
    };

    explicit CStelmorTechnologyParametersEx(QWidget* parent = nullptr);
    ~CStelmorTechnologyParametersEx() override;

    bool OnInitDialog() override;

    CDropDownTable* GetTable() const { return m_table; }
    // The row's item data; null for rows without.
    const SItemData* ItemData(int row) const;

    // The section speeds as a chain: each later section's speed is the one before it changed by its
    // percentage. Without a start section every section from the second on is rewritten; with one,
    // the sections before it keep their speeds and it is rewritten only when included.
    void PropagateSectionSpeeds(const CStelmorSection* start, bool includeStart);
    static bool HasClosedCover(const CStelmorSection& section);

private:
    CStelmor* Conveyor() const;
    void FillGrid();
    void UpdateGrid();
    // The columns at least as wide as given, wider where their texts need it.
    void SizeColumns();
    bool OnGridClick(int row, int col);
    bool OnGridEndEdit(int row, int col);
    int AddRow(int level, COLORREF background, SItemData* data);
    void SetValueCell(int row, double value, double maximum);

    CDropDownTable* m_table = nullptr;
    std::vector<std::unique_ptr<SItemData>> m_items;
    int m_outline = 0;
};

class CStelmorLayoutParameters : public CZorDialogBase {
public:
    enum : unsigned { IDD = 405, IDC_NAME = 1038, IDC_TREE = 1069 };
    explicit CStelmorLayoutParameters(CStelmor& conveyor, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(plat::DataExchange& dx) override;
    // Refuses a conveyor without sections (799); otherwise renames it.
    void OnOK() override;
    // The structure tree; the editor sets its lock and masks before the dialog runs.
    CStelmorTree* GetTree() const { return m_tree; }

    std::string m_name;

private:
    CStelmor& m_conveyor;
    CStelmorTree* m_tree = nullptr;
};

class CStelmorSectionLayoutParameters : public CZorDialogBase {
public:
    enum : unsigned { IDD = 407, IDC_GRID = 1070 };
    enum : int { ROW_LENGTH = 0, ROW_COVERS = 1, ROW_FANS = 2 };
    // Length only: a rolling process edits the layout, covers and fans stay as they are.
    CStelmorSectionLayoutParameters(CStelmorSection& section, bool lengthOnly, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    CDropDownTable* GetTable() const { return m_table; }

private:
    bool OnGridEndEdit(int row, int col);

    CStelmorSection& m_section;
    bool m_lengthOnly = false;
    CDropDownTable* m_table = nullptr;
};

int EditStelmorLayout(CStelmor& conveyor, QWidget* parent);
int EditStelmorTechnology(CStelmor& conveyor, QWidget* parent);
// The standard model's section tree (dialog 1216) or the model 1 group's own editor: 1 when
// confirmed, else 0 with the conveyor put back; 0 for other models (nothing changed).
int EditStelmorHtc(CStelmor& conveyor, QWidget* parent);
int EditStelmorSectionLayout(CStelmorSection& section, QWidget* parent);
