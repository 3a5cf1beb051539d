#pragma once
// Fixtures of the process-document tests: a scratch working folder laid out as the program's (its
// databases, the standard heat-transfer files, the processes and reports folders) with the program
// settings read from it; recorders standing in for the windows, the report and the result-argument
// holders that later libraries provide; and small processes built in code, written as *.prj files.

#include "tests/common/TestData.h"
#include "process/GraphViewFactory.h"
#include "process/ProcessHooks.h"
#include "process/ProcessReport.h"
#include "process/ProgressDialog.h"
#include "process/ZorDoc.h"
#include "process/ZorDocWindows.h"

#include "devices/line/Furnace.h"
#include "devices/line/Roller.h"
#include "devices/mill/Mill.h"
#include "devices/mill/ReversingMill.h"
#include "devices/mill/ReversingTechnology.h"
#include "devices/mill/RollGap.h"
#include "devices/mill/RollGapTechnology.h"
#include "devices/mill/Stand.h"
#include "devices/mill/StandGroup.h"

#include "model/Layout.h"
#include "model/LayoutTechnology.h"
#include "platform/files/FileError.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/View.h"
#include "settings/ZorSettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What the tests set inside a document: the progress dialog of its runs and the result code.
class CZorDocTestAccess {
public:
    static void SetProgress(CZorDoc& doc, std::unique_ptr<IProgressDialog> dialog)
    {
        doc.m_progress = std::move(dialog);
    }
    static void SetErrorCode(CZorDoc& doc, int code) { doc.m_errorCode = code; }
};

namespace proctest {

namespace fs = std::filesystem;

inline fs::path RepositoryData()
{
    return fs::path(VAROSK_TEST_DATA).parent_path().parent_path() / "data";
}

inline std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file << bytes;
}

// A working folder "Database", "HTT_Defaults" (the shipped files), "Projects", "Reports",
// "Layouts", with or without the report template, and the program settings read from it.
class ScratchFolder {
public:
    explicit ScratchFolder(bool withTemplate = true)
    {
        root = fs::path(m_dir.path().toStdString());
        for (const char* folder : {"Database", "Projects", "Reports", "Layouts"})
            fs::create_directories(root / folder);
        fs::create_directory_symlink(RepositoryData() / "HTT_Defaults", root / "HTT_Defaults");
        if (withTemplate)
            WriteBytes(root / "Database" / "ReportTemplateUK.rtf", "{\\rtf1 template}");
        m_settings.GetRegistrySettings().Load(root.string());
        // The water-box and roller-conveyor settings the program ships.
        const fs::path shipped = RepositoryData() / "Database";
        EXPECT_TRUE(m_settings.GetWaterboxSettings().LoadFromFile(
            (shipped / "WaterboxCoolingParameters.xml").string()));
        EXPECT_TRUE(m_settings.GetRollerConveyorSettings().LoadFromFile(
            (shipped / "RollerConveyorSettings.xml").string()));
        SetZorSettings(&m_settings);
        CZorDoc::SetCalculationMode(kModeProperties);
    }
    ~ScratchFolder() { SetZorSettings(nullptr); }

    fs::path Projects() const { return root / "Projects"; }
    fs::path Reports() const { return root / "Reports"; }
    fs::path Layouts() const { return root / "Layouts"; }
    CZorSettings& Settings() { return m_settings; }

    fs::path root;

private:
    QTemporaryDir m_dir;
    CZorSettings m_settings;
};

// The windows of the program as the document asks for them, each request written down.
class RecordingWindows : public IZorDocWindows {
public:
    RecordingWindows() { SetZorDocWindows(this); }
    ~RecordingWindows() override { SetZorDocWindows(nullptr); }

