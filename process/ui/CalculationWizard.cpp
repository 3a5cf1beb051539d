/*
 * Runs the wizard that collects the calculation settings before a run: a temperature page, a
 * metallurgy page unless only temperatures are wanted, and an errors page when validation reports
 * something. The pages work directly on the document's CStockSettings, loading it into their own
 * members in OnSetActive and writing it back in OnKillActive. Page order matters, because the
 * metallurgy page builds its curve list from the switches the temperature page has just stored.
 * RunCalculationWizard keeps a copy of the settings, puts it back unless the sheet ends with
 * ID_WIZFINISH, and hands the settings to the stock only after Finish.
 */
#include "process/ui/CalculationWizard.h"

#include "model/InfoLayout.h"
#include "model/Layout.h"
#include "model/LayoutTechnology.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "platform/ui/Resources.h"
#include "process/ZorDoc.h"
#include "thermal/Stock.h"
#include "thermal/StockSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr unsigned IDS_TEMPERATURE_CAPTION = 1017;
constexpr unsigned IDS_TEMPERATURE_TITLE = 1060;
constexpr unsigned IDS_TEMPERATURE_SUBTITLE = 1015;
constexpr unsigned IDS_METALLURGY_CAPTION = 1018;
constexpr unsigned IDS_METALLURGY_TITLE = 1066;
constexpr unsigned IDS_METALLURGY_SUBTITLE = 1071;
constexpr unsigned IDS_ERRORS_CAPTION = 1007;
constexpr unsigned IDS_ERRORS_TITLE = 1009;
constexpr unsigned IDS_ERRORS_SUBTITLE = 1011;
constexpr unsigned IDS_DEPTH_ABSOLUTE = 1197;
constexpr unsigned IDS_UNIT_MM = 1195;
constexpr unsigned IDS_DEPTH_RELATIVE = 1196;
constexpr unsigned IDS_INVALID_PERCENTAGE = 1200;
constexpr unsigned IDS_INVALID_DEPTH = 1201;
constexpr unsigned IDS_INVALID_CONFIGURATION = 1202;
constexpr unsigned IDS_AVERAGE = 320;
constexpr unsigned IDS_SURFACE = 322;
constexpr unsigned IDS_CORE = 1081;
constexpr unsigned IDS_DEPTH_MM = 1074;
constexpr unsigned IDS_DEPTH_PERCENT = 1198;
constexpr unsigned IDS_COUNTS = 990;
// How close to the maximum an absolute depth counts as the maximum (mm).
constexpr double kMaximumDepthSnap = 0.005;
// The list row's image by the item's kind: error 0, information 1, warning 2 of the strip.
constexpr int kImageRole = Qt::UserRole + 1;
constexpr unsigned IDB_INFO_KINDS = 926;

// Cuts one 16 by 16 cell out of the strip, so image 2 covers the pixels from x = 32 to 47. The
// strip is loaded on the first call and kept; if it cannot be loaded, rows get an empty icon.
QIcon KindIcon(int image)
{
    static const QImage strip = plat::LoadImageResource(IDB_INFO_KINDS, QSize(48, 16));
    return strip.isNull() ? QIcon() : QIcon(QPixmap::fromImage(strip.copy(image * 16, 0, 16, 16)));
}

// The list as wide as its widest row, up to most of the screen, so that messages read on one line.
void FitListToRows(QListWidget& list)
{
    // The rows' own width, as one line each, beside the scroll bar and inside the frame.
    const int rows = list.count() > 0 ? list.sizeHintForColumn(0) : 0;
    // Room beside the text: the vertical scroll bar, the frame on both sides and one average
    // character as slack.
    const int chrome = list.style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * list.frameWidth() +
                       QFontMetrics(list.font()).averageCharWidth();
    const QScreen* screen = list.screen() ? list.screen() : QGuiApplication::primaryScreen();
    // Three quarters of the available width, so a screen 1920 wide allows 1440; without a screen
    // the limit is 1200. Wider rows wrap, as the list has no horizontal scroll bar.
    const int most = screen ? screen->availableGeometry().width() * 3 / 4 : 1200;
    list.setMinimumWidth(std::min(rows + chrome, most));
}

