#include "app/Register.h"

#include "app/ChildFrm.h"
#include "app/MainFrm.h"

void RegisterApp()
{
    for (const plat::RuntimeClass* cls :
         {CChildFrame::Class(), CZorSplitterGraphViewFrame::Class(), CSpecialPostProcCoolFrame::Class(),
          CSpecialPostProcRollFrame::Class(), CMainFrame::Class()})
        plat::RuntimeClass::Register(cls);
}
