/*
 * Shows the common file, folder, colour, font and print dialogs through Qt and turns their answers
 * into the platform's own types. A dialog call first looks for an active recorder; when there is
 * one, the call is logged, answered from the script and no window opens. Otherwise the options are
 * translated for Qt, the dialog runs modally, and the caller's variables get the choice only after
 * an accepted answer, apart from the filter index, which is preset. File dialogs share one
 * translation of filter strings, used both to offer filters and to find the chosen one again.
 * Recorders form a stack through a single static pointer, so they have to be destroyed in the
 * reverse order of their creation.
 */
#include "platform/ui/CommonDialogs.h"

#include "platform/core/GdiConvert.h"
#include "platform/core/UiThread.h"
#include "platform/ui/DialogParent.h"
#include "platform/ui/PrintOutput.h"
#include "platform/ui/PrintProgress.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QLabel>
#include <QLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

// Returns a reference to the slot itself, so the recorder's constructor and destructor can assign
// through it. Null means that real dialogs are shown.
CommonDialogRecorder*& ActiveRecorder()
{
    static CommonDialogRecorder* recorder = nullptr;
    return recorder;
}

// Strips spaces only; tabs and line ends stay. Text made up of spaces alone gives an empty string,
// and past that check a last non-space character must exist, so the length below cannot wrap.
std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Joins folder and name into the one path Qt starts from. An absolute name wins over the folder:
// "/data" with "a.txt" gives "/data/a.txt", while "/tmp/a.txt" is used as it stands. With no name
// the folder alone is returned, and that may be empty.
QString StartPath(const FileDialogOptions& options)
{
    QString folder = QString::fromStdString(options.initialFolder);
    const QString name = QString::fromStdString(options.fileName);
    if (name.isEmpty())
        return folder;
    if (QFileInfo(name).isAbsolute() || folder.isEmpty())
        return name;
    return folder + "/" + name;
}

// Gives the offered filter in exactly the text Qt's list shows for it, because Qt preselects a
// filter by comparing texts. An index outside the list gives an empty string, which selects
// nothing.
QString SelectedFilter(const FileDialogOptions& options)
{
    const std::vector<FileFilter> filters = ParseFileFilter(options.filter);
    // The options count filters from 1, the vector from 0. With two filters, index 2 becomes 1 and
    // is valid; 0 and 3 become -1 and 2 and are refused.
    const int index = options.filterIndex - 1;
    if (index < 0 || index >= static_cast<int>(filters.size()))
        return QString();
    // Rebuilds a one-entry filter string so that the same conversion runs as for the full list;
    // the two texts then match character for character.
    return QString::fromStdString(QtFileFilter(filters[static_cast<std::size_t>(index)].name + "|" +
                                               filters[static_cast<std::size_t>(index)].patterns + "||"));
}

// The index (from 1) of the Qt filter text among the options' filters; the first when not found.
int FilterIndexOf(const FileDialogOptions& options, const QString& selected)
{
    const std::vector<FileFilter> filters = ParseFileFilter(options.filter);
    // Two filters that convert to the same text cannot be told apart here, and the earlier one is
    // reported.
    for (std::size_t i = 0; i < filters.size(); ++i)
        if (QString::fromStdString(QtFileFilter(filters[i].name + "|" + filters[i].patterns + "||")) == selected)
            return static_cast<int>(i) + 1;
    // A text that matches no filter leaves the caller with the index it offered.
    return options.filterIndex;
}

