/*
 * Exports the passes of a calculated run, with one chosen temperature curve, as a CoilRecord
 * element of an XML file, either a new file or one that already holds records. OnExport lets
 * ValidateInput bring the controls into the members, then ExportToFile loads or creates the
 * document, has the Write methods build the record in memory and saves last. Each Write method
 * hangs its own element under its parent only once that element is complete, and a false travels
 * up and stops the export. m_stock must be set before the dialog runs, as both the curve list and
 * the record are taken from it.
 */
#include "results/DlgExportResultToXml.h"

#include "platform/core/PrintfText.h"
#include "process/ProcessHooks.h"

#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"
#include "platform/files/FileError.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "platform/store/Xml.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "thermal/HtcRecords.h"
#include "thermal/MeasuringDevice.h"
#include "thermal/SteelProperties.h"
#include "thermal/Stock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace {

constexpr unsigned IDS_CORE = 1081;
constexpr unsigned IDS_AVERAGE = 320;
constexpr unsigned IDS_SURFACE = 322;
constexpr unsigned IDS_CANNOT_READ = 62505;
constexpr unsigned IDS_NOT_WRITTEN = 62506;
constexpr unsigned IDS_EXPORTED = 62507;
constexpr unsigned IDS_NO_COIL_RECORD = 62992;
constexpr unsigned IDS_INVALID_DIRECTORY = 62630;
constexpr unsigned IDS_OVERRIDE_FILE = 62631;
constexpr unsigned IDS_NO_FILE_TO_APPEND = 62632;
constexpr unsigned IDS_SELECT_CURVE = 62633;
constexpr unsigned IDS_INVALID_THICKNESS = 62634;
constexpr unsigned IDS_INVALID_WIDTH = 62635;
constexpr unsigned IDS_INVALID_LENGTH = 62636;

// Whether a value writer failed: the record is then incomplete and not saved.
struct SWrite {
    bool ok = true;
    void String(std::string_view name, std::string_view value, const plat::xml::Node& parent)
    {
        // The writer is called before the old flag is looked at, so values after a failure are
        // still tried, and a later success cannot turn ok back to true.
        ok = WriteXmlString(name, value, parent) && ok;
    }
    void Int(std::string_view name, int value, const plat::xml::Node& parent)
    {
        ok = WriteXmlInt(name, value, parent) && ok;
    }
    void Double(std::string_view name, double value, const plat::xml::Node& parent)
    {
        ok = WriteXmlDouble(name, value, parent) && ok;
    }
};

// The last element of the name below the node in document order, or null. The walk keeps no stack:
// the nesting comes from the file the user names, however deep.
plat::xml::Node FindLast(const plat::xml::Node& root, std::string_view name)
{
    plat::xml::Node found;
    plat::xml::Node node = root.FirstChild();
    // Children come before siblings, and the root itself is never a match. Below a root holding B,
    // with child C, and then D, the order is B, C, D.
    while (node && !(node == root)) {
        if (node.IsElement() && node.Name() == name)
            found = node;
        if (plat::xml::Node child = node.IsElement() ? node.FirstChild() : plat::xml::Node()) {
            node = child;
            continue;
        }
        // Climbs until a node has a next sibling. The root is tested first, so the walk ends there
        // and does not run on into what follows the root.
        while (!(node == root) && !node.NextSibling())
            node = node.Parent();
        if (node == root)
            break;
        node = node.NextSibling();
    }
    return found;
}

// The number of a record's id as atoi reads it (leading blanks, a sign, digits; 0 without digits),
// false when it is no int or the largest one, so no record can follow it.
bool NumberBeforeNext(const std::string& id, int& number)
{
    // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would
    // refuse a good id.
    errno = 0;
    const long long value = std::strtoll(id.c_str(), nullptr, 10);
    // The upper bound is excluded because the caller adds 1: with a 32-bit int, 2147483646 is
    // accepted and the next record gets 2147483647, while 2147483647 itself is refused.
    if (errno == ERANGE || value < std::numeric_limits<int>::min() || value >= std::numeric_limits<int>::max())
        return false;
    number = static_cast<int>(value);
    return true;
}

} // namespace

