#pragma once
// What the layout fuzz targets share: the layout root read from a parsed document as the program
// reads a file (the "Layout" element, then the symbol sizes), and the root written back and read
// again into a second root.

#include "model/Layout.h"
#include "platform/store/Xml.h"

namespace fuzzing {

inline bool ReadLayout(CLayout& layout, const plat::xml::Document& document)
{
    const plat::xml::Node element = document.FindFirst(layout.GetTypeName());
    if (!element || !layout.ReadXml(element))
        return false;
    layout.InitSymbolSize();
    return true;
}

// False when the layout cannot be written or its text not read back.
inline bool WriteAndReadAgain(const CLayout& layout, CLayout& reread)
{
    plat::xml::Document written;
    plat::xml::Node object = written.CreateElement("Object");
    written.AppendChild(object);
    if (!layout.WriteXml(object))
        return false;
    plat::xml::Document again;
    return again.LoadFromMemory(written.SaveToString()) && ReadLayout(reread, again);
}

} // namespace fuzzing
