#include "graph/ui/SmallDialogs.h"

#include "graph/GraphSubSet.h"
#include "graph/ui/ExchangeDialogs.h"
#include "graph/ui/Label.h"
#include "graph/ui/LabelManager.h"
#include "platform/core/Strings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr unsigned IDC_LEFT_BORDER = 1526;
constexpr unsigned IDC_RIGHT_BORDER = 1527;
constexpr unsigned IDS_TOP = 40020;
constexpr unsigned IDS_BOTTOM = 40021;
constexpr unsigned IDC_FIND = 1784;
constexpr unsigned IDC_REPLACE_WITH = 1785;
constexpr unsigned IDC_MATCH_CASE = 1786;
constexpr unsigned IDC_SELECTED_GRAPHS = 1787;
constexpr unsigned IDC_ALL_GRAPHS = 1788;
constexpr unsigned IDC_PREFIX = 1789;
constexpr unsigned IDC_SUFFIX = 1790;
constexpr unsigned IDC_SUBSETS = 1762;
constexpr unsigned IDC_LABELS = 1525;

QLineEdit* AddEdit(plat::DialogBase& dialog, QVBoxLayout* layout, unsigned id, const char* caption)
{
    auto* label = new QLabel(caption, &dialog);
    auto* edit = dialog.AddControl(id, new QLineEdit(&dialog));
    label->setBuddy(edit);
    layout->addWidget(label);
    layout->addWidget(edit);
    return edit;
}

void AddScope(plat::DialogBase& dialog, QVBoxLayout* layout)
{
    auto* group = new QGroupBox(&dialog);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(dialog.AddControl(IDC_SELECTED_GRAPHS, new QRadioButton("&selected graphs", group)));
    inner->addWidget(dialog.AddControl(IDC_ALL_GRAPHS, new QRadioButton("&all graphs", group)));
    layout->addWidget(group);
}

} // namespace

int CheckedRadio(const plat::DialogBase& dialog, std::initializer_list<unsigned> ids)
{
    int index = 0;
    for (unsigned id : ids) {
        if (dialog.IsDlgButtonChecked(id))
            return index;
        ++index;
    }
    return -1;
}

void CheckRadio(plat::DialogBase& dialog, std::initializer_list<unsigned> ids, int index)
{
    int i = 0;
    for (unsigned id : ids) {
        if (auto* radio = dialog.ControlAs<QRadioButton>(id)) {
            radio->setAutoExclusive(false);
            radio->setChecked(i == index);
            radio->setAutoExclusive(true);
        }
        ++i;
    }
}

// ---- CFixedBorderDlg ----

CFixedBorderDlg::CFixedBorderDlg(FixedBorderDialogData& data, QWidget* parent)
    : plat::DialogBase(IDD_FIXED_BORDER, parent), m_data(data)
{
    setWindowTitle("Fixed border");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AddControl(IDC_LEFT_BORDER, new QRadioButton("Left", this)));
    layout->addWidget(AddControl(IDC_RIGHT_BORDER, new QRadioButton("Right", this)));
    AddOkCancelButtons();
}

bool CFixedBorderDlg::OnInitDialog()
{
    if (!m_data.horizontal) {
        SetDlgItemText(IDC_LEFT_BORDER, plat::LoadString(IDS_TOP));
        SetDlgItemText(IDC_RIGHT_BORDER, plat::LoadString(IDS_BOTTOM));
    }
    m_data.chosen = 1;
    return plat::DialogBase::OnInitDialog();
}

void CFixedBorderDlg::DoDataExchange(plat::DataExchange& dx)
{
    if (dx.SaveAndValidate())
        m_data.chosen = CheckedRadio(*this, {IDC_LEFT_BORDER, IDC_RIGHT_BORDER});
    else
        CheckRadio(*this, {IDC_LEFT_BORDER, IDC_RIGHT_BORDER}, m_data.chosen);
}

// ---- Legend text dialogs ----

C2DLegendTextDlg::C2DLegendTextDlg(unsigned templateId, bool noSelection, int& scope, QWidget* parent)
    : plat::DialogBase(templateId, parent), m_noSelection(noSelection), m_scope(scope)
{
}

bool C2DLegendTextDlg::OnInitDialog()
{
    const bool result = plat::DialogBase::OnInitDialog();
    if (m_noSelection)
        EnableDlgItem(IDC_SELECTED_GRAPHS, false);
    return result;
}

void C2DLegendTextDlg::DoDataExchange(plat::DataExchange& dx)
{
    if (dx.SaveAndValidate())
        m_scope = CheckedRadio(*this, {IDC_SELECTED_GRAPHS, IDC_ALL_GRAPHS});
    else
        CheckRadio(*this, {IDC_SELECTED_GRAPHS, IDC_ALL_GRAPHS}, m_scope);
}

C2DReplaceDlg::C2DReplaceDlg(ReplaceDialogData& data, QWidget* parent)
    : C2DLegendTextDlg(IDD_REPLACE, data.noSelection, data.scope, parent), m_data(data)
{
    setWindowTitle("Replace");
    auto* layout = new QVBoxLayout(this);
    AddEdit(*this, layout, IDC_FIND, "Find what:");
    AddEdit(*this, layout, IDC_REPLACE_WITH, "Replace with:");
    layout->addWidget(AddControl(IDC_MATCH_CASE, new QCheckBox("&Match case", this)));
    AddScope(*this, layout);
    AddOkCancelButtons();
}

