#pragma once
// The context menus of the labels as command tables: the graph panel's "2D-Graph" (1601, and 1602
// for a plot without a valid layout), the legend's "2D-Legend" (1603) and the text label's "Label"
// (1501). Each menu is loaded by the first label that uses it and released by the last one.

#include "platform/ui/CommandTables.h"

constexpr unsigned IDR_GRAPH_MENU = 1601;
constexpr unsigned IDR_EMPTY_GRAPH_MENU = 1602;
constexpr unsigned IDR_LEGEND_MENU = 1603;
constexpr unsigned IDR_LABEL_MENU = 1501;

// The menu table of a resource id (an empty table for another id).
const plat::MenuTable& GraphMenuTable(unsigned id);

// A menu shared by all labels of a class: counted users, loaded while there is one.
class SharedMenu {
public:
    explicit SharedMenu(unsigned id) : m_id(id) {}
    void Acquire() { ++m_users; }
    void Release()
    {
        if (m_users > 0)
            --m_users;
    }
    bool IsLoaded() const { return m_users > 0; }
    int Users() const { return m_users; }
    // The menu's first popup, or null while it is not loaded.
    const plat::MenuItem* Popup() const;

private:
    unsigned m_id;
    int m_users = 0;
};