    plat::ComboBoxRef GetTechnologyCombo() override { return plat::ComboBoxRef(&technologies); }
    plat::ComboBoxRef GetHeatTransferCombo() override { return plat::ComboBoxRef(&heatTransfers); }
    void ShowControlBars(int mask) override { calls.push_back("bars " + std::to_string(mask)); }
    void RefreshProcessState(CZorDoc&) override { calls.push_back("refresh"); }
    void CascadeWindows() override { calls.push_back("cascade"); }
    void SetWaitCursor(bool) override {}
    void RedrawLayoutView(CZorDoc&, bool immediately) override
    {
        calls.push_back(immediately ? "redraw now" : "redraw");
    }
    void ActivateLayoutView(CZorDoc&) override {}
    void CloseAllResultWindows(CZorDoc&) override { calls.push_back("close results"); }
    bool OpenResultWindow(CZorDoc&, unsigned id) override
    {
        calls.push_back("open " + std::to_string(id));
        opened.push_back(id);
        return true;
    }
    plat::View* FindResultViewById(CZorDoc&, unsigned id) override
    {
        auto& view = views[id];
        if (!view)
            view = std::make_unique<plat::View>();
        return view.get();
    }
    plat::View* GetActiveView() override { return active; }

    // The graph id of a view handed out.
    unsigned IdOf(const plat::View* view) const
    {
        for (const auto& [id, held] : views) {
            if (held.get() == view)
                return id;
        }
        return 0;
    }

    std::vector<std::string> calls;
    std::vector<unsigned> opened;
    std::map<unsigned, std::unique_ptr<plat::View>> views;
    plat::View* active = nullptr;
    QComboBox technologies;
    QComboBox heatTransfers;
};

// A result-argument holder that builds an empty object per graph id.
class RecordingHolder : public IGraphViewFactoryHolder {
public:
    explicit RecordingHolder(std::vector<unsigned>& log) : m_log(log) {}
    plat::Object* CreateArgs(unsigned id) override
    {
        m_log.push_back(id);
        auto& args = m_cache[id];
        args = std::make_unique<plat::Object>();
        return args.get();
    }
    plat::Object* Lookup(unsigned id) const override
    {
        auto it = m_cache.find(id);
        return it == m_cache.end() ? nullptr : it->second.get();
    }
    bool Contains(unsigned id) const override { return m_cache.count(id) != 0; }
    void RemoveAll() override { m_cache.clear(); }

private:
    std::vector<unsigned>& m_log;
    std::map<unsigned, std::unique_ptr<plat::Object>> m_cache;
};

// Installs the recording holder for the documents made while it lives.
class HolderScope {
public:
    HolderScope()
    {
        SetGraphViewFactoryHolderMaker(
            [this](CZorDoc&) { return std::make_unique<RecordingHolder>(created); });
    }
    ~HolderScope() { SetGraphViewFactoryHolderMaker(nullptr); }
    std::vector<unsigned> created;
};

// The report of the program: opening the template makes an invisible report, filling it writes the
// process's title, pasted graphs add a line, saving writes the text to the file (or fails, with the
// reason given).
class TestReport : public IProcessReport {
public:
    TestReport() { SetProcessReport(this); }
    ~TestReport() override { SetProcessReport(nullptr); }

    bool OpenTemplate(CZorDoc&, const std::string& path) override
    {
        calls.push_back("template " + fs::path(path).filename().string());
        viewExists = true;
        text = "report";
        return true;
    }
    bool OpenReportDocument(CZorDoc&, const std::string& path) override
    {
        calls.push_back("open " + fs::path(path).filename().string());
        viewExists = !openFails;
        return !openFails;
    }
    bool HasReportView() override { return viewExists; }
    bool openFails = false; // the report does not open (and has said why)
    void ActivateReportWindow() override { calls.push_back("activate"); }
    void CloseReportWindow() override
    {
        calls.push_back("close");
        viewExists = false;
    }
    int FillReport(CZorDoc& owner) override
    {
        calls.push_back("fill");
        text += " of " + owner.GetReportName();
        return fillResult;
    }
    bool PasteGraph(plat::View* view) override
    {
        calls.push_back("paste " + std::to_string(windows ? windows->IdOf(view) : 0));
        text += " +graph";
        return true;
    }
    bool SaveReportAs(CZorDoc&, const std::string& path) override
    {
        calls.push_back("save " + fs::path(path).filename().string());
        if (!saveSucceeds) {
            // Why, as the writer tells it.
            if (!saveFailure.empty())
                plat::SetFileError(saveFailure);
            return false;
        }
        WriteBytes(path, text);
        return true;
    }

