#include "platform/ui/Document.h"

#include "platform/files/FileWriter.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Frame.h"
#include "platform/ui/ResourceText.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <sys/stat.h>

#include <fcntl.h>

namespace fs = std::filesystem;

namespace plat {

namespace {

constexpr unsigned IDS_FILE_NAME_NOT_VALID = 61746;
constexpr unsigned IDS_SAVE_FAILED = 61747;
constexpr unsigned IDS_SAVE_CHANGES = 61748;
constexpr unsigned IDS_READ_ONLY_SAVED_ELSEWHERE = 62882;

// The path made absolute as the writer's walk takes it: a ".." after a link stays, where the
// system takes it (from where the link leads), so the file saved is the file opened.
std::string AbsolutePath(const std::string& path)
{
    return path.empty() ? path : WholePath(path);
}

// A path the document can be written to: a file name in an existing folder.
bool IsSavePathValid(const std::string& path)
{
    if (path.empty())
        return false;
    const fs::path target(path);
    if (!target.has_filename())
        return false;
    std::error_code error;
    if (fs::is_directory(target, error))
        return false;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::current_path(error);
    return fs::is_directory(folder, error);
}

} // namespace

const RuntimeClass* Document::Class()
{
    static const RuntimeClass cls = RuntimeClass::Make<Document>("CDocument", 0xFFFF, Object::Class());
    return &cls;
}

Document::~Document()
{
    for (View* view : m_views)
        view->m_document = nullptr;
}

void Document::SetTitle(const std::string& title)
{
    m_title = title;
    UpdateFrameTitles();
}

void Document::SetPathName(const std::string& path, bool addToMRU)
{
    m_pathName = AbsolutePath(path);
    SetTitle(fs::path(m_pathName).filename().string());
    if (addToMRU) {
        if (Application* app = GetApp())
            app->AddToRecentFileList(m_pathName);
    }
}

bool Document::IsModified()
{
    return m_modified;
}

void Document::SetModifiedFlag(bool modified)
{
    m_modified = modified;
}

void Document::AddView(View* view)
{
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    if (view->m_document)
        view->m_document->RemoveView(view);
    m_views.push_back(view);
    view->m_document = this;
    OnChangedViewList();
}

void Document::RemoveView(View* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_document = nullptr;
    OnChangedViewList();
}

void Document::OnChangedViewList()
{
    if (m_views.empty() && m_autoDelete && !m_closing) {
        OnCloseDocument();
        return;
    }
    UpdateFrameTitles();
}

void Document::UpdateAllViews(View* sender, long hint, Object* hintObject)
{
    const std::vector<View*> views = m_views;
    for (View* view : views) {
        if (view != sender && std::find(m_views.begin(), m_views.end(), view) != m_views.end())
            view->OnUpdate(sender, hint, hintObject);
    }
}

void Document::UpdateFrameTitles()
{
    std::vector<FrameWnd*> frames;
    for (View* view : m_views) {
        FrameWnd* frame = view->GetParentFrame();
        // A frame still being made gets its title when it is first shown.
        if (frame && frame->IsShown() && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    }
    for (FrameWnd* frame : frames)
        frame->OnUpdateFrameTitle(true);
}

void Document::DeleteContents() {}

bool Document::OnNewDocument()
{
    DeleteContents();
    m_pathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnOpenDocument(const std::string& path)
{
    std::error_code error;
    std::ifstream file(path, std::ios::binary);
    if (path.empty() || fs::is_directory(path, error) || !file) {
        MessageBox(FormatString(IDS_FILE_NAME_NOT_VALID, {path}), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool Document::OnSaveDocument(const std::string& path)
{
    // Within a save whose walk holds the file's folder, that folder is the one written, whatever the
    // path shows by now (another program may have moved it away a moment ago): the path is not
    // looked at again. A walk that found none fails with its own reason.
    if (const SaveTarget target = SaveTarget::HeldFor(path); target.Walked()) {
        if (!target) {
            if (!target.Reason().empty())
                SetFileError(target.Reason());
            else
                SetFileError(target.Error());
            return false;
        }
        struct stat there {};
        return FileSystemCalls().fstatat(target.Folder(), target.Name().c_str(), &there,
                                         AT_SYMLINK_NOFOLLOW) != 0 ||
               !S_ISDIR(there.st_mode);
    }
    return IsSavePathValid(path);
}

void Document::OnCloseDocument()
{
    if (m_closing)
        return;
    m_closing = true;
    // The frames go first; their views leave the document on the way.
    std::vector<FrameWnd*> frames;
    for (View* view : m_views) {
        FrameWnd* frame = view->GetParentFrame();
        if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    }
    for (FrameWnd* frame : frames)
        frame->DestroyWindow();
    DeleteContents();
    if (m_autoDelete && m_docTemplate) {
        m_docTemplate->RemoveDocument(this); // destroys the document
        return;
    }
    m_closing = false;
}

bool Document::SaveModified()
{
    if (!IsModified())
        return true;
    std::string name = m_pathName.empty() ? m_title : m_pathName;
    switch (MessageBox(FormatString(IDS_SAVE_CHANGES, {name}), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return false;
    case IDYES:
        return DoFileSave();
    default:
        return true;
    }
}

bool Document::CanCloseFrame(FrameWnd* frame)
{
    for (View* view : m_views) {
        FrameWnd* other = view->GetParentFrame();
        if (other && other != frame)
            return true;
    }
    return SaveModified();
}

void Document::PreCloseFrame(FrameWnd*) {}

bool Document::PromptSavePath(std::string& path)
{
    FileDialogOptions options;
    if (m_docTemplate) {
        options.filter = m_docTemplate->GetFilterString();
        std::string extension;
        if (m_docTemplate->GetDocString(extension, DocTemplate::filterExt)) {
            const std::size_t start = extension.find_first_not_of('.');
            if (start != std::string::npos)
                options.defaultExtension = extension.substr(start);
        }
    }
    options.fileName = m_pathName.empty() ? m_title : m_pathName;
    return CommonDialogs::SaveFile(options, path);
}

std::string Document::SaveFailedMessage(const std::string& path)
{
    return FormatString(IDS_SAVE_FAILED, {path});
}

bool Document::SaveFile(const std::string& path)
{
    ClearFileError();
    if (OnSaveDocument(path))
        return true;
    MessageBox(WithFileError(SaveFailedMessage(path)), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool Document::DoSave(const std::string& path, bool replace)
{
    std::string target = path;
    if (target.empty() && !PromptSavePath(target))
        return false;
    if (!IsSavePathValid(target)) {
        MessageBox(FormatString(IDS_FILE_NAME_NOT_VALID, {target}), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!SaveFile(target))
        return false;
    // A copy leaves the document's own file as it was, and with it the modified flag.
    if (replace) {
        SetPathName(target);
        SetModifiedFlag(false);
    }
    return true;
}

bool Document::DoFileSave()
{
    if (m_pathName.empty())
        return DoSave(std::string());
    std::error_code error;
    const std::error_code refusal = FileWriteRefusal(m_pathName);
    const bool readOnly =
        refusal || (fs::exists(m_pathName, error) &&
                    (fs::status(m_pathName, error).permissions() & fs::perms::owner_write) == fs::perms::none);
    if (!readOnly)
        return DoSave(m_pathName);
    // The save dialog alone would not say why the file is not saved in place.
    std::string message = FormatString(IDS_READ_ONLY_SAVED_ELSEWHERE, {m_pathName});
    if (refusal) {
        const std::string reason = refusal.message();
        message.reserve(message.size() + 1 + reason.size());
        message.push_back('\n');
        message.append(reason);
    }
    MessageBox(message, MB_OK | MB_ICONINFORMATION);
    return DoSave(std::string());
}

} // namespace plat
