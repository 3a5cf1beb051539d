#pragma once
// The structure shares along the events of a cooling-curve analysis: diffusional growth of
// ferrite, pearlite and bainite with a kinetics that reaches its finish at the diagram's finish
// curves, athermal growth of martensite below Ms, the closing of the shares and their conversion to
// percent. Shares are fractions until MS_SharesToPercent.

#include "metallurgy/CoolingAnalysis.h"

// Integrates the record's shares over the steps between the events; writes the share snapshots of
// the intervals, the record's start and finish outputs and the state's first ferrite and pearlite
// crossings. Returns 0, kStartCheckDone in mode 2, or 23 when the curve is heated to the higher of
// Ac1 and Ac3 after pearlite, bainite or martensite has formed (modes 0 and 1).
int MS_X_Struct_CLC(KAVRIN_STRUCT& record, KAVRIN_STATE& state, KavrinEvents& events,
                    KavrinIntervals& intervals, KavrinReheats& reheats);

// The point where the step from event k to event k + 1, carried on in time towards M_F's T0 (Ac3
// while heating), meets a finish curve (pearlite, bainite or martensite finish). False when it meets
// none. dir is the step's direction.
bool MS_FinishExtended(const KAVRIN_STRUCT& record, const KAVRIN_STATE& state, int dir,
                       const KavrinEvents& events, int k, KAVRIN_EVENT& finish);

// The diffusional increment of a step from ln time lnFrom to lnTo whose product finishes at
// lnFinish: the law XA(t) = exp(-d (t / t_from)^n) through the current XA that reaches 1 % at the
// finish. Taken from XA before it is returned; 0 when XA is spent or the finish lies at the start.
double MS_DiffusionIncrement(double& XA, double lnFrom, double lnTo, double lnFinish);

// The martensite increment of a cooling step from Tfrom to Tto below Ms, XAms being the austenite
// at the first martensite step. Taken from XA (with the 1 % reserve lent for the step).
double MS_MartensiteIncrement(double& XA, double XAms, double Tfrom, double Tto, double Ms);

// Closes the shares after the integration: returns the 1 % reserve to the products, or hands the
// rest of a nearly spent austenite to them, and writes the final shares into the last
// transformation interval.
void DOPOCET(KAVRIN_STRUCT& record, KavrinIntervals& intervals);

// Turns the fractions into per cent with one decimal; the first non-zero share of XA, XM, XB, XP
// takes up the rounding so that the shares sum to 100.
void MS_SharesToPercent(KAVRIN_STRUCT& record);