// Adds a button to a group. The order of the calls sets the button's index, and the group's value
// is exchanged through the id of its first button, so later buttons may pass id 0 and are then not
// registered with the page.
QRadioButton* AddRadio(plat::DialogBase& page, QLayout* layout, QWidget* parent, unsigned id,
                       const char* text)
{
    auto* radio = new QRadioButton(text, parent);
    if (id)
        page.AddControl(id, radio);
    layout->addWidget(radio);
    return radio;
}

// Point along the length between the settings (head, centre, tail) and the radio order (head,
// tail, centre).
int PointToRadio(int point)
{
    // A centre point gives radio 2, and RadioToPoint(2) gives the centre back. An unknown point
    // gives -1, on which OnSetActive refuses to open the page.
    switch (point) {
    case kStockPointHead:
        return 0;
    case kStockPointCenter:
        return 2;
    case kStockPointTail:
        return 1;
    default:
        return -1;
    }
}
// Inverse of PointToRadio; the array must follow the order in which the constructor adds the
// buttons. An index outside 0 to 2, such as -1 for no choice, gives -1, and OnKillActive then
// keeps the page open.
int RadioToPoint(int radio)
{
    constexpr int points[] = {kStockPointHead, kStockPointTail, kStockPointCenter};
    return radio >= 0 && radio < 3 ? points[radio] : -1;
}

} // namespace

bool CDlgCalculationWizardBase::PrepareModal()
{
    RemoveHelpButtons();
    return CZorWizard::PrepareModal();
}

// ------------------------------------------------------------------------------------------------
// Temperature pages

CDlgTemparatureOptionBarWizardPage::CDlgTemparatureOptionBarWizardPage(unsigned templateId)
    : CDlgCalculationStockWizardPage(templateId, IDS_TEMPERATURE_CAPTION, IDS_TEMPERATURE_TITLE,
                                     IDS_TEMPERATURE_SUBTITLE)
{
    // Kept as a member because the wire page's constructor appends its own group to the same
    // layout.
    m_layout = new QVBoxLayout(this);
    auto* length = new QGroupBox("along length ", this);
    auto* lengthLayout = new QVBoxLayout(length);
    AddRadio(*this, lengthLayout, length, IDC_POINT, "head");
    AddRadio(*this, lengthLayout, length, 0, "tail");
    AddRadio(*this, lengthLayout, length, 0, "centre");
    m_layout->addWidget(length);

    auto* radius = new QGroupBox("along radius  ", this);
    auto* radiusLayout = new QVBoxLayout(radius);
    for (auto [id, text] : {std::pair{IDC_SURFACE, "surface"}, std::pair{IDC_CORE, "core"},
                            std::pair{IDC_AVERAGE, "average"}}) {
        radiusLayout->addWidget(AddControl(id, new QCheckBox(text, radius)));
        OnCommand(id, [this] { UpdateWizardButtons(); });
    }
    // One row per depth: a check box that switches it on, the value and its unit. The texts of box
    // and unit stay empty until WriteDepthLabels fills them for the current depth mode.
    for (std::size_t i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        row->addWidget(AddControl(kDepthOn[i], new QCheckBox(radius)));
        row->addWidget(AddControl(kDepth[i], new QLineEdit(radius)));
        row->addWidget(AddControl(kUnit[i], new QLabel(radius)));
        radiusLayout->addLayout(row);
        OnCommand(kDepthOn[i], [this] {
            // When the exchange fails, for instance on text that is not a number, the controls and
            // wizard buttons stay as they were.
            if (UpdateData(true)) {
                RefreshControls();
                UpdateWizardButtons();
            }
        });
        // Asks the check box itself rather than m_depthOn, so the edit field follows what is on
        // the screen at the time RefreshControls runs.
        OnUpdateCommandUI(kDepth[i],
                          [this, i](plat::CmdUI& ui) { ui.Enable(IsDlgButtonChecked(kDepthOn[i]) == 1); });
    }
    auto* depthMode = new QGroupBox("Depth below surface", radius);
    auto* modeLayout = new QHBoxLayout(depthMode);
    AddRadio(*this, modeLayout, depthMode, IDC_DEPTH_MODE, "relative");
    AddRadio(*this, modeLayout, depthMode, IDC_DEPTH_ABSOLUTE, "absolute");
    for (unsigned id : {unsigned(IDC_DEPTH_MODE), unsigned(IDC_DEPTH_ABSOLUTE)}) {
        OnCommand(id, [this] {
            // The exchange comes first because WriteDepthLabels reads m_depthMode. The typed
            // numbers are not converted: a 5 entered as percent counts as 5 mm after the switch,
            // and CheckOptions then tests it against the new limit.
            UpdateData(true);
            WriteDepthLabels();
            RefreshControls();
            UpdateWizardButtons();
        });
    }
    radiusLayout->addWidget(depthMode);
    m_layout->addWidget(radius);
}

