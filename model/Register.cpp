#include "model/Register.h"

#include "model/ElementFactory.h"
#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "model/LayoutElement.h"
#include "model/LayoutElementRow.h"
#include "model/LayoutHtcGroup.h"
#include "model/LayoutTechnology.h"
#include "model/MeasuringPoint.h"
#include "model/Technology.h"

void RegisterModel()
{
    for (const plat::RuntimeClass* cls :
         {CLayoutElement::Class(), CTechnology::Class(), CReversingTechnology::Class(),
          CLayoutHtcGroup::Class(), CInfoLayoutBase::Class(), CTechnologyInfo::Class(),
          CInfoTechnologyLayout::Class(), CInfoHtcStelmorItems::Class(), CInfoLayoutArray::Class(),
          CLayout::Class(), CLayoutTechnology::Class(), CLayoutElementRow::Class(), CMainLayoutRow::Class(),
          CMeasuringPointBase::Class(), CMeasuringPoint::Class(), CTimeMeasuringPoint::Class()})
        plat::RuntimeClass::Register(cls);
    RegisterTechnologyElementClass<CMeasuringPoint>(CMeasuringPoint().GetTypeName());
    RegisterTechnologyElementClass<CTimeMeasuringPoint>(CTimeMeasuringPoint().GetTypeName());
}