    std::vector<std::string> calls;
    bool viewExists = false;
    int fillResult = 1;
    bool saveSucceeds = true;
    std::string saveFailure;
    std::string text;
    const RecordingWindows* windows = nullptr;
};

// Appends a child of class T with the parent's variant counts and current indices.
template <class T> T* Add(CLayoutElement& parent)
{
    auto* child = static_cast<T*>(parent.AddChild(std::make_unique<T>(&parent)));
    child->EnsureTechnologyCount(parent.GetTechnologyCount());
    child->EnsureHtcGroupCount(parent.GetHtcGroupCount());
    child->SetCurrentTechnology(parent.GetCurrentTechnologyIndex());
    child->SetCurrentHtcGroup(parent.GetCurrentHtcGroupIndex());
    return child;
}

inline CRoller* AddRollerTable(CLayoutElement& parent, double length, double speed, int contiSwitch = 1)
{
    auto* roller = Add<CRoller>(parent);
    roller->SetOwnRollerLength(length);
    roller->GetCurrentTechnology()->SetDoubleValue("RollerSpeed", speed);
    roller->GetCurrentTechnology()->SetContiSwitch(contiSwitch);
    return roller;
}

// A continuous mill of one group with the stands (reduction 0.2 each unless given, exit speed of
// the last stand given); its rollers 2 m.
inline CMill* AddMill(CLayoutElement& layout, int stands, double exitSpeed, const std::vector<int>& off = {})
{
    auto* mill = Add<CMill>(layout);
    auto* group = Add<CStandGroup>(*mill);
    for (int s = 0; s < stands; ++s) {
        auto* stand = Add<CStand>(*group);
        Add<CRollGap>(*stand);
        AddRoller(*stand)->SetOwnRollerLength(2.0);
        CContinuousRollGapTechnology* pass = stand->GetPassTechnology();
        pass->Reduction = 0.2;
        pass->RollDia = 0.4;
        pass->RollGapSwitch = std::find(off.begin(), off.end(), s) == off.end() ? 1 : 0;
    }
    double stockSpeed = exitSpeed;
    double rollerSpeed = exitSpeed;
    mill->ApplySpeeds(stockSpeed, rollerSpeed);
    return mill;
}

// A reversing mill of one group of roll gaps rolling in every pass.
inline CReversingMill* AddReversingMill(CLayoutElement& layout, int rollGaps, int passes)
{
    auto* mill = Add<CReversingMill>(layout);
    auto* group = Add<CReversingStandGroup>(*mill);
    std::vector<CReversingStand*> stands;
    for (int s = 0; s < rollGaps; ++s) {
        auto* stand = Add<CReversingStand>(*group);
        Add<CReversingRollgap>(*stand);
        AddRoller(*stand)->SetOwnRollerLength(3.0);
        stands.push_back(stand);
    }
    CReversingMillTechnologyEx* millPasses = mill->GetPassList();
    millPasses->GetPasses().RemoveAll();
    for (int i = 0; i < passes; ++i)
        static_cast<CReversingMillTechnology*>(millPasses->AddPass())->ReversingTime = 2.0;
    for (CReversingStand* stand : stands) {
        CReversingRollGapTechnologyEx* list = stand->FindRollGap()->GetPassList();
        list->GetPasses().RemoveAll();
        for (int i = 0; i < passes; ++i) {
            auto* values = static_cast<CRollGapTechnology*>(list->AddPass());
            values->Reduction = 0.1;
            values->RollGapSwitch = 1;
            values->StockExitSpeed = 2.0;
            values->RollDia = 0.6;
        }
    }
    return mill;
}

