#include "app/GlobalSettings.h"

#include "model/base/Helpers.h"
#include "platform/core/GdiConvert.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "platform/ui/CommonDialogs.h"
#include "settings/DefaultSlabProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned kDiameterLabel = 192;
constexpr unsigned kSideLabel = 193;
constexpr unsigned kSideALabel = 982;
constexpr unsigned kDiameterRange = 678;
constexpr unsigned kEdgeRange = 674;
constexpr unsigned kSectionNames[] = {968, 969, 970};

} // namespace

CProjectSettingsSheet::CProjectSettingsSheet(unsigned templateId, const std::string& caption, QWidget* parent,
                                             int initialIndex)
    : CZorTabSheet(templateId, caption, parent, initialIndex), m_caption(caption)
{
}

bool CProjectSettingsSheet::OnInitDialog()
{
    const bool result = CZorTabSheet::OnInitDialog();
    setWindowTitle(QString::fromStdString(m_caption));
    return result;
}

COthersGlobalPage::COthersGlobalPage(unsigned templateId) : CZorTabPage(templateId)
{
    auto* layout = new QVBoxLayout(this);
    auto* slab = new QGroupBox("Initial slab dimensions ", this);
    auto* form = new QFormLayout(slab);
    form->addRow("Length [m]", AddControl(IDC_LENGTH, new QLineEdit(slab)));
    form->addRow("Cross-section", AddControl(IDC_SECTION, new QComboBox(slab)));
    form->addRow(AddControl(IDC_SIZE_LABEL, new QLabel("Diameter [mm]", slab)),
                 AddControl(IDC_SIZE, new QLineEdit(slab)));
    form->addRow(AddControl(IDC_SIDE_B_LABEL, new QLabel("Side B length [mm]", slab)),
                 AddControl(IDC_SIDE_B, new QLineEdit(slab)));
    auto* area = AddControl(IDC_AREA, new QLineEdit(slab));
    area->setReadOnly(true);
    form->addRow("Area [mm2]", area);
    form->addRow("Hot slab density [kg/m3]", AddControl(IDC_HOT_DENSITY, new QLineEdit(slab)));
    form->addRow("Final product density [kg/m3]", AddControl(IDC_FINAL_DENSITY, new QLineEdit(slab)));
    layout->addWidget(slab);

    auto* colours = new QGroupBox("Colors of device symbols  ", this);
    auto* colourLayout = new QVBoxLayout(colours);
    const std::pair<unsigned, const char*> buttons[] = {{IDC_FRAME_COLOR, "Device frame"},
                                                        {IDC_SEL_COLOR, "Device selected"},
                                                        {IDC_BYPASS_COLOR, "Bypass line"},
                                                        {IDC_COUPLED_COLOR, "Coupled devices"}};
    for (const auto& [id, text] : buttons) {
        auto* button = AddControl(id, new QPushButton(text, colours));
        button->setIconSize(QSize(32, 16));
        colourLayout->addWidget(button);
        OnCommand(id, [this, id = id] { OnColour(id); });
    }
    layout->addWidget(colours);

    auto* report = new QGroupBox("Report template ", this);
    auto* reportLayout = new QVBoxLayout(report);
    reportLayout->addWidget(
        AddControl(IDC_MICRO_STRUCTURE, new QCheckBox("microstructure during rolling", report)));
    reportLayout->addWidget(AddControl(IDC_SIG_TEMP, new QCheckBox("significant temperatures", report)));
    reportLayout->addWidget(AddControl(IDC_MECH_PROP, new QCheckBox("final mechanical properties", report)));
    reportLayout->addWidget(
        AddControl(IDC_GRAPH_IN_REPORT, new QCheckBox("graphs of temperature curves", report)));
    layout->addWidget(report);

    QObject::connect(ControlAs<QComboBox>(IDC_SECTION), &QComboBox::activated, this,
                     [this](int) { OnSectionChanged(); });
    for (unsigned id : {IDC_SIZE, IDC_SIDE_B})
        QObject::connect(ControlAs<QLineEdit>(id), &QLineEdit::editingFinished, this,
                         [this] { OnSectionChanged(); });
}

void COthersGlobalPage::ShowSlab(const SDefaultSlabProperties& slab)
{
    m_hotDensity = slab.Density;
    m_finalDensity = slab.FinalDensity;
    m_length = slab.Length;
    m_diameter = slab.Diameter * 1000.0;
    m_side = slab.EdgeLength * 1000.0;
    m_sideA = slab.SideLengthA * 1000.0;
    m_sideB = slab.SideLengthB * 1000.0;
    m_sectionType = slab.CrossSectionType;
    if (!m_shown)
        return;
    FillSectionCombo();
    UpdateSectionLabels();
    UpdateArea();
    UpdateData(false);
}

void COthersGlobalPage::StoreSlab(SDefaultSlabProperties& slab) const
{
    slab.Density = m_hotDensity;
    slab.FinalDensity = m_finalDensity;
    slab.Length = m_length;
    slab.Diameter = m_diameter * 0.001;
    slab.EdgeLength = m_side * 0.001;
    slab.SideLengthA = m_sideA * 0.001;
    slab.SideLengthB = m_sideB * 0.001;
    slab.CrossSectionType = m_sectionType;
}

