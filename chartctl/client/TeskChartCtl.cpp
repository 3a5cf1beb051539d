#include "plotvane/TeskChartCtl.h"

#include <QVBoxLayout>

TeskChartCtl::TeskChartCtl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QObject* made = plotvane::CreateObject(QString::fromLatin1(kChartControlProgId), &m_error);
    m_control = qobject_cast<QWidget*>(made);
    if (!m_control) {
        delete made;
        if (made)
            m_error = QStringLiteral("the registered chart control is no widget");
        return;
    }
    layout->addWidget(m_control);
    setFocusProxy(m_control);
}

TeskChartCtl::~TeskChartCtl() = default;
