#pragma once
// The working-diameter dialog of a roll pass: the roll diameters and the groove (circle, oval or
// box with its radius and lengths) of one roll-pass technology, edited in place. "Calculate"
// checks the geometry and sets the working diameter to twice the corrected groove radius.

#include "dialogs/ZorDialogBase.h"

class CRollGapBase;
class CRollGapTechnology;
class CZorTableEx;

class CRollGapTechnologyParameters : public CZorDialogBase {
public:
    enum : unsigned { IDD = 106, IDC_TABLE = 1002, IDC_PICTURE = 1132, ID_REFRESH = 545 };
    // Table rows.
    enum : int { kRowDiaMax = 0, kRowDiaMin, kRowShape, kRowRadius, kRowLengthA, kRowLengthB, kRowCount };
    // Groove pictures.
    enum : int { kPictureCircle = 91, kPictureOval = 94, kPictureBox = 82 };

    explicit CRollGapTechnologyParameters(QWidget* parent = nullptr);

    void SetRollGap(CRollGapBase* gap) { m_gap = gap; }
    void SetTechnology(CRollGapTechnology* technology) { m_technology = technology; }
    CZorTableEx* GetTable() const { return m_table; }
    int GetPictureId() const { return m_pictureId; }

    bool OnInitDialog() override;
    void OnOK() override;
    // Takes the edited cell's value into the technology.
    void OnTableEndEdit(int row, int col);

protected:
    // The groove picture of the type, white transparent, in the place of the hidden static.
    void paintEvent(QPaintEvent* event) override;

private:
    void FillTable();
    void SetRealCell(int row, double valueMm);
    void SetEditability();
    void Refresh();
    // For a circle the radius follows from the diameters.
    void UpdateCircleRadius();

    CRollGapBase* m_gap = nullptr;               // not owned
    CRollGapTechnology* m_technology = nullptr;  // not owned
    CZorTableEx* m_table = nullptr;
    int m_pictureId = kPictureCircle;
};

// The editor the roll gaps run: the dialog on the technology; the dialog result.
int EditRollPassGeometry(CRollGapBase& gap, CRollGapTechnology& technology, QWidget* parent);

// Sets the working-diameter dialog as the roll gaps' editor.
void RegisterRollGapDialog();
