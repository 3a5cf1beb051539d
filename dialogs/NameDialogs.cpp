#include "dialogs/NameDialogs.h"

#include "model/base/Helpers.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/DataExchange.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr unsigned IDS_NAME_NEEDED = 62970;

const char* RenameCaption(unsigned templateId)
{
    switch (templateId) {
    case CDlgRename::IDD_SAVE_LAYOUT_AS:
        return "Save Layout as ...";
    case CDlgRename::IDD_SAVE_AS:
        return "Save As";
    default:
        return "Rename";
    }
}

} // namespace

CDlgRename::CDlgRename(unsigned templateId, QWidget* parent) : plat::DialogBase(templateId, parent)
{
    setWindowTitle(RenameCaption(templateId));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Name", this));
    layout->addWidget(AddControl(IDC_NAME, new QLineEdit(this)));
    AddOkCancelButtons();
    setMinimumWidth(320);
}

void CDlgRename::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_NAME, m_name);
    if (m_maxLength > 0)
        plat::DDV_MaxChars(dx, m_name, m_maxLength);
}

void CDlgRename::OnOK()
{
    if (!UpdateData(true))
        return;
    // An empty name names nothing: it is refused with its message, and the name is where the user
    // enters one.
    if (m_name.empty()) {
        plat::MessageBox(IDS_NAME_NEEDED, MB_OK | MB_ICONEXCLAMATION);
        plat::FocusControl(Control(IDC_NAME));
        return;
    }
    // A name becomes part of a file name: characters of string 741 are refused (with its message).
    if (CheckNameCharacters(m_name))
        return;
    EndDialog(IDOK);
}

CDlgLayoutDescription::CDlgLayoutDescription(QWidget* parent) : plat::DialogBase(IDD, parent)
{
    setWindowTitle("Mill Layout Description");
    auto* layout = new QVBoxLayout(this);
    auto* edit = new QPlainTextEdit(this);
    edit->setTabChangesFocus(true);
    layout->addWidget(AddControl(IDC_DESCRIPTION, edit));
    AddOkCancelButtons();
    resize(420, 260);
}

void CDlgLayoutDescription::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_DESCRIPTION, m_description);
}
