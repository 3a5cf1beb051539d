#pragma once

// Registers the run-time classes of the materials, slab and correction records.
void RegisterMaterials();

// The parts of RegisterMaterials.
void RegisterMaterialRecords();
void RegisterCorrectionRecords();
