#include "platform/ui/DialogBase.h"

#include "platform/core/OneLineText.h"
#include "platform/core/UiThread.h"
#include "platform/ui/Application.h"
#include "platform/ui/LongLineWrap.h"
#include "platform/ui/OneLineEdit.h"
#include "platform/ui/Window.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QTextEdit>
#include <QVariant>

namespace plat {

namespace {

constexpr const char* ControlIdProperty = "varosk_control_id";

DialogBase::ModalObserver& Observer()
{
    static DialogBase::ModalObserver observer;
    return observer;
}

} // namespace

DialogBase::DialogBase(unsigned templateId, QWidget* parent) : QDialog(parent), m_templateId(templateId) {}

DialogBase::~DialogBase()
{
    // The derived dialog is gone by now, but hiding the widget still moves the focus out of its
    // edits: their signals must not reach the dialog's handlers any more.
    const QList<QObject*> children = findChildren<QObject*>();
    for (QObject* child : children)
        QObject::disconnect(child, nullptr, this, nullptr);
}

void DialogBase::RegisterControl(unsigned id, QWidget* control)
{
    if (!control)
        return;
    m_controls[id] = control;
    control->setProperty(ControlIdProperty, id);
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        // Check boxes and radio buttons report their clicks as well, as buttons do.
        QObject::connect(button, &QAbstractButton::clicked, this, [this, id] { DispatchCommand(id); });
    }
    // A description pasted as one block of data stays quick to show and to type into.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        WrapLongRunsAnywhere(*plain);
    else if (auto* rich = qobject_cast<QTextEdit*>(control))
        WrapLongRunsAnywhere(*rich);
}

