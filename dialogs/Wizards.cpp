#include "dialogs/Wizards.h"

#include "platform/core/Strings.h"
#include "platform/ui/Resources.h"

#include <QPointer>

CWizardBase::CWizardBase(const std::string& caption, QWidget* parent, int startPage)
    : plat::PropertySheet(caption, parent, startPage)
{
}

int CWizardBase::DoModal()
{
    SetHeaderFlags(GetHeaderFlags() | PSH_WIZARD);
    if (!PrepareModal())
        return -1;
    return plat::PropertySheet::DoModal();
}

bool CWizardBase::PrepareModal()
{
    return true;
}

void CWizardBase::RemoveHelpButtons()
{
    SetHeaderFlags(GetHeaderFlags() & ~PSH_HASHELP);
    for (int i = 0; i < GetPageCount(); ++i)
        GetPage(i)->SetPageFlags(GetPage(i)->GetPageFlags() & ~PSP_HASHELP);
}

CWizardHeaderBitmapBase::CWizardHeaderBitmapBase(const std::string& caption, unsigned headerBitmapId,
                                                 QWidget* parent, int startPage)
    : CWizardBase(caption, parent, startPage)
{
    SetHeaderImage(plat::LoadImageResource(headerBitmapId));
}

bool CWizardHeaderBitmapBase::PrepareModal()
{
    if (GetHeaderImage().isNull())
        return false;
    SetHeaderFlags(GetHeaderFlags() | PSH_WIZARD97);
    return true;
}

CZorWizard::CZorWizard() : CWizardHeaderBitmapBase(std::string(), IDB_WIZARD_HEADER, nullptr, 0) {}

CWizardPageBase::CWizardPageBase(unsigned templateId, unsigned captionId, unsigned headerTitleId,
                                 unsigned headerSubTitleId)
    : plat::PropertyPage(templateId, captionId)
{
    SetHeaderTexts(headerTitleId ? plat::LoadString(headerTitleId) : std::string(),
                   headerSubTitleId ? plat::LoadString(headerSubTitleId) : std::string());
}

bool CWizardPageBase::OnInitDialog()
{
    m_wizardButtons = 0;
    return plat::PropertyPage::OnInitDialog();
}

bool CWizardPageBase::OnSetActive()
{
    UpdateWizardButtons();
    return plat::PropertyPage::OnSetActive();
}

bool CWizardPageBase::OnKillActive()
{
    UpdateWizardButtons();
    return plat::PropertyPage::OnKillActive();
}

bool CWizardPageBase::OnWizardFinish()
{
    UpdateWizardButtons();
    if (!OnKillActive())
        return false;
    return plat::PropertyPage::OnWizardFinish();
}

void CWizardPageBase::OnDataChanged()
{
    UpdateData(true);
    UpdateWizardButtons();
    UpdateDialogControls(*this, true);
}

bool CWizardPageBase::CanFinish()
{
    return true;
}

bool CWizardPageBase::CanGoBack()
{
    return true;
}

bool CWizardPageBase::CanGoNext()
{
    return true;
}

void CWizardPageBase::UpdateWizardButtons()
{
    auto* sheet = dynamic_cast<CWizardBase*>(GetSheet());
    if (!sheet)
        return;
    // The page's own place: while it is being shown the sheet still names the page it leaves.
    const int a = sheet->GetPageIndex(this);
    const int n = sheet->GetPageCount();
    unsigned flags = 0;
    if (a + 1 == n) {
        if (n >= 2 && CanGoBack())
            flags |= PSWIZB_BACK;
        flags |= CanFinish() ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH;
    } else if (a > 0) {
        if (CanGoBack())
            flags |= PSWIZB_BACK;
        if (CanGoNext())
            flags |= PSWIZB_NEXT;
    } else if (CanGoNext()) {
        flags |= PSWIZB_NEXT;
    }
    m_wizardButtons = flags;
    QPointer<CWizardBase> target(sheet);
    QMetaObject::invokeMethod(
        sheet,
        [target, flags] {
            if (target)
                target->SetWizardButtons(flags);
        },
        Qt::QueuedConnection);
}

CZorWizardPage::CZorWizardPage(unsigned templateId, unsigned captionId, unsigned headerTitleId,
                               unsigned headerSubTitleId)
    : CWizardPageBase(templateId, captionId, headerTitleId, headerSubTitleId)
{
}
