#include "graph/Register.h"

void RegisterGraphAxes() {}