void CDlgTemparatureOptionBarWizardPage::DoDataExchange(plat::DataExchange& dx)
{
    CDlgCalculationStockWizardPage::DoDataExchange(dx);
    plat::DDX_Radio(dx, IDC_POINT, m_point);
    // The radio index is used as the settings' DepthMode without conversion, so the order of the
    // two buttons must match the values of kDepthRelative and kDepthAbsolute.
    plat::DDX_Radio(dx, IDC_DEPTH_MODE, m_depthMode);
    plat::DDX_Check(dx, IDC_SURFACE, m_surface);
    plat::DDX_Check(dx, IDC_CORE, m_core);
    plat::DDX_Check(dx, IDC_AVERAGE, m_average);
    for (std::size_t i = 0; i < 3; ++i) {
        plat::DDX_Check(dx, kDepthOn[i], m_depthOn[i]);
        // m_depth holds what the user sees, percent or millimetres; the conversion to the units of
        // the settings is left to OnSetActive and OnKillActive.
        plat::DDX_Text(dx, kDepth[i], m_depth[i]);
    }
}

void CDlgTemparatureOptionBarWizardPage::WriteDepthLabels()
{
    // Uses m_depthMode and m_maxDepth, so both must be up to date before the call. The absolute
    // label names the maximum depth; relative depths leave the unit label empty.
    const bool absolute = m_depthMode == kDepthAbsolute;
    const std::string box = absolute ? plat::Printf(plat::LoadString(IDS_DEPTH_ABSOLUTE), m_maxDepth)
                                     : plat::LoadString(IDS_DEPTH_RELATIVE);
    const std::string unit = absolute ? plat::LoadString(IDS_UNIT_MM) : std::string();
    for (std::size_t i = 0; i < 3; ++i) {
        SetDlgItemText(kDepthOn[i], box);
        SetDlgItemText(kUnit[i], unit);
    }
}

void CDlgTemparatureOptionBarWizardPage::RefreshControls()
{
    UpdateDialogControls(*this, false);
}

