#pragma once
// Text helpers of the program's windows (the string table's "%s" fields are filled by
// plat::FillFields and plat::LoadStringFilled).

#include <string>

// Whether the text ends with the end given, compared exactly.
bool EndsWith(const std::string& text, const std::string& end);
