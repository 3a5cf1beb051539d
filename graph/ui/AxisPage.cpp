#include "graph/ui/AxisPage.h"

#include "graph/Axis.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/GraphSheets.h"
#include "graph/ui/SmallDialogs.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/GdiConvert.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned IDS_DOWN = 40123;
constexpr unsigned IDS_UP = 40124;
constexpr unsigned IDS_MIN_MAX = 40126;
constexpr unsigned IDS_MIN_POSITIVE = 40127;
constexpr unsigned IDS_DEC_PLACES_RANGE = 40145;

constexpr std::initializer_list<unsigned> kScaling{IDC_SCALE_NORMAL, IDC_SCALE_LOG10, IDC_SCALE_LN};
constexpr std::initializer_list<unsigned> kMainMark{IDC_MAIN_NORMAL, IDC_MAIN_OUTSIDE, IDC_MAIN_INSIDE};
constexpr std::initializer_list<unsigned> kAuxMark{IDC_AUX_NORMAL, IDC_AUX_OUTSIDE, IDC_AUX_INSIDE};
constexpr std::initializer_list<unsigned> kFormat{IDC_FORMAT_DEFAULT, IDC_FORMAT_FIXED, IDC_FORMAT_SCIENTIFIC};

QGroupBox* RadioGroup(plat::DialogBase& page, const char* title, std::initializer_list<unsigned> ids,
                      std::initializer_list<const char*> texts)
{
    auto* group = new QGroupBox(title, &page);
    auto* layout = new QVBoxLayout(group);
    auto text = texts.begin();
    for (unsigned id : ids)
        layout->addWidget(page.AddControl(id, new QRadioButton(*text++, group)));
    return group;
}

} // namespace

AxisPageOwner XAxisPageOwner(C2DGraphSet& set)
{
    AxisPageOwner owner;
    owner.quantity = set.GetXAxisQuantity();
    owner.units = set.GetXAxisUnits();
    owner.setText = [&set](const std::string& q, const std::string& u) { set.SetXAxisText(q + "|" + u); };
    owner.axis = set.GetXAxis();
    owner.setMin = [&set](double v) { set.SetXMin(v); };
    owner.setMax = [&set](double v) { set.SetXMax(v); };
    owner.isMinFixed = [&set] { return set.IsXMinFixed(); };
    owner.isMaxFixed = [&set] { return set.IsXMaxFixed(); };
    owner.makeMinAutomatic = [&set] { set.UnfixXMin(); };
    owner.makeMaxAutomatic = [&set] { set.UnfixXMax(); };
    owner.xAxis = true;
    owner.leftSide = true;
    owner.logAllowed = set.AllXZoomMinimaPositive();
    return owner;
}

AxisPageOwner SubSetAxisPageOwner(C2DGraphSubSet& subset, bool leftSide, int behaviour)
{
    AxisPageOwner owner;
    owner.quantity = subset.GetAxisQuantity();
    owner.units = subset.GetAxisUnits();
    owner.setText = [&subset](const std::string& q, const std::string& u) { subset.SetAxisText(q + "|" + u); };
    owner.axis = subset.GetAxis();
    owner.setMin = [&subset](double v) { subset.SetAxisMin(v); };
    owner.setMax = [&subset](double v) { subset.SetAxisMax(v); };
    owner.isMinFixed = [&subset] { return subset.IsAxisMinFixed(); };
    owner.isMaxFixed = [&subset] { return subset.IsAxisMaxFixed(); };
    owner.makeMinAutomatic = [&subset] { subset.UnfixAxisMin(); };
    owner.makeMaxAutomatic = [&subset] { subset.UnfixAxisMax(); };
    owner.xAxis = false;
    owner.leftSide = leftSide;
    owner.logAllowed = subset.AllZoomMinimaPositive();
    owner.minLocked = (behaviour & GRAPH_LOCK_MINIMUM) != 0;
    owner.maxLocked = (behaviour & GRAPH_LOCK_MAXIMUM) != 0;
    return owner;
}

// ---- C2DAxisStatic ----

C2DAxisStatic::C2DAxisStatic(C2DAxisPropertyPage* page, QWidget* parent) : QWidget(parent), m_page(page)
{
    setMinimumSize(120, 60);
}

