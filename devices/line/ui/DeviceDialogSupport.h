#pragma once
// What the line devices' editors share: the check of a length in millimetres, a layout dialog of
// such lengths, and the speed coupling that a technology editor sets up around its speed dialog.

#include "dialogs/ZorDialogBase.h"

#include <vector>

class CLayout;
class CLayoutElement;
class CTimeConditionManagerEx;
class CZorRollerSpeedDialog;
class CZorTimeHttTable;

class QFormLayout;

// The longest distance or length, mm, that the line devices' layout dialogs and the table of
// layout parameters take: a stretch of line a calculation can step through.
inline constexpr double kMostDeviceLength = 500000.0;
// "Enter number greater than %s !"
inline constexpr unsigned kGreaterThanMessageId = 534;

// While saving, the length just exchanged from the edit: one not greater than 0 shows the message
// (534 "Enter number greater than %s !" with 0, or the dialog's own), one above kMostDeviceLength
// the range message of the dialogs; either fails the exchange on the edit. A device never gets a
// length the calculation cannot use, nor one that its layout file could not be read back with.
void DDV_DeviceLength(plat::DataExchange& dx, unsigned id, double millimetres,
                      unsigned messageId = kGreaterThanMessageId);
// Only the upper bound, for dialogs that refuse 0 with messages of their own when OK is pressed.
void DDV_DeviceLengthAtMost(plat::DataExchange& dx, unsigned id, double millimetres);

// A form in a new vertical layout of the dialog, for its rows of labelled controls.
QFormLayout* NewDialogForm(QWidget* dialog);

// A layout dialog of lengths, each checked by DDV_DeviceLength.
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
