// The report files of a process: after a run the report template is filled and kept as
// "<name>.doc" in the reports folder; the Report command opens a working copy "<name>.tmp" of it.
// The process remembers the files it wrote so that closing it removes those the user never opened,
// and never removes or overwrites a working copy the user changed without asking. Every removal and
// copy goes through the process's file stamps, checked as it happens.

#include "process/ZorDoc.h"

#include "process/ProcessCommands.h"
#include "process/ProcessReport.h"
#include "process/ZorDocWindows.h"

#include "model/Layout.h"
#include "model/LayoutTechnology.h"
#include "model/base/Helpers.h"
#include "platform/files/FileError.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/FrameIndicators.h"
#include "platform/ui/ResourceText.h"
#include "settings/ZorSettings.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr unsigned IDS_TEMPLATE_MISSING = 313;
constexpr unsigned IDS_TEMPLATE_FILE = 635;
constexpr unsigned IDS_DELETE_CHANGED_COPY = 61770;
constexpr unsigned IDS_REPLACE_CHANGED_COPY = 61771;
constexpr unsigned IDS_NO_REPORT_OF_MODE = 62540;
constexpr unsigned IDS_NO_REPORT_YET = 62960;
constexpr unsigned IDS_LAST_REPORT_AFTER_DISPLAY = 62961;
constexpr unsigned IDS_NO_REPORT_OPEN = 62962;
constexpr unsigned IDS_NO_GRAPH_ACTIVE = 62963;
constexpr unsigned IDS_GRAPH_ADDED = 62964;
constexpr unsigned IDS_REPORT_NOT_SAVED = 62940;
constexpr unsigned IDS_RUN_REPORT_NOT_SAVED = 63021;
constexpr unsigned IDS_RUN_REPORT_NOT_SAVED_OVER_EARLIER = 63080;
constexpr unsigned IDS_TEMPLATE_UNREADABLE = 63181;
constexpr unsigned IDS_TEMPLATE_FOLDER_UNREADABLE = 63182;

constexpr std::string_view kReportExtension = ".doc";
constexpr std::string_view kWorkingCopyExtension = ".tmp";
// A report and its working copy share their name: it leaves room for the longer extension.
constexpr std::size_t kExtensionBytes = std::max(kReportExtension.size(), kWorkingCopyExtension.size());

std::string ReportsFolder()
{
    const CZorSettings* settings = GetZorSettings();
    return settings ? settings->GetRegistrySettings().GetReportsFolder() : std::string();
}

std::string TemplatePath()
{
    const CZorSettings* settings = GetZorSettings();
    const std::string folder =
        settings ? settings->GetRegistrySettings().GetReportTemplateFolder() : std::string();
    return CombinePath(folder, plat::LoadString(IDS_TEMPLATE_FILE));
}

// The file of a report name in the reports folder; empty when it would not lie directly in it.
std::string ReportFile(const std::string& name, std::string_view extension)
{
    const std::string folder = ReportsFolder();
    if (folder.empty())
        return std::string();
    fs::path base = fs::path(folder).lexically_normal();
    if (!base.has_filename())
        base = base.parent_path();
    const fs::path path = (base / (name + std::string(extension))).lexically_normal();
    if (path.parent_path() != base)
        return std::string();
    return path.string();
}

bool Exists(const std::string& path)
{
    std::error_code error;
    return !path.empty() && fs::exists(path, error);
}

} // namespace

std::string ReportTemplateProblem(const std::string& path)
{
    if (LoadFailures::FileError(path))
        return FileUnreadableMessage(IDS_TEMPLATE_UNREADABLE, path);
    if (LoadFailures::FolderUnreadable(path))
        return PathMessage(IDS_TEMPLATE_FOLDER_UNREADABLE, path);
    return FileExists(path) ? std::string() : plat::LoadString(IDS_TEMPLATE_MISSING);
}

bool CZorDoc::HasReport()
{
    return GetProcessReport() != nullptr;
}

