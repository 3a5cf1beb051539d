#pragma once
// The value record of every boundary-condition quantity (a heat-transfer coefficient, an emissivity,
// a friction factor ...): undefined, a constant, a table of points, or a list of time intervals each
// with its own table. Records are plain values: copies are independent, nothing is shared.
// Also the "Value" element in which every condition kind stores each of its records.

#include "platform/store/Xml.h"

#include <string>
#include <vector>

// Kinds of dependence of a value (SConditionValue::DependencyCode).
namespace ConditionSpace {
constexpr int DEPENDENCY_UNDEFINED = -1; // state of every value of a new condition
constexpr int DEPENDENCY_NO_DATA = -2;
constexpr int DEPENDENCY_CONSTANT = 0;
constexpr int DEPENDENCY_CONSTANT_2 = 10; // a second constant code, stored like 0
constexpr int DEPENDENCY_TABLE = 1;       // the heat editor's "depending on temperature"
constexpr int DEPENDENCY_TABLE_5 = 5;
constexpr int DEPENDENCY_TABLE_15 = 15;
constexpr int DEPENDENCY_INTERVALS = 51; // list of time intervals

bool IsConstantCode(int code);
bool IsTableCode(int code);
} // namespace ConditionSpace

// One time interval of a code-51 value, with its table of points.
struct tag_INTERVAL {
    double BeginTime = 0.0;
    double EndTime = 0.0;
    std::string Name;
    std::vector<double> T; // abscissae
    std::vector<double> Y; // ordinates, as many as T

    // The number of points of the interval's table.
    int Count() const { return static_cast<int>(T.size()); }
};

struct SConditionValue {
    int DependencyCode = ConditionSpace::DEPENDENCY_UNDEFINED;
    std::string Description;
    // The constant (codes 0 and 10).
    double Value = 0.0;
    // The table (codes 1, 5, 15): T[i], Y[i] is point i; both hold the same number of values.
    std::vector<double> T;
    std::vector<double> Y;
    // The time intervals (code 51).
    std::vector<tag_INTERVAL> Intervals;

    // The number of points (codes 1, 5, 15) or of intervals (code 51); 0 for the other codes.
    int Count() const;

    // Makes the record a constant (code 0 unless given) or a point table; the description stays.
    void SetConstant(double value, int code = ConditionSpace::DEPENDENCY_CONSTANT);
    void SetTable(std::vector<double> t, std::vector<double> y, int code = ConditionSpace::DEPENDENCY_TABLE);
    // Undefined: code -1, no data; the description stays.
    void SetUndefined();
};

// Copies source into target (records are values, so this is an assignment).
void CopyConditionValue(SConditionValue& target, const SConditionValue& source);

// True when the two records are equal: same code and description (exact), and by the code: -1, -2
// always; 0, 10 the same constant; 1, 5, 15 the same points; 51 the same intervals. Another code is
// never equal. Numbers compare exactly.
bool CompareConditionValue(const SConditionValue& a, const SConditionValue& b);
// True when name (exact), begin, end and every point are equal.
bool CompareConditionInterval(const tag_INTERVAL& a, const tag_INTERVAL& b);

// Appends one "Value" element for the record to parent, named `name` in its "Name" attribute.
// False, with parent unchanged, for a code outside the known ones, a table whose T and Y differ in
// length, a number that is not finite, or any XML error.
bool WriteConditionValueXml(const plat::xml::Node& parent, const SConditionValue& value,
                            const std::string& name);

// Fills the record from one "Value" element (its "Name" is the caller's business). False when an
// attribute or child is missing, the code is unknown, a count is negative, the number of "Point" or
// "Interval" children differs from the stored count, or an "Order" is outside the table or repeated.
// The record is untouched when "Description" or "DependencyCode" is missing; after a later failure
// it keeps what was read, and the caller treats the condition as not read.
bool ReadConditionValueXml(const plat::xml::Node& valueElement, SConditionValue& value);

// One record of a condition by its name in files.
struct SNamedConditionValue {
    const char* name;
    SConditionValue* value;
};
// Reads every "Value" child of element whose "Name" equals (exactly) one of the names into that
// record; other names are skipped, a later child replaces an earlier one. False at the first record
// that does not read; a child without "Name" throws plat::ComError (the condition is not read).
bool ReadNamedConditionValues(const plat::xml::Node& element, const std::vector<SNamedConditionValue>& values);