// Each control that is used later is registered under its id through AddControl; ControlAs and the
// data exchange find it by that id. Export has a button and a handler of its own, while Close
// sends IDOK, so closing the dialog does not start an export.
CDlgExportResultToXml::CDlgExportResultToXml(QWidget* parent) : plat::DialogBase(IDD, parent)
{
    setWindowTitle("Export calculated data to xml");
    SetDialogUnitSize(316, 196);
    auto* layout = new QVBoxLayout(this);
    auto* files = new QGridLayout;
    files->addWidget(new QLabel("Directory", this), 0, 0);
    files->addWidget(AddControl(IDC_DIRECTORY, new QLineEdit(this)), 0, 1);
    files->addWidget(AddControl(IDC_BROWSE, new QPushButton("...", this)), 0, 2);
    files->addWidget(new QLabel("File name", this), 1, 0);
    files->addWidget(AddControl(IDC_FILE_NAME, new QLineEdit(this)), 1, 1, 1, 2);
    layout->addLayout(files);
    layout->addWidget(AddControl(
        IDC_APPEND, new QCheckBox("Append exported data to existing file(requires read origin xml file)", this)));
    auto* group = new QGroupBox(this);
    auto* point = new QGridLayout(group);
    point->addWidget(new QLabel("Select curve to export", group), 0, 0);
    point->addWidget(AddControl(IDC_CURVE, new QComboBox(group)), 0, 1, 1, 2);
    point->addWidget(new QLabel("Relative coordinates of the point of interest", group), 1, 0, 1, 3);
    point->addWidget(new QLabel("Width coord", group), 2, 0);
    point->addWidget(AddControl(IDC_WIDTH_COORD, new QLineEdit(group)), 2, 1);
    point->addWidget(new QLabel("Length coord", group), 3, 0);
    point->addWidget(AddControl(IDC_LENGTH_COORD, new QLineEdit(group)), 3, 1);
    point->addWidget(new QLabel("Thickness", group), 4, 0);
    point->addWidget(AddControl(IDC_THICKNESS, new QLineEdit(group)), 4, 1);
    layout->addWidget(group);
    layout->addWidget(AddControl(IDC_PROGRESS, new QProgressBar(this)));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(AddControl(IDC_EXPORT, new QPushButton("Export", this)));
    auto* close = AddControl(IDOK, new QPushButton("Close", this));
    close->setDefault(true);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    QObject::connect(ControlAs<QPushButton>(IDC_BROWSE), &QPushButton::clicked, this,
                     [this] { OnBrowseDirectory(); });
    QObject::connect(ControlAs<QPushButton>(IDC_EXPORT), &QPushButton::clicked, this, [this] { OnExport(); });
    QObject::connect(close, &QPushButton::clicked, this, [this] { DispatchCommand(IDOK); });
}

bool CDlgExportResultToXml::OnInitDialog()
{
    plat::DialogBase::OnInitDialog();
    // The curve list is no part of the data exchange and is filled by itself; UpdateData(false)
    // then shows the members' starting values in the other fields.
    FillCurveList();
    UpdateData(false);
    return true;
}

// Runs in both directions: UpdateData(true) reads the controls into the members, UpdateData(false)
// writes them back. Only the conversion happens here; the limits of the coordinates are checked in
// ValidateInput.
void CDlgExportResultToXml::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_DIRECTORY, m_directory);
    plat::DDX_Text(dx, IDC_FILE_NAME, m_fileName);
    plat::DDX_Text(dx, IDC_LENGTH_COORD, m_lengthCoord);
    plat::DDX_Text(dx, IDC_WIDTH_COORD, m_widthCoord);
    plat::DDX_Text(dx, IDC_THICKNESS, m_thickness);
    plat::DDX_Check(dx, IDC_APPEND, m_append);
}

void CDlgExportResultToXml::FillCurveList()
{
    // Without a stock or its measuring device the list stays empty. GetSelectedCurve then returns
    // 0, and ValidateInput does not let the export go on.
    if (!m_stock || !m_stock->GetMeasuringDevice())
        return;
    auto* combo = ControlAs<QComboBox>(IDC_CURVE);
    combo->clear();
    for (const CMeasuringDevice::SCurveItem* curve : m_stock->GetMeasuringDevice()->GetCurves()) {
        if (!curve->enabled)
            continue;
        unsigned name = 0;
        switch (curve->id) {
        case kCurveCore:
            name = IDS_CORE;
            break;
        case kCurveAverage:
            name = IDS_AVERAGE;
            break;
        case kCurveSurface:
            name = IDS_SURFACE;
            break;
        // Curves other than these three have no caption here and are left out, even when enabled.
        default:
            continue;
        }
        // The id travels with the entry because positions shift: with the average curve disabled,
        // the entries after it move up by one, yet each still gives its own id.
        combo->addItem(QString::fromStdString(plat::LoadString(name)), curve->id);
    }
}

