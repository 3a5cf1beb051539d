#include "platform/ui/Application.h"

#include "platform/files/FileIo.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/View.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace plat {

namespace {

Application*& Current()
{
    static Application* app = nullptr;
    return app;
}

} // namespace

Application* GetApp()
{
    return Current();
}

Application::Application()
{
    Current() = this;
}

Application::~Application()
{
    // Documents go while their templates and the main frame still exist; then the main frame.
    CloseAllDocuments(true);
    std::unique_ptr<MainFrame> frame = std::move(m_mainWnd);
    frame.reset();
    m_templates.clear();
    if (Current() == this)
        Current() = nullptr;
}

void Application::WinHelp(unsigned long) {}

void Application::AddDocTemplate(std::unique_ptr<DocTemplate> docTemplate)
{
    m_templates.push_back(std::move(docTemplate));
}

std::vector<DocTemplate*> Application::GetDocTemplates() const
{
    std::vector<DocTemplate*> templates;
    for (const auto& docTemplate : m_templates)
        templates.push_back(docTemplate.get());
    return templates;
}

void Application::SetMainWnd(std::unique_ptr<MainFrame> frame)
{
    m_mainWnd = std::move(frame);
}

Document* Application::OpenDocumentFile(const std::string& path)
{
    DocTemplate* best = nullptr;
    DocTemplate::Confidence bestMatch = DocTemplate::noAttempt;
    for (DocTemplate* docTemplate : GetDocTemplates()) {
        Document* open = nullptr;
        const DocTemplate::Confidence match = docTemplate->MatchDocType(path, open);
        if (match == DocTemplate::yesAlreadyOpen) {
            if (View* view = open->GetFirstView()) {
                if (FrameWnd* frame = view->GetParentFrame())
                    frame->ActivateFrame();
            }
            return open;
        }
        if (match > bestMatch) {
            bestMatch = match;
            best = docTemplate;
        }
    }
    return best ? best->OpenDocumentFile(path) : nullptr;
}

void Application::AddToRecentFileList(const std::string& path)
{
    for (DocTemplate* docTemplate : GetDocTemplates()) {
        Document* open = nullptr;
        if (docTemplate->GetRecentFileList() &&
            docTemplate->MatchDocType(path, open) == DocTemplate::yesAlreadyOpen) {
            docTemplate->GetRecentFileList()->Add(path);
            return;
        }
    }
    if (m_recentFileList)
        m_recentFileList->Add(path);
}

void Application::RemoveFromRecentFileList(const std::string& path)
{
    if (path.empty())
        return;
    // The lists hold absolute paths, as Add made them.
    const std::string name = WholePath(path);
    std::vector<RecentFileList*> lists;
    for (DocTemplate* docTemplate : GetDocTemplates()) {
        if (RecentFileList* list = docTemplate->GetRecentFileList())
            lists.push_back(list);
    }
    if (m_recentFileList)
        lists.push_back(m_recentFileList.get());
    for (RecentFileList* list : lists) {
        for (int i = static_cast<int>(list->Names().size()) - 1; i >= 0; --i) {
            if ((*list)[i] == name)
                list->Remove(i);
        }
    }
}

void Application::SetRecentFileList(std::unique_ptr<RecentFileList> list)
{
    m_recentFileList = std::move(list);
}

bool Application::SaveAllModified()
{
    for (DocTemplate* docTemplate : GetDocTemplates()) {
        if (!docTemplate->SaveAllModified())
            return false;
    }
    return true;
}

void Application::CloseAllDocuments(bool endSession)
{
    for (DocTemplate* docTemplate : GetDocTemplates())
        docTemplate->CloseAllDocuments(endSession);
}

std::vector<Document*> Application::GetDocuments() const
{
    std::vector<Document*> documents;
    for (const auto& docTemplate : m_templates) {
        for (Document* doc : docTemplate->GetDocuments())
            documents.push_back(doc);
    }
    return documents;
}

Document* Application::FindDocument(const RuntimeClass* cls) const
{
    for (Document* doc : GetDocuments()) {
        if (doc->IsKindOf(cls))
            return doc;
    }
    return nullptr;
}

View* Application::FindView(const RuntimeClass* cls) const
{
    for (Document* doc : GetDocuments()) {
        for (View* view : doc->GetViews()) {
            if (view->IsKindOf(cls))
                return view;
        }
    }
    return nullptr;
}

} // namespace plat
