#pragma once

// Registers the shell's run-time classes (frames, and the Layout Manager's document and view).
void RegisterApp();