bool CDlgTemparatureOptionBarWizardPage::OnSetActive()
{
    if (!m_settings)
        return false;
    // The settings store a relative depth as a fraction and an absolute one in metres. So 0.25 is
    // shown as 25 percent, and 0.004 as 4 mm. Any other depth mode keeps the page from becoming
    // active.
    double scale = 0.0;
    if (m_settings->DepthMode == kDepthRelative)
        scale = 100.0;
    else if (m_settings->DepthMode == kDepthAbsolute)
        scale = 1000.0;
    else
        return false;
    m_depthMode = m_settings->DepthMode;
    for (int i = 0; i < 3; ++i)
        m_depth[i] = m_settings->GetDepth(i) * scale;
    m_point = PointToRadio(m_settings->Point);
    if (m_point < 0)
        return false;
    m_surface = m_settings->SurfaceOn;
    m_core = m_settings->CoreOn;
    m_average = m_settings->AverageOn;
    for (int i = 0; i < 3; ++i)
        m_depthOn[i] = m_settings->IsDepthEnabled(i);
    // The order counts: the labels need m_depthMode, and RefreshControls must follow
    // UpdateData(false) because the enabling of the edit fields reads the check boxes on the
    // screen.
    WriteDepthLabels();
    UpdateData(false);
    RefreshControls();
    return CDlgCalculationStockWizardPage::OnSetActive();
}

bool CDlgTemparatureOptionBarWizardPage::CheckOptions()
{
    // Moves the controls into the members as a side effect, and OnKillActive relies on this for
    // the values it stores.
    if (!UpdateData(true))
        return false;
    // At least one temperature curve must be chosen, otherwise there would be nothing to offer on
    // the metallurgy page.
    if (!m_surface && !m_core && !m_average && !m_depthOn[0] && !m_depthOn[1] && !m_depthOn[2]) {
        plat::MessageBox(IDS_INVALID_CONFIGURATION, MB_OK);
        return false;
    }
    const bool absolute = m_depthMode == kDepthAbsolute;
    const double most = absolute ? m_maxDepth : 100.0;
    for (std::size_t i = 0; i < 3; ++i) {
        // Only depths that are switched on are tested, and both limits are allowed: with a maximum
        // of 6.35, 6.35 passes and 6.36 does not. Written as a negated range so that a NaN, which
        // fails both comparisons, is rejected too.
        if (m_depthOn[i] && !(m_depth[i] >= 0.0 && m_depth[i] <= most)) {
            plat::MessageBox(absolute ? IDS_INVALID_DEPTH : IDS_INVALID_PERCENTAGE, MB_OK);
            return false;
        }
    }
    return true;
}

bool CDlgTemparatureOptionBarWizardPage::OnKillActive()
{
    // Both checks come before the first write, so a page that refuses to close has left the
    // settings untouched.
    if (!m_settings || !CheckOptions())
        return false;
    const int point = RadioToPoint(m_point);
    if (point < 0)
        return false;
    m_settings->Point = point;
    if (m_depthMode == kDepthAbsolute) {
        m_settings->DepthMode = kDepthAbsolute;
        for (int i = 0; i < 3; ++i) {
            // Takes a depth just below the maximum as the maximum itself: with 6.35 mm, an entry
            // of 6.347 is off by 0.003 and becomes 6.35, stored as 0.00635 m. Larger entries do
            // not get here for a depth that is switched on, since CheckOptions has refused them.
            const double depth =
                std::fabs(m_depth[i] - m_maxDepth) < kMaximumDepthSnap ? m_maxDepth : m_depth[i];
            m_settings->SetDepth(i, depth * 0.001);
        }
    } else {
        m_settings->DepthMode = kDepthRelative;
        // Percent back to a fraction, 25 to 0.25. Depths that are switched off are stored as well,
        // so their numbers are there again when the page is next opened.
        for (int i = 0; i < 3; ++i)
            m_settings->SetDepth(i, m_depth[i] * 0.01);
    }
    m_settings->SurfaceOn = m_surface;
    m_settings->CoreOn = m_core;
    m_settings->AverageOn = m_average;
    for (int i = 0; i < 3; ++i)
        m_settings->SetDepthEnabled(i, m_depthOn[i]);
    return CDlgCalculationStockWizardPage::OnKillActive();
}

