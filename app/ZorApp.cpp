#include "app/ZorApp.h"

#include "app/ProcessWindows.h"

#include "app/AboutDlg.h"
#include "app/AppIds.h"
#include "app/ChildFrm.h"
#include "app/DataFolders.h"
#include "app/DocKinds.h"
#include "app/MainFrm.h"
#include "app/ShellRegistration.h"
#include "app/SingleInstance.h"
#include "app/Splash.h"
#include "app/TextFormat.h"

#include "model/LayoutFileCheck.h"
#include "model/base/FileStamp.h"
#include "model/base/Helpers.h"
#include "model/base/Log.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/store/Registry.h"
#include "platform/core/Strings.h"
#include "platform/core/TextCase.h"
#include "platform/core/UiThread.h"
#include "platform/ui/Document.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/ResourceText.h"
#include "platform/ui/Resources.h"
#include "platform/ui/View.h"
#include "process/ProcessReport.h"
#include "process/ZorDoc.h"
#include "results/ReportProcess.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMainWindow>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kRecentFiles = 4;
// The running program could not be reached (with or without files to hand over), or a start cannot
// make sure that it runs only once; %1 the reason.
constexpr unsigned IDS_INSTANCE_UNREACHABLE = 62640;
constexpr unsigned IDS_INSTANCE_UNREACHABLE_FILES = 62641;
constexpr unsigned IDS_INSTANCE_UNCHECKED = 62642;
// How often waiting requests of later starts look whether the dialog or run they wait for is over.
constexpr int kRequestRetryMs = 100;
// "The file %1 cannot be opened:", the system's reason on the next line.
constexpr unsigned IDS_FILE_CANNOT_BE_OPENED = 62893;

CZorApp::HelpOpener& HelpOpenerSeam()
{
    static CZorApp::HelpOpener opener;
    return opener;
}

bool ClassHasName(const plat::RuntimeClass* cls, std::string_view name)
{
    for (; cls; cls = cls->base) {
        if (cls->name == name)
            return true;
    }
    return false;
}

// Why the file cannot be opened for reading (it is gone, its folder or the file itself refuses, a
// loop of links); clear when it can be. A pipe does not hold the look up.
std::error_code OpenRefusal(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::error_code(errno, std::generic_category());
    ::close(fd);
    return std::error_code();
}

// The program's first look at every event of the user-interface thread.
class AppMessageFilter : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        return CSplashWnd::PreTranslateAppMessage(receiver, event);
    }
};

} // namespace

SCommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments)
{
    SCommandLineInfo info;
    for (const std::string& argument : arguments) {
        if (plat::SameNoCase(argument, "/Embedding") || plat::SameNoCase(argument, "-Embedding") ||
            plat::SameNoCase(argument, "/Automation") || plat::SameNoCase(argument, "-Automation")) {
            info.showSplash = false;
        } else if (!argument.empty() && argument[0] != '-') {
            info.files.push_back(argument);
        }
    }
    return info;
}

// Construction -----------------------------------------------------------------------------------

CZorApp::CZorApp()
{
    OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    OnCommand(ID_APP_EXIT, [this] { OnAppExit(); });
}

CZorApp::~CZorApp()
{
    m_processWindows.reset();
    if (GetZorSettings() == &m_settings)
        SetZorSettings(nullptr);
    if (m_messageFilter && qApp)
        qApp->removeEventFilter(m_messageFilter.get());
}

CZorApp* CZorApp::Get()
{
    return dynamic_cast<CZorApp*>(plat::GetApp());
}

CMainFrame* CZorApp::GetMainFrame() const
{
    return dynamic_cast<CMainFrame*>(GetMainWnd());
}

void CZorApp::SetHelpOpener(HelpOpener opener)
{
    HelpOpenerSeam() = std::move(opener);
}

// Start-up and end -------------------------------------------------------------------------------