QWidget* DialogBase::Control(unsigned id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

unsigned DialogBase::ControlId(const QWidget* control) const
{
    for (const auto& [id, widget] : m_controls) {
        if (widget == control)
            return id;
    }
    return 0;
}

std::string DialogBase::GetDlgItemText(unsigned id) const
{
    return GetWindowText(Control(id));
}

void DialogBase::SetDlgItemText(unsigned id, const std::string& text)
{
    SetWindowText(Control(id), text);
}

int DialogBase::IsDlgButtonChecked(unsigned id) const
{
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    if (!button)
        return 0;
    if (auto* box = qobject_cast<QCheckBox*>(button); box && box->checkState() == Qt::PartiallyChecked)
        return 2;
    return button->isChecked() ? 1 : 0;
}

void DialogBase::CheckDlgButton(unsigned id, int check)
{
    auto* button = qobject_cast<QAbstractButton*>(Control(id));
    if (!button)
        return;
    if (auto* box = qobject_cast<QCheckBox*>(button)) {
        if (check == 2)
            box->setTristate(true);
        box->setCheckState(check == 2 ? Qt::PartiallyChecked : check ? Qt::Checked : Qt::Unchecked);
        return;
    }
    button->setChecked(check != 0);
}

void DialogBase::EnableDlgItem(unsigned id, bool enable)
{
    if (QWidget* control = Control(id))
        control->setEnabled(enable);
}

void DialogBase::UpdateDialogControls(CommandTarget& target, bool disableIfNoHandler)
{
    for (const auto& [id, control] : m_controls) {
        CmdUI ui(id);
        if (!target.OnCmdMsg(id, CmdCode::UpdateUI, &ui)) {
            // Check boxes, radio buttons and the other controls keep their state without a handler.
            auto* push = qobject_cast<QPushButton*>(control);
            if (disableIfNoHandler && push && !push->isCheckable() &&
                !target.OnCmdMsg(id, CmdCode::Probe, nullptr))
                control->setEnabled(false);
            continue;
        }
        if (ui.EnableChanged())
            control->setEnabled(ui.IsEnabled());
        if (ui.CheckChanged())
            CheckDlgButton(id, ui.GetCheck());
        if (ui.Text())
            SetDlgItemText(id, *ui.Text());
    }
}

void DialogBase::AddOkCancelButtons(QBoxLayout* layout)
{
    if (!layout) {
        auto* row = new QHBoxLayout();
        row->addStretch();
        layout = row;
        AddBottomRow(row);
    } else {
        // A row of the dialog's own layout is its bottom row: it stays in view when the content
        // above it has to scroll.
        if (layout->parent() && layout->parent() == this->layout())
            m_bottomRow = layout;
        // The buttons keep their size: a row with nothing else to take its width puts them at its
        // end, as the dialog's own row does.
        const bool across =
            layout->direction() == QBoxLayout::LeftToRight || layout->direction() == QBoxLayout::RightToLeft;
        if (across && !(layout->expandingDirections() & Qt::Horizontal))
            layout->addStretch();
    }
    auto* ok = AddControl(IDOK, new QPushButton(tr("OK"), this));
    auto* cancel = AddControl(IDCANCEL, new QPushButton(tr("Cancel"), this));
    ok->setDefault(true);
    layout->addWidget(ok);
    layout->addWidget(cancel);
}

void DialogBase::AddBottomRow(QLayout* row)
{
    QLayout* top = layout();
    if (!top)
        top = new QVBoxLayout(this);
    if (auto* grid = qobject_cast<QGridLayout*>(top)) {
        grid->addLayout(row, grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
    } else if (auto* form = qobject_cast<QFormLayout*>(top)) {
        form->addRow(row);
    } else if (auto* box = qobject_cast<QBoxLayout*>(top)) {
        if (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft) {
            // A dialog laid out as one row keeps that row above the new one.
            auto* content = new QBoxLayout(box->direction());
            while (QLayoutItem* item = box->takeAt(0))
                content->addItem(item);
            box->setDirection(QBoxLayout::TopToBottom);
            box->addLayout(content, 1);
        }
        box->addLayout(row);
    } else {
        // A layout that takes no row of ours (a stack, a flow): it moves onto a widget of its own,
        // which the new column holds above the row.
        auto* content = new QWidget(this);
        content->setLayout(top);
        content->layout()->setContentsMargins(0, 0, 0, 0);
        auto* column = new QVBoxLayout(this);
        column->addWidget(content, 1);
        column->addLayout(row);
    }
    m_bottomRow = row;
}

QLayout* DialogBase::GetBottomRow() const
{
    return m_bottomRow;
}

QSize DialogBase::RoomOnScreen(const QScreen& screen)
{
    // The frame the window manager puts round a dialog: its borders and its title bar.
    const QSize room = screen.availableGeometry().size();
    return QSize(room.width() - 16, room.height() - 48);
}

QScrollArea* DialogBase::ScrollInPlace(QWidget* widget)
{
    QWidget* holder = widget->parentWidget();
    QLayout* around = holder ? holder->layout() : nullptr;
    auto* area = new QScrollArea(holder);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // The layout hands back the item that held the widget: it is ours to delete.
    QLayoutItem* old = around ? around->replaceWidget(widget, area) : nullptr;
    if (!old) {
        delete area;
        return nullptr;
    }
    delete old;
    area->setWidget(widget);
    area->show();
    return area;
}

bool DialogBase::ScrollContent()
{
    QLayout* top = layout();
    if (!top)
        return false;
    // The bottom row leaves the content, the content moves onto a widget of its own inside a scroll
    // area, and a new column holds the area above the row.
    QLayout* row = m_bottomRow;
    if (row && row != top && row->parent() == top)
        top->removeItem(row);
    else
        row = nullptr;
    const QMargins margins = top->contentsMargins();
    auto* content = new QWidget();
    content->setLayout(top);
    auto* area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(area, 1);
    if (row) {
        top->setContentsMargins(margins.left(), margins.top(), margins.right(), margins.top());
        row->setContentsMargins(margins.left(), margins.top(), margins.right(), margins.bottom());
        column->addLayout(row);
    }
    return true;
}

QSize DialogBase::MapDialogUnits(int cx, int cy) const
{
    const QFontMetrics metrics(font());
    // The average width of the Latin letters, rounded, as dialog templates measure their font.
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    const int average = (letters / 26 + 1) / 2;
    return QSize((cx * average + 2) / 4, (cy * metrics.height() + 4) / 8);
}

void DialogBase::showEvent(QShowEvent* event)
{
    // Also the edits a page or an init step made since the dialog was last shown.
    KeepOneLineBelow(this);
    if (isWindow() && !m_sized) {
        m_sized = true;
        ApplyInitialSize();
    }
    QDialog::showEvent(event);
}

void DialogBase::changeEvent(QEvent* event)
{
    // A caption that names a device or a set shows it on one line, whatever its file holds.
    if (event->type() == QEvent::WindowTitleChange) {
        const QString title = windowTitle();
        const QString line = OneLineText(title);
        if (line != title)
            setWindowTitle(line);
    }
    QDialog::changeEvent(event);
}

void DialogBase::ApplyInitialSize()
{
    // The size the code set (or the content's own, which showing gave the dialog), at least the
    // template's and what the content asks for.
    QSize size = this->size();
    if (!m_unitSize.isEmpty())
        size = size.expandedTo(MapDialogUnits(m_unitSize.width(), m_unitSize.height()));
    size = size.expandedTo(sizeHint()).expandedTo(minimumSizeHint());
    if (const QScreen* screen = this->screen()) {
        const QSize room = RoomOnScreen(*screen);
        const QSize least = minimumSizeHint();
        if ((least.width() > room.width() || least.height() > room.height()) && ScrollContent()) {
            // The scroll bar that the cut side brings takes room across.
            const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
            if (size.height() > room.height())
                size.rwidth() += bar;
            if (size.width() > room.width())
                size.rheight() += bar;
            // The minimum the old layout gave the window goes with it.
            if (QLayout* top = layout())
                top->activate();
        }
        size = size.boundedTo(room);
    }
    if (size != this->size())
        resize(size);
}

void DialogBase::RunInit()
{
    if (m_initialized)
        return;
    m_initialized = true;
    m_ended = false;
    OnInitDialog();
}

int DialogBase::DoModal()
{
    setResult(0);
    m_initialized = false; // every run initialises the dialog again
    RunInit();
    if (m_ended)
        return result();
    plat::ModalScope modal;
    if (Observer()) {
        // A copy: the observer may run nested dialogs that look at the seam again.
        const ModalObserver observer = Observer();
        if (const std::optional<int> answer = observer(*this))
            return *answer;
        // The observer may have run the event loop, and a worker's close posted meanwhile ended the
        // dialog already: a modal loop started now would wait for a close that never comes again.
        if (m_ended)
            return result();
    }
    return exec();
}

DialogBase::ModalObserver DialogBase::SetModalObserver(ModalObserver observer)
{
    ModalObserver previous = std::move(Observer());
    Observer() = std::move(observer);
    return previous;
}

bool DialogBase::Create()
{
    if (m_initialized)
        return false;
    RunInit();
    if (!m_ended)
        show();
    return true;
}

void DialogBase::EndDialog(int result)
{
    m_ended = true;
    QDialog::done(result);
}

bool DialogBase::UpdateData(bool saveAndValidate)
{
    DataExchange dx(*this, saveAndValidate);
    try {
        DoDataExchange(dx);
    } catch (const DataExchangeFailure&) {
        return false;
    }
    return true;
}

bool DialogBase::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void DialogBase::DoDataExchange(DataExchange&) {}

void DialogBase::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void DialogBase::OnCancel()
{
    EndDialog(IDCANCEL);
}

void DialogBase::OnSize(int, int) {}

bool DialogBase::DispatchCommand(unsigned id)
{
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return RouteCommand(*this, id);
}

void DialogBase::PostCommand(unsigned id)
{
    QPointer<DialogBase> dialog(this);
    PostToUiThread(
        [dialog, id] {
            if (dialog)
                dialog->DispatchCommand(id);
        },
        this);
}

void DialogBase::SendCommand(unsigned id)
{
    SendToUiThread([this, id] { DispatchCommand(id); }, this);
}

void DialogBase::accept()
{
    OnOK();
}

void DialogBase::reject()
{
    OnCancel();
}

void DialogBase::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    OnSize(event->size().width(), event->size().height());
}

QWidget* FindControl(const QWidget* window, unsigned id)
{
    if (!window)
        return nullptr;
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        const QVariant value = child->property(ControlIdProperty);
        if (value.isValid() && value.toUInt() == id)
            return child;
    }
    return nullptr;
}

void DialogBase::MapHelpKey(std::function<unsigned long()> context)
{
    auto ask = [context] {
        if (Application* app = GetApp())
            app->WinHelp(context());
    };
    OnCommand(ID_CONTEXT_HELP, ask);
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), this);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(key, &QShortcut::activated, this, ask);
}

} // namespace plat