CDlgTemperatureOptionWireWizardPage::CDlgTemperatureOptionWireWizardPage()
    : CDlgTemparatureOptionBarWizardPage(IDD)
{
    // Added after the base constructor has run, so this group stands below the length and radius
    // groups.
    auto* loops = new QGroupBox("on the Roller conveyor ", this);
    auto* loopsLayout = new QVBoxLayout(loops);
    AddRadio(*this, loopsLayout, loops, IDC_LOOP, "edge of loops");
    AddRadio(*this, loopsLayout, loops, 0, "centre of loops");
    m_layout->addWidget(loops);
}

void CDlgTemperatureOptionWireWizardPage::DoDataExchange(plat::DataExchange& dx)
{
    CDlgTemparatureOptionBarWizardPage::DoDataExchange(dx);
    plat::DDX_Radio(dx, IDC_LOOP, m_loop);
}

bool CDlgTemperatureOptionWireWizardPage::OnSetActive()
{
    if (!m_settings)
        return false;
    // Must be set before the base call: the base runs UpdateData(false) too, which goes through
    // this class's DoDataExchange and writes m_loop to the radio buttons again.
    m_loop = m_settings->LoopPosition != 0 ? 1 : 0;
    UpdateData(false);
    return CDlgTemparatureOptionBarWizardPage::OnSetActive();
}

bool CDlgTemperatureOptionWireWizardPage::OnKillActive()
{
    if (!m_settings || !UpdateData(true) || (m_loop != 0 && m_loop != 1))
        return false;
    // The base call exchanges the data again and so refills m_loop; the local keeps the value that
    // was checked above. LoopPosition is written only once the base has accepted its own options.
    const int loop = m_loop;
    if (!CDlgTemparatureOptionBarWizardPage::OnKillActive())
        return false;
    m_settings->LoopPosition = loop == 1 ? 1 : 0;
    return true;
}

// ------------------------------------------------------------------------------------------------
// Metallurgy page

CDlgMetallurgicalCalculationOptions::CDlgMetallurgicalCalculationOptions()
    : CDlgCalculationStockWizardPage(IDD, IDS_METALLURGY_CAPTION, IDS_METALLURGY_TITLE,
                                     IDS_METALLURGY_SUBTITLE)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Temperature curve for metallurgical calculation", this));
    auto* combo = AddControl(IDC_CURVE, new QComboBox(this));
    layout->addWidget(combo);
    // The choice of curve decides CanGoNext, so the wizard buttons are brought up to date with it.
    QObject::connect(combo, &QComboBox::currentIndexChanged, this, [this] { UpdateWizardButtons(); });
    auto* box = new QGroupBox("Calculated mechanical properties  ", this);
    auto* boxLayout = new QVBoxLayout(box);
    for (auto [id, text] : {std::pair{IDC_HV, "HV hardness"}, std::pair{IDC_HB, "HB hardness"},
                            std::pair{IDC_YIELD, "Yield stress"}, std::pair{IDC_TENSILE, "Tensile strength"}})
        boxLayout->addWidget(AddControl(id, new QCheckBox(text, box)));
    layout->addWidget(box);
    layout->addStretch();
}

void CDlgMetallurgicalCalculationOptions::DoDataExchange(plat::DataExchange& dx)
{
    CDlgCalculationStockWizardPage::DoDataExchange(dx);
    plat::DDX_Check(dx, IDC_HV, m_hv);
    plat::DDX_Check(dx, IDC_HB, m_hb);
    plat::DDX_Check(dx, IDC_YIELD, m_yield);
    plat::DDX_Check(dx, IDC_TENSILE, m_tensile);
}

