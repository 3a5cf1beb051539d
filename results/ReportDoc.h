#pragma once
// CReportDoc: the calculation report of one rolling process as rich text (the RTF engine's
// document), opened from the report template or from a saved report, filled by its view and
// written as an RTF file. It belongs to its owner, the process document, and forwards the process
// commands of the report window's menus to it.
//
// A report opened hidden (the template a run fills) never asks about changes. A report the user
// sees and changed asks Yes/No/Cancel when it closes; Yes writes it to its file.

#include "model/base/FileStamp.h"
#include "platform/ui/Document.h"

#include <QTextDocument>

#include <string>

class CReportView;
class CZorDoc;

class CReportDoc : public plat::Document {
public:
    // Delete (accelerator 103): deletes the selection of the view.
    static constexpr unsigned kDeleteSelection = 32966;

    CReportDoc();
    ~CReportDoc() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // A title ending in ".prj" (any case) becomes the file name without folder and extension.
    void SetTitle(const std::string& title) override;
    // Reads the RTF file; a file that cannot be read is not opened, and the message names the file
    // and why (the system's reason, larger than a report may be, or not a report it can read).
    bool OnOpenDocument(const std::string& path) override;
    // Writes the report only where it reads back within every bound of the reader (what is written
    // opens again); a longer one is not written, and the reason is carried (FileError.h).
    bool OnSaveDocument(const std::string& path) override;
    // The save of a report the user changed, through the report's file stamps (FileStamps::Save):
    // over the file it was read from or last saved to, when something else wrote it since (another
    // program on the working copy), the user is asked (62850, No the default), as every other
    // document does; and again right before the file is replaced when it changes meanwhile. A file
    // that cannot be looked at is not saved over; a failure shows 61747 with the system's reason.
    bool SaveFile(const std::string& path) override;
    // Only text the user changed in a shown report counts as a change.
    bool IsModified() override;
    void SetModifiedFlag(bool modified = true) override;
    // The process's toolbars while a report window is active.
    void UpdateFrameIndicators() override;
    // The process commands go to the owner (with their update handlers); without an owner they do
    // nothing and 32873 is disabled.
    bool OnCmdMsg(unsigned id, plat::CmdCode code, plat::CmdUI* ui) override;

    // The owning process; null once it is no longer among the application's documents.
    CZorDoc* GetOwner() const;
    void SetOwner(CZorDoc* owner) { m_owner = owner; }
    // Set for a report opened without a window shown: it never asks about changes.
    void SetHidden(bool hidden) { m_hidden = hidden; }
    bool IsHidden() const { return m_hidden; }

    QTextDocument& GetText() { return m_text; }
    CReportView* GetReportView() const;

    // Saves the report as RTF as the document's save does (SaveFile): through the one writer, a
    // temporary file in the folder renamed over the old one, so the old file stays until the new one
    // is complete. A failure shows the save-failure message (61747) with the system's reason.
    bool SaveReport(const std::string& path);
    // With valid results and a filled report, writes the report to the path: the write of the
    // process's save of the report of a run, which asks and tells (CZorDoc::BuildReport); here nothing
    // is asked or told, and a failure's reason is carried (FileError.h). Without them nothing is
    // written and the file stays as it is: a save never removes a file.
    bool SaveReportAs(const std::string& path);
    // Printing needs valid results of the owner.
    bool CanPrint() const;

private:
    void OnDeleteSelection();

    QTextDocument m_text;
    // The report's file as it was read or last saved here.
    FileStamps m_fileStamps;
    CZorDoc* m_owner = nullptr;
    bool m_hidden = false;
};

// Whether the command is one the report forwards to its process.
bool IsReportForwardedCommand(unsigned id);
