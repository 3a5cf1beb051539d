// The Layout Manager: new layouts, the enabling of its commands, insertion, cut, copy, paste,
// delete and undo, the description, rename, duplicate, delete and save of the file, the question
// before a modified layout is closed, the bars and panes of the layout type, and the view's click,
// double click, scroll area and printing.

#include "AppTestSupport.h"

#include "app/LayoutDoc.h"
#include "app/LayoutView.h"
#include "app/TextFormat.h"
#include "dialogs/NameDialogs.h"
#include "tests/dialogs/DialogTestSupport.h"

#include "model/ElementFactory.h"
#include "model/Layout.h"
#include "model/LayoutElementRow.h"
#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/Mapping.h"
#include "platform/ui/CommonDialogs.h"

using namespace apptest;

namespace {

// A device of a family the line-device libraries do not offer yet.
template <ElementKind Kind> class KindElement : public CLayoutElement {
public:
    // The parent may be left out, so a test can build the device first and let Line() set the
    // parent. A factory passes the parent straight away.
    explicit KindElement(CLayoutElement* parent = nullptr) : CLayoutElement(parent) { SetName("Device"); }
    static const plat::RuntimeClass* Class()
    {
        // The static belongs to one instantiation of the template, so each Kind gets its own
        // runtime class. The enum's number in the name keeps the classes apart.
        static const plat::RuntimeClass cls = plat::RuntimeClass::Make<KindElement>(
            "KindElement" + std::to_string(static_cast<int>(Kind)), 0xFFFF, CLayoutElement::Class());
        return &cls;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    bool IsOfKind(ElementKind kind) const override
    {
        // A Coiler also answers to EndingDevice, the wider kind. The command states rely on this:
        // an ending device can be copied but not cut.
        return kind == Kind || (Kind == ElementKind::Coiler && kind == ElementKind::EndingDevice);
    }
    std::string GetTypeName() const override
    {
        return "KindElement" + std::to_string(static_cast<int>(Kind));
    }
    bool CanBeDeleted() const override { return true; }
};
using Coiler = KindElement<ElementKind::Coiler>;
using Stelmor = KindElement<ElementKind::Stelmor>;

struct LayoutManagerTest : LayoutManagerFixture {
    // This goes through doc at each call. A test that opens a file must look the document up again
    // before it uses layout() or view(), because the template replaces the document that doc
    // pointed to.
    CLayout& layout() { return doc->GetLayout(); }
    CLayoutView* view() { return dynamic_cast<CLayoutView*>(doc->GetFirstView()); }
    bool Enabled(unsigned id) { return frame()->IsCommandEnabled(id); }
    // A wire-rod layout: furnace, descaler, then the devices given, the last one selected.
    CLayoutElement* Line(std::vector<std::unique_ptr<CLayoutElement>> devices = {})
    {
        // NewLayout brings the furnace as child 0, so the descaler becomes child 1 and the devices
        // passed in start at index 2.
        doc->NewLayout(LayoutWireRod);
        CLayoutElement* last = layout().AddChild(CreateElementOfType("Descaler", &layout()));
        for (auto& device : devices) {
            // The devices were built without a parent, so it is set before ownership moves into
            // the layout. AddChild returns the plain pointer that stays usable after the move.
            device->SetParent(&layout());
            last = layout().AddChild(std::move(device));
        }
        layout().InitSymbolSize();
        Select(last);
        // Copied last, with the selection already set, so a test starts with an undo layout that
        // matches the current one and Undo is off. The saved layout is left alone, so the document
        // still counts as modified.
        doc->GetUndoLayout() = layout();
        return last;
    }
    void Select(CLayoutElement* element)
    {
        // The old selection is cleared first, so at most one device is selected. Passing null only
        // clears it.
        if (CLayoutElement* selected = layout().FindSelected())
            selected->SetSelected(0);
        if (element)
            element->SetSelected(1);
    }
    // Lists the type names of the direct children, in order. Nested elements, such as the
    // furnace's roller table, do not appear.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < layout().GetChildCount(); ++i)
            names.push_back(layout().GetChild(i)->GetTypeName());
        return names;
    }
    // Writes a layout file without the document or its commands, so a test can have files on disk
    // that the program has not opened yet. An existing file of that name is not asked about.
    std::string SavedLayout(const std::string& name)
    {
        const std::string path = data + "/Layouts/" + name;
        CLayout saved;
        // Type and name both come from the file name: "Line_BAR.lay" gives a bar layout called
        // "Line", while a name without "_BAR" gives a wire-rod layout. The name ends at the first
        // underscore.
        saved.SetLayoutType(name.find("_BAR") != std::string::npos ? LayoutBar : LayoutWireRod);
        saved.SetName(name.substr(0, name.find('_')));
        saved.AddChild(CreateElementOfType("Furnace", &saved));
        saved.AddChild(CreateElementOfType("Descaler", &saved));
        EXPECT_TRUE(saved.SaveToFile(path));
        return path;
    }
};

TEST_F(LayoutManagerTest, EmptyLayoutShowsTheLayoutBarAlone)
{
    EXPECT_EQ(layout().GetLayoutType(), -1);
    EXPECT_EQ(frame()->GetActiveMenuId(), IDR_LAYOUTTYPE);
    EXPECT_EQ(ShownBarMask(), BAR_LAYOUT_MANAGER);
    EXPECT_EQ(PanesEnabled(), std::vector<bool>(4, false));
    EXPECT_FALSE(Enabled(ID_SAVE_LAYOUT));
    EXPECT_FALSE(Enabled(ID_DUPLICATE_LAYOUT));
    EXPECT_FALSE(Enabled(ID_DELETE_LAYOUT));
    EXPECT_FALSE(Enabled(ID_LAYOUT_TABLE)); // waits for the device dialogs
    EXPECT_TRUE(Enabled(ID_NEW_WIRE_LAYOUT));
    EXPECT_TRUE(Enabled(ID_OPEN_MILL_LAYOUT));
}

TEST_F(LayoutManagerTest, ShippedExampleOpensThroughTheTemplate)
{
    const std::string path = data + "/Layouts/Example_WIRE.lay";
    ASSERT_NE(app->OpenDocumentFile(path), nullptr);
    // Opening through the template replaced the empty layout's document, so the old pointer must
    // not be used any more.
    doc = dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(app->GetDocuments().size(), 1u); // the empty layout was replaced
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(layout().GetLayoutType(), LayoutWireRod);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Furnace", "Descaler", "InductionHeater", "Shears",
                                                 "ThermoRoller", "Shears"}));
    EXPECT_EQ(frame()->MDIGetActive()->GetWindowText(), "Wire Layout Manager - Example");
    EXPECT_EQ(ShownBarMask(), BAR_LAYOUT_MANAGER | BAR_LAYOUT_DEVICES2);
    EXPECT_EQ(frame()->GetPaneText(3), "Example");
    // Shown, it is still unmodified: closing asks nothing.
    view()->OnUpdate(nullptr, 0, nullptr);
    EXPECT_TRUE(doc->SaveModified());
    EXPECT_TRUE(boxes.Shown().empty());

    // Every shipped layout opens the same way, replacing the one before without a question.
    for (const auto& entry : std::filesystem::directory_iterator(data + "/Layouts")) {
        const std::string file = entry.path().string();
        // Other entries in the folder are passed over; only layout files are opened.
        if (!EndsWith(file, ".lay"))
            continue;
        SCOPED_TRACE(file);
        ASSERT_NE(app->OpenDocumentFile(file), nullptr);
        doc = dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc"));
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(app->GetDocuments().size(), 1u);
        EXPECT_EQ(doc->GetPathName(), file);
        EXPECT_GT(layout().GetChildCount(), 1);
        // Updating the view computes sizes and positions in the layout. The check after it shows
        // that this does not count as a change by the user, or the next file would not open
        // without a question.
        view()->OnUpdate(nullptr, 0, nullptr);
        EXPECT_FALSE(doc->IsModified());
    }
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LayoutManagerTest, NewLayoutsHoldAFurnaceAndAFreeName)
{
    struct Case {
        unsigned command;
        int type;
        int bars;
        const char* title;
        const char* pane4;
    };
    const Case cases[] = {
        {ID_NEW_WIRE_LAYOUT, LayoutWireRod, BAR_LAYOUT_MANAGER | BAR_LAYOUT_DEVICES2, "Layout0_WIRE",
         "WIRE ROD"},
        {ID_NEW_BAR_LAYOUT, LayoutBar, BAR_LAYOUT_MANAGER | BAR_LAYOUT_DEVICES1, "Layout0_BAR", "BAR"},
    };
    // doc is not looked up again between the two commands: a new layout is put into the document
    // that is already open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(frame()->RunCommand(c.command));
        EXPECT_EQ(layout().GetLayoutType(), c.type);
        EXPECT_EQ(Names(), std::vector<std::string>{"Furnace"});
        // The furnace comes with one child of its own, which Names() does not list.
        EXPECT_EQ(layout().GetChild(0)->GetChildCount(), 1); // its roller table
        EXPECT_EQ(doc->GetTitle(), c.title);
        EXPECT_EQ(layout().GetName(), "Layout0");
        EXPECT_EQ(ShownBarMask(), c.bars);
        EXPECT_EQ(PanesEnabled(), (std::vector<bool>{false, false, false, true}));
        EXPECT_EQ(frame()->GetPaneText(4), c.pane4);
        EXPECT_EQ(frame()->GetPaneText(3), "Layout0");
        // A fresh layout equals its saved state although no file exists yet, so closing it
        // untouched has nothing to ask about.
        EXPECT_TRUE(layout().IsEqual(doc->GetSavedLayout()));
    }
    // A saved name is not given again.
    ASSERT_TRUE(doc->SaveLayout());
    // The loop ended with the bar layout, so that is the one saved. The wire layout of the first
    // pass was never written.
    EXPECT_TRUE(std::filesystem::exists(data + "/Layouts/Layout0_BAR.lay"));
    // Layout0_BAR.lay now exists, so the search for a free number moves on from 0 to 1.
    ASSERT_TRUE(frame()->RunCommand(ID_NEW_BAR_LAYOUT));
    EXPECT_EQ(doc->GetTitle(), "Layout1_BAR");
}