bool CDlgMetallurgicalCalculationOptions::OnSetActive()
{
    // The list is rebuilt at each activation, since the user may have gone back and switched other
    // curves on or off. Without settings the page keeps its controls as they are.
    if (m_settings) {
        m_hv = m_settings->HvOn;
        m_hb = m_settings->HbOn;
        m_yield = m_settings->YieldOn;
        m_tensile = m_settings->TensileOn;
        auto* combo = ControlAs<QComboBox>(IDC_CURVE);
        // Clearing and filling the combo box would otherwise fire currentIndexChanged and run
        // UpdateWizardButtons while the list is half built and the check boxes do not yet show the
        // members loaded above.
        const QSignalBlocker block(combo);
        combo->clear();
        auto add = [combo](const std::string& text, int curve) {
            combo->addItem(QString::fromStdString(text), curve);
        };
        // Each entry carries its curve code as item data, and OnKillActive stores that code, not
        // the position: 200 average, 300 surface, 100 core, and 400 to 402 for the three depths.
        // Positions shift with the curves switched on, the codes do not.
        if (m_settings->AverageOn)
            add(plat::LoadString(IDS_AVERAGE), 200);
        if (m_settings->SurfaceOn)
            add(plat::LoadString(IDS_SURFACE), 300);
        if (m_settings->CoreOn)
            add(plat::LoadString(IDS_CORE), 100);
        for (int i = 0; i < 3; ++i) {
            if (!m_settings->IsDepthEnabled(i))
                continue;
            // The same scaling as on the temperature page: 0.004 reads as 4 mm, 0.25 as 25
            // percent.
            add(m_settings->DepthMode == kDepthAbsolute
                    ? plat::Printf(plat::LoadString(IDS_DEPTH_MM), m_settings->GetDepth(i) * 1000.0)
                    : plat::Printf(plat::LoadString(IDS_DEPTH_PERCENT), m_settings->GetDepth(i) * 100.0),
                400 + i);
        }
        // The stored curve may have been switched off since; then findData gives -1 and the first
        // entry is selected instead. An empty list leaves nothing selected, which makes CanGoNext
        // false.
        const int index = combo->findData(m_settings->MetallurgyCurve);
        combo->setCurrentIndex(index >= 0 ? index : (combo->count() > 0 ? 0 : -1));
        UpdateData(false);
    }
    return CDlgCalculationStockWizardPage::OnSetActive();
}

bool CDlgMetallurgicalCalculationOptions::CanGoNext()
{
    auto* combo = ControlAs<QComboBox>(IDC_CURVE);
    // Needs a selected curve only; the mechanical properties may all be unticked.
    return UpdateData(true) && combo && combo->count() > 0 && combo->currentIndex() >= 0;
}

bool CDlgMetallurgicalCalculationOptions::OnKillActive()
{
    UpdateData(true);
    auto* combo = ControlAs<QComboBox>(IDC_CURVE);
    // Without a selected curve the settings keep their previous properties and curve, and leaving
    // the page is left to the base class.
    if (m_settings && combo && combo->currentIndex() >= 0) {
        m_settings->HvOn = m_hv;
        m_settings->HbOn = m_hb;
        m_settings->YieldOn = m_yield;
        m_settings->TensileOn = m_tensile;
        m_settings->MetallurgyCurve = combo->currentData().toInt();
    }
    return CDlgCalculationStockWizardPage::OnKillActive();
}

// ------------------------------------------------------------------------------------------------
// Errors page

CDlgErrorsAndWarningsWizardPage::CDlgErrorsAndWarningsWizardPage()
    : CZorWizardPage(IDD, IDS_ERRORS_CAPTION, IDS_ERRORS_TITLE, IDS_ERRORS_SUBTITLE)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AddControl(IDC_COUNTS, new QLabel("Errors, Warnings", this)));
    auto* list = AddControl(IDC_LIST, new QListWidget(this));
    // Every message whole: a row wider than the list wraps instead of being cut.
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    list->setResizeMode(QListView::Adjust);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(list);
    QObject::connect(list, &QListWidget::itemDoubleClicked, this, [this] { RepairSelected(); });
}