void C2DAxisStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    plat::DC dc(painter);
    dc.FillSolidRect(plat::Rect{0, 0, width(), height()}, plat::ToColorRef(palette().color(QPalette::Window)));
    plat::Mapping& mapping = dc.GetMapping();
    mapping.SetMapMode(MM_HIMETRIC);
    const plat::Rect client = mapping.DPtoLP(plat::Rect{0, 0, width(), height()});
    const bool x = m_page->GetOwner().xAxis;
    const int length = std::abs(x ? client.Width() : client.Height());
    const int n = static_cast<int>(0.9 * length) / 500;
    if (n <= 1)
        return;
    const plat::Pen old = dc.SelectPen(plat::Pen{PS_SOLID, 0, RGB(0, 0, 0), {}});
    const int cx = (client.left + client.right) / 2;
    const int cy = (client.top + client.bottom) / 2;
    const int half = n * 500 / 2;
    // Along the line from its start: left end, or top end (HIMETRIC y grows upwards).
    auto at = [&](int along, int across) {
        return x ? QPoint(cx - half + along, cy + across) : QPoint(cx + across, cy + half - along);
    };
    auto line = [&dc](QPoint a, QPoint b) {
        dc.MoveTo(a.x(), a.y());
        dc.LineTo(b.x(), b.y());
    };
    line(at(0, 0), at(n * 500, 0));
    const bool left = m_page->GetOwner().leftSide;
    for (int i = 0; i <= n; ++i) {
        const int type = i % 2 == 0 ? m_page->GetMainMark() : m_page->GetAuxMark();
        // The two sides: for the X axis "down" (below) and "up"; for a Y axis "outside" and "inside".
        int from = -125;
        int to = 125;
        if (type == 1 || type == 2) {
            // X: outside below (negative y); Y left: outside to the left (negative x); Y right: mirror.
            const int outside = x || left ? -125 : 125;
            const int side = type == 1 ? outside : -outside;
            from = std::min(0, side);
            to = std::max(0, side);
        }
        line(at(i * 500, from), at(i * 500, to));
    }
    dc.SelectPen(old);
}

// ---- C2DAxisPropertyPage ----

C2DAxisPropertyPage::C2DAxisPropertyPage(unsigned captionId, AxisPageOwner owner)
    : plat::PropertyPage(IDD_AXIS_PAGE, captionId), m_owner(std::move(owner))
{
    auto* grid = new QGridLayout(this);
    auto* texts = new QFormLayout();
    texts->addRow("Text:", AddControl(IDC_AXIS_TEXT, new QLineEdit(this)));
    texts->addRow("Units:", AddControl(IDC_AXIS_UNITS, new QLineEdit(this)));
    grid->addLayout(texts, 0, 0, 1, 2);
    auto* range = new QGroupBox("Range", this);
    auto* rangeForm = new QFormLayout(range);
    rangeForm->addRow("Minimum:", AddControl(IDC_AXIS_MIN, new QLineEdit(range)));
    rangeForm->addRow(AddControl(IDC_AXIS_AUTO_MIN, new QCheckBox("Automatic min. calculation", range)));
    rangeForm->addRow("Maximum:", AddControl(IDC_AXIS_MAX, new QLineEdit(range)));
    rangeForm->addRow(AddControl(IDC_AXIS_AUTO_MAX, new QCheckBox("Automatic max. calculation", range)));
    grid->addWidget(range, 1, 0);
    grid->addWidget(RadioGroup(*this, "Scaling", kScaling, {"Normal", "Logarithmic (base-10 log)", "Logarithmic (natural log)"}), 1, 1);
    auto* division = new QGroupBox("Division", this);
    auto* divisionForm = new QFormLayout(division);
    divisionForm->addRow(AddControl(IDC_AUTO_DIVISION, new QCheckBox("Automatic axis division", division)));
    divisionForm->addRow("Step:", AddControl(IDC_AXIS_STEP, new QLineEdit(division)));
    divisionForm->addRow(AddControl(IDC_STEP_MULTIPLIERS, new QCheckBox("Step multipliers", division)));
    grid->addWidget(division, 2, 0);
    auto* format = RadioGroup(*this, "Number format", kFormat, {"Default", "Fixed dec. places", "Scientific"});
    format->layout()->addWidget(AddControl(IDC_DEC_PLACES, new QLineEdit(format)));
    grid->addWidget(format, 2, 1);
    grid->addWidget(RadioGroup(*this, "Main mark", kMainMark, {"Normal", "Outside", "Inside"}), 3, 0);
    grid->addWidget(RadioGroup(*this, "Auxiliary mark", kAuxMark, {"Normal", "Outside", "Inside"}), 3, 1);
    auto* previewGroup = new QGroupBox("Preview", this);
    m_preview = AddControl(IDC_AXIS_PREVIEW, new C2DAxisStatic(this, previewGroup));
    (new QVBoxLayout(previewGroup))->addWidget(m_preview);
    grid->addWidget(previewGroup, 4, 0, 1, 2);

    for (unsigned id : {IDC_AXIS_TEXT, IDC_AXIS_UNITS, IDC_AXIS_MIN, IDC_AXIS_MAX, IDC_AXIS_STEP, IDC_DEC_PLACES}) {
        auto* edit = ControlAs<QLineEdit>(id);
        QObject::connect(edit, &QLineEdit::textChanged, this, [this] { OnEditChange(); });
        edit->installEventFilter(this);
    }
    OnCommand(IDC_AXIS_AUTO_MIN, [this] { OnAutoMin(); });
    OnCommand(IDC_AXIS_AUTO_MAX, [this] { OnAutoMax(); });
    for (unsigned id : kScaling)
        OnCommand(id, [this] { OnScaling(); });
    for (unsigned id : kFormat)
        OnCommand(id, [this] { OnNumberFormat(); });
    OnCommand(IDC_AUTO_DIVISION, [this] { OnAutoDivision(); });
    OnCommand(IDC_STEP_MULTIPLIERS, [this] { OnStepMultipliers(); });
    for (unsigned id : kMainMark)
        OnCommand(id, [this] { OnMainMark(); });
    for (unsigned id : kAuxMark)
        OnCommand(id, [this] { OnAuxMark(); });
}

