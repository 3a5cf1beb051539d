#include "results/ReportProcess.h"

#include "results/ReportDoc.h"
#include "results/ReportView.h"

#include "platform/ui/Application.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MainFrame.h"
#include "process/ProcessReport.h"
#include "process/ZorDoc.h"

namespace {

plat::DocTemplate* ReportTemplate()
{
    plat::Application* app = plat::GetApp();
    if (!app)
        return nullptr;
    for (plat::DocTemplate* docTemplate : app->GetDocTemplates()) {
        if (docTemplate->GetDocClass() && docTemplate->GetDocClass()->IsDerivedFrom(CReportDoc::Class()))
            return docTemplate;
    }
    return nullptr;
}

// The open report document (at most one is open).
CReportDoc* OpenReport()
{
    plat::DocTemplate* docTemplate = ReportTemplate();
    if (!docTemplate)
        return nullptr;
    for (plat::Document* doc : docTemplate->GetDocuments()) {
        if (auto* report = dynamic_cast<CReportDoc*>(doc))
            return report;
    }
    return nullptr;
}

// The process of the active document window, when it is one of a process.
CZorDoc* ActiveProcess()
{
    plat::Application* app = plat::GetApp();
    plat::MainFrame* frame = app ? app->GetMainWnd() : nullptr;
    plat::ChildFrame* active = frame ? frame->MDIGetActive() : nullptr;
    return active ? dynamic_cast<CZorDoc*>(active->GetActiveDocument()) : nullptr;
}

CReportView* OpenReportView()
{
    CReportDoc* doc = OpenReport();
    return doc ? doc->GetReportView() : nullptr;
}

class CResultsProcessReport : public IProcessReport {
public:
    bool OpenTemplate(CZorDoc& owner, const std::string& templatePath) override
    {
        return Open(owner, templatePath, false) != nullptr;
    }
    bool OpenReportDocument(CZorDoc& owner, const std::string& path) override
    {
        return Open(owner, path, true) != nullptr;
    }
    bool HasReportView() override
    {
        CReportView* view = OpenReportView();
        return view && view->HasWindow();
    }
    bool IsReportShown() override
    {
        const CReportDoc* doc = OpenReport();
        return HasReportView() && doc && !doc->IsHidden();
    }
    void ActivateReportWindow() override
    {
        CReportDoc* doc = OpenReport();
        if (doc && doc->IsHidden()) {
            // The template a run fills is never shown: the report the user asks for is the saved
            // one of the process whose command it is (that of the active window, which may be
            // another than the template's), opened as when no report is open. The template is only
            // a run's scratch; the next run opens it again.
            CZorDoc* asking = ActiveProcess();
            if (!asking)
                asking = doc->GetOwner();
            doc->OnCloseDocument();
            if (asking && !HasReportView())
                asking->OnReport();
            return;
        }
        CReportView* view = doc ? doc->GetReportView() : nullptr;
        plat::FrameWnd* frame = view ? view->GetParentFrame() : nullptr;
        // In front of a maximised result window, which stays so behind it.
        auto* child = dynamic_cast<plat::ChildFrame*>(frame);
        if (child && child->GetMDIFrame())
            child->GetMDIFrame()->MDIActivateInFront(child);
        else if (frame)
            frame->ActivateFrame();
    }
    void CloseReportWindow() override
    {
        CReportDoc* doc = OpenReport();
        // A report the user changed is asked about; Cancel keeps it open.
        if (doc && doc->SaveModified())
            doc->OnCloseDocument();
    }
    int FillReport(CZorDoc& owner) override
    {
        CReportDoc* doc = OpenReport();
        CReportView* view = doc && doc->GetOwner() == &owner ? doc->GetReportView() : nullptr;
        return view ? view->FillReport() : 0;
    }
    bool PasteGraph(plat::View* graphView) override
    {
        CReportView* view = OpenReportView();
        return view && view->PasteGraph(graphView);
    }
    bool SaveReportAs(CZorDoc& owner, const std::string& path) override
    {
        CReportDoc* doc = OpenReport();
        return doc && doc->GetOwner() == &owner && doc->SaveReportAs(path);
    }

private:
    // Opens the file as the only report document, shown or not, owned by the process.
    static CReportDoc* Open(CZorDoc& owner, const std::string& path, bool visible)
    {
        plat::DocTemplate* docTemplate = ReportTemplate();
        if (!docTemplate || !docTemplate->SaveAllModified())
            return nullptr;
        docTemplate->CloseAllDocuments(false);
        auto* doc = dynamic_cast<CReportDoc*>(docTemplate->OpenDocumentFile(path, visible));
        if (!doc)
            return nullptr;
        doc->SetHidden(!visible);
        doc->SetOwner(&owner);
        return doc;
    }
};

} // namespace

IProcessReport& GetResultsProcessReport()
{
    static CResultsProcessReport report;
    return report;
}