// The list must be filled before the first row is selected and before the wizard buttons are
// updated, because CanFinish looks at the items that FillList has just collected.
bool CDlgErrorsAndWarningsWizardPage::OnInitDialog()
{
    CZorWizardPage::OnInitDialog();
    FillList();
    SelectRow(0);
    UpdateWizardButtons();
    UpdateData(false);
    return true;
}

void CDlgErrorsAndWarningsWizardPage::FillList()
{
    // Validates the layout afresh and rebuilds the rows from the result. RemoveAll empties the
    // shared array first, so item pointers obtained before a call must not be used after it.
    auto* list = ControlAs<QListWidget>(IDC_LIST);
    list->setUpdatesEnabled(false);
    list->clear();
    int errors = 0;
    int warnings = 0;
    if (m_items && m_layout) {
        m_items->RemoveAll();
        m_layout->Validate(*m_items);
        for (int i = 0; i < m_items->GetCount(); ++i) {
            const CInfoLayoutBase* item = m_items->GetItem(i);
            // Entries without an element get no row and are not counted.
            if (!item || !item->GetElement())
                continue;
            // A message about the layout itself stands alone; one about a device starts with the
            // device's name.
            const std::string text =
                (item->GetElement() == m_layout ? std::string()
                                                : plat::IsolatedIfDirectional(item->GetDeviceName()) + ": ") +
                item->GetMessage();
            // Passing the list to the constructor appends the row and gives the list its
            // ownership.
            auto* row = new QListWidgetItem(QString::fromStdString(text), list);
            row->setToolTip(row->text());
            // The row remembers its index in m_items, because skipped entries make the two differ:
            // if item 1 of items 0 to 2 is skipped, row 1 holds 2.
            row->setData(Qt::UserRole, i);
            const int kind = item->GetKind();
            // Anything that is neither an error nor information gets the warning image, while the
            // counts below take in only the exact error and warning kinds.
            const int image = kind == kInfoError ? 0 : kind == kInfoInformation ? 1 : 2;
            row->setData(kImageRole, image);
            row->setIcon(KindIcon(image));
            errors += kind == kInfoError ? 1 : 0;
            warnings += kind == kInfoWarning ? 1 : 0;
        }
    }
    FitListToRows(*list);
    list->setUpdatesEnabled(true);
    SetDlgItemText(IDC_COUNTS, plat::Printf(plat::LoadString(IDS_COUNTS), errors, warnings));
}

void CDlgErrorsAndWarningsWizardPage::SelectRow(int index)
{
    auto* list = ControlAs<QListWidget>(IDC_LIST);
    if (list->count() == 0)
        return;
    // A negative index selects the last row, one past the end the first: with five rows, -1 gives
    // 4 and 5 gives 0. So after a repair that shortened the list, a row that no longer exists
    // turns into the first one.
    const int row = index < 0 || index >= list->count() ? (index < 0 ? list->count() - 1 : 0) : index;
    list->setFocus();
    list->setCurrentRow(row);
    list->scrollToItem(list->item(row));
    list->update();
}

void CDlgErrorsAndWarningsWizardPage::RepairSelected()
{
    auto* list = ControlAs<QListWidget>(IDC_LIST);
    if (!m_items || !list || list->count() == 0 || list->currentRow() < 0)
        return;
    // Remembered before FillList, which clears the list and with it the current row.
    const int row = list->currentRow();
    CInfoLayoutBase* item = m_items->GetItem(list->currentItem()->data(Qt::UserRole).toInt());
    // Only a result of 1 from OpenPlace leads to a new validation; otherwise list and selection
    // stay as they are.
    if (!item || item->OpenPlace() != 1)
        return;
    // From here on item must not be used, as FillList empties the array it came from.
    // OnDataChanged comes last because it may end the wizard, and its decision rests on the new
    // items.
    FillList();
    SelectRow(row);
    OnDataChanged();
}

