#pragma once
// Plain records of the temperature calculation: the heat-transfer table that groups hand to the
// stock, the roll-bite data and the thermophysical property tables of the solver, and the argument
// records through which a heat-transfer item fills a table.

#include "platform/core/RuntimeClass.h"

#include <array>

// Rows an SHtcTable holds.
inline constexpr int kHtcTableRows = 50;

// The cooling of one device: the medium's temperature and up to 50 pairs of surface temperature and
// heat-transfer coefficient, ascending in T. Tables handed to the stock have the radiation folded
// into the coefficients.
struct SHtcTable {
    double ambientTemperature = 0.0;          // °C
    std::array<double, kHtcTableRows> T{};    // °C
    std::array<double, kHtcTableRows> alfa{}; // W/m²K; alfa[i] belongs to T[i]
    int count = 0;                            // valid pairs, at most kHtcTableRows
};

// Values handed to the solver with every step.
struct SRollBiteData {
    double deformationHeatFactor = 0.0; // 1.0 from the furnace on
    double factor2 = 0.0;               // set to 1.0 at the furnace, not read
    double factor3 = 0.0;               // set to 1.0 at the furnace, not read
    double reserved1 = 0.0;
    double reserved2 = 0.0;
    double speed = 0.0;        // m/s, of the current segment
    double rollDiameter = 0.0; // m, twice the segment's roll radius
};

// Rows of each property table.
inline constexpr int kPropertyTableRows = 100;
// Element contents of the property record, in the order C, Mn, Si, Cr, Ni, Mo, V, W, Nb, B, Ti, Al, N.
inline constexpr int kPropertyElements = 13;

// Temperature-dependent properties of the material and its flow-stress law.
struct SThermophysicalProperties {
    std::array<double, kPropertyTableRows> heatCapacityT{}; // °C
    std::array<double, kPropertyTableRows> heatCapacity{};  // J/kg K
    std::array<double, kPropertyTableRows> densityT{};      // °C
    std::array<double, kPropertyTableRows> density{};       // kg/m³
    std::array<double, kPropertyTableRows> conductivityT{}; // °C
    std::array<double, kPropertyTableRows> conductivity{};  // W/m K
    int heatCapacityCount = 0;
    int densityCount = 0;
    int conductivityCount = 0;
    double A = 0.0;                                   // flow-stress constant, Pa
    std::array<double, 10> m{};                       // m1..m10 as m[0]..m[9]
    std::array<double, kPropertyElements> contents{}; // mass per cent
};

// Base of the argument objects that a heat-transfer item fills with its table.
class CHtcGroupItemArgs : public plat::Object {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
};

// What a heat item fills: its table.
class CHtcGroupHeatItemArgs : public CHtcGroupItemArgs {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    SHtcTable Table;
};

// Inputs of the roller-conveyor cover items and the table they fill.
class CHtcGroupStelmorItemArgs : public CHtcGroupItemArgs {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    SHtcTable Table;
    double WireDiameter = 0.0; // m
    double LoopDiameter = 0.0; // m
    double SectionSpeed = 0.0; // m/s
    double InletSpeed = 0.0;   // m/s, speed of the element before the conveyor
    double FanIntensity = 0.0; // %, 0 for closed covers
    double NaturalConvection = 0.0;
    double Radiation = 0.0;
    double Kb = 0.0;
    double Kc = 0.0;
    int CentreOfLoops = 0; // nonzero: centre of the loops, 0: their edge
};

// Open covers: the forced-convection and packing corrections on top.
class CHtcGroupStelmorOpenedCoversArgs : public CHtcGroupStelmorItemArgs {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    double ForceConvection = 0.0;
    double KpAC = 0.0;
    double KpFC = 0.0;
};

// Closed covers: the packing correction and the piece's latest surface temperature.
class CHtcGroupStelmorClosedCoversArgs : public CHtcGroupStelmorItemArgs {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    double KpSC = 0.0;
    double SurfaceTemperature = 0.0; // °C
};
