#pragma once
// Heat-transfer coefficients of a bar or wire of circular section in air: radiation, natural and
// forced convection of a horizontal cylinder, from a table of air properties. Temperatures in °C,
// diameters in m, speeds in m/s, coefficients in W/m²K.

// Columns of the air property table (column 0 is the temperature).
enum AirPropertyColumn : int {
    AIR_TEMPERATURE = 0,
    AIR_PRANDTL = 1,      // Pr
    AIR_VISCOSITY = 2,    // kinematic viscosity ν, m²/s
    AIR_DIFFUSIVITY = 3,  // thermal diffusivity a, m²/s
    AIR_CONDUCTIVITY = 4, // thermal conductivity λ, W/m K
};

// The property of air at T, interpolated linearly in the table; T is limited to 1200 °C and below
// 0 °C the first two rows are extrapolated. 0 for a column outside the table.
double AirProperty(double T, int column);

// Radiation coefficient ε·σ·(T1² + T2²)(T1 + T2) with both temperatures in kelvin.
double RadiationHtcAir(double Ts, double Ta, double emissivity);

// Natural (speed up to 1e-6 m/s) or forced convection of a cylinder with the air properties at the
// air temperature, plus the radiation coefficient when asked for. A diameter not above 0 has no
// convective part.
double AirHtcCylinder(double Ts, double Ta, double D, double emissivity, double v, bool withRadiation);

// The larger of AirHtcCylinder in still air and at speed v.
double AirHtcCylinderMax(double Ts, double Ta, double D, double emissivity, double v, bool withRadiation);

// Churchill–Chu natural convection of a horizontal cylinder, properties at the film temperature;
// 0 for a diameter not above 0 or unusable properties. A surface cooler than the air is treated
// like a hotter one by the size of the temperature difference.
double NaturalConvectionChurchillChu(double Ts, double Ta, double D);

// Churchill–Bernstein forced convection of a cylinder in cross-flow, properties at the film
// temperature; 0 for a diameter not above 0 or unusable properties. The speed counts by its size.
double ForcedConvectionChurchillBernstein(double Ts, double Ta, double D, double v);

// |x2 − x1| · (|y2 − y1| / 2 + min(y1, y2)): the area under a straight segment.
double TrapezoidArea(double x1, double x2, double y1, double y2);
