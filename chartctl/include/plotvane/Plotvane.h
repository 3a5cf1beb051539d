#pragma once
// What a host links to use the chart control: its identifiers and interfaces (ChartControl.h) and
// the creation of the control or its property page by class id or ProgID, from the library the user
// registered with plotvane-register or from a library file named by the host. Everything else is
// reached on the object: its interfaces by qobject_cast, its members by name.

#include "plotvane/ChartControl.h"

#include <QObject>
#include <QString>

#define PLOTVANE_EXPORT __attribute__((visibility("default")))

namespace plotvane {

// A new object of the chart control's library, owned by the caller, from the user's registration:
// the control, named by its class id (kChartControlClassId) or its ProgID ("Plotvane.TeskChartCtl.1"),
// or its property page, named by its class id (kChartPageClassId) only: the page's ProgID is not
// registered. Null when none can be made, and then *error (when given) says why.
PLOTVANE_EXPORT QObject* CreateObject(const QString& classIdOrProgId, QString* error = nullptr);

// The same from the library file given, registered or not; a relative path is taken from the
// current folder. The library's own factory knows both ProgIDs (kChartPageProgId too).
PLOTVANE_EXPORT QObject* CreateObjectFromLibrary(const QString& library, const QString& classIdOrProgId,
                                                 QString* error = nullptr);

} // namespace plotvane
