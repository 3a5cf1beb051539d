#include "model/Register.h"

#include "model/InfoLayout.h"
#include "model/LayoutElement.h"
#include "model/LayoutHtcGroup.h"
#include "model/Technology.h"

void RegisterModel()
{
    for (const plat::RuntimeClass* cls :
         {CLayoutElement::Class(), CTechnology::Class(), CReversingTechnology::Class(),
          CLayoutHtcGroup::Class(), CInfoLayoutBase::Class(), CTechnologyInfo::Class(),
          CInfoTechnologyLayout::Class(), CInfoHtcStelmorItems::Class(), CInfoLayoutArray::Class()})
        plat::RuntimeClass::Register(cls);
}
