#include "materials/Register.h"

void RegisterMaterialRecords() {}
