#include "app/FileManagementDialogs.h"

#include "app/TextFormat.h"

#include "model/Layout.h"
#include "model/base/Helpers.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/core/PrintfText.h"
#include "platform/files/FileIo.h"
#include "settings/ZorSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kAskDelete = 953;
constexpr unsigned kNoLayouts = 174;
constexpr std::size_t kMaxLayoutName = 255;

// "WIRE ROD" and "BAR" side by side, for the dialogs' radio groups.
QHBoxLayout* AddTypeButtons(plat::DialogBase& dialog, QWidget* parent, unsigned wireId, unsigned barId)
{
    auto* row = new QHBoxLayout();
    row->addWidget(dialog.AddControl(wireId, new QRadioButton("WIRE ROD", parent)));
    row->addWidget(dialog.AddControl(barId, new QRadioButton("BAR", parent)));
    return row;
}

} // namespace

std::vector<std::string> ListFileNames(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> names;
    if (folder.empty() || suffix.empty())
        return names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        if (file.size() > suffix.size() && EndsWith(file, suffix) && !it->is_directory(error))
            names.emplace_back(file.begin(), file.end() - static_cast<std::ptrdiff_t>(suffix.size()));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string SuffixPattern(const std::string& suffix)
{
    std::string pattern = "*";
    pattern += suffix;
    return pattern;
}

std::string ReadFileDescription(const std::string& path)
{
    CLayout layout;
    return layout.LoadFromFile(path) ? layout.GetDescription() : std::string();
}

// CDlgZorDeleteFiles ------------------------------------------------------------------------------

CDlgZorDeleteFiles::CDlgZorDeleteFiles(unsigned templateId, QWidget* parent)
    : plat::DialogBase(templateId, parent)
{
    setWindowTitle(templateId == IDD_DELETE_LAYOUTS ? "Delete Layouts" : "Delete Processes");
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(AddTypeButtons(*this, this, IDC_WIRE_ROD, IDC_BAR));
    auto* list = AddControl(IDC_FILES, new QListWidget(this));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSortingEnabled(true);
    layout->addWidget(list);
    layout->addWidget(new QLabel("Description", this));
    auto* description = AddControl(IDC_DESCRIPTION, new QPlainTextEdit(this));
    description->setReadOnly(true);
    description->setEnabled(false);
    layout->addWidget(description);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(AddControl(IDC_DELETE, new QPushButton("Delete", this)));
    buttons->addStretch();
    auto* close = AddControl(IDOK, new QPushButton("Close", this));
    close->setDefault(true);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    OnCommand(IDC_WIRE_ROD, [this] { OnTypeChanged(); });
    OnCommand(IDC_BAR, [this] { OnTypeChanged(); });
    OnCommand(IDC_DELETE, [this] { OnDelete(); });
    auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), list, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(del, &QShortcut::activated, this, [this] { OnDelete(); });
    QObject::connect(list, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });

    OnUpdateCommandUI(IDC_DELETE, [list](plat::CmdUI& ui) { ui.Enable(!list->selectedItems().isEmpty()); });
    OnUpdateCommandUI(IDC_WIRE_ROD, [this](plat::CmdUI& ui) {
        ui.Enable(FolderExists(m_folder, SuffixPattern(GetFileSuffix(LayoutWireRod))));
    });
    OnUpdateCommandUI(IDC_BAR, [this](plat::CmdUI& ui) {
        ui.Enable(FolderExists(m_folder, SuffixPattern(GetFileSuffix(LayoutBar))));
    });
}

std::string CDlgZorDeleteFiles::GetFileSuffix(int millType) const
{
    if (millType != LayoutWireRod && millType != LayoutBar)
        return std::string();
    return m_fileKind == 0 ? GetProjectFileSuffix(millType) : GetLayoutFileSuffix(millType);
}

std::string CDlgZorDeleteFiles::GetFileSuffix() const
{
    return GetFileSuffix(m_millType);
}

bool CDlgZorDeleteFiles::OnInitDialog()
{
    m_cache.clear();
    ChooseInitialType();
    FillFileList();
    UpdateData(false);
    UpdateDialogControls(*this, false);
    return true;
}

void CDlgZorDeleteFiles::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Radio(dx, IDC_WIRE_ROD, m_millType);
    plat::DDX_Text(dx, IDC_DESCRIPTION, m_description);
}

void CDlgZorDeleteFiles::ChooseInitialType()
{
    m_millType = -1;
    if (FolderExists(m_folder, SuffixPattern(GetFileSuffix(LayoutWireRod))))
        m_millType = LayoutWireRod;
    else if (FolderExists(m_folder, SuffixPattern(GetFileSuffix(LayoutBar))))
        m_millType = LayoutBar;
}

void CDlgZorDeleteFiles::FillFileList()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto* list = ControlAs<QListWidget>(IDC_FILES);
    list->clear();
    const std::string suffix = GetFileSuffix();
    for (const std::string& name : ListFileNames(m_folder, suffix)) {
        const std::string path = CombinePath(m_folder, name + suffix);
        // The open file by whatever path it was opened (a ".." after a link among them).
        if (!m_excludedPath.empty() && plat::SamePath(path, m_excludedPath))
            continue;
        auto* item = new QListWidgetItem(QString::fromStdString(name));
        item->setData(Qt::UserRole, QString::fromStdString(path));
        list->addItem(item);
        // What the user is shown is what a deletion may take: a file changed since is asked about.
        m_listed.Renew(path);
    }
    QApplication::restoreOverrideCursor();
}

