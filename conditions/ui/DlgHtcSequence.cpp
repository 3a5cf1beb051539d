#include "conditions/ui/DlgHtcSequence.h"

#include "conditions/ui/CondBase.h"
#include "conditions/ui/ConditionsBrowser.h"
#include "conditions/ui/DlgHtcSingle.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace ConditionSpace;

namespace {

constexpr unsigned kCannotSave = 2723;
constexpr unsigned kLengthMessage = 2798;
constexpr unsigned kSequenceCaption = 2795;
constexpr int kDisplayPrecision = 5;
constexpr unsigned kDatabaseTitle = 2761;
constexpr int kCopyToSequenceMenu = 2109;
// Heat conditions whose coefficient or emissivity is a constant or a table over temperature.
constexpr int kTimeIndependentFilter = 99;

} // namespace

CDlgHtcSequence::CDlgHtcSequence(QWidget* parent) : CConditionsDialog(IDD, parent)
{
    setWindowTitle("Time Sequences of Heat Transfer");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Name", this), 0, 0);
    grid->addWidget(AddControl(IDC_NAME, new QLineEdit(this)), 0, 1);
    grid->addWidget(new QLabel("Description", this), 1, 0, Qt::AlignTop);
    auto* description = new QPlainTextEdit(this);
    description->setTabChangesFocus(true);
    description->setFixedHeight(60);
    grid->addWidget(AddControl(IDC_DESCRIPTION, description), 1, 1);
    m_table = AddControl(IDC_TABLE, new CConditionTableEx(this));
    m_table->SetControlId(IDC_TABLE);
    m_table->setMinimumSize(320, 200);
    m_table->SetNotifyHandler([this](const plat::GridNotify& notify) { return OnTableNotify(notify); });
    grid->addWidget(m_table, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    grid->addLayout(buttons, 3, 0, 1, 2);
    AddOkCancelButtons(buttons);
}

bool CDlgHtcSequence::OnInitDialog()
{
    std::map<unsigned, bool> enabled;
    const plat::MenuItem menu = BuildPopupMenu(-1, enabled);
    m_table->RegisterMenuCommands(menu, enabled);
    m_table->SetLowerBoundMessage(plat::LoadString(kLengthMessage));
    m_table->SetLowerBoundOnly(m_lowerOnly0 != 0, 0);
    m_table->SetLowerBoundOnly(m_lowerOnly1 != 0, 1);
    m_table->SetBoundsInclusive(true, 0);
    // A length must be above its bound.
    m_table->SetBoundsInclusive(false, 1);
    FillTable();
    return CConditionsDialog::OnInitDialog();
}

void CDlgHtcSequence::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_NAME, m_name);
    plat::DDX_Text(dx, IDC_DESCRIPTION, m_description);
}

void CDlgHtcSequence::OnOK()
{
    if (!UpdateData(true))
        return;
    if (Values[SEQ_ALPHA].Intervals.empty()) {
        plat::MessageBox(kCannotSave, MB_OK);
        return;
    }
    EndDialog(IDOK);
}

void CDlgHtcSequence::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDlgHtcSequence::FillTable()
{
    const auto& intervals = Values[SEQ_ALPHA].Intervals;
    m_table->DeleteAllItems();
    m_table->SetColumnCount(3);
    m_table->SetRowCount(static_cast<int>(intervals.size()) + 1);
    m_table->SetFixedRowCount(1);
    m_table->SetFixedColumnCount(0);
    std::string lengthTitle = plat::LoadString(2788);
    if (const std::size_t at = lengthTitle.find(" ["); at != std::string::npos)
        lengthTitle.replace(at, 2, "\n[");
    m_table->SetItemText(0, 1, lengthTitle);
    m_table->SetItemText(0, 2, plat::LoadString(2789));
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        m_table->SetItemText(row, 0, std::to_string(row));
        m_table->SetItemState(row, 0, plat::GVIS_READONLY);
        SGridItemEx item;
        item.row = row;
        item.col = 1;
        item.mask = GVIF_VALUEINFO;
        item.valueInfo.kind = CELL_VALUE_REAL;
        item.valueInfo.precision = kDisplayPrecision;
        item.valueInfo.realValue = intervals[i].EndTime - intervals[i].BeginTime;
        item.valueInfo.check = m_lengthCheck;
        item.valueInfo.realMin = m_lengthLowerBound;
        m_table->SetItemEx(&item);
        m_table->SetItemText(row, 2, intervals[i].Name);
    }
    m_table->SetColumnWidth(0, 20);
    m_table->SetColumnWidth(1, 60);
    m_table->SetColumnWidth(2, std::max(80, m_table->viewport()->width() - 80));
    m_table->SetRowHeight(0, 2 * m_table->verticalHeader()->defaultSectionSize());
    m_table->SetFocusCell(-1, -1);
}

