#pragma once
// The report of a process as the process document drives it: the template opened as the process's
// hidden report document, filled from the results, graphs pasted into it, saved as a report file,
// and a saved report opened again for the user. The report documents and views belong to the
// results library above this one, which installs one object that does this (SetProcessReport).
// Without one the process has no report: the report commands are off and no template is looked for.

#include <string>

class CZorDoc;

namespace plat {
class View;
}

class IProcessReport {
public:
    virtual ~IProcessReport() = default;

    // Opens the template file as the owner's report document without showing it (an open report
    // document is closed first). False when it cannot be opened; the report has shown its message.
    virtual bool OpenTemplate(CZorDoc& owner, const std::string& templatePath) = 0;
    // Opens a saved report file as the owner's report document, shown. False when it cannot be
    // opened.
    virtual bool OpenReportDocument(CZorDoc& owner, const std::string& path) = 0;
    // Whether the report view exists with a window.
    virtual bool HasReportView() = 0;
    // Whether that view is a report the user opened, not the template a run fills unseen.
    virtual bool IsReportShown() { return HasReportView(); }
    // Brings the report window to the top and shows it.
    virtual void ActivateReportWindow() = 0;
    // Closes the report window at once (the report document goes with it, without a question).
    virtual void CloseReportWindow() = 0;
    // Fills the open template from the owner's results; nonzero when it was filled.
    virtual int FillReport(CZorDoc& owner) = 0;
    // Appends the graph of the view at the end of the open report; false when the view is no graph
    // view or no report is open.
    virtual bool PasteGraph(plat::View* graphView) = 0;
    // Writes the open report to the path through the one writer; true once the file is written. The
    // write of the owner's save of its report, which asks before and tells after (FileStamps::Save):
    // nothing is asked or told here, and a failure's reason is carried (FileError.h).
    virtual bool SaveReportAs(CZorDoc& owner, const std::string& path) = 0;
};

// Why the report template at the path cannot be used, as the user is told it: it is missing (313),
// its folder cannot be read, or the file itself cannot be read (with the system's reason: no right
// to read it, a folder at its name); empty when it can be read.
std::string ReportTemplateProblem(const std::string& path);

// The report of the program, not owned; null: processes have no report.
IProcessReport* GetProcessReport();
void SetProcessReport(IProcessReport* report);
