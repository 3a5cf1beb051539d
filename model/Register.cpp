#include "model/Register.h"

void RegisterModel() {}
