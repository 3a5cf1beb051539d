#pragma once
// Wizard bases: a property sheet that always runs as a wizard (CWizardBase), one with a header
// picture (CWizardHeaderBitmapBase, CZorWizard with picture 1241), and pages whose Back, Next and
// Finish buttons follow three questions the page answers (CWizardPageBase, CZorWizardPage).

#include "platform/ui/PropertySheet.h"

#include <string>

class CWizardBase : public plat::PropertySheet {
public:
    explicit CWizardBase(const std::string& caption = std::string(), QWidget* parent = nullptr,
                         int startPage = 0);

    // Runs as a wizard; -1 without a window when PrepareModal refuses.
    int DoModal() override;
    // Called before the wizard is shown; false cancels the run.
    virtual bool PrepareModal();
    // No Help button: the help flags of the sheet and of every page are removed.
    void RemoveHelpButtons();
};

class CWizardHeaderBitmapBase : public CWizardBase {
public:
    // The header picture is loaded now; it may be missing.
    CWizardHeaderBitmapBase(const std::string& caption, unsigned headerBitmapId, QWidget* parent = nullptr,
                            int startPage = 0);

    // False when the header picture is missing; otherwise the wizard-97 style.
    bool PrepareModal() override;
};

class CZorWizard : public CWizardHeaderBitmapBase {
public:
    static constexpr unsigned IDB_WIZARD_HEADER = 1241;
    CZorWizard();
};

class CWizardPageBase : public plat::PropertyPage {
public:
    CWizardPageBase(unsigned templateId, unsigned captionId = 0, unsigned headerTitleId = 0,
                    unsigned headerSubTitleId = 0);

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool OnWizardFinish() override;

    // The page's data changed: saves the controls, updates the buttons and the controls' state.
    virtual void OnDataChanged();
    virtual bool CanFinish();
    virtual bool CanGoBack();
    virtual bool CanGoNext();

    // Computes the buttons from the page's place in the wizard and its answers and posts them to
    // the sheet (they apply after the current event).
    void UpdateWizardButtons();
    unsigned GetWizardButtons() const { return m_wizardButtons; }

private:
    unsigned m_wizardButtons = 0;
};

class CZorWizardPage : public CWizardPageBase {
public:
    CZorWizardPage(unsigned templateId, unsigned captionId = 0, unsigned headerTitleId = 0,
                   unsigned headerSubTitleId = 0);
};