bool CZorApp::InitInstance(const SStartOptions& options)
{
    const SCommandLineInfo commandLine = ParseCommandLine(options.arguments);
    // The settings' folders are the user's alone before anything else: a start with a file to open
    // writes no setting before the toolkit's first file dialog, which would make ~/.config with what
    // the umask leaves.
    plat::Registry::MakeSettingsFolders();

    // One program per user: a later start hands its files to the running one and ends.
    m_instance = std::make_unique<CSingleInstance>(options.instanceKey.empty() ? CSingleInstance::DefaultKey()
                                                                               : options.instanceKey,
                                                   options.instanceFolder);
    switch (m_instance->Register()) {
    case CSingleInstance::Registration::Registered:
        break;
    case CSingleInstance::Registration::Held:
        if (!m_instance->HandOver(commandLine.files, options.handOverWaitMs))
            plat::MessageBox(plat::FormatString(commandLine.files.empty() ? IDS_INSTANCE_UNREACHABLE
                                                                          : IDS_INSTANCE_UNREACHABLE_FILES,
                                                {m_instance->ErrorText()}),
                             MB_OK | MB_ICONEXCLAMATION);
        m_instance.reset();
        return false;
    case CSingleInstance::Registration::Failed:
        // The program runs, but cannot serve later starts: they will run beside it.
        plat::MessageBox(plat::FormatString(IDS_INSTANCE_UNCHECKED, {m_instance->ErrorText()}),
                         MB_OK | MB_ICONEXCLAMATION);
        break;
    }
    // Settings that someone else could change are neither read nor written; the user learns where,
    // once, before any of them would be read.
    if (const std::string unused = plat::Registry::UnusedSettingsMessage(); !unused.empty())
        plat::MessageBox(unused, MB_OK | MB_ICONEXCLAMATION);
    CSplashWnd::EnableSplashScreen(commandLine.showSplash);
    CLocaleGuard locale("English", "English");

    // The pictures lie beside the program, installed or in the build tree; the frame and the splash
    // draw them from the start.
    m_programFolder = options.programFolder.empty() ? QCoreApplication::applicationDirPath().toStdString()
                                                    : options.programFolder;
    if (m_programFolder.empty() || m_programFolder.back() != '/')
        m_programFolder += '/';
    if (const std::string pictures = FindShippedFolder(m_programFolder, "resources"); !pictures.empty())
        plat::SetResourceFolder(pictures);

    // The framework's own recent-file list (it receives no file: the two lists below take them).
    SetRecentFileList(
        std::make_unique<plat::RecentFileList>(0, kFrameworkListSection, "File%d", kRecentFiles));
    GetRecentFileList()->ReadList();

    AddDocTemplates();

    std::unique_ptr<CMainFrame> frame = CreateMainFrame();
    if (!frame || !frame->LoadFrame(IDR_MAINFRAME))
        return false;
    SetMainWnd(std::move(frame));
    m_processWindows = std::make_unique<CProcessWindows>();
    m_instance->Listen([this](const std::vector<std::string>& files) { OnInstanceRequest(files); });
    m_messageFilter = std::make_unique<AppMessageFilter>();
    if (qApp)
        qApp->installEventFilter(m_messageFilter.get());

    // Without a registry value the working folder is the user's data folder, a copy of the shipped
    // data made at the first start; the shipped data themselves are never written to.
    std::string workingFolder = options.dataFolder.empty() ? UserDataFolder() : options.dataFolder;
    if (CRegistrySettings::RegistryValue(true, "WORKING_DIRECTORY", workingFolder) == workingFolder) {
        const std::string shipped = options.shippedDataFolder.empty() ? FindShippedFolder(m_programFolder, "data")
                                                                      : options.shippedDataFolder;
        std::string error;
        const SeedResult seeded = SeedDataFolder(shipped, workingFolder, &error);
        if (seeded == SeedResult::Failed || seeded == SeedResult::Unreadable)
            plat::MessageBox(plat::FormatString(seeded == SeedResult::Failed ? IDS_DATA_NOT_COPIED
                                                                             : IDS_DATA_FOLDER_UNREADABLE,
                                                {workingFolder, error}),
                             MB_OK | MB_ICONEXCLAMATION);
        // Another account's folder at the name holds what they chose and receives what the user
        // saves there (reports, layouts, databases): the program's folders point nowhere instead.
        if (seeded == SeedResult::Anothers) {
            plat::MessageBox(plat::FormatString(IDS_DATA_FOLDER_OF_ANOTHER, {workingFolder, error}),
                             MB_OK | MB_ICONEXCLAMATION);
            workingFolder = kNoDataFolder;
        }
    }
    // A save written into a file in place that a kill or a power cut stopped left the file's old
    // contents in a copy: the user says what becomes of each before anything is read.
    OfferKeptCopies();
    m_settings.Load(workingFolder);
    SetZorSettings(&m_settings);
    // The process documents fill, save and open their reports through the result library.
    SetProcessReport(&GetResultsProcessReport());

    GetMainFrame()->DragAcceptFiles(true);
    if (options.registerShellTypes) {
        SShellRegistration registration;
        registration.dataFolder = options.shellDataFolder;
        registration.executable = QCoreApplication::applicationFilePath().toStdString();
        registration.resourceFolder = plat::ResourceFolder();
        registration.updateDatabases = options.updateShellDatabases;
        RegisterShellFileTypes(registration);
    }

    // The help page lies beside the pictures, named after the help file of the string table.
    std::string helpName = plat::LoadString(IDS_HELP_FILE);
    if (EndsWith(helpName, ".chm"))
        helpName.replace(helpName.size() - 4, 4, ".html");
    m_helpFile = plat::ResourceFolder() + "/help/" + helpName;

    for (const std::string& file : commandLine.files) {
        // A name the program does not open is refused with its message, as from the menu, and the
        // start goes on; a file of the program's kinds that cannot be opened ends the start.
        const bool programFile = IsProcessFile(file) || IsLayoutFile(file);
        if (!OpenDocumentFile(file) && programFile)
            return false;
    }
    if (GetDocuments().empty())
        OnFileNew();
    if (options.showMainWindow)
        GetMainWnd()->GetMainWindow()->show();

    // The log is set up for one file and switched off at once: nothing is written.
    Log::Logger& logger = Log::GetLogger("zorTemp");
    logger.AddHandler("zor", std::make_unique<Log::FileBasicHandler>(
                                 "zorTemp.txt", std::make_unique<Log::SimpleTextFormatter>()));
    logger.SetEnabled(false);
    return true;
}

