#include "process/ui/WaterboxSettingsDialog.h"

#include "dialogs/ZorTableEx.h"
#include "model/base/FileStamp.h"
#include "platform/core/DeviceContextExtras.h"
#include "platform/files/FileError.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/Document.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <span>
#include <utility>
#include <vector>

namespace {

using Dlg = CDlgWaterboxSettings;

constexpr unsigned IDS_SAVE_FAILED = 190;         // "Saving of the database has failed !"
constexpr unsigned IDS_GREATER_THAN = 534;        // "Enter number greater than %s !"
constexpr unsigned IDS_DMAX_ABOVE_DMIN = 692;     // "Diameter Dmax must be greater than Dmin !"
constexpr unsigned IDS_UNREAD_FILE = 62602;       // the file that could not be read is not saved over
constexpr unsigned IDS_FILE_READ_AGAIN = 62603;   // that file reads now: shown, not saved over
constexpr unsigned kMillTypeNames[] = {533, 532}; // "WIRE ROD", "BAR"
constexpr unsigned kSurfaceNames[] = {852, 853};  // "smooth", "ribbed"
constexpr unsigned kLowPressure = 843;            // "DSC - low pressure cooling"
constexpr unsigned kHighPressure[] = {1155, 844}; // "QTR - …" (wire rod), "QTB - …" (bar)

constexpr unsigned kCentred = plat::DT_CENTER | plat::DT_VCENTER;
// A new range is this long, m.
constexpr double kNewRangeLength = 0.1;
// Column widths and the smallest table, pixels: the header and four ranges, all cooling columns.
constexpr int kDiameterWidth = 90;
constexpr int kConstantWidth = 66;
constexpr int kNozzleValueWidth = 130;
constexpr int kTableHeight = 140;
constexpr int kCoolingTableWidth = 2 * kDiameterWidth + 6 * kConstantWidth + 24;

// The check of a column's values: any number, at least the bound, or above it; with an upper bound
// of its own (closed) when `upper` is above 0.
enum class Bound { Any, AtLeast, Above };

struct SColumn {
    const char* header;
    double scale; // shown = stored × scale
    Bound bound;
    double upper;
};

// Diameters are stored in metres and shown in millimetres. The constants multiply into the
// heat-transfer coefficient, so each must be above 0; the exponents may be any number.
constexpr SColumn kCoolingSpec[Dlg::kCoolingColumns] = {
    {"Dmin\n[mm]", 1000.0, Bound::AtLeast, 0.0},
    {"Dmax\n[mm]", 1000.0, Bound::Above, 0.0},
    {"K1", 1.0, Bound::Above, 0.0},
    {"E1", 1.0, Bound::Any, 0.0},
    {"K2", 1.0, Bound::Above, 0.0},
    {"E2", 1.0, Bound::Any, 0.0},
    {"K3", 1.0, Bound::Above, 0.0},
    {"E3", 1.0, Bound::Any, 0.0},
};
// The active part of a section's length is a fraction, shown in per cent.
constexpr SColumn kNozzleSpec[Dlg::kNozzleColumns] = {
    {"Dmin\n[mm]", 1000.0, Bound::AtLeast, 0.0},
    {"Dmax\n[mm]", 1000.0, Bound::Above, 0.0},
    {"Nozzle diameter\n[mm]", 1000.0, Bound::AtLeast, 0.0},
    {"Active length\n[%]", 100.0, Bound::Above, 100.0},
};

// The items of a list that are of the class, in order; empty slots and other classes left out.
template <class T> std::vector<T*> ItemsOf(const CBasicObjectArray* list)
{
    std::vector<T*> items;
    for (int i = 0; list && i < list->GetCount(); ++i) {
        if (auto* item = plat::DynamicDowncast<T>(list->GetAt(i)))
            items.push_back(item);
    }
    return items;
}

// Entry k of a cooling table holds K(k+1) and E(k+1): columns 2 + 2k and 3 + 2k.
int EntryOfColumn(int col)
{
    return (col - 2) / 2;
}

bool GetCoolingValue(const CCoolingTable& table, int col, double& value)
{
    if (col == Dlg::kColDMin) {
        value = table.GetDMin();
        return true;
    }
    if (col == Dlg::kColDMax) {
        value = table.GetDMax();
        return true;
    }
    const CCoolingConstants* constants = table.GetConstants(EntryOfColumn(col));
    if (!constants)
        return false;
    value = col % 2 == 0 ? constants->GetConstant() : constants->GetExponent();
    return true;
}

// Sets the value; a constant of an entry the table does not hold yet makes the missing entries
// (with the built-in constants). The number of entries made.
int SetCoolingValue(CCoolingTable& table, int col, double value)
{
    if (col == Dlg::kColDMin) {
        table.SetDMin(value);
        return 0;
    }
    if (col == Dlg::kColDMax) {
        table.SetDMax(value);
        return 0;
    }
    const int entry = EntryOfColumn(col);
    int made = 0;
    for (; table.GetCount() <= entry; ++made)
        table.Add(std::make_unique<CCoolingConstants>());
    CCoolingConstants* constants = table.GetConstants(entry);
    if (!constants)
        return made;
    if (col % 2 == 0)
        constants->SetConstant(value);
    else
        constants->SetExponent(value);
    return made;
}

double GetNozzleValue(const CNozzleItem& item, int col)
{
    switch (col) {
    case Dlg::kColDMin:
        return item.GetDMin();
    case Dlg::kColDMax:
        return item.GetDMax();
    case 2:
        return item.GetNozzleDiameter();
    default:
        return item.GetActiveLength();
    }
}

void SetNozzleValue(CNozzleItem& item, int col, double value)
{
    switch (col) {
    case Dlg::kColDMin:
        item.SetDMin(value);
        break;
    case Dlg::kColDMax:
        item.SetDMax(value);
        break;
    case 2:
        item.SetNozzleDiameter(value);
        break;
    default:
        item.SetActiveLength(value);
        break;
    }
}

// One value cell of a table row; a cell without a value stays empty until the user types one.
void SetValueCell(CZorTableEx& table, int row, int col, const SColumn& column, const double* value)
{
    SGridItemEx item;
    item.row = row;
    item.col = col;
    item.mask = GVIF_VALUEINFO | plat::GVIF_FORMAT;
    item.format = kCentred | plat::DT_SINGLELINE;
    item.valueInfo.kind = CELL_VALUE_REAL;
    item.valueInfo.precision = 15;
    item.valueInfo.check = column.bound == Bound::Any ? 0 : 1;
    item.valueInfo.realMin = 0.0;
    item.valueInfo.realMax = column.upper;
    item.valueInfo.realValue = value ? *value * column.scale : 0.0;
    if (!value) {
        item.mask |= plat::GVIF_TEXT;
        item.text.clear();
    }
    table.SetItemEx(&item);
    if (column.bound == Bound::Any)
        return;
    const bool lowerClosed = column.bound == Bound::AtLeast;
    if (column.upper > 0.0) {
        table.SetCellClosedRange(row, col, lowerClosed, true);
        return;
    }
    if (CZorTableCellEx* cell = table.SetCellNoUpperBound(row, col, true)) {
        cell->lowerBoundClosed = lowerClosed;
        // The default message of an open-ended range says "greater or equal".
        if (!lowerClosed)
            cell->openEndedMessage = plat::LoadString(IDS_GREATER_THAN);
    }
}

void InitTable(CZorTableEx& table, std::span<const SColumn> columns)
{
    table.DeleteAllItems();
    table.SetDefaultCellType(CZorTableCellEx::Class());
    table.SetColumnCount(static_cast<int>(columns.size()));
    table.SetRowCount(1);
    table.SetFixedColumnCount(0);
    table.SetFixedRowCount(1);
    for (int col = 0; col < static_cast<int>(columns.size()); ++col) {
        table.SetItemText(0, col, columns[static_cast<std::size_t>(col)].header);
        table.SetItemFormat(0, col, kCentred | plat::DT_WORDBREAK);
    }
    table.AutoSizeRow(0, 35);
}

// The value of an accepted edit of a real cell, shown units; false for any other cell.
bool EditedValue(const CZorTableEx& table, int row, int col, double& value)
{
    SGridItemEx item;
    item.row = row;
    item.col = col;
    item.mask = GVIF_VALUEINFO;
    if (!table.GetItemEx(&item) || item.valueInfo.Kind() != CELL_VALUE_REAL)
        return false;
    value = item.valueInfo.realValue;
    return true;
}

// The data row in focus (1 for the first range), 0 when the focus is on no data row.
int FocusedRow(const CZorTableEx& table, int rows)
{
    const int row = table.GetFocusCellPos().y();
    return row >= 1 && row <= rows ? row : 0;
}

// Appends a range after the last one of the list: from its end, kNewRangeLength long, with the
// range's built-in values. The table row it takes (1 for the first range).
template <class Range> int AppendRange(CBasicObjectArray& list)
{
    const std::vector<Range*> ranges = ItemsOf<Range>(&list);
    auto range = std::make_unique<Range>();
    range->SetDefaults();
    const double start = ranges.empty() ? 0.0 : ranges.back()->GetDMax();
    range->SetDMin(start);
    range->SetDMax(start + kNewRangeLength);
    list.Add(std::move(range));
    return static_cast<int>(ranges.size()) + 1;
}

// Deletes the range of the table's focused row while more than one is left; whether it did.
template <class Range> bool DeleteFocusedRange(CBasicObjectArray* list, const CZorTableEx& table)
{
    const std::vector<Range*> ranges = ItemsOf<Range>(list);
    const int row = FocusedRow(table, static_cast<int>(ranges.size()));
    if (!list || row == 0 || ranges.size() < 2)
        return false;
    list->Remove(ranges[static_cast<std::size_t>(row - 1)]);
    return true;
}

// The index of the first range of the list that does not end above its start, or -1.
template <class Range> int FirstInvertedRange(const CBasicObjectArray* list)
{
    const std::vector<Range*> ranges = ItemsOf<Range>(list);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (!(ranges[i]->GetDMax() > ranges[i]->GetDMin()))
            return static_cast<int>(i);
    }
    return -1;
}

