#pragma once
// What the process document asks of the program's windows, answered by the main frame and the
// document windows: bars, status panes and combo boxes, the process window, the result windows and
// the cascade; and the name dialogs of the process commands. Installed at start-up, removed at the
// end. No Qt Widgets here.

#include "process/ZorDocWindows.h"

#include <QRect>
#include <QSize>

#include <vector>

class CMainFrame;
class QMdiArea;
class QMdiSubWindow;
class QWidget;
namespace plat {
class SplitterFrame;
}

class CProcessWindows : public IZorDocWindows {
public:
    // Installs this object and the name dialogs; the destructor removes both.
    CProcessWindows();
    ~CProcessWindows() override;
    CProcessWindows(const CProcessWindows&) = delete;
    CProcessWindows& operator=(const CProcessWindows&) = delete;

    // Bars by the mill type's mask (only the eight bars' bits count), then the status panes.
    void ShowControlBars(int mask) override;
    void RefreshProcessState(CZorDoc& doc) override;
    // Cascades the document windows once result windows are open (nothing without one).
    void CascadeWindows() override;
    // The active window stays active and in front of the windows the cascade maximises, and fills
    // the area too when they do; they stay maximised behind it, for when it closes.
    void CascadeUnderActiveWindow() override;
    // Cascades the shown windows of the area (the Windows menu's Cascade too): each a whole title
    // bar below and right of the one before, as large as the area leaves with every title bar in
    // sight but at least two thirds of the area's height (half of it for many windows) and never
    // narrower than the usable width where the area has room for it. Where that is too much for the
    // area's height, the Windows menu's Cascade steps the windows down only as far as the text of a
    // title bar reaches, each keeping the height below it, where that leaves them a third of the
    // area; runs that still do not fit stand side by side. The steps are the tallest title bar and
    // title text the windows draw. A window of two plots, and a window whose place cuts the rows of
    // its text boxes, reaches down to the area's bottom; `opening` (the program arranging the
    // windows it opened, always a whole title bar apart): where even that leaves its plots too short
    // to read or its boxes cut, it fills the area.
    static void ArrangeCascaded(QMdiArea& area, bool opening = false);
    // The cascade's places: the rectangles of `count` windows, the bottom one first, in an area of
    // the size given, for title bars `titleBar` high and windows no smaller than `smallest` asks.
    // Each window of a run stands a whole title bar below the one before. In an area too narrow for
    // runs beside each other at the usable width, the windows grow narrower, so that each run leaves
    // the left ends of the title bars of the run before in sight; where even that is too much for
    // the area, no two windows lie exactly on top of each other while the area has a pixel for each
    // run.
    // Where windows a title bar apart would need runs side by side (whose windows would cover the
    // titles of the run before, which the bars centre), they stand in one run instead, each only as
    // far below the one before as the text of its title bar reaches (`titleText`, the bar's lower
    // edge lying under the next window), where that leaves them a third of the area's height.
    static std::vector<QRect> CascadeGeometry(QSize area, int titleBar, int count, QSize smallest = QSize(),
                                              int titleText = 0);
    // The height of the window's title bar as it is drawn (the bar with the frame's top edge), in
    // whole pixels of its screen: the least step down that leaves the bar whole in sight.
    static int TitleBarStep(const QMdiSubWindow& window);
    // The least step down that leaves the text of the window's title bar whole in sight: the bar
    // down to the row below its text, in whole pixels of its screen; never more than the bar.
    static int TitleTextStep(const QMdiSubWindow& window);
    // The place of a window that opened maximised, for when it is first shown at its normal size:
    // its place in a cascade of the area's shown windows, in the order they were opened.
    static QRect OpeningPlace(QMdiArea& area, const QMdiSubWindow& window);
    // Gives a window the program maximised as it opened (or one that opened maximised), now shown
    // at its normal size, a place where its plots and text boxes show: its opening place, reaching
    // down to the area's bottom as an opening window does where that is too small; where even that
    // is too little, its top goes up a title bar at a time, and where the area's whole height is
    // not enough either, it fills the area. The window is not maximised again: the user restored it.
    static void PlaceRestored(QMdiArea& area, QMdiSubWindow& window);
    // The width a result window needs to show its graph beside its legend and text boxes.
    static constexpr int kUsableWidth = 640;
    // Whether the panes of a window of two plots, at the window's present height, are too short
    // for plots a reader can use.
    static bool PanesTooShort(const plat::SplitterFrame& frame, const QWidget& window);
    // Whether a text box of the window's graphs, at the window's present size, cannot show each of
    // its rows whole: its rows need more room than the box has, or the box reaches past its view.
    static bool BoxesCut(const QWidget& window);
    // Whether the plots of the window's graph views, at the window's present height, are too short
    // for plots a reader can use (the views share what the window's frame and splitter leave).
    static bool PlotsTooShort(const QWidget& window);
    void SetWaitCursor(bool on) override;
    void ShowStatusMessage(const std::string& text) override;
    void RedrawLayoutView(CZorDoc& doc, bool immediately) override;
    void ActivateLayoutView(CZorDoc& doc) override;
    // The windows of result views (graphs, tables, metallurgy, report) of every document close.
    void CloseAllResultWindows(CZorDoc& doc) override;
    // A new MDI child of the document titled by the id's string, with the id's view; a graph view
    // learns its id before the frame's only initial update. 652 and 653 open two curve views in one
    // frame (672 over 488, 484 over 480).
    bool OpenResultWindow(CZorDoc& doc, unsigned graphId) override;
    plat::View* FindResultViewById(CZorDoc& doc, unsigned graphId) override;
    plat::View* GetActiveView() override;

private:
    CMainFrame* Frame() const;
    // The centre-to-surface windows (652, 653): two curve views, top and bottom, in one frame.
    bool OpenSplitResultWindow(CZorDoc& doc, unsigned graphId, unsigned top, unsigned bottom);
    int m_waitCursors = 0;
};