int CZorApp::ExitInstance()
{
    if (GetProcessReport() == &GetResultsProcessReport())
        SetProcessReport(nullptr);
    m_processWindows.reset();
    if (m_instance)
        m_instance->Release();
    m_requestTimer.reset();
    m_requests.clear();
    if (m_messageFilter && qApp)
        qApp->removeEventFilter(m_messageFilter.get());
    return CTeskWinApp::ExitInstance();
}

std::unique_ptr<CMainFrame> CZorApp::CreateMainFrame()
{
    return std::make_unique<CMainFrame>();
}

void CZorApp::AddDocTemplates()
{
    auto pair = [](const char* doc, const char* view) {
        return std::make_pair(plat::RuntimeClass::FromName(doc), plat::RuntimeClass::FromName(view));
    };
    if (auto [doc, view] = pair("CZorDoc", "CZorView"); doc && view)
        AddProcessTemplate(doc, view);
    if (auto [doc, view] = pair("CLayoutDoc", "CLayoutView"); doc && view)
        AddLayoutTemplate(doc, view);
    if (auto [doc, view] = pair("CReportDoc", "CReportView"); doc && view)
        AddReportTemplate(doc, view);
}

void CZorApp::AddProcessTemplate(const plat::RuntimeClass* docClass, const plat::RuntimeClass* viewClass)
{
    AddDocTemplate(
        std::make_unique<CMultiDocTemplateEx>(IDR_ZORTYPE, docClass, CChildFrame::Class(), viewClass));
    AddRecentFileList(ID_FILE_MRU_PROCESS1, kProcessListSection, IsProcessFileName, kRecentFiles)
        ->SetEmptyReason(plat::LoadString(IDS_NO_RECENT_PROCESSES));
}

void CZorApp::AddLayoutTemplate(const plat::RuntimeClass* docClass, const plat::RuntimeClass* viewClass)
{
    AddDocTemplate(
        std::make_unique<CMultiDocTemplateEx>(IDR_LAYOUTTYPE, docClass, CChildFrame::Class(), viewClass));
    AddRecentFileList(ID_FILE_MRU_LAYOUT1, kLayoutListSection, IsLayoutFileName, kRecentFiles)
        ->SetEmptyReason(plat::LoadString(IDS_NO_RECENT_LAYOUTS));
}

void CZorApp::AddReportTemplate(const plat::RuntimeClass* docClass, const plat::RuntimeClass* viewClass)
{
    AddDocTemplate(
        std::make_unique<CMultiDocTemplateEx>(IDR_REPORTTYPE, docClass, CChildFrame::Class(), viewClass));
}

// Templates and routing ----------------------------------------------------------------------------

plat::DocTemplate* CZorApp::FindTemplate(std::string_view docClassName) const
{
    for (plat::DocTemplate* docTemplate : GetDocTemplates()) {
        if (ClassHasName(docTemplate->GetDocClass(), docClassName))
            return docTemplate;
    }
    return nullptr;
}

plat::DocTemplate* CZorApp::GetProcessTemplate() const
{
    return FindTemplate(kProcessDocClass);
}

plat::DocTemplate* CZorApp::GetLayoutTemplate() const
{
    return FindTemplate(kLayoutDocClass);
}

plat::DocTemplate* CZorApp::GetReportTemplate() const
{
    return FindTemplate(kReportDocClass);
}