// A bar process: a furnace (a 150 mm square billet, 12 m, 5 m of exit table), a continuous mill
// of the stands, 3 m/s out of the last, 30 m of table at the mill's speed and a slow cooling table
// (0.1 m/s, 60 m: ten minutes in air). The standard bar heat-transfer files, LayoutID stamped.
inline std::unique_ptr<CLayout> MakeBarProcess(int stands = 6, const std::vector<int>& off = {})
{
    auto layout = std::make_unique<CLayout>();
    layout->SetName("Bar line");
    layout->SetLayoutFromName("Bar line");
    layout->SetLayoutType(1);
    layout->SetLayoutID("20240101120000");
    layout->CreateDefaultTechnology();
    layout->CreateDefaultHtcGroup();
    CSlabDbRecord* slab = layout->GetSlabRecord();
    slab->CrossSectionType = 1;
    slab->EdgeLength = 0.15;
    slab->Length = 12.0;
    auto* furnace = Add<CFurnace>(*layout);
    CRoller* exit = AddRoller(*furnace);
    exit->SetOwnRollerLength(5.0);
    exit->GetCurrentTechnology()->SetDoubleValue("RollerSpeed", 0.5);
    AddMill(*layout, stands, 3.0, off);
    AddRollerTable(*layout, 30.0, 3.0);
    AddRollerTable(*layout, 60.0, 0.1, 0);
    EXPECT_TRUE(layout->LoadHtcGroupFile((RepositoryData() / "HTT_Defaults").string(), "_BAR.htc"));
    layout->RecalculateTechnology();
    return layout;
}

// A thin bar of low-carbon steel out of the furnace just above its Ac3, rolled in two mills of two
// stands with a slow table between them: it starts to transform before the second mill.
inline std::unique_ptr<CLayout> TransformingProcess()
{
    auto layout = std::make_unique<CLayout>();
    layout->SetName("Thin bar");
    layout->SetLayoutType(1);
    layout->SetLayoutID("20240101120003");
    layout->CreateDefaultTechnology();
    layout->CreateDefaultHtcGroup();
    CSlabDbRecord* slab = layout->GetSlabRecord();
    slab->CrossSectionType = 1;
    slab->EdgeLength = 0.02;
    slab->Length = 2.0;
    slab->TempCentre = 870.0;
    slab->TempSurface = 870.0;
    for (int position = 0; position < 3; ++position) {
        for (auto& point : *slab->GetProfile(position))
            point->SetY(870.0);
    }
    auto* furnace = Add<CFurnace>(*layout);
    CRoller* exit = AddRoller(*furnace);
    exit->SetOwnRollerLength(2.0);
    exit->GetCurrentTechnology()->SetDoubleValue("RollerSpeed", 1.0);
    AddMill(*layout, 2, 1.0 / 0.64)->SetName("Roughing");
    AddRollerTable(*layout, 24.0, 0.1, 0);
    AddMill(*layout, 2, 1.0 / 0.64 / 0.64)->SetName("Finishing");
    AddRollerTable(*layout, 60.0, 0.05, 0);
    // Fine grains transform soon.
    layout->GetSteelRecord()->GrainSize = 10.0;
    EXPECT_TRUE(layout->LoadHtcGroupFile((RepositoryData() / "HTT_Defaults").string(), "_BAR.htc"));
    layout->RecalculateTechnology();
    return layout;
}

