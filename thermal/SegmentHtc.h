#pragma once
// The heat-transfer table that a device hands to the stock for one segment: the convective table
// of an item of the group's active collection, its emissivity, and the radiation folded into the
// coefficients. CHtcGroupEx's ComputeHtcTable, GetEmissivity and AddRadiation answer with these.

#include "thermal/HtcRecords.h"

class CHtcGroup;

// What a value must be to enter a heat-transfer table. Values come from files and editors, so
// every one is checked before a table is made of it: a temperature is finite and not below
// absolute zero (−273.15 °C), a coefficient finite and not below 0, an emissivity within 0 … 1.
bool IsUsableTemperature(double celsius);
bool IsUsableCoefficient(double alfa);
bool IsUsableEmissivity(double emissivity);
// A count within 0 … 50, a usable ambient temperature and usable rows 0 … count − 1 (temperature
// and coefficient); the rows beyond the count are not looked at.
bool IsUsableHtcTable(const SHtcTable& table);

// The table's coefficient at surface temperature t: the first row's below the first temperature,
// the last row's at or above the last, linear in between. 0 for a table without rows. The result
// lies between the coefficients of the rows around t, so a table of finite coefficients never
// gives an infinite one.
double HtcTableCoefficientAt(const SHtcTable& table, double t);

// The coefficient of a convective table (count rows of T and alfa) at Ts plus the radiation
// coefficient 5.67·ε·(((Ts + 273.15)/100)⁴ − ((Ta + 273.15)/100)⁴)/(Ts − Ta); no radiation part when
// |Ts − Ta| < 1e-6.
double RadiationHtc(double Ts, double Ta, double emissivity, const double* T, const double* alfa, int count);

// Folds radiation at the given emissivity into a convective table. With a = span/50 − 3 rows for
// the table's temperature span: when a is below the row count the temperatures stay and each
// coefficient gains its radiation part; otherwise the table is resampled into a rows at 200, 250 …
// °C. Below an emissivity of 1e-6, and for a table without rows, the table stays as it is (true).
// Refused (false, table unchanged): an emissivity outside 0 … 1, a table that is not usable
// (IsUsableHtcTable), a span that needs more than 50 rows, and a combined coefficient that would
// not be finite (temperatures far beyond any furnace). The ambient temperature is never changed.
bool AddRadiationToHtcTable(SHtcTable& table, double emissivity);

// The convective table of item i of the group's active collection, filled by that item when it is
// a heat item; false, with the table untouched, when there is no such item, it cannot fill it or
// the table it fills is not usable (IsUsableHtcTable).
bool ComputeActiveItemHtcTable(const CHtcGroup& group, int i, SHtcTable& table);

// The emissivity of item i of the group's active collection when it is a heat item with a
// condition; false, with the value untouched, otherwise.
bool GetActiveItemEmissivity(const CHtcGroup& group, int i, double& emissivity);
