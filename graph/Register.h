#pragma once

// Registers the archived classes of the graph library.
void RegisterGraph();
