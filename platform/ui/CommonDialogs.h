#pragma once
// The platform's common dialogs: open and save file with the system's filter strings
// ("Text (*.txt)|*.txt||"), folder, colour, font, print and print preview. Tests script them with a
// CommonDialogRecorder, as message boxes are scripted. No Qt Widgets here.

#include "platform/core/PlatformTypes.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPrinter;

namespace plat {

struct FileDialogOptions {
    std::string title; // empty: the dialog's own
    // Pairs of name and patterns separated by "|", ended by "||"; patterns separated by ";".
    std::string filter;
    int filterIndex = 1; // the filter shown first, from 1
    std::string initialFolder;
    std::string fileName;         // the name offered; may hold a folder
    std::string defaultExtension; // without the dot; added to a chosen name that has no extension
    bool allowMultiSelect = false;
};

// One filter of a filter string.
struct FileFilter {
    std::string name;
    std::string patterns;
};
std::vector<FileFilter> ParseFileFilter(const std::string& filter);
// The filters as Qt's file dialog takes them: "Text (*.txt);;All files (*.*)". A name that already
// ends with its patterns in parentheses keeps them once.
std::string QtFileFilter(const std::string& filter);
// The path with ".extension" added when its file name has no extension.
std::string AddDefaultExtension(const std::string& path, const std::string& extension);

// Flags of the folder browser: the new dialog style (the window title follows the chosen folder) and
// no button for making a new folder.
constexpr unsigned BIF_NEWDIALOGSTYLE = 0x40;
constexpr unsigned BIF_NONEWFOLDERBUTTON = 0x200;

class CommonDialogs {
public:
    // The chosen file (files with multi-select); false on Cancel.
    // `chosenFilter`, when given, gets the filter the user left selected (from 1).
    static bool OpenFile(const FileDialogOptions& options, std::string& path, int* chosenFilter = nullptr);
    static bool OpenFiles(const FileDialogOptions& options, std::vector<std::string>& paths,
                          int* chosenFilter = nullptr);
    static bool SaveFile(const FileDialogOptions& options, std::string& path, int* chosenFilter = nullptr);
    static bool BrowseForFolder(const std::string& title, const std::string& initialFolder,
                                std::string& folder, unsigned flags = BIF_NEWDIALOGSTYLE);
    // The colour and font dialogs start from the values given and leave them untouched on Cancel.
    static bool ChooseColor(COLORREF& color);
    // The font dialog opens on the font as it is drawn (family, style of its weight and slant,
    // size); the font's height is a pixel height at FontDialogDpi(), at which the dialog's sizes are
    // points. OK keeps the face name of a face the system lacks, and the height, where the user
    // left the family or the size as they were.
    static bool ChooseFont(LOGFONT& font, COLORREF* color = nullptr);
    static int FontDialogDpi();
    // The print dialog for the printer and the page range; a direct print shows no dialog and uses
    // the printer as it is. False on Cancel.
    static bool PrintSetup(QPrinter& printer, bool direct, int& fromPage, int& toPage, int minPage,
                           int maxPage);
    // The print preview; `paint` paints the pages on the device it is given and says whether it
    // could. The preview's own Print paints them anew through PrintOnPrinter, as the Print command
    // does, so a file chosen there is written whole or not at all. `note`, when given, says what
    // the preview shows under the pages for the printer as it is set (empty for nothing); it is
    // asked again whenever the pages are painted anew (another orientation or paper). Painting the
    // pages shows its progress and can be cancelled (PrintProgress): a preview cancelled closes, and
    // one cancelled before it showed never shows.
    static void PrintPreview(QPrinter& printer, const std::function<bool(QPagedPaintDevice&)>& paint,
                             const std::function<std::string(QPrinter&)>& note = {});
};

enum class CommonDialogKind { OpenFile, SaveFile, Folder, Color, Font, Print, PrintPreview };

// A dialog as the recorder saw it, with the values it started from.
struct ShownCommonDialog {
    CommonDialogKind kind = CommonDialogKind::OpenFile;
    FileDialogOptions file; // open and save
    std::string title;      // folder
    std::string folder;     // folder: the initial folder
    unsigned flags = 0;     // folder: the browse flags
    COLORREF color = 0;     // colour: the initial colour
    LOGFONT font;           // font: the initial font
    bool direct = false;    // print without the dialog
    std::string note;       // print preview: the note under the pages
    bool accepted = false;  // answered with OK
};

// Test seam: while a recorder exists no dialog is shown; each one is recorded and answered from the
// script (first in, first out), an empty script answering Cancel. A print or preview answered with a
// file prints into that PDF file.
class CommonDialogRecorder {
public:
    CommonDialogRecorder();
    ~CommonDialogRecorder();
    CommonDialogRecorder(const CommonDialogRecorder&) = delete;
    CommonDialogRecorder& operator=(const CommonDialogRecorder&) = delete;

    void AnswerFile(std::string path) { AnswerFiles({std::move(path)}); }
    // A file chosen with another filter selected than the one offered first.
    void AnswerFile(std::string path, int filterIndex);
    void AnswerFiles(std::vector<std::string> paths);
    void AnswerFolder(std::string folder) { AnswerFiles({std::move(folder)}); }
    void AnswerColor(COLORREF color);
    void AnswerFont(const LOGFONT& font, COLORREF color = 0);
    void AnswerPrintToFile(std::string pdfPath) { AnswerFiles({std::move(pdfPath)}); }
    void AnswerCancel();

    const std::vector<ShownCommonDialog>& Shown() const { return m_shown; }
    void Clear() { m_shown.clear(); }

    struct Answer {
        bool ok = false;
        std::vector<std::string> paths;
        int filterIndex = 0; // 0: the filter offered first
        COLORREF color = 0;
        LOGFONT font;
    };
    // The next answer for a dialog that is recorded now.
    Answer Take(const ShownCommonDialog& dialog);
    static CommonDialogRecorder* Active();

private:
    std::deque<Answer> m_script;
    std::vector<ShownCommonDialog> m_shown;
    CommonDialogRecorder* m_previous = nullptr;
};

} // namespace plat
