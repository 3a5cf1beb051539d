#pragma once
// The heat-transfer template database: the heat-transfer set of a process (the conditions of every
// device of a layout) stored under a name, to be brought back into any process built on the same
// layout. A record (CHtcGroupDbRecord) holds a private copy of the process layout without
// technologies and with that one set, current at index 0; the database (CZorHtcGroupDatabase) keeps
// the records of every layout in one file, and a process sees those whose layout carries its
// LayoutID.

#include "model/Layout.h"

#include "materials/DbRecord.h"

#include <memory>
#include <string>
#include <string_view>

// The file name of the database inside the heat-transfer folder.
inline constexpr std::string_view kHtcGroupDatabaseFile = "HTTemplates_DB.XML";

class CLayoutHtcGroup;

class CHtcGroupDbRecord : public CDbRecordBase {
public:
    // Schema 0, "untyped", an empty layout.
    CHtcGroupDbRecord();
    // The record of the process layout's current set.
    explicit CHtcGroupDbRecord(const CLayout& processLayout);
    CHtcGroupDbRecord(const CHtcGroupDbRecord& other);
    CHtcGroupDbRecord& operator=(const CHtcGroupDbRecord& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }
    ~CHtcGroupDbRecord() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // A deep copy of the process layout with its LayoutID, reduced to the process's current set
    // (index 0, current in the whole tree) and no technology; the record takes the set's name and
    // description.
    void InitFromLayout(const CLayout& processLayout);

    CLayout& GetLayout() { return *m_layout; }
    const CLayout& GetLayout() const { return *m_layout; }
    // The set reference at the layout root, or null.
    CLayoutHtcGroup* GetLayoutHtcGroup() const;

    // "HtcGroupDbRecord", the element name of a record in the file.
    std::string GetXmlName() const override;

    void SetDefaults() override {}
    void Clear() override {}
    // The record's schema and Name, then the layout element. False when the layout is missing,
    // cannot be read or holds devices no class is registered for (a save would lose them), or when
    // its root has no set reference. The Description is the set's.
    bool LoadXml(const plat::xml::Node& element) override;
    // The record's schema and Name, then the layout, its set written with the record's Name and
    // Description (the record itself is left as it is). False without a set reference.
    bool SaveXml(const plat::xml::Node& element) const override;
    // The layouts, then Name, Description and schema.
    bool IsEqual(const CBasicObject& other) const override;
    // Name, Description and schema, then the layout with its LayoutID.
    void Copy(const CBasicObject& other) override;

    // The set takes the record's Name and Description.
    void ApplyNameToSet();
    // Appends the stored set to every element of the process layout (which must have the stored
    // layout's shape); false, nothing changed, when it does not or nothing is stored.
    bool AppendTo(CLayout& processLayout) const;
    // Puts the stored set in place of the process's set at the index, in every element, and makes
    // it current; false, nothing changed, as for AppendTo or without a set at the index.
    bool ReplaceIn(CLayout& processLayout, int index) const;

private:
    std::unique_ptr<CLayout> m_layout;
};

class CZorHtcGroupDatabase : public CZorDatabaseBase {
public:
    CZorHtcGroupDatabase() = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // "HtcGroupDatabase".
    std::string GetXmlName() const override;
    // A new CHtcGroupDbRecord.
    std::unique_ptr<CBasicObject> CreateItem() const override;
};
