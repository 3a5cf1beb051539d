#include "app/FolderPages.h"

#include "app/FileManagementDialogs.h"

#include "dialogs/FolderDialog.h"
#include "model/base/Helpers.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "settings/ZorSettings.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr unsigned kFileType = 247;
constexpr unsigned kLocation = 248;
constexpr unsigned kBrowsePrompt = 249;
constexpr unsigned kFolderNotFound = 163;
constexpr unsigned kNoProcessFile = 1055;
constexpr unsigned kWorkingFolderMissing[] = {760, 761, 183, 184};

bool IsFolder(const std::string& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

std::string WithoutTrailingSeparators(std::string path)
{
    while (path.size() > 1 && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    return path;
}

} // namespace

// CFolderLocationPage -----------------------------------------------------------------------------

CFolderLocationPage::CFolderLocationPage(unsigned templateId, std::vector<unsigned> rowNameIds)
    : CZorTabPage(templateId), m_rowNameIds(std::move(rowNameIds))
{
    auto* layout = new QVBoxLayout(this);
    auto* list = AddControl(IDC_FOLDERS, new QTreeWidget(this));
    list->setRootIsDecorated(false);
    // Room for the folder names a user reads here.
    list->setMinimumWidth(list->fontMetrics().averageCharWidth() * 80);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(list);
    auto* row = new QHBoxLayout();
    row->addWidget(AddControl(IDC_PATH, new QLineEdit(this)), 1);
    row->addWidget(AddControl(IDC_BROWSE, new QPushButton("Browse...", this)));
    layout->addLayout(row);
    layout->addWidget(AddControl(IDC_SET_PATH_TO_ALL, new QPushButton("&Set path to all locations", this)));

    OnCommand(IDC_BROWSE, [this] { OnBrowse(); });
    OnCommand(IDC_SET_PATH_TO_ALL, [this] { OnSetPathToAll(); });
    for (unsigned id : {IDC_BROWSE, IDC_SET_PATH_TO_ALL})
        OnUpdateCommandUI(id, [this](plat::CmdUI& ui) { ui.Enable(m_selected >= 0); });
    QObject::connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, this,
                     [this](QTreeWidgetItem*, int) { OnBrowse(); });
}

bool CFolderLocationPage::OnInitDialog()
{
    CZorTabPage::OnInitDialog();
    SetPageTitle(m_title);
    auto* list = ControlAs<QTreeWidget>(IDC_FOLDERS);
    list->setHeaderLabels({QString::fromStdString(plat::LoadString(kFileType)),
                           QString::fromStdString(plat::LoadString(kLocation))});
    list->header()->resizeSection(0, 120);
    FillList();
    list->resizeColumnToContents(0);
    list->header()->resizeSection(0, std::max(list->header()->sectionSize(0), 120));
    UpdateDialogControls(*this, false);
    UpdateData(false);
    return true;
}

void CFolderLocationPage::DoDataExchange(plat::DataExchange& dx)
{
    CZorTabPage::DoDataExchange(dx);
    plat::DDX_Text(dx, IDC_PATH, m_path);
}

void CFolderLocationPage::FillList()
{
    auto* list = ControlAs<QTreeWidget>(IDC_FOLDERS);
    QSignalBlocker block(list);
    list->clear();
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        if (i < m_locations.size())
            m_locations[i] = WithoutTrailingSeparators(m_locations[i]);
        const std::string location = i < m_locations.size() ? m_locations[i] : std::string();
        list->addTopLevelItem(
            new QTreeWidgetItem({QString::fromStdString(m_names[i]), QString::fromStdString(location)}));
    }
    if (QTreeWidgetItem* item = list->topLevelItem(m_selected))
        item->setSelected(true);
}

void CFolderLocationPage::SelectRow(int row)
{
    auto* list = ControlAs<QTreeWidget>(IDC_FOLDERS);
    list->clearSelection();
    if (QTreeWidgetItem* item = list->topLevelItem(row)) {
        item->setSelected(true);
        list->setCurrentItem(item);
    }
}

void CFolderLocationPage::SetLocation(int row, const std::string& location)
{
    if (row < 0 || row >= static_cast<int>(m_locations.size()))
        return;
    m_locations[static_cast<std::size_t>(row)] = location;
    if (QTreeWidgetItem* item = ControlAs<QTreeWidget>(IDC_FOLDERS)->topLevelItem(row))
        item->setText(1, QString::fromStdString(location));
}

void CFolderLocationPage::OnSelectionChanged()
{
    CommitEditedPath();
    auto* list = ControlAs<QTreeWidget>(IDC_FOLDERS);
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    m_selected = selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.front());
    if (m_selected >= 0 && m_selected < static_cast<int>(m_locations.size())) {
        m_path = m_locations[static_cast<std::size_t>(m_selected)];
        SetDlgItemText(IDC_PATH, m_path);
    }
    UpdateDialogControls(*this, false);
}

unsigned CFolderLocationPage::BrowseFlags() const
{
    return plat::BIF_NEWDIALOGSTYLE;
}

