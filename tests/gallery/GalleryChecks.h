#pragma once
// What the gallery asks of every window a user sees: no Qt warning while it was built and shown;
// at least its layout's minimum size and no larger than the screen; every visible child inside its
// parent and clear of its visible siblings; every button visible, at least its size hint, with a
// text or an icon, and reachable by the mouse at its centre; a dialog's OK, Cancel and Apply no
// wider than twice their size hint; every table or tree with its header and room for a few rows;
// texts of labels (wrapped or not), combo boxes, tabs, table headers and tool buttons whole; the
// controls of a table's button cells within their cells, their captions whole; up-down arrows no
// taller than their edit. Each window's picture goes into the gallery folder.

#include <QSize>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class CLabel;
class CLabelManager;
class CLabelView;
class QWidget;

namespace gallery {

// Collects the Qt warnings printed while it lives (and passes them on to the handler before it).
class WarningCatcher {
public:
    WarningCatcher();
    ~WarningCatcher();
    WarningCatcher(const WarningCatcher&) = delete;
    WarningCatcher& operator=(const WarningCatcher&) = delete;

    // The warnings since the last Take, and forgets them.
    QStringList Take();
};

// The faults of the window as a user sees it now (empty when there are none); the window is shown
// and laid out already. `screen` is the size of the screen it must fit.
std::vector<std::string> CheckWindow(QWidget* window, QSize screen);

// The labels of a graph window (legend, text boxes, information boxes) lie clear of its graph
// panel's plot and title and of each other, inside the window, as the window draws them now; a
// panel with curves draws them in a plot at least as tall as the least a reader can use.
std::vector<std::string> CheckViewLabels(CLabelView& view);
// The same for the labels of any owner (the chart control) round its graph panel.
std::vector<std::string> CheckLabels(CLabelManager& labels, CLabel* panel, const std::string& windowName);
// Every row of the window's text boxes is in sight whole, as the window draws them now: its whole
// text (not what the box draws of it) lies inside its box, and the box inside the window. A row
// below the box's bottom, past its side, or in a part of the box past the window's edge is cut,
// whether the box leaves it out, marks it as cut or draws part of it.
std::vector<std::string> CheckTextRows(CLabelManager& labels, const std::string& windowName);

// The folder the pictures go into: $VAROSK_GALLERY_DIR/<screen>, made when missing; the screen is
// $VAROSK_GALLERY_SCREEN (<width>x<height>, @<dpi> where it is scaled) or the screen's size.
QString PictureFolder(QSize screen);
// Writes the window's picture as <folder>/<name>.png; the name is made safe for a file name.
void SavePicture(QWidget* window, QSize screen, const std::string& name);

// The class name of the object as C++ names it (namespaces and templates kept).
std::string ClassName(const QWidget& widget);

} // namespace gallery
