#pragma once
// CKavrinCorrections: the user's corrections to the transformation (HCT) diagram of the
// transformation model: a user-modified diagram (SModifiedDiagram) with the switch that puts it in
// use, a predefined austenite grain size and residual strain with their switches, and the
// diagram's time-shift factor. A database record ("HCTCorrections") that lives inside the
// corrections record of a process.

#include "materials/DbRecord.h"

#include <cstdint>

struct KAVRIN_STRUCT;

// The user-modified diagram, copied as one block between the corrections, the correction sheet and
// the diagram editor. Times are ln seconds, temperatures °C. Within each group of five the curve
// order is ferrite start (FS), pearlite start (PS), pearlite finish (PF), bainite start (BS),
// bainite finish (BF); the values are named after their XML elements.
// The critical temperatures, the crossing temperatures and the shares are the editor's copy of the
// last model result; they are never stored in XML.
struct SModifiedDiagram {
    int32_t UseMyTemp = 0;    // the modified diagram is used
    int32_t DataAreValid = 0; // the block holds a complete diagram
    int32_t FSExist = 1;
    int32_t PSExist = 1;
    int32_t PFExist = 1;
    int32_t BSExist = 1;
    int32_t BFExist = 1;
    int32_t MSExist = 1;
    int32_t MFExist = 0;
    double Ac3 = 0;
    double Ac1 = 0;
    double TFerriteStart = 0;  // first crossing of the ferrite start curve
    double TPearliteStart = 0; // first crossing of the pearlite start curve
    double FerriteShare = 0;
    double PearliteShare = 0;
    double BainiteShare = 0;
    double MartensiteShare = 0;
    double AusteniteShare = 0;
    double SFS_ub = 0, SPS_ub = 0, SPF_ub = 0, SBS_ub = 0, SBF_ub = 0; // upper-branch times
    double SFS_n = 0, SPS_n = 0, SPF_n = 0, SBS_n = 0, SBF_n = 0;      // nose times
    double SFS_lb = 0, SPS_lb = 0, SPF_lb = 0, SBS_lb = 0, SBF_lb = 0; // lower-branch times
    double TFS_ub = 0, TPS_ub = 0, TPF_ub = 0, TBS_ub = 0, TBF_ub = 0; // upper-branch temperatures
    double TFS_n = 0, TPS_n = 0, TPF_n = 0, TBS_n = 0, TBF_n = 0;      // nose temperatures
    double TMS = 0;                                                    // martensite start temperature
    double TMF = 0; // martensite finish temperature (kept, never passed to the model)
};

class CKavrinCorrections : public CDbRecordBase {
public:
    static constexpr int kSchema = 4;

    // Name "untyped", schema 4, then SetRecordDefaults.
    CKavrinCorrections();
    CKavrinCorrections(const CKavrinCorrections& other);
    CKavrinCorrections& operator=(const CKavrinCorrections& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }
    ~CKavrinCorrections() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The diagram block to its defaults (all zero, FSExist ... MSExist set, MFExist clear), grain
    // size and strain 0, both switches off, time shift 1.0; schema, Name and Description untouched.
    void SetRecordDefaults();

    // "HCTCorrections".
    std::string GetXmlName() const override;
    // Schema 0: the diagram (flags, 27 curve values, seven existence flags); 1: grain size and
    // strain; 2: their switches; 3: "Description" (line breaks encoded); 4: "TimeShift". A missing
    // element of the schema fails (what was read stays).
    bool LoadXml(const plat::xml::Node& element) override;
    // Sets the schema to 4 and writes every element.
    bool SaveXml(const plat::xml::Node& element) const override;
    // UseMyTemp; with it set the 26 curve values SFS_ub ... TMS and six existence flags; the grain
    // size and strain where this record's switch is on; both switches; the time shift; then Name,
    // Description and schema.
    bool IsEqual(const CBasicObject& other) const override;
    // UseMyTemp, DataAreValid, SFS_ub ... TMS, FSExist ... MSExist, grain size, strain, both
    // switches and the time shift, then Name, Description and schema. MFExist, TMF, the critical
    // temperatures and the shares of this record stay as they are.
    void Copy(const CBasicObject& other) override;

    // Writes the switched-on grain size and strain and, when the modified diagram is used, the
    // diagram (existence flags with M_F absent, critical temperatures, shares, the five C-curves
    // and the martensite start temperature) into the model record. Never refuses.
    bool FillModelInput(KAVRIN_STRUCT& model) const;

    // Whether the modified diagram is in use: UseMyTemp and DataAreValid both set.
    bool IsModifiedDiagramUsed() const;

    double GetTimeShift() const { return m_timeShift; }
    void SetTimeShift(double shift) { m_timeShift = shift; }
    double GetGrainSize() const { return m_grainSize; }
    void SetGrainSize(double size) { m_grainSize = size; }
    double GetResidualStrain() const { return m_residualStrain; }
    void SetResidualStrain(double strain) { m_residualStrain = strain; }
    bool GetUseGrainSize() const { return m_useGrainSize; }
    void SetUseGrainSize(bool on) { m_useGrainSize = on; }
    bool GetUseResidualStrain() const { return m_useResidualStrain; }
    void SetUseResidualStrain(bool on) { m_useResidualStrain = on; }

    // The diagram block, read and written as a whole by the correction sheet.
    SModifiedDiagram Diagram;

private:
    double m_grainSize = 0;      // [microns]
    double m_residualStrain = 0; // [-]
    double m_timeShift = 1.0;    // factor on the diagram's times
    bool m_useGrainSize = false;
    bool m_useResidualStrain = false;
};