plat::DocTemplate* CZorApp::TemplateOfOpenDocument(std::string_view docClassName) const
{
    for (plat::Document* doc : GetDocuments()) {
        if (IsKindOfName(doc, docClassName))
            return doc->GetDocTemplate();
    }
    return nullptr;
}

bool CZorApp::ReplaceDocumentsOfKind(std::string_view docClassName, const ReplaceAgreed& agreed)
{
    // A new process replaces the open one and its report. Every one is asked before any closes, and
    // what the command closes of its own waits for the last answer too: Cancel leaves all as it was.
    std::vector<plat::DocTemplate*> replaced;
    if (docClassName == kProcessDocClass)
        replaced = {TemplateOfOpenDocument(kReportDocClass), TemplateOfOpenDocument(kProcessDocClass)};
    else
        replaced = {TemplateOfOpenDocument(docClassName)};
    for (plat::DocTemplate* docTemplate : replaced) {
        if (docTemplate && !docTemplate->SaveAllModified())
            return false;
    }
    if (agreed)
        agreed();
    for (plat::DocTemplate* docTemplate : replaced) {
        if (docTemplate)
            docTemplate->CloseAllDocuments(true);
    }
    return true;
}

bool CZorApp::TellUnreadable(const std::string& path, bool process)
{
    if (const std::error_code refusal = OpenRefusal(path)) {
        plat::MessageBox(plat::FormatString(IDS_FILE_CANNOT_BE_OPENED, {path}) + "\n" + refusal.message(),
                         MB_OK | MB_ICONEXCLAMATION);
        return true;
    }
    if (!(process ? DescribeProcessFileProblem(path) : DescribeLayoutFileProblem(path)).empty()) {
        plat::MessageBox(FileReadErrorMessage(path, process), MB_OK | MB_ICONEXCLAMATION);
        return true;
    }
    return false;
}

