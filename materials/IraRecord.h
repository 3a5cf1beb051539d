#pragma once
// CIraDbRecord: the metallurgical corrections that a rolling process carries into its calculations,
// the transformation-diagram corrections and the mechanical-property corrections. Every layout
// technology holds one; it is stored in the layout and process files as "UnknownTechnology" and
// belongs to no database file.

#include "materials/DbRecord.h"
#include "materials/MechCorrections.h"
#include "materials/TtdCorrections.h"

struct KAVRIN_STRUCT;

class CIraDbRecord : public CDbRecordBase {
public:
    static constexpr int kSchema = 1;

    // Name "untyped"; both corrections at their defaults; schema 1.
    CIraDbRecord();
    CIraDbRecord(const CIraDbRecord& other);
    CIraDbRecord& operator=(const CIraDbRecord& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }
    ~CIraDbRecord() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Schema 1 and the record defaults of both corrections (their schemas, Names and Descriptions
    // stay).
    void SetRecordDefaults();

    // "UnknownTechnology".
    std::string GetXmlName() const override;
    // Schema 0 (flat): both corrections read their schema-0 values from this element and are
    // named "untyped". Schema 1 (nested): the children "HCTCorrections" and "MetCorrections",
    // both required. The record's own Description is never read.
    bool LoadXml(const plat::xml::Node& element) override;
    // Sets the schema to 1 and writes "Name" and the two nested corrections.
    bool SaveXml(const plat::xml::Node& element) const override;
    // Both corrections, then Name, Description and schema.
    bool IsEqual(const CBasicObject& other) const override;
    // Name, Description and schema, then both corrections.
    void Copy(const CBasicObject& other) override;

    // The diagram corrections first, then the mechanical-property corrections. False when the
    // latter refuse their user structure shares; the diagram part is then already written.
    bool FillModelInput(KAVRIN_STRUCT& model) const;

    CKavrinCorrections& GetKavrinCorrections() { return m_kavrinCorrections; }
    const CKavrinCorrections& GetKavrinCorrections() const { return m_kavrinCorrections; }
    CMetCorrections& GetMetCorrections() { return m_metCorrections; }
    const CMetCorrections& GetMetCorrections() const { return m_metCorrections; }

private:
    CKavrinCorrections m_kavrinCorrections;
    CMetCorrections m_metCorrections;
};
