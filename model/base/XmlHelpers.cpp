#include "model/base/XmlHelpers.h"

#include "platform/core/MessageBox.h"
#include "platform/core/NumberText.h"
#include "platform/core/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

constexpr std::string_view kEncodedLineBreak = "0x0D0x0A";

// The last value refused on this thread, and whether ReadXmlDouble refuses non-finite text.
thread_local std::string g_refusedValue;
thread_local bool g_finiteNumbers = false;

void ReportComError(std::string_view name, const plat::ComError& error)
{
    plat::MessageBox(std::string(name) + " " + error.Description(), MB_OK);
}

template <class Store>
bool ReadXmlText(std::string_view name, plat::xml::Node& child, const plat::xml::Node& parent, Store store)
{
    child = plat::xml::Node();
    if (!parent)
        return false;
    try {
        child = parent.FirstChildElement(name);
        if (!child)
            return false;
        store(child.Text());
        return true;
    } catch (const plat::ComError& error) {
        ReportComError(name, error);
        return false;
    }
}

bool WriteXmlText(std::string_view name, std::string_view text, const plat::xml::Node& parent)
{
    if (!parent)
        return false;
    try {
        plat::xml::Node element = parent.OwnerDocument().CreateElement(name);
        element.SetText(text);
        parent.AppendChild(element);
        return true;
    } catch (const plat::ComError& error) {
        ReportComError(name, error);
        return false;
    }
}

} // namespace

bool ReadXmlString(std::string_view name, std::string& value, plat::xml::Node& child,
                   const plat::xml::Node& parent)
{
    return ReadXmlText(name, child, parent, [&](std::string text) { value = std::move(text); });
}

bool ReadXmlDouble(std::string_view name, double& value, plat::xml::Node& child,
                   const plat::xml::Node& parent)
{
    std::string text;
    if (!ReadXmlText(name, child, parent, [&](std::string read) { text = std::move(read); }))
        return false;
    if (g_finiteNumbers && !std::isfinite(std::strtod(text.c_str(), nullptr)))
        throw CXmlValueError(name);
    value = plat::TextToDouble(text);
    return true;
}

bool ReadXmlInt(std::string_view name, int& value, plat::xml::Node& child, const plat::xml::Node& parent)
{
    return ReadXmlText(name, child, parent, [&](const std::string& text) { value = plat::TextToInt(text); });
}

bool ReadXmlString(std::string_view name, std::string& value, const plat::xml::Node& parent)
{
    plat::xml::Node child;
    return ReadXmlString(name, value, child, parent);
}

bool ReadXmlDouble(std::string_view name, double& value, const plat::xml::Node& parent)
{
    plat::xml::Node child;
    return ReadXmlDouble(name, value, child, parent);
}

CFiniteNumbersScope::CFiniteNumbersScope() : m_previous(g_finiteNumbers)
{
    g_finiteNumbers = true;
}

CFiniteNumbersScope::~CFiniteNumbersScope()
{
    g_finiteNumbers = m_previous;
}

CXmlValueError::CXmlValueError(std::string_view name)
    : std::runtime_error("the value " + std::string(name) + " is out of its range"), m_name(name)
{
    g_refusedValue = m_name;
}

std::string TakeRefusedXmlValue()
{
    return std::exchange(g_refusedValue, std::string());
}

bool ReadXmlNumber(std::string_view name, double& value, const plat::xml::Node& parent, double min, double max)
{
    std::string text;
    if (!ReadXmlString(name, text, parent))
        return false;
    // TextToDouble reads "nan" and "inf" as 0; the text is checked as it stands.
    const double number = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(number) || number < min || number > max)
        throw CXmlValueError(name);
    value = plat::TextToDouble(text);
    return true;
}

bool ReadXmlCount(std::string_view name, int& value, const plat::xml::Node& parent, int min, int max)
{
    double number = 0.0;
    if (!ReadXmlNumber(name, number, parent, min, max))
        return false;
    value = static_cast<int>(number);
    return true;
}

bool ReadXmlInt(std::string_view name, int& value, const plat::xml::Node& parent)
{
    plat::xml::Node child;
    return ReadXmlInt(name, value, child, parent);
}

bool WriteXmlString(std::string_view name, std::string_view value, const plat::xml::Node& parent)
{
    return WriteXmlText(name, value, parent);
}

bool WriteXmlDouble(std::string_view name, double value, const plat::xml::Node& parent)
{
    return WriteXmlText(name, plat::DoubleToText(value), parent);
}

bool WriteXmlInt(std::string_view name, int value, const plat::xml::Node& parent)
{
    return WriteXmlText(name, plat::IntToText(value), parent);
}

std::string EncodeLineBreaks(std::string_view text)
{
    std::string encoded;
    encoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            encoded += kEncodedLineBreak;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            encoded += c;
        }
    }
    return encoded;
}

std::string DecodeLineBreaks(std::string_view text)
{
    // A text stored unencoded (an older file, a file edited by hand) holds its line breaks as they
    // are, and the XML reader hands a CR LF there back as a lone LF: each reads as CR LF too.
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (text.substr(i, kEncodedLineBreak.size()) == kEncodedLineBreak) {
            decoded += "\r\n";
            i += kEncodedLineBreak.size() - 1;
        } else if (c == '\r' || c == '\n') {
            decoded += "\r\n";
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            decoded += c;
        }
    }
    return decoded;
}

void LoadStringNoSpaces(std::string& text, unsigned id)
{
    text = plat::LoadString(id);
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
}

std::string GetStringNoSpaces(unsigned id)
{
    std::string text;
    LoadStringNoSpaces(text, id);
    return text;
}
