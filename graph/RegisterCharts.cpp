#include "graph/Register.h"

void RegisterGraphCharts() {}
