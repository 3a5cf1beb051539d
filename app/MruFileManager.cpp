#include "app/MruFileManager.h"

#include "app/DocKinds.h"
#include "app/TeskWinApp.h"

#include "platform/files/FileIo.h"
#include "platform/ui/Application.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

constexpr int kDisplayLength = 30;

// Absolute as the document holds its path, a ".." after a link kept where the system takes it.
std::string AbsolutePath(const std::string& path)
{
    return path.empty() ? path : plat::WholePath(path);
}

} // namespace

bool IsProcessFileName(const std::string& path)
{
    return IsProcessFile(path);
}

bool IsLayoutFileName(const std::string& path)
{
    return IsLayoutFile(path);
}

CRecentFileList2::CRecentFileList2(unsigned firstId, const std::string& section,
                                   const std::string& entryFormat, RecentFileFilter filter, int size,
                                   unsigned start)
    : plat::RecentFileList(start, section, entryFormat, size, kDisplayLength), m_firstId(firstId),
      m_filter(filter)
{
}

bool CRecentFileList2::AcceptsFile(const std::string& path) const
{
    return m_filter && m_filter(path);
}

CMruFileManager::CMruFileManager(plat::Application* owner) : m_owner(owner)
{
    OnUpdateCommandUIRange(0, 65535, [this](plat::CmdUI& ui) { OnUpdateRecentFile(ui); });
    OnCommandEx(0, 65535, [this](unsigned id) { return OnOpenRecentFile(id); });
}

CMruFileManager::~CMruFileManager()
{
    while (!m_lists.empty()) {
        m_lists.front()->WriteList();
        m_lists.erase(m_lists.begin());
    }
}

CRecentFileList2* CMruFileManager::AddList(unsigned firstId, const std::string& section,
                                           const std::string& entryFormat, RecentFileFilter filter, int size,
                                           bool noLoad, int, int start)
{
    auto list = std::make_unique<CRecentFileList2>(firstId, section, entryFormat, filter, size,
                                                   static_cast<unsigned>(std::max(start, 0)));
    if (!noLoad)
        list->ReadList();
    m_lists.push_back(std::move(list));
    return m_lists.back().get();
}

bool CMruFileManager::AddToRecentFileList(const std::string& path)
{
    const std::string full = AbsolutePath(path);
    for (const auto& list : m_lists) {
        if (list->AcceptsFile(full)) {
            list->Add(full);
            return true;
        }
    }
    return false;
}

void CMruFileManager::RemoveFromRecentFileLists(const std::string& path)
{
    const std::string full = AbsolutePath(path);
    for (const auto& list : m_lists) {
        const auto& names = list->Names();
        for (int i = static_cast<int>(names.size()) - 1; i >= 0; --i) {
            if (names[static_cast<std::size_t>(i)] == full)
                list->Remove(i);
        }
    }
}

CRecentFileList2* CMruFileManager::FindList(unsigned id) const
{
    for (const auto& list : m_lists) {
        const unsigned first = list->GetFirstId();
        if (id >= first && id < first + static_cast<unsigned>(list->GetSize()))
            return list.get();
    }
    return nullptr;
}

bool CMruFileManager::OnCmdMsg(unsigned id, plat::CmdCode code, plat::CmdUI* ui)
{
    if (!FindList(id))
        return false;
    return DispatchCmdMsg(id, code, ui);
}

void CMruFileManager::WriteLists()
{
    for (const auto& list : m_lists) {
        if (list->GetSize() > 0)
            list->WriteList();
    }
}

std::vector<CRecentFileList2*> CMruFileManager::GetLists() const
{
    std::vector<CRecentFileList2*> lists;
    for (const auto& list : m_lists)
        lists.push_back(list.get());
    return lists;
}

void CMruFileManager::OnUpdateRecentFile(plat::CmdUI& ui)
{
    CRecentFileList2* list = FindList(ui.Id());
    if (!list) {
        ui.ContinueRouting();
        return;
    }
    ui.Enable(list->GetSize() > 0);
    list->UpdateMenu(ui);
}

bool CMruFileManager::OnOpenRecentFile(unsigned id)
{
    CRecentFileList2* list = FindList(id);
    if (!list)
        return false;
    const int index = static_cast<int>(id - list->GetFirstId());
    // An entry the list does not hold (yet) opens nothing.
    if (index >= static_cast<int>(list->Names().size()))
        return true;
    const std::string path = (*list)[index];
    if (!m_owner)
        return true;
    const bool opened = m_owner->OpenDocumentFile(path) != nullptr;
    // An open the user called off (keeping the document it would replace) keeps the entry.
    const auto* app = dynamic_cast<const CTeskWinApp*>(m_owner);
    if (!opened && !(app && app->IsOpenCancelled())) {
        // The list may have changed while the file was tried; the entry is found again by its name.
        const auto& names = list->Names();
        const auto it = std::find(names.begin(), names.end(), path);
        if (it != names.end())
            list->Remove(static_cast<int>(it - names.begin()));
    }
    return true;
}
