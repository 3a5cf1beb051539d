#pragma once

// Registers the run-time classes of the XML persistence base.
void RegisterModelBase();