TEST_F(LayoutManagerTest, CommandStatesFollowTheSelection)
{
    // With the furnace and descaler in front, the Stelmor becomes child 2 and the Coiler child 3,
    // which is also the device Line() returns selected.
    std::vector<std::unique_ptr<CLayoutElement>> devices;
    devices.push_back(std::make_unique<Stelmor>());
    devices.push_back(std::make_unique<Coiler>());
    CLayoutElement* coiler = Line(std::move(devices));
    CLayoutElement* furnace = layout().GetChild(0);
    CLayoutElement* descaler = layout().GetChild(1);
    CLayoutElement* stelmor = layout().GetChild(2);
    struct Case {
        CLayoutElement* selected;
        // The flags are the expected states of Cut, Copy, Delete and command 32793. The last is on
        // in every row, with nothing selected too, because an insertion button does not depend on
        // the selection.
        bool cut, copy, remove, thermoRoller;
    };
    const Case cases[] = {
        {coiler, false, true, true, true},    // an ending device is copied, not cut
        {furnace, false, false, false, true}, // the furnace stays
        {stelmor, true, false, true, false},  // the one roller conveyor is not copied
        {descaler, true, true, true, true},   {nullptr, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected ? c.selected->GetTypeName() : "nothing");
        Select(c.selected);
        EXPECT_EQ(Enabled(ID_CUT_DEVICE), c.cut);
        EXPECT_EQ(Enabled(ID_COPY_DEVICE), c.copy);
        EXPECT_EQ(Enabled(ID_DELETE_DEVICE), c.remove);
        EXPECT_EQ(Enabled(32793), c.thermoRoller);
    }
    // Paste: never a second roller conveyor, never into a roller conveyor.
    Select(descaler);
    EXPECT_FALSE(Enabled(ID_PASTE_DEVICE)); // empty clipboard
    // The copy puts a descaler on the clipboard. From here on Paste depends on the selected
    // target, which is why it goes off again when the Stelmor is selected.
    ASSERT_TRUE(frame()->RunCommand(ID_COPY_DEVICE));
    EXPECT_TRUE(Enabled(ID_PASTE_DEVICE));
    Select(stelmor);
    EXPECT_FALSE(Enabled(ID_PASTE_DEVICE));
    EXPECT_FALSE(Enabled(ID_COPY_DEVICE));
    Select(descaler);
    // The selection has just been changed, so the undo layout is set to the current one again.
    // With no difference between the two, Undo must be off.
    doc->GetUndoLayout() = layout();
    EXPECT_FALSE(Enabled(ID_UNDO_LAYOUT));
}

