#pragma once
// The document of the document/view model: its title, file path and modified flag, its views, the
// question whether to save changes, and the virtual steps of new, open, save and close that the
// system's documents override. No Qt Widgets here: the process document derives from it in a
// library without widgets.
//
// A document made by a template belongs to it; closing it (OnCloseDocument) destroys its frames,
// its contents and the document itself.

#include "platform/core/RuntimeClass.h"
#include "platform/ui/CommandTarget.h"

#include <string>
#include <system_error>
#include <vector>

namespace plat {

class DocTemplate;
class FrameWnd;
class View;

class Document : public Object, public CommandTarget {
public:
    Document() = default;
    ~Document() override;

    static const RuntimeClass* Class();
    const RuntimeClass* GetRuntimeClass() const override { return Class(); }

    const std::string& GetTitle() const { return m_title; }
    // Sets the title and updates the titles of the document's frames.
    virtual void SetTitle(const std::string& title);
    const std::string& GetPathName() const { return m_pathName; }
    // Sets the path (made absolute) and the title (the file name); with addToMRU the application
    // files the path into its recent-file lists.
    virtual void SetPathName(const std::string& path, bool addToMRU = true);
    void ClearPathName() { m_pathName.clear(); }
    DocTemplate* GetDocTemplate() const { return m_docTemplate; }

    virtual bool IsModified();
    virtual void SetModifiedFlag(bool modified = true);

    // Views. A document whose last view goes is closed (unless auto-delete is off).
    void AddView(View* view);
    void RemoveView(View* view);
    const std::vector<View*>& GetViews() const { return m_views; }
    View* GetFirstView() const { return m_views.empty() ? nullptr : m_views.front(); }
    // OnUpdate of every view but the sender.
    void UpdateAllViews(View* sender, long hint = 0, Object* hintObject = nullptr);
    // Recomputes the titles of the frames that show the document.
    void UpdateFrameTitles();
    // Sets the main frame's docking bars and status panes for the document while one of its
    // windows is the active one (child frames call it when their title is updated); nothing by
    // default.
    virtual void UpdateFrameIndicators() {}
    bool GetAutoDelete() const { return m_autoDelete; }
    void SetAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }

    // Steps of the framework, overridden by the system's documents.
    virtual void DeleteContents();
    // Empties the document and clears the modified flag.
    virtual bool OnNewDocument();
    // The framework's open: the file must be readable (else message 61746 with the path and false);
    // then the contents are deleted and the modified flag cleared. Derived documents read the file.
    virtual bool OnOpenDocument(const std::string& path);
    // The framework's save: the folder of the path must exist (else message 61746 and false). It
    // neither creates nor empties the file, so a failed write of the derived document never loses
    // the file; the modified flag is cleared by DoSave once the whole save succeeded.
    virtual bool OnSaveDocument(const std::string& path);
    // Destroys the frames of all views, deletes the contents and, for a document of a template,
    // the document itself. Nothing may use the document afterwards.
    virtual void OnCloseDocument();
    // The question before a modified document is closed or replaced: "Save changes to %1?" with
    // Yes, No and Cancel. Yes saves (a failed save answers false), No drops the changes, Cancel
    // answers false. An unmodified document answers true at once.
    virtual bool SaveModified();
    // Whether a frame of the document may close: only the last frame asks SaveModified.
    virtual bool CanCloseFrame(FrameWnd* frame);
    virtual void PreCloseFrame(FrameWnd* frame);

    // The save itself, the step of DoSave between the choice of the path and the document taking it:
    // false when nothing was saved, the user asked or told why. This one writes (OnSaveDocument) and
    // tells a failure (SaveFailedMessage with the system's reason, FileError.h), for a document with
    // no file of a user's to look after. A document whose file is a user's saves it through the one
    // call that checks first that the file may be written over, holds that over the write and tells
    // the same failure (FileStamps::Save).
    virtual bool SaveFile(const std::string& path);
    // Saves under the path (an empty path asks for one with the save dialog of the template's
    // filter) through SaveFile. On success the modified flag is cleared and, with replace, the
    // document takes the path. A failed save shows 61747 with the path and the system's reason of the
    // call that failed; it keeps the flag and answers false.
    bool DoSave(const std::string& path, bool replace = true);
    // Saves under the document's path, or asks for one when it has none or its file is read-only
    // (saying why first).
    bool DoFileSave();

    // "The document could not be saved to <path>.": a save that failed.
    static std::string SaveFailedMessage(const std::string& path);

protected:
    // Called when a view was added or removed; the base closes the document when the last view
    // went and auto-delete is on.
    virtual void OnChangedViewList();

private:
    friend class DocTemplate;
    bool PromptSavePath(std::string& path);

    std::string m_title;
    std::string m_pathName;
    bool m_modified = false;
    bool m_autoDelete = true;
    bool m_closing = false;
    DocTemplate* m_docTemplate = nullptr;
    std::vector<View*> m_views;
};

} // namespace plat
