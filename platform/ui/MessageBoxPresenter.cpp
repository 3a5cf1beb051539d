#include "platform/ui/MessageBoxPresenter.h"

#include "platform/core/MessageBox.h"
#include "platform/ui/DialogParent.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <cmath>

#include <utility>
#include <vector>

namespace plat {

namespace {

std::vector<std::pair<QMessageBox::StandardButton, int>> ButtonsOf(unsigned flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {
            {QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(unsigned flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// The text's lowest glyphs (an underscore, the tail of a g) end on the last pixel row of a label
// as tall as its lines, and a hinted font or a scaled screen may draw them a pixel lower, where the
// widget below paints over them. The label keeps room for them below its last line.
void KeepRoomBelowTheText(QMessageBox& box, const QString& text)
{
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text() != text)
            continue;
        const QFontMetricsF metrics(label->font());
        const qreal ink = std::max(metrics.boundingRect(QStringLiteral("_")).bottom(),
                                   metrics.boundingRect(QStringLiteral("gjpqy")).bottom());
        const int room = static_cast<int>(std::ceil(std::max<qreal>(0, ink - metrics.descent()))) + 1;
        QMargins margins = label->contentsMargins();
        margins.setBottom(std::max(margins.bottom(), room));
        label->setContentsMargins(margins);
    }
}

} // namespace

int ShowMessageBoxWidget(const std::string& caption, const std::string& text, unsigned flags)
{
    // Built on the heap: should its parent go while the box is up, the box goes with it, and the
    // answer is the one a box closed without a button gives.
    QPointer<QMessageBox> guard = new QMessageBox(DialogParent());
    QMessageBox& box = *guard;
    box.setWindowTitle(QString::fromStdString(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    KeepRoomBelowTheText(box, box.text());
    box.setIcon(IconOf(flags));
    const auto buttons = ButtonsOf(flags);
    QMessageBox::StandardButtons standard;
    for (const auto& [button, id] : buttons)
        standard |= button;
    box.setStandardButtons(standard);
    const std::size_t defaultIndex = (flags & MB_DEFMASK) >> 8;
    box.setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0].first);
    // Escape answers Cancel where the box has one, OK in a box with OK alone.
    QMessageBox::StandardButton escape = QMessageBox::NoButton;
    for (const auto& [button, id] : buttons) {
        if (id == IDCANCEL || (buttons.size() == 1 && id == IDOK))
            escape = button;
    }
    if (escape != QMessageBox::NoButton)
        box.setEscapeButton(escape);
    box.exec();
    if (!guard)
        return escape == QMessageBox::NoButton ? DefaultMessageBoxAnswer(flags) : IDCANCEL;
    const QMessageBox::StandardButton chosen = box.standardButton(box.clickedButton());
    delete guard.data();
    for (const auto& [button, id] : buttons) {
        if (button == chosen)
            return id;
    }
    return escape == QMessageBox::NoButton ? DefaultMessageBoxAnswer(flags) : IDCANCEL;
}

void InstallMessageBoxPresenter()
{
    SetMessageBoxPresenter(&ShowMessageBoxWidget);
}

void RemoveMessageBoxPresenter()
{
    SetMessageBoxPresenter(nullptr);
}

} // namespace plat
