#include "model/LayoutFileCheck.h"

#include "model/ElementFactory.h"
#include "model/Layout.h"
#include "model/MessageText.h"

#include "platform/core/ComError.h"
#include "platform/core/Strings.h"
#include "platform/core/Xml.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace {

constexpr unsigned kCannotOpen = 61773;    // "The file cannot be opened."
constexpr unsigned kEmpty = 61774;         // "The file is empty."
constexpr unsigned kXmlError = 61775;      // "XML error on line %s: %s"
constexpr unsigned kMissing = 61776;       // "The element "%s" is missing."
constexpr unsigned kUnreadable = 61777;    // "The data of the element "%s" cannot be read."
constexpr unsigned kLayoutReadError = 374; // "Error when reading the Layout %s !"
constexpr unsigned kProcessReadError = 61772;
constexpr unsigned kPartlyRead = 61778;
constexpr unsigned kNotAProcess = 62811; // "The file holds no process technology: ..."
constexpr const char* kDocumentElement = "Object";
constexpr const char* kLayoutElement = "Layout";
constexpr const char* kChildrenSuffix = "Children";
constexpr const char* kNameAttribute = "Name";
constexpr const char* kSchemaAttribute = "ObjectSchema";

std::string Fill(unsigned id, std::vector<std::string> fields)
{
    std::string message = plat::LoadString(id);
    for (const std::string& field : fields)
        message = FillMessageField(std::move(message), "%s", field);
    return message;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The parser's message with "(at byte N)" told as the line of that byte.
std::string XmlErrorText(const std::string& bytes, std::string error)
{
    std::size_t line = 1;
    const std::string marker = " (at byte ";
    const std::size_t at = error.find(marker);
    if (at != std::string::npos) {
        const std::size_t offset = std::strtoull(error.c_str() + at + marker.size(), nullptr, 10);
        line += static_cast<std::size_t>(
            std::count(bytes.begin(),
                       bytes.begin() + static_cast<std::ptrdiff_t>(std::min(offset, bytes.size())), '\n'));
        error.erase(at);
    }
    return Fill(kXmlError, {std::to_string(line), error});
}

// The devices of the children containers below the node; known devices are searched on.
void CollectUnknown(const plat::xml::Node& node, std::vector<std::string>& unknown)
{
    for (const plat::xml::Node child : node.Children()) {
        if (!child.IsElement())
            continue;
        if (EndsWith(child.Name(), kChildrenSuffix)) {
            for (const plat::xml::Node device : child.Children()) {
                if (!device.IsElement())
                    continue;
                if (!IsElementTypeRegistered(device.Name())) {
                    if (std::find(unknown.begin(), unknown.end(), device.Name()) == unknown.end())
                        unknown.push_back(device.Name());
                } else {
                    CollectUnknown(device, unknown);
                }
            }
        }
    }
}

// The first known device below the node that lacks what every element is read by (its name and
// schema attributes), by its tag; empty when none does. Devices are not read here: a file that
// fails deeper is told as the layout's.
std::string FirstUnreadableDevice(const plat::xml::Node& node)
{
    for (const plat::xml::Node child : node.Children()) {
        if (!child.IsElement() || !EndsWith(child.Name(), kChildrenSuffix))
            continue;
        for (const plat::xml::Node device : child.Children()) {
            if (!device.IsElement() || !IsElementTypeRegistered(device.Name()))
                continue;
            if (!device.HasAttribute(kNameAttribute) || !device.HasAttribute(kSchemaAttribute))
                return device.Name();
            const std::string inner = FirstUnreadableDevice(device);
            if (!inner.empty())
                return inner;
        }
    }
    return std::string();
}

bool ReadBytes(const std::string& path, std::string& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Why the file does not read as a layout, or as a process; empty when it does.
std::string DescribeProblem(const std::string& path, bool process)
{
    std::string bytes;
    if (path.empty() || !ReadBytes(path, bytes))
        return plat::LoadString(kCannotOpen);
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char c) { return std::isspace(static_cast<unsigned char>(c)); }))
        return plat::LoadString(kEmpty);
    plat::xml::Document document;
    if (!document.LoadFromMemory(bytes))
        return XmlErrorText(bytes, document.LastError());
    if (!document.DocumentElement() || document.DocumentElement().Name() != kDocumentElement)
        return Fill(kMissing, {kDocumentElement});
    const plat::xml::Node layout = document.FindFirst(kLayoutElement);
    if (!layout)
        return Fill(kMissing, {kLayoutElement});
    CLayout probe;
    if (!probe.LoadFromFile(path)) {
        const std::string device = FirstUnreadableDevice(layout);
        return Fill(kUnreadable, {device.empty() ? std::string(kLayoutElement) : device});
    }
    // Opened as a process, a file without the process's technology would calculate nothing.
    if (process && !probe.GetLayoutTechnology())
        return plat::LoadString(kNotAProcess);
    return std::string();
}

} // namespace

std::string DescribeLayoutFileProblem(const std::string& path)
{
    return DescribeProblem(path, false);
}

std::string DescribeProcessFileProblem(const std::string& path)
{
    return DescribeProblem(path, true);
}

std::vector<std::string> UnknownDevicesOf(const std::string& path)
{
    std::vector<std::string> unknown;
    plat::xml::Document document;
    try {
        if (!document.Load(path))
            return unknown;
        if (const plat::xml::Node layout = document.FindFirst(kLayoutElement))
            CollectUnknown(layout, unknown);
    } catch (const plat::ComError&) {
    }
    return unknown;
}

std::string FileReadErrorMessage(const std::string& path, bool process)
{
    std::string message = LoadMessage(process ? kProcessReadError : kLayoutReadError, path);
    const std::string reason = process ? DescribeProcessFileProblem(path) : DescribeLayoutFileProblem(path);
    return reason.empty() ? message : message + "\n" + reason;
}

std::string PartlyReadMessage(const std::string& path)
{
    std::string devices;
    for (const std::string& device : UnknownDevicesOf(path))
        devices += (devices.empty() ? "" : ", ") + device;
    return Fill(kPartlyRead, {path, devices});
}
