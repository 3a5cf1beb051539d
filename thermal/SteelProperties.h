#pragma once
// Thermophysical properties of the rolled material for the conduction solver: density, specific
// heat capacity and conductivity as tables over temperature, and the flow-stress law of the
// deformation heat. Carbon and low-alloy steels get tables from their chemistry and a flow-stress
// law from a regression on it; tool steels, stainless steels, nickel and titanium alloys get fixed
// sets. The radiation term that groups add to a table is RadiationHtc (thermal/SegmentHtc.h).

#include "thermal/HtcRecords.h"

#include <array>

struct SChemContents;

// Slots of SThermophysicalProperties::contents.
namespace prop {
enum Element : int { C, Mn, Si, Cr, Ni, Mo, V, W, Nb, B, Ti, Al, N };
}

// Fills the property record for a material type code from the chemistry: 1 on success; 0 for a
// type code without a property set, the record then untouched.
int FillThermophysicalProperties(SThermophysicalProperties& properties, const SChemContents& chemistry,
                                 int typeCode);
// Whether a type code has a property set.
bool HasThermophysicalProperties(int typeCode);

// Flow stress in Pa at strain ε, temperature T (°C) and strain rate ε̇:
// A·e^(m1·T)·T^m9·ε^m2·e^(m4/ε)·(1 + ε)^(m5·T)·e^(m7·ε)·ε̇^m3·ε̇^(m8·T).
double FlowStress(const SThermophysicalProperties& properties, double strain, double T, double rate);
// The mean flow stress over the strain of a bite (from 0.025 to max(ε, 0.0275), trapezoids over 50
// intervals), Pa.
double MeanFlowStress(const SThermophysicalProperties& properties, double rate, double strain, double T);

// MeanFlowStress of one strain at several temperatures and rates, the same bits: the strain points
// of the trapezoids and the factors that depend on the strain alone are computed once, and a term
// whose exponent is zero (most of them for carbon steels) costs no pow or exp.
class CMeanFlowStress {
public:
    // Empty: At answers NaN until Assign.
    constexpr CMeanFlowStress() = default;
    CMeanFlowStress(const SThermophysicalProperties& properties, double strain) { Assign(properties, strain); }
    // Makes this the mean flow stress of the properties up to the strain. The strain factors are
    // kept when the strain and the exponents of the strain terms are those already held, so an
    // object that is assigned again and again costs only what changes.
    void Assign(const SThermophysicalProperties& properties, double strain);
    double At(double rate, double T) const;

    static constexpr int kIntervals = 50;

private:
    const SThermophysicalProperties* m_p = nullptr;
    // What the strain factors were computed for: the strain asked and the exponents m2, m4, m7.
    double m_strainAsked = 0.0;
    std::array<double, 3> m_strainExponents{};
    bool m_filled = false;
    double m_step = 0.0;
    double m_span = 0.0;
    // Per strain point: ε, ε^m2, e^(m4/ε), e^(m7·ε).
    std::array<double, kIntervals + 1> m_strain{};
    std::array<double, kIntervals + 1> m_powStrain{};
    std::array<double, kIntervals + 1> m_expInverse{};
    std::array<double, kIntervals + 1> m_expStrain{};
};

// The three tables of a carbon steel from the record's contents: 53 rows from 0 to 1300 °C, with
// the austenitic and ferritic high-alloy formulas where the alloy content asks for them. Returns 20.
int SteelTablesFromChemistry(SThermophysicalProperties& properties);
// Carbon-steel properties at T (°C) for the alloy content w: kg/m³, J/kg K, W/m K.
double SteelDensity(double T, double w);
double SteelHeatCapacity(double T, double w);
double SteelConductivity(double T, double w);
// P0 + w·P1 + w²·P2 + w³·P3 with P_j = k[4j] + k[4j+1]·d + k[4j+2]·d² + k[4j+3]·d³, d = T/1000 and
// w limited to 8.
double AlloyPolynomial(double T, double w, const std::array<double, 16>& k);
// The alloy content of the property record's chemistry (mass per cent weighted by atomic masses).
double AlloyContent(const SThermophysicalProperties& properties);
