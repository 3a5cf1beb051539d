#include "devices/mill/ui/PassTableSupport.h"

#include "dialogs/ZorTableEx.h"
#include "platform/core/Strings.h"

#include <QComboBox>

namespace passtable {

namespace {

constexpr unsigned kSmooth = 852;
constexpr unsigned kRibbed = 853;
constexpr unsigned kInvalidSlip = 963;
constexpr unsigned kSlipTooHigh = 33075;
constexpr double kMaxSlipPercent = 50.0;

} // namespace

void SetRealCell(CZorTableEx& table, int row, int col, double value, int precision,
                 const std::optional<SRange>& range)
{
    SGridItemEx item;
    item.row = row;
    item.col = col;
    item.mask = GVIF_VALUEINFO | plat::GVIF_FORMAT;
    item.format = plat::DT_RIGHT | plat::DT_VCENTER | plat::DT_SINGLELINE;
    item.valueInfo.kind = CELL_VALUE_REAL;
    item.valueInfo.precision = precision;
    item.valueInfo.realValue = value;
    if (range) {
        item.valueInfo.check = 1;
        item.valueInfo.realMin = range->low;
        item.valueInfo.realMax = range->high;
    }
    table.SetItemEx(&item);
    if (range)
        table.SetCellClosedRange(row, col, range->lowClosed, range->highClosed);
}

bool ReadRealCell(const CZorTableEx& table, int row, int col, double& value)
{
    SGridItemEx item;
    item.row = row;
    item.col = col;
    item.mask = GVIF_VALUEINFO;
    if (!table.GetItemEx(&item))
        return false;
    value = item.valueInfo.realValue;
    return true;
}

void SetTreeLevel(CZorTableEx& table, int row, int col, int level)
{
    table.SetCellType(row, col, plat::GridTreeCell::Class());
    if (auto* tree = plat::DynamicDowncast<plat::GridTreeCell>(table.GetCell(row, col)))
        tree->level = level;
}

void SetButtonCell(CZorTableEx& table, int row, int col, bool push, const std::string& caption)
{
    table.SetCellType(row, col, plat::GridBtnCell::Class());
    if (auto* cell = plat::DynamicDowncast<plat::GridBtnCell>(table.GetCell(row, col)))
        cell->SetupBtns(0, push ? plat::DFCS_BUTTONPUSH : plat::DFCS_BUTTONCHECK, 0, push ? 60 : 15, caption);
}

void SetCheckCell(CZorTableEx& table, int row, int col, bool on)
{
    if (auto* check = plat::DynamicDowncast<plat::GridBtnCell>(table.GetCell(row, col))) {
        const unsigned state = check->GetDrawCtlState(0);
        check->SetDrawCtlState(0, on ? state | plat::DFCS_CHECKED : state & ~plat::DFCS_CHECKED);
    }
}

bool RoutePassTableNotify(const plat::GridNotify& notify, const SPassTableHandlers& handlers)
{
    switch (notify.code) {
    case plat::GVN_ENDLABELEDIT:
        handlers.endEdit(notify.row, notify.col);
        return true;
    case plat::NM_CLICK:
        handlers.click(notify.row, notify.col);
        return true;
    case ZTN_CONTEXTMENU:
        handlers.contextMenu(notify.row, notify.col, notify.point);
        return true;
    default:
        return false;
    }
}

void FillSurfaceTypes(QComboBox& combo, int surfaceType)
{
    combo.clear();
    combo.addItem(QString::fromStdString(plat::LoadString(kSmooth)), 0);
    combo.addItem(QString::fromStdString(plat::LoadString(kRibbed)), 1);
    combo.setCurrentIndex(surfaceType != 0 ? 1 : 0);
}

unsigned ForwardSlipRefusal(double percent)
{
    if (percent < 0.0)
        return kInvalidSlip;
    if (percent > kMaxSlipPercent)
        return kSlipTooHigh;
    return 0;
}

} // namespace passtable
