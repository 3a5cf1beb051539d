#pragma once
// A document template ties a document class to its frame and view classes and to a resource id
// (the template strings, the menu and the accelerators of its windows). It creates documents with
// their windows, opens files into them and owns the documents it made. No Qt Widgets here.

#include "platform/ui/CommandTarget.h"

#include <memory>
#include <string>
#include <vector>

namespace plat {

class ChildFrame;
class Document;
class FrameWnd;
class RecentFileList;
struct RuntimeClass;

class DocTemplate : public CommandTarget {
public:
    // The fields of the template string, separated by "\n" in that order.
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };
    // How well a file suits the template.
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen
    };

    // The classes are registered run-time classes: the document and view classes creatable, the
    // frame class a creatable ChildFrame. The template string is string `resourceId`.
    DocTemplate(unsigned resourceId, const RuntimeClass* docClass, const RuntimeClass* frameClass,
                const RuntimeClass* viewClass);
    virtual ~DocTemplate();

    unsigned GetResourceId() const { return m_resourceId; }
    const RuntimeClass* GetDocClass() const { return m_docClass; }
    const RuntimeClass* GetFrameClass() const { return m_frameClass; }
    const RuntimeClass* GetViewClass() const { return m_viewClass; }

    // Replaces the template string (the string table's by default).
    void SetDocStrings(const std::string& strings) { m_docStrings = strings; }
    // The field, false when it is empty.
    bool GetDocString(std::string& text, DocStringIndex index) const;
    // The filter of the file dialogs, "name|*.ext||" from the filter name and extension fields.
    std::string GetFilterString() const;

    // yesAlreadyOpen (with the document) when a document of the template has the path,
    // yesAttemptNative when the extension is the template's (any case), else yesAttemptForeign.
    virtual Confidence MatchDocType(const std::string& path, Document*& match) const;

    std::vector<Document*> GetDocuments() const;
    virtual Document* CreateNewDocument();
    // A new frame with the template's view for the document; null when it cannot be created. A
    // frame not to be made visible is made unseen: it never shows (ChildFrame::IsUnseen).
    virtual ChildFrame* CreateNewFrame(Document* doc, FrameWnd* other, bool makeVisible = true);
    virtual void InitialUpdateFrame(FrameWnd* frame, Document* doc, bool makeVisible = true);
    // Opens the file into a new document with its window; an empty path creates a new, untitled
    // document. Null when the document or its window cannot be made or the open fails (the
    // document and its window are gone then). A document opened without its window made visible
    // keeps the window unseen for good.
    virtual Document* OpenDocumentFile(const std::string& path, bool makeVisible = true);
    // The title of a new document: the new-file name with a running number ("Layout1").
    virtual void SetDefaultTitle(Document* doc);
    // OnCloseDocument of every document.
    virtual void CloseAllDocuments(bool endSession);
    // SaveModified of every document; false as soon as one refuses.
    virtual bool SaveAllModified();

    // The recent-file list that remembers the files of this template's documents (not owned; none
    // by default, then the application's own list takes them).
    void SetRecentFileList(RecentFileList* list) { m_recentFileList = list; }
    RecentFileList* GetRecentFileList() const { return m_recentFileList; }

    void AddDocument(std::unique_ptr<Document> doc);
    // Hands the document over (nothing when it is not the template's).
    std::unique_ptr<Document> RemoveDocument(Document* doc);

private:
    unsigned m_resourceId;
    const RuntimeClass* m_docClass;
    const RuntimeClass* m_frameClass;
    const RuntimeClass* m_viewClass;
    std::string m_docStrings;
    int m_untitledCount = 0;
    std::vector<std::unique_ptr<Document>> m_documents;
    RecentFileList* m_recentFileList = nullptr;
};

} // namespace plat
