#include "conditions/Register.h"

void RegisterConditions() {}
