#pragma once
// The root of the small XML-persistent records (CBasicObject) and the owning list that stores each
// record as one child element (CBasicObjectArray). Every record carries a schema number, stored as
// the attribute "ObjectSchema", that tells readers which generation of the record a file holds.

#include "platform/core/RuntimeClass.h"
#include "platform/store/Xml.h"

#include <memory>
#include <string>
#include <vector>

class CBasicObject : public plat::Object {
public:
    CBasicObject() = default;
    ~CBasicObject() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Sets every field to its default.
    virtual void SetDefaults();
    // Frees owned contents.
    virtual void Clear();
    // The tag under which a list stores the record; every persistent subclass returns its own.
    virtual std::string GetXmlName() const;
    // Reads the schema number from "ObjectSchema"; false when the element is null or lacks it.
    // Subclasses call the base first and stop when it fails.
    virtual bool LoadXml(const plat::xml::Node& element);
    // Sets "ObjectSchema"; false when the element cannot take it (null, not an element).
    virtual bool SaveXml(const plat::xml::Node& element) const;
    // Field-by-field comparison; the base compares the schema numbers.
    virtual bool IsEqual(const CBasicObject& other) const;
    // Copies every field of a record of the same class; the base copies the schema number.
    virtual void Copy(const CBasicObject& other);

    bool operator!=(const CBasicObject& other) const { return !IsEqual(other); }
    // Clear, then Copy (nothing when assigning to itself). Subclasses that declare their own copy
    // assignment forward it here.
    CBasicObject& operator=(const CBasicObject& other);

    int GetSchema() const { return m_nSchema; }
    void SetSchema(int schema) { m_nSchema = schema; }

protected:
    CBasicObject(const CBasicObject& other) : plat::Object(), m_nSchema(other.m_nSchema) {}

    // Saving raises a record to the newest schema it writes, so SaveXml may set it on a const record.
    mutable int m_nSchema = 0;
};

// An owning list of records. A slot may be empty (null) after an insertion past the end.
class CBasicObjectArray : public CBasicObject {
public:
    CBasicObjectArray() = default;
    ~CBasicObjectArray() override = default;
    CBasicObjectArray& operator=(const CBasicObjectArray& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    void Clear() override;
    // Reads the list's schema, then appends an item for every child element whose base name is the
    // item tag (other nodes are skipped). Stops with false at the first item that fails to load;
    // the items read before stay. Loading appends to what the list holds.
    bool LoadXml(const plat::xml::Node& element) override;
    // Writes the schema and one child element per non-empty slot, in order.
    bool SaveXml(const plat::xml::Node& element) const override;
    bool IsEqual(const CBasicObject& other) const override;
    // Copies the schema and appends a clone of every slot of the other list (empty slots stay empty).
    void Copy(const CBasicObject& other) override;

    // The item factory used for loading, cloning, AddNew and InsertNew; may return null.
    virtual std::unique_ptr<CBasicObject> CreateItem() const;

    int GetCount() const { return static_cast<int>(m_items.size()); }
    // The item of a slot, or null for an empty slot or an index outside 0..count-1.
    CBasicObject* GetAt(int index) const;
    // The first slot that holds this item, or -1.
    int Find(const CBasicObject* item) const;
    // Appends and takes ownership; null appends an empty slot.
    void Add(std::unique_ptr<CBasicObject> item);
    CBasicObject* AddNew();
    // Inserts before the slot at the index; an index at or past the end places the item at that
    // index with empty slots in between. A negative index throws std::invalid_argument.
    void InsertAt(std::unique_ptr<CBasicObject> item, int index);
    CBasicObject* InsertNew(int index);
    // Deletes the item and removes its slot; nothing for an empty slot or an index outside.
    void RemoveAt(int index);
    void Remove(const CBasicObject* item);
    void RemoveAll();
    // A new item from CreateItem, assigned from the source when it is of the source's class or a
    // class derived from it; null for a null source. It is not added to the list.
    std::unique_ptr<CBasicObject> CloneItem(const CBasicObject* item) const;

protected:
    CBasicObjectArray(const CBasicObjectArray&) = delete;

    std::vector<std::unique_ptr<CBasicObject>> m_items;
};

// A record kept as the child element named by its XML name. Loading reads the first such child
// (false when there is none); saving appends a new child filled by the record (false, and nothing
// appended, when the record fails to write). DOM failures raise plat::ComError to the caller.
bool LoadChildRecord(CBasicObject& record, const plat::xml::Node& parent);
bool SaveChildRecord(const CBasicObject& record, const plat::xml::Node& parent);
