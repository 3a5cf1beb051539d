#pragma once

// Registers the run-time classes of the heat-transfer data and of the stock.
void RegisterThermal();

// The parts of RegisterThermal.
void RegisterThermalAir();
void RegisterThermalItems();
void RegisterThermalGroups();
void RegisterThermalStock();
