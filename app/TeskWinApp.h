#pragma once
// The application base with several recent-file lists, and the document template class of the
// program, which finds its template by document class. No Qt Widgets here.

#include "app/MruFileManager.h"

#include "platform/ui/Application.h"
#include "platform/ui/DocTemplate.h"

#include <memory>
#include <string>

class CMultiDocTemplateEx : public plat::DocTemplate {
public:
    using plat::DocTemplate::DocTemplate;
};

class CTeskWinApp : public plat::Application {
public:
    CTeskWinApp();
    ~CTeskWinApp() override;

    // A list of the manager with the entry format "File%d" (values File1 ..), read at once.
    CRecentFileList2* AddRecentFileList(unsigned firstId, const std::string& section, RecentFileFilter filter,
                                        int size);
    // The manager's lists first; a name none of them takes goes to the framework's list.
    void AddToRecentFileList(const std::string& path) override;
    // Out of the manager's lists and the framework's.
    void RemoveFromRecentFileList(const std::string& path) override;
    // Commands of the lists' ranges go to the manager first.
    bool OnCmdMsg(unsigned id, plat::CmdCode code, plat::CmdUI* ui) override;
    // Writes the lists.
    virtual int ExitInstance();

    CMruFileManager& GetMruFileManager() { return *m_mruManager; }

    // Whether the last open gave no document because the user kept the document it would have
    // replaced (Cancel), rather than because the file could not be opened.
    bool IsOpenCancelled() const { return m_openCancelled; }

protected:
    void SetOpenCancelled(bool cancelled) { m_openCancelled = cancelled; }

private:
    std::unique_ptr<CMruFileManager> m_mruManager;
    bool m_openCancelled = false;
};
