#pragma once
// The property step of the Kavrin model: once the structure shares are known it works out the
// mean ferrite grain size, the hardness of each structural component in each transformation
// interval, the tempering of reheated products, the final Vickers hardness as the share-weighted
// sum of the component hardness, the mean component hardness, Brinell and Rockwell C hardness,
// tensile strength and yield strength, and writes them into the record. Shares are fractions here.

#include "metallurgy/CoolingAnalysis.h"

// The share-weighted contributions of the components to the total hardness.
struct KAVRIN_CONTRIBUTIONS {
    double ferrite = 0, pearlite = 0, bainite = 0, martensite = 0, austenite = 0;
};

// Runs the whole property step on the intervals of an analysis. Returns 0.
int MechX(KAVRIN_STRUCT& record, const KAVRIN_STATE& state, const KavrinEvents& events,
          KavrinIntervals& intervals, KavrinReheats& reheats);

// Cooling rate in °C/s between two (T, ln time) points; 1e30 when the time does not advance.
double CoolR(double startT, double startLnTime, double endT, double endLnTime);

// Ferrite grain size in µm formed at a cooling rate, never below 5 (5 for the chromium models).
double FerriteGrainSize(const KAVRIN_STRUCT& record, double rate);

// Final properties from the total hardness: CalcFinishMechCEQ for models 17, 31 and 61 (yield
// strength blended by the carbon equivalent), CalcFinishMechCr for 41 and 51.
void CalcFinishMech(KAVRIN_STRUCT& record, double totalHardness, const KAVRIN_CONTRIBUTIONS& contributions);
void CalcFinishMechCEQ(KAVRIN_STRUCT& record, double totalHardness,
                       const KAVRIN_CONTRIBUTIONS& contributions);
void CalcFinishMechCr(KAVRIN_STRUCT& record, double totalHardness, const KAVRIN_CONTRIBUTIONS& contributions);

// Yield strength in MPa: for a low carbon equivalent (from the ferrite grain size and the
// chemistry), for a high carbon equivalent and for the chromium models (from the contributions).
double Re12(const KAVRIN_STRUCT& record);
double Re16(const KAVRIN_STRUCT& record, const KAVRIN_CONTRIBUTIONS& contributions);
double ReCr(const KAVRIN_STRUCT& record, const KAVRIN_CONTRIBUTIONS& contributions);