// The family's style the font is drawn with where the family lists it; else the style nearest the
// weight with the slant asked for (an oblique style counting as slanted), the plainest of those
// alike (no condensed one where a regular width is there); none where the family lists no styles.
QString StyleOf(const QFont& drawn)
{
    const QFontInfo info(drawn);
    const QString family = info.family();
    const QStringList styles = QFontDatabase::styles(family);
    // Asks the font database for a sample font of the style and reads its slant, so the test does
    // not depend on how the style is named. The size 10 has no bearing on the answer.
    auto slanted = [&family](const QString& style) {
        return QFontDatabase::font(family, style, 10).italic();
    };
    // The reported style name is taken only if it is listed and agrees in slant and roughly in
    // weight. A font made bold or slanted artificially can report the name of the plain style it
    // was derived from, which would open the dialog on the wrong entry.
    if (styles.contains(info.styleName()) && slanted(info.styleName()) == drawn.italic() &&
        std::abs(QFontDatabase::weight(family, info.styleName()) - drawn.weight()) < 100)
        return info.styleName();
    QString best;
    int bestCost = 0;
    for (const QString& style : styles) {
        // Three criteria in one number: a wrong slant costs 1000000, each unit of weight 100, each
        // character of the name 1. Slant therefore outranks any weight difference, and name length
        // decides between equal weights. For weight 700 upright, "Bold" costs 4 and "Condensed
        // Bold" 14, so "Bold" wins.
        const int cost = 100 * std::abs(QFontDatabase::weight(family, style) - drawn.weight()) +
                         (slanted(style) != drawn.italic() ? 1000000 : 0) + static_cast<int>(style.size());
        // The strict comparison keeps the earlier style on a tie.
        if (best.isEmpty() || cost < bestCost) {
            best = style;
            bestCost = cost;
        }
    }
    return best;
}

} // namespace

// Filters -----------------------------------------------------------------------------------------

std::vector<FileFilter> ParseFileFilter(const std::string& filter)
{
    // For "Text (*.txt)|*.txt||" the first bar is at 12 and the next at 18, giving the name and
    // "*.txt". Parsing resumes at 19, where the bar comes at once: the empty name marks the end of
    // the list.
    std::vector<FileFilter> filters;
    std::size_t pos = 0;
    while (pos < filter.size()) {
        const std::size_t bar = filter.find('|', pos);
        // A trailing name without a bar has no patterns and is dropped.
        if (bar == std::string::npos)
            break;
        const std::string name = filter.substr(pos, bar - pos);
        if (name.empty())
            break;
        // The last patterns may lack their closing bar; they then run to the end of the string and
        // the entry is still kept.
        const std::size_t end = filter.find('|', bar + 1);
        const std::string patterns =
            filter.substr(bar + 1, end == std::string::npos ? std::string::npos : end - bar - 1);
        filters.push_back({name, patterns});
        if (end == std::string::npos)
            break;
        pos = end + 1;
    }
    return filters;
}

// Converts every entry to "name (patterns)" with spaces between patterns and ";;" between entries.
// "Images|*.png;*.jpg||" becomes "Images (*.png *.jpg)". The result is also the key by which a
// chosen filter is found again, so a change here affects preselection and the reported index
// alike.
std::string QtFileFilter(const std::string& filter)
{
    std::string out;
    for (const FileFilter& entry : ParseFileFilter(filter)) {
        std::string name = Trim(entry.name);
        // "Text (*.txt)" names its patterns already; they are shown once.
        const std::size_t open = name.rfind('(');
        if (!name.empty() && name.back() == ')' && open != std::string::npos)
            name = Trim(name.substr(0, open));
        std::string patterns = entry.patterns;
        std::replace(patterns.begin(), patterns.end(), ';', ' ');
        if (!out.empty())
            out += ";;";
        // An entry whose name was nothing but its patterns is shown as the parenthesised patterns
        // alone, without a leading space.
        out += (name.empty() ? std::string() : name + " ") + "(" + Trim(patterns) + ")";
    }
    return out;
}

// Only the part after the last slash or backslash is searched for a dot, so "v1.2/slabs" with
// "xml" becomes "v1.2/slabs.xml". A dot anywhere in the name counts as an extension, also in
// ".profile", and a path that ends in a slash has no name to extend.
std::string AddDefaultExtension(const std::string& path, const std::string& extension)
{
    if (extension.empty() || path.empty())
        return path;
    const std::size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name.find('.') != std::string::npos)
        return path;
    return path + "." + extension;
}

// Dialogs -----------------------------------------------------------------------------------------

bool CommonDialogs::OpenFile(const FileDialogOptions& options, std::string& path, int* chosenFilter)
{
    // Works on a copy with multi-select switched off, so the caller's options stay as they are and
    // a recorder logs the dialog as a single-file one.
    FileDialogOptions single = options;
    single.allowMultiSelect = false;
    std::vector<std::string> paths;
    if (!OpenFiles(single, paths, chosenFilter) || paths.empty())
        return false;
    path = paths.front();
    return true;
}

