#pragma once
// The application object of the document/view framework: the document templates, the main frame,
// opening files into the template that suits them, the recent-file list hook, and the question to
// save before documents are closed. The program's application derives from it; one exists at a
// time and GetApp() finds it. No Qt Widgets here.

#include "platform/ui/CommandTarget.h"

#include <memory>
#include <string>
#include <vector>

namespace plat {

class DocTemplate;
class Document;
class MainFrame;
class RecentFileList;
class View;
struct RuntimeClass;

class Application : public CommandTarget {
public:
    Application();
    ~Application() override;

    void AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate);
    std::vector<DocTemplate*> GetDocTemplates() const;

    MainFrame* GetMainWnd() const { return m_mainWnd.get(); }

    // Shows the help of a context: a dialog's page asks with 0x10000 plus its help id. The
    // default shows none; the program opens its help page.
    virtual void WinHelp(unsigned long context);
    void SetMainWnd(std::unique_ptr<MainFrame> frame);

    // Opens the file with the template that suits it best: a document that already has the path
    // is activated and returned; else the template with the file's extension, else the first one.
    // Null when the open fails.
    virtual Document* OpenDocumentFile(const std::string& path);
    // Called when a document takes a path to be remembered; the base files it into the list of the
    // template whose document has the path, when that template has one, else into the application's
    // own list when there is one.
    virtual void AddToRecentFileList(const std::string& path);
    // Called when a file a document had is gone (renamed or deleted): the base takes the path out of
    // the lists of the templates and out of the application's own list.
    virtual void RemoveFromRecentFileList(const std::string& path);
    void SetRecentFileList(std::unique_ptr<RecentFileList> list);
    RecentFileList* GetRecentFileList() const { return m_recentFileList.get(); }

    // SaveModified of every document of every template; false as soon as one refuses.
    virtual bool SaveAllModified();
    virtual void CloseAllDocuments(bool endSession);

    std::vector<Document*> GetDocuments() const;
    // The first document, over all templates in order, of the class (or derived); null when none.
    Document* FindDocument(const RuntimeClass* cls) const;
    // The first view, over all documents of all templates, of the class (or derived).
    View* FindView(const RuntimeClass* cls) const;

private:
    std::vector<std::unique_ptr<DocTemplate>> m_templates;
    std::unique_ptr<MainFrame> m_mainWnd;
    std::unique_ptr<RecentFileList> m_recentFileList;
};

// The application object, or null when none exists.
Application* GetApp();

} // namespace plat
