#pragma once
// The tab texts of a condition editor's sheet, in tab order.

#include "conditions/ui/TabSheet.h"

#include <QTabBar>

#include <string>
#include <vector>

inline std::vector<std::string> SheetTabs(plat::DialogBase& sheet)
{
    std::vector<std::string> tabs;
    auto* bar = sheet.ControlAs<QTabBar>(CTabSheet::IDC_TABS);
    for (int i = 0; bar && i < bar->count(); ++i)
        tabs.push_back(bar->tabText(i).toStdString());
    return tabs;
}
