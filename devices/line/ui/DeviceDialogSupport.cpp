#include "devices/line/ui/DeviceDialogSupport.h"

#include "devices/line/DeviceSupport.h"
#include "devices/line/ui/RollerSpeedDialog.h"
#include "dialogs/ZorTimeHttTable.h"
#include "model/Layout.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "thermal/TimeConditions.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdio>

void DDV_DeviceLength(plat::DataExchange& dx, unsigned id, double millimetres, unsigned messageId)
{
    DDV_GreaterThan(dx, id, millimetres, 0.0, messageId);
    DDV_DeviceLengthAtMost(dx, id, millimetres);
}

void DDV_DeviceLengthAtMost(plat::DataExchange& dx, unsigned id, double millimetres)
{
    if (!dx.SaveAndValidate() || millimetres <= kMostDeviceLength)
        return;
    dx.PrepareEditCtrl(id);
    plat::DDV_MinMaxDouble(dx, millimetres, 0.0, kMostDeviceLength);
}

QFormLayout* NewDialogForm(QWidget* dialog)
{
    auto* layout = new QVBoxLayout(dialog);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    return form;
}

CDeviceLengthsDialog::CDeviceLengthsDialog(unsigned templateId, const char* caption, std::vector<SRow> rows,
                                           QWidget* parent)
    : CZorDialogBase(templateId, parent), m_rows(std::move(rows))
{
    setWindowTitle(caption);
    QFormLayout* form = NewDialogForm(this);
    for (const SRow& row : m_rows)
        form->addRow(row.label, AddControl(row.id, new QLineEdit(this)));
    AddOkCancelButtons();
}

void CDeviceLengthsDialog::DoDataExchange(plat::DataExchange& dx)
{
    for (SRow& row : m_rows) {
        plat::DDX_Text(dx, row.id, row.value);
        DDV_DeviceLength(dx, row.id, row.value);
    }
}

double CDeviceLengthsDialog::Value(unsigned id) const
{
    for (const SRow& row : m_rows) {
        if (row.id == id)
            return row.value;
    }
    return 0.0;
}

CLayout* EditableLayoutOf(CLayoutElement& device)
{
    auto* layout = plat::DynamicDowncast<CLayout>(devices::FindLayoutRoot(device));
    if (!layout || devices::IsInactive(device))
        return nullptr;
    return layout;
}

void PrepareSpeedCoupling(CLayout& layout, CLayoutElement& device, CZorRollerSpeedDialog& dialog, bool setMarks)
{
    const CLayout::SCouplingFlags flags = layout.GetSpeedCouplingFlags(&device);
    dialog.SetPreviousSpeed(flags.fromPrevious ? device.GetPreviousSpeed() : device.GetNextSpeed());
    if (flags.lock) {
        device.SetContiSwitch(0);
        if (setMarks)
            device.SetSpeedLock(1);
    } else if (flags.couple) {
        device.SetContiSwitch(1);
        if (setMarks)
            device.SetSpeedLock(0);
    }
    dialog.SetContiSwitch(device.GetContiSwitch());
    dialog.SetSpeed(device.GetDownstreamSpeed());
    dialog.SetElement(&device);
}

void StartIntervalList(CTimeConditionManagerEx& list, const CLayoutElement& device, CZorTimeHttTable& table)
{
    if (list.GetCount() != 0)
        return;
    auto* interval = dynamic_cast<CTimeConditionOfHTTBase*>(list.AddNew());
    if (interval && interval->SetGroup(device.GetCurrentHtcGroup()))
        table.FillTable(true);
    else if (list.GetCount() > 0)
        list.RemoveAt(list.GetCount() - 1);
}

void RangeMessage(unsigned id, double low, double high)
{
    char text[256];
    std::snprintf(text, sizeof text, plat::LoadString(id).c_str(), low, high);
    plat::MessageBox(text);
}
