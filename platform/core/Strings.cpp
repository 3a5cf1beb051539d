#include "platform/core/Strings.h"

#include "platform/core/TextFit.h"

#include <cstddef>
#include <unordered_map>

// The table file is linked in as bytes; see the OBJECT_DEPENDS in CMakeLists.txt. The labels are
// local to this object (no .global), so every library built from this file keeps its own table,
// and the chart control's table never clashes with the program's when both are in one process.
__asm__(".section .rodata\n"
        ".balign 16\n"
        "varosk_strings_tsv_begin:\n"
        ".incbin \"" VAROSK_STRINGS_TSV "\"\n"
        "varosk_strings_tsv_end:\n"
        ".byte 0\n"
        ".previous\n");

extern "C" const char varosk_strings_tsv_begin[];
extern "C" const char varosk_strings_tsv_end[];

namespace plat {

namespace {

std::string Unescape(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char next = s[++i];
        switch (next) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default:
            out += '\\';
            out += next;
        }
    }
    return out;
}

const std::unordered_map<unsigned, std::string>& Table()
{
    static const std::unordered_map<unsigned, std::string> table = [] {
        std::unordered_map<unsigned, std::string> map;
        for (auto& [id, text] : StringTableEntries())
            map.emplace(id, std::move(text));
        return map;
    }();
    return table;
}

} // namespace

std::vector<std::pair<unsigned, std::string>> ParseStringTable(const std::string& text)
{
    std::vector<std::pair<unsigned, std::string>> entries;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::size_t tab = line.find('\t');
        if (tab == 0 || tab == std::string::npos || tab > 9)
            continue;
        unsigned id = 0;
        bool digits = true;
        for (std::size_t i = 0; i < tab; ++i) {
            if (line[i] < '0' || line[i] > '9') {
                digits = false;
                break;
            }
            id = id * 10 + static_cast<unsigned>(line[i] - '0');
        }
        if (!digits)
            continue;
        entries.emplace_back(id, Unescape(line.substr(tab + 1)));
    }
    return entries;
}

std::vector<std::pair<unsigned, std::string>> StringTableEntries()
{
    return ParseStringTable(std::string(varosk_strings_tsv_begin, varosk_strings_tsv_end));
}

std::string LoadString(unsigned id)
{
    auto it = Table().find(id);
    return it == Table().end() ? std::string() : it->second;
}

std::string FillFields(const std::string& format, const std::vector<std::string>& texts)
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 's') {
                if (next < texts.size())
                    out += IsolatedField(texts[next]);
                ++next;
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

std::string LoadStringFilled(unsigned id, const std::vector<std::string>& texts)
{
    return FillFields(LoadString(id), texts);
}

bool HasString(unsigned id) { return Table().count(id) != 0; }

} // namespace plat