bool C2DAxisPropertyPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == Control(IDC_AXIS_TEXT) || watched == Control(IDC_AXIS_UNITS) || watched == Control(IDC_AXIS_STEP))
            OnTextKillFocus();
        else if (watched == Control(IDC_AXIS_MIN))
            OnMinKillFocus();
        else if (watched == Control(IDC_AXIS_MAX))
            OnMaxKillFocus();
        else if (watched == Control(IDC_DEC_PLACES))
            OnDecPlacesKillFocus();
    }
    return plat::PropertyPage::eventFilter(watched, event);
}

void C2DAxisPropertyPage::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_AXIS_TEXT, m_text);
    plat::DDX_Text(dx, IDC_AXIS_UNITS, m_units);
    plat::DDX_Text(dx, IDC_AXIS_MIN, m_min);
    plat::DDX_Text(dx, IDC_AXIS_MAX, m_max);
    plat::DDX_Check(dx, IDC_AXIS_AUTO_MIN, m_autoMin);
    plat::DDX_Check(dx, IDC_AXIS_AUTO_MAX, m_autoMax);
    plat::DDX_Check(dx, IDC_AUTO_DIVISION, m_autoDivision);
    plat::DDX_Text(dx, IDC_AXIS_STEP, m_step);
    plat::DDX_Check(dx, IDC_STEP_MULTIPLIERS, m_stepMultipliers);
    plat::DDX_Text(dx, IDC_DEC_PLACES, m_decPlaces);
    if (dx.SaveAndValidate()) {
        m_scaling = CheckedRadio(*this, kScaling);
        m_mainMark = CheckedRadio(*this, kMainMark);
        m_auxMark = CheckedRadio(*this, kAuxMark);
        m_format = CheckedRadio(*this, kFormat);
    } else {
        CheckRadio(*this, kScaling, m_scaling);
        CheckRadio(*this, kMainMark, m_mainMark);
        CheckRadio(*this, kAuxMark, m_auxMark);
        CheckRadio(*this, kFormat, m_format);
    }
}

