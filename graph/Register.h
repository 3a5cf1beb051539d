#pragma once

// Registers the archived classes of the graph library.
void RegisterGraph();

// The parts of RegisterGraph, one per group of classes.
void RegisterGraphAxes();
void RegisterGraphCharts();
void RegisterGraphSets();
