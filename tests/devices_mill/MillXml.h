#pragma once
// XML helpers of the mill-device tests: elements and technologies written to text and read back
// the way layout files hold them.

#include "model/LayoutElement.h"
#include "model/Technology.h"

#include "platform/store/Xml.h"

#include <gtest/gtest.h>

#include <string>

namespace milltest {

// The element written into an "Object" document, as text.
inline std::string WriteElement(const CLayoutElement& element)
{
    plat::xml::Document document;
    plat::xml::Node object = document.CreateElement("Object");
    document.AppendChild(object);
    EXPECT_TRUE(element.WriteXml(object));
    return document.SaveToString();
}

// Reads the element inside "Object" (or the document element itself) into the element.
inline bool ReadElement(CLayoutElement& element, const std::string& xml)
{
    plat::xml::Document document;
    if (!document.LoadFromMemory(xml)) {
        ADD_FAILURE() << document.LastError();
        return false;
    }
    plat::xml::Node node = document.DocumentElement();
    if (node.Name() == "Object")
        node = node.FirstChild();
    return element.ReadXml(node);
}

// The technology written as its element of a technologies container, as text.
inline std::string WriteTechnology(const CTechnology& technology)
{
    plat::xml::Document document;
    plat::xml::Node node = document.CreateElement(technology.GetTypeName());
    document.AppendChild(node);
    node.SetAttribute("Number", "0");
    node.SetAttribute("ObjectSchema", std::to_string(technology.GetObjectSchema()));
    EXPECT_TRUE(technology.SaveXml(node));
    return document.SaveToString();
}

// Reads the technology from the text with the read schema the element names.
inline bool ReadTechnology(CTechnology& technology, const std::string& xml)
{
    plat::xml::Document document;
    if (!document.LoadFromMemory(xml)) {
        ADD_FAILURE() << document.LastError();
        return false;
    }
    plat::xml::Node node = document.DocumentElement();
    technology.SetReadSchema(std::stoi(node.Attribute("ObjectSchema").value_or("0")));
    return technology.LoadXml(node);
}

// The base values of a technology in an older file, around the technology's own values.
inline std::string TechnologyText(const std::string& tag, int schema, const std::string& values)
{
    return "<" + tag + " Number='0' ObjectSchema='" + std::to_string(schema) +
           "'><Name>T1</Name><Description/><ContiSwitch>1</ContiSwitch>" + values + "</" + tag + ">";
}

inline std::string Double(const std::string& name, double value)
{
    return "<" + name + ">" + std::to_string(value) + "</" + name + ">";
}

inline std::string Int(const std::string& name, int value)
{
    return "<" + name + ">" + std::to_string(value) + "</" + name + ">";
}

// Forgets from which schema the technologies of the tree (passes included) were read, so that a
// tree read from a file compares equal with the tree it was written from.
void ForgetReadSchemas(CLayoutElement& root);
void ForgetReadSchemas(CTechnology& technology);

} // namespace milltest
