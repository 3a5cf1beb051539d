/*
 * Builds documents together with their frames and keeps the documents in a list of owning
 * pointers. OpenDocumentFile runs the whole path: make the document, make the frame with its view,
 * fill the contents, then give the views their first update. The frame exists before the contents,
 * so a failed load is undone by destroying the frame, and the document closes as its last view
 * leaves. File matching, filters and default titles read their fields from one newline-separated
 * string.
 */
#include "platform/ui/DocTemplate.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/core/TextCase.h"
#include "platform/files/FileIo.h"
#include "platform/ui/Application.h"
#include "platform/ui/Document.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MainFrame.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace plat {

namespace {

// The wait cursor while a file is read.
class WaitCursor {
public:
    WaitCursor()
    {
        // Without a GUI application there is no cursor to change; m_set then keeps the destructor
        // from popping an override that was not pushed.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            m_set = true;
        }
    }
    ~WaitCursor()
    {
        if (m_set)
            QGuiApplication::restoreOverrideCursor();
    }

private:
    bool m_set = false;
};

} // namespace

DocTemplate::DocTemplate(unsigned resourceId, const RuntimeClass* docClass, const RuntimeClass* frameClass,
                         const RuntimeClass* viewClass)
    : m_resourceId(resourceId), m_docClass(docClass), m_frameClass(frameClass), m_viewClass(viewClass),
      m_docStrings(LoadString(resourceId))
{
}

DocTemplate::~DocTemplate() = default;

bool DocTemplate::GetDocString(std::string& text, DocStringIndex index) const
{
    std::size_t start = 0;
    // Each pass moves start just past one newline. For "A", "B" and "C" on three lines and index
    // 2, start goes 0, 2, 4 and the text becomes "C".
    for (int field = 0; field < index; ++field) {
        start = m_docStrings.find('\n', start);
        if (start == std::string::npos) {
            text.clear();
            return false;
        }
        ++start;
    }
    const std::size_t end = m_docStrings.find('\n', start);
    text = m_docStrings.substr(start, end == std::string::npos ? std::string::npos : end - start);
    return !text.empty();
}

std::string DocTemplate::GetFilterString() const
{
    std::string name;
    std::string extension;
    if (!GetDocString(name, filterName) || !GetDocString(extension, filterExt))
        return std::string();
    // The extension field brings its own dot: "Layout" and ".lay" give "Layout|*.lay||".
    return name + "|*" + extension + "||";
}

DocTemplate::Confidence DocTemplate::MatchDocType(const std::string& path, Document*& match) const
{
    match = nullptr;
    for (const auto& doc : m_documents) {
        // Untitled documents have an empty path and are skipped, so they match no file.
        if (!doc->GetPathName().empty() && SamePath(doc->GetPathName(), path)) {
            match = doc.get();
            return yesAlreadyOpen;
        }
    }
    std::string extension;
    if (GetDocString(extension, filterExt)) {
        const std::string name = Lower(fs::path(path).filename().string());
        const std::string wanted = Lower(extension);
        // The name must be longer than the extension: "PLAN.LAY" is native to ".lay", a file named
        // just ".lay" is not.
        if (name.size() > wanted.size() &&
            name.compare(name.size() - wanted.size(), wanted.size(), wanted) == 0)
            return yesAttemptNative;
    }
    return yesAttemptForeign;
}

std::vector<Document*> DocTemplate::GetDocuments() const
{
    std::vector<Document*> documents;
    for (const auto& doc : m_documents)
        documents.push_back(doc.get());
    return documents;
}

Document* DocTemplate::CreateNewDocument()
{
    if (!m_docClass)
        return nullptr;
    std::unique_ptr<Object> object = m_docClass->CreateObject();
    auto* doc = dynamic_cast<Document*>(object.get());
    if (!doc)
        return nullptr;
    // Released only after the cast succeeded: an object of another class is still deleted by its
    // unique_ptr.
    object.release();
    AddDocument(std::unique_ptr<Document>(doc));
    return doc;
}

