#pragma once
// The application object of the program: it starts the program once per user, registers the
// process, layout and report templates with their recent-file lists, creates the main frame, loads
// the settings (registry folders and options, the global settings file, the water-box and
// roller-conveyor files), registers the file types for the user's desktop, opens the files named on
// the command line, and routes every file it opens by its name suffix: at most one process and one
// layout are open, and opening a process also closes the report. No Qt Widgets here.

#include "app/TeskWinApp.h"

#include "settings/ZorSettings.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CMainFrame;
class CProcessWindows;
class CSingleInstance;
class QObject;
class QTimer;

// How the program is started.
struct SStartOptions {
    std::vector<std::string> arguments; // the command line without the program
    std::string programFolder;          // the folder of the executable (empty: the running program's)
    std::string dataFolder;             // the working folder while the registry names none (empty:
                                        // the user's data folder)
    std::string shippedDataFolder;      // what a first start copies into it (empty: the shipped data
                                        // found beside the program)
    std::string instanceKey;            // the single-instance key (empty: the user's)
    std::string instanceFolder;         // where its lock and socket live (empty: the user's private folder)
    int handOverWaitMs = 5000;          // how long a later start tries to reach the running program
    std::string shellDataFolder;        // the user's data folder for the desktop entry (empty: the standard)
    bool registerShellTypes = true;
    bool updateShellDatabases = true;
    bool showMainWindow = true;
};

// What the command line asks for.
struct SCommandLineInfo {
    std::vector<std::string> files;
    bool showSplash = true; // off for starts by embedding or automation
};
SCommandLineInfo ParseCommandLine(const std::vector<std::string>& arguments);

class CZorApp : public CTeskWinApp {
public:
    CZorApp();
    ~CZorApp() override;

    // The program's application object, or null.
    static CZorApp* Get();

    // The start-up; false when the program is to end (another one runs, the frame cannot be made,
    // a file of the command line cannot be opened).
    bool InitInstance(const SStartOptions& options);
    // The end of the run: the registration is given up, the recent-file lists are written.
    int ExitInstance() override;

    // Routes by the name's suffix ("_WIRE.lay"/"_BAR.lay", "_WIRE.prj"/"_BAR.prj", exactly): a
    // layout replaces the open layout, a process the open process and the report. Whatever is
    // replaced is asked first whether to save its changes; Cancel opens nothing. Any other name is
    // refused with a message, and a file that cannot be read is refused with its reason (one that
    // cannot be opened at all, a missing one among them, with the system's) before anything open is
    // closed.
    plat::Document* OpenDocumentFile(const std::string& path) override;
    // What a command closes of its own when it opens a file (the open process's result windows). It
    // runs once every document the open replaces has agreed, after the user's last answer, right
    // before they close; it does not run when one answered Cancel, so nothing closes then.
    using ReplaceAgreed = std::function<void()>;
    // The same, running `agreed` as said; also when only the document already open on the file comes
    // to the front (its file cannot be opened now).
    plat::Document* OpenDocumentFile(const std::string& path, const ReplaceAgreed& agreed);
    // Whether OpenDocumentFile would open the file rather than refuse it: a process or layout file by
    // its name that can be read, or the file of a document already open (brought to the front). A
    // refusal is told with its reason; nothing is closed either way. Commands that close windows of
    // their own ask this first, or open through OpenDocumentFile with `agreed`.
    bool MayOpenDocumentFile(const std::string& path);
    // Only process and layout files (by the exact suffixes) are remembered.
    void AddToRecentFileList(const std::string& path) override;

    // File New (57600, at start-up without a file): every document is closed (each asked to save
    // first; Cancel stops), then the frame shows the bars and panes of no document.
    void OnFileNew();
    void OnAppAbout();
    void OnAppExit();
    // The help page of the program, opened by the desktop's browser.
    void ShowHelp();
    // Every help context opens the program's one help page.
    void WinHelp(unsigned long context) override;
    const std::string& GetHelpFile() const { return m_helpFile; }

