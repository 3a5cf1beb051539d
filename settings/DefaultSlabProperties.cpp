#include "settings/DefaultSlabProperties.h"

#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/NumberText.h"
#include "platform/store/Xml.h"

#include <tuple>

namespace {

constexpr std::string_view kMainNode = "MainNode";
constexpr std::string_view kSlabProperties = "SlabProperties";

// Reads one "SlabProperties" element into the structure, step by step as the schema requires;
// the values of a step are stored only when the whole step was read.
bool ReadSlabProperties(SDefaultSlabProperties& slab, const plat::xml::Node& node)
{
    const int schema = slab.FileSchema;
    double density = 0.0;
    double length = 0.0;
    if (!ReadXmlDouble("Density", density, node) || !ReadXmlDouble("Length", length, node))
        return false;
    slab.Density = density;
    slab.Length = length;

    if (schema >= 1) {
        int type = 0;
        double diameter = 0.0;
        double edge = 0.0;
        if (!ReadXmlInt("CrossSectionType", type, node) || !ReadXmlDouble("Diameter", diameter, node) ||
            !ReadXmlDouble("EdgeLength", edge, node))
            return false;
        slab.CrossSectionType = type;
        slab.Diameter = diameter;
        slab.EdgeLength = edge;
    }
    if (schema >= 2) {
        double sideA = 0.0;
        double sideB = 0.0;
        if (!ReadXmlDouble("SideLengthA", sideA, node) || !ReadXmlDouble("SideLengthB", sideB, node))
            return false;
        slab.SideLengthA = sideA;
        slab.SideLengthB = sideB;
    }
    if (schema >= 3) {
        double finalDensity = 0.0;
        if (!ReadXmlDouble("FinalDensity", finalDensity, node))
            return false;
        slab.FinalDensity = finalDensity;
    }
    return true;
}

// The document's "MainNode" and its slab blocks, read into the structure.
bool ReadSlabDocument(SDefaultSlabProperties& slab, const std::string& path)
{
    try {
        plat::xml::Document document;
        if (!document.Load(path))
            return false;
        const plat::xml::Node main = document.FindFirst(kMainNode);
        if (!main)
            return false;
        const std::optional<std::string> schema = main.Attribute("ObjectSchema");
        if (!schema)
            return false;
        slab.FileSchema = plat::TextToInt(*schema);
        for (const plat::xml::Node& child : main.Children()) {
            if (!child.IsElement() || child.Name() != kSlabProperties)
                continue;
            if (!ReadSlabProperties(slab, child))
                return false;
        }
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

} // namespace

bool SDefaultSlabProperties::LoadFromFile(const std::string& path)
{
    if (path.empty())
        return false;
    // A file that is not there fails too; the failure record keeps only files that may be there.
    const bool loaded = ReadFile(path);
    if (loaded)
        m_loadFailures.Forget(path);
    else
        m_loadFailures.Remember(path);
    m_fileStamps.RenewAfterLoad(path, loaded);
    return loaded;
}

bool SDefaultSlabProperties::ReadFile(const std::string& path)
{
    if (path.empty())
        return false;
    CLocaleGuard guard("English", "English", 0);
    return FileExists(path) && ReadSlabDocument(*this, path);
}

LoadFailures::Recheck SDefaultSlabProperties::RecheckLoadFailure(const std::string& path)
{
    const LoadFailures::Recheck found =
        m_loadFailures.RecheckInto(*this, path, &SDefaultSlabProperties::ReadFile);
    if (found == LoadFailures::Recheck::Mended)
        m_fileStamps.Renew(path);
    return found;
}

void SDefaultSlabProperties::Copy(const SDefaultSlabProperties& other)
{
    LoadFailures failures = std::move(m_loadFailures);
    *this = other;
    m_loadFailures = std::move(failures);
}

bool SDefaultSlabProperties::SaveToFile(const std::string& path) const
{
    if (!CanSaveTo(path))
        return false;
    CLocaleGuard guard("English", "English", 0);
    try {
        plat::xml::Document document;
        plat::xml::Node root = document.CreateElement("Object");
        document.AppendChild(root);
        plat::xml::Node main = document.CreateElement(kMainNode);
        main.SetAttribute("ObjectSchema", plat::IntToText(Schema));
        root.AppendChild(main);
        plat::xml::Node slab = document.CreateElement(kSlabProperties);
        main.AppendChild(slab);
        const bool written =
            WriteXmlDouble("Density", Density, slab) && WriteXmlDouble("FinalDensity", FinalDensity, slab) &&
            WriteXmlDouble("Length", Length, slab) &&
            WriteXmlInt("CrossSectionType", CrossSectionType, slab) &&
            WriteXmlDouble("Diameter", Diameter, slab) && WriteXmlDouble("EdgeLength", EdgeLength, slab) &&
            WriteXmlDouble("SideLengthA", SideLengthA, slab) &&
            WriteXmlDouble("SideLengthB", SideLengthB, slab);
        if (!written || !document.Save(path))
            return false;
        m_fileStamps.Renew(path);
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool operator==(const SDefaultSlabProperties& a, const SDefaultSlabProperties& b)
{
    auto values = [](const SDefaultSlabProperties& slab) {
        return std::tie(slab.FileSchema, slab.Schema, slab.Area, slab.Density, slab.FinalDensity, slab.Length,
                        slab.EdgeLength, slab.Diameter, slab.SideLengthA, slab.SideLengthB,
                        slab.CrossSectionType);
    };
    return values(a) == values(b);
}
