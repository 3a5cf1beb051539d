// Files that nest far deeper than any layout, at the stack a program's main thread has: a layout and
// a process to Open are told unreadable with their reason, a layout read in part names its unknown
// devices, an append target of the coil-record export that holds no record is refused as such, and
// the condition databases that Database of Conditions reads list the conditions found however deep;
// the program stays up in each case.

#include "AppTestSupport.h"

#include "app/LayoutDoc.h"

#include "conditions/ConditionManager.h"
#include "conditions/ui/ConditionsBrowser.h"
#include "conditions/ui/ConditionsList.h"
#include "model/LayoutFileCheck.h"
#include "results/DlgExportResultToXml.h"

#include <sys/resource.h>

using namespace apptest;

namespace {

// The main thread's stack as the program gets it by default: 8 MB (a larger or unlimited limit in
// the test's shell would hide a walker that recurses per level).
class DefaultStack {
public:
    DefaultStack()
    {
        getrlimit(RLIMIT_STACK, &m_previous);
        rlimit limit = m_previous;
        if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > kBytes)
            limit.rlim_cur = kBytes;
        setrlimit(RLIMIT_STACK, &limit);
    }
    ~DefaultStack() { setrlimit(RLIMIT_STACK, &m_previous); }

private:
    static constexpr rlim_t kBytes = 8u << 20;
    rlimit m_previous{};
};

