#include "materials/Register.h"

void RegisterMaterials()
{
    RegisterMaterialRecords();
    RegisterCorrectionRecords();
}