// The inverted range at the index, shown with its Dmax cell in focus and the message; false.
bool RefuseRange(CZorTableEx& table, int index)
{
    table.SetFocusCell(index + 1, Dlg::kColDMax);
    table.setFocus();
    plat::MessageBox(IDS_DMAX_ABOVE_DMIN, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

QComboBox* NewCombo(Dlg& dialog, unsigned id, QWidget* parent)
{
    auto* combo = dialog.AddControl(id, new QComboBox(parent));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

void AddStrings(QComboBox* combo, std::span<const unsigned> ids)
{
    for (unsigned id : ids)
        combo->addItem(QString::fromStdString(plat::LoadString(id)));
}

} // namespace

CDlgWaterboxSettings::CDlgWaterboxSettings(CWaterboxCoolingSettings& settings, std::string path,
                                           QWidget* parent)
    : CZorDialogBase(IDD, parent), m_settings(settings), m_path(std::move(path))
{
    setWindowTitle("Water box settings");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("Mill type", this));
    top->addWidget(NewCombo(*this, IDC_MILL_TYPE, this));
    top->addStretch();
    layout->addLayout(top);

    auto* cooling = new QGroupBox("Cooling constants", this);
    auto* coolingColumn = new QVBoxLayout(cooling);
    auto* coolingChoice = new QHBoxLayout;
    coolingChoice->addWidget(new QLabel("Surface", cooling));
    coolingChoice->addWidget(NewCombo(*this, IDC_COOLING_SURFACE, cooling));
    coolingChoice->addSpacing(16);
    coolingChoice->addWidget(new QLabel("Cooling mode", cooling));
    coolingChoice->addWidget(NewCombo(*this, IDC_COOLING_MODE, cooling));
    coolingChoice->addStretch();
    coolingColumn->addLayout(coolingChoice);
    m_cooling = AddControl(IDC_COOLING_TABLE, new CZorTableEx(cooling));
    m_cooling->SetControlId(IDC_COOLING_TABLE);
    // Every column and a few ranges stay in sight however small the dialog is made.
    m_cooling->setMinimumSize(kCoolingTableWidth, kTableHeight);
    coolingColumn->addWidget(m_cooling, 1);
    auto* coolingButtons = new QHBoxLayout;
    coolingButtons->addWidget(AddControl(IDC_COOLING_ADD, new QPushButton("Add range", cooling)));
    coolingButtons->addWidget(AddControl(IDC_COOLING_DELETE, new QPushButton("Delete range", cooling)));
    coolingButtons->addStretch();
    coolingColumn->addLayout(coolingButtons);
    layout->addWidget(cooling, 1);

    auto* nozzles = new QGroupBox("Nozzles", this);
    auto* nozzleColumn = new QVBoxLayout(nozzles);
    auto* nozzleChoice = new QHBoxLayout;
    nozzleChoice->addWidget(new QLabel("Surface", nozzles));
    nozzleChoice->addWidget(NewCombo(*this, IDC_NOZZLE_SURFACE, nozzles));
    nozzleChoice->addStretch();
    nozzleColumn->addLayout(nozzleChoice);
    m_nozzles = AddControl(IDC_NOZZLE_TABLE, new CZorTableEx(nozzles));
    m_nozzles->SetControlId(IDC_NOZZLE_TABLE);
    m_nozzles->setMinimumHeight(kTableHeight);
    nozzleColumn->addWidget(m_nozzles, 1);
    auto* nozzleButtons = new QHBoxLayout;
    nozzleButtons->addWidget(AddControl(IDC_NOZZLE_ADD, new QPushButton("Add range", nozzles)));
    nozzleButtons->addWidget(AddControl(IDC_NOZZLE_DELETE, new QPushButton("Delete range", nozzles)));
    nozzleButtons->addStretch();
    nozzleColumn->addLayout(nozzleButtons);
    layout->addWidget(nozzles, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(AddControl(IDC_DEFAULTS, new QPushButton("Defaults", this)));
    buttons->addStretch();
    layout->addLayout(buttons);
    AddOkCancelButtons(buttons);
    resize(680, 620);

    m_cooling->SetNotifyHandler([this](const plat::GridNotify& notify) {
        if (notify.code != plat::GVN_ENDLABELEDIT)
            return false;
        OnCoolingEndEdit(notify.row, notify.col);
        return true;
    });
    m_nozzles->SetNotifyHandler([this](const plat::GridNotify& notify) {
        if (notify.code != plat::GVN_ENDLABELEDIT)
            return false;
        OnNozzleEndEdit(notify.row, notify.col);
        return true;
    });
    QObject::connect(ControlAs<QComboBox>(IDC_MILL_TYPE), &QComboBox::activated, this,
                     [this](int index) { SelectMillType(index); });
    QObject::connect(ControlAs<QComboBox>(IDC_COOLING_SURFACE), &QComboBox::activated, this,
                     [this](int index) { SelectCooling(index, m_coolingMode); });
    QObject::connect(ControlAs<QComboBox>(IDC_COOLING_MODE), &QComboBox::activated, this,
                     [this](int index) { SelectCooling(m_coolingSurface, index); });
    QObject::connect(ControlAs<QComboBox>(IDC_NOZZLE_SURFACE), &QComboBox::activated, this,
                     [this](int index) { SelectNozzles(index); });
    OnCommand(IDC_COOLING_ADD, [this] { OnAddCoolingRange(); });
    OnCommand(IDC_COOLING_DELETE, [this] { OnDeleteCoolingRange(); });
    OnCommand(IDC_NOZZLE_ADD, [this] { OnAddNozzleRange(); });
    OnCommand(IDC_NOZZLE_DELETE, [this] { OnDeleteNozzleRange(); });
    OnCommand(IDC_DEFAULTS, [this] { OnDefaults(); });
}

bool CDlgWaterboxSettings::OnInitDialog()
{
    m_edited.Copy(m_settings);
    AddStrings(ControlAs<QComboBox>(IDC_MILL_TYPE), kMillTypeNames);
    AddStrings(ControlAs<QComboBox>(IDC_COOLING_SURFACE), kSurfaceNames);
    AddStrings(ControlAs<QComboBox>(IDC_NOZZLE_SURFACE), kSurfaceNames);
    InitTable(*m_cooling, kCoolingSpec);
    InitTable(*m_nozzles, kNozzleSpec);
    for (int col = 0; col < kCoolingColumns; ++col)
        m_cooling->SetColumnWidth(col, col < 2 ? kDiameterWidth : kConstantWidth);
    for (int col = 0; col < kNozzleColumns; ++col)
        m_nozzles->SetColumnWidth(col, col < 2 ? kDiameterWidth : kNozzleValueWidth);
    SelectMillType(m_millType);
    return CZorDialogBase::OnInitDialog();
}

void CDlgWaterboxSettings::FillCoolingModes()
{
    auto* modes = ControlAs<QComboBox>(IDC_COOLING_MODE);
    modes->clear();
    AddStrings(modes, std::span<const unsigned>(&kLowPressure, 1));
    AddStrings(modes, std::span<const unsigned>(&kHighPressure[m_millType], 1));
    modes->setCurrentIndex(m_coolingMode);
}

void CDlgWaterboxSettings::SelectMillType(int millType)
{
    if (millType < 0 || millType > 1)
        return;
    m_millType = millType;
    ControlAs<QComboBox>(IDC_MILL_TYPE)->setCurrentIndex(millType);
    FillCoolingModes();
    FillCoolingTable();
    FillNozzleTable();
}

void CDlgWaterboxSettings::SelectCooling(int surface, int mode)
{
    if (surface < 0 || surface > 1 || mode < 0 || mode > 1)
        return;
    m_coolingSurface = surface;
    m_coolingMode = mode;
    ControlAs<QComboBox>(IDC_COOLING_SURFACE)->setCurrentIndex(surface);
    ControlAs<QComboBox>(IDC_COOLING_MODE)->setCurrentIndex(mode);
    FillCoolingTable();
}

void CDlgWaterboxSettings::SelectNozzles(int surface)
{
    if (surface < 0 || surface > 1)
        return;
    m_nozzleSurface = surface;
    ControlAs<QComboBox>(IDC_NOZZLE_SURFACE)->setCurrentIndex(surface);
    FillNozzleTable();
}

CWaterBoxProductTable* CDlgWaterboxSettings::ShownProductTable(bool make)
{
    CWaterboxCoolingParameters* parameters = m_edited.GetCoolingParameters(m_millType);
    if (!parameters)
        return nullptr;
    // The calculation takes the first table of a surface and mode; so does the dialog.
    CWaterBoxProductTable* product = parameters->FindProductTable(m_coolingSurface, m_coolingMode);
    if (!product && make) {
        auto made = std::make_unique<CWaterBoxProductTable>();
        made->SetSurfaceType(m_coolingSurface);
        made->SetCoolingMode(m_coolingMode);
        product = made.get();
        parameters->Add(std::move(made));
    }
    return product;
}

CNozzleDiameterTable* CDlgWaterboxSettings::ShownNozzleTable(bool make)
{
    CNozzleDiameterParameters* parameters = m_edited.GetNozzleParameters(m_millType);
    if (!parameters)
        return nullptr;
    // The nozzle tables are taken by position: the first for smooth, the second for ribbed bars.
    if (make) {
        while (parameters->GetCount() <= m_nozzleSurface) {
            auto made = std::make_unique<CNozzleDiameterTable>();
            made->SetSurfaceType(parameters->GetCount());
            parameters->Add(std::move(made));
        }
    }
    return parameters->GetTable(m_nozzleSurface);
}

void CDlgWaterboxSettings::FillCoolingTable()
{
    const std::vector<CCoolingTable*> ranges = ItemsOf<CCoolingTable>(ShownProductTable(false));
    m_cooling->DeleteNonFixedRows();
    for (const CCoolingTable* range : ranges) {
        const int row = m_cooling->InsertRow("");
        for (int col = 0; col < kCoolingColumns; ++col) {
            double value = 0.0;
            const bool has = GetCoolingValue(*range, col, value);
            SetValueCell(*m_cooling, row, col, kCoolingSpec[col], has ? &value : nullptr);
        }
    }
    m_cooling->Refresh();
    UpdateButtons();
}

void CDlgWaterboxSettings::FillNozzleTable()
{
    const std::vector<CNozzleItem*> ranges = ItemsOf<CNozzleItem>(ShownNozzleTable(false));
    m_nozzles->DeleteNonFixedRows();
    for (const CNozzleItem* range : ranges) {
        const int row = m_nozzles->InsertRow("");
        for (int col = 0; col < kNozzleColumns; ++col) {
            const double value = GetNozzleValue(*range, col);
            SetValueCell(*m_nozzles, row, col, kNozzleSpec[col], &value);
        }
    }
    m_nozzles->Refresh();
    UpdateButtons();
}

void CDlgWaterboxSettings::UpdateButtons()
{
    // A table keeps one range at least: without any, no bar diameter finds its values.
    EnableDlgItem(IDC_COOLING_DELETE, m_cooling->GetRowCount() > 2);
    EnableDlgItem(IDC_NOZZLE_DELETE, m_nozzles->GetRowCount() > 2);
}

void CDlgWaterboxSettings::OnCoolingEndEdit(int row, int col)
{
    const std::vector<CCoolingTable*> ranges = ItemsOf<CCoolingTable>(ShownProductTable(false));
    double value = 0.0;
    if (row < 1 || row > static_cast<int>(ranges.size()) || col < 0 || col >= kCoolingColumns ||
        !EditedValue(*m_cooling, row, col, value))
        return;
    CCoolingTable& range = *ranges[static_cast<std::size_t>(row - 1)];
    const int made = SetCoolingValue(range, col, value / kCoolingSpec[col].scale);
    // The entries made for the edit show their other values now.
    for (int entry = range.GetCount() - made; entry < range.GetCount(); ++entry) {
        for (int c : {2 + 2 * entry, 3 + 2 * entry}) {
            double shown = 0.0;
            if (c != col && GetCoolingValue(range, c, shown))
                SetValueCell(*m_cooling, row, c, kCoolingSpec[c], &shown);
        }
    }
}

void CDlgWaterboxSettings::OnNozzleEndEdit(int row, int col)
{
    const std::vector<CNozzleItem*> ranges = ItemsOf<CNozzleItem>(ShownNozzleTable(false));
    double value = 0.0;
    if (row < 1 || row > static_cast<int>(ranges.size()) || col < 0 || col >= kNozzleColumns ||
        !EditedValue(*m_nozzles, row, col, value))
        return;
    SetNozzleValue(*ranges[static_cast<std::size_t>(row - 1)], col, value / kNozzleSpec[col].scale);
}

void CDlgWaterboxSettings::OnAddCoolingRange()
{
    CWaterBoxProductTable* product = ShownProductTable(true);
    if (!product)
        return;
    const int row = AppendRange<CCoolingTable>(*product);
    FillCoolingTable();
    m_cooling->SetFocusCell(row, kColDMax);
}

void CDlgWaterboxSettings::OnDeleteCoolingRange()
{
    if (DeleteFocusedRange<CCoolingTable>(ShownProductTable(false), *m_cooling))
        FillCoolingTable();
}

void CDlgWaterboxSettings::OnAddNozzleRange()
{
    CNozzleDiameterTable* table = ShownNozzleTable(true);
    if (!table)
        return;
    const int row = AppendRange<CNozzleItem>(*table);
    FillNozzleTable();
    m_nozzles->SetFocusCell(row, kColDMax);
}

void CDlgWaterboxSettings::OnDeleteNozzleRange()
{
    if (DeleteFocusedRange<CNozzleItem>(ShownNozzleTable(false), *m_nozzles))
        FillNozzleTable();
}

void CDlgWaterboxSettings::OnDefaults()
{
    m_edited.SetDefaults();
    FillCoolingTable();
    FillNozzleTable();
}

bool CDlgWaterboxSettings::CheckRanges()
{
    // Only the tables the calculation can reach: the first of each surface and mode, and the
    // nozzle tables by position.
    for (int millType = 0; millType <= 1; ++millType) {
        const CWaterboxCoolingParameters* parameters = m_edited.GetCoolingParameters(millType);
        for (int surface = 0; surface <= 1; ++surface) {
            for (int mode = 0; mode <= 1; ++mode) {
                const int inverted = FirstInvertedRange<CCoolingTable>(
                    parameters ? parameters->FindProductTable(surface, mode) : nullptr);
                if (inverted < 0)
                    continue;
                SelectMillType(millType);
                SelectCooling(surface, mode);
                return RefuseRange(*m_cooling, inverted);
            }
        }
        for (int surface = 0; surface <= 1; ++surface) {
            const int inverted = FirstInvertedRange<CNozzleItem>(m_edited.GetNozzleTable(millType, surface));
            if (inverted < 0)
                continue;
            SelectMillType(millType);
            SelectNozzles(surface);
            return RefuseRange(*m_nozzles, inverted);
        }
    }
    return true;
}

void CDlgWaterboxSettings::OnOK()
{
    m_cooling->EndEditing();
    m_nozzles->EndEditing();
    // A refused edit opens its editor again: the user mends it first.
    if (m_cooling->IsEditing() || m_nozzles->IsEditing())
        return;
    // The tables in force replaced a file that could not be read: writing them would lose the part
    // of it that was read. Once the user has removed it, it is saved; once mended, its tables are
    // what the user wants: they take the place of the edited ones, for a second OK to keep.
    LoadFailures::Recheck found = LoadFailures::Recheck::NoFailure;
    {
        // The file is read in "English"; the dialog goes on in the user's convention.
        CLocaleGuard userNumbers("English", "");
        found = m_settings.RecheckLoadFailure(m_path);
    }
    const auto showMended = [this] {
        m_edited.Copy(m_settings);
        FillCoolingTable();
        FillNozzleTable();
    };
    if (!MaySaveOver(found, m_path, LoadFailureMessages::Of(IDS_UNREAD_FILE, IDS_FILE_READ_AGAIN, m_path),
                     showMended))
        return;
    if (!CheckRanges())
        return;
    // Written by someone else since it was read or saved here: the user decides, and No keeps the
    // edited tables here, unsaved.
    SaveTexts texts;
    texts.failed = plat::LoadString(IDS_SAVE_FAILED) + "\n" + m_path;
    texts.valuesStay = true;
    FileAct saved = FileAct::Refused;
    {
        // The file is written in "English"; the dialog goes on in the user's convention.
        CLocaleGuard userNumbers("English", "");
        saved = m_edited.Save(m_path, texts);
    }
    if (saved != FileAct::Done)
        return;
    m_settings.Copy(m_edited);
    EndDialog(IDOK);
}

int RunWaterboxSettingsDialog(CWaterboxCoolingSettings& settings, const std::string& path, QWidget* parent)
{
    CLocaleGuard userNumbers("", "English");
    CDlgWaterboxSettings dialog(settings, path, parent);
    return dialog.DoModal();
}
