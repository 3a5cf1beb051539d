/*
 * Wraps a chart control, created by ProgID or handed in, as the only child filling a plain widget.
 */
#include "plotvane/TeskChartCtl.h"

#include <QVBoxLayout>

TeskChartCtl::TeskChartCtl(QWidget* parent) : QWidget(parent)
{
    Show(plotvane::CreateObject(QString::fromLatin1(kChartControlProgId), &m_error));
}

TeskChartCtl::TeskChartCtl(QObject* control, QWidget* parent) : QWidget(parent)
{
    if (!control)
        m_error = QStringLiteral("no chart control was given");
    Show(control);
}

TeskChartCtl::~TeskChartCtl() = default;

void TeskChartCtl::Show(QObject* made)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_control = qobject_cast<QWidget*>(made);
    // An object that is no widget is deleted here. For a null one, the reason the constructor
    // stored in m_error is kept.
    if (!m_control) {
        delete made;
        if (made)
            m_error = QStringLiteral("the chart control is no widget");
        return;
    }
    layout->addWidget(m_control);
    setFocusProxy(m_control);
}
