#include "dialogs/Register.h"

#include "dialogs/TableCtrlEx.h"
#include "dialogs/ZorTableEx.h"
#include "dialogs/ZorTimeHttTable.h"

void RegisterDialogs()
{
    for (const plat::RuntimeClass* cls :
         {plat::GridCell::Class(), plat::GridBtnCell::Class(), plat::GridTreeCell::Class(),
          plat::Grid::Class(), CTableCellEx::Class(), CTableCtrlEx::Class(), CTableViewEx::Class(),
          CZorTableCellEx::Class(), CZorComboCellEx::Class(), CZorTableEx::Class(), CZorTimeHttTable::Class()})
        plat::RuntimeClass::Register(cls);
}