// Devices of the type, each inside the children container of the one before, levels deep; the last
// holds the innermost text.
std::string DeviceChain(const std::string& type, int levels, const std::string& innermost = "")
{
    const std::string open = "<" + type + " Name=\"D\" ObjectSchema=\"0\"><" + type + "Children>";
    const std::string close = "</" + type + "Children></" + type + ">";
    std::string text;
    text.reserve((open.size() + close.size()) * static_cast<std::size_t>(levels) + innermost.size());
    for (int i = 0; i < levels; ++i)
        text += open;
    text += innermost;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

std::string LayoutText(const std::string& children, const std::string& after = "")
{
    return "<?xml version='1.0'?>\n<Object><Layout Name=\"Deep\" ObjectSchema=\"6\"><LayoutChildren>" +
           children + "</LayoutChildren>" + after + "</Layout></Object>";
}

// A condition database whose one condition, named "Deep" and given by `make` what the writer needs,
// lies `levels` elements of "a" below the "Assembly".
template <class Condition>
std::string DeepDatabase(int levels, const std::function<void(Condition&)>& make = {})
{
    ConditionList<Condition> list;
    list.push_back(std::make_unique<Condition>());
    list.back()->Name = "Deep";
    if (make)
        make(*list.back());
    plat::xml::Document document;
    EXPECT_TRUE(CConditionManager::BuildAssembly(list, document, nullptr));
    std::string text = document.SaveToString();
    std::string open;
    std::string close;
    for (int i = 0; i < levels; ++i) {
        open += "<a>";
        close += "</a>";
    }
    text.insert(text.rfind("</Assembly>"), close);
    text.insert(text.find("<Assembly>") + std::string("<Assembly>").size(), open);
    return text;
}

struct DeepFileTest : ProgramFixture {
    CLayoutDoc* LayoutDocument() { return dynamic_cast<CLayoutDoc*>(frame()->FindDocument("CLayoutDoc")); }
};

TEST_F(DeepFileTest, EveryWalkerOverADeepFileKeepsTheProgramUp)
{
    const std::string tooDeep =
        "The devices of the file nest deeper than the program reads, from the device \"Descaler\" on.";
    struct Case {
        const char* name;
        std::function<void(DeepFileTest&, const std::string& path)> act;
        std::string bytes;
    };
    // Database of Conditions on a database of the folder: the list of the kind (by the browser's
    // index) shows the one condition, and nothing is told.
    const auto listedAlone = [](int list) {
        return [list](DeepFileTest& t, const std::string&) {
            std::vector<std::string> rows;
            RunDialogCommand(*t.frame(), ID_CONDITIONS_DATABASE, [&](plat::DialogBase& sheet) {
                CDialogPlace* browser = sheet.findChild<CDialogPlace*>();
                ASSERT_NE(browser, nullptr);
                browser->ShowList(list);
                for (int row = 0; row < browser->CurrentList()->RowCount(); ++row)
                    rows.push_back(browser->CurrentList()->RowText(row));
                sheet.DispatchCommand(IDCANCEL);
            });
            EXPECT_EQ(rows, std::vector<std::string>{"Deep"});
            EXPECT_EQ(t.boxes.Texts(), std::vector<std::string>{});
        };
    };
    const Case cases[] = {
        {"Layouts/Deep_BAR.lay",
         [&](DeepFileTest& t, const std::string& path) {
             EXPECT_EQ(t.app->OpenDocumentFile(path), nullptr);
             ASSERT_EQ(t.boxes.Texts().size(), 1u);
             EXPECT_EQ(t.boxes.Texts()[0], "Error when reading the Layout " + path + " !\n" + tooDeep);
         },
         LayoutText(DeviceChain("Descaler", 100000))},
        {"Projects/Deep_BAR.prj",
         [&](DeepFileTest& t, const std::string& path) {
             EXPECT_EQ(t.app->OpenDocumentFile(path), nullptr);
             ASSERT_EQ(t.boxes.Texts().size(), 1u);
             EXPECT_NE(t.boxes.Texts()[0].find("Process " + path), std::string::npos) << t.boxes.Texts()[0];
             EXPECT_NE(t.boxes.Texts()[0].find("\n" + tooDeep), std::string::npos) << t.boxes.Texts()[0];
             EXPECT_EQ(DescribeProcessFileProblem(path), tooDeep);
         },
         LayoutText(DeviceChain("Descaler", 100000))},
        // The deepest file the reader takes reads; one level more is told too deep.
        {"Layouts/Deepest_BAR.lay",
         [&](DeepFileTest& t, const std::string& path) {
             EXPECT_EQ(DescribeLayoutFileProblem(path), "");
             EXPECT_NE(t.app->OpenDocumentFile(path), nullptr);
             EXPECT_EQ(t.boxes.Texts(), std::vector<std::string>{});
         },
         LayoutText(DeviceChain("Descaler", 127))},
        {"Layouts/OneTooDeep_BAR.lay",
         [&](DeepFileTest&, const std::string& path) { EXPECT_EQ(DescribeLayoutFileProblem(path), tooDeep); },
         LayoutText(DeviceChain("Descaler", 128))},
        // An unknown device beside a 20 000-level chain in a container the reader passes over: the
        // layout reads in part, and Save names what it does not know.
        {"Layouts/PartlyDeep_BAR.lay",
         [&](DeepFileTest& t, const std::string& path) {
             EXPECT_EQ(UnknownDevicesOf(path), (std::vector<std::string>{"FluxCapacitor", "Flux2"}));
             ASSERT_NE(t.app->OpenDocumentFile(path), nullptr);
             CLayoutDoc* doc = t.LayoutDocument();
             ASSERT_NE(doc, nullptr);
             EXPECT_TRUE(doc->IsPartlyRead());
             t.boxes.Clear();
             EXPECT_FALSE(doc->SaveLayout());
             ASSERT_EQ(t.boxes.Texts().size(), 1u);
             EXPECT_NE(t.boxes.Texts()[0].find("FluxCapacitor, Flux2"), std::string::npos) << t.boxes.Texts()[0];
         },
         LayoutText("<FluxCapacitor Name=\"F\" ObjectSchema=\"0\"/>",
                    "<PassedOverChildren>" + DeviceChain("Descaler", 20000, "<Flux2/>") + "</PassedOverChildren>")},
        // An append target of 50 000 nested elements and no coil record.
        {"Export/deep.xml",
         [&](DeepFileTest&, const std::string& path) {
             const std::string before = ReadBytes(path);
             CDlgExportResultToXml dialog;
             dialog.m_directory = std::filesystem::path(path).parent_path().string();
             dialog.m_fileName = "deep.xml";
             dialog.m_append = 1;
             EXPECT_EQ(dialog.ExportToFile(), CDlgExportResultToXml::kNoRecord);
             EXPECT_EQ(ReadBytes(path), before);
         },
         [] {
             std::string text = "<?xml version='1.0'?>\n";
             for (int i = 0; i < 50000; ++i)
                 text += "<Coil>";
             for (int i = 0; i < 50000; ++i)
                 text += "</Coil>";
             return text;
         }()},
        // Condition databases whose condition lies 100 000 elements deep.
        {"Database/MotionConditions_DB.XML", listedAlone(1),
         DeepDatabase<CMotion>(100000, [](CMotion& motion) { motion.MotionCode = 0; })},
        {"Database/ContactConditions_DB.XML", listedAlone(2),
         DeepDatabase<CContact>(100000, [](CContact& contact) { contact.ContactCode = 1; })},
        {"Database/StressConditions_DB.XML", listedAlone(4), DeepDatabase<CPressureTension>(100000)},
    };
    DefaultStack stack;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = data + "/" + c.name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteFile(path, c.bytes);
        boxes.Clear();
        c.act(*this, path);
        ProcessEvents();
    }
}

} // namespace
