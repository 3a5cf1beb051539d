#pragma once
// The chart control in a form (Designer's "TeskChartCtl"): a widget that makes the registered
// control and shows it over its whole area. The control itself is reached through control(), by
// its members' names and its interfaces (qobject_cast); when it cannot be made the widget stays
// empty and errorString() says why.

#include "plotvane/Plotvane.h"

#include <QWidget>

class PLOTVANE_EXPORT TeskChartCtl : public QWidget {
    Q_OBJECT

public:
    explicit TeskChartCtl(QWidget* parent = nullptr);
    ~TeskChartCtl() override;

    // The control (a widget child of this one), or null.
    QObject* control() const { return m_control; }
    QString errorString() const { return m_error; }

private:
    QWidget* m_control = nullptr;
    QString m_error;
};