void CFolderLocationPage::OnBrowse()
{
    UpdateData(true);
    if (m_selected < 0 || m_selected >= static_cast<int>(m_locations.size()))
        return;
    const auto row = static_cast<std::size_t>(m_selected);
    const std::string name = row < m_rowNameIds.size() ? plat::LoadString(m_rowNameIds[row]) : std::string();
    CFolderDialog dialog(m_locations[row], plat::LoadStringFilled(kBrowsePrompt, {name}), BrowseFlags(),
                         this);
    if (dialog.DoModal() == IDOK) {
        m_locations[row] = dialog.GetFolderPath();
        m_path = m_locations[row];
        UpdateData(false);
    }
    FillList();
}

void CFolderLocationPage::FocusPath()
{
    auto* edit = ControlAs<QLineEdit>(IDC_PATH);
    edit->setFocus();
    edit->selectAll();
}

// CDlgProjectSetting ------------------------------------------------------------------------------

CDlgProjectSetting::CDlgProjectSetting(bool checkProcessFiles, unsigned templateId)
    : CFolderLocationPage(templateId, {116, 372, 779, 780}), m_checkProcessFiles(checkProcessFiles)
{
}

unsigned CDlgProjectSetting::BrowseFlags() const
{
    unsigned flags = CFolderLocationPage::BrowseFlags();
    if (m_selected == 1 && !m_allowNewFolder)
        flags |= plat::BIF_NONEWFOLDERBUTTON;
    return flags;
}

void CDlgProjectSetting::CommitEditedPath()
{
    if (!UpdateData(true))
        return;
    if (!m_path.empty() && m_selected >= 0)
        SetLocation(m_selected, m_path);
}

void CDlgProjectSetting::OnSetPathToAll()
{
    if (m_selected < 0 || m_selected >= static_cast<int>(m_locations.size()))
        return;
    UpdateData(true);
    const std::string location = m_locations[static_cast<std::size_t>(m_selected)];
    for (std::string& other : m_locations)
        other = location;
    FillList();
}

bool CDlgProjectSetting::ValidateFolders()
{
    for (std::size_t i = 0; i < std::size(kWorkingFolderMissing); ++i) {
        if (i >= m_locations.size() || !IsFolder(m_locations[i])) {
            plat::MessageBox(kWorkingFolderMissing[i], MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    if (m_checkProcessFiles &&
        !FolderExists(m_locations[1], SuffixPattern(GetProjectFileSuffix(LayoutBar))) &&
        !FolderExists(m_locations[1], SuffixPattern(GetProjectFileSuffix(LayoutWireRod)))) {
        plat::MessageBox(kNoProcessFile, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

bool CDlgProjectSetting::OnKillActive()
{
    if (!UpdateData(true))
        return false;
    if (m_selected >= 0)
        SetLocation(m_selected, m_path);
    FillList();
    if (!ValidateFolders())
        return false;
    // The Selection page lists the processes of the folder chosen here.
    if (CZorSettings* settings = GetZorSettings()) {
        std::vector<std::string> names;
        std::vector<std::string> locations;
        settings->GetRegistrySettings().GetWorkingFolders(names, locations);
        if (locations.size() > 1) {
            locations[1] = m_locations[1];
            settings->GetRegistrySettings().SetWorkingFolders(names, locations);
        }
    }
    return CZorTabPage::OnKillActive();
}

void CDlgProjectSetting::OnOK()
{
    if (!UpdateData(true))
        return;
    CommitEditedPath();
    FillList();
    // A folder that does not exist keeps the sheet open on this page.
    SetError(!ValidateFolders());
}

// CGlobalSettingPage ------------------------------------------------------------------------------

CGlobalSettingPage::CGlobalSettingPage(unsigned templateId)
    : CFolderLocationPage(templateId, {778, 781, 950, 377, 373})
{
}

bool CGlobalSettingPage::CheckFolder(const std::string& path) const
{
    if (IsFolder(path))
        return true;
    plat::MessageBox(plat::LoadStringFilled(kFolderNotFound, {path}), MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CGlobalSettingPage::CommitEditedPath()
{
    if (m_selected < 0 || !UpdateData(true))
        return;
    if (m_path.empty() || !CheckFolder(m_path))
        return;
    SetLocation(m_selected, m_path);
}

void CGlobalSettingPage::OnSetPathToAll()
{
    if (m_selected < 0)
        return;
    UpdateData(true);
    if (!CheckFolder(m_path))
        return;
    for (std::string& location : m_locations)
        location = m_path;
    FillList();
}

void CGlobalSettingPage::OnOK()
{
    if (!UpdateData(true) || m_path.empty())
        return;
    if (!CheckFolder(m_path)) {
        SetError(true);
        FocusPath();
        return;
    }
    SetError(false);
    // A path typed while no row is selected belongs to no folder and is left alone.
    if (m_selected >= 0 && m_selected < static_cast<int>(m_locations.size()) &&
        m_locations[static_cast<std::size_t>(m_selected)] != m_path)
        SetLocation(m_selected, m_path);
}