// Returns 0 when nothing is selected. The callers take 0 as no choice, so a curve offered in the
// list must not have the id 0.
unsigned CDlgExportResultToXml::GetSelectedCurve() const
{
    auto* combo = ControlAs<QComboBox>(IDC_CURVE);
    return combo && combo->currentIndex() >= 0 ? combo->currentData().toUInt() : 0;
}

// Built from the members and not from the controls, so UpdateData(true) must have run since the
// last typing. By the rules of std::filesystem an absolute file name replaces the directory
// instead of being joined to it.
std::string CDlgExportResultToXml::GetPath() const
{
    return (std::filesystem::path(m_directory) / m_fileName).string();
}

void CDlgExportResultToXml::OnBrowseDirectory()
{
    // Reads all fields first, because UpdateData(false) at the end rewrites all of them from the
    // members and would otherwise drop what the user has just typed. When the folder choice is
    // cancelled, m_directory keeps its value.
    UpdateData(true);
    std::string folder = m_directory;
    if (plat::CommonDialogs::BrowseForFolder(std::string(), m_directory, folder))
        m_directory = folder;
    UpdateData(false);
}

// Stops at the first failed check with one message. It must succeed before ExportToFile, which
// uses the members and the selected curve without checking them again.
bool CDlgExportResultToXml::ValidateInput()
{
    if (!UpdateData(true))
        return false;
    if (!FileExists(m_directory, true)) {
        plat::MessageBox(IDS_INVALID_DIRECTORY);
        return false;
    }
    // An existing file needs a yes both for replacing and for appending. A missing file is fine
    // for a new export but ends an append, which has no record to continue from.
    if (FileExists(GetPath())) {
        if (plat::MessageBox(IDS_OVERRIDE_FILE, MB_YESNO) != IDYES)
            return false;
    } else if (m_append) {
        plat::MessageBox(IDS_NO_FILE_TO_APPEND);
        return false;
    }
    if (GetSelectedCurve() == 0) {
        plat::MessageBox(IDS_SELECT_CURVE);
        return false;
    }
    // The three coordinates are relative, and both ends belong to the range: 0 and 1 pass, -0.1
    // and 1.01 are refused.
    if (m_thickness < 0.0 || m_thickness > 1.0) {
        plat::MessageBox(IDS_INVALID_THICKNESS);
        return false;
    }
    if (m_widthCoord < 0.0 || m_widthCoord > 1.0) {
        plat::MessageBox(IDS_INVALID_WIDTH);
        return false;
    }
    if (m_lengthCoord < 0.0 || m_lengthCoord > 1.0) {
        plat::MessageBox(IDS_INVALID_LENGTH);
        return false;
    }
    return true;
}

void CDlgExportResultToXml::OnExport()
{
    if (!ValidateInput())
        return;
    switch (ExportToFile()) {
    case kExported:
        // m_lastRecordId is set only by a successful export, so this is the only case that may
        // show it.
        plat::MessageBox(plat::Printf(plat::LoadString(IDS_EXPORTED), m_lastRecordId,
                                      plat::IsolatedIfDirectional(GetPath())),
                         MB_OK | MB_ICONINFORMATION);
        break;
    case kCannotLoad:
        plat::MessageBox(
            plat::Printf(plat::LoadString(IDS_CANNOT_READ), plat::IsolatedIfDirectional(GetPath())),
            MB_OK | MB_ICONSTOP);
        break;
    case kNoRecord:
        plat::MessageBox(
            plat::Printf(plat::LoadString(IDS_NO_COIL_RECORD), plat::IsolatedIfDirectional(GetPath())),
            MB_OK | MB_ICONSTOP);
        break;
    // Takes kNotWritten, whatever its cause: an id that cannot be followed, a record that could
    // not be built, a failed save or an XML error.
    default:
        plat::MessageBox(plat::WithFileError(plat::Printf(plat::LoadString(IDS_NOT_WRITTEN),
                                                          plat::IsolatedIfDirectional(GetPath()))),
                         MB_OK | MB_ICONSTOP);
        break;
    }
}