void C2DReplaceDlg::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_FIND, m_data.find);
    plat::DDX_Text(dx, IDC_REPLACE_WITH, m_data.replace);
    plat::DDX_Check(dx, IDC_MATCH_CASE, m_data.matchCase);
    C2DLegendTextDlg::DoDataExchange(dx);
}

C2DAffixDlg::C2DAffixDlg(unsigned templateId, AffixDialogData& data, QWidget* parent)
    : C2DLegendTextDlg(templateId, data.noSelection, data.scope, parent),
      m_editId(templateId == IDD_ADD_PREFIX ? IDC_PREFIX : IDC_SUFFIX), m_data(data)
{
    const bool prefix = templateId == IDD_ADD_PREFIX;
    setWindowTitle(prefix ? "Add Prefix" : "Add Suffix");
    auto* layout = new QVBoxLayout(this);
    AddEdit(*this, layout, m_editId, prefix ? "Prefix:" : "Suffix:");
    AddScope(*this, layout);
    AddOkCancelButtons();
}

void C2DAffixDlg::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, m_editId, m_data.text);
    C2DLegendTextDlg::DoDataExchange(dx);
}

// ---- C2DGraphSubSetDlg ----

C2DGraphSubSetDlg::C2DGraphSubSetDlg(SubSetDialogData& data, QWidget* parent)
    : plat::DialogBase(IDD_GRAPH_SUBSET, parent), m_data(data)
{
    setWindowTitle("Y-Axes");
    auto* layout = new QVBoxLayout(this);
    m_list = AddControl(IDC_SUBSETS, new QListWidget(this));
    m_list->setSortingEnabled(true);
    layout->addWidget(m_list);
    AddOkCancelButtons();
}

bool C2DGraphSubSetDlg::OnInitDialog()
{
    for (C2DGraphSubSet* subset : m_data.candidates) {
        auto* item = new QListWidgetItem(QString::fromStdString(subset->GetAxisQuantity()));
        item->setData(Qt::UserRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(subset)));
        m_list->addItem(item);
    }
    return plat::DialogBase::OnInitDialog();
}

void C2DGraphSubSetDlg::OnOK()
{
    if (QListWidgetItem* item = m_list->currentItem(); item && item->isSelected())
        m_data.chosen = reinterpret_cast<C2DGraphSubSet*>(item->data(Qt::UserRole).value<quintptr>());
    EndDialog(IDOK);
}

// ---- CLabelsDlg ----

CLabelsDlg::CLabelsDlg(LabelsDialogData& data, QWidget* parent) : plat::DialogBase(IDD_LABELS, parent), m_data(data)
{
    setWindowTitle("Labels");
    auto* layout = new QVBoxLayout(this);
    m_list = AddControl(IDC_LABELS, new QTreeWidget(this));
    m_list->setRootIsDecorated(false);
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({"Name"});
    m_list->header()->setStretchLastSection(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_list);
    AddOkCancelButtons();
}

bool CLabelsDlg::OnInitDialog()
{
    CLabelManager* manager = m_data.manager;
    if (!manager && m_data.parent)
        manager = m_data.parent->GetManager();
    if (manager) {
        for (int i = 0; i < manager->GetLabelCount(); ++i) {
            CLabel* label = manager->GetLabel(i);
            if (m_data.parent && label->GetParentLabel() != m_data.parent)
                continue;
            if (label->GetName().empty())
                continue;
            auto* item = new QTreeWidgetItem(m_list, {QString::fromStdString(label->GetName())});
            item->setCheckState(0, label->IsVisible() ? Qt::Checked : Qt::Unchecked);
            item->setToolTip(0, item->text(0));
            item->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(label)));
        }
    }
    m_data.manager = manager;
    return plat::DialogBase::OnInitDialog();
}

void CLabelsDlg::OnOK()
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        auto* label = reinterpret_cast<CLabel*>(item->data(0, Qt::UserRole).value<quintptr>());
        const bool checked = item->checkState(0) == Qt::Checked;
        if (checked != label->IsVisible() && m_data.manager)
            m_data.manager->ShowLabel(label, checked);
    }
    EndDialog(IDOK);
}

// ---- Running ----

int RunGraphDialogWidget(GraphDialogRequest& request)
{
    return std::visit(
        [&request](auto* data) -> int {
            using Data = std::remove_pointer_t<decltype(data)>;
            if constexpr (std::is_same_v<Data, FixedBorderDialogData>) {
                CFixedBorderDlg dialog(*data);
                return dialog.DoModal();
            } else if constexpr (std::is_same_v<Data, ReplaceDialogData>) {
                C2DReplaceDlg dialog(*data);
                return dialog.DoModal();
            } else if constexpr (std::is_same_v<Data, AffixDialogData>) {
                C2DAffixDlg dialog(request.dialogId, *data);
                return dialog.DoModal();
            } else if constexpr (std::is_same_v<Data, SubSetDialogData>) {
                C2DGraphSubSetDlg dialog(*data);
                return dialog.DoModal();
            } else if constexpr (std::is_same_v<Data, LabelsDialogData>) {
                CLabelsDlg dialog(*data);
                return dialog.DoModal();
            } else {
                return RunExchangeDialog(request.dialogId, *data);
            }
        },
        request.data);
}
