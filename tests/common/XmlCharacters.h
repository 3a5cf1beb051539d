#pragma once
// What a strict XML 1.0 reader refuses in a document's characters, which pugixml takes as they are:
// every name, text and attribute value, with its references decoded, must be UTF-8 of characters
// of XML's Char production (tab, line feed, carriage return, U+0020 to U+D7FF, U+E000 to U+FFFD and
// U+10000 to U+10FFFF).

#include <pugixml.hpp>

#include <cstdio>
#include <string>
#include <string_view>

namespace testsupport {

// The first character of the text that XML cannot hold, as "U+0001 at byte 4"; empty when there is
// none.
inline std::string FirstNonXmlCharacter(std::string_view text)
{
    const auto describe = [](const char* what, std::size_t at, unsigned long code) {
        char line[64];
        std::snprintf(line, sizeof line, what, code, static_cast<unsigned long>(at));
        return std::string(line);
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >> 5 == 0x6 ? 2 : lead >> 4 == 0xE ? 3 : lead >> 3 == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return describe("byte 0x%02lX at byte %lu", i, lead);
        unsigned long code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return describe("byte 0x%02lX at byte %lu", i, lead);
            code = (code << 6) | (next & 0x3F);
        }
        const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
        const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                             (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (code < least[length] || !allowed)
            return describe("U+%04lX at byte %lu", i, code);
        i += length;
    }
    return std::string();
}

// The first name, text or attribute value of the XML bytes that holds what XML cannot, with where it
// stands; "not read: ..." for bytes that are no XML at all; empty when every character may be there.
inline std::string FirstNonXmlText(std::string_view bytes)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result read =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_full, pugi::encoding_utf8);
    if (!read)
        return std::string("not read: ") + read.description();
    std::string found;
    struct Walker : pugi::xml_tree_walker {
        std::string* found;
        bool for_each(pugi::xml_node& node) override
        {
            const auto look = [&](const char* what, const char* text) {
                const std::string flaw = FirstNonXmlCharacter(text);
                if (!flaw.empty())
                    *found = flaw + " in the " + what + " \"" + text + "\" of <" + node.name() + ">";
                return flaw.empty();
            };
            if (!look("name", node.name()) || !look("value", node.value()))
                return false;
            for (const pugi::xml_attribute a : node.attributes()) {
                if (!look("attribute name", a.name()) || !look("attribute value", a.value()))
                    return false;
            }
            return true;
        }
    } walker;
    walker.found = &found;
    doc.traverse(walker);
    return found;
}

} // namespace testsupport
