#pragma once
// The chart control in a form (Designer's "TeskChartCtl"): a widget that shows a chart control over
// its whole area. Made by a form (uic) it makes the registered control; the control itself is
// reached through control(), by its members' names and its interfaces (qobject_cast). When the
// control cannot be made the widget stays empty and errorString() says why.

#include "plotvane/Plotvane.h"

#include <QWidget>

class PLOTVANE_EXPORT TeskChartCtl : public QWidget {
    Q_OBJECT

public:
    // Makes the registered control (by its ProgID, plotvane-register).
    explicit TeskChartCtl(QWidget* parent = nullptr);
    // Shows a control made already (CreateObjectFromLibrary, or Designer's plug-in, which shows the
    // library Designer loaded) and takes it over; null or an object that is no widget leaves the
    // widget empty (the object is deleted).
    TeskChartCtl(QObject* control, QWidget* parent);
    ~TeskChartCtl() override;

    // The control (a widget child of this one), or null.
    QObject* control() const { return m_control; }
    QString errorString() const { return m_error; }

private:
    void Show(QObject* made);

    QWidget* m_control = nullptr;
    QString m_error;
};