bool CommonDialogs::OpenFiles(const FileDialogOptions& options, std::vector<std::string>& paths, int* chosenFilter)
{
    // Set before anything can return, so the caller has a usable index even after Cancel.
    if (chosenFilter)
        *chosenFilter = options.filterIndex;
    if (CommonDialogRecorder* recorder = CommonDialogRecorder::Active()) {
        ShownCommonDialog shown;
        shown.kind = CommonDialogKind::OpenFile;
        shown.file = options;
        const CommonDialogRecorder::Answer answer = recorder->Take(shown);
        if (!answer.ok || answer.paths.empty())
            return false;
        // The script may hold several paths; a single-file dialog keeps the first. The check above
        // guarantees that there is one, so the resize never adds an empty path.
        paths = answer.paths;
        if (!options.allowMultiSelect)
            paths.resize(1);
        // An answer's index of 0 means no other filter was picked, and the offered index set above
        // stands.
        if (chosenFilter && answer.filterIndex > 0)
            *chosenFilter = answer.filterIndex;
        return true;
    }
    // Passed to Qt by address: it preselects the filter on the way in and holds the user's filter
    // on the way out.
    QString selected = SelectedFilter(options);
    const QString title = QString::fromStdString(options.title);
    const QString filter = QString::fromStdString(QtFileFilter(options.filter));
    QStringList chosen;
    if (options.allowMultiSelect) {
        chosen = QFileDialog::getOpenFileNames(DialogParent(), title, StartPath(options), filter, &selected);
    } else {
        const QString one =
            QFileDialog::getOpenFileName(DialogParent(), title, StartPath(options), filter, &selected);
        if (!one.isEmpty())
            chosen << one;
    }
    if (chosen.isEmpty())
        return false;
    paths.clear();
    for (const QString& file : chosen)
        paths.push_back(file.toStdString());
    if (chosenFilter)
        *chosenFilter = FilterIndexOf(options, selected);
    return true;
}

bool CommonDialogs::SaveFile(const FileDialogOptions& options, std::string& path, int* chosenFilter)
{
    // Collects the answer of either branch, so the default extension is added in one place and the
    // caller's path stays untouched on Cancel.
    std::string chosen;
    if (chosenFilter)
        *chosenFilter = options.filterIndex;
    if (CommonDialogRecorder* recorder = CommonDialogRecorder::Active()) {
        ShownCommonDialog shown;
        shown.kind = CommonDialogKind::SaveFile;
        shown.file = options;
        const CommonDialogRecorder::Answer answer = recorder->Take(shown);
        if (!answer.ok || answer.paths.empty())
            return false;
        chosen = answer.paths.front();
        if (chosenFilter && answer.filterIndex > 0)
            *chosenFilter = answer.filterIndex;
    } else {
        // The directory argument is left empty because the starting place is set further down,
        // after the filter.
        QFileDialog dialog(DialogParent(), QString::fromStdString(options.title), QString(),
                           QString::fromStdString(QtFileFilter(options.filter)));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (const QString selected = SelectedFilter(options); !selected.isEmpty())
            dialog.selectNameFilter(selected);
        // The name goes in after the filter, which would put its own extension on it: a name offered
        // as "Slabs.XML" would come back as "Slabs.xml", another file on a case-sensitive file system.
        if (const QString start = StartPath(options); QFileInfo(start).isDir())
            dialog.setDirectory(start);
        else if (!start.isEmpty())
            dialog.selectFile(start);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        chosen = dialog.selectedFiles().front().toStdString();
        if (chosen.empty())
            return false;
        if (chosenFilter)
            *chosenFilter = FilterIndexOf(options, dialog.selectedNameFilter());
    }
    path = AddDefaultExtension(chosen, options.defaultExtension);
    return true;
}

