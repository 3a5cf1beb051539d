#pragma once
// Message and title texts of the string table whose fields are "%s": the fields are filled in
// order with the texts given, taken as they are (a '%' in a file name is no field), "%%" is a
// percent sign. Never a printf with a user's text as format.

#include <string>
#include <vector>

std::string FormatFields(const std::string& format, const std::vector<std::string>& texts);
// The same with string `id` as the format.
std::string FormatStringFields(unsigned id, const std::vector<std::string>& texts);

// Whether the text ends with the end given, compared exactly.
bool EndsWith(const std::string& text, const std::string& end);
