#include "process/ui/Register.h"

#include "process/ProcessHooks.h"
#include "process/ui/DialogProgress.h"
#include "process/ui/DlgDummyResult.h"
#include "process/ui/ProcessView.h"

#include <memory>

void RegisterProcessUi()
{
    plat::RuntimeClass::Register(CZorView::Class());
    SetProgressDialogFactory([] { return std::make_unique<CDialogProgress>(); });
    SetAusteniteWarning(RunAusteniteWarning);
}