ChildFrame* DocTemplate::CreateNewFrame(Document* doc, FrameWnd* other, bool makeVisible)
{
    if (!m_frameClass)
        return nullptr;
    std::unique_ptr<Object> object = m_frameClass->CreateObject();
    auto* frame = dynamic_cast<ChildFrame*>(object.get());
    if (!frame)
        return nullptr;
    // LoadFrame hands the frame object to its window, so no unique_ptr may still own it then.
    object.release();
    CreateContext context;
    context.newViewClass = m_viewClass;
    context.currentDoc = doc;
    context.newDocTemplate = this;
    context.currentFrame = other;
    context.unseen = !makeVisible;
    MainFrame* mainFrame = GetApp() ? GetApp()->GetMainWnd() : nullptr;
    // A frame that cannot be loaded has destroyed itself.
    if (!frame->LoadFrame(m_resourceId, mainFrame, &context))
        return nullptr;
    return frame;
}

void DocTemplate::InitialUpdateFrame(FrameWnd* frame, Document* doc, bool makeVisible)
{
    frame->InitialUpdateFrame(doc, makeVisible);
}

Document* DocTemplate::OpenDocumentFile(const std::string& path, bool makeVisible)
{
    Document* doc = CreateNewDocument();
    if (!doc)
        return nullptr;
    // The document must not close itself while its first frame is being made.
    const bool autoDelete = doc->GetAutoDelete();
    doc->SetAutoDelete(false);
    ChildFrame* frame = CreateNewFrame(doc, nullptr, makeVisible);
    // Restored before the contents are filled, because the failure paths below rely on the last
    // view closing the document.
    doc->SetAutoDelete(autoDelete);
    if (!frame) {
        // No view could close the document while auto-delete was off, so it is removed by hand;
        // dropping the returned pointer deletes it.
        RemoveDocument(doc);
        return nullptr;
    }
    if (path.empty()) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            frame->DestroyWindow(); // closes the document with its last view
            return nullptr;
        }
    } else {
        bool opened = false;
        {
            WaitCursor wait;
            opened = doc->OnOpenDocument(path);
        }
        if (!opened) {
            frame->DestroyWindow();
            return nullptr;
        }
        // Set only after a successful open, since this also files the path in the recent-file
        // list.
        doc->SetPathName(path);
    }
    InitialUpdateFrame(frame, doc, makeVisible);
    return doc;
}

void DocTemplate::SetDefaultTitle(Document* doc)
{
    std::string name;
    if (!GetDocString(name, fileNewName))
        name = "Untitled";
    // The number is used up even if OnNewDocument then fails, and closing documents does not give
    // it back.
    doc->SetTitle(name + std::to_string(++m_untitledCount));
}

void DocTemplate::CloseAllDocuments(bool)
{
    // Closing removes entries from m_documents, so the loop walks a copy and looks each pointer up
    // in the live list before using it.
    for (Document* doc : GetDocuments()) {
        if (std::any_of(m_documents.begin(), m_documents.end(),
                        [doc](const auto& d) { return d.get() == doc; }))
            doc->OnCloseDocument();
    }
}

bool DocTemplate::SaveAllModified()
{
    for (Document* doc : GetDocuments()) {
        if (!doc->SaveModified())
            return false;
    }
    return true;
}

void DocTemplate::AddDocument(std::unique_ptr<Document> doc)
{
    // OnCloseDocument needs this back pointer to have the document removed and destroyed.
    doc->m_docTemplate = this;
    m_documents.push_back(std::move(doc));
}

std::unique_ptr<Document> DocTemplate::RemoveDocument(Document* doc)
{
    auto it =
        std::find_if(m_documents.begin(), m_documents.end(), [doc](const auto& d) { return d.get() == doc; });
    if (it == m_documents.end())
        return nullptr;
    std::unique_ptr<Document> owned = std::move(*it);
    m_documents.erase(it);
    owned->m_docTemplate = nullptr;
    return owned;
}

} // namespace plat
