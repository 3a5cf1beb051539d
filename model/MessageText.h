#pragma once
// Messages of the string table with their fields filled in.

#include <string>
#include <string_view>

// The message with the first occurrence of the field ("%s", "%.3f") replaced by the text; the
// message unchanged when it has no such field.
std::string FillMessageField(std::string message, std::string_view field, std::string_view text);
// The string-table message with its "%s" filled in.
std::string LoadMessage(unsigned id, std::string_view text);