TEST_F(LayoutManagerTest, InsertionsOfUnregisteredTypesAreOff)
{
    Line();
    // Each pair holds an insertion command and the string resource with its type name. The
    // expected state is asked of the factory rather than written down, so the list holds whichever
    // of these types are registered.
    const std::pair<unsigned, unsigned> insertions[] = {
        {32780, 584}, {32850, 40},  {32791, 50},  {32792, 30},  {32789, 64},  {32793, 44},  {32790, 58},
        {32788, 590}, {32794, 582}, {32997, 823}, {33000, 834}, {33004, 840}, {33072, 618}, {32776, 588}};
    for (const auto& [command, typeName] : insertions)
        EXPECT_EQ(Enabled(command), IsElementTypeRegistered(GetStringNoSpaces(typeName))) << command;
    // A type taken out of the factory takes its insertion with it.
    ElementFactory descaler = RegisterElementType("Descaler", nullptr);
    EXPECT_FALSE(Enabled(32780));
    // Registering returns the factory that was there before, and registering null takes the type
    // out. The registry is shared by the whole process, so each change is undone with the value
    // returned.
    RegisterElementType("Descaler", descaler);
    EXPECT_TRUE(Enabled(32780));

    // A roller conveyor can be inserted once.
    ElementFactory conveyor =
        RegisterElementType("Stelmor", [](CLayoutElement* parent) -> std::unique_ptr<CLayoutElement> {
            return std::make_unique<Stelmor>(parent);
        });
    EXPECT_TRUE(Enabled(32790));
    ASSERT_TRUE(frame()->RunCommand(32790));
    EXPECT_FALSE(Enabled(32790));
    // The old factory goes back before the last check. The conveyor already in the layout is not
    // affected by that.
    RegisterElementType("Stelmor", conveyor);
    // The type was registered as "Stelmor", but the inserted device reports the name built from
    // its Kind number. A fresh instance is asked for that name so that the number need not be
    // spelled out here.
    EXPECT_EQ(Names().back(), Stelmor().GetTypeName());
}

