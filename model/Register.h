#pragma once

// Registers the run-time classes of the persistence and layout model.
void RegisterModel();
