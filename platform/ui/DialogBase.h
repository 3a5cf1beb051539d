#pragma once
// The base of the program's dialogs: a QDialog laid out in code whose controls are registered under
// their control ids, so code and tests reach them by id (Control). It runs the framework's steps:
// OnInitDialog before it is shown, DoDataExchange through UpdateData, OnOK and OnCancel for the OK
// (IDOK) and Cancel (IDCANCEL) buttons, Escape and the close box, and a command map for the other
// buttons. A worker thread reaches a dialog through PostCommand and SendCommand.

#include "platform/core/PlatformTypes.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/DataExchange.h"

#include <QDialog>
#include <QLayout>
#include <QPointer>
#include <QSize>

#include <functional>
#include <map>
#include <optional>
#include <string>

class QBoxLayout;
class QLayout;
class QPushButton;
class QScreen;
class QScrollArea;

namespace plat {

// The context-help command of dialogs.
constexpr unsigned ID_CONTEXT_HELP = 57670;

class DialogBase : public QDialog, public CommandTarget {
public:
    explicit DialogBase(unsigned templateId = 0, QWidget* parent = nullptr);
    ~DialogBase() override;

    unsigned GetTemplateId() const { return m_templateId; }

    // Registers the control under its id (a button's clicks become command `id`) and returns it.
    template <class T> T* AddControl(unsigned id, T* control)
    {
        RegisterControl(id, control);
        return control;
    }
    void RegisterControl(unsigned id, QWidget* control);
    // The control with the id, or null.
    QWidget* Control(unsigned id) const;
    template <class T> T* ControlAs(unsigned id) const { return dynamic_cast<T*>(Control(id)); }
    // The id of a registered control, 0 when it has none.
    unsigned ControlId(const QWidget* control) const;

    std::string GetDlgItemText(unsigned id) const;
    void SetDlgItemText(unsigned id, const std::string& text);
    // 0 unchecked, 1 checked, 2 indeterminate.
    int IsDlgButtonChecked(unsigned id) const;
    void CheckDlgButton(unsigned id, int check);
    void EnableDlgItem(unsigned id, bool enable);

    // The update-UI of the dialog's controls by their ids, asked of the target (usually the dialog
    // itself): an update handler sets a control's enabled state, check and text. A push button with
    // neither update nor command handler is disabled when disableIfNoHandler is set; other controls
    // without a handler stay as they are.
    void UpdateDialogControls(CommandTarget& target, bool disableIfNoHandler);

    // OK (IDOK, the default button) and Cancel (IDCANCEL) at the end of the layout given, or of
    // a new button row under the dialog's layout (AddBottomRow). A row given that the dialog's
    // layout holds becomes the bottom row. The buttons keep their natural size: a row given with
    // nothing to take its spare width gets a stretch before them.
    void AddOkCancelButtons(QBoxLayout* layout = nullptr);
    // Puts the row under everything the dialog's top-level layout holds, whatever kind of layout
    // that is (a column, a row, a grid, a form or any other); a dialog without a layout gets a
    // column. The dialog takes the row in every case. It stays on screen when the content above it
    // has to scroll.
    void AddBottomRow(QLayout* row);
    // The row AddBottomRow put under the content (null when there is none).
    QLayout* GetBottomRow() const;

    // Dialog units of the dialog's font in pixels: a quarter of the font's average character width
    // across, an eighth of its height down.
    QSize MapDialogUnits(int cx, int cy) const;
    // The size the dialog's template gives, in dialog units. A dialog opens at the larger of that
    // (or the size its code set) and what its content asks for, and never larger than the screen:
    // content that needs more room than the screen has scrolls, its bottom row stays in view.
    void SetDialogUnitSize(int cx, int cy) { m_unitSize = QSize(cx, cy); }
    // The room a window has on the screen: the available area less the window frame.
    static QSize RoomOnScreen(const QScreen& screen);

    // Runs the dialog modally: OnInitDialog, then the dialog until EndDialog; the result given to
    // EndDialog (IDOK, IDCANCEL, ...).
    virtual int DoModal();
    // Test seam: while an observer is set, every modal run hands the initialised dialog to it
    // instead of running its own loop; the observer shows, inspects and ends the dialog and
    // returns its result (nothing: the dialog runs as usual). Returns the previous observer.
    using ModalObserver = std::function<std::optional<int>(DialogBase& dialog)>;
    static ModalObserver SetModalObserver(ModalObserver observer);
    // Shows the dialog without waiting: OnInitDialog, then show. False when it was created before.
    bool Create();
    bool IsInitialized() const { return m_initialized; }
    // Ends the dialog with the result; a modeless dialog is hidden.
    void EndDialog(int result);
    // The result given to EndDialog (0 before).
    int GetResult() const { return result(); }

    // F1 and the context-help command (ID_CONTEXT_HELP) ask the application for the help of the
    // context the function gives at the time (a sheet: 0x10000 plus its shown page's template id).
    void MapHelpKey(std::function<unsigned long()> context);

    // Runs DoDataExchange; false when a value was refused (its message shown, its control focused).
    bool UpdateData(bool saveAndValidate = true);

    // Hooks. The base OnInitDialog loads the controls (UpdateData(false)); OnOK saves them and ends
    // with IDOK when they are valid; OnCancel ends with IDCANCEL.
    virtual bool OnInitDialog();
    virtual void DoDataExchange(DataExchange& dx);
    virtual void OnOK();
    virtual void OnCancel();
    // The dialog's client area got the size cx by cy.
    virtual void OnSize(int cx, int cy);
    // Lets the content scroll inside the dialog when it needs more room than the screen has; what
    // must stay in reach (the bottom row, a sheet's buttons) stays outside the scrolled part. False
    // when the dialog has nothing it could scroll.
    virtual bool ScrollContent();

    // A command of the dialog (a button with that id was clicked): IDOK and IDCANCEL run OnOK and
    // OnCancel, others the command map. True when something handled it.
    bool DispatchCommand(unsigned id);
    // From any thread: queue the command for the UI thread (dropped when the dialog is gone), or run
    // it there and wait for it (at once on the UI thread).
    void PostCommand(unsigned id);
    void SendCommand(unsigned id);

protected:
    void accept() override;
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RunInit();
    void ApplyInitialSize();

protected:
    // Puts the widget into a scroll area that takes its place in its layout, and returns the area.
    static QScrollArea* ScrollInPlace(QWidget* widget);

private:
    unsigned m_templateId;
    std::map<unsigned, QWidget*> m_controls;
    bool m_initialized = false;
    bool m_ended = false;
    QSize m_unitSize;
    bool m_sized = false;
    QPointer<QLayout> m_bottomRow;
};

// A descendant of the window registered under the control id (by any dialog), or null.
QWidget* FindControl(const QWidget* window, unsigned id);

} // namespace plat