bool CDlgErrorsAndWarningsWizardPage::CanFinish()
{
    // A single error blocks Finish; warnings and information do not. Without an item array there
    // is nothing to block it.
    for (int i = 0; m_items && i < m_items->GetCount(); ++i) {
        const CInfoLayoutBase* item = m_items->GetItem(i);
        if (item && item->GetKind() == kInfoError)
            return false;
    }
    return true;
}

void CDlgErrorsAndWarningsWizardPage::OnDataChanged()
{
    // While errors remain, the base class handles the change and the wizard stays open.
    if (!CanFinish()) {
        CZorWizardPage::OnDataChanged();
        return;
    }
    // Nothing blocks the run any more: the wizard ends as if Finish had been pressed.
    if (plat::PropertySheet* sheet = GetSheet())
        sheet->EndDialog(ID_WIZFINISH);
}

// ------------------------------------------------------------------------------------------------

int RunCalculationSheet(CLayout& layout, CStockSettings& settings, int mode, double maxDepthMm, CZorDoc* doc)
{
    // Layout type 1 gets the bar page and type 0 the wire page, which derives from it and so fits
    // the same pointer. For other types the result is 0, which RunCalculationWizard does not take
    // as finished.
    std::unique_ptr<CDlgTemparatureOptionBarWizardPage> temperature;
    if (layout.GetLayoutType() == 1)
        temperature = std::make_unique<CDlgTemparatureOptionBarWizardPage>();
    else if (layout.GetLayoutType() == 0)
        temperature = std::make_unique<CDlgTemperatureOptionWireWizardPage>();
    else
        return 0;
    // The sheet is given only the addresses of the pages, which are owned by this function and
    // must therefore live until DoModal has returned.
    CDlgCalculationWizardBase sheet;
    temperature->SetMaximumDepth(maxDepthMm);
    temperature->SetSettings(&settings);
    sheet.AddPage(temperature.get());
    CDlgMetallurgicalCalculationOptions metallurgy;
    if (mode != kModeTemperaturesOnly) {
        metallurgy.SetSettings(&settings);
        sheet.AddPage(&metallurgy);
    }
    CInfoLayoutArray items;
    // Validated once in advance to decide whether the errors page is needed at all. The page then
    // refills the same array when it is initialised and after a repair.
    layout.Validate(items);
    CDlgErrorsAndWarningsWizardPage errors;
    if (items.GetCount() > 0) {
        errors.SetLayout(&layout);
        errors.SetInfoArray(&items);
        sheet.AddPage(&errors);
    }
    if (doc)
        doc->BackupLayout();
    // The guard lives until the function returns, so it covers the whole time the dialog is open,
    // including the exchange of the depth values.
    CLocaleGuard english("English", "");
    return sheet.DoModal();
}

bool RunCalculationWizard(CZorDoc& doc, int mode)
{
    CLayout* layout = doc.GetLayout();
    CStock* stock = layout ? doc.GetStock(mode) : nullptr;
    if (!layout || !stock || !layout->GetLayoutTechnology())
        return false;
    // Radius from metres to millimetres, cut to two decimals: 0.0127389 gives 12.7389, then
    // 1273.89, 1273 and finally 12.73. Cutting instead of rounding keeps the limit from exceeding
    // the real radius.
    const double maxDepth = std::trunc(GetProductEquivalentRadius(*layout) * 1000.0 * 100.0) / 100.0;
    CStockSettings& settings = doc.GetStockSettings(mode);
    // The pages write through the reference as the user moves between them, so the document's
    // settings can already be changed when the wizard is cancelled; this copy undoes that.
    const CStockSettings saved = settings;
    if (RunCalculationSheet(*layout, settings, mode, maxDepth, &doc) == ID_WIZFINISH) {
        doc.BackupLayout();
        // The stock receives the settings only here, so a cancelled wizard leaves those of the
        // stock as they were.
        stock->SetSettings(settings);
        return true;
    }
    settings = saved;
    return false;
}