int CDlgExportResultToXml::ExportToFile()
{
    // Files take a decimal point whatever the user's convention.
    CLocaleGuard locale("English", "");
    const std::string path = GetPath();
    // Clears the error of any earlier file operation, so that the message OnExport builds with
    // WithFileError does not report an old one.
    plat::ClearFileError();
    try {
        plat::xml::Document document;
        plat::xml::Node parent;
        // A new file starts from 0, so its first record gets the id 1.
        int last = 0;
        if (m_append) {
            if (!document.Load(path))
                return kCannotLoad;
            parent = document.DocumentElement();
            // Last means last in the document, not the highest id: after records 1, 5 and 3 the
            // new one gets 4. The search goes to any depth, but the new record is always added
            // directly under the document element.
            const plat::xml::Node record = FindLast(parent, "CoilRecord");
            if (!record)
                return kNoRecord;
            // A record without the attribute reads as an empty text and so as 0; the new record
            // then gets 1.
            if (!NumberBeforeNext(record.Attribute("coilRecordId").value_or(std::string()), last))
                return kNotWritten;
        } else {
            parent = document.AppendChild(document.CreateElement("CoilRecords"));
        }
        if (!WriteCoilRecord(parent, last))
            return kNotWritten;
        // The first write to disk. All steps above change only the document in memory, so when one
        // of them fails the existing file stays as it was.
        if (!document.Save(path))
            return kNotWritten;
        m_lastRecordId = last + 1;
        return kExported;
    } catch (const plat::ComError&) {
        return kNotWritten;
    }
}

// Takes the id of the record before the new one: with last = 7 both the attribute and Ewbnr_wbnr
// become 8. The caller must make sure that last + 1 still fits an int, which NumberBeforeNext does
// for a loaded file.
bool CDlgExportResultToXml::WriteCoilRecord(const plat::xml::Node& parent, int last)
{
    if (!m_stock)
        return false;
    plat::xml::Document document = parent.OwnerDocument();
    plat::xml::Node record = document.CreateElement("CoilRecord");
    record.SetAttribute("coilRecordId", plat::Printf(std::string("%d"), last + 1));
    SWrite write;
    write.String("Ewbnr_dat", "201004", record);
    write.Int("Ewbnr_wbnr", last + 1, record);
    write.String("Created", "2010/04/13/12:05", record);
    write.String("Modified", "2010/04/13/12:05", record);
    write.String("UserInfo", "Info??", record);
    // The record goes in whole or not at all.
    if (!write.ok || !WriteStrip(record) || !WriteRolling(record))
        return false;
    parent.AppendChild(record);
    return true;
}

bool CDlgExportResultToXml::WriteStrip(const plat::xml::Node& record)
{
    plat::xml::Node strip = record.OwnerDocument().CreateElement("Strip");
    SWrite write;
    write.Int("InDiameter", 200, strip);
    write.Int("OutDiameter", 2000, strip);
    write.Double("StripThickness", m_thickness, strip);
    write.Int("StripWidth", 1000, strip);
    write.Int("StripLength", 20000, strip);
    write.Double("LengthCoord", m_lengthCoord, strip);
    write.Double("WidthCoord", m_widthCoord, strip);
    write.Int("ThicknessCoord", 0, strip);
    // The nested parts follow the plain values. If one fails, the strip is not attached and
    // WriteCoilRecord gives up the whole record.
    if (!write.ok || !WriteChemCompos(strip) || !WriteLayers(strip))
        return false;
    record.AppendChild(strip);
    return true;
}

bool CDlgExportResultToXml::WriteChemCompos(const plat::xml::Node& strip)
{
    if (!m_stock)
        return false;
    const auto& contents = m_stock->GetThermophysicalProperties().contents;
    plat::xml::Node chemistry = strip.OwnerDocument().CreateElement("ChemCompos");
    struct SElement {
        const char* name;
        prop::Element slot;
    };
    // Ties each element name of the file to its slot in the contents array, so the order of this
    // list sets only the order in the file. Each slot must be a valid index into contents.
    const SElement elements[] = {{"C", prop::C},   {"Mn", prop::Mn}, {"Si", prop::Si}, {"Cr", prop::Cr},
                                 {"V", prop::V},   {"Ti", prop::Ti}, {"Nb", prop::Nb}, {"Al", prop::Al},
                                 {"N", prop::N},   {"Mo", prop::Mo}, {"Ni", prop::Ni}, {"B", prop::B},
                                 {"W", prop::W}};
    SWrite write;
    for (const SElement& element : elements)
        write.Double(element.name, contents[static_cast<std::size_t>(element.slot)], chemistry);
    for (const char* name : {"P", "S", "Cu", "As", "Sn", "Co"})
        write.Int(name, 0, chemistry);
    if (!write.ok)
        return false;
    strip.AppendChild(chemistry);
    return true;
}

bool CDlgExportResultToXml::WriteLayers(const plat::xml::Node& strip)
{
    plat::xml::Document document = strip.OwnerDocument();
    plat::xml::Node layers = document.CreateElement("Layers");
    plat::xml::Node layer = document.CreateElement("Layer");
    SWrite write;
    for (const char* name : {"Tau", "TempEdgeLeft", "tempCentre", "TempEdgeRight"})
        write.Int(name, 2, layer);
    if (!write.ok)
        return false;
    layers.AppendChild(layer);
    strip.AppendChild(layers);
    return true;
}

