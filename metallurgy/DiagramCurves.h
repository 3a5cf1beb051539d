#pragma once
// The curves of the isothermal transformation diagram (IRA) of the Kavrin model: evaluation of one
// curve and of its upper branch backwards, the factor that turns continuous-cooling ln times into
// isothermal ones, the two bisection searches, and IRA_Calculate, the completion and check of a whole
// diagram that every diagram builder runs last. Temperatures in °C, times as ln seconds; S_INFINITE
// (materials/KavrinRecord.h) is the ln time that stands for never.

#include "materials/KavrinRecord.h"

// ln time of the curve at temperature T: a parabola with its minimum Sn at the nose Tn, through
// (T0, S0) above the nose and through (2·Tn − T0, S0B) below it. The curve must have T0 ≠ Tn.
double CurveLnTime(const KAVRIN_CURVE& curve, double T);

// Temperature on the upper-branch side at which the curve reaches ln time S (S ≥ Sn, S0 ≠ Sn).
double CurveUpperTemperature(const KAVRIN_CURVE& curve, double S);

// Factor that multiplies a continuous-cooling ln time S to give the isothermal ln time, by the curve
// kind (kavrin::CurveIndex 0..6). Kinds 4 and 5 (and any kind outside 0..6) give 1.
double ARA_IRA_Sn(double S, int kind);

// Crossing of two curves between *T and *T + 0.2 (the walk found them in the other order at *T than
// just above it). On return *T holds the crossing temperature and *S the ln time of curve1 there.
// Always 1.
int CurveIntersection(const KAVRIN_CURVE& curve1, const KAVRIN_CURVE& curve2, double* T, double* S);

// Temperature between *T (where the curve is at or beyond S_INFINITE) and the curve's nose at which
// the curve reaches S_INFINITE. On return *T holds it and *S = S_INFINITE. Always 1.
int CurveInfiniteLimit(const KAVRIN_CURVE& curve, double* T, double* S);

// Completes and checks the diagram of the record: trims every curve to where it applies, resolves the
// crossings between curves, removes the curves that take no part, writes the end points of the
// curves, the martensite lines and the record's Ac3 and Ac1. Answers kavrin::ResultOk, or
// ResultTopCurveOrder, ResultFinishBeforeStart or ResultBadDiagram for a faulty diagram.
int IRA_Calculate(KAVRIN_STRUCT& record);
