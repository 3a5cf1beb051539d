#pragma once
// The technology of a line device: the process settings of one device in one technology variant of
// a layout (speeds, pass data, cooling settings), kept by the device once per variant. The base
// holds what every technology has: a name, a description, the continuity switch that couples the
// device's speed to its neighbours by mass flow, the schema numbers, and the technology elements
// (the measuring points that belong to this technology of the device). Reversing devices keep one
// technology per rolling pass in a CReversingTechnology.
//
// Device technologies derive from these classes and answer the queries that the layout model asks
// of them without knowing their classes: IsOfKind, and their values by the names under which they
// are stored (Get/SetDoubleValue, Get/SetIntValue).

#include "model/ElementKind.h"

#include "platform/core/RuntimeClass.h"
#include "platform/store/Xml.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CLayoutElement;
class CTechnology;

// An owning, ordered list of technology elements (measuring points).
class CTechnologyElementArray {
public:
    // qsort-style: negative, zero or positive.
    using Comparison = int (*)(const CLayoutElement* a, const CLayoutElement* b);

    CTechnologyElementArray();
    // Clones every element of the other list.
    CTechnologyElementArray(const CTechnologyElementArray& other);
    // Unless it is this list: deletes the elements and clones the other's.
    CTechnologyElementArray& operator=(const CTechnologyElementArray& other);
    ~CTechnologyElementArray();

    int GetCount() const { return static_cast<int>(m_elements.size()); }
    // Null outside 0..count-1.
    CLayoutElement* GetAt(int index) const;
    // Appends and takes ownership; null is ignored.
    void Add(std::unique_ptr<CLayoutElement> element);
    // The index of the element, or -1.
    int Find(const CLayoutElement* element) const;
    // Deletes the element and removes its slot; nothing for an index outside the list.
    void RemoveAt(int index);
    void Remove(const CLayoutElement* element);
    void RemoveAll();
    void Sort(Comparison comparison);
    // Appends a clone of every element of the other list (an element whose class cannot create
    // objects is left out).
    void Copy(const CTechnologyElementArray& other);
    // Same count and pairwise equal elements.
    bool IsEqual(const CTechnologyElementArray& other) const;

private:
    std::vector<std::unique_ptr<CLayoutElement>> m_elements;
};

// An owning, ordered list of technologies: the passes of a reversing device.
class CPassTechnologyMng {
public:
    using Comparison = int (*)(const CTechnology* a, const CTechnology* b);

    CPassTechnologyMng();
    CPassTechnologyMng(const CPassTechnologyMng& other);
    CPassTechnologyMng& operator=(const CPassTechnologyMng& other);
    ~CPassTechnologyMng();

    int GetCount() const { return static_cast<int>(m_passes.size()); }
    CTechnology* GetAt(int index) const;
    void Add(std::unique_ptr<CTechnology> technology);
    // Inserts before the pass at the index when the technology is not null and 0 <= index < count
    // and returns it; otherwise nothing is inserted, the technology is deleted and the result is
    // null.
    CTechnology* InsertAt(int index, std::unique_ptr<CTechnology> technology);
    int Find(const CTechnology* technology) const;
    void RemoveAt(int index);
    void Remove(const CTechnology* technology);
    void RemoveAll();
    void Sort(Comparison comparison);
    void Copy(const CPassTechnologyMng& other);
    bool IsEqual(const CPassTechnologyMng& other) const;

private:
    std::vector<std::unique_ptr<CTechnology>> m_passes;
};

class CTechnology : public plat::Object {
public:
    // Default continuity switch and written schema.
    static constexpr int kDefaultContiSwitch = 1;
    static constexpr int kDefaultSchema = 5;

    CTechnology();
    // Defaults, then Copy.
    CTechnology(const CTechnology& other);
    ~CTechnology() override;
    // Unless it is this technology: Clear, then Copy.
    CTechnology& operator=(const CTechnology& other);
    bool operator!=(const CTechnology& other) const { return !IsEqual(other); }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    virtual void SetName(const std::string& name);
    virtual std::string GetName() const;
    // Name and description (exact), continuity switch, both schema numbers, the owned elements and
    // the technology elements.
    virtual bool IsEqual(const CTechnology& other) const;
    // Deletes the owned element and every technology element.
    virtual void Clear();
    // Copies the values and schemas, replaces the owned element by a deep copy of the other's and
    // the technology elements by clones of the other's.
    virtual void Copy(const CTechnology& other);
    // The element tag of the technology class; "UnknownTechnology" here.
    virtual std::string GetTypeName() const;
    // A small state code of a sub-item of the device; 0 here.
    virtual int GetItemState(int index) const;
    virtual void SetDefaults();
    // "Name", "Description" and "ContiSwitch" must all be present (nothing is changed otherwise);
    // from read schema 1 on also the technology elements, which then must read. The caller sets
    // the read schema first.
    virtual bool LoadXml(const plat::xml::Node& element);
    // "Name", "Description" (line breaks encoded), "ContiSwitch", then "TechnologyElements" with
    // one "TechnologyElement" per technology element. False at the first failure.
    virtual bool SaveXml(const plat::xml::Node& element) const;

