#include "results/ReportDoc.h"

#include "results/ReportView.h"

#include "model/base/Helpers.h"
#include "platform/files/FileError.h"
#include "platform/files/FileHold.h"
#include "platform/files/FileWriter.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Rtf.h"
#include "platform/core/Strings.h"
#include "platform/core/TextCase.h"
#include "platform/ui/Application.h"
#include "platform/ui/ResourceText.h"
#include "process/ZorDoc.h"

#include <QTextCursor>

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr unsigned ID_FOCUS_MAIN_WINDOW = 32873;
constexpr unsigned ID_REPORT = 32774;
constexpr unsigned IDS_REPORT_IS_ACTIVE = 62969;
// "The report would be too long to be opened again (%1): ..."
constexpr unsigned IDS_REPORT_TOO_LONG_TO_WRITE = 63190;
// "The file %1 could not be opened as a report: %2"
constexpr unsigned IDS_REPORT_NOT_OPENED = 63191;
// "it is larger than the %1 a report may take."
constexpr unsigned IDS_REPORT_TOO_LARGE = 63192;
// "it is not a report the program can read (%1)."
constexpr unsigned IDS_REPORT_NOT_READABLE = 63193;
// A report larger than the reader takes is no report of this program: what is written is what
// opens again.
constexpr std::uintmax_t kMaxReportBytes = plat::rtf::Limits().maxInputBytes;

// The process commands a report window forwards to its process.
constexpr std::array<unsigned, 34> kForwarded = {
    32873, 32786, 32810, 32809, 32807, 32808, 32784, 32823, 32820, 32901, 32885, 32921,
    32859, 32876, 32920, 32875, 32915, 32916, 32917, 32918, 32928, 32953, 32952, 32958,
    32961, 32965, 32914, 32970, 32968, 32986, 32995, 32973, 33051, 33040};

} // namespace

bool IsReportForwardedCommand(unsigned id)
{
    return std::find(kForwarded.begin(), kForwarded.end(), id) != kForwarded.end();
}

const plat::RuntimeClass* CReportDoc::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CReportDoc>("CReportDoc", 0xFFFF, plat::Document::Class());
    return &cls;
}

CReportDoc::CReportDoc()
{
    OnCommand(kDeleteSelection, [this] { OnDeleteSelection(); });
}

CReportDoc::~CReportDoc() = default;

void CReportDoc::SetTitle(const std::string& title)
{
    if (plat::EndsWithNoCase(title, ".prj")) {
        plat::Document::SetTitle(fs::path(GetFileNameFromPath(title)).stem().string());
        return;
    }
    plat::Document::SetTitle(title);
}

bool CReportDoc::OnOpenDocument(const std::string& path)
{
    std::string bytes;
    // The message names the file, a report or the template, and why it does not open.
    std::string why;
    if (const std::error_code error = plat::ReadUserFile(path, bytes, kMaxReportBytes)) {
        why = error == std::errc::file_too_large
                  ? plat::FormatString(IDS_REPORT_TOO_LARGE, {std::to_string(kMaxReportBytes >> 20) + " MiB"})
                  : error.message();
    } else if (std::string error; !plat::rtf::ReadRtf(bytes, m_text, &error)) {
        why = plat::FormatString(IDS_REPORT_NOT_READABLE, {error});
    }
    if (!why.empty()) {
        plat::MessageBox(plat::FormatString(IDS_REPORT_NOT_OPENED, {path, why}), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    m_fileStamps.Renew(path);
    plat::Document::SetModifiedFlag(false);
    return true;
}

bool CReportDoc::OnSaveDocument(const std::string& path)
{
    // Put in place whole, with the system's reason of a failure carried to the message.
    // The file states the page the report is printed on, so other programs keep its pictures
    // within the margins.
    const plat::rtf::Page page{kReportPaperWidthTwips, kReportPaperHeightTwips, kReportMarginTwips};
    const std::string rtf = plat::rtf::WriteRtf(m_text, page);
    // A report is written only where it opens again, within every bound of the reader; the file
    // stays as it was, and the user learns why.
    QTextDocument readBack;
    if (std::string error; !plat::rtf::ReadRtf(rtf, readBack, &error)) {
        plat::SetFileError(plat::FormatString(IDS_REPORT_TOO_LONG_TO_WRITE, {error}));
        return false;
    }
    if (plat::WriteUserFile(path, rtf))
        return false;
    m_fileStamps.Renew(path);
    m_text.setModified(false);
    return true;
}

bool CReportDoc::SaveFile(const std::string& path)
{
    SaveTexts texts;
    texts.failed = SaveFailedMessage(path);
    return m_fileStamps.Save(path, texts, [&] { return OnSaveDocument(path); }) == FileAct::Done;
}

bool CReportDoc::IsModified()
{
    if (m_hidden)
        return false;
    return m_text.isModified() || plat::Document::IsModified();
}

void CReportDoc::SetModifiedFlag(bool modified)
{
    plat::Document::SetModifiedFlag(modified);
    if (!modified)
        m_text.setModified(false);
}

void CReportDoc::UpdateFrameIndicators()
{
    if (CZorDoc* owner = GetOwner())
        owner->UpdateProcessBars();
}

bool CReportDoc::OnCmdMsg(unsigned id, plat::CmdCode code, plat::CmdUI* ui)
{
    if (IsReportForwardedCommand(id)) {
        if (CZorDoc* owner = GetOwner())
            return owner->OnCmdMsg(id, code, ui);
        if (code == plat::CmdCode::UpdateUI && ui) {
            ui->Enable(id != ID_FOCUS_MAIN_WINDOW);
            return true;
        }
        // Without an owner the command does nothing.
        return code != plat::CmdCode::UpdateUI;
    }
    // Report in the report's own window has nothing to bring up: it is greyed, and says why.
    if (id == ID_REPORT && code == plat::CmdCode::UpdateUI && ui) {
        ui->Enable(false);
        ui->SetStatusText(plat::LoadString(IDS_REPORT_IS_ACTIVE));
        return true;
    }
    return plat::Document::OnCmdMsg(id, code, ui);
}

CZorDoc* CReportDoc::GetOwner() const
{
    plat::Application* app = plat::GetApp();
    if (!m_owner || !app)
        return m_owner;
    const std::vector<plat::Document*> docs = app->GetDocuments();
    return std::find(docs.begin(), docs.end(), m_owner) != docs.end() ? m_owner : nullptr;
}

CReportView* CReportDoc::GetReportView() const
{
    for (plat::View* view : GetViews()) {
        if (auto* report = dynamic_cast<CReportView*>(view))
            return report;
    }
    return nullptr;
}

bool CReportDoc::SaveReport(const std::string& path)
{
    return SaveFile(path);
}

bool CReportDoc::SaveReportAs(const std::string& path)
{
    // Without results there is nothing to write. The file stays as it is: this is the write of a
    // save, which never removes a file (what the process no longer needs goes with its own removal).
    CZorDoc* owner = GetOwner();
    if (!owner || !owner->IsFinished() || !owner->IsReportFilled())
        return false;
    return OnSaveDocument(path);
}

bool CReportDoc::CanPrint() const
{
    CZorDoc* owner = GetOwner();
    return owner && owner->IsFinished();
}

void CReportDoc::OnDeleteSelection()
{
    if (CReportView* view = GetReportView())
        view->DeleteSelection();
}