std::string CDlgZorDeleteFiles::GetFileDescription(const std::string& path)
{
    SZorFileCache& entry = m_cache[path];
    if (!entry.read) {
        entry.description = ReadFileDescription(path);
        entry.read = true;
    }
    return entry.description;
}

void CDlgZorDeleteFiles::OnSelectionChanged()
{
    if (!UpdateData(true))
        return;
    m_description.clear();
    auto* list = ControlAs<QListWidget>(IDC_FILES);
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected()) {
            m_description = GetFileDescription(list->item(row)->data(Qt::UserRole).toString().toStdString());
            break;
        }
    }
    UpdateData(false);
    UpdateDialogControls(*this, false);
}

void CDlgZorDeleteFiles::OnTypeChanged()
{
    if (!UpdateData(true))
        return;
    FillFileList();
    m_description.clear();
    UpdateData(false);
    UpdateDialogControls(*this, false);
}

void CDlgZorDeleteFiles::OnDelete()
{
    auto* list = ControlAs<QListWidget>(IDC_FILES);
    std::vector<QListWidgetItem*> selected;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected())
            selected.push_back(list->item(row));
    }
    if (selected.empty())
        return;
    const std::string text =
        plat::Printf(plat::LoadString(kAskDelete), static_cast<int>(selected.size()));
    if (plat::MessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Each file with the check made right before its removal; one that stays is told by the check
    // (a refusal with the system's reason), and the others go on.
    for (QListWidgetItem* item : selected) {
        const std::string path = item->data(Qt::UserRole).toString().toStdString();
        m_listed.Remove(path);
        m_cache.erase(path);
    }
    FillFileList();
    m_description.clear();
    UpdateData(false);
    UpdateDialogControls(*this, false);
}

// CDlgLayoutOpen ----------------------------------------------------------------------------------

CDlgLayoutOpen::CDlgLayoutOpen(QWidget* parent) : plat::DialogBase(IDD, parent)
{
    setWindowTitle("Open Mill Layout");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Type and name ", this);
    auto* inner = new QVBoxLayout(group);
    inner->addLayout(AddTypeButtons(*this, group, IDC_WIRE_ROD, IDC_BAR));
    auto* combo = AddControl(IDC_LAYOUTS, new QComboBox(group));
    inner->addWidget(combo);
    layout->addWidget(group);
    layout->addWidget(new QLabel("Description", this));
    auto* description = AddControl(IDC_DESCRIPTION, new QPlainTextEdit(this));
    description->setReadOnly(true);
    layout->addWidget(description);
    AddOkCancelButtons();

    OnCommand(IDC_WIRE_ROD, [this] { OnTypeChanged(); });
    OnCommand(IDC_BAR, [this] { OnTypeChanged(); });
    QObject::connect(combo, &QComboBox::activated, this, [this](int) {
        OnLayoutSelected();
        UpdateDialogControls(*this, false);
    });
    OnUpdateCommandUI(IDOK, [this](plat::CmdUI& ui) { ui.Enable(!m_layoutName.empty()); });
}

int& CDlgLayoutOpen::MillType()
{
    static int millType = -1;
    return millType;
}

bool CDlgLayoutOpen::OnInitDialog()
{
    if (MillType() == -1)
        MillType() = LayoutWireRod;
    if (!CheckLayoutsAvailable())
        return true;
    FillLayoutList();
    OnLayoutSelected();
    UpdateData(false);
    UpdateDialogControls(*this, false);
    return true;
}

void CDlgLayoutOpen::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Radio(dx, IDC_WIRE_ROD, MillType());
}

bool CDlgLayoutOpen::CheckLayoutsAvailable()
{
    const std::string folder = LayoutsFolder();
    if (FolderExists(folder, SuffixPattern(GetLayoutFileSuffix(LayoutWireRod))) ||
        FolderExists(folder, SuffixPattern(GetLayoutFileSuffix(LayoutBar))))
        return true;
    plat::MessageBox(kNoLayouts, MB_OK);
    EndDialog(IDCANCEL);
    return false;
}

void CDlgLayoutOpen::FillLayoutList()
{
    m_suffix = GetLayoutFileSuffix(MillType() == LayoutBar ? LayoutBar : LayoutWireRod);
    auto* combo = ControlAs<QComboBox>(IDC_LAYOUTS);
    combo->clear();
    for (const std::string& name : ListFileNames(LayoutsFolder(), m_suffix))
        combo->addItem(QString::fromStdString(name));
    if (combo->count() > 0)
        combo->setCurrentIndex(0);
}

void CDlgLayoutOpen::OnLayoutSelected()
{
    auto* combo = ControlAs<QComboBox>(IDC_LAYOUTS);
    if (combo->currentIndex() < 0)
        return;
    m_layoutName = combo->currentText().toStdString().substr(0, kMaxLayoutName);
    m_description = ReadFileDescription(CombinePath(LayoutsFolder(), m_layoutName + m_suffix));
    SetDlgItemText(IDC_DESCRIPTION, m_description);
}

void CDlgLayoutOpen::OnTypeChanged()
{
    m_layoutName.clear();
    m_description.clear();
    ControlAs<QComboBox>(IDC_LAYOUTS)->clear();
    UpdateData(true);
    FillLayoutList();
    OnLayoutSelected();
    SetDlgItemText(IDC_DESCRIPTION, m_description);
    UpdateData(false);
    UpdateDialogControls(*this, false);
}

void CDlgLayoutOpen::OnOK()
{
    UpdateData(true);
    m_layoutFilePath = CombinePath(LayoutsFolder(), m_layoutName + m_suffix);
    plat::DialogBase::OnOK();
}