bool CZorDoc::CheckReportTemplate() const
{
    const std::string problem = ReportTemplateProblem(TemplatePath());
    if (problem.empty())
        return true;
    plat::MessageBox(problem, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool CZorDoc::OpenReportTemplate()
{
    IProcessReport* report = GetProcessReport();
    // A missing template is reported; the process opens all the same, without its report.
    if (!report || !CheckReportTemplate())
        return false;
    return report->OpenTemplate(*this, TemplatePath());
}

// ------------------------------------------------------------------------------------------------
// Names and entries

std::string CZorDoc::GetReportName() const
{
    // Named after the technology (the grade), which may be longer than a file name: the name is cut
    // to what the reports folder takes, and stays apart from every other technology's.
    const CLayoutTechnology* technology = m_layout->GetLayoutTechnology();
    const std::string text = technology ? technology->GetName() : fs::path(GetPathName()).filename().string();
    return FileStemOfText(text, ReportsFolder(), kExtensionBytes);
}

std::string CZorDoc::GetReportPath() const
{
    return ReportFile(GetReportName(), kReportExtension);
}

std::string CZorDoc::GetReportTempPath() const
{
    return ReportFile(GetReportName(), kWorkingCopyExtension);
}

const CZorDoc::SReportDoc* CZorDoc::FindReportDoc(const std::string& name) const
{
    for (const SReportDoc& entry : m_reportDocs) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

void CZorDoc::AddReportDoc(const std::string& name, int flag, bool foundThere)
{
    m_fileStamps.Renew(ReportFile(name, kReportExtension));
    if (SReportDoc* entry = SetReportDocFlag(name, flag)) {
        entry->foundThere = foundThere;
        return;
    }
    m_reportDocs.push_back({name, flag, foundThere});
}

CZorDoc::SReportDoc* CZorDoc::SetReportDocFlag(const std::string& name, int flag)
{
    for (SReportDoc& entry : m_reportDocs) {
        if (entry.name == name) {
            entry.flag = flag;
            return &entry;
        }
    }
    return nullptr;
}

// ------------------------------------------------------------------------------------------------
// Working copies

void CZorDoc::RememberWorkingCopy(const std::string& path, bool foundThere)
{
    const std::optional<FileStamp> written = FileStamp::Of(path);
    if (!written || !written->present)
        return;
    auto it = std::find_if(m_workingCopies.begin(), m_workingCopies.end(),
                           [&](const SWorkingCopy& known) { return known.path == path; });
    if (it != m_workingCopies.end())
        *it = {path, *written, foundThere};
    else
        m_workingCopies.push_back({path, *written, foundThere});
}

bool CZorDoc::IsOwnWorkingCopy(const std::string& path) const
{
    return std::any_of(m_workingCopies.begin(), m_workingCopies.end(),
                       [&](const SWorkingCopy& known) { return known.path == path && !known.foundThere; });
}

RemovalConsent CZorDoc::ConfirmDiscardWorkingCopy(const std::string& path, unsigned questionId) const
{
    RemovalConsent consent{FileAct::Done, path, std::nullopt};
    if (!Exists(path))
        return consent;
    // What it holds as it is asked about is what Yes gives up: taken before the question, so the act
    // asks once more only when it changes while the question is open. The process's stamps stay as
    // they are: only the act that follows changes them, and only when it happens.
    consent.agreed = FileStamp::Of(path);
    // A working copy this process wrote and that still holds what it wrote may go; any other one
    // (changed since, or left from before) holds the user's work.
    auto it = std::find_if(m_workingCopies.begin(), m_workingCopies.end(),
                           [&](const SWorkingCopy& known) { return known.path == path; });
    if (it != m_workingCopies.end() && consent.agreed && *consent.agreed == it->written)
        return consent;
    // What goes is someone's change, or a file this process never wrote (whose it is said): only a
    // deliberate Yes loses it.
    const bool neverWritten = it == m_workingCopies.end() && consent.agreed && consent.agreed->present;
    const std::string question =
        neverWritten ? NeverReadQuestion(path, *consent.agreed) : plat::FormatString(questionId, {path});
    if (plat::MessageBox(question, MB_YESNO | (neverWritten ? MB_ICONEXCLAMATION : MB_ICONQUESTION) |
                                       MB_DEFBUTTON2) != IDYES)
        consent.act = FileAct::Declined;
    return consent;
}

void CZorDoc::DeleteReportFiles()
{
    const bool hasLayout = m_layout != nullptr;
    for (const SReportDoc& entry : m_reportDocs) {
        const std::string report = ReportFile(entry.name, kReportExtension);
        if (hasLayout && entry.flag && !entry.foundThere && !report.empty())
            m_fileStamps.Remove(report);
        const std::string copy = ReportFile(entry.name, kWorkingCopyExtension);
        // A working copy the process did not make anew (another's, or one left from before, even one
        // it wrote over since) is not its own: it stays, unasked.
        if (copy.empty() || !IsOwnWorkingCopy(copy))
            continue;
        const RemovalConsent discard = ConfirmDiscardWorkingCopy(copy, IDS_DELETE_CHANGED_COPY);
        if (discard.act == FileAct::Done)
            m_fileStamps.Remove(discard);
    }
}

bool CZorDoc::CopyReportToTemp(const std::string& target)
{
    const std::string source = GetReportPath();
    if (target.empty() || !Exists(source))
        return false;
    // A file at the name stays another's, whatever the copy writes into it, unless the process made
    // the one there anew.
    const auto known = std::find_if(m_workingCopies.begin(), m_workingCopies.end(),
                                    [&](const SWorkingCopy& copy) { return copy.path == target; });
    const bool foundThere = Exists(target) && (known == m_workingCopies.end() || known->foundThere);
    const RemovalConsent discard = ConfirmDiscardWorkingCopy(target, IDS_REPLACE_CHANGED_COPY);
    if (discard.act != FileAct::Done)
        return false;
    // Asked already: the copy asks only when the working copy changed since.
    if (m_fileStamps.Copy(source, discard) != FileAct::Done)
        return false;
    RememberWorkingCopy(target, foundThere);
    return true;
}

// ------------------------------------------------------------------------------------------------
// The report of a run and the report commands

void CZorDoc::BuildReport()
{
    IProcessReport* report = GetProcessReport();
    if (!m_finished || !report || m_reportOffForRun)
        return;
    if (report->HasReportView())
        report->CloseReportWindow();
    // A report window the user kept open (Cancel to its question) keeps this run from its report.
    if (report->HasReportView())
        return;
    if (!OpenReportTemplate())
        return;
    if (!report->HasReportView())
        return;
    m_reportFilled = report->FillReport(*this);
    if (m_reportFilled) {
        const int mode = GetCalculationMode();
        const CZorSettings* settings = GetZorSettings();
        const bool graphs = settings && settings->GetOptions().GraphInReport;
        if ((mode == kModeProperties || mode == kModeTemperaturesOnly) && graphs) {
            AddViewGraphToReport(FindResultViewById(graphid::kTemperatureOverDistance));
            AddViewGraphToReport(FindResultViewById(graphid::kTemperatureOverTime));
        }
        SaveRunReport(*report);
    }
    report->CloseReportWindow();
}

void CZorDoc::SaveRunReport(IProcessReport& report)
{
    const std::string path = GetReportPath();
    if (path.empty())
        return;
    // A report this process wrote and nobody changed since is replaced silently; a report someone
    // changed since it was written here (edits in a word processor) is asked about as every other
    // save is, and a file of that name this program never read nor wrote as such, with whose it is.
    SaveTexts texts;
    texts.neverReadAsked = true;
    texts.failed = SaveFailedMessage(path);
    // Whether a file stood at the name as the write began (another's, or a report from before): the
    // process's only where it made it anew there.
    const SReportDoc* known = FindReportDoc(GetReportName());
    bool foundThere = false;
    const bool saved = m_fileStamps.Save(path, texts, [&] {
        foundThere = Exists(path) && (!known || known->foundThere);
        return report.SaveReportAs(*this, path);
    }) == FileAct::Done;
    // Only a report that reached its file gets an entry. One that did not was made all the same:
    // Report says that it could not be saved, and why, rather than that no run made one.
    if (saved)
        AddReportDoc(GetReportName(), 1, foundThere);
    m_unsavedReportPath = saved ? std::string() : path;
    m_unsavedReportReason = saved ? std::string() : plat::LastFileError();
    // The results stay on screen, and the file as it was; what the status bar said of an earlier
    // run's report goes.
    if (IZorDocWindows* windows = GetZorDocWindows())
        windows->ShowStatusMessage(saved ? std::string() : PathMessage(IDS_REPORT_NOT_SAVED, path));
}

bool CZorDoc::CanReport() const
{
    const int mode = GetCalculationMode();
    return HasReport() && (mode == kModeProperties || mode == kModeTemperaturesOnly);
}

void CZorDoc::UpdateReportCommand(plat::CmdUI& ui) const
{
    const bool can = CanReport();
    ui.Enable(can);
    if (can || !HasReport())
        return;
    // The report of an earlier run of the process is still there: Display properties goes back to
    // that run, and Report then opens its report.
    const bool earlier = Exists(GetReportPath()) && CanDisplayProperties(*this);
    ui.SetStatusText(plat::LoadString(earlier ? IDS_LAST_REPORT_AFTER_DISPLAY : IDS_NO_REPORT_OF_MODE));
}

void CZorDoc::OnReport()
{
    IProcessReport* report = GetProcessReport();
    if (!report || !CanReport())
        return;
    const bool unsaved = !m_unsavedReportPath.empty() && m_unsavedReportPath == GetReportPath();
    if (report->HasReportView()) {
        report->ActivateReportWindow();
    } else if (unsaved) {
        // The last run's report never reached its file: the user learns why, and a file an earlier
        // run left at that name is not shown as this run's report.
        const unsigned id =
            Exists(GetReportPath()) ? IDS_RUN_REPORT_NOT_SAVED_OVER_EARLIER : IDS_RUN_REPORT_NOT_SAVED;
        const std::string message = PathMessage(id, GetReportPath());
        plat::MessageBox(m_unsavedReportReason.empty() ? message : message + "\n" + m_unsavedReportReason,
                         MB_OK | MB_ICONEXCLAMATION);
        return;
    } else if (!Exists(GetReportPath())) {
        // Nothing to open: the user learns what writes the report.
        plat::MessageBox(IDS_NO_REPORT_YET, MB_OK | MB_ICONINFORMATION);
        return;
    } else {
        const std::string copy = GetReportTempPath();
        const bool fresh = CopyReportToTemp(copy);
        // A working copy the user kept instead of a fresh one opens as it is.
        if ((fresh || Exists(copy)) && Exists(GetReportPath()) && report->OpenReportDocument(*this, copy)) {
            // The report is what the user asked for: it stays in front of a result window that the
            // cascade fills the area with.
            if (IZorDocWindows* windows = GetZorDocWindows())
                windows->CascadeUnderActiveWindow();
        } else if (fresh && IsOwnWorkingCopy(copy)) {
            // The report has said why it does not open; the copy made for it just now goes with it,
            // unless it went into a file that stood there before (another's, which stays theirs).
            m_fileStamps.Remove(copy);
        }
    }
    SetReportDocFlag(GetReportName(), 0);
}

void CZorDoc::OnAddGraphIntoReport()
{
    IProcessReport* report = GetProcessReport();
    if (!report)
        return;
    // The graph goes into a report the user does not see: each outcome is told.
    if (!report->IsReportShown()) {
        plat::MessageBox(IDS_NO_REPORT_OPEN, MB_OK | MB_ICONINFORMATION);
        return;
    }
    IZorDocWindows* windows = GetZorDocWindows();
    plat::View* view = windows ? windows->GetActiveView() : nullptr;
    if (!view || !report->PasteGraph(view)) {
        plat::MessageBox(IDS_NO_GRAPH_ACTIVE, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (plat::FrameIndicators* frame = plat::GetFrameIndicators())
        frame->ShowMessage(plat::LoadString(IDS_GRAPH_ADDED));
}

void CZorDoc::AddViewGraphToReport(plat::View* view)
{
    IProcessReport* report = GetProcessReport();
    if (view && report && report->HasReportView())
        report->PasteGraph(view);
}
