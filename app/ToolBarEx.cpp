#include "app/ToolBarEx.h"

#include "app/AppIds.h"

#include "platform/core/Strings.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/Resources.h"

#include <QAction>
#include <QChildEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace {

QAction* ActionOf(QToolBar* bar, unsigned id)
{
    if (!bar)
        return nullptr;
    for (QAction* action : bar->actions()) {
        if (action->data().toUInt() == id)
            return action;
    }
    return nullptr;
}

void CancelPickMode()
{
    plat::SendCommand(ID_CANCEL_PICK_MODE);
}

} // namespace

CToolbarCombo::CToolbarCombo(QWidget* parent) : QComboBox(parent)
{
    setCursor(plat::LoadCursorResource(IDC_TOOLBAR_COMBO_CURSOR));
}

void CToolbarCombo::mousePressEvent(QMouseEvent* event)
{
    CancelPickMode();
    QComboBox::mousePressEvent(event);
}

CToolBarEx::CToolBarEx(QToolBar* bar) : QObject(bar), m_bar(bar), m_watched(bar)
{
    bar->setMovable(true);
    bar->setFloatable(true);
    bar->installEventFilter(this);
    for (QObject* child : bar->children())
        Watch(child);
}

void CToolBarEx::Watch(QObject* child)
{
    if (auto* button = qobject_cast<QToolButton*>(child)) {
        if (!button->property("varosk_watched").toBool()) {
            button->setProperty("varosk_watched", true);
            connect(button, &QToolButton::pressed, this, [] { CancelPickMode(); });
        }
    }
}

bool CToolBarEx::eventFilter(QObject* watched, QEvent* event)
{
    // Buttons of actions added later are made while the bar is told of the new child. While the bar
    // is destroyed it is told of its children going: only the event's type and the plain object
    // address are looked at before that, never the bar as a toolbar, which it no longer is then.
    const QEvent::Type type = event->type();
    if ((type == QEvent::ChildAdded || type == QEvent::ChildPolished) && watched == m_watched)
        Watch(static_cast<QChildEvent*>(event)->child());
    return QObject::eventFilter(watched, event);
}

QToolButton* CToolBarEx::GetButton(unsigned id) const
{
    QAction* action = ActionOf(m_bar, id);
    return action ? qobject_cast<QToolButton*>(m_bar->widgetForAction(action)) : nullptr;
}

void CToolBarEx::DeleteButton(unsigned id)
{
    if (QAction* action = ActionOf(m_bar, id)) {
        m_bar->removeAction(action);
        action->deleteLater();
    }
}

bool CToolBarWindow::AddCombo(unsigned labelId, unsigned comboId, int labelWidth, int comboWidth)
{
    QToolBar* bar = GetToolBar();
    QAction* placeholder = ActionOf(bar, ID_COMBO_PLACEHOLDER);
    if (!placeholder)
        return false;
    const QString text = QString::fromStdString(plat::LoadString(labelId));
    auto* label = new QLabel(text, bar);
    label->setObjectName(QString("ToolBarLabel%1").arg(ID_COMBO_LABEL));
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(5, 0, 0, 0);
    // The text and the margin before it, in the label's own font.
    label->setFixedWidth(std::max(labelWidth, label->sizeHint().width() + 2));
    auto* combo = new CToolbarCombo(bar);
    combo->setObjectName(QString("ToolBarCombo%1").arg(comboId));
    combo->setProperty("varosk_control_id", comboId);
    combo->setFixedWidth(comboWidth);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    bar->insertWidget(placeholder, label);
    bar->insertWidget(placeholder, combo);
    bar->removeAction(placeholder);
    placeholder->deleteLater();
    m_label = label;
    m_combo = combo;
    m_comboId = comboId;
    return true;
}
