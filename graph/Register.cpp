#include "graph/Register.h"

void RegisterGraph() {}
