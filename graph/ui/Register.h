#pragma once

// Registers the label classes by name: the archived ones (label manager, border coordinate, graph
// panel, legend, text label and its tokens) and the label views.
void RegisterGraphUi();
