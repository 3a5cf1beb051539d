#pragma once

// Registers the run-time classes of the settings records and tables.
void RegisterSettings();
