#include "graph/Register.h"

void RegisterGraphSets() {}