TEST_F(LayoutManagerTest, InsertCutPasteDeleteAndUndo)
{
    CLayoutElement* descaler = Line();
    // Insert after the selection; the new device is selected, Undo goes back.
    ModalScript script;
    // The answer is queued before the command runs, because RunCommand does not return until the
    // modal dialog has been closed.
    script.Then(ConfirmLayoutDialog);
    ASSERT_TRUE(frame()->RunCommand(32791)); // shears
    EXPECT_EQ(script.Shown(), std::vector<unsigned>{392});
    EXPECT_EQ(Names(), (std::vector<std::string>{"Furnace", "Descaler", "Shears"}));
    EXPECT_EQ(layout().FindSelected(), layout().GetChild(2));
    EXPECT_FALSE(descaler->GetSelected());
    EXPECT_TRUE(Enabled(ID_UNDO_LAYOUT));
    // Undo goes back one step and brings back the layout from before the insertion. It is then
    // off, so pressing it twice does not bring the shears back.
    ASSERT_TRUE(frame()->RunCommand(ID_UNDO_LAYOUT));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Furnace", "Descaler"}));
    EXPECT_FALSE(Enabled(ID_UNDO_LAYOUT)); // Undo after Undo

    // Cut the descaler, paste it after the furnace twice.
    Select(layout().GetChild(1));
    ASSERT_TRUE(frame()->RunCommand(ID_CUT_DEVICE));
    EXPECT_EQ(Names(), std::vector<std::string>{"Furnace"});
    EXPECT_EQ(layout().FindSelected(), layout().GetChild(0)); // the device before it
    // Pasting leaves the clipboard filled and selects the new device. The first paste lands at
    // index 1 behind the furnace, the second at index 2 behind the first.
    ASSERT_TRUE(frame()->RunCommand(ID_PASTE_DEVICE));
    ASSERT_TRUE(frame()->RunCommand(ID_PASTE_DEVICE));
    EXPECT_EQ(Names(), (std::vector<std::string>{"Furnace", "Descaler", "Descaler"}));
    EXPECT_EQ(layout().FindSelected(), layout().GetChild(2));

    // Delete asks; No keeps the device, Yes selects the one before.
    boxes.Answer(IDNO);
    // The command counts as run even when the answer is No, so the child count, still 3, is what
    // shows that nothing was deleted.
    ASSERT_TRUE(frame()->RunCommand(ID_DELETE_DEVICE));
    EXPECT_EQ(layout().GetChildCount(), 3);
    ASSERT_EQ(boxes.Texts(), std::vector<std::string>{"The Descaler is going to be deleted!"});
    boxes.Answer(IDYES);
    ASSERT_TRUE(frame()->RunCommand(ID_DELETE_DEVICE));
    EXPECT_EQ(layout().GetChildCount(), 2);
    EXPECT_EQ(layout().FindSelected(), layout().GetChild(1));

    // Deleting the first device of a parent leaves nothing selected.
    CLayoutElement* mill = layout().AddChild(std::make_unique<KindElement<ElementKind::Mill>>(&layout()));
    // Two coilers go under a mill so that the first has no device before it within its own parent.
    // The selection must not move up to the mill or on to the second coiler.
    CLayoutElement* first = mill->AddChild(std::make_unique<Coiler>(mill));
    mill->AddChild(std::make_unique<Coiler>(mill));
    Select(first);
    boxes.Answer(IDYES);
    doc->DeleteSelected(true);
    EXPECT_EQ(mill->GetChildCount(), 1);
    EXPECT_EQ(layout().FindSelected(), nullptr);
}

