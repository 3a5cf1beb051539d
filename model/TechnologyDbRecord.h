#pragma once
// The technology database: a process technology (the settings of every device of a mill layout for
// one rolling schedule) stored under a name so that it can be brought back into any process built on
// the same layout. A record (CTechnologyDbRecord) holds a private copy of the process layout reduced
// to that one technology and without heat-transfer sets; the database (CZorTechnologyDatabase) keeps
// the records of every layout in one file, and a process sees the records of its own layout, those
// whose layout carries the same LayoutID.

#include "model/Layout.h"

#include "materials/DbRecord.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What every database record that keeps a layout (technologies, heat-transfer sets) does with it.
// AssignRecordLayout copies the tree with its technologies and sets, and the LayoutID, which the
// element copy leaves alone. ReadRecordLayout reads the layout element below a record's element; it
// gives null when there is none or it was read only in part (saving the database would then lose
// the devices passed over).
void AssignRecordLayout(CLayout& target, const CLayout& source);
std::unique_ptr<CLayout> ReadRecordLayout(const plat::xml::Node& recordElement);

// The file name of the database inside the technologies folder.
inline constexpr std::string_view kTechnologyDatabaseFile = "Technologies_DB.XML";

class CTechnologyDbRecord : public CDbRecordBase {
public:
    // The record's defaults, an empty layout, schema 0.
    CTechnologyDbRecord();
    // The record of the process layout's current technology: the record's defaults (schema 1),
    // then InitFromLayout.
    explicit CTechnologyDbRecord(const CLayout& processLayout);
    CTechnologyDbRecord(const CTechnologyDbRecord& other);
    CTechnologyDbRecord& operator=(const CTechnologyDbRecord& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }
    ~CTechnologyDbRecord() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // A deep copy of the process layout with its LayoutID, then KeepCurrentTechnologyOnly.
    void InitFromLayout(const CLayout& processLayout);
    // Leaves the record's layout with one technology, a copy of the source's current one, current
    // at index 0 in the whole tree, and with no heat-transfer set (current set -1). The record takes
    // that technology's name and description.
    void KeepCurrentTechnologyOnly(const CLayout& source);

    CLayout& GetLayout() { return *m_layout; }
    const CLayout& GetLayout() const { return *m_layout; }

    // "TechnologyDbRecord".
    std::string GetTypeName() const;

    // The record's schema and Name, then the child "Layout" read as a layout root. False when the
    // child is missing, the layout cannot be read or holds devices that no class is registered for
    // (a save would lose them), or when it has no current technology. The Description is that
    // technology's.
    bool LoadXml(const plat::xml::Node& element) override;
    // The record's schema (unchanged) and Name, then the layout as "Layout", its technology written
    // with the record's Name and Description (the record itself is left as it is). False without a
    // current technology.
    bool SaveXml(const plat::xml::Node& element) const override;
    // The stored technology takes the record's Name and Description: a record renamed in the
    // database renames its technology so.
    void ApplyNameToTechnology();
    // The layouts (LayoutID apart), then Name, Description and schema.
    bool IsEqual(const CBasicObject& other) const override;
    // Name, Description and schema, then the layout with its LayoutID.
    void Copy(const CBasicObject& other) override;

    // Appends the stored technology to every element of the process layout (which must have the
    // stored layout's shape); false, nothing changed, when it does not or nothing is stored.
    bool AppendTo(CLayout& processLayout) const;
    // Puts the stored technology in place of the process's technology at the index, in every
    // element, and makes it current; false, nothing changed, as for AppendTo or without a
    // technology at the index.
    bool ReplaceIn(CLayout& processLayout, int index) const;

private:
    std::unique_ptr<CLayout> m_layout;
};

class CZorTechnologyDatabase : public CZorDatabaseBase {
public:
    CZorTechnologyDatabase() = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // "TechnologyDatabase".
    std::string GetXmlName() const override;
    // A new CTechnologyDbRecord.
    std::unique_ptr<CBasicObject> CreateItem() const override;

    // The records stored for the layout of that LayoutID, in database order. False when the
    // database holds a record of another class (the list then holds those before it).
    bool CollectRecordsOfLayout(const std::string& layoutId,
                                std::vector<CTechnologyDbRecord*>& records) const;
    // The first record of that name (exact), or null.
    CTechnologyDbRecord* FindRecordByName(const std::string& name) const;
};
