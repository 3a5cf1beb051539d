#pragma once
// The gallery's walk through the program's windows. While a Gallery lives, every modal dialog the
// program runs is shown at the size it opens with, each page of a sheet and each page of a wizard in
// turn, checked as a user sees it (GalleryChecks) and photographed; the first time a dialog class is
// met its other buttons are pressed and the rows of its device trees double-clicked, so the dialogs
// behind them are met too; then the dialog ends as its class's ending says (Cancel unless set).

#include "tests/gallery/GalleryChecks.h"

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DialogBase.h"
#include "platform/ui/PopupMenu.h"

#include <QSize>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace gallery {

class Gallery {
public:
    Gallery();
    ~Gallery();
    Gallery(const Gallery&) = delete;
    Gallery& operator=(const Gallery&) = delete;

    QSize Screen() const { return m_screen; }

    // How dialogs of the class end (after they were looked at); the answer is the dialog's result.
    using Ending = std::function<void(plat::DialogBase& dialog)>;
    void SetEnding(const std::string& className, Ending ending);
    // Dialogs of the class are looked at and then run as usual (a progress dialog that its work
    // ends).
    void RunAsUsual(const std::string& className) { m_asUsual.insert(className); }
    // Buttons (by control id) of the class that the walk must not press: they end the dialog or
    // start work that is not a window.
    void KeepFromPressing(const std::string& className, std::set<unsigned> ids);
    // Lets the dialogs met so far be explored again (their content changed since).
    void ForgetExplored() { m_explored.clear(); }
    // Whether a dialog's buttons are pressed the first time its class is met (on by default).
    void SetExploring(bool exploring) { m_exploring = exploring; }

    // Looks at a window that is not a modal dialog (a result window, a tree editor, a modeless
    // dialog): checks it and writes its picture under the name.
    void Look(QWidget* window, const std::string& name);
    // The same under the window's class name, which then counts as met when the window was shown.
    void Look(QWidget* window);

    // The Qt warnings printed since the last look become faults of the name (the window whose work
    // printed them, or the step of a test after its last look).
    void TakeWarnings(const std::string& name);
    // Faults that a test found by looking itself.
    void AddFaults(const std::string& name, const std::vector<std::string>& faults) { Record(name, faults); }
    // Counts a class that is not a widget (a view, a frame) as met.
    void MarkSeen(const std::string& className);
    // The class names of every dialog, page and window looked at.
    const std::set<std::string>& Seen() const { return m_seen; }
    // The faults found, per window name.
    const std::map<std::string, std::vector<std::string>>& Faults() const { return m_faults; }
    // One text of all faults, for a failing assertion.
    std::string Report() const;
    // The report of the faults found since the last call, and forgets them.
    std::string TakeReport();
    int DialogsLooked() const { return m_looked; }

private:
    std::optional<int> Observe(plat::DialogBase& dialog);
    void LookAtPages(plat::DialogBase& dialog, const std::string& name);
    void Explore(plat::DialogBase& dialog);
    void PressButtons(plat::DialogBase& dialog, QWidget* area);
    void ExploreItemViews(plat::DialogBase& dialog, QWidget* area);
    void ExploreGridButtons(plat::DialogBase& dialog);
    void ExploreGridMenus(plat::DialogBase& dialog, QWidget* area);
    void ExploreCombos(plat::DialogBase& dialog, QWidget* area);
    void ToggleCheckBoxes(plat::DialogBase& dialog, QWidget* area);
    void Record(const std::string& name, const std::vector<std::string>& faults);

    QSize m_screen;
    WarningCatcher m_warnings;
    // File, colour and font dialogs are the desktop's own: they are cancelled, and menus not shown.
    plat::CommonDialogRecorder m_commonDialogs;
    plat::PopupMenuSeam m_previousMenus;
    plat::DialogBase::ModalObserver m_previous;
    std::map<std::string, Ending> m_endings;
    std::set<std::string> m_asUsual;
    std::map<std::string, std::set<unsigned>> m_keep;
    std::set<std::string> m_seen;
    std::set<std::string> m_explored;
    std::set<unsigned> m_menuCommands;
    std::map<std::string, std::vector<std::string>> m_faults;
    std::map<std::string, int> m_names;
    bool m_exploring = true;
    int m_looked = 0;
    int m_depth = 0;
};

// Lets the event loop settle: layouts, posted events and deferred deletes.
void Settle();

} // namespace gallery