// Puts an austenite warning in place for the scope (an empty one: the message box that stands in
// for the dialog) and the one before it back at the end.
class AusteniteWarningScope {
public:
    explicit AusteniteWarningScope(AusteniteWarning warning) : m_saved(GetAusteniteWarning())
    {
        SetAusteniteWarning(std::move(warning));
    }
    ~AusteniteWarningScope() { SetAusteniteWarning(m_saved); }

private:
    AusteniteWarning m_saved;
};

// Writes the layout as a process file in the folder; its path.
inline std::string SaveProcess(const CLayout& layout, const fs::path& folder, const std::string& name)
{
    const fs::path path = folder / (name + "_BAR.prj");
    EXPECT_TRUE(layout.SaveToFile(path.string()));
    return path.string();
}

// A progress dialog without a window that writes down what a run does with it: its set-up, every
// step (on the worker, which may react to it, e.g. with a cancel), and the close. Its modal loop
// serves what the worker sends to the user-interface thread.
class RecordingProgress : public IProgressDialog {
public:
    void SetRange(int value) override { range = value; }
    void SetShowCancel(bool show) override { showCancel = show; }
    void SetOwner(CZorDoc* value) override { owner = value; }
    int DoModal(const std::function<void()>& started) override
    {
        {
            std::lock_guard lock(m_mutex);
            steps.clear();
            position = 0;
        }
        m_window = true;
        QEventLoop loop;
        m_loop = &loop;
        started();
        if (m_window)
            loop.exec();
        m_loop = nullptr;
        ++runs;
        return IDOK;
    }
    void Step(int amount) override
    {
        int count = 0;
        {
            std::lock_guard lock(m_mutex);
            steps.push_back(amount);
            position += amount;
            count = static_cast<int>(steps.size());
        }
        if (onStep)
            onStep(count);
    }
    void Close() override
    {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this] {
                m_window = false;
                position = 0;
                if (m_loop)
                    m_loop->quit();
            },
            Qt::QueuedConnection);
    }
    bool HasWindow() const override { return m_window; }
    int GetPosition() const override { return position; }

    std::vector<int> Steps()
    {
        std::lock_guard lock(m_mutex);
        return steps;
    }
    int Total()
    {
        int total = 0;
        for (int step : Steps())
            total += step;
        return total;
    }

    int range = 0;
    bool showCancel = true;
    CZorDoc* owner = nullptr;
    int runs = 0;
    std::atomic<int> position{0};
    // Called on the worker after each step with the number of steps so far.
    std::function<void(int)> onStep;

private:
    std::mutex m_mutex;
    std::vector<int> steps;
    std::atomic<bool> m_window{false};
    QEventLoop* m_loop = nullptr;
};

// Installs a recording progress dialog in the document; the dialog stays the document's.
inline RecordingProgress& RecordProgress(CZorDoc& doc)
{
    auto dialog = std::make_unique<RecordingProgress>();
    RecordingProgress& held = *dialog;
    CZorDocTestAccess::SetProgress(doc, std::move(dialog));
    return held;
}

// Runs a mode with the mode's settings taken as they stand (the wizard's validation left out).
inline bool RunUnchecked(CZorDoc& doc, int mode)
{
    CZorDoc::SetCalculationMode(mode);
    doc.GetStock(mode)->SetSettings(doc.GetStockSettings(mode));
    return doc.RunCalculation();
}

// Runs a mode as the user does: the mode's wizard first, then the calculation.
inline bool RunMode(CZorDoc& doc, int mode)
{
    CZorDoc::SetCalculationMode(mode);
    const bool wizard =
        mode == kModeTemperaturesOnly ? doc.RunTemperatureWizard() : doc.RunPropertiesWizard();
    EXPECT_TRUE(wizard);
    return wizard && doc.RunCalculation();
}

// Opens the process file as the framework does: the document reads it, then takes its path.
inline bool OpenProcess(CZorDoc& doc, const std::string& path)
{
    if (!doc.OnOpenDocument(path))
        return false;
    doc.SetPathName(path, false);
    return true;
}

} // namespace proctest
