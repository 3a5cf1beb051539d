#pragma once

// Registers the archived label classes (label manager, border coordinate, graph panel, legend, text
// label and its tokens) and installs the windows that the labels' logic asks for (tips, in-place
// edits).
void RegisterGraphUi();
