#pragma once
// What the line devices' editors share: a layout dialog of lengths in millimetres that must be
// greater than 0, and the speed coupling that a technology editor sets up around its speed dialog.

#include "dialogs/ZorDialogBase.h"

#include <vector>

class CLayout;
class CLayoutElement;
class CTimeConditionManagerEx;
class CZorRollerSpeedDialog;
class CZorTimeHttTable;

class QFormLayout;

// A form in a new vertical layout of the dialog, for its rows of labelled controls.
QFormLayout* NewDialogForm(QWidget* dialog);

// A layout dialog of edits that each must hold a number greater than 0 (message 534).
class CDeviceLengthsDialog : public CZorDialogBase {
public:
    struct SRow {
        unsigned id;
        const char* label;
        double value;
    };
    CDeviceLengthsDialog(unsigned templateId, const char* caption, std::vector<SRow> rows, QWidget* parent);

    void DoDataExchange(plat::DataExchange& dx) override;
    // The value of the edit (as read at OK); 0 for an id the dialog has not.
    double Value(unsigned id) const;

private:
    std::vector<SRow> m_rows;
};

// A message box of a range message: the format (string `id`) filled with the two bounds.
void RangeMessage(unsigned id, double low, double high);

// The layout root of the device when it may be edited: null outside a layout and for a device in
// the switched-off branch of an intermediate switch.
CLayout* EditableLayoutOf(CLayoutElement& device);

// Sets up the speed coupling of the device and the base values of its speed dialog: the
// continuity speed (the previous element's speed when the device takes it from there, else the
// next element's), the continuity switch (cleared for a locked device, set for a coupled one; with
// marks, the speed-coupling mark follows), the device's downstream speed and the element.
void PrepareSpeedCoupling(CLayout& layout, CLayoutElement& device, CZorRollerSpeedDialog& dialog, bool setMarks);

// Cooling through intervals chosen with none yet: one interval (3600 s, enabled) with a copy of the
// device's current heat-transfer group is added and the table refilled; when the copy fails the
// interval is removed again.
void StartIntervalList(CTimeConditionManagerEx& list, const CLayoutElement& device, CZorTimeHttTable& table);
