#pragma once
// The progress of a print or a print preview. One that takes more than a moment shows, after a short
// delay, a dialog with the page it has reached of the pages in all and a Cancel button, and the
// event loop turns between pages, so the program's windows repaint meanwhile. While it runs the user
// reaches no other window: input waits until the dialog shows, and the dialog is modal for the whole
// program. PrintOnPrinter and CommonDialogs::PrintPreview run every print and preview of the
// program under one; the loops that lay out and draw the pages tell it each page they reach. Only
// the user-interface thread prints. No Qt Widgets here.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace plat {

class DialogBase;

// What a print is doing at the page it tells of.
enum class PrintStage {
    LayingOut, // the text is laid out on pages; how many there are is not known yet
    Preparing, // every page is drawn once, to be sorted onto its page
    Printing,  // the page goes onto the printer, the file or the preview
};

class PrintProgress {
public:
    enum class Kind { Print, Preview };

    // The dialog's controls besides Cancel (IDCANCEL): what the print is doing, and the page reached
    // as a bar.
    static constexpr unsigned kTextId = 100;
    static constexpr unsigned kBarId = 101;

    // Starts the progress of a print. None starts while another print runs (Started is false): the
    // caller then prints nothing.
    explicit PrintProgress(Kind kind);
    // Closes the dialog.
    ~PrintProgress();
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;

    bool Started() const;
    // Whether the print was cancelled: by Cancel, or by a window closed meanwhile.
    bool Cancelled() const;

    // The page reached at the stage, of the pages in all (0 while they are not known). False once
    // the print is cancelled: the caller stops and draws nothing more. True, doing nothing, where no
    // print runs.
    static bool Reached(PrintStage stage, int page, int pages);
    // Whether the print running now was cancelled; false where none runs.
    static bool CancelledNow();
    // A window asked to close while a print runs: the print is cancelled, and `close` runs once no
    // print runs and no modal dialog or message box is open, so nothing the print or a dialog works
    // on goes under it. True then; false, with `close` not run, where no print runs.
    static bool CloseAfterPrint(std::function<void()> close);

    // Test seam: while an observer is set, the dialog shows from the first page a print tells of,
    // and the observer is handed it after each page it showed; it may press the dialog's buttons or
    // close windows. Returns the previous observer.
    using Observer = std::function<void(DialogBase& dialog)>;
    static Observer SetObserver(Observer observer);
    // Test seam: the atoms of the X window manager's close message (WM_PROTOCOLS, WM_DELETE_WINDOW)
    // where no X server names them; none: those of the X server the program runs on.
    struct CloseMessage {
        std::uint32_t protocols = 0;
        std::uint32_t deleteWindow = 0;
    };
    static void SetCloseMessage(std::optional<CloseMessage> message);

private:
    struct Run;
    std::unique_ptr<Run> m_run;
};

} // namespace plat
