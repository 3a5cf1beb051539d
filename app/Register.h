#pragma once

// Registers the shell's run-time classes (frames, and the Layout Manager's document and view) and
// the editor that the slab database's Modify opens.
void RegisterApp();