plat::MenuItem CDlgHtcSequence::BuildPopupMenu(int clickedRow, std::map<unsigned, bool>& enabled) const
{
    const int rows = m_table->GetRowCount();
    const bool clicked = clickedRow > 0;
    enabled.clear();
    // The copies from assemblies and the database arrive through the facade's browsers.
    enabled[ID_FROM_ACTIVE] = Facade && m_activeAssembly;
    enabled[ID_FROM_BROWSED] = Facade != nullptr;
    enabled[ID_FROM_DATABASE] = Facade != nullptr;
    enabled[ID_DELETE] = clicked;
    enabled[ID_MODIFY] = clicked;
    enabled[ID_UP] = clickedRow > 1 && rows > 2;
    enabled[ID_DOWN] = clicked && rows > 2 && clickedRow != rows - 1;
    using plat::MenuItem;
    return MenuItem::Popup("", {MenuItem::Popup(plat::LoadString(2784),
                                                {MenuItem::Command(ID_FROM_ACTIVE, plat::LoadString(2839)),
                                                 MenuItem::Command(ID_FROM_BROWSED, plat::LoadString(2832)),
                                                 MenuItem::Command(ID_FROM_DATABASE, plat::LoadString(2833))}),
                                MenuItem::Command(ID_DELETE, plat::LoadString(2785)),
                                MenuItem::Command(ID_MODIFY, plat::LoadString(2786)),
                                MenuItem::Command(ID_UP, plat::LoadString(2797)),
                                MenuItem::Command(ID_DOWN, plat::LoadString(2831))});
}

bool CDlgHtcSequence::OnTableNotify(const plat::GridNotify& notify)
{
    UpdateData(true);
    const int index = notify.row - 1;
    switch (notify.code) {
    case CTN_CONTEXTMENU: {
        std::map<unsigned, bool> enabled;
        const plat::MenuItem menu = BuildPopupMenu(notify.row, enabled);
        m_table->RegisterMenuCommands(menu, enabled);
        return true;
    }
    case CTN_DELETE:
    case ID_DELETE:
        if (notify.row >= 1)
            DeleteSequence(index);
        return true;
    case plat::GVN_ENDLABELEDIT: {
        auto* cell = dynamic_cast<TypedValueCell*>(m_table->GetCell(notify.row, 1));
        if (!cell)
            return true;
        SCellValueInfo info;
        cell->GetValueInfo(&info);
        ApplySequenceRow(Values, index, info.realValue, m_table->GetItemText(notify.row, 2));
        return true;
    }
    case ID_MODIFY:
        ModifySequence(index);
        return true;
    case ID_UP:
        MoveSequenceUp(index);
        return true;
    case ID_DOWN:
        MoveSequenceDown(index);
        return true;
    case ID_FROM_DATABASE:
        CopyFromDatabase();
        return true;
    case ID_FROM_BROWSED:
        CopyFromBrowsedAssembly();
        return true;
    case ID_FROM_ACTIVE:
        CopyFromActiveAssembly();
        return true;
    default:
        return false;
    }
}

void CDlgHtcSequence::FocusRow(int row)
{
    if (row > 0 && row < m_table->GetRowCount()) {
        m_table->SetFocusCell(row, 0);
        m_table->scrollTo(m_table->IndexOf(row, 0));
    }
    m_table->setFocus();
}

