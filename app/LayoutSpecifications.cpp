/*
 * Runs a property-sheet page on which the user names a process, picks a mill type and chooses a
 * layout file of that type. Activating the page checks which types have layouts, fills the list,
 * reads the chosen layout's description and proposes a process name; changing the type repeats all
 * but the check. The type's file suffix, set while the list is filled, is what the later steps
 * build layout paths and process names from, so filling comes first. OK turns the controls into a
 * layout path and a process path, and clears the page's error state only when both are settled.
 */
#include "app/LayoutSpecifications.h"

#include "app/FileManagementDialogs.h"
#include "app/TextFormat.h"

#include "model/Layout.h"
#include "model/base/Helpers.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/DataExchange.h"
#include "settings/ZorSettings.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kNoLayouts = 174;
constexpr unsigned kProcessExists = 32830;
constexpr unsigned kDefaultProcessName = 662;
constexpr unsigned kProcessNameNeeded = 62900;
constexpr std::size_t kMaxLayoutName = 256;

std::string ProcessesFolder()
{
    // Without settings the folder is an empty string, so callers get a path built on an empty
    // folder instead of a failure.
    const CZorSettings* settings = GetZorSettings();
    return settings ? settings->GetRegistrySettings().GetProcessesFolder() : std::string();
}

} // namespace

CLayoutSpecifications::CLayoutSpecifications() : CZorTabPage(IDD)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Name", this));
    layout->addWidget(AddControl(IDC_NAME, new QLineEdit(this)));
    auto* group = new QGroupBox("Layout specification ", this);
    auto* inner = new QVBoxLayout(group);
    auto* types = new QHBoxLayout();
    types->addWidget(AddControl(IDC_WIRE_ROD, new QRadioButton("WIRE ROD", group)));
    types->addWidget(AddControl(IDC_BAR, new QRadioButton("BAR", group)));
    inner->addLayout(types);
    auto* list = AddControl(IDC_LAYOUTS, new QComboBox(group));
    inner->addWidget(list);
    inner->addWidget(new QLabel("Description", group));
    auto* description = AddControl(IDC_DESCRIPTION, new QPlainTextEdit(group));
    description->setReadOnly(true);
    inner->addWidget(description);
    layout->addWidget(group);

    OnCommand(IDC_WIRE_ROD, [this] { OnMillTypeChanged(); });
    OnCommand(IDC_BAR, [this] { OnMillTypeChanged(); });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so code
    // that refills the list has to call OnLayoutSelected itself.
    QObject::connect(list, &QComboBox::activated, this, [this](int) { OnLayoutSelected(); });
}

namespace {

// Whether New Process can set up a process from the layout file: a mill, and a wire-rod line with
// its roller conveyor (as the layout's own check, without its messages).
bool CanMakeProcess(const std::string& path)
{
    CLayout layout;
    if (!layout.LoadFromFile(path) || !layout.FindDescendantOfClass(ElementKind::StandGroupBase))
        return false;
    // A bar layout needs no more than the stand group found above; a wire-rod layout needs the
    // Stelmor element too, and a layout of another type is refused.
    return layout.GetLayoutType() == LayoutBar ||
           (layout.GetLayoutType() == LayoutWireRod && layout.FindDescendantOfClass(ElementKind::Stelmor));
}

} // namespace

int& CLayoutSpecifications::MillType()
{
    // One value shared by all instances of the page and kept for the life of the program, so a
    // reopened page starts with the type chosen last. -1 means that nothing has been chosen yet.
    static int millType = -1;
    return millType;
}

bool CLayoutSpecifications::OnInitDialog()
{
    if (MillType() == -1)
        MillType() = LayoutWireRod;
    SetPageTitle(m_pageTitle);
    UpdateData(false);
    return true;
}

void CLayoutSpecifications::DoDataExchange(plat::DataExchange& dx)
{
    auto* list = ControlAs<QComboBox>(IDC_LAYOUTS);
    if (dx.SaveAndValidate()) {
        // An empty list has index -1 and gives an empty layout name.
        m_layoutName = list->currentIndex() >= 0 ? list->currentText().toStdString() : std::string();
        // With neither button checked the mill type stays as it was.
        if (IsDlgButtonChecked(IDC_WIRE_ROD))
            MillType() = LayoutWireRod;
        else if (IsDlgButtonChecked(IDC_BAR))
            MillType() = LayoutBar;
    } else {
        // A name that is not in the list gives -1 from findText, which leaves the list with no
        // selection.
        list->setCurrentIndex(list->findText(QString::fromStdString(m_layoutName)));
        CheckDlgButton(IDC_WIRE_ROD, MillType() == LayoutWireRod ? 1 : 0);
        CheckDlgButton(IDC_BAR, MillType() == LayoutBar ? 1 : 0);
    }
    plat::DDX_Text(dx, IDC_NAME, m_processName);
}

bool CLayoutSpecifications::CheckLayoutsAvailable()
{
    const std::string folder = LayoutsFolder();
    auto anyOf = [&folder](int type) {
        std::string pattern = "*";
        pattern += GetLayoutFileSuffix(type);
        return FolderExists(folder, pattern);
    };
    const bool wire = anyOf(LayoutWireRod);
    const bool bar = anyOf(LayoutBar);
    // When just one type has layouts the mill type is moved to it, so that the list is not filled
    // for a type whose button is disabled below. With both present the earlier choice stands.
    if (bar && !wire)
        MillType() = LayoutBar;
    else if (wire && !bar)
        MillType() = LayoutWireRod;
    EnableDlgItem(IDC_WIRE_ROD, wire);
    EnableDlgItem(IDC_BAR, bar);
    if (!wire && !bar) {
        plat::MessageBox(kNoLayouts, MB_OK | MB_ICONEXCLAMATION);
        if (plat::PropertySheet* sheet = GetSheet())
            sheet->EndDialog(IDCANCEL);
        return false;
    }
    return true;
}