bool CDlgExportResultToXml::WriteRolling(const plat::xml::Node& record)
{
    const CMeasuringDevice* device = m_stock ? m_stock->GetMeasuringDevice() : nullptr;
    if (!device)
        return false;
    plat::xml::Document document = record.OwnerDocument();
    plat::xml::Node rolling = document.CreateElement("Rolling");
    plat::xml::Node passes = document.CreateElement("Passes");
    SWrite write;
    write.Int("TempFurnace", 1080, rolling);
    write.Int("MH1", 560, rolling);
    write.Int("MH2", 200, rolling);
    write.Int("MH3", 150, rolling);
    write.Int("MH4", 100, rolling);
    write.Int("MH5", 150, rolling);
    write.Int("MExitSpeed", 15, rolling);
    // The index of the last node, from which each pass takes its three values: 11 nodes give 10.
    // The lower limit of 0 keeps a count of 0 from becoming a huge unsigned index.
    const std::size_t node = static_cast<std::size_t>(std::max(device->GetNodeCount() - 1, 0));
    for (int i = 0; i < device->GetPassRecordCount(); ++i) {
        const LODRIX_STRUCT* pass = device->GetPassRecord(i);
        // A missing pass record, or one without a bite temperature at this node, ends the export
        // rather than leaving a gap in the numbering of the passes. With no pass records at all
        // the loop does not run and Passes is written empty.
        if (!pass || node >= pass->biteTemperatures.size())
            return false;
        plat::xml::Node element = document.CreateElement("Pass");
        write.Double("TVA", pass->biteTemperatures[node], element);
        write.Double("Fi", pass->strains[node], element);
        write.Double("Rate", pass->strainRates[node], element);
        if (!write.ok || !WritePassCurve(element, i))
            return false;
        passes.AppendChild(element);
    }
    if (!write.ok)
        return false;
    rolling.AppendChild(passes);
    record.AppendChild(rolling);
    return true;
}

bool CDlgExportResultToXml::WritePassCurve(const plat::xml::Node& pass, int index)
{
    const CMeasuringDevice* device = m_stock ? m_stock->GetMeasuringDevice() : nullptr;
    const LODRIX_STRUCT* record = device ? device->GetPassRecord(index) : nullptr;
    if (!record)
        return false;
    const unsigned curve = GetSelectedCurve();
    const int values = device->GetCurveValueCount(curve);
    // From the first recorded time at or after the end of the pass to the start of the next one.
    const int start = device->FindTimeIndexAtOrAfter(record->biteStartTime + record->biteDuration);
    int end = values;
    // The last pass relies on GetPassRecord giving null for the index after it; its curve then
    // runs to the last value. The same end holds when no time is recorded at or after the start of
    // the next pass.
    if (const LODRIX_STRUCT* next = device->GetPassRecord(index + 1)) {
        const int nextStart = device->FindTimeIndexAtOrAfter(next->biteStartTime);
        if (nextStart >= 0)
            end = nextStart;
    }
    // The end is exclusive, and the loop reads both a time and a value at each index, so it must
    // not exceed either count: 500 with 480 values and 490 times becomes 480.
    end = std::min({end, values, device->GetTimeCount()});
    plat::xml::Node tpc = pass.OwnerDocument().CreateElement("TPC");
    SWrite write;
    // When no time lies between this pass and the next, TPC is still written, without points, and
    // this counts as success.
    if (start >= 0 && end > start) {
        // Times are counted from the first point of each curve: 10.6 and 10.8 are written as 0 and
        // 0.2.
        const double t0 = device->GetTime(start);
        for (int k = start; k < end; ++k) {
            plat::xml::Node point = pass.OwnerDocument().CreateElement("Point");
            write.Double("Time", device->GetTime(k) - t0, point);
            write.Double("Temp", device->GetCurveValue(curve, k), point);
            tpc.AppendChild(point);
        }
    }
    if (!write.ok)
        return false;
    pass.AppendChild(tpc);
    return true;
}

void InstallCoilRecordExport()
{
    // Only registers the handler. Each call of it makes a new dialog, so no entries carry over
    // through its members, and sets m_stock before DoModal because OnInitDialog already reads it.
    // The pointer is used only while the modal dialog runs, within the life of the reference
    // passed in.
    SetCoilRecordExport([](CZorDoc&, CStock& stock) {
        CDlgExportResultToXml dialog;
        dialog.m_stock = &stock;
        dialog.DoModal();
    });
}
