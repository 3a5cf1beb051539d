#pragma once
// The program's application object on a copy of the shipped data folder, with the settings store,
// the single-instance lock and the desktop files in scratch folders. Documents and views of the
// process, layout and report kinds are small stand-ins named as the program knows them, so the
// shell's routing, titles and frames can be driven before (and independently of) the real ones.

#include "app/AppIds.h"
#include "app/DocKinds.h"
#include "app/LayoutDoc.h"
#include "app/MainFrm.h"
#include "app/Splash.h"
#include "app/ToolBarEx.h"
#include "app/ZorApp.h"

#include "model/Layout.h"
#include "platform/core/MessageBox.h"
#include "platform/store/Registry.h"
#include "platform/ui/DialogBase.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/Frame.h"
#include "platform/ui/View.h"
#include "process/ui/InstallDialogs.h"
#include "results/GraphViewFactoryHolder.h"

#include "tests/common/ModalScript.h"

#include <QLineEdit>

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace apptest {

inline void ProcessEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The paths documents were saved to (documents may be gone when a test looks).
inline std::vector<std::string>& SavedPaths()
{
    static std::vector<std::string> paths;
    return paths;
}

// A document of a kind; its title drops the extension as the program's documents do.
template <const char* Name> class KindDocument : public plat::Document {
public:
    static const plat::RuntimeClass* Class()
    {
        static const plat::RuntimeClass cls =
            plat::RuntimeClass::Make<KindDocument>(Name, 0xFFFF, plat::Document::Class());
        return &cls;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    void SetTitle(const std::string& title) override
    {
        const std::size_t dot = title.rfind('.');
        plat::Document::SetTitle(dot == std::string::npos ? title : title.substr(0, dot));
    }
    void UpdateFrameIndicators() override { ++indicatorUpdates; }
    bool OnSaveDocument(const std::string& path) override
    {
        SavedPaths().push_back(path);
        return plat::Document::OnSaveDocument(path);
    }

    int indicatorUpdates = 0;
};

template <const char* Name> class KindView : public plat::View {
public:
    static const plat::RuntimeClass* Class()
    {
        static const plat::RuntimeClass cls =
            plat::RuntimeClass::Make<KindView>(Name, 0xFFFF, plat::View::Class());
        return &cls;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
};

inline constexpr char kZorDoc[] = "CZorDoc";
inline constexpr char kZorView[] = "CZorView";
inline constexpr char kLayoutDoc[] = "CLayoutDoc";
inline constexpr char kLayoutView[] = "CLayoutView";
inline constexpr char kReportDoc[] = "CReportDoc";
inline constexpr char kReportView[] = "CReportView";
inline constexpr char kOtherView[] = "CSomeOtherView";

using ProcessDoc = KindDocument<kZorDoc>;
using ProcessView = KindView<kZorView>;
using LayoutDoc = KindDocument<kLayoutDoc>;
using LayoutView = KindView<kLayoutView>;
using ReportDoc = KindDocument<kReportDoc>;
using ReportView = KindView<kReportView>;
using OtherView = KindView<kOtherView>;

// The program with the stand-in templates.
class TestZorApp : public CZorApp {
protected:
    void AddDocTemplates() override
    {
        AddProcessTemplate(ProcessDoc::Class(), ProcessView::Class());
        AddLayoutTemplate(LayoutDoc::Class(), LayoutView::Class());
        AddReportTemplate(ReportDoc::Class(), ReportView::Class());
    }
};

using testsupport::ModalScript;

// Answers a new device's layout dialog: every empty or zero edit gets 1000 (mm), then OK.
inline void ConfirmLayoutDialog(plat::DialogBase& dialog)
{
    for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        if (edit->text().isEmpty() || edit->text() == "0")
            edit->setText("1000");
    }
    dialog.DispatchCommand(IDOK);
}

// Runs the command, whose one modal dialog `step` answers; no other dialog may come.
inline void RunDialogCommand(CMainFrame& frame, unsigned command,
                             const std::function<void(plat::DialogBase&)>& step)
{
    ModalScript script;
    script.Then(step);
    frame.RunCommand(command);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(script.Unexpected(), 0);
}

// Presses OK in the dialog right after `before` (what happens meanwhile: another program's change),
// OK once more while it stays open when `again` is set, then Cancel when it is still open. Whether
// OK closed it.
inline bool OkThenClose(plat::DialogBase& dialog, const std::function<void()>& before, bool again = false)
{
    before();
    dialog.DispatchCommand(IDOK);
    if (again && dialog.isVisible())
        dialog.DispatchCommand(IDOK);
    const bool closed = !dialog.isVisible();
    if (!closed)
        dialog.DispatchCommand(IDCANCEL);
    return closed;
}

inline void WriteFile(const std::string& path, const std::string& text = "x")
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The process dialogs the program's start-up installs (the test main does not), for one scope.
struct ScopedProcessDialogs {
    ScopedProcessDialogs() { InstallProcessDialogs(); }
    ~ScopedProcessDialogs() { UninstallProcessDialogs(); }
    ScopedProcessDialogs(const ScopedProcessDialogs&) = delete;
    ScopedProcessDialogs& operator=(const ScopedProcessDialogs&) = delete;
};

// The data folder of the source tree, as the program ships it.
inline std::string ShippedDataFolder()
{
    return (std::filesystem::path(VAROSK_TEST_DATA).parent_path().parent_path() / "data").string();
}

// A started program on a copy of data/: scratch registry, own single-instance key, no desktop files.
struct AppFixture : ::testing::Test {
    QTemporaryDir scratch;
    std::string previousRegistry;
    std::string data;
    std::unique_ptr<CZorApp> app;
    // The application a start makes: the stand-in templates unless a test asks for others.
    std::function<std::unique_ptr<CZorApp>()> makeApp = [] { return std::make_unique<TestZorApp>(); };
    plat::MessageBoxRecorder boxes;

    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        SavedPaths().clear();
        previousRegistry = plat::Registry::SetLocationForTests(Path("registry"));
        data = Path("data");
        std::filesystem::copy(ShippedDataFolder(), data, std::filesystem::copy_options::recursive);
    }
    void TearDown() override
    {
        Exit();
        plat::Registry::SetLocationForTests(previousRegistry);
    }

    std::string Path(const std::string& name) const { return scratch.path().toStdString() + "/" + name; }

    SStartOptions Options(std::vector<std::string> arguments = {"/Embedding"})
    {
        SStartOptions options;
        options.arguments = std::move(arguments);
        options.programFolder = Path("program");
        options.dataFolder = data;
        options.instanceKey = "varosk-test";
        options.instanceFolder = Path("run");
        options.registerShellTypes = false;
        return options;
    }
    bool Start(std::vector<std::string> arguments = {"/Embedding"})
    {
        app = makeApp();
        const bool started = app->InitInstance(Options(std::move(arguments)));
        ProcessEvents();
        return started;
    }
    void Exit()
    {
        if (!app)
            return;
        app->ExitInstance();
        app.reset();
        ProcessEvents();
    }

    CMainFrame* frame() const { return app->GetMainFrame(); }
    // A file in the copied data folder. Process and layout files without a text of their own hold
    // an empty layout, which the program reads; a process's with the technology of a process.
    std::string DataFile(const std::string& name, const std::string& text = "") const
    {
        const std::string path = data + "/" + name;
        if (text.empty() && (IsProcessFile(path) || IsLayoutFile(path))) {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            CLayout layout;
            if (IsProcessFile(path)) {
                layout.EnsureTechnologyCount(1);
                layout.SetCurrentTechnology(0);
            }
            EXPECT_TRUE(layout.SaveToFile(path));
        } else {
            WriteFile(path, text.empty() ? "x" : text);
        }
        return path;
    }
    std::string Layout(const std::string& name) const { return DataFile("Layouts/" + name); }
    std::string Process(const std::string& name) const { return DataFile("Projects/" + name); }

    std::vector<std::string> OpenTitles() const
    {
        std::vector<std::string> titles;
        for (plat::Document* doc : app->GetDocuments()) {
            // The report template a run fills is open without a window of its own.
            if (doc->GetTitle() != "ReportTemplateUK.rtf")
                titles.push_back(doc->GetTitle());
        }
        return titles;
    }
    // Whether the bars shown are exactly those of the mask.
    int ShownBarMask() const
    {
        const std::pair<unsigned, int> bars[] = {
            {IDR_PROCESS_MANAGER_BAR, 0x01},       {IDR_TECHNOLOGY_MANAGER_BAR, 0x02},
            {IDR_COMPUTATION_BAR, 0x04},           {IDR_LAYOUT_DEVICES1_BAR, 0x08},
            {IDR_LAYOUT_DEVICES2_BAR, 0x10},       {IDR_LAYOUT_MANAGER_BAR, 0x20},
            {IDR_HEAT_TRANSFER_MANAGER_BAR, 0x40}, {IDR_PROCESS_LAYOUT_BAR, 0x80}};
        int mask = 0;
        for (const auto& [id, bit] : bars) {
            if (!frame()->GetToolBarEx(id)->GetToolBar()->isHidden())
                mask |= bit;
        }
        return mask;
    }
    std::vector<bool> PanesEnabled() const
    {
        std::vector<bool> enabled;
        for (int pane = 1; pane <= 4; ++pane)
            enabled.push_back(frame()->IsPaneEnabled(pane));
        return enabled;
    }
};

// The program with its own documents (process, layout) started on the copied data, with a report
// template in place.
struct ProgramFixture : AppFixture {
    void SetUp() override
    {
        AppFixture::SetUp();
        makeApp = [] { return std::make_unique<CZorApp>(); };
        WriteFile(data + "/Database/ReportTemplateUK.rtf", "{\\rtf1 }");
        ASSERT_TRUE(Start());
    }
    void Open(const std::string& path)
    {
        app->OpenDocumentFile(path);
        ProcessEvents();
    }
    // Closes the open documents, dropping their changes.
    void CloseAll()
    {
        plat::MessageBoxRecorder closing;
        for (int left = 8; left > 0 && !app->GetDocuments().empty(); --left) {
            closing.Answer(IDNO);
            app->GetDocuments().front()->OnCloseDocument();
            ProcessEvents();
        }
        EXPECT_TRUE(app->GetDocuments().empty());
    }
};

// The program as above, whose calculations make the program's own result windows.
struct ProgramWithResultsFixture : ProgramFixture {
    void SetUp() override
    {
        ProgramFixture::SetUp();
        SetGraphViewFactoryHolderMaker(MakeZorGraphViewFactoryHolder);
    }
    void TearDown() override
    {
        ProgramFixture::TearDown();
        SetGraphViewFactoryHolderMaker(nullptr);
    }
};

// The program's own Layout Manager open on the copied data, without a process template.
struct LayoutManagerFixture : AppFixture {
    CLayoutDoc* doc = nullptr;

    void SetUp() override
    {
        AppFixture::SetUp();
        makeApp = [] { return std::make_unique<CZorApp>(); };
        ASSERT_TRUE(Start());
        ASSERT_TRUE(frame()->RunCommand(ID_LAYOUT_MANAGER));
        doc = dynamic_cast<CLayoutDoc*>(frame()->FindDocument(kLayoutDoc));
        ASSERT_NE(doc, nullptr);
    }
};

} // namespace apptest
