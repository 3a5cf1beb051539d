#pragma once
// The value functions through which every XML file of the system stores its values: a string, a
// double or an integer as a named child element with text. Also the line-break encoding of
// multi-line texts and the element tags made from string-table entries.
//
// The read functions select the first child element of that name below the parent, hand it back
// through `child` (null when there is none) and convert its text: unchanged, atof or atoi (text that
// is no number reads as 0). A missing child gives false and leaves the value as it was.
// The write functions append a new child element to the parent (writing a name twice gives two
// elements). A null parent gives false. A COM error inside them is reported in a message box
// ("name description") and gives false.

#include "platform/store/Xml.h"

#include <stdexcept>
#include <string>
#include <string_view>

bool ReadXmlString(std::string_view name, std::string& value, plat::xml::Node& child,
                   const plat::xml::Node& parent);
bool ReadXmlDouble(std::string_view name, double& value, plat::xml::Node& child,
                   const plat::xml::Node& parent);
bool ReadXmlInt(std::string_view name, int& value, plat::xml::Node& child, const plat::xml::Node& parent);

// The same for callers that do not need the child element.
bool ReadXmlString(std::string_view name, std::string& value, const plat::xml::Node& parent);
bool ReadXmlDouble(std::string_view name, double& value, const plat::xml::Node& parent);
bool ReadXmlInt(std::string_view name, int& value, const plat::xml::Node& parent);

// A number from a file that the program computes with: like ReadXmlDouble and ReadXmlInt, but a
// value that is not finite or lies outside [min, max] throws CXmlValueError naming the value, and
// the load is refused.
class CXmlValueError : public std::runtime_error {
public:
    explicit CXmlValueError(std::string_view name);
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};
bool ReadXmlNumber(std::string_view name, double& value, const plat::xml::Node& parent, double min, double max);
// While one lives on the thread, ReadXmlDouble refuses text that reads as no finite number ("nan",
// "inf", 1e999) the way ReadXmlNumber does: layout and process files are read under one.
class CFiniteNumbersScope {
public:
    CFiniteNumbersScope();
    ~CFiniteNumbersScope();
    CFiniteNumbersScope(const CFiniteNumbersScope&) = delete;
    CFiniteNumbersScope& operator=(const CFiniteNumbersScope&) = delete;

private:
    bool m_previous = false;
};
// The name of the last value refused by ReadXmlNumber or ReadXmlCount on this thread, emptied.
std::string TakeRefusedXmlValue();
bool ReadXmlCount(std::string_view name, int& value, const plat::xml::Node& parent, int min, int max);

bool WriteXmlString(std::string_view name, std::string_view value, const plat::xml::Node& parent);
// "%.15e" with at least three exponent digits: 150 is written 1.500000000000000e+002.
bool WriteXmlDouble(std::string_view name, double value, const plat::xml::Node& parent);
// "%d"; flags are written as 0 or 1.
bool WriteXmlInt(std::string_view name, int value, const plat::xml::Node& parent);

// Every line break becomes the eight characters "0x0D0x0A": a carriage return and line feed, and a
// lone carriage return or a lone line feed (as an edit or a paste may give), each count as one.
std::string EncodeLineBreaks(std::string_view text);
// Every "0x0D0x0A" becomes a carriage return and a line feed; so does every line break the text
// holds as it stands (CR LF, a lone CR or a lone LF), as files written unencoded give.
std::string DecodeLineBreaks(std::string_view text);

// The string-table entry with every blank removed ("Measuring Point" gives MeasuringPoint).
void LoadStringNoSpaces(std::string& text, unsigned id);
std::string GetStringNoSpaces(unsigned id);