bool C2DAxisPropertyPage::OnInitDialog()
{
    CAxis* axis = m_owner.axis;
    if (m_owner.minLocked) {
        EnableDlgItem(IDC_AXIS_MIN, false);
        EnableDlgItem(IDC_AXIS_AUTO_MIN, false);
    }
    if (m_owner.maxLocked) {
        EnableDlgItem(IDC_AXIS_MAX, false);
        EnableDlgItem(IDC_AXIS_AUTO_MAX, false);
    }
    m_text = m_owner.quantity;
    m_units = m_owner.units;
    m_min = axis->ToAxisValue(axis->GetMin());
    m_max = axis->ToAxisValue(axis->GetMax());
    m_autoMin = m_owner.isMinFixed() ? 0 : 1;
    m_autoMax = m_owner.isMaxFixed() ? 0 : 1;
    if (m_autoMin && !m_owner.minLocked)
        EnableDlgItem(IDC_AXIS_MIN, false);
    if (m_autoMax && !m_owner.maxLocked)
        EnableDlgItem(IDC_AXIS_MAX, false);
    m_scaling = axis->GetScaling();
    m_mainMark = axis->GetMainMarkType();
    m_auxMark = axis->GetAuxMarkType();
    m_autoDivision = axis->IsAutomaticDivision() ? 1 : 0;
    m_step = axis->GetStep();
    m_stepMultipliers = axis->HasStepMultipliers() ? 1 : 0;
    if (axis->IsDefNumberFormat()) {
        m_format = 0;
    } else if (axis->HasDecPlaceCount()) {
        m_format = 1;
        m_decPlaces = axis->GetDecPlaceCount();
    } else if (axis->IsScientific()) {
        m_format = 2;
    }
    if (m_format != 1) {
        EnableDlgItem(IDC_DEC_PLACES, false);
        m_decPlaces = 2;
    }
    m_loading = true;
    plat::PropertyPage::OnInitDialog();
    m_loading = false;
    m_textChanged = 0;
    UpdateLogRadios();
    EnableDlgItem(IDC_AXIS_STEP, !m_autoDivision);
    if (m_owner.xAxis) {
        SetDlgItemText(IDC_MAIN_OUTSIDE, plat::LoadString(IDS_DOWN));
        SetDlgItemText(IDC_AUX_OUTSIDE, plat::LoadString(IDS_DOWN));
        SetDlgItemText(IDC_MAIN_INSIDE, plat::LoadString(IDS_UP));
        SetDlgItemText(IDC_AUX_INSIDE, plat::LoadString(IDS_UP));
    }
    return true;
}

void C2DAxisPropertyPage::UpdateLogRadios()
{
    const bool log = m_owner.axis->GetMin() > 0.0 && m_owner.logAllowed;
    EnableDlgItem(IDC_SCALE_LOG10, log);
    EnableDlgItem(IDC_SCALE_LN, log);
}

void C2DAxisPropertyPage::OnEditChange()
{
    if (m_loading)
        return;
    m_textChanged = 1;
    SetModified();
}

void C2DAxisPropertyPage::OnTextKillFocus()
{
    if (!m_textChanged)
        return;
    m_textChanged = 0;
    if (!UpdateData(true))
        return;
    m_owner.quantity = m_text;
    m_owner.units = m_units;
    m_owner.setText(m_text, m_units);
    if (!m_autoDivision)
        m_owner.axis->SetStep(m_step);
}

void C2DAxisPropertyPage::OnMinKillFocus()
{
    if (!m_textChanged)
        return;
    const double old = m_min;
    m_textChanged = 0;
    if (!UpdateData(true))
        return;
    auto refuse = [this, old](unsigned message) {
        plat::MessageBox(message, MB_OK | MB_ICONWARNING);
        m_min = old;
        m_loading = true;
        UpdateData(false);
        m_loading = false;
        Control(IDC_AXIS_MIN)->setFocus();
    };
    if (m_max < m_min) {
        refuse(IDS_MIN_MAX);
    } else if ((m_scaling == 1 || m_scaling == 2) && m_owner.axis->FromAxisValue(m_min) <= 0.0) {
        refuse(IDS_MIN_POSITIVE);
    } else {
        const double value = m_owner.axis->FromAxisValue(m_min);
        m_owner.axis->SetMin(value);
        m_owner.setMin(value);
        UpdateLogRadios();
    }
}

