// Fuzz target for the XML value readers and the record list loader: parses the input as a document,
// reads values and records from it, writes what was read and reads it back.

#include "model/base/BasicObject.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/MessageBox.h"

#include <cstdint>
#include <string_view>

namespace {

// A record without nesting of its own.
class CFuzzLeaf : public CBasicObject {
public:
    std::string GetXmlName() const override { return "Leaf"; }
    bool LoadXml(const plat::xml::Node& element) override
    {
        return CBasicObject::LoadXml(element) && ReadXmlInt("Count", count, element);
    }
    bool SaveXml(const plat::xml::Node& element) const override
    {
        return CBasicObject::SaveXml(element) && WriteXmlInt("Count", count, element);
    }
    int count = 0;
};

class CFuzzLeafList : public CBasicObjectArray {
public:
    std::unique_ptr<CBasicObject> CreateItem() const override { return std::make_unique<CFuzzLeaf>(); }
};

// A record with every kind of value and one nested list; values it lacks keep their defaults.
class CFuzzRecord : public CBasicObject {
public:
    std::string GetXmlName() const override { return "Record"; }
    bool LoadXml(const plat::xml::Node& element) override
    {
        if (!CBasicObject::LoadXml(element))
            return false;
        ReadXmlString("Name", name, element);
        description = DecodeLineBreaks(name);
        ReadXmlDouble("Value", value, element);
        ReadXmlInt("Count", count, element);
        plat::xml::Node items;
        std::string ignored;
        if (ReadXmlString("Items", ignored, items, element))
            leaves.LoadXml(items);
        return true;
    }
    bool SaveXml(const plat::xml::Node& element) const override
    {
        if (!CBasicObject::SaveXml(element) ||
            !WriteXmlString("Name", EncodeLineBreaks(description), element) ||
            !WriteXmlDouble("Value", value, element) || !WriteXmlInt("Count", count, element))
            return false;
        plat::xml::Node items = element.OwnerDocument().CreateElement("Items");
        if (!leaves.SaveXml(items))
            return false;
        element.AppendChild(items);
        return true;
    }
    std::string name;
    std::string description;
    double value = 0;
    int count = 0;
    CFuzzLeafList leaves;
};

class CFuzzRecordList : public CBasicObjectArray {
public:
    std::unique_ptr<CBasicObject> CreateItem() const override { return std::make_unique<CFuzzRecord>(); }
};

const CFuzzRecord& RecordAt(const CFuzzRecordList& list, int index)
{
    return static_cast<const CFuzzRecord&>(*list.GetAt(index));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static plat::MessageBoxRecorder* boxes = new plat::MessageBoxRecorder;
    boxes->Clear();

    plat::xml::Document doc;
    if (!doc.LoadFromMemory(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    plat::xml::Node root = doc.DocumentElement();

    std::string text;
    double value = 0;
    int count = 0;
    ReadXmlString("Name", text, root);
    ReadXmlDouble("Value", value, root);
    ReadXmlInt("Count", count, root);
    (void)root.Text();
    if (plat::xml::Node record = doc.FindFirst("Record"))
        ReadXmlDouble("Value", value, record);

    CFuzzRecordList list;
    list.LoadXml(root);

    // What was read can be written, and reads back with the same records and integers.
    plat::xml::Document out;
    plat::xml::Node outRoot = out.AppendChild(out.CreateElement("List"));
    if (!list.SaveXml(outRoot))
        __builtin_trap();
    plat::xml::Document again;
    if (!again.LoadFromMemory(out.SaveToString()))
        __builtin_trap();
    CFuzzRecordList reloaded;
    if (!reloaded.LoadXml(again.DocumentElement()) || reloaded.GetCount() != list.GetCount() ||
        reloaded.GetSchema() != list.GetSchema())
        __builtin_trap();
    for (int i = 0; i < list.GetCount(); ++i) {
        const CFuzzRecord& a = RecordAt(list, i);
        const CFuzzRecord& b = RecordAt(reloaded, i);
        if (a.count != b.count || a.GetSchema() != b.GetSchema() ||
            a.leaves.GetCount() != b.leaves.GetCount())
            __builtin_trap();
    }
    return 0;
}
