#pragma once
// CDialogProgress: the progress dialog of a calculation (dialog 316 "Calculation is in progress
// ...", bar 1006, Cancel). The worker steps it with command 32778 (sent: the worker waits until the
// bar shows the position) and closes it with command 4 (posted). Cancel, Escape and the close box
// only set the owning document's calculation state to 4; the dialog stays until the worker has
// stopped and closes it. A position past the range shows a full bar.

#include "process/ProgressDialog.h"

#include "platform/ui/DialogBase.h"

#include <atomic>

class QProgressBar;
class QPushButton;

class CDialogProgress : public plat::DialogBase, public IProgressDialog {
public:
    static constexpr unsigned kTemplateId = 316;
    static constexpr unsigned kProgressBarId = 1006;
    static constexpr unsigned kStepCommand = 32778;
    static constexpr unsigned kCloseCommand = 4;

    explicit CDialogProgress(QWidget* parent = nullptr);
    ~CDialogProgress() override;

    // IProgressDialog.
    void SetRange(int range) override { m_range = range; }
    void SetShowCancel(bool show) override { m_showCancel = show ? 1 : 0; }
    void SetOwner(CZorDoc* owner) override { m_owner = owner; }
    // The dialog's own modal run stays in reach beside the progress run.
    using plat::DialogBase::DoModal;
    int DoModal(const std::function<void()>& started) override;
    void Step(int amount) override;
    void Close() override;
    bool HasWindow() const override { return m_hasWindow.load(); }
    int GetPosition() const override { return m_position.load(); }

    // The range 0 .. range (its low 16 bits) and the position on the bar; Cancel shown or hidden.
    bool OnInitDialog() override;
    // Nothing: only the worker's close ends the dialog.
    void OnOK() override;
    // Sets the owner's calculation state to 4; the dialog stays.
    void OnCancel() override;
    // 32778: the bar shows the position (a full bar beyond the range).
    void OnStep();
    // 4: the position goes back to 0 and the dialog ends with IDOK.
    void OnClose();

private:
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    std::atomic<int> m_position{0};
    int m_range = 0;
    int m_showCancel = 1;
    CZorDoc* m_owner = nullptr;
    std::atomic<bool> m_hasWindow{false};
    std::function<void()> m_started;
};
