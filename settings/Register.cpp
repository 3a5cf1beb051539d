#include "settings/Register.h"

void RegisterSettings() {}
