// The schematic of the shipped layouts in the Layout Manager: every saved device is drawn with a
// visible extent, names fit their symbol (cut, the full name in the tool tip).

#include "AppTestSupport.h"

#include "app/LayoutDoc.h"
#include "app/LayoutView.h"

#include "model/Layout.h"
#include "model/LayoutElementRow.h"
#include "model/base/Helpers.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/GdiConvert.h"

#include <QImage>
#include <QPainter>

#include <set>

using namespace apptest;

namespace {

// Sets the shipped layouts before the tests, which compare two trees: the rows of the document,
// which hold what is drawn, and the layout, which holds what exists. Open loads a file and leaves
// its document in doc, which is not owned here and is good only until the next Open replaces it.
struct SchematicTest : AppFixture {
    CLayoutDoc* doc = nullptr;
    void SetUp() override
    {
        AppFixture::SetUp();
        // Has to be set before Start, which creates the program with it.
        makeApp = [] { return std::make_unique<CZorApp>(); };
        ASSERT_TRUE(Start());
        frame()->GetMainWindow()->resize(1400, 900);
    }
    CLayoutView* Open(const std::string& name)
    {
        // EXPECT rather than ASSERT, which returns without a value and so does not compile in a
        // function returning a pointer. The callers assert on the result instead.
        EXPECT_NE(app->OpenDocumentFile(data + "/Layouts/" + name), nullptr);
        doc = dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc"));
        if (!doc)
            return nullptr;
        auto* view = dynamic_cast<CLayoutView*>(doc->GetFirstView());
        // Run by hand, so the rows and the extents are up to date when the tests read them right
        // after, without waiting for events.
        view->OnUpdate(nullptr, 0, nullptr);
        return view;
    }
};

// The elements the rows draw, from the row down.
void CollectDrawn(const CLayoutElementRow& row, std::set<const CLayoutElement*>& drawn)
{
    for (int i = 0; i < row.GetElementCount(); ++i) {
        const CLayoutElement* element = row.GetElement(i);
        drawn.insert(element);
        // An element may hold rows of its own, so rows and elements alternate down the tree; the
        // recursion ends at elements without rows.
        for (int r = 0; r < element->GetRowCount(); ++r)
            CollectDrawn(*element->GetRow(r), drawn);
    }
}

// Every device of the tree that is not drawn, or drawn without extent.
std::vector<std::string> Undrawn(const CLayoutElement& element, const std::set<const CLayoutElement*>& drawn)
{
    std::vector<std::string> missing;
    // The rollers under a device are its transport, drawn as the device's base line.
    if (element.IsOfKind(ElementKind::Roller) || element.IsOfKind(ElementKind::WaterBoxRoller))
        return missing;
    // An element that is not drawn is reported as such and its extent is not looked at. A drawn
    // one needs 4 by 4 at least: 3 wide and 20 high is reported as "3x20".
    if (!drawn.count(&element))
        missing.push_back(element.GetTypeName() + " '" + element.GetName() + "' not drawn");
    else if (element.GetWidth() < 4 || element.GetHeight() < 4)
        missing.push_back(element.GetTypeName() + " '" + element.GetName() + "' " +
                          std::to_string(element.GetWidth()) + "x" + std::to_string(element.GetHeight()));
    // The children are checked even when their parent failed, so one run names all the devices
    // concerned.
    for (int i = 0; i < element.GetChildCount(); ++i) {
        for (const std::string& more : Undrawn(*element.GetChild(i), drawn))
            missing.push_back(more);
    }
    return missing;
}

TEST_F(SchematicTest, EveryShippedDeviceIsDrawnWithAVisibleExtent)
{
    for (const char* name :
         {"WireRodMill_WIRE.lay", "LineDevices_WIRE.lay", "BarMill_BAR.lay", "Example_WIRE.lay"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(Open(name), nullptr);
        std::set<const CLayoutElement*> drawn;
        CollectDrawn(doc->GetRow(), drawn);
        // Compared with an empty list, not just tested for emptiness, so that a failure prints the
        // devices.
        EXPECT_EQ(Undrawn(doc->GetLayout(), drawn), std::vector<std::string>{});
    }
}

TEST_F(SchematicTest, EveryInsertedDeviceIsDrawnAndStaysSoThroughItsFile)
{
    ASSERT_NE(Open("Example_WIRE.lay"), nullptr);
    doc->NewLayout(LayoutWireRod);
    const unsigned commands[] = {32780, 32850, 32791, 32792, 32789, 32793, 32790, 32997, 33000, 33004};
    // The devices with a layout dialog of their own are confirmed with their lengths.
    ModalScript script;
    for (int i = 0; i < 4; ++i)
        script.Then(ConfirmLayoutDialog);
    for (unsigned command : commands) {
        CLayout& layout = doc->GetLayout();
        if (CLayoutElement* selected = layout.FindSelected())
            selected->SetSelected(0);
        // The selection moves to the last top-level element before each insertion, the old one
        // having been cleared so that only one is selected. The new layout must already have an
        // element, or the index would be -1.
        layout.GetChild(layout.GetChildCount() - 1)->SetSelected(1);
        doc->InsertDevice(command);
    }
    auto* view = dynamic_cast<CLayoutView*>(doc->GetFirstView());
    view->OnUpdate(nullptr, 0, nullptr);
    std::set<const CLayoutElement*> drawn;
    CollectDrawn(doc->GetRow(), drawn);
    EXPECT_EQ(Undrawn(doc->GetLayout(), drawn), std::vector<std::string>{});
    const std::string path = data + "/Layouts/Inserted_WIRE.lay";
    ASSERT_TRUE(doc->GetLayout().SaveToFile(path));
    ASSERT_NE(Open("Inserted_WIRE.lay"), nullptr);
    // The pointers belong to the layout that Open has just replaced. Left in the set, one could
    // match a new element at the same address and pass it as drawn.
    drawn.clear();
    CollectDrawn(doc->GetRow(), drawn);
    EXPECT_EQ(Undrawn(doc->GetLayout(), drawn), std::vector<std::string>{});
}

TEST_F(SchematicTest, NamesFitTheirSymbolAndTheToolTipGivesThemWhole)
{
    CLayoutView* view = Open("BarMill_BAR.lay");
    ASSERT_NE(view, nullptr);
    // Used only to measure text, nothing is painted, so one pixel is enough.
    QImage image(1, 1, QImage::Format_ARGB32);
    QPainter painter(&image);
    plat::DC dc(painter);
    LOGFONT font; // the names' font
    font.lfHeight = 16;
    font.lfWeight = FW_BOLD;
    plat::SetFaceName(font, "System");
    dc.SelectFont(font);
    std::set<const CLayoutElement*> drawn;
    CollectDrawn(doc->GetRow(), drawn);
    for (const CLayoutElement* element : drawn) {
        const std::string shown = FitTextToWidth(dc, element->GetName(), element->GetWidth());
        // The dots are never cut, so a symbol narrower than "..." cannot hold any shortened name
        // and is left out.
        if (dc.GetTextExtent("...").width() <= element->GetWidth()) {
            EXPECT_LE(dc.GetTextExtent(shown).width(), element->GetWidth()) << element->GetName();
        }
        if (shown != element->GetName()) {
            EXPECT_EQ(shown.substr(shown.size() - 3), "...");
        }
    }
    // "Reheating furnace" is wider than the furnace: cut, and whole in the tool tip.
    const CLayoutElement* furnace = doc->GetLayout().GetChild(0);
    ASSERT_EQ(furnace->GetName(), "Reheating furnace");
    EXPECT_NE(FitTextToWidth(dc, furnace->GetName(), furnace->GetWidth()), furnace->GetName());
    const QPoint inside(furnace->GetX() + furnace->GetWidth() / 2, furnace->GetY());
    // The element lies in layout coordinates while the tool tip is asked for in those of the
    // window: with the view scrolled by 100, a point at 300 is asked for at 200.
    EXPECT_EQ(view->GetToolTipText(inside - view->GetScrollPosition()), "Reheating furnace");
    EXPECT_EQ(view->GetToolTipText(QPoint(5, 5)), "");
    // Cut by whole characters.
    EXPECT_EQ(FitTextToWidth(dc, "\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84\xC3\x84",
                             dc.GetTextExtent("\xC3\x84...").width()),
              "\xC3\x84...");
    // The longest start that leaves room, as taking off one character at a time finds it.
    auto stepwise = [&dc](const std::string& text, int width) {
        if (dc.GetTextExtent(text).width() <= width)
            return text;
        std::string cut = text;
        while (!cut.empty() && dc.GetTextExtent(cut + "...").width() > width) {
            // Takes off one whole UTF-8 character: first the continuation bytes (10xxxxxx), then
            // the byte that leads them. For C3 84, 84 goes here and C3 below. Stray continuation
            // bytes can use up the string, hence both checks for empty.
            while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80)
                cut.pop_back();
            if (!cut.empty())
                cut.pop_back();
        }
        // When nothing fits, the dots alone remain, even if they are wider than the width: "x" at
        // width -2 gives "...".
        return cut + "...";
    };
    // Besides plain names: the empty one, two- and three-byte characters, right-to-left text, and
    // invalid UTF-8 that starts with continuation bytes and ends in a lead byte without its
    // follower.
    const std::string names[] = {"",
                                 "x",
                                 "Reheating furnace",
                                 "Walzger\xC3\xBCst 12 \xE2\x80\x93 \xC3\x96lk\xC3\xBChlung",
                                 "\xD7\xA7\xD7\x95\xD7\xA8\xD7\xA8 150",
                                 "\x80\x80stray bytes\xC3"};
    // The widths run from below zero to just past the full name, so each name passes through dots
    // alone, every cut and uncut.
    for (const std::string& name : names)
        for (int width = -2; width <= dc.GetTextExtent(name).width() + 2; ++width) {
            SCOPED_TRACE(name + " in " + std::to_string(width));
            EXPECT_EQ(FitTextToWidth(dc, name, width), stepwise(name, width));
        }
}

} // namespace
