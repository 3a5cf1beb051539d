// Every text a user can type on several lines (the descriptions of layouts, technologies,
// heat-transfer sets, database records, cover items and conditions) is stored with its line breaks
// encoded and reads back with the lines as typed; a file holding them unencoded reads the same.

#include "model/Layout.h"
#include "model/LayoutHtcGroup.h"
#include "model/Technology.h"

#include "conditions/Contact.h"
#include "conditions/Heat.h"
#include "conditions/Motion.h"
#include "conditions/PressureTension.h"
#include "materials/MechCorrections.h"
#include "materials/SlabRecord.h"
#include "materials/SteelRecord.h"
#include "materials/TtdCorrections.h"
#include "thermal/HtcItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using plat::xml::Node;

// One place that stores a multi-line text: it writes an object holding the text into an element
// and reads the text back from that element of a reloaded file.
struct Place {
    const char* name;
    std::function<bool(const Node& element, const std::string& text)> write;
    std::function<bool(const Node& element, std::string& text)> read;
    // How a file that holds its texts unencoded writes a CR LF and an LF there: as they are in an
    // element's text, escaped in an attribute.
    const char* rawCrLf;
    const char* rawLf;
};

template <class Record> Place RecordPlace(const char* name)
{
    return {name,
            [](const Node& element, const std::string& text) {
                Record record;
                record.Description = text;
                return record.SaveXml(element);
            },
            [](const Node& element, std::string& text) {
                Record record;
                const bool read = record.LoadXml(element);
                text = record.Description;
                return read;
            },
            "\r\n", "\n"};
}

// A condition of the kind, made writable by `complete` (a motion and a contact need a code).
template <class Condition> Place ConditionPlace(const char* name, void (*complete)(Condition&))
{
    return {name,
            [complete](const Node& element, const std::string& text) {
                Condition condition;
                complete(condition);
                condition.Name = "C";
                condition.Description = text;
                return condition.WriteXml(element);
            },
            [](const Node& element, std::string& text) {
                bool read = false;
                const Condition condition(element.FirstChild(), &read);
                text = condition.Description;
                return read;
            },
            "&#13;&#10;", "&#10;"};
}

// A layout root with one heat-transfer set, as layout and process files and the database of
// heat-transfer sets hold it.
std::unique_ptr<CLayout> MakeLayout()
{
    auto layout = std::make_unique<CLayout>();
    layout->SetName("Line");
    layout->SetLayoutID("20240102030405");
    layout->CreateDefaultHtcGroup();
    return layout;
}

bool ReadLayout(const Node& element, const std::function<std::string(const CLayout&)>& text,
                std::string& read)
{
    CLayout layout;
    const bool ok = layout.ReadXml(element.FirstChildElement("Layout"));
    read = text(layout);
    return ok;
}

CLayoutHtcGroup* SetOf(const CLayout& layout)
{
    return dynamic_cast<CLayoutHtcGroup*>(layout.GetCurrentHtcGroup());
}

std::vector<Place> Places()
{
    return {
        {"layout",
         [](const Node& element, const std::string& text) {
             std::unique_ptr<CLayout> layout = MakeLayout();
             layout->SetDescription(text);
             return layout->WriteXml(element);
         },
         [](const Node& element, std::string& text) {
             return ReadLayout(
                 element, [](const CLayout& layout) { return layout.GetDescription(); }, text);
         },
         "\r\n", "\n"},
        {"heat-transfer set of a layout",
         [](const Node& element, const std::string& text) {
             std::unique_ptr<CLayout> layout = MakeLayout();
             SetOf(*layout)->Description = text;
             return layout->WriteXml(element);
         },
         [](const Node& element, std::string& text) {
             return ReadLayout(
                 element,
                 [](const CLayout& layout) { return SetOf(layout) ? SetOf(layout)->Description : "?"; },
                 text);
         },
         "\r\n", "\n"},
        {"heat-transfer set",
         [](const Node& element, const std::string& text) {
             CLayoutHtcGroup set;
             set.Description = text;
             return set.WriteXml(element);
         },
         [](const Node& element, std::string& text) {
             CLayoutHtcGroup set;
             const bool read = set.ReadXml(element);
             text = set.Description;
             return read;
         },
         "\r\n", "\n"},
        {"technology",
         [](const Node& element, const std::string& text) {
             CTechnology technology;
             technology.SetDescription(text);
             return technology.SaveXml(element);
         },
         [](const Node& element, std::string& text) {
             CTechnology technology;
             const bool read = technology.LoadXml(element);
             text = technology.GetDescription();
             return read;
         },
         "\r\n", "\n"},
        RecordPlace<CSteelDbRecord>("steel"),
        RecordPlace<CSlabDbRecord>("slab"),
        RecordPlace<CMetCorrections>("mechanical properties corrections"),
        RecordPlace<CKavrinCorrections>("HCT diagram corrections"),
        {"cover item",
         [](const Node& element, const std::string& text) {
             CHtcGroupStelmorOpenCoverItem item;
             item.SetDescription(text);
             return item.WriteXml(element);
         },
         [](const Node& element, std::string& text) {
             CHtcGroupStelmorOpenCoverItem item;
             const bool read = item.ReadXml(element);
             text = item.GetDescription();
             return read;
         },
         "\r\n", "\n"},
        ConditionPlace<CHeat>("heat condition", [](CHeat&) {}),
        ConditionPlace<CMotion>("motion condition", [](CMotion& motion) { motion.MotionCode = 0; }),
        ConditionPlace<CContact>("contact condition", [](CContact& contact) { contact.ContactCode = 0; }),
        ConditionPlace<CPressureTension>("pressure or tension condition", [](CPressureTension&) {}),
    };
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

TEST(MultiLineTexts, AreStoredWithTheirLineBreaksEncodedAndReadBackAsTyped)
{
    const struct {
        const char* typed;
        const char* stored;
        const char* readBack;
    } texts[] = {
        {"Line one\r\nLine two", "Line one0x0D0x0ALine two", "Line one\r\nLine two"},
        {"lone\nfeed", "lone0x0D0x0Afeed", "lone\r\nfeed"},
        {"above\r\n\r\nbelow", "above0x0D0x0A0x0D0x0Abelow", "above\r\n\r\nbelow"},
    };
    const std::string declaration = "<?xml version='1.0'?>\r\n";
    for (const Place& place : Places()) {
        for (const auto& text : texts) {
            SCOPED_TRACE(std::string(place.name) + ": " + text.stored);
            plat::xml::Document document;
            const Node root = document.AppendChild(document.CreateElement("R"));
            ASSERT_TRUE(place.write(root, text.typed));
            const std::string bytes = document.SaveToString();
            EXPECT_NE(bytes.find(text.stored), std::string::npos) << bytes;
            EXPECT_EQ(bytes.find_first_of("\r\n", declaration.size()), std::string::npos) << bytes;
            EXPECT_EQ(bytes.find("&#1"), std::string::npos) << bytes;

            // Saved and reloaded; then as a file that held the breaks as they are.
            const std::string files[] = {
                bytes,
                Replace(bytes, "0x0D0x0A", place.rawCrLf),
                Replace(bytes, "0x0D0x0A", place.rawLf),
            };
            for (const std::string& file : files) {
                plat::xml::Document reloaded;
                ASSERT_TRUE(reloaded.LoadFromMemory(file)) << reloaded.LastError();
                std::string read;
                EXPECT_TRUE(place.read(reloaded.DocumentElement(), read)) << file;
                EXPECT_EQ(read, text.readBack) << file;
            }
        }
    }
}

} // namespace