void C2DAxisPropertyPage::OnMaxKillFocus()
{
    if (!m_textChanged)
        return;
    const double old = m_max;
    m_textChanged = 0;
    if (!UpdateData(true))
        return;
    if (m_max < m_min) {
        plat::MessageBox(IDS_MIN_MAX, MB_OK | MB_ICONWARNING);
        m_max = old;
        m_loading = true;
        UpdateData(false);
        m_loading = false;
        Control(IDC_AXIS_MAX)->setFocus();
        return;
    }
    const double value = m_owner.axis->FromAxisValue(m_max);
    m_owner.axis->SetMax(value);
    m_owner.setMax(value);
}

void C2DAxisPropertyPage::OnDecPlacesKillFocus()
{
    if (!m_textChanged)
        return;
    const int old = m_decPlaces;
    m_textChanged = 0;
    if (!UpdateData(true))
        return;
    if (m_decPlaces < 0 || m_decPlaces > 15) {
        plat::MessageBox(plat::LoadString(IDS_DEC_PLACES_RANGE) + plat::Printf(std::string("<%d, %d>."), 0, 15),
                         MB_OK | MB_ICONWARNING);
        m_decPlaces = old;
        m_loading = true;
        UpdateData(false);
        m_loading = false;
        Control(IDC_DEC_PLACES)->setFocus();
        return;
    }
    m_owner.axis->SetDecPlaceCount(m_decPlaces);
}

void C2DAxisPropertyPage::OnAutoMin()
{
    if (!UpdateData(true))
        return;
    if (m_autoMin) {
        m_owner.makeMinAutomatic();
        EnableDlgItem(IDC_AXIS_MIN, false);
    } else {
        m_owner.setMin(m_owner.axis->FromAxisValue(m_min));
        EnableDlgItem(IDC_AXIS_MIN, true);
    }
    SetModified();
}

void C2DAxisPropertyPage::OnAutoMax()
{
    if (!UpdateData(true))
        return;
    if (m_autoMax) {
        m_owner.makeMaxAutomatic();
        EnableDlgItem(IDC_AXIS_MAX, false);
    } else {
        m_owner.setMax(m_owner.axis->FromAxisValue(m_max));
        EnableDlgItem(IDC_AXIS_MAX, true);
    }
    SetModified();
}

void C2DAxisPropertyPage::OnScaling()
{
    const int old = m_scaling;
    if (!UpdateData(true) || m_scaling == old)
        return;
    CAxis* axis = m_owner.axis;
    axis->SetScaling(m_scaling);
    m_min = axis->ToAxisValue(axis->GetMin());
    m_max = axis->ToAxisValue(axis->GetMax());
    m_loading = true;
    UpdateData(false);
    m_loading = false;
    SetModified();
}

void C2DAxisPropertyPage::OnNumberFormat()
{
    if (!UpdateData(true))
        return;
    switch (m_format) {
    case 0:
        m_owner.axis->SetDefNumberFormat();
        break;
    case 1:
        m_owner.axis->SetDecPlaceCount(m_decPlaces);
        break;
    case 2:
        m_owner.axis->SetScientificNumberFormat();
        break;
    default:
        break;
    }
    EnableDlgItem(IDC_DEC_PLACES, m_format == 1);
    SetModified();
}

void C2DAxisPropertyPage::OnAutoDivision()
{
    if (!UpdateData(true))
        return;
    EnableDlgItem(IDC_AXIS_STEP, !m_autoDivision);
    if (m_autoDivision)
        m_owner.axis->SetAutomaticDivision();
    SetModified();
}

void C2DAxisPropertyPage::OnStepMultipliers()
{
    m_stepMultipliers = IsDlgButtonChecked(IDC_STEP_MULTIPLIERS);
    m_owner.axis->SetStepMultipliers(m_stepMultipliers != 0);
    SetModified();
}

void C2DAxisPropertyPage::OnMainMark()
{
    const int mark = CheckedRadio(*this, kMainMark);
    if (mark == m_mainMark)
        return;
    m_mainMark = mark;
    m_owner.axis->SetMainMarkType(mark);
    m_preview->update();
    SetModified();
}

void C2DAxisPropertyPage::OnAuxMark()
{
    const int mark = CheckedRadio(*this, kAuxMark);
    if (mark == m_auxMark)
        return;
    m_auxMark = mark;
    m_owner.axis->SetAuxMarkType(mark);
    m_preview->update();
    SetModified();
}
