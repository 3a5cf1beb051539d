#pragma once
// CMetCorrections: the user's corrections to the final mechanical properties of the transformation
// model: factors on the component hardness and on the yield stress, optional user-defined
// structure shares, and a switch for each. A database record ("MetCorrections") kept in the
// corrections database and inside the corrections record of every process.

#include "materials/DbRecord.h"

struct KAVRIN_STRUCT;

// The correction values, kept and copied as one block (the corrector edits them as such).
// Shares are fractions; the untransformed remainder is never stored.
struct SMetCorrectionValues {
    double HvFeCorr = 1.0;     // factor on the hardness of ferrite
    double HvPeCorr = 1.0;     // pearlite
    double HvBaCorr = 1.0;     // bainite
    double HvMaCorr = 1.0;     // martensite
    double RELowC_Corr = 1.0;  // factor on the yield stress for Ceq < 0.10
    double REHighC_Corr = 1.0; // factor on the yield stress for Ceq > 0.16
    double Ferrite = 0;
    double Pearlite = 0;
    double Bainite = 0;
    double Martensite = 0;
};

class CMetCorrections : public CDbRecordBase {
public:
    // Tolerance on the sum of user structure shares (fractions).
    static constexpr double kShareSumTolerance = 1e-9;

    // Name "untyped", schema 1, factors 1, shares 0, both switches off.
    CMetCorrections();
    CMetCorrections(const CMetCorrections& other);
    CMetCorrections& operator=(const CMetCorrections& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }
    ~CMetCorrections() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Every own member to its default; schema, Name and Description untouched.
    void SetRecordDefaults();

    // "MetCorrections".
    std::string GetXmlName() const override;
    // Schema 0: the six factors; 1: the four shares and the shares switch; 2: the corrections
    // switch; 3: "Description" (line breaks encoded). A missing element of the schema fails (what
    // was read stays).
    bool LoadXml(const plat::xml::Node& element) override;
    // Sets the schema to 3 and writes every element.
    bool SaveXml(const plat::xml::Node& element) const override;
    // The ten values (DoublesDiffer), both switches, then Name, Description and schema.
    bool IsEqual(const CBasicObject& other) const override;
    // Every own member, then Name, Description and schema.
    void Copy(const CBasicObject& other) override;

    // Writes the six correction factors (1.0 each while the corrections are off) and the user
    // shares with the mode into the model record. With the user shares on, false (factors written,
    // shares and mode untouched) when a share lies outside 0..1 or the four sum to more than 1
    // (with kShareSumTolerance); otherwise the five user shares, the remainder 1 − sum, and mode 1.
    // With the user shares off: five zero shares and mode 0.
    bool FillModelInput(KAVRIN_STRUCT& model) const;

    // Whether four user shares (fractions) are acceptable: each within 0..1, sum at most 1 within
    // kShareSumTolerance.
    static bool AreUserSharesAcceptable(double ferrite, double pearlite, double bainite, double martensite);

    const SMetCorrectionValues& GetValues() const { return m_values; }
    void SetValues(const SMetCorrectionValues& values) { m_values = values; }

    double GetFerriteShare() const { return m_values.Ferrite; }
    void SetFerriteShare(double share) { m_values.Ferrite = share; }
    double GetPearliteShare() const { return m_values.Pearlite; }
    void SetPearliteShare(double share) { m_values.Pearlite = share; }
    double GetBainiteShare() const { return m_values.Bainite; }
    void SetBainiteShare(double share) { m_values.Bainite = share; }
    double GetMartensiteShare() const { return m_values.Martensite; }
    void SetMartensiteShare(double share) { m_values.Martensite = share; }

    bool GetUserDefinedStructureShares() const { return m_userDefinedStructureShares; }
    void SetUserDefinedStructureShares(bool on) { m_userDefinedStructureShares = on; }
    bool GetUseMechanicalCorrections() const { return m_useMechanicalCorrections; }
    void SetUseMechanicalCorrections(bool on) { m_useMechanicalCorrections = on; }

private:
    SMetCorrectionValues m_values;
    bool m_userDefinedStructureShares = false;
    bool m_useMechanicalCorrections = false;
};