    // The documents of the kind are closed (each asked to save first; Cancel gives null), then the
    // file (an empty path: a new document) is opened by its template. A process replaces the report
    // as well, asked before the process. Null without a template. A process or layout file that
    // cannot be read is refused with its reason before anything closes. `agreed` as for
    // OpenDocumentFile.
    plat::Document* OpenProcessDocument(const std::string& path, bool makeVisible);
    plat::Document* OpenLayoutDocument(const std::string& path, bool makeVisible,
                                       const ReplaceAgreed& agreed = {});
    plat::Document* OpenReportDocument(const std::string& path, bool makeVisible);
    // The report template as an invisible report. A missing template shows message 313 and gives
    // null; the program runs on with the report commands disabled.
    plat::Document* OpenReportTemplate();
    std::string GetReportTemplatePath() const;
    bool IsReportTemplateAvailable() const;

    // The folder of the executable, with a trailing separator.
    const std::string& GetExeFolder() const { return m_programFolder; }
    CZorSettings& GetSettings() { return m_settings; }
    CMainFrame* GetMainFrame() const;

    // The template whose document class has the name, or null.
    plat::DocTemplate* FindTemplate(std::string_view docClassName) const;
    plat::DocTemplate* GetProcessTemplate() const;
    plat::DocTemplate* GetLayoutTemplate() const;
    plat::DocTemplate* GetReportTemplate() const;

    CSingleInstance* GetSingleInstance() const { return m_instance.get(); }

    // What a later start handed over: the frame comes to the front, the files open. While a modal
    // dialog or box is shown or a calculation runs, the request waits in turn and is handled once
    // that is over: acted on inside it, it could close the process the dialog or the run works on.
    void OnInstanceRequest(const std::vector<std::string>& files);
    // Whether requests of later starts wait now, and how many do.
    bool AreRequestsHeld() const;
    std::size_t PendingRequestCount() const { return m_requests.size(); }

    // Test seam: opens the help page instead of the desktop (true when it was opened).
    using HelpOpener = std::function<bool(const std::string& path)>;
    static void SetHelpOpener(HelpOpener opener);

protected:
    // Adds the process, layout and report templates of the classes that are registered.
    virtual void AddDocTemplates();
    // A template with its recent-file list: processes 114 (57617, "Recent *.prj files"), layouts 318
    // (57624, "Recent *.lay files"), reports 103.
    void AddProcessTemplate(const plat::RuntimeClass* docClass, const plat::RuntimeClass* viewClass);
    void AddLayoutTemplate(const plat::RuntimeClass* docClass, const plat::RuntimeClass* viewClass);
    void AddReportTemplate(const plat::RuntimeClass* docClass, const plat::RuntimeClass* viewClass);
    // A main frame of the class the program uses; tests may give another.
    virtual std::unique_ptr<CMainFrame> CreateMainFrame();

private:
    // Closes the documents a new document of the kind replaces (a process: the report and the
    // process; any other kind: its own) after asking each; `agreed` runs between the last answer and
    // the first close. False, with nothing closed, when one answered Cancel.
    bool ReplaceDocumentsOfKind(std::string_view docClassName, const ReplaceAgreed& agreed);
    plat::Document* OpenDocumentOfKind(std::string_view docClassName, const std::string& path,
                                       bool makeVisible, const ReplaceAgreed& agreed = {});
    // Whether the file can be read as a process or layout; when not, the reason has been told.
    bool TellUnreadable(const std::string& path, bool process);
    // The template of the first open document of the kind, or null.
    plat::DocTemplate* TemplateOfOpenDocument(std::string_view docClassName) const;
    // Handles the waiting requests of later starts in turn, or checks again a little later.
    void HandlePendingRequests();
    void HandleInstanceRequest(const std::vector<std::string>& files);

    CZorSettings m_settings;
    std::unique_ptr<CSingleInstance> m_instance;
    std::deque<std::vector<std::string>> m_requests;
    std::unique_ptr<QTimer> m_requestTimer;
    std::unique_ptr<QObject> m_messageFilter;
    // What the process documents ask of the windows, while the main frame exists.
    std::unique_ptr<CProcessWindows> m_processWindows;
    std::string m_programFolder;
    std::string m_helpFile;
};

// The program's recent-file lists.
constexpr const char* kProcessListSection = "Recent *.prj files";
constexpr const char* kLayoutListSection = "Recent *.lay files";
constexpr const char* kFrameworkListSection = "Recent File List";
