#pragma once
// Recent-file lists of their own for process and layout files: each list answers a command range
// of its own (its entries in the menus) and takes only the names its filter accepts; the manager
// files a name into the first list that accepts it, updates the menu entries and opens an entry when
// it is chosen. No Qt Widgets here.

#include "platform/ui/CommandTarget.h"
#include "platform/ui/RecentFileList.h"

#include <memory>
#include <string>
#include <vector>

namespace plat {
class Application;
class Document;
} // namespace plat

using RecentFileFilter = bool (*)(const std::string& path);

// Whether the name is a process / layout file by the program's rule (DocKinds.h).
bool IsProcessFileName(const std::string& path);
bool IsLayoutFileName(const std::string& path);

class CRecentFileList2 : public plat::RecentFileList {
public:
    CRecentFileList2(unsigned firstId, const std::string& section, const std::string& entryFormat,
                     RecentFileFilter filter, int size, unsigned start);

    unsigned GetFirstId() const { return m_firstId; }
    // True when a filter is set and it accepts the path.
    bool AcceptsFile(const std::string& path) const;

private:
    unsigned m_firstId;
    RecentFileFilter m_filter;
};

class CMruFileManager : public plat::CommandTarget {
public:
    explicit CMruFileManager(plat::Application* owner);
    ~CMruFileManager() override;

    // A new list, read from the profile unless noLoad; its display length is always 30.
    CRecentFileList2* AddList(unsigned firstId, const std::string& section, const std::string& entryFormat,
                              RecentFileFilter filter, int size, bool noLoad, int displayLength, int start);
    // Files the path (made absolute) into the first list that accepts it; false when none does.
    bool AddToRecentFileList(const std::string& path);
    // Takes the path (made absolute) out of every list: a file renamed or deleted is offered no
    // more.
    void RemoveFromRecentFileLists(const std::string& path);
    // The list whose command range holds the id, or null.
    CRecentFileList2* FindList(unsigned id) const;
    // Only commands of a list's range are dispatched to the manager's own map.
    bool OnCmdMsg(unsigned id, plat::CmdCode code, plat::CmdUI* ui) override;
    // Writes every list with room for entries.
    void WriteLists();

    std::vector<CRecentFileList2*> GetLists() const;

private:
    void OnUpdateRecentFile(plat::CmdUI& ui);
    bool OnOpenRecentFile(unsigned id);

    std::vector<std::unique_ptr<CRecentFileList2>> m_lists;
    plat::Application* m_owner;
};