TEST_F(LayoutManagerTest, InsertionWithoutSelectionAsksForOneAndOpensNoDialog)
{
    Line();
    // The insert buttons stay enabled with nothing selected; each says what is missing instead of
    // opening a dialog whose device would go nowhere, and leaves the layout and Undo alone.
    Select(nullptr);
    // The description serves as a marker. The undo layout was copied while it was still empty, so
    // a command that stored the layout for Undo would carry "changed" over, and the check at the
    // end of the loop would see it.
    layout().SetDescription("changed");
    for (unsigned command : {32780u, 32850u, 32792u, 33004u, 33072u, 32776u}) {
        SCOPED_TRACE(command);
        // An insertion that is not available is left out, since its button would be off and
        // RunCommand would have nothing to run.
        if (!CLayoutDoc::IsInsertionAvailable(command))
            continue;
        EXPECT_TRUE(Enabled(command));
        // Cleared on each pass, so that the one text expected below belongs to this command and
        // not to the one before.
        boxes.Clear();
        // No answer is queued: the script is here only to record dialogs, and its list must stay
        // empty.
        ModalScript script;
        ASSERT_TRUE(frame()->RunCommand(command));
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Select the device after which the new one goes."});
        EXPECT_TRUE(script.Shown().empty());
        EXPECT_EQ(layout().GetChildCount(), 2);
        EXPECT_EQ(doc->GetUndoLayout().GetDescription(), "");
    }
    // With a device selected the dialog opens as before.
    Select(layout().GetChild(1));
    // The messages of the loop are dropped first, so the empty list at the end speaks for this
    // insertion alone.
    boxes.Clear();
    ModalScript script;
    script.Then(ConfirmLayoutDialog);
    ASSERT_TRUE(frame()->RunCommand(32780));
    EXPECT_EQ(script.Shown(), std::vector<unsigned>{331});
    EXPECT_EQ(layout().GetChildCount(), 3);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(LayoutManagerTest, InsertionRunsTheLayoutDialogFirst)
{
    Line();
    ModalScript script;
    // The two fields are filled before OK, and the dialog writes them into the new device before
    // it joins the layout. Field 1016 takes thousandths of the model's unit: 1500 typed gives a
    // length of 1.5.
    script.Then([](plat::DialogBase& dialog) {
        dialog.SetDlgItemText(1053, "2500");
        dialog.SetDlgItemText(1016, "1500");
        dialog.DispatchCommand(IDOK);
    });
    ASSERT_TRUE(frame()->RunCommand(32780)); // descaler
    EXPECT_EQ(Names(), (std::vector<std::string>{"Furnace", "Descaler", "Descaler"}));
    EXPECT_DOUBLE_EQ(layout().GetChild(2)->GetLength(), 1.5);
    // Cancel drops the new device and keeps the layout.
    script.ThenCancel();
    // The same script goes on with its next answer, so its record afterwards holds both openings
    // of dialog 331.
    ASSERT_TRUE(frame()->RunCommand(32780));
    EXPECT_EQ(layout().GetChildCount(), 3);
    EXPECT_EQ(script.Shown(), (std::vector<unsigned>{331, 331}));
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(LayoutManagerTest, LayoutTableRestoresTheLayoutUnlessOk)
{
    Line();
    ASSERT_TRUE(Enabled(ID_LAYOUT_TABLE));
    CLayoutElement* descaler = layout().GetChild(1);
    const double length = descaler->GetLength();
    ModalScript script;
    // The same edit is queued twice, first ending in Cancel and then in OK. Cancel comes first
    // because the layout must still be the original when the second table opens.
    for (unsigned ending : {unsigned(IDCANCEL), unsigned(IDOK)})
        script.Then([ending](plat::DialogBase& dialog) {
            auto& table = *dialog.ControlAs<plat::Grid>(1002);
            EXPECT_EQ(dlgtest::EditCell(table, 3, 3, "250"), "-"); // the descaler's active length
            dialog.DispatchCommand(ending);
        });
    ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_TABLE));
    // The child is fetched again rather than read through descaler, because putting the layout
    // back may replace its elements. The second run keeps the edit: 250 typed in the table is 0.25
    // in the model.
    EXPECT_DOUBLE_EQ(layout().GetChild(1)->GetLength(), length);
    ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_TABLE));
    EXPECT_DOUBLE_EQ(layout().GetChild(1)->GetLength(), 0.25);
    EXPECT_TRUE(Enabled(ID_UNDO_LAYOUT));
    EXPECT_EQ(script.Shown(), (std::vector<unsigned>{792, 792}));
}

TEST_F(LayoutManagerTest, DescriptionThroughItsDialog)
{
    Line();
    ModalScript script;
    script.ThenText(CDlgLayoutDescription::IDC_DESCRIPTION, "Two stands\r\nand a loop");
    ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_DESCRIPTION));
    EXPECT_EQ(layout().GetDescription(), "Two stands\r\nand a loop");
    // The second opening is cancelled, and the text confirmed in the first must still be there.
    script.ThenCancel();
    ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_DESCRIPTION));
    EXPECT_EQ(layout().GetDescription(), "Two stands\r\nand a loop");
    EXPECT_EQ(script.Shown(), (std::vector<unsigned>{451, 451}));
    EXPECT_EQ(script.Unexpected(), 0);
}

// Lines typed into the description (Enter between them) are saved as lines and shown as lines when
// the layout is opened again.
TEST_F(LayoutManagerTest, ADescriptionTypedOnSeveralLinesComesBackOnThem)
{
    Line();
    const std::string path = data + "/Layouts/Layout0_WIRE.lay";
    ModalScript script;
    script.Then([](plat::DialogBase& dialog) {
        QWidget* edit = dialog.Control(CDlgLayoutDescription::IDC_DESCRIPTION);
        edit->setFocus();
        // Real key events are sent instead of setting the text, because the Return key must reach
        // the edit field as a line break and not press the dialog's default button.
        QTest::keyClicks(edit, "line one");
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, "line two");
        dialog.DispatchCommand(IDOK);
    });
    ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_DESCRIPTION));
    ASSERT_TRUE(frame()->RunCommand(ID_SAVE_LAYOUT));
    ASSERT_EQ(doc->GetPathName(), path);
    // In the file the line break is written out as the text 0x0D0x0A, the codes of carriage return
    // and line feed, so the description stays on one line of the XML.
    EXPECT_NE(ReadBytes(path).find("<Description>line one0x0D0x0Aline two</Description>"), std::string::npos);
    doc->OnCloseDocument();
    ProcessEvents();

    doc = dynamic_cast<CLayoutDoc*>(app->OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    ProcessEvents();
    std::string shown;
    script.Then([&shown](plat::DialogBase& dialog) {
        // Reading the text through Qt's property by name avoids tying the test to one class of
        // edit widget.
        shown = dialog.Control(CDlgLayoutDescription::IDC_DESCRIPTION)->property("plainText").toString().toStdString();
        dialog.DispatchCommand(IDCANCEL);
    });
    ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_DESCRIPTION));
    // The edit widget separates lines with a line feed alone, while the layout keeps carriage
    // return and line feed. Both forms are checked, so a conversion lost in either direction
    // shows.
    EXPECT_EQ(shown, "line one\nline two");
    EXPECT_EQ(layout().GetDescription(), "line one\r\nline two");
    EXPECT_EQ(script.Unexpected(), 0);
}

