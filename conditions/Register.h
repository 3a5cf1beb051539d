#pragma once

// Registers the run-time classes of the boundary-condition classes.
void RegisterConditions();
