#pragma once
// The main program's string table (resources/strings.tsv, compiled into the program).

#include <string>
#include <utility>
#include <vector>

namespace plat {

// The text of a string id; an unknown id gives an empty string.
std::string LoadString(unsigned id);

// Message and title texts whose fields are "%s": the fields are filled in order with the texts
// given, taken as they are (a '%' in a file name is no field, nor is a "%s" in a text given), "%%" is
// a percent sign, and a field without a text is left out. Never a printf with a user's text as
// format. A text that could turn the words around it (a name that holds a right-to-left override,
// say) is isolated in its field (IsolatedIfDirectional), so the sentence reads as written.
std::string FillFields(const std::string& format, const std::vector<std::string>& texts);
// The same with the text of string `id` as the format.
std::string LoadStringFilled(unsigned id, const std::vector<std::string>& texts);

// Whether the table holds the id at all (an entry may hold an empty text).
bool HasString(unsigned id);

// Every entry in file order, duplicates included, for checks of the table itself.
std::vector<std::pair<unsigned, std::string>> StringTableEntries();

// Parses table text (one "id<TAB>escaped text" line per entry) into entries; lines that do not
// start with a decimal id and a tab are ignored. Exposed for tests of the escaping rules.
std::vector<std::pair<unsigned, std::string>> ParseStringTable(const std::string& text);

} // namespace plat
