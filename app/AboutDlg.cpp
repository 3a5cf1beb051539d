#include "app/AboutDlg.h"

#include "app/AppIds.h"

#include "platform/ui/Resources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : plat::DialogBase(IDD_ABOUTBOX, parent)
{
    setWindowTitle("About Varosk");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    auto* icon = new QLabel(this);
    icon->setPixmap(plat::LoadIconResource(IDR_MAINFRAME).pixmap(48, 48));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout();
    texts->addWidget(AddControl(IDC_PRODUCT, new QLabel("Varosk", this)));
    texts->addWidget(AddControl(IDC_RELEASE, new QLabel(QString("Release %1").arg(VAROSK_RELEASE), this)));
    row->addLayout(texts);
    row->addStretch();
    layout->addLayout(row);
    AddOkCancelButtons();
    // The About box has OK alone.
    if (QWidget* cancel = Control(IDCANCEL))
        cancel->hide();
}