TEST_F(LayoutManagerTest, SaveStampsTheLayoutAndOpensAgain)
{
    Line();
    const std::string path = data + "/Layouts/Layout0_WIRE.lay";
    ASSERT_TRUE(frame()->RunCommand(ID_SAVE_LAYOUT));
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(layout().GetLayoutID().size(), 14u);
    // Saving makes the current layout the saved one, id included. Were the id set after that copy,
    // the layout would count as modified straight after a save.
    EXPECT_TRUE(layout().IsEqual(doc->GetSavedLayout()));
    EXPECT_EQ(app->GetMruFileManager().FindList(ID_FILE_MRU_LAYOUT1)->Names().front(), path);

    // Opened again through the template: the same layout, titled by the file.
    frame()->OpenLayoutFile(path);
    doc = dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Furnace", "Descaler"}));
    EXPECT_EQ(doc->GetTitle(), "Layout0_WIRE");
    EXPECT_EQ(frame()->MDIGetActive()->GetWindowText(), "Wire Layout Manager - Layout0");
}

TEST_F(LayoutManagerTest, ModifiedLayoutAsksBeforeItCloses)
{
    Line();
    // Line() changes the model but not the saved layout, so the document is modified without any
    // command having been run.
    EXPECT_FALSE(layout().IsEqual(doc->GetSavedLayout()));
    boxes.Answer(IDCANCEL);
    frame()->MDIGetActive()->SendClose();
    ProcessEvents();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // The flags also carry the icon and the default button, so the mask leaves just the kind of
    // buttons to compare.
    EXPECT_EQ(boxes.Shown()[0].flags & MB_TYPEMASK, MB_YESNOCANCEL);
    // The question already names the full path the layout would be saved to, although no such file
    // exists yet.
    EXPECT_NE(boxes.Shown()[0].text.find(data + "/Layouts/Layout0_WIRE.lay"), std::string::npos);
    ASSERT_NE(frame()->FindDocument("CLayoutDoc"), nullptr);

    boxes.Answer(IDYES);
    // After Cancel the window is still there to be closed again. This time Yes writes the file
    // before the document goes.
    frame()->MDIGetActive()->SendClose();
    ProcessEvents();
    EXPECT_EQ(frame()->FindDocument("CLayoutDoc"), nullptr);
    EXPECT_TRUE(std::filesystem::exists(data + "/Layouts/Layout0_WIRE.lay"));
}

TEST_F(LayoutManagerTest, DuplicateFindsAFreeCopyName)
{
    const std::string path = SavedLayout("Line_WIRE.lay");
    // The content is no layout at all: the search for a free name looks only at whether the file
    // exists. CopyofLine is taken, so "Copyof" goes in front once more.
    WriteFile(data + "/Layouts/CopyofLine_WIRE.lay", "older copy");
    frame()->OpenLayoutFile(path);
    doc = dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc"));
    ASSERT_TRUE(Enabled(ID_DUPLICATE_LAYOUT));
    ASSERT_TRUE(frame()->RunCommand(ID_DUPLICATE_LAYOUT));
    const std::string copy = data + "/Layouts/CopyofCopyofLine_WIRE.lay";
    EXPECT_EQ(doc->GetPathName(), copy);
    EXPECT_EQ(doc->GetTitle(), "CopyofCopyofLine_WIRE");
    EXPECT_EQ(layout().GetName(), "CopyofCopyofLine");
    EXPECT_TRUE(std::filesystem::exists(path));
    // Equal sizes show a plain copy of the file. The longer name is held by the open document and
    // is not yet written into the copy.
    EXPECT_EQ(std::filesystem::file_size(copy), std::filesystem::file_size(path));
    EXPECT_EQ(app->GetMruFileManager().FindList(ID_FILE_MRU_LAYOUT1)->Names().front(), copy);
}

