#pragma once

// Registers the run-time classes of the persistence and layout model. The device and measuring-point
// libraries register their element types in the factories of model/ElementFactory.h from their own
// Register...() functions.
void RegisterModel();