bool CommonDialogs::BrowseForFolder(const std::string& title, const std::string& initialFolder,
                                    std::string& folder, unsigned flags)
{
    // The answer is read from the same list of paths that file answers use; the folder is its
    // first entry.
    if (CommonDialogRecorder* recorder = CommonDialogRecorder::Active()) {
        ShownCommonDialog shown;
        shown.kind = CommonDialogKind::Folder;
        shown.title = title;
        shown.folder = initialFolder;
        shown.flags = flags;
        const CommonDialogRecorder::Answer answer = recorder->Take(shown);
        if (!answer.ok || answer.paths.empty())
            return false;
        folder = answer.paths.front();
        return true;
    }
    // Qt's own dialog: the native one may not honour the read-only option that hides "New Folder".
    QFileDialog dialog(DialogParent(), QString::fromStdString(title), QString::fromStdString(initialFolder));
    dialog.setFileMode(QFileDialog::Directory);
    QFileDialog::Options options = QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog;
    if (flags & BIF_NONEWFOLDERBUTTON)
        options |= QFileDialog::ReadOnly;
    dialog.setOptions(options);
    // With this flag the window title is replaced by the current path as the user moves through
    // the folders.
    if (flags & BIF_NEWDIALOGSTYLE) {
        QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog,
                         [&dialog](const QString& path) { dialog.setWindowTitle(path); });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    folder = dialog.selectedFiles().front().toStdString();
    return true;
}

bool CommonDialogs::ChooseColor(COLORREF& color)
{
    if (CommonDialogRecorder* recorder = CommonDialogRecorder::Active()) {
        ShownCommonDialog shown;
        shown.kind = CommonDialogKind::Color;
        shown.color = color;
        const CommonDialogRecorder::Answer answer = recorder->Take(shown);
        if (answer.ok)
            color = answer.color;
        return answer.ok;
    }
    // Qt reports Cancel as an invalid colour, which must not reach the conversion below.
    const QColor chosen = QColorDialog::getColor(ToQColor(color), DialogParent());
    if (!chosen.isValid())
        return false;
    color = ToColorRef(chosen);
    return true;
}

bool CommonDialogs::ChooseFont(LOGFONT& font, COLORREF* color)
{
    if (CommonDialogRecorder* recorder = CommonDialogRecorder::Active()) {
        ShownCommonDialog shown;
        shown.kind = CommonDialogKind::Font;
        shown.font = font;
        // A caller that passes no colour is logged with 0.
        shown.color = color ? *color : 0;
        const CommonDialogRecorder::Answer answer = recorder->Take(shown);
        if (answer.ok) {
            font = answer.font;
            if (color)
                *color = answer.color;
        }
        return answer.ok;
    }
    // The dialog lists the installed families, each with its styles by name, and sizes in points:
    // it opens on the family the font is drawn with (a face the system lacks is drawn with another),
    // on that family's style of the font's weight and slant, and on the font's size.
    const QFont drawn = ToQFont(font, 1.0);
    // The resolved family, not the requested name. It is compared again after the dialog to tell
    // whether the user picked another one.
    const QString family = QFontInfo(drawn).family();
    const int dpi = FontDialogDpi();
    QFont shown(family);
    // The style name can be empty when the family lists no styles; weight and slant, set next,
    // then describe the font by themselves.
    shown.setStyleName(StyleOf(drawn));
    shown.setWeight(drawn.weight());
    shown.setItalic(drawn.italic());
    shown.setUnderline(drawn.underline());
    shown.setStrikeOut(drawn.strikeOut());
    // Converts pixels to whole points: 17 pixels at 96 dpi are 12.75, shown as 13. The lower bound
    // matters for tiny fonts: 1 pixel at 192 dpi rounds to 0, which is no valid point size.
    if (drawn.pixelSize() > 0)
        shown.setPointSize(std::max(1, static_cast<int>(std::lround(drawn.pixelSize() * 72.0 / dpi))));
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, shown, DialogParent());
    if (!ok)
        return false;
    // Uses the same dpi as the conversion to points above, so sizes go there and back on one
    // scale. The face name and height are put back afterwards, since this step fills the result
    // anew.
    LOGFONT result = ToLogFont(chosen, 1.0, font, dpi);
    // The family it opened on is the font's own face: a face the system lacks keeps its name.
    if (QFontInfo(chosen).family() == family)
        std::memcpy(result.lfFaceName, font.lfFaceName, sizeof(result.lfFaceName));
    // The size as it was where the user left it: no rounding through whole points.
    if (chosen.pointSize() == shown.pointSize() && drawn.pixelSize() > 0)
        result.lfHeight = font.lfHeight;
    font = result;
    return true;
}