TEST_F(LayoutManagerTest, FailedCopyKeepsPathAndName)
{
    // A name so long that "Copyof" in front of it is no longer a valid file name.
    const std::string longName = std::string(246, 'a') + "_WIRE.lay";
    // 246 letters and the 9 characters of "_WIRE.lay" make 255, the longest file name common Linux
    // file systems take. The 6 characters of "Copyof" bring it to 261, so the original can be
    // saved but its copy cannot.
    const std::string path = SavedLayout(longName);
    frame()->OpenLayoutFile(path);
    doc = dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc"));
    ASSERT_NE(doc, nullptr);
    const std::string name = layout().GetName();
    // The files and the system's reason, and what the layout keeps.
    const auto refused = [&](const std::string& target) {
        return std::vector<std::string>{"The file " + path + " could not be copied to " + target + ".\n" +
                                        std::make_error_code(std::errc::filename_too_long).message() +
                                        "\nThe layout keeps its name and its file."};
    };
    // The command counts as run although the copy fails; the failure shows in the message and in
    // the path and name that stay.
    ASSERT_TRUE(frame()->RunCommand(ID_DUPLICATE_LAYOUT));
    EXPECT_EQ(boxes.Texts(), refused(data + "/Layouts/Copyof" + longName));
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(layout().GetName(), name);

    // Rename to a name too long for the file system: reported, the document keeps its file.
    boxes.Clear();
    ModalScript script;
    script.ThenText(CDlgRename::IDC_NAME, std::string(300, 'b'));
    // The layout is modified before the rename, so the check below also shows that a refused
    // rename tells its reason and asks nothing else.
    layout().AddChild(CreateElementOfType("Descaler", &layout()));
    ASSERT_TRUE(frame()->RunCommand(ID_RENAME_LAYOUT));
    EXPECT_EQ(boxes.Texts(), refused(data + "/Layouts/" + std::string(300, 'b') + "_WIRE.lay"));
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(LayoutManagerTest, RenameMovesTheFile)
{
    const std::string path = SavedLayout("Line_WIRE.lay");
    // This file exists only so that its name is taken when the rename asks for it.
    SavedLayout("Taken_WIRE.lay");
    frame()->OpenLayoutFile(path);
    doc = dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc"));
    ASSERT_TRUE(Enabled(ID_RENAME_LAYOUT));
    ModalScript script;
    std::string offered;
    // One Rename command uses up three answers: the dialog comes back after a taken name and after
    // a forbidden character, and ends with the third.
    script.Then([&offered](plat::DialogBase& dialog) {
        offered = dialog.GetDlgItemText(CDlgRename::IDC_NAME);
        dialog.SetDlgItemText(CDlgRename::IDC_NAME, "Taken");
        dialog.DispatchCommand(IDOK);
    });
    script.ThenText(CDlgRename::IDC_NAME, "Bad/Name"); // refused by the dialog itself
    script.ThenText(CDlgRename::IDC_NAME, "Mill2");
    ASSERT_TRUE(frame()->RunCommand(ID_RENAME_LAYOUT));
    // The dialog offers the bare name, without the type ending "_WIRE" and the extension, and puts
    // both back when it builds the path.
    EXPECT_EQ(offered, "Line");
    EXPECT_EQ(script.Unexpected(), 0);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text,
              "Name " + data + "/Layouts/Taken_WIRE.lay already exists! Try another one !");
    // Only the beginning is compared, so the list of forbidden characters can change without
    // touching this test.
    EXPECT_EQ(boxes.Shown()[1].text.rfind("Name must not contain the following characters:", 0), 0u);
    const std::string renamed = data + "/Layouts/Mill2_WIRE.lay";
    EXPECT_EQ(doc->GetPathName(), renamed);
    EXPECT_EQ(doc->GetTitle(), "Mill2_WIRE");
    EXPECT_EQ(layout().GetName(), "Mill2");
    EXPECT_TRUE(std::filesystem::exists(renamed));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(LayoutManagerTest, RenamedDuplicateSavesAndClosesUnderItsNewName)
{
    const std::string path = SavedLayout("Line_WIRE.lay");
    frame()->OpenLayoutFile(path);
    doc = dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc"));
    ASSERT_NE(doc, nullptr);
    // After this the document works on CopyofLine_WIRE.lay, so the rename that follows moves the
    // copy and leaves the original where it is.
    ASSERT_TRUE(frame()->RunCommand(ID_DUPLICATE_LAYOUT));
    ModalScript script;
    script.ThenText(CDlgRename::IDC_NAME, "Mill2");
    ASSERT_TRUE(frame()->RunCommand(ID_RENAME_LAYOUT));

    const std::string copy = data + "/Layouts/CopyofLine_WIRE.lay";
    const std::string renamed = data + "/Layouts/Mill2_WIRE.lay";
    EXPECT_EQ(doc->GetPathName(), renamed);
    EXPECT_EQ(doc->GetTitle(), "Mill2_WIRE");
    EXPECT_EQ(frame()->MDIGetActive()->GetWindowText(), "Wire Layout Manager - Mill2");
    EXPECT_EQ(frame()->GetPaneText(3), "Mill2");
    // The copy's old name is gone from the recent layouts with its file.
    EXPECT_EQ(app->GetMruFileManager().FindList(ID_FILE_MRU_LAYOUT1)->Names(),
              (std::vector<std::string>{renamed, path}));
    // A name is no edit: Undo has nothing to take back.
    EXPECT_FALSE(Enabled(ID_UNDO_LAYOUT));

    ASSERT_TRUE(frame()->RunCommand(ID_SAVE_LAYOUT));
    frame()->MDIGetActive()->SendClose();
    ProcessEvents();
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(frame()->FindDocument("CLayoutDoc"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(copy));
    // The file is read into a separate layout, past the document, to show that the save wrote the
    // new name into the file itself.
    CLayout saved;
    ASSERT_TRUE(saved.LoadFromFile(renamed));
    EXPECT_EQ(saved.GetName(), "Mill2");
}

TEST_F(LayoutManagerTest, DeleteLayoutRemovesTheFileAndClosesTheWindow)
{
    const std::string path = SavedLayout("Line_BAR.lay");
    frame()->OpenLayoutFile(path);
    ASSERT_TRUE(Enabled(ID_DELETE_LAYOUT));
    // The first answer keeps the file. The messages are not cleared in between, so the text with
    // index 1 is the second question and the total of 2 covers both rounds.
    boxes.Answer(IDNO);
    ASSERT_TRUE(frame()->RunCommand(ID_DELETE_LAYOUT));
    EXPECT_TRUE(std::filesystem::exists(path));
    boxes.Answer(IDYES);
    ASSERT_TRUE(frame()->RunCommand(ID_DELETE_LAYOUT));
    EXPECT_EQ(boxes.Texts()[1], "Do you really want to delete this active Layout ?");
    EXPECT_FALSE(std::filesystem::exists(path));
    // The window and its document are looked for only after pending events have run, since closing
    // may finish there.
    ProcessEvents();
    EXPECT_EQ(frame()->FindDocument("CLayoutDoc"), nullptr);
    EXPECT_EQ(boxes.Shown().size(), 2u); // closing asked nothing more
    // Nor is the deleted file offered among the recent layouts.
    EXPECT_TRUE(app->GetMruFileManager().FindList(ID_FILE_MRU_LAYOUT1)->Names().empty());
}

TEST_F(LayoutManagerTest, ViewSelectsAndSizesItsScrollArea)
{
    frame()->GetMainWindow()->resize(900, 700);
    ProcessEvents();
    view()->OnUpdate(nullptr, 0, nullptr);
    // With no devices the scroll area has its smallest size, which is also the lower bound for the
    // width further down.
    EXPECT_EQ(view()->GetTotalSize(), QSize(200, 200)); // an empty layout

    Line();
    Select(nullptr);
    view()->OnUpdate(nullptr, 0, nullptr);
    const CLayoutElement* descaler = layout().GetChild(1);
    // The click goes to the middle of the descaler's symbol, with the position read after the view
    // was updated, so the test does not depend on fixed coordinates.
    const QPoint inside((descaler->GetX() + descaler->GetRight()) / 2,
                        (descaler->GetTop() + descaler->GetBottom()) / 2);
    view()->OnLButtonDown(MK_LBUTTON, inside);
    EXPECT_EQ(layout().FindSelected(), descaler);
    EXPECT_GE(view()->GetTotalSize().width(), 200);
    // The scroll area must reach at least 50 units below the first element, so the symbols do not
    // end right at its edge.
    EXPECT_GE(view()->GetTotalSize().height(), doc->GetRow().GetFirstElementBottom() + 50);

    // A double click on empty space opens nothing and keeps Undo as it was.
    doc->GetUndoLayout() = layout();
    // Changed after the undo layout was copied. Had the double click stored the layout for Undo,
    // "after" would turn up there instead of the empty text.
    layout().SetDescription("after");
    view()->OnLButtonDblClk(MK_LBUTTON, QPoint(5, 5));
    EXPECT_EQ(doc->GetUndoLayout().GetDescription(), "");
}

TEST_F(LayoutManagerTest, PrintingMapsTheWindowIntoTheMiddleOfThePage)
{
    struct Case {
        QSize page, client;
        QPoint topLeft, bottomRight;
    };
    // The box starts at a tenth of the page in each direction. On the tall page it is 800 wide,
    // twice the window's 400, so its height is 2 * 300 = 600, and it runs from (100, 200) to (900,
    // 800).
    const Case cases[] = {
        // Tall page: the box is 80 % of the width, in the window's proportions.
        {{1000, 2000}, {400, 300}, {100, 200}, {900, 800}},
        // Wide page: the height limits the box; y grows downwards.
        {{2000, 1000}, {400, 300}, {200, 100}, {1266, 900}},
    };
    for (const Case& c : cases) {
        plat::Mapping mapping;
        // On the wide page 80 % of the width would be 1600 and need a height of 1200, more than
        // the 800 allowed. So the height sets the scale, 800 / 300, the width becomes 1066.67, and
        // the right edge 200 + 1066.67 is cut to 1266.
        CLayoutView::SetPrintMapping(mapping, c.page, c.client);
        EXPECT_EQ(mapping.LPtoDP(QPoint(0, 0)), c.topLeft);
        EXPECT_EQ(mapping.LPtoDP(QPoint(c.client.width(), c.client.height())), c.bottomRight);
    }
    // A printout into a file.
    Line();
    plat::CommonDialogRecorder dialogs;
    const std::string pdf = Path("layout.pdf");
    // The answer is set before printing so that the print dialog does not wait for a user. The
    // check after it asks only that something was written, not what the page looks like.
    dialogs.AnswerPrintToFile(pdf);
    view()->OnFilePrint();
    EXPECT_GT(std::filesystem::file_size(pdf), 0u);
}

} // namespace
