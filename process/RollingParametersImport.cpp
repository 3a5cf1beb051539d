#include "process/RollingParametersImport.h"

#include "process/ProcessCommands.h"
#include "process/ProcessHooks.h"
#include "process/ZorDoc.h"
#include "process/ZorDocWindows.h"

#include "devices/mill/RollGapTechnology.h"
#include "devices/mill/Stand.h"
#include "materials/SlabRecord.h"
#include "materials/SteelRecord.h"
#include "model/Layout.h"
#include "model/Technology.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Spreadsheet.h"
#include "platform/core/Strings.h"
#include "platform/core/TextCase.h"
#include "platform/ui/CommonDialogs.h"
#include "settings/ZorSettings.h"

#include <QString>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace rollingimport {

namespace {

// Layouts have at most this many active passes.
constexpr int kPassBudget = 50;

// The overview of the workbook: the stand table and the name of each technology, and the values
// of each row.
struct SOverview {
    std::vector<std::string> tables;
    std::vector<std::string> names;
    std::vector<STechnologyValues> values;
};

bool ReadOverview(const std::string& path, SOverview& overview)
{
    plat::SpreadsheetTable table;
    std::string error;
    if (!plat::ReadSpreadsheetTable(path, plat::LoadString(IDS_LIST_TABLE), table, error)) {
        // At most 256 characters of the reader's text.
        plat::MessageBox(QString::fromStdString(error).left(256).toStdString(), kErrorCaption,
                         MB_OK | MB_ICONERROR);
        plat::MessageBox(IDS_TABLE_LOAD_ERROR, MB_OK | MB_ICONERROR);
        return false;
    }
    for (const plat::SpreadsheetRow& row : table.rows) {
        overview.tables.push_back(row.GetText(0));
        overview.names.push_back(row.GetText(1));
        overview.values.push_back({row.GetDouble(2), row.GetDouble(3), row.GetDouble(4), row.GetDouble(5),
                                   row.GetDouble(6), row.GetDouble(7)});
    }
    return true;
}

int CountStands(const CLayoutElement& element)
{
    int count = element.IsOfKind(ElementKind::Stand) ? 1 : 0;
    for (int i = 0; i < element.GetChildCount(); ++i)
        count += CountStands(*element.GetChild(i));
    return count;
}

// The stands of the stand groups of a mill or loop.
int CountMillStands(const CLayoutElement& mill)
{
    int count = 0;
    for (int g = 0; g < mill.GetChildCount(); ++g) {
        const CLayoutElement* group = mill.GetChild(g);
        if (!group->IsOfKind(ElementKind::StandGroup))
            continue;
        for (int s = 0; s < group->GetChildCount(); ++s)
            count += group->GetChild(s)->IsOfKind(ElementKind::Stand) ? 1 : 0;
    }
    return count;
}

// Each mill's last stand is the reference of its block, with the speed of the first of its stands
// that moves; the stands before a following stand take their speed from it by mass flow.
void SetContinuity(const CLayout& layout, std::vector<SPassDesignRow>& rows)
{
    for (SPassDesignRow& row : rows)
        row.ContiSwitch = 1;
    const int rowCount = static_cast<int>(rows.size());
    int index = 0;
    for (int c = 0; c < layout.GetChildCount(); ++c) {
        const CLayoutElement* child = layout.GetChild(c);
        if (!child->IsOfKind(ElementKind::Mill) && !child->IsOfKind(ElementKind::Loop))
            continue;
        const int stands = CountMillStands(*child);
        double speed = 0.0;
        for (int i = index; i < index + stands && i < rowCount; ++i) {
            if (rows[static_cast<std::size_t>(i)].Speed > 1e-20) {
                speed = rows[static_cast<std::size_t>(i)].Speed;
                break;
            }
        }
        index += stands;
        if (speed != 0.0 && index - 1 < rowCount && index > 0) {
            rows[static_cast<std::size_t>(index - 1)].ContiSwitch = 0;
            rows[static_cast<std::size_t>(index - 1)].Speed = speed;
        }
    }
    for (int i = rowCount - 1; i >= 2; --i) {
        SPassDesignRow& previous = rows[static_cast<std::size_t>(i - 1)];
        const SPassDesignRow& row = rows[static_cast<std::size_t>(i)];
        if (previous.ContiSwitch == 1)
            previous.Speed = row.ExitArea / previous.ExitArea * row.Speed;
    }
}

bool IsFiniteRow(const SPassDesignRow& row)
{
    for (double value : {row.ExitArea, row.Speed, row.RollDiaMin, row.RollDiaMax, row.GrooveRadius,
                         row.GrooveLengthA, row.GrooveLengthB}) {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

bool IsFinite(const STechnologyValues& values)
{
    for (double value :
         {values.defaultArea, values.slabLength, values.tempCentre, values.tempSurface, values.grainSize}) {
        if (!std::isfinite(value))
            return false;
    }
    return true;
}

// The section the first pass reduces: the slab's. (The root's GetEntryArea answers the section at
// the end of the line, the root holding every pass.)
double EntryArea(const CLayout& layout)
{
    const CSlabDbRecord* slab = layout.GetSlabRecord();
    return slab ? slab->GetCrossSectionArea() : -1.0;
}

// The working roll diameter of every stand follows the roll geometry just imported, as it does when
// the geometry is read or confirmed in the roll-gap dialog: the calculation rolls with it and the
// validation checks it, so one left at its old value (0 in a new process) would leave every pass
// invalid or rolling on the old rolls. A geometry that gives no working radius leaves it alone.
void SetWorkingRollDiameters(const CLayout& layout)
{
    std::vector<CLayoutElement*> stands;
    layout.CollectOfClass(ElementKind::Stand, stands);
    for (CLayoutElement* element : stands) {
        CContinuousRollGapTechnology* pass = static_cast<CStand*>(element)->GetPassTechnology();
        const double diameter = pass ? 2.0 * pass->GetCorrectedRadius() : 0.0;
        if (diameter > 0.0)
            pass->RollDia = diameter;
    }
}

// The workbook of the mill type in the database folder, matched in any case; empty when absent.
std::string FindWorkbook(const std::string& fileName)
{
    const CZorSettings* settings = GetZorSettings();
    if (!settings)
        return {};
    const fs::path folder(settings->GetRegistrySettings().GetDatabaseFolder());
    std::error_code ec;
    if (fs::is_regular_file(folder / fileName, ec))
        return fs::absolute(folder / fileName, ec).string();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (plat::SameNoCase(it->path().filename().string(), fileName) && it->is_regular_file(ec))
            return it->path().string();
    }
    return {};
}

// The workbook found, or the one the user picks after 559; empty when the command ends.
std::string ChooseWorkbook(int layoutType)
{
    const std::string fileName = plat::LoadString(layoutType == 1 ? IDS_TECH_BAR_FILE : IDS_TECH_WIRE_FILE);
    std::string path = FindWorkbook(fileName);
    if (!path.empty())
        return path;
    if (plat::MessageBox(IDS_TECHNOLOGY_FILE_NOT_FOUND, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return {};
    plat::FileDialogOptions options;
    options.filter = kFileFilter;
    options.defaultExtension = "XLS";
    if (const CZorSettings* settings = GetZorSettings())
        options.initialFolder = settings->GetRegistrySettings().GetDatabaseFolder();
    if (!plat::CommonDialogs::OpenFile(options, path))
        return {};
    return path;
}

} // namespace

std::string TechnologyNameWithoutPrefix(const std::string& name, int layoutType)
{
    const qsizetype prefix = layoutType == 1 ? 6 : 7;
    const QString text = QString::fromStdString(name);
    // Characters, not UTF-16 units: a character outside the basic plane counts once.
    qsizetype position = 0;
    for (qsizetype dropped = 0; dropped < prefix && position < text.size(); ++dropped)
        position += text.at(position).isHighSurrogate() && position + 1 < text.size() ? 2 : 1;
    return text.mid(position).toStdString();
}

bool ReadStandRows(const CLayout& layout, const std::string& path, const std::string& tableName,
                   const STechnologyValues& values, std::vector<SPassDesignRow>& rows)
{
    rows.clear();
    plat::SpreadsheetTable table;
    std::string error;
    if (!plat::ReadSpreadsheetTable(path, tableName, table, error)) {
        plat::MessageBox(IDS_TABLE_LOAD_ERROR, MB_OK | MB_ICONERROR);
        plat::MessageBox(IDS_INVALID_TABLE, MB_OK | MB_ICONERROR);
        return false;
    }
    double remembered = values.defaultArea;
    for (const plat::SpreadsheetRow& cells : table.rows) {
        SPassDesignRow row;
        row.ExitArea = cells.GetDouble(1);
        row.Speed = cells.GetDouble(2);
        row.ShapeType = cells.GetInt(3);
        row.RollDiaMin = cells.GetDouble(4);
        row.RollDiaMax = cells.GetDouble(5);
        row.GrooveRadius = cells.GetDouble(6);
        row.GrooveLengthA = cells.GetDouble(7);
        row.GrooveLengthB = cells.GetDouble(8);
        if (row.ShapeType == 0)
            row.GrooveRadius = (row.RollDiaMax - row.RollDiaMin) / 2.0;
        if (row.ExitArea > 0.0) {
            remembered = row.ExitArea;
            row.Active = 1;
        } else {
            row.ExitArea = remembered;
            row.Active = 0;
        }
        rows.push_back(row);
    }
    int standGroups = 0;
    int rollGaps = 0;
    layout.FindPass(const_cast<CLayout*>(&layout), kPassBudget, standGroups, rollGaps);
    const int rowCount = static_cast<int>(rows.size());
    // The layout takes one row per stand: a short table would leave stands without their pass.
    if (rowCount != rollGaps || rowCount < CountStands(layout)) {
        plat::MessageBox(IDS_STAND_COUNT_MISMATCH, MB_OK | MB_ICONERROR);
        plat::MessageBox(IDS_INVALID_TABLE, MB_OK | MB_ICONERROR);
        return false;
    }
    SetContinuity(layout, rows);
    const double entryArea = EntryArea(layout);
    bool valid = IsFinite(values) && std::isfinite(entryArea) && entryArea > 0.0;
    for (const SPassDesignRow& row : rows)
        valid = valid && IsFiniteRow(row) && row.ExitArea > 0.0;
    if (!valid) {
        plat::MessageBox(IDS_INVALID_TABLE, MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void ImportRollingParameters(CZorDoc& doc)
{
    CLayout* layout = doc.GetLayout();
    const RollingTechnologyChoice& choose = RollingTechnologyChoiceSlot();
    if (!layout || !layout->GetCurrentTechnology() || !choose)
        return;
    const std::string path = ChooseWorkbook(layout->GetLayoutType());
    if (path.empty())
        return;
    SOverview overview;
    if (!ReadOverview(path, overview))
        return;
    int selected = -1;
    if (choose(overview.names, selected) != IDOK || selected < 0 ||
        selected >= static_cast<int>(overview.names.size()))
        return;
    const std::size_t index = static_cast<std::size_t>(selected);
    const STechnologyValues& values = overview.values[index];
    std::vector<SPassDesignRow> rows;
    if (!ReadStandRows(*layout, path, overview.tables[index], values, rows))
        return;

    layout->GetCurrentTechnology()->SetName(
        TechnologyNameWithoutPrefix(overview.names[index], layout->GetLayoutType()));
    doc.FillTechnologyCombo();
    if (CSlabDbRecord* slab = layout->GetSlabRecord()) {
        // A slab named after its section and length keeps telling them (the status bar shows the
        // name); a name the user gave it stays.
        const bool nameTellsSection = slab->Name == slab->NameFromSection();
        slab->Length = values.slabLength;
        if (nameTellsSection)
            slab->Name = slab->NameFromSection();
        slab->TempCentre = values.tempCentre;
        slab->TempSurface = values.tempSurface;
    }
    if (CSteelDbRecord* steel = layout->GetSteelRecord())
        steel->GrainSize = values.grainSize;
    CLayoutElement* first = layout->GetChild(0);
    if (first && first->IsOfKind(ElementKind::Furnace))
        first->SetContiSwitch(0);
    int rowIndex = 0;
    double previousArea = EntryArea(*layout);
    layout->ApplyPassDesign(rows, rowIndex, previousArea);
    SetWorkingRollDiameters(*layout);
    layout->UpdateShearsStockLengths();
    layout->RecalculateSpeeds(first);
    doc.CloseAllResultWindows();
    doc.BackupLayout();
    UpdateStatusBar(doc);
    if (IZorDocWindows* windows = GetZorDocWindows())
        windows->RedrawLayoutView(doc, false);
}

} // namespace rollingimport