bool COthersGlobalPage::OnInitDialog()
{
    CZorTabPage::OnInitDialog();
    SetPageTitle(m_title);
    for (unsigned id : {IDC_SEL_COLOR, IDC_FRAME_COLOR, IDC_BYPASS_COLOR, IDC_COUPLED_COLOR})
        PaintSwatch(id);
    FillSectionCombo();
    UpdateSectionLabels();
    UpdateArea();
    UpdateDialogControls(*this, false);
    UpdateData(false);
    m_shown = true;
    return true;
}

void COthersGlobalPage::DoDataExchange(plat::DataExchange& dx)
{
    CZorTabPage::DoDataExchange(dx);
    plat::DDX_Text(dx, IDC_AREA, m_area);
    plat::DDX_Check(dx, IDC_MICRO_STRUCTURE, m_microStructure);
    plat::DDX_Check(dx, IDC_SIG_TEMP, m_sigTemp);
    plat::DDX_Check(dx, IDC_MECH_PROP, m_mechProp);
    plat::DDX_Check(dx, IDC_GRAPH_IN_REPORT, m_graphInReport);
    plat::DDX_Text(dx, IDC_HOT_DENSITY, m_hotDensity);
    plat::DDX_Text(dx, IDC_FINAL_DENSITY, m_finalDensity);
    plat::DDX_Text(dx, IDC_LENGTH, m_length);
    switch (m_sectionType) {
    case 0:
        plat::DDX_Text(dx, IDC_SIZE, m_diameter);
        break;
    case 1:
        plat::DDX_Text(dx, IDC_SIZE, m_side);
        break;
    case 2:
        plat::DDX_Text(dx, IDC_SIZE, m_sideA);
        plat::DDX_Text(dx, IDC_SIDE_B, m_sideB);
        break;
    default:
        break;
    }
}

void COthersGlobalPage::FillSectionCombo()
{
    auto* combo = ControlAs<QComboBox>(IDC_SECTION);
    combo->clear();
    for (int type = 0; type < 3; ++type) {
        const std::string name = plat::LoadString(kSectionNames[type]);
        if (!name.empty())
            combo->addItem(QString::fromStdString(name), type);
    }
    const int index = combo->findData(m_sectionType);
    combo->setCurrentIndex(index >= 0 ? index : combo->count() - 1);
}

void COthersGlobalPage::UpdateSectionLabels()
{
    const unsigned labels[] = {kDiameterLabel, kSideLabel, kSideALabel};
    if (m_sectionType < 0 || m_sectionType > 2)
        return;
    SetDlgItemText(IDC_SIZE_LABEL, plat::LoadString(labels[m_sectionType]));
    for (unsigned id : {IDC_SIDE_B_LABEL, IDC_SIDE_B})
        Control(id)->setVisible(m_sectionType == 2);
}

void COthersGlobalPage::UpdateArea()
{
    GetSectionArea(m_sectionType, m_area, m_diameter, m_side, m_sideA, m_sideB);
    m_area = RoundToSignificantDigits(m_area, 5);
}

bool COthersGlobalPage::ValidateSection()
{
    unsigned message = 0;
    unsigned focus = IDC_SIZE;
    double lower = 1.0;
    double upper = 1000.0;
    if (m_sectionType == 0) {
        upper = 2000.0;
        if (!IsSectionSizeValid(0, m_diameter * 0.001, 0.0))
            message = kDiameterRange;
    } else if (m_sectionType == 1) {
        if (!IsSectionSizeValid(1, m_side * 0.001, 0.0))
            message = kEdgeRange;
    } else if (m_sectionType == 2) {
        if (!IsSectionSizeValid(2, m_sideA * 0.001, m_sideB * 0.001)) {
            message = kEdgeRange;
            if (m_sideB < 1.0 || m_sideB > 1000.0)
                focus = IDC_SIDE_B;
        }
    }
    if (!message)
        return true;
    plat::MessageBox(plat::Printf(plat::LoadString(message), lower, upper),
                     MB_OK | MB_ICONEXCLAMATION);
    auto* edit = ControlAs<QLineEdit>(focus);
    edit->setFocus();
    edit->selectAll();
    return false;
}

void COthersGlobalPage::OnOK()
{
    if (!UpdateData(true))
        return;
    SetError(!ValidateSection() || (m_okStep && !m_okStep()));
}

void COthersGlobalPage::OnSectionChanged()
{
    if (!UpdateData(true))
        return;
    auto* combo = ControlAs<QComboBox>(IDC_SECTION);
    if (combo->currentIndex() < 0)
        return;
    m_sectionType = combo->currentData().toInt();
    ValidateSection();
    UpdateSectionLabels();
    UpdateArea();
    UpdateData(false);
}

COLORREF& COthersGlobalPage::Colour(unsigned id)
{
    switch (id) {
    case IDC_SEL_COLOR:
        return m_selColor;
    case IDC_FRAME_COLOR:
        return m_frameColor;
    case IDC_BYPASS_COLOR:
        return m_bypassColor;
    default:
        return m_coupledColor;
    }
}

void COthersGlobalPage::PaintSwatch(unsigned id)
{
    QPixmap swatch(32, 16);
    swatch.fill(plat::ToQColor(Colour(id)));
    ControlAs<QPushButton>(id)->setIcon(QIcon(swatch));
}

void COthersGlobalPage::OnColour(unsigned id)
{
    COLORREF colour = Colour(id);
    if (!plat::CommonDialogs::ChooseColor(colour))
        return;
    Colour(id) = colour;
    PaintSwatch(id);
}
