#pragma once
// Texts of the string table as the framework uses them: the prompt and tool tip of a command, and
// messages with "%1", "%2" ... fields.

#include <string>
#include <vector>

namespace plat {

// The status-bar prompt and the tool tip of a command: its string-table text before and after the
// first "\n" (an id without a string has neither).
std::string CommandPrompt(unsigned id);
std::string CommandToolTip(unsigned id);

// The text with "%1" .. "%9" replaced by the arguments (a field without an argument is left out),
// each isolated where it could turn the words around it, as FillFields does.
std::string FormatText(const std::string& text, const std::vector<std::string>& args);
// The same with a string-table text.
std::string FormatString(unsigned id, const std::vector<std::string>& args);

} // namespace plat
