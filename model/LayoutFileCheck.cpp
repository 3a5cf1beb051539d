#include "model/LayoutFileCheck.h"

#include "model/ElementFactory.h"
#include "model/Layout.h"
#include "model/LayoutDepth.h"
#include "model/MessageText.h"

#include "platform/core/ComError.h"
#include "platform/files/FileHold.h"
#include "platform/core/Strings.h"
#include "platform/store/Xml.h"

#include <algorithm>
#include <cctype>
#include <utility>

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
constexpr unsigned kTooDeep = 62991;     // "The devices of the file nest deeper than ... "%s" on."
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

// The devices of the children containers right below the node, in file order.
std::vector<plat::xml::Node> DevicesBelow(const plat::xml::Node& node)
{
    std::vector<plat::xml::Node> devices;
    for (const plat::xml::Node child : node.Children()) {
        if (!child.IsElement() || !EndsWith(child.Name(), kChildrenSuffix))
            continue;
        for (const plat::xml::Node device : child.Children()) {
            if (device.IsElement())
                devices.push_back(device);
        }
    }
    return devices;
}

// The devices below the node in file order, each with its depth (nodes above it up to the
// document). The walk keeps its own stack: the nesting comes from the file, however deep.
class DeviceWalk {
public:
    DeviceWalk(const plat::xml::Node& node, int depth) { PushBelow(node, depth); }

    bool Next(plat::xml::Node& device, int& depth)
    {
        if (m_pending.empty())
            return false;
        device = std::move(m_pending.back().first);
        depth = m_pending.back().second;
        m_pending.pop_back();
        return true;
    }
    // The devices below this one come next.
    void PushBelow(const plat::xml::Node& node, int depth)
    {
        const std::vector<plat::xml::Node> devices = DevicesBelow(node);
        for (auto it = devices.rbegin(); it != devices.rend(); ++it)
            m_pending.emplace_back(*it, depth + 2);
    }

private:
    std::vector<std::pair<plat::xml::Node, int>> m_pending;
};

int NodeDepth(const plat::xml::Node& node)
{
    int depth = 0;
    for (plat::xml::Node parent = node.Parent(); parent; parent = parent.Parent())
        ++depth;
    return depth;
}

// The devices below the node that no library registered, each once; known devices are searched on.
void CollectUnknown(const plat::xml::Node& node, std::vector<std::string>& unknown)
{
    DeviceWalk walk(node, 0);
    plat::xml::Node device;
    int depth = 0;
    while (walk.Next(device, depth)) {
        if (!IsElementTypeRegistered(device.Name())) {
            if (std::find(unknown.begin(), unknown.end(), device.Name()) == unknown.end())
                unknown.push_back(device.Name());
        } else {
            walk.PushBelow(device, depth);
        }
    }
}

struct SUnreadable {
    std::string device; // empty when every device has what it is read by
    bool tooDeep = false;
};

// The first known device of the layout that lacks what every element is read by (its name and
// schema attributes), or that lies deeper than the reader goes, by its tag. Devices are not read
// here: a file that fails otherwise is told as the layout's.
SUnreadable FirstUnreadableDevice(const plat::xml::Node& layout)
{
    const int layoutDepth = NodeDepth(layout);
    if (layoutDepth > kMaxLayoutNodeDepth)
        return {layout.Name(), true};
    DeviceWalk walk(layout, layoutDepth);
    plat::xml::Node device;
    int depth = 0;
    while (walk.Next(device, depth)) {
        if (!IsElementTypeRegistered(device.Name()))
            continue;
        if (depth > kMaxLayoutNodeDepth)
            return {device.Name(), true};
        if (!device.HasAttribute(kNameAttribute) || !device.HasAttribute(kSchemaAttribute))
            return {device.Name(), false};
        walk.PushBelow(device, depth);
    }
    return {};
}

bool ReadBytes(const std::string& path, std::string& bytes)
{
    return !plat::ReadUserFile(path, bytes);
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
        const SUnreadable unreadable = FirstUnreadableDevice(layout);
        if (unreadable.tooDeep)
            return Fill(kTooDeep, {unreadable.device});
        return Fill(kUnreadable, {unreadable.device.empty() ? std::string(kLayoutElement) : unreadable.device});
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
