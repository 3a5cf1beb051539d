#include "platform/ui/MessageBoxPresenter.h"

#include "platform/core/MessageBox.h"
#include "platform/core/TextFit.h"
#include "platform/ui/DialogParent.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>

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

// The message with each of its lines led by a mark of the line's own direction where the box's label
// would take another: the label lays a paragraph out in the direction of its first letter, also one
// in an isolate, where a line's own direction is that of its first letter outside them (the
// program's sentence, after a right-to-left name isolated at its start).
QString InItsOwnDirection(const std::string& message)
{
    QStringList lines = QString::fromStdString(message).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        const QList<uint> characters = line.toUcs4();
        const auto strong = std::find_if(characters.begin(), characters.end(), [](uint c) {
            const QChar::Direction direction = QChar::direction(static_cast<char32_t>(c));
            return direction == QChar::DirL || direction == QChar::DirR || direction == QChar::DirAL;
        });
        const bool own = line.isRightToLeft();
        if (strong != characters.end() &&
            (QChar::direction(static_cast<char32_t>(*strong)) != QChar::DirL) != own)
            line.prepend(QChar(own ? 0x200F : 0x200E));
    }
    return lines.join(QLatin1Char('\n'));
}

// A message box no taller than the screen's room: a text that would make it taller (a name of
// thousands of characters quoted in it) has the texts it quotes cut in their middle, so the
// sentence around them, the lines after them and the buttons show. The whole text stays the box's
// detailed text, shown on demand below the message and copied with it (Ctrl+C); room for it is
// kept, so the box fits the screen with it too.
class FittingMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    void SetMessage(const std::string& message)
    {
        // A text far longer than any screen shows (a path of millions of characters in a damaged
        // record) is cut in its middle to what a box could ever hold before the box lays it out,
        // since its layout alone takes as long as its length; and to what its details can hold.
        m_message = WithinCharacters(message, kMostDetailed);
        m_shown = WithinCharacters(m_message, MostCharactersShown());
        setText(InItsOwnDirection(m_shown));
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        // The box takes its size from its text here, for the screen it shows on.
        QMessageBox::showEvent(event);
        FitTheScreen();
    }

private:
    void FitTheScreen()
    {
        const QScreen* shownOn = screen();
        if (!shownOn)
            return;
        const int room =
            shownOn->availableGeometry().height() - style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // A text cut before it was laid out shows whole in the details, even where its cut fits.
        if (m_shown == m_message && Fits(room, 0))
            return;
        setDetailedText(InItsOwnDirection(m_message));
        int details = 0;
        for (const QTextEdit* edit : findChildren<QTextEdit*>())
            details = std::max(details, edit->minimumHeight() +
                                            style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing));
        const std::string shown = CutInTheirMiddle(m_shown, [&](const std::string& candidate) {
            setText(InItsOwnDirection(candidate));
            return Fits(room, details);
        });
        setText(InItsOwnDirection(shown));
    }

    // Whether the box as its text sizes it is within the room, with `details` more, and as wide as
    // its layout needs: a word wider than the widest box the screen allows would run out of it.
    bool Fits(int room, int details) const
    {
        return minimumHeight() + details <= room && layout()->totalMinimumSize().width() <= minimumWidth();
    }

    // Many more characters than a box could show on the screen it opens on: as many lines as the
    // screen is tall, each as long as the narrowest letter of its font fills the screen's width,
    // several times over for marks that take no room of their own. A text within it is fitted by
    // its layout alone; only a longer one is cut first.
    std::size_t MostCharactersShown() const
    {
        const QScreen* on = screen() ? screen() : QGuiApplication::primaryScreen();
        const QRect room = on ? on->availableGeometry() : QRect(0, 0, 1920, 1080);
        const QFontMetrics metrics(font());
        const auto lines = static_cast<std::size_t>(std::max(1, room.height() / std::max(1, metrics.lineSpacing())));
        const auto perLine = static_cast<std::size_t>(
            std::max(1, room.width() / std::max(1, metrics.horizontalAdvance(QLatin1Char('i')))));
        return 8 * lines * perLine;
    }

    // The details show the whole message up to this many characters (a name of the longest a
    // dialog takes many times over); a longer one is cut in its middle there too.
    static constexpr std::size_t kMostDetailed = std::size_t(1) << 18;

    // The text cut in its middle to at most `most` characters.
    static std::string WithinCharacters(const std::string& text, std::size_t most)
    {
        if (text.size() <= most)
            return text;
        return CutInTheirMiddle(CutRunsLongerThan(text, most), [most](const std::string& candidate) {
            return static_cast<std::size_t>(std::count_if(candidate.begin(), candidate.end(), [](char c) {
                       return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
                   })) <= most;
        });
    }

    std::string m_message;
    std::string m_shown;
};

} // namespace

int ShowMessageBoxWidget(const std::string& caption, const std::string& text, unsigned flags)
{
    // Built on the heap: should its parent go while the box is up, the box goes with it, and the
    // answer is the one a box closed without a button gives.
    QPointer<FittingMessageBox> guard = new FittingMessageBox(DialogParent());
    FittingMessageBox& box = *guard;
    box.setWindowTitle(QString::fromStdString(caption));
    box.setTextFormat(Qt::PlainText);
    box.SetMessage(text);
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
