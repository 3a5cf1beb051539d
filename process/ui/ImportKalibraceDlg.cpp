#include "process/ui/ImportKalibraceDlg.h"

#include "process/RollingParametersImport.h"

#include "platform/core/Strings.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

CImportKalibraceDlg::CImportKalibraceDlg(QWidget* parent) : CZorDialogBase(IDD, parent)
{
    setWindowTitle("Import of Rolling parameters");
    auto* layout = new QVBoxLayout(this);
    m_list = AddControl(IDC_LIST, new QTreeWidget(this));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setColumnCount(1);
    layout->addWidget(m_list);
    AddOkCancelButtons();
    resize(300, 320);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { OnClickList(); });
    OnUpdateCommandUI(IDOK, [this](plat::CmdUI& ui) { ui.Enable(m_selected >= 0); });
}

bool CImportKalibraceDlg::OnInitDialog()
{
    CZorDialogBase::OnInitDialog();
    m_list->setHeaderLabels({QString::fromStdString(plat::LoadString(rollingimport::IDS_TECHNOLOGY_FOR))});
    m_list->header()->resizeSection(0, 240);
    m_list->clear();
    for (const std::string& name : m_names)
        m_list->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromStdString(name)}));
    UpdateDialogControls(*this, false);
    return true;
}

void CImportKalibraceDlg::OnClickList()
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (!selected.isEmpty()) {
        m_selected = m_list->indexOfTopLevelItem(selected.front());
    } else if (QTreeWidgetItem* item = m_list->topLevelItem(m_selected)) {
        const QSignalBlocker blocker(m_list);
        item->setSelected(true);
    }
    UpdateDialogControls(*this, false);
}

int RunImportKalibraceDlg(const std::vector<std::string>& names, int& selected, QWidget* parent)
{
    CImportKalibraceDlg dialog(parent);
    dialog.Names() = names;
    const int result = dialog.DoModal();
    selected = dialog.GetSelected();
    return result;
}