    // The device families this technology belongs to; none here.
    virtual bool IsOfKind(TechnologyKind kind) const;
    // A value of the device technology by the name it is stored under ("RollerSpeed",
    // "Reduction", "RollGapSwitch" ...). False, value untouched, when the technology has none of
    // that name; the base has none.
    virtual bool GetDoubleValue(std::string_view name, double& value) const;
    virtual bool SetDoubleValue(std::string_view name, double value);
    virtual bool GetIntValue(std::string_view name, int& value) const;
    virtual bool SetIntValue(std::string_view name, int value);

    std::string GetDescription() const { return m_description; }
    void SetDescription(const std::string& description) { m_description = description; }
    int GetContiSwitch() const { return m_contiSwitch; }
    void SetContiSwitch(int value) { m_contiSwitch = value; }
    // The "ObjectSchema" of the element the technology was read from; set by the reader.
    int GetReadSchema() const { return m_readSchema; }
    void SetReadSchema(int schema) { m_readSchema = schema; }
    // The schema written with the technology.
    int GetObjectSchema() const { return m_objectSchema; }
    void SetObjectSchema(int schema) { m_objectSchema = schema; }

    CLayoutElement* GetOwnedElement() const { return m_ownedElement.get(); }
    void SetOwnedElement(std::unique_ptr<CLayoutElement> element);

    CTechnologyElementArray& GetElements() { return m_elements; }
    const CTechnologyElementArray& GetElements() const { return m_elements; }
    // Replaces the technology elements by clones of the list's.
    void SetElements(const CTechnologyElementArray& elements) { m_elements = elements; }
    CLayoutElement* GetElement(int index) const { return m_elements.GetAt(index); }
    int GetElementCount() const { return m_elements.GetCount(); }
    void AddElement(std::unique_ptr<CLayoutElement> element);
    void RemoveAllElements() { m_elements.RemoveAll(); }

protected:
    // The technology elements of the current layout ("TechnologyElements") and of the older one
    // (wrappers directly below the technology element); false when an element fails to read.
    bool ReadElements(const plat::xml::Node& element);
    bool ReadElementList(const plat::xml::Node& element);
    bool WriteElements(const plat::xml::Node& element) const;

private:
    // Reads the element in a "TechnologyElement" wrapper and appends it. An empty wrapper and an
    // element of a type that no measuring point is registered under are skipped (true).
    bool ReadWrappedElement(const plat::xml::Node& wrapper);

    std::string m_name;
    std::string m_description;
    int m_contiSwitch = kDefaultContiSwitch;
    int m_readSchema = 0;
    int m_objectSchema = kDefaultSchema;
    std::unique_ptr<CLayoutElement> m_ownedElement;
    CTechnologyElementArray m_elements;
};

// The technology of a reversing device: the base technology and one technology per pass.
class CReversingTechnology : public CTechnology {
public:
    CReversingTechnology();
    CReversingTechnology(const CReversingTechnology& other);
    ~CReversingTechnology() override;
    CReversingTechnology& operator=(const CReversingTechnology& other)
    {
        CTechnology::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // False when the pass lists differ, else the base comparison.
    bool IsEqual(const CTechnology& other) const override;
    void Clear() override;
    // The base copy, then clones of the other's passes appended.
    void Copy(const CTechnology& other) override;
    // The base load, then "PassTechnologies" (required): one pass per child named like the pass
    // class (others are skipped), each with its "ObjectSchema" (required).
    bool LoadXml(const plat::xml::Node& element) override;
    // The base save, then "PassTechnologies" with one element per pass named by its type.
    bool SaveXml(const plat::xml::Node& element) const override;

    // A value of the pass at the index; 0 here (the reversing roll-gap list answers its pass's
    // "RollGapSwitch").
    virtual int GetPassProperty(int index) const;
    // A new pass technology of the class this list holds; a plain CTechnology here.
    virtual std::unique_ptr<CTechnology> CreatePassTechnology() const;

    CTechnology* AddPass();
    // Null (nothing inserted) when the index is outside the pass list.
    CTechnology* InsertPass(int index);

    CPassTechnologyMng& GetPasses() { return m_passes; }
    const CPassTechnologyMng& GetPasses() const { return m_passes; }

private:
    CPassTechnologyMng m_passes;
};

// A new technology of the technology's own run-time class assigned from it; null when the class
// cannot create objects.
std::unique_ptr<CTechnology> CloneTechnology(const CTechnology& technology);