bool CZorApp::MayOpenDocumentFile(const std::string& path)
{
    const bool layout = IsLayoutFile(path);
    if (!layout && !IsProcessFile(path)) {
        // The framework would pick a template by the bare extension and open a second process.
        plat::MessageBox(plat::FormatString(IDS_NOT_A_PROGRAM_FILE, {path}), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The document already open on a path that cannot be opened now is only brought to the front,
    // as for a file that is there.
    if (OpenRefusal(path)) {
        for (plat::DocTemplate* docTemplate : GetDocTemplates()) {
            plat::Document* open = nullptr;
            if (docTemplate->MatchDocType(path, open) == plat::DocTemplate::yesAlreadyOpen)
                return true;
        }
    }
    return !TellUnreadable(path, !layout);
}

plat::Document* CZorApp::OpenDocumentFile(const std::string& path)
{
    return OpenDocumentFile(path, ReplaceAgreed());
}

plat::Document* CZorApp::OpenDocumentFile(const std::string& path, const ReplaceAgreed& agreed)
{
    SetOpenCancelled(false);
    // What is open stays open unless the new file can be read: the window of a document that fails
    // to open takes the result windows with it as it closes.
    if (!MayOpenDocumentFile(path))
        return nullptr;
    if (OpenRefusal(path)) {
        // The document already open on it comes to the front; nothing is replaced.
        if (agreed)
            agreed();
        return CTeskWinApp::OpenDocumentFile(path);
    }
    if (!ReplaceDocumentsOfKind(IsLayoutFile(path) ? kLayoutDocClass : kProcessDocClass, agreed)) {
        SetOpenCancelled(true);
        return nullptr;
    }
    // A save of the file that was interrupted is offered back before the file is read.
    OfferKeptCopies(path);
    return CTeskWinApp::OpenDocumentFile(path);
}

void CZorApp::AddToRecentFileList(const std::string& path)
{
    if (IsProcessFile(path) || IsLayoutFile(path))
        CTeskWinApp::AddToRecentFileList(path);
}

plat::Document* CZorApp::OpenDocumentOfKind(std::string_view docClassName, const std::string& path,
                                            bool makeVisible, const ReplaceAgreed& agreed)
{
    plat::DocTemplate* docTemplate = FindTemplate(docClassName);
    if (!docTemplate)
        return nullptr;
    const bool process = docClassName == kProcessDocClass;
    if (!path.empty() && (process || docClassName == kLayoutDocClass) && TellUnreadable(path, process))
        return nullptr;
    if (!ReplaceDocumentsOfKind(docClassName, agreed))
        return nullptr;
    if (!path.empty())
        OfferKeptCopies(path);
    return docTemplate->OpenDocumentFile(path, makeVisible);
}

plat::Document* CZorApp::OpenProcessDocument(const std::string& path, bool makeVisible)
{
    return OpenDocumentOfKind(kProcessDocClass, path, makeVisible);
}

plat::Document* CZorApp::OpenLayoutDocument(const std::string& path, bool makeVisible,
                                            const ReplaceAgreed& agreed)
{
    return OpenDocumentOfKind(kLayoutDocClass, path, makeVisible, agreed);
}

plat::Document* CZorApp::OpenReportDocument(const std::string& path, bool makeVisible)
{
    return OpenDocumentOfKind(kReportDocClass, path, makeVisible);
}

std::string CZorApp::GetReportTemplatePath() const
{
    return CombinePath(m_settings.GetRegistrySettings().GetReportTemplateFolder(),
                       plat::LoadString(IDS_REPORT_TEMPLATE_FILE));
}

bool CZorApp::IsReportTemplateAvailable() const
{
    return FileExists(GetReportTemplatePath());
}

plat::Document* CZorApp::OpenReportTemplate()
{
    // The program runs on; the report commands stay disabled while the template is missing. What
    // keeps it from being read is said as it is: its folder, or the file itself.
    if (const std::string problem = ReportTemplateProblem(GetReportTemplatePath()); !problem.empty()) {
        plat::MessageBox(problem, MB_OK);
        return nullptr;
    }
    return OpenReportDocument(GetReportTemplatePath(), false);
}

// Commands ---------------------------------------------------------------------------------------

void CZorApp::OnFileNew()
{
    if (!SaveAllModified())
        return;
    CloseAllDocuments(true);
    if (CMainFrame* frame = GetMainFrame()) {
        frame->ShowControlBars(BARS_NO_DOCUMENT);
        frame->HideStatusPanes(15);
    }
}

void CZorApp::OnAppAbout()
{
    CAboutDlg dialog(GetMainWnd() ? GetMainWnd()->GetMainWindow() : nullptr);
    dialog.DoModal();
}

void CZorApp::OnAppExit()
{
    if (plat::MainFrame* frame = GetMainWnd())
        frame->SendClose();
}

void CZorApp::ShowHelp()
{
    bool opened = false;
    if (FileExists(m_helpFile)) {
        opened = HelpOpenerSeam()
                     ? HelpOpenerSeam()(m_helpFile)
                     : QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(m_helpFile)));
    }
    if (opened)
        return;
    // The page is there but no program is set to open it: its path lets the user open it by hand.
    if (FileExists(m_helpFile))
        plat::MessageBox(plat::FormatString(IDS_NO_HELP_PROGRAM, {m_helpFile}), MB_OK | MB_ICONEXCLAMATION);
    else
        plat::MessageBox(m_helpFile + plat::LoadString(IDS_COULD_NOT_OPEN), MB_OK | MB_ICONEXCLAMATION);
}

void CZorApp::WinHelp(unsigned long)
{
    ShowHelp();
}

void CZorApp::OnInstanceRequest(const std::vector<std::string>& files)
{
    m_requests.push_back(files);
    HandlePendingRequests();
}

bool CZorApp::AreRequestsHeld() const
{
    if (plat::ModalDepth() > 0 || QApplication::activeModalWidget())
        return true;
    for (plat::Document* doc : GetDocuments()) {
        if (const auto* process = dynamic_cast<const CZorDoc*>(doc); process && process->IsCalculationRunning())
            return true;
    }
    return false;
}

void CZorApp::HandlePendingRequests()
{
    while (!m_requests.empty()) {
        if (AreRequestsHeld()) {
            if (!m_requestTimer) {
                m_requestTimer = std::make_unique<QTimer>();
                m_requestTimer->setInterval(kRequestRetryMs);
                QObject::connect(m_requestTimer.get(), &QTimer::timeout, [this] { HandlePendingRequests(); });
            }
            if (!m_requestTimer->isActive())
                m_requestTimer->start();
            return;
        }
        const std::vector<std::string> files = std::move(m_requests.front());
        m_requests.pop_front();
        HandleInstanceRequest(files);
    }
    if (m_requestTimer)
        m_requestTimer->stop();
}

void CZorApp::HandleInstanceRequest(const std::vector<std::string>& files)
{
    if (plat::MainFrame* frame = GetMainWnd()) {
        if (QMainWindow* window = frame->GetMainWindow()) {
            if (window->isMinimized())
                window->showNormal();
            window->raise();
            window->activateWindow();
        }
    }
    for (const std::string& file : files)
        OpenDocumentFile(file);
}
