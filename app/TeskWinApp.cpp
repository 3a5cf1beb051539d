#include "app/TeskWinApp.h"

#include "platform/ui/RecentFileList.h"

namespace {

constexpr const char* kEntryFormat = "File%d";
constexpr int kDisplayLength = 30;

} // namespace

CTeskWinApp::CTeskWinApp() : m_mruManager(std::make_unique<CMruFileManager>(this)) {}

CTeskWinApp::~CTeskWinApp() = default;

CRecentFileList2* CTeskWinApp::AddRecentFileList(unsigned firstId, const std::string& section,
                                                 RecentFileFilter filter, int size)
{
    return m_mruManager->AddList(firstId, section, kEntryFormat, filter, size, false, kDisplayLength, 0);
}

void CTeskWinApp::AddToRecentFileList(const std::string& path)
{
    if (!m_mruManager->AddToRecentFileList(path))
        plat::Application::AddToRecentFileList(path);
}

void CTeskWinApp::RemoveFromRecentFileList(const std::string& path)
{
    m_mruManager->RemoveFromRecentFileLists(path);
    plat::Application::RemoveFromRecentFileList(path);
}

bool CTeskWinApp::OnCmdMsg(unsigned id, plat::CmdCode code, plat::CmdUI* ui)
{
    if (m_mruManager->OnCmdMsg(id, code, ui))
        return true;
    return plat::Application::OnCmdMsg(id, code, ui);
}

int CTeskWinApp::ExitInstance()
{
    m_mruManager->WriteLists();
    if (plat::RecentFileList* list = GetRecentFileList())
        list->WriteList();
    return 0;
}
