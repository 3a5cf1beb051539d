#include "materials/Register.h"

void RegisterCorrectionRecords() {}