void CDlgHtcSequence::ModifySequence(int index)
{
    if (index < 0 || index >= static_cast<int>(Values[SEQ_ALPHA].Intervals.size()))
        return;
    const auto interval = [&](int v) -> tag_INTERVAL& {
        return Values[static_cast<std::size_t>(v)].Intervals[static_cast<std::size_t>(index)];
    };
    CDlgHtcInterval dialog(CDlgHtcInterval::IDD, this);
    dialog.m_coefficientPoints = GetIntervalPoints(interval(SEQ_ALPHA));
    dialog.m_emissivityPoints = GetIntervalPoints(interval(SEQ_EMISS));
    dialog.m_ambientPoints = GetIntervalPoints(interval(SEQ_MTEMP));
    dialog.Options = Options;
    dialog.m_length = interval(SEQ_ALPHA).EndTime - interval(SEQ_ALPHA).BeginTime;
    dialog.m_airVelocity = FirstIntervalValue(interval(SEQ_VELOCITY), 10.0);
    dialog.m_characteristicLength = FirstIntervalValue(interval(SEQ_ROZMER), 1.0);
    dialog.m_caption = plat::Printf(plat::LoadString(kSequenceCaption), index + 1);
    dialog.m_name = interval(SEQ_ALPHA).Name;
    if (dialog.DoModal() == IDOK) {
        SetIntervalPoints(interval(SEQ_ALPHA), dialog.m_coefficientPoints);
        SetIntervalPoints(interval(SEQ_EMISS), dialog.m_emissivityPoints);
        SetIntervalPoints(interval(SEQ_MTEMP), dialog.m_ambientPoints);
        SetIntervalConstant(interval(SEQ_VELOCITY), dialog.m_airVelocity);
        SetIntervalConstant(interval(SEQ_ROZMER), dialog.m_characteristicLength);
        ApplySequenceRow(Values, index, dialog.m_length, dialog.m_name);
    }
    FillTable();
    FocusRow(index + 1);
}

void CDlgHtcSequence::MoveSequenceUp(int index)
{
    if (index < 1)
        return;
    MoveSequence(Values, index, index - 1);
    FillTable();
    FocusRow(index);
}

void CDlgHtcSequence::MoveSequenceDown(int index)
{
    if (index < 0 || index + 1 >= static_cast<int>(Values[SEQ_ALPHA].Intervals.size()))
        return;
    MoveSequence(Values, index + 1, index);
    FillTable();
    FocusRow(index);
}

void CDlgHtcSequence::DeleteSequence(int index)
{
    ConditionSpace::DeleteSequence(Values, index);
    FillTable();
    FocusRow(index);
}

void CDlgHtcSequence::TakeConditions(CConditionManager& conditions)
{
    for (const auto& heat : conditions.Heats) {
        if (heat)
            AddSequenceFromCondition(Values, *heat);
    }
    DeleteAllConditions(conditions.Heats);
    FillTable();
    FocusRow(m_table->GetRowCount() - 1);
}

void CDlgHtcSequence::CopyFromDatabase()
{
    m_browseFilter = kTimeIndependentFilter;
    if (!Facade)
        return;
    CConditionManager databases;
    Facade->LoadDatabases(&databases);
    BrowseConditions(*Facade, plat::LoadString(kDatabaseTitle), true, &databases, nullptr, this, kCopyToSequenceMenu);
    FillTable();
    FocusRow(m_table->GetRowCount() - 1);
}

void CDlgHtcSequence::CopyFromBrowsedAssembly()
{
    m_browseFilter = kTimeIndependentFilter;
    if (!Facade)
        return;
    Facade->CopyTargetList = nullptr;
    Facade->CopyTargetDialog = this;
    Facade->OnCopyFromAssembly(0);
    // The facade outlives this dialog: it must not keep pointing at it.
    Facade->CopyTargetDialog = nullptr;
}

void CDlgHtcSequence::CopyFromActiveAssembly()
{
    m_browseFilter = kTimeIndependentFilter;
    if (!Facade)
        return;
    Facade->CopyTargetList = nullptr;
    Facade->CopyTargetDialog = this;
    BrowseAssemblyConditions(*Facade);
    Facade->CopyTargetDialog = nullptr;
}
