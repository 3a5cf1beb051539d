#include "metallurgy/Register.h"

void RegisterMetallurgy() {}
