#include "conditions/ui/DlgAuxSheet.h"

#include "dialogs/SXButton.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace ConditionSpace {

CDlgAuxSheet::CDlgAuxSheet(QWidget* parent) : plat::DialogBase(IDD, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* area = AddControl(IDC_PAGE_AREA, new QWidget(this));
    area->setMinimumSize(200, 150);
    layout->addWidget(area, 1);
    auto* buttons = new QHBoxLayout;
    m_copyButton = AddControl(IDC_COPY, new CSXButton(this));
    m_copyButton->setText("Copy to Assembly");
    buttons->addWidget(m_copyButton);
    buttons->addStretch();
    m_okButton = AddControl(IDOK, new CSXButton(this));
    m_okButton->setText("OK");
    // The help asked for is the hosted page's.
    MapHelpKey([this] { return 0x10000UL + static_cast<unsigned long>(PageTemplateId); });
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons);

    OnCommand(IDC_COPY, [this] {
        if (Page && CopyCommand >= 0)
            Page->DispatchCommand(static_cast<unsigned>(CopyCommand));
    });
    OnCommand(ID_COPY_ENABLE, [this] { SetCopyEnabled(1); });
    OnCommand(ID_COPY_DISABLE, [this] { SetCopyEnabled(0); });
}

CDlgAuxSheet::~CDlgAuxSheet()
{
    if (Page && isAncestorOf(Page)) {
        Page->hide();
        Page->setParent(nullptr);
    }
}

void CDlgAuxSheet::SetCopyEnabled(int enabled)
{
    CopyEnabled = enabled;
    EnableDlgItem(IDC_COPY, CopyEnabled != 0);
}

bool CDlgAuxSheet::OnInitDialog()
{
    plat::DialogBase::OnInitDialog();
    m_copyButton->SetIcon(1026, 16, 16);
    m_copyButton->SetImagePos(3, -1);
    m_copyButton->SetTextPos(25, -1);
    m_okButton->SetIcon(2602, 16, 16);
    m_okButton->SetImagePos(10, -1);
    m_okButton->setDefault(true);

    if (Page) {
        QWidget* area = Control(IDC_PAGE_AREA);
        Page->setParent(area, Qt::Widget);
        auto* areaLayout = new QVBoxLayout(area);
        areaLayout->setContentsMargins(0, 0, 0, 0);
        areaLayout->addWidget(Page);
        if (!Page->IsInitialized())
            Page->Create();
        Page->show();
    }
    if (HideFlags & HIDE_COPY) {
        m_copyButton->hide();
    } else {
        std::string text = CopyButtonText;
        text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
        m_copyButton->setText(QString::fromStdString(text));
    }
    if (HideFlags & HIDE_OK)
        m_okButton->hide();
    SetCopyEnabled(CopyEnabled);
    setWindowTitle(QString::fromStdString(Caption));
    // The size the opener gave, grown to what the page needs.
    resize(size().expandedTo(minimumSizeHint()));
    if (Anchor) {
        // The lower right corner on that of the anchor's client area.
        const QPoint corner = Anchor->mapToGlobal(QPoint(Anchor->width(), Anchor->height()));
        move(corner - QPoint(frameGeometry().width(), frameGeometry().height()));
    }
    return true;
}

} // namespace ConditionSpace