// The result is always positive, so ChooseFont can divide by it: without a screen, or with a
// nonsensical value from one, it falls back to 96.
int CommonDialogs::FontDialogDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? static_cast<int>(std::lround(screen->logicalDotsPerInchY())) : 96;
    return dpi > 0 ? dpi : 96;
}

bool CommonDialogs::PrintSetup(QPrinter& printer, bool direct, int& fromPage, int& toPage, int minPage,
                               int maxPage)
{
    if (CommonDialogRecorder* recorder = CommonDialogRecorder::Active()) {
        ShownCommonDialog shown;
        shown.kind = CommonDialogKind::Print;
        shown.direct = direct;
        const CommonDialogRecorder::Answer answer = recorder->Take(shown);
        if (!answer.ok || answer.paths.empty())
            return false;
        // A scripted path redirects the printer to that PDF file; the caller then prints as usual.
        // The page range keeps the values it came in with.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(answer.paths.front()));
        return true;
    }
    // Comes after the recorder check, so direct prints are logged too.
    if (direct)
        return true;
    // Clears a range left on the printer from an earlier print, so that a first page above 0 after
    // the dialog can only come from this one.
    printer.setFromTo(0, 0);
    QPrintDialog dialog(&printer, DialogParent());
    dialog.setMinMax(minPage, maxPage);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // A first page of 0 means that no range was chosen, and the caller's own range stands.
    if (printer.fromPage() > 0) {
        fromPage = printer.fromPage();
        toPage = printer.toPage();
    }
    return true;
}

void CommonDialogs::PrintPreview(QPrinter& printer, const std::function<bool(QPagedPaintDevice&)>& paint,
                                 const std::function<std::string(QPrinter&)>& note)
{
    if (CommonDialogRecorder* recorder = CommonDialogRecorder::Active()) {
        ShownCommonDialog shown;
        shown.kind = CommonDialogKind::PrintPreview;
        // The note is asked for before the dialog is recorded, so that it is part of the log. An
        // empty function must not be called: it would throw.
        if (note)
            shown.note = note(printer);
        const CommonDialogRecorder::Answer answer = recorder->Take(shown);
        if (answer.ok && !answer.paths.empty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(answer.paths.front()));
            PrintOnPrinter(printer, paint);
        }
        return;
    }
    QPrintPreviewDialog dialog(&printer, DialogParent());
    // The note under the pages, for the paper and orientation the pages were last painted on.
    QLabel* noteLabel = nullptr;
    if (note && dialog.layout()) {
        noteLabel = new QLabel(&dialog);
        noteLabel->setWordWrap(true);
        noteLabel->setObjectName(QStringLiteral("previewNote"));
        // Stays hidden until a painting has given a text that is not empty.
        noteLabel->hide();
        dialog.layout()->addWidget(noteLabel);
    }
    // The handler refers to paint and note by reference. That holds because the dialog lives on
    // this stack frame and runs its event loop before the function returns.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint, &note, noteLabel, &dialog](QPrinter* target) {
                         // A new progress object for each painting, since changing the paper or
                         // orientation requests the pages again.
                         PrintProgress progress(PrintProgress::Kind::Preview);
                         if (progress.Started())
                             paint(*target);
                         if (!progress.Started() || progress.Cancelled()) {
                             // The preview would show the pages drawn before the print stopped: it
                             // closes, and one not yet on the screen never shows there.
                             if (!dialog.isVisible())
                                 dialog.setAttribute(Qt::WA_DontShowOnScreen);
                             // Queued, so that the dialog closes from the event loop after this
                             // handler has returned, not in the middle of its own painting.
                             QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
                             return;
                         }
                         // There is a label only when a note function was given, so the call below
                         // never meets an empty one.
                         if (!noteLabel)
                             return;
                         const QString text = QString::fromStdString(note(*target));
                         noteLabel->setText(text);
                         noteLabel->setVisible(!text.isEmpty());
                     });
    // The dialog's own Print would replay the pages onto the printer, which writes a file chosen for
    // its output in place, part by part.
    for (QAction* action : dialog.findChildren<QAction*>()) {
        // Disconnecting succeeds only for the action wired to the dialog's own print slot. That
        // finds the Print action without relying on its text, and takes the old behaviour off it
        // before the new one is connected.
        if (!QObject::disconnect(action, SIGNAL(triggered(bool)), &dialog, SLOT(_q_print())))
            continue;
        QObject::connect(action, &QAction::triggered, &dialog, [&] {
            if (printer.outputFormat() == QPrinter::NativeFormat) {
                QPrintDialog print(&printer, &dialog);
                if (print.exec() != QDialog::Accepted)
                    return;
            } else {
                // Without a printer of the system's the output is a PDF file, as the dialog has it.
                QString name = QFileDialog::getSaveFileName(
                    &dialog, QCoreApplication::translate("QPrintPreviewDialog", "Export to PDF"),
                    printer.outputFileName(), QStringLiteral("*.pdf"));
                if (name.isEmpty())
                    return;
                // "report" becomes "report.pdf", while a name that has a suffix is left alone.
                if (QFileInfo(name).suffix().isEmpty())
                    name += QStringLiteral(".pdf");
                printer.setOutputFileName(name);
            }
            // The preview closes only when the print succeeded; otherwise it stays open and the
            // user can try again.
            if (PrintOnPrinter(printer, paint))
                dialog.accept();
        });
    }
    // Work from outside waits while the preview is open, as it does for other dialogs.
    const ModalScope modal;
    dialog.exec();
}

