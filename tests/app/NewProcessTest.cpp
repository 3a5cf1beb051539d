// The layout page of a new process (the mill types of the stored layouts, the default process
// name, the question before an existing process is replaced) and the New Process command, whose
// failed set-up closes the new document alone.

#include "AppTestSupport.h"

#include "app/LayoutSpecifications.h"
#include "app/ProcessSheets.h"
#include "app/TextFormat.h"

#include "model/ElementFactory.h"
#include "model/Layout.h"
#include "model/LayoutFileCheck.h"
#include "model/base/Helpers.h"

#include <QComboBox>
#include <QLineEdit>

#include <fstream>

using namespace apptest;

namespace {

// A stand group, which the line-device libraries do not offer yet: a bar layout with one can
// become a process.
class StandGroup : public CLayoutElement {
public:
    explicit StandGroup(CLayoutElement* parent = nullptr) : CLayoutElement(parent) { SetName("Stands"); }
    // The class record is a local static, built on the first call; later calls return the same
    // pointer, so GetRuntimeClass gives one address for every stand group.
    static const plat::RuntimeClass* Class()
    {
        // The name here is the same string that GetTypeName returns and that SetUp and TearDown
        // register, so a rename has to change all of them together.
        static const plat::RuntimeClass cls =
            plat::RuntimeClass::Make<StandGroup>("TestStandGroup", 0xFFFF, CLayoutElement::Class());
        return &cls;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    // This answers without asking the base class, so a stand group is of these two kinds and of no
    // other.
    bool IsOfKind(ElementKind kind) const override
    {
        return kind == ElementKind::StandGroupBase || kind == ElementKind::StandGroup;
    }
    std::string GetTypeName() const override { return "TestStandGroup"; }
};

struct NewProcessTest : AppFixture {
    void SetUp() override
    {
        AppFixture::SetUp();
        RegisterElementClass<StandGroup>("TestStandGroup");
        // The chosen mill type is static and outlives a page, so it is reset to -1; otherwise a
        // choice made in one test would decide the preselected type in the next.
        CLayoutSpecifications::MillType() = -1;
        // Starting from an empty folder lets the tests compare the whole list of layouts, and
        // NoLayoutsCancelThePage needs it empty.
        std::filesystem::remove_all(data + "/Layouts");
        std::filesystem::create_directories(data + "/Layouts");
    }
    void TearDown() override
    {
        // The null replaces the registration made in SetUp, before the base fixture is torn down.
        RegisterElementType("TestStandGroup", nullptr);
        AppFixture::TearDown();
    }
    // A layout file of the type, with a stand group when it is to become a process.
    std::string StoredLayout(const std::string& name, int type, bool withMill,
                             const std::string& description = "")
    {
        CLayout layout;
        layout.SetLayoutType(type);
        layout.SetName(name);
        layout.SetDescription(description);
        layout.AddChild(CreateElementOfType("Furnace", &layout));
        if (withMill)
            layout.AddChild(std::make_unique<StandGroup>(&layout));
        // The type picks the file's suffix: "Bars" as a bar layout becomes Layouts/Bars_BAR.lay,
        // which is the path the page is later expected to hand over.
        const std::string path = data + "/Layouts/" + name + GetLayoutFileSuffix(type);
        // An ASSERT cannot be used in a function that returns a value, so a failed save is only
        // recorded and the path is returned all the same.
        EXPECT_TRUE(layout.SaveToFile(path));
        return path;
    }
    // The page on a sheet of its own.
    struct PageSheet {
        // The sheet is declared before the page, so the page is destroyed first. The sheet is
        // given the address of the page member, so both have to stay in one PageSheet.
        CZorTabSheet sheet{CNewOpenSheet::IDD, ""};
        CLayoutSpecifications page;
        PageSheet() { sheet.AddPage(&page); }
    };
    // The texts come in the order the list shows them, so comparing the result checks the sorting
    // too. The list is used without a null check; call this after the sheet is created.
    std::vector<std::string> Items(CLayoutSpecifications& page)
    {
        std::vector<std::string> items;
        auto* list = page.ControlAs<QComboBox>(CLayoutSpecifications::IDC_LAYOUTS);
        for (int i = 0; i < list->count(); ++i)
            items.push_back(list->itemText(i).toStdString());
        return items;
    }
};

TEST_F(NewProcessTest, PageListsTheLayoutsOfTheTypeAndNamesTheProcess)
{
    ASSERT_TRUE(Start());
    // Roll2 is stored before Mill1 but expected after it, so the list has to be ordered by name.
    StoredLayout("Roll2", LayoutWireRod, false, "Two stands");
    StoredLayout("Mill1", LayoutWireRod, false);
    StoredLayout("Bars", LayoutBar, false);
    PageSheet first;
    CLayoutSpecifications& page = first.page;
    ASSERT_TRUE(first.sheet.Create());
    // Creating the page replaced the -1 from SetUp: with layouts of both types stored, wire rod is
    // the default.
    EXPECT_EQ(CLayoutSpecifications::MillType(), LayoutWireRod);
    EXPECT_EQ(page.IsDlgButtonChecked(CLayoutSpecifications::IDC_WIRE_ROD), 1);
    EXPECT_EQ(Items(page), (std::vector<std::string>{"Mill1", "Roll2"}));
    EXPECT_EQ(page.m_layoutName, "Mill1");
    EXPECT_EQ(page.GetDlgItemText(CLayoutSpecifications::IDC_NAME), "Rolling process0");

    // Another layout shows its description.
    page.ControlAs<QComboBox>(CLayoutSpecifications::IDC_LAYOUTS)->setCurrentIndex(1);
    // The handler is called directly, so the test doesn't depend on a change of index in the list
    // reaching the page by itself.
    page.OnLayoutSelected();
    EXPECT_EQ(page.GetDlgItemText(CLayoutSpecifications::IDC_DESCRIPTION), "Two stands");

    // The bar type lists the bar layouts; a taken process name moves the number on.
    WriteFile(data + "/Projects/Rolling process0_BAR.prj");
    // The button is checked before its command is dispatched, so the handler finds the new state.
    page.CheckDlgButton(CLayoutSpecifications::IDC_BAR, 1);
    page.DispatchCommand(CLayoutSpecifications::IDC_BAR);
    EXPECT_EQ(CLayoutSpecifications::MillType(), LayoutBar);
    EXPECT_EQ(Items(page), std::vector<std::string>{"Bars"});
    // "Rolling process0" with the bar suffix is now taken by the file just written, so the next
    // free number is 1.
    EXPECT_EQ(page.GetDlgItemText(CLayoutSpecifications::IDC_NAME), "Rolling process1");

    // OK hands over the files.
    first.sheet.DispatchCommand(IDOK);
    EXPECT_EQ(first.sheet.GetResult(), IDOK);
    EXPECT_EQ(page.m_layoutFilePath, data + "/Layouts/Bars_BAR.lay");
    EXPECT_EQ(page.m_processFilePath, data + "/Projects/Rolling process1_BAR.prj");

    // The type chosen is preselected the next time.
    PageSheet next;
    // This is a new page object, so the bar choice can only have come through the static mill
    // type.
    ASSERT_TRUE(next.sheet.Create());
    EXPECT_EQ(next.page.IsDlgButtonChecked(CLayoutSpecifications::IDC_BAR), 1);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(NewProcessTest, OnlyBarLayoutsChooseBar)
{
    ASSERT_TRUE(Start());
    StoredLayout("Bars", LayoutBar, false);
    // The remembered type is one without layouts, which shows that the stored layouts overrule the
    // remembered choice.
    CLayoutSpecifications::MillType() = LayoutWireRod;
    PageSheet onBar;
    CLayoutSpecifications& page = onBar.page;
    ASSERT_TRUE(onBar.sheet.Create());
    EXPECT_EQ(page.IsDlgButtonChecked(CLayoutSpecifications::IDC_BAR), 1);
    EXPECT_FALSE(page.Control(CLayoutSpecifications::IDC_WIRE_ROD)->isEnabled());
    EXPECT_TRUE(page.Control(CLayoutSpecifications::IDC_BAR)->isEnabled());
    EXPECT_EQ(Items(page), std::vector<std::string>{"Bars"});
    EXPECT_EQ(page.GetDlgItemText(CLayoutSpecifications::IDC_NAME), "Rolling process0");
}

TEST_F(NewProcessTest, NoLayoutsCancelThePage)
{
    ASSERT_TRUE(Start());
    PageSheet none;
    // No button is pressed here: the page itself ends the modal run with a cancel after its
    // message.
    EXPECT_EQ(none.sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"No Layouts available in the current destination of Layouts ! "});
}

TEST_F(NewProcessTest, OkRefusedForAForbiddenNameOrADeclinedReplacement)
{
    ASSERT_TRUE(Start());
    StoredLayout("Mill1", LayoutWireRod, false);
    // The suffix matters: the name "Old" typed for a wire rod layout leads to exactly this file,
    // which brings up the question about replacing it.
    WriteFile(data + "/Projects/Old_WIRE.prj");
    PageSheet named;
    CLayoutSpecifications& page = named.page;
    CZorTabSheet& sheet = named.sheet;
    ASSERT_TRUE(sheet.Create());

    // A name that cannot name a file is told, and the focus is in the name, its text selected for
    // the one typed next.
    auto* name = page.ControlAs<QLineEdit>(CLayoutSpecifications::IDC_NAME);
    ASSERT_NE(name, nullptr);
    struct Case {
        const char* name;
        const char* message; // its start
    };
    for (const Case c :
         {Case{"", "The new rolling process needs a name"}, Case{"   ", "The new rolling process needs a name"},
          Case{"a/b", "Name must not contain"}}) {
        SCOPED_TRACE(c.name);
        // Dropping the boxes of the previous round lets the count below stand for this name alone.
        boxes.Clear();
        // The focus is moved away first; otherwise the check below could pass on focus left in the
        // name by the previous round.
        page.ControlAs<QComboBox>(CLayoutSpecifications::IDC_LAYOUTS)->setFocus();
        page.SetDlgItemText(CLayoutSpecifications::IDC_NAME, c.name);
        sheet.DispatchCommand(IDOK);
        EXPECT_TRUE(page.GetError());
        EXPECT_TRUE(sheet.isVisible());
        ASSERT_EQ(boxes.Shown().size(), 1u);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // the text begins with the message.
        EXPECT_EQ(boxes.Shown()[0].text.rfind(c.message, 0), 0u) << boxes.Shown()[0].text;
        EXPECT_EQ(sheet.focusWidget(), name);
        // For the three spaces this also shows that the refused text is kept as typed, not
        // trimmed.
        EXPECT_EQ(name->selectedText().toStdString(), c.name);
    }

    page.SetDlgItemText(CLayoutSpecifications::IDC_NAME, "Old");
    // The answer has to be set before OK is dispatched, since the question is asked and answered
    // within that call.
    boxes.Answer(IDNO);
    sheet.DispatchCommand(IDOK);
    EXPECT_TRUE(page.GetError());
    EXPECT_TRUE(sheet.isVisible());
    // The last box is taken because the one for "a/b" is still recorded from the loop.
    EXPECT_EQ(boxes.Texts().back(), "Rolling process of such name already exists ! Replace it ?");

    // The same sheet accepts OK after a refusal, and the error flag set by the refusal is cleared
    // again.
    boxes.Answer(IDYES);
    sheet.DispatchCommand(IDOK);
    EXPECT_FALSE(page.GetError());
    EXPECT_EQ(sheet.GetResult(), IDOK);
    EXPECT_EQ(page.m_processFilePath, data + "/Projects/Old_WIRE.prj");
}

// A main frame whose process set-up succeeds or fails as the test says.
class SetUpFrame : public CMainFrame {
public:
    // Both fields are static because the application creates the frame itself. They keep their
    // values between runs, so a test sets them before it relies on them.
    static inline bool succeeds = false;
    static inline std::vector<std::string> layouts;

protected:
    bool InitNewProcess(plat::Document*, const std::string& layoutPath, const std::string&) override
    {
        // The path is recorded before the result is given, so failed set-ups are counted as well.
        layouts.push_back(layoutPath);
        return succeeds;
    }
};

class SetUpApp : public TestZorApp {
protected:
    std::unique_ptr<CMainFrame> CreateMainFrame() override { return std::make_unique<SetUpFrame>(); }
};

TEST_F(NewProcessTest, NewProcessSetsUpANewDocumentOrClosesItAlone)
{
    // The factory has to be replaced before Start, so that the application started is the one that
    // creates a SetUpFrame.
    makeApp = [] { return std::make_unique<SetUpApp>(); };
    ASSERT_TRUE(Start());
    const std::string good = StoredLayout("Good", LayoutBar, true);
    StoredLayout("Bad", LayoutBar, false);
    // A document is open beforehand so that the test can tell closing the new one alone from
    // closing everything.
    ASSERT_NE(app->OpenDocumentFile(Layout("Other_WIRE.lay")), nullptr);
    SetUpFrame::layouts.clear();
    CLayoutSpecifications::MillType() = LayoutBar;

    // A layout that cannot become a process says why and the page comes again.
    ModalScript script;
    // Each step handles one showing of the page, in the order queued: the first picks "Bad" and
    // the second meets the page when it returns.
    script.Then([](plat::DialogBase& page) {
        auto* list = static_cast<QComboBox*>(plat::FindControl(&page, CLayoutSpecifications::IDC_LAYOUTS));
        list->setCurrentIndex(list->findText("Bad"));
        page.DispatchCommand(IDOK);
    });
    // The page offers the layout that can make a process first, though "Bad" < "Good".
    script.Then([](plat::DialogBase& page) {
        auto* list = static_cast<QComboBox*>(plat::FindControl(&page, CLayoutSpecifications::IDC_LAYOUTS));
        EXPECT_EQ(list->currentText(), "Good");
        page.DispatchCommand(IDOK);
    });
    SetUpFrame::succeeds = false;
    ASSERT_TRUE(frame()->IsCommandEnabled(ID_NEW_PROCESS));
    ASSERT_TRUE(frame()->RunCommand(ID_NEW_PROCESS));
    EXPECT_EQ(script.Unexpected(), 0);
    EXPECT_EQ(script.Shown().size(), 2u);
    // Only "Good" reached the set-up; "Bad" was refused before it.
    EXPECT_EQ(SetUpFrame::layouts, std::vector<std::string>{good});
    // The failed set-up: its message, the new document gone, the layout and the program still there.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    // Box 0 is the refusal of "Bad", so the failed set-up is box 1.
    EXPECT_EQ(boxes.Shown()[1].text, "Error when reading the Layout " + good + " !");
    ASSERT_EQ(app->GetDocuments().size(), 1u);
    EXPECT_NE(frame()->FindDocument("CLayoutDoc"), nullptr);
    EXPECT_TRUE(frame()->GetMainWindow()->isVisible());

    // A set-up that succeeds keeps the new process under the page's name.
    SetUpFrame::succeeds = true;
    script.Then([](plat::DialogBase& page) {
        auto* list = static_cast<QComboBox*>(plat::FindControl(&page, CLayoutSpecifications::IDC_LAYOUTS));
        list->setCurrentIndex(list->findText("Good"));
        page.DispatchCommand(IDOK);
    });
    ASSERT_TRUE(frame()->RunCommand(ID_NEW_PROCESS));
    plat::Document* process = frame()->FindDocument("CZorDoc");
    ASSERT_NE(process, nullptr);
    // The number is 0 again, as the failed attempt left no project file of that name.
    EXPECT_EQ(process->GetPathName(), data + "/Projects/Rolling process0_BAR.prj");
    EXPECT_EQ(process->GetTitle(), "Rolling process0_BAR");
    EXPECT_TRUE(app->GetMruFileManager().GetLists()[0]->Names().empty());
}

TEST_F(NewProcessTest, ALayoutThatCannotBeReadSaysWhy)
{
    ASSERT_TRUE(Start());
    StoredLayout("Good", LayoutBar, true);
    const std::string broken = data + "/Layouts/Broken_BAR.lay";
    {
        // The inner block closes the stream, so the cut-off text is on disk before the page reads
        // it. Neither the Name nor the Layout element is closed.
        std::ofstream out(broken, std::ios::binary);
        out << "<Layout><Name>Broken";
    }
    CLayoutSpecifications::MillType() = LayoutBar;
    ModalScript script;
    bool offered = false;
    script.Then([&](plat::DialogBase& page) {
        auto* list = static_cast<QComboBox*>(plat::FindControl(&page, CLayoutSpecifications::IDC_LAYOUTS));
        const int index = list->findText("Broken");
        offered = index >= 0;
        // Cancelling ends the modal page when the layout is not listed, and the test then fails on
        // the flag after the command has returned.
        if (!offered) {
            page.DispatchCommand(IDCANCEL);
            return;
        }
        list->setCurrentIndex(index);
        page.DispatchCommand(IDOK);
    });
    // The page comes again after the refusal, so a second step is needed to leave it.
    script.Then([](plat::DialogBase& page) { page.DispatchCommand(IDCANCEL); });
    ASSERT_TRUE(frame()->RunCommand(ID_NEW_PROCESS));
    ASSERT_TRUE(offered) << "the page lists every layout file of the type";
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, FileReadErrorMessage(broken, false));
    EXPECT_NE(boxes.Shown()[0].text.find('\n'), std::string::npos) << "the reason on its own line";
    EXPECT_EQ(frame()->FindDocument("CZorDoc"), nullptr);
}

} // namespace