void CLayoutSpecifications::FillLayoutList()
{
    m_layoutFileSuffix = GetLayoutFileSuffix(MillType() == LayoutBar ? LayoutBar : LayoutWireRod);
    m_suffixLength = static_cast<int>(m_layoutFileSuffix.size());
    auto* list = ControlAs<QComboBox>(IDC_LAYOUTS);
    list->clear();
    const std::vector<std::string> names = ListFileNames(LayoutsFolder(), m_layoutFileSuffix);
    for (const std::string& name : names)
        list->addItem(QString::fromStdString(name));
    // The first layout offered is one a process can be made of (the shipped mill of the type), not
    // merely the first by name.
    int first = list->count() > 0 ? 0 : -1;
    // The names and the list entries share one order, so an index into one serves the other. Each
    // candidate is loaded from disk until one passes: if the first of three fails and the second
    // passes, entry 1 is selected. If none passes, entry 0 stays selected.
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        if (CanMakeProcess(
                CombinePath(LayoutsFolder(), names[static_cast<std::size_t>(i)] + m_layoutFileSuffix))) {
            first = i;
            break;
        }
    }
    list->setCurrentIndex(first);
}

void CLayoutSpecifications::OnLayoutSelected()
{
    auto* list = ControlAs<QComboBox>(IDC_LAYOUTS);
    if (list->currentIndex() < 0)
        return;
    m_layoutName = list->currentText().toStdString().substr(0, kMaxLayoutName);
    m_layoutDescription =
        ReadFileDescription(CombinePath(LayoutsFolder(), m_layoutName + m_layoutFileSuffix));
    SetDlgItemText(IDC_DESCRIPTION, m_layoutDescription);
}

// Without the check this gives a path from MakeUniqueFileName and asks nothing; with it, the exact
// path, or an empty string when the user declines to replace an existing file.
std::string CLayoutSpecifications::MakeProcessFileName(const std::string& name, bool check,
                                                       std::optional<FileStamp>* asked) const
{
    // Drops the four characters of the layout extension and keeps the rest as a type mark: with a
    // suffix "-ab.lay", the name "P" becomes "P-ab.prj".
    const std::string suffix = m_layoutFileSuffix.size() > 4
                                   ? m_layoutFileSuffix.substr(0, m_layoutFileSuffix.size() - 4)
                                   : std::string();
    const std::string base = CombinePath(ProcessesFolder(), name + suffix);
    if (!check)
        return MakeUniqueFileName(base, "prj");
    const std::string path = base + ".prj";
    std::error_code error;
    if (!fs::exists(path, error))
        return path;
    // Yes gives up the file as it is while asked, not a change made during the question.
    if (asked)
        *asked = FileStamp::Of(path);
    // No and Cancel count alike: both give the empty path that OnOK takes as a refusal.
    return plat::MessageBox(kProcessExists, MB_YESNOCANCEL | MB_ICONQUESTION) == IDYES ? path : std::string();
}

std::string CLayoutSpecifications::DefaultProcessName() const
{
    const std::string path = MakeProcessFileName(plat::LoadString(kDefaultProcessName), false);
    const std::string file = GetFileNameFromPath(path);
    // The process extension is as long as the layout extension, so cutting the layout suffix's
    // length takes off the type mark and the extension together: 7 characters off a 12-character
    // file name leave 5. The bounds keep the cut within the file name.
    const std::size_t cut = std::min(file.size(), static_cast<std::size_t>(std::max(m_suffixLength, 0)));
    return file.substr(0, file.size() - cut);
}

// Starts afresh at each activation, so a process name typed earlier gives way to a new proposal.
// The final UpdateData(false) must follow the other steps, since it shows the members they set.
bool CLayoutSpecifications::OnSetActive()
{
    m_layoutName.clear();
    m_layoutDescription.clear();
    SetDlgItemText(IDC_DESCRIPTION, std::string());
    if (!CheckLayoutsAvailable())
        return false;
    FillLayoutList();
    OnLayoutSelected();
    m_processName = DefaultProcessName();
    UpdateData(false);
    return true;
}

void CLayoutSpecifications::OnMillTypeChanged()
{
    // Reads the clicked button into the mill type before the list is filled by it. The process
    // name read along with it is replaced below.
    UpdateData(true);
    FillLayoutList();
    m_processName = DefaultProcessName();
    OnLayoutSelected();
    UpdateData(false);
}

void CLayoutSpecifications::OnOK()
{
    if (!UpdateData(true))
        return;
    // The error is set before the checks, so every early return below leaves the page in error; a
    // path that was accepted is what clears it.
    SetError(true);
    m_layoutFilePath = CombinePath(LayoutsFolder(), m_layoutName + m_layoutFileSuffix);
    // A name that cannot make the process's file is told, and the name is where the user mends it.
    // Blanks alone name no file a user could find again.
    if (m_processName.find_first_not_of(" \t") == std::string::npos) {
        plat::MessageBox(kProcessNameNeeded, MB_OK);
        plat::FocusControl(Control(IDC_NAME));
        return;
    }
    if (CheckNameCharacters(m_processName)) {
        plat::FocusControl(Control(IDC_NAME));
        return;
    }
    // Forgets the stamp of an earlier OK. It is set again only if the file exists and the user is
    // asked about it.
    m_processFileAsAsked.reset();
    m_processFilePath = MakeProcessFileName(m_processName, true, &m_processFileAsAsked);
    if (!m_processFilePath.empty())
        SetError(false);
}
