#pragma once

// Registers what the metallurgical models need at start-up (they hold no run-time classes yet).
void RegisterMetallurgy();
