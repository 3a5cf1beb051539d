#pragma once
// The document of the Layout Manager: one mill layout file (*.lay) being edited. It keeps the
// current layout, the layout as last saved (the document is modified while the two differ), the
// layout before the last edit (single-level undo) and a clipboard device, and it answers the Layout
// Manager's commands: new wire-rod and bar layouts, insertion of devices, cut, copy, paste, delete,
// undo, the description, rename, duplicate, delete and save of the file. It sets the main frame's
// bars and status panes for its layout type. No Qt Widgets here.

#include "model/base/FileStamp.h"
#include "model/base/LoadFailures.h"
#include "platform/ui/Document.h"

#include <memory>
#include <string>

class CLayout;
class CLayoutElement;
class CMainLayoutRow;

namespace plat {
class DC;
}

class CLayoutDoc : public plat::Document {
public:
    CLayoutDoc();
    ~CLayoutDoc() override;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // A text ending with ".lay" (any case) gives the file name without folder and extension.
    void SetTitle(const std::string& title) override;
    // The clipboard device goes, the three layouts are emptied.
    void DeleteContents() override;
    // The open layout is asked first; then an empty layout without type.
    bool OnNewDocument() override;
    // Reads the file (message 374 with the reason when it cannot be read); the saved and undo
    // layouts become copies. A file read only in part (devices the program does not know) is
    // remembered: it is never saved over.
    bool OnOpenDocument(const std::string& path) override;
    // Stamps the layout (LayoutID), writes the file; the saved layout follows a successful write.
    // False, writing nothing, for the file of a layout that was read only in part.
    bool OnSaveDocument(const std::string& path) override;
    // Every save, through the layout's file stamps (FileStamps::Save): over the file the layout was
    // read from or last saved to, when something else wrote it since, the user is asked (62850); over
    // another file there (a new layout saved on close, under a name taken meanwhile), whether it is
    // to be rewritten (811). No leaves the file and the layout as they are. A file that cannot be
    // looked at is not saved over; a failure shows 61747 with the system's reason.
    bool SaveFile(const std::string& path) override;
    // Modified while the layout differs from the saved one; then the question to save (Yes, No,
    // Cancel). A layout never saved gets its path in the layouts folder first, and keeps it only
    // when it was written there.
    bool SaveModified() override;
    // The bars and panes of the layout type.
    void UpdateFrameIndicators() override { UpdateFrameIcon(); }

    // Commands ----------------------------------------------------------------------------------
    // A new layout of the type (0 wire rod, 1 bar) holding a furnace, named by a free name in the
    // layouts folder with the type's suffix; the open layout is asked first.
    void NewLayout(int layoutType);
    // A new device of the command's type after the selected device; without a selected device
    // the user is told to select one and no dialog opens.
    void InsertDevice(unsigned commandId);
    void OnCut();
    void OnCopy();
    void OnPaste();
    void OnDeleteDevice();
    void OnUndo();
    // The table of the layout's placing lengths; anything but OK puts the layout back.
    void OnLayoutTable();
    void OnDescription();
    void OnRename();
    void OnDuplicate();
    // Posts the close of the Layout Manager window.
    void OnCloseLayout();

    // Operations of the other parts ----------------------------------------------------------------
    // Saves to the document's own file; a layout without one goes to the layouts folder with the
    // title as name, asking before it replaces another file there. A file the layout was read from
    // only in part is saved over only once it is gone; otherwise the reason is shown.
    bool SaveLayout();
    // Whether the document's file was read only in part (its save is refused).
    bool IsPartlyRead() const { return !m_loadFailures.AllowsSaveTo(GetPathName()); }
    // Asks "Do you really want to delete this active Layout ?" and, on Yes, removes the file with
    // the check of its stamp (a file another copy changed since is asked about, one the layout never
    // read nor wrote stays) and empties the layout once the file is gone. IDYES when the layout is
    // done with (its file removed, or it had none); IDNO when the answer or the check kept the file,
    // or the system refused the removal (told with its reason): the layout then stays as it was.
    int DeleteLayoutFile();
    // Places the drawing row at (left + 40, top + 30) with the width right - left and lays it out.
    void PositionLayout(int left, int top, int right, int bottom, plat::DC& dc);
    // The main frame's bars and panes for the layout type (-1 none, 0 wire rod, 1 bar).
    void UpdateFrameIcon();
    bool SaveModifiedAndCanClose();

    // Inserts the element after the selected one (nothing without a selection); an intermediate
    // switch takes over the rest of the line (flag 0: with a new ending device).
    bool InsertAtSelection(std::unique_ptr<CLayoutElement> element, int flag);
    // Deletes the selected device (asking first when confirm is set); the device before it in its
    // parent becomes selected.
    void DeleteSelected(bool confirm);

    CLayout& GetLayout() const { return *m_layout; }
    CLayout& GetSavedLayout() const { return *m_saved; }
    CLayout& GetUndoLayout() const { return *m_undo; }
    CLayoutElement* GetClipboard() const { return m_clipboard.get(); }
    CMainLayoutRow& GetRow() const { return *m_row; }

    // Whether the command's device type is registered (insertions of unregistered types are off).
    static bool IsInsertionAvailable(unsigned commandId);
    // The layouts folder of the settings.
    static std::string LayoutsFolder();

private:
    void MapCommands();
    void InsertIntermediateSwitch(CLayoutElement* intermediateSwitch, int flag);
    // The layout dialog of a new device before it is placed (IDOK places it); IDOK without one.
    int RunInsertionDialog(CLayoutElement& device);
    void DeleteIntermediateSwitch(CLayoutElement* node);
    CLayoutElement* SelectedChild() const;
    // Whether a selected device has a parent to take a new device after it (InsertAtSelection).
    bool HasInsertionPoint() const;
    bool FileExists() const;
    // A second look at a file the layout was read from only in part (LoadFailures), and what stops
    // a save over it.
    LoadFailures::Recheck RecheckFile(const std::string& path);
    static LoadFailureMessages FileMessages(const std::string& path);
    // Copies the layout into the other one (LayoutID kept apart, as the copies do).
    static void CopyLayout(CLayout& target, const CLayout& source);
    // The new path and name after a successful copy of the file (rename and duplicate); a layout
    // without a file takes the name only.
    bool TakeNewPath(const std::string& newPath, std::size_t suffixLength);
    // Takes a file that is gone (renamed or deleted) off the recent-file lists.
    static void ForgetRecentFile(const std::string& path);

    std::unique_ptr<CMainLayoutRow> m_row;
    std::unique_ptr<CLayout> m_layout;
    std::unique_ptr<CLayout> m_saved;
    std::unique_ptr<CLayout> m_undo;
    std::unique_ptr<CLayoutElement> m_clipboard;
    LoadFailures m_loadFailures;
    // What the files the layout was read from or saved to held then.
    FileStamps m_fileStamps;
};
