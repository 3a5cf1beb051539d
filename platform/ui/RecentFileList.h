#pragma once
// A list of recently used files, kept in a section of the application profile as the values
// "File1".. (the entry format), shown in a menu in place of its placeholder item: the entries get
// the command ids first .. first + size - 1 and the captions "&1 name".. (the name on one line, an
// '&' in it doubled). No Qt Widgets here.

#include <string>
#include <vector>

namespace plat {

class CmdUI;

class RecentFileList {
public:
    // startIndex: the first number of the entry names (0: "File1" ...); size: the most entries.
    RecentFileList(unsigned startIndex, std::string section, std::string entryFormat, int size,
                   int maxDisplayLength = 30);
    virtual ~RecentFileList() = default;

    int GetSize() const { return m_size; }
    // The entries, newest first (fewer than the size while the list is not full).
    const std::vector<std::string>& Names() const { return m_names; }
    const std::string& operator[](int index) const;

    // Puts the path (made absolute) on top; an entry of the same path (compared as the file
    // system would, here case-sensitively) moves up, the oldest falls off.
    virtual void Add(const std::string& path);
    virtual void Remove(int index);
    // The menu caption of an entry: the path, shortened to the display length by leaving out
    // folders in the middle ("/home/.../Layouts/a_WIRE.lay"); false for an empty entry.
    virtual bool GetDisplayName(std::string& name, int index) const;
    // Replaces the menu item of the update (its id is the first id) by the entries; an empty list
    // keeps the placeholder, disabled, with the empty list's reason as its status text.
    virtual void UpdateMenu(CmdUI& ui);
    // What a greyed placeholder says while the list is empty (none by default).
    void SetEmptyReason(std::string reason) { m_emptyReason = std::move(reason); }

    virtual void ReadList();
    virtual void WriteList();

protected:
    std::string EntryName(int index) const;

    unsigned m_startIndex;
    std::string m_section;
    std::string m_entryFormat;
    int m_size;
    int m_maxDisplayLength;
    std::vector<std::string> m_names;
    std::string m_emptyReason;
};

} // namespace plat