// Recorder ----------------------------------------------------------------------------------------

CommonDialogRecorder::CommonDialogRecorder() : m_previous(ActiveRecorder())
{
    // The recorder active until now was saved by the initialiser above. A nested recorder
    // therefore takes over only for its own lifetime.
    ActiveRecorder() = this;
}

CommonDialogRecorder::~CommonDialogRecorder()
{
    // Reinstates the outer recorder, or null, after which real dialogs show again.
    ActiveRecorder() = m_previous;
}

CommonDialogRecorder* CommonDialogRecorder::Active()
{
    return ActiveRecorder();
}

void CommonDialogRecorder::AnswerFiles(std::vector<std::string> paths)
{
    Answer answer;
    answer.ok = true;
    answer.paths = std::move(paths);
    m_script.push_back(std::move(answer));
}

// Queues a chosen file together with the filter it was chosen under, counted from 1 as in the
// options.
void CommonDialogRecorder::AnswerFile(std::string path, int filterIndex)
{
    Answer answer;
    answer.ok = true;
    answer.paths = {std::move(path)};
    answer.filterIndex = filterIndex;
    m_script.push_back(std::move(answer));
}

void CommonDialogRecorder::AnswerColor(COLORREF color)
{
    Answer answer;
    answer.ok = true;
    answer.color = color;
    m_script.push_back(answer);
}

void CommonDialogRecorder::AnswerFont(const LOGFONT& font, COLORREF color)
{
    Answer answer;
    answer.ok = true;
    answer.font = font;
    answer.color = color;
    m_script.push_back(answer);
}

void CommonDialogRecorder::AnswerCancel()
{
    // A default answer is not ok, which the dialog functions treat as Cancel.
    m_script.push_back(Answer());
}

// Answers are matched to dialogs by order alone, not by kind, so a script must be queued in the
// order in which the dialogs open. A colour answer met by a file dialog is ok but has no paths:
// the call returns false although the log says accepted.
CommonDialogRecorder::Answer CommonDialogRecorder::Take(const ShownCommonDialog& dialog)
{
    // Stays a Cancel when the script has run out.
    Answer answer;
    if (!m_script.empty()) {
        // The answer is moved out before its entry is removed; the other way round the reference
        // would be dead.
        answer = std::move(m_script.front());
        m_script.pop_front();
    }
    // A copy, because the outcome has to be added before the dialog goes into the log.
    ShownCommonDialog shown = dialog;
    shown.accepted = answer.ok;
    m_shown.push_back(std::move(shown));
    return answer;
}

} // namespace plat
