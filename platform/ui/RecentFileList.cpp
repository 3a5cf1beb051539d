#include "platform/ui/RecentFileList.h"

#include "platform/core/OneLineText.h"
#include "platform/store/Registry.h"
#include "platform/core/TextFit.h"
#include "platform/files/FileIo.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/MainFrame.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace plat {

RecentFileList::RecentFileList(unsigned startIndex, std::string section, std::string entryFormat, int size,
                               int maxDisplayLength)
    : m_startIndex(startIndex), m_section(std::move(section)), m_entryFormat(std::move(entryFormat)),
      m_size(std::max(size, 0)), m_maxDisplayLength(maxDisplayLength)
{
}

const std::string& RecentFileList::operator[](int index) const
{
    static const std::string empty;
    return index >= 0 && index < static_cast<int>(m_names.size()) ? m_names[static_cast<std::size_t>(index)]
                                                                  : empty;
}

void RecentFileList::Add(const std::string& path)
{
    if (path.empty() || m_size == 0)
        return;
    // Absolute as the document holds its path, a ".." after a link kept where the system takes it.
    const std::string name = WholePath(path);
    m_names.erase(std::remove(m_names.begin(), m_names.end(), name), m_names.end());
    m_names.insert(m_names.begin(), name);
    if (static_cast<int>(m_names.size()) > m_size)
        m_names.resize(static_cast<std::size_t>(m_size));
}

void RecentFileList::Remove(int index)
{
    if (index >= 0 && index < static_cast<int>(m_names.size()))
        m_names.erase(m_names.begin() + index);
}

bool RecentFileList::GetDisplayName(std::string& name, int index) const
{
    const std::string& path = (*this)[index];
    if (path.empty())
        return false;
    const std::size_t limit = static_cast<std::size_t>(std::max(m_maxDisplayLength, 0));
    if (path.size() <= limit || limit == 0) {
        name = path;
        return true;
    }
    // Keep the first folder and as many of the last parts as fit; at least the file name.
    const fs::path full(path);
    const std::string file = full.filename().string();
    std::vector<std::string> parts;
    for (const auto& part : full.parent_path())
        parts.push_back(part.string());
    std::string head = parts.size() > 1 && parts[0] == "/" ? "/" + parts[1] : (parts.empty() ? "" : parts[0]);
    std::string tail = "/" + file;
    for (std::size_t i = parts.size(); i-- > 2;) {
        const std::string longer = "/" + parts[i] + tail;
        if (head.size() + 4 + longer.size() > limit)
            break;
        tail = longer;
    }
    name = head.size() + 4 + tail.size() <= limit ? head + "/..." + tail : file;
    return true;
}

void RecentFileList::UpdateMenu(CmdUI& ui)
{
    if (m_names.empty()) {
        ui.Enable(false);
        if (!m_emptyReason.empty())
            ui.SetStatusText(m_emptyReason);
    }
    QMenu* menu = ui.Menu();
    QAction* item = ui.Action();
    if (!menu || !item)
        return;
    const unsigned first = ui.Id();
    const unsigned last = first + static_cast<unsigned>(std::max(m_size, 1)) - 1;
    // The placeholder's caption is kept for the time the list is empty again.
    const QByteArray key = "varosk_recent_" + QByteArray::number(first);
    if (!menu->property(key.constData()).isValid())
        menu->setProperty(key.constData(), item->text());

    auto entry = [](std::string text, unsigned id, bool enabled) {
        MenuListEntry shown;
        shown.text = std::move(text);
        shown.id = id;
        shown.enabled = enabled;
        shown.run = [id] { SendCommand(id); };
        return shown;
    };
    std::vector<MenuListEntry> entries;
    if (m_names.empty()) {
        entries.push_back(entry(menu->property(key.constData()).toString().toStdString(), first, false));
        entries.back().statusTip = m_emptyReason;
        ReplaceMenuList(*menu, first, last, entries);
        return;
    }
    for (int i = 0; i < static_cast<int>(m_names.size()); ++i) {
        std::string display;
        if (!GetDisplayName(display, i))
            break;
        char number[16];
        std::snprintf(number, sizeof(number), "&%d ", i + 1);
        // The file's name shows as it is: an '&' in it is no shortcut mark, and its directions
        // stay within it.
        entries.push_back(entry(number + LiteralCaption(IsolatedIfDirectional(IsolatedFileName(display))),
                                first + static_cast<unsigned>(i), true));
    }
    ReplaceMenuList(*menu, first, last, entries);
    ui.Enable(true);
}

std::string RecentFileList::EntryName(int index) const
{
    char name[128];
    std::snprintf(name, sizeof(name), m_entryFormat.c_str(), static_cast<int>(m_startIndex) + index + 1);
    return name;
}

void RecentFileList::ReadList()
{
    m_names.clear();
    for (int i = 0; i < m_size; ++i) {
        const std::string path = Registry::GetProfileString(m_section, EntryName(i));
        if (!path.empty() && std::find(m_names.begin(), m_names.end(), path) == m_names.end())
            m_names.push_back(path);
    }
}

void RecentFileList::WriteList()
{
    Registry::DeleteProfileSection(m_section);
    for (int i = 0; i < static_cast<int>(m_names.size()); ++i)
        Registry::WriteProfileString(m_section, EntryName(i), m_names[static_cast<std::size_t>(i)]);
}

} // namespace plat
