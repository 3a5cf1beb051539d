#pragma once
// Driving the structure trees in tests: context menus answered through the popup seam, commands
// chosen from the menu of an element as a user would.

#include "tests/devices_line_ui/LineUiTestSupport.h"

#include "devices/line/ui/DeviceParametersTree.h"
#include "platform/ui/PopupMenu.h"

#include <deque>
#include <set>
#include <vector>

namespace treetest {

// Records every menu shown and answers from a queue (0, nothing chosen, when it is empty).
class MenuSeam {
public:
    struct Shown {
        std::vector<unsigned> ids; // the commands of the popup, separators left out
        std::set<unsigned> grayed;
        bool Enabled(unsigned id) const
        {
            for (unsigned shown : ids) {
                if (shown == id)
                    return !grayed.count(id);
            }
            return false;
        }
    };

    MenuSeam()
    {
        m_previous = plat::SetPopupMenuSeam([this](const plat::PopupMenuRequest& request) -> unsigned {
            Shown shown;
            for (const plat::MenuItem& item : request.popup->items) {
                if (!item.IsSeparator())
                    shown.ids.push_back(item.id);
            }
            shown.grayed = request.grayed;
            m_shown.push_back(shown);
            if (m_answers.empty())
                return 0;
            const unsigned answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
    }
    ~MenuSeam() { plat::SetPopupMenuSeam(m_previous); }
    MenuSeam(const MenuSeam&) = delete;
    MenuSeam& operator=(const MenuSeam&) = delete;

    void Answer(unsigned id) { m_answers.push_back(id); }
    const std::vector<Shown>& All() const { return m_shown; }
    // The last menu shown; an empty one when none was.
    Shown Last() const { return m_shown.empty() ? Shown{} : m_shown.back(); }
    // Forgets the menus shown and the answers left.
    void Clear()
    {
        m_shown.clear();
        m_answers.clear();
    }

private:
    plat::PopupMenuSeam m_previous;
    std::deque<unsigned> m_answers;
    std::vector<Shown> m_shown;
};

// Right click on the element's item: the menu it shows (an empty one for none).
inline MenuSeam::Shown MenuOf(CDeviceParametersTreeCtrl& tree, MenuSeam& seam, const CLayoutElement* element)
{
    seam.Clear();
    if (!tree.SelectElement(element))
        return {};
    tree.OnTreeRightClick(QPoint());
    return seam.Last();
}

// Chooses the command from the element's menu; false when it was not offered enabled (nothing runs).
inline bool Choose(CDeviceParametersTreeCtrl& tree, MenuSeam& seam, const CLayoutElement* element, unsigned id)
{
    seam.Clear();
    if (!tree.SelectElement(element))
        return false;
    seam.Answer(id);
    tree.OnTreeRightClick(QPoint());
    const bool offered = !seam.All().empty() && seam.Last().Enabled(id);
    seam.Clear();
    return offered;
}

} // namespace treetest
