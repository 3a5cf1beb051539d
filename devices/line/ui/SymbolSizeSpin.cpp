#include "devices/line/ui/SymbolSizeSpin.h"

#include "platform/core/LocaleGuard.h"
#include "platform/ui/DialogBase.h"
#include "platform/ui/UpDown.h"

void AttachSymbolSizeSpin(plat::DialogBase& dialog, plat::UpDown& spin, unsigned editId)
{
    spin.SetRange(5, 20);
    spin.SetMovedHandler([&dialog, editId](plat::UpDown&, int position) {
        dialog.SetDlgItemText(editId, plat::DisplayLocale().toString(position / 10.0, 'f', 1).toStdString());
    });
}
