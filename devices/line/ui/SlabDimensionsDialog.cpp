#include "devices/line/ui/SlabDimensionsDialog.h"

#include "devices/line/ui/DeviceDialogSupport.h"
#include "materials/SlabRecord.h"
#include "materials/SteelRecord.h"
#include "model/Layout.h"
#include "model/LayoutTechnology.h"
#include "model/base/Helpers.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/DataExchange.h"
#include "process/ProcessCommands.h"
#include "process/ZorDoc.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>


namespace {

constexpr unsigned kSectionNames[] = {968, 969, 970};  // "round", "square", "rectangle"
constexpr unsigned kFirstSizeLabels[] = {192, 193, 982}; // diameter, side length, side A length
constexpr unsigned kDiameterOutOfRange = 678;
constexpr unsigned kEdgeOutOfRange = 674;
constexpr unsigned kLengthOutOfRange = 684;
constexpr unsigned kEnterName = 850;

void FocusEdit(plat::DialogBase& dialog, unsigned id)
{
    plat::FocusControl(dialog.ControlAs<QLineEdit>(id));
}

} // namespace

CDlgSlabTechnologyPage::CDlgSlabTechnologyPage(QWidget* parent) : plat::DialogBase(IDD, parent)
{
    setWindowTitle("Slab dimensions");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    top->addRow("Slab ID", AddControl(IDC_SLAB_ID, new QLineEdit(this)));
    top->addRow("Description", AddControl(IDC_DESCRIPTION, new QPlainTextEdit(this)));
    layout->addLayout(top);
    auto* section = new QGroupBox("Cross-section ", this);
    auto* form = new QFormLayout(section);
    form->addRow(AddControl(IDC_SECTION, new QComboBox(section)));
    form->addRow(AddControl(IDC_FIRST_SIZE_LABEL, new QLabel(section)), AddControl(IDC_FIRST_SIZE, new QLineEdit(section)));
    form->addRow(AddControl(IDC_SIDE_B_LABEL, new QLabel("Side B length [mm]", section)),
                 AddControl(IDC_SIDE_B, new QLineEdit(section)));
    form->addRow("Area [mm2]", AddControl(IDC_AREA, new QLineEdit(section)));
    layout->addWidget(section);
    auto* rest = new QFormLayout;
    rest->addRow("Length [m]", AddControl(IDC_LENGTH, new QLineEdit(this)));
    rest->addRow("Weight [kg]", AddControl(IDC_WEIGHT, new QLineEdit(this)));
    layout->addLayout(rest);
    ControlAs<QLineEdit>(IDC_AREA)->setReadOnly(true);
    ControlAs<QLineEdit>(IDC_WEIGHT)->setReadOnly(true);
    AddOkCancelButtons();
    // Cancelling raises none of the focus handlers' messages.
    if (auto* cancel = ControlAs<QPushButton>(IDCANCEL))
        QObject::connect(cancel, &QPushButton::pressed, this, [this] { m_checks = 0; });
    for (unsigned id : {unsigned(IDC_FIRST_SIZE), unsigned(IDC_SIDE_B)})
        QObject::connect(ControlAs<QLineEdit>(id), &QLineEdit::editingFinished, this, [this] { OnSizeLeft(); });
    QObject::connect(ControlAs<QLineEdit>(IDC_LENGTH), &QLineEdit::editingFinished, this, [this] { OnLengthLeft(); });
    QObject::connect(ControlAs<QComboBox>(IDC_SECTION), &QComboBox::activated, this, [this] { OnSectionChanged(); });
}

double& CDlgSlabTechnologyPage::FirstSize()
{
    return m_type == 0 ? m_diameter : m_type == 1 ? m_edge : m_sideA;
}

void CDlgSlabTechnologyPage::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_AREA, m_area);
    plat::DDX_Text(dx, IDC_LENGTH, m_length);
    plat::DDX_Text(dx, IDC_WEIGHT, m_weight);
    plat::DDX_Text(dx, IDC_DESCRIPTION, m_description);
    plat::DDX_Text(dx, IDC_SLAB_ID, m_slabId);
    plat::DDX_Text(dx, IDC_SIDE_B, m_sideB);
    plat::DDX_Text(dx, IDC_FIRST_SIZE, FirstSize());
}

void CDlgSlabTechnologyPage::Recompute(bool area)
{
    if (area) {
        double mm2 = 0.0;
        GetSectionArea(m_type, mm2, m_diameter, m_edge, m_sideA, m_sideB);
        m_area = RoundToSignificantDigits(mm2, 5);
    }
    m_weight = RoundToSignificantDigits(m_density * m_length * m_area * 1e-6, 5);
    m_slabId = FormatSectionAndLength(m_type, m_length, m_diameter, m_edge, m_sideA, m_sideB);
}

void CDlgSlabTechnologyPage::UpdateSectionControls()
{
    if (m_type >= 0 && m_type < 3)
        SetDlgItemText(IDC_FIRST_SIZE_LABEL, plat::LoadString(kFirstSizeLabels[m_type]));
    Control(IDC_SIDE_B)->setVisible(m_type == 2);
    Control(IDC_SIDE_B_LABEL)->setVisible(m_type == 2);
    EnableDlgItem(IDC_SIDE_B, m_type == 2);
}

bool CDlgSlabTechnologyPage::OnInitDialog()
{
    auto* combo = ControlAs<QComboBox>(IDC_SECTION);
    for (int type = 0; type < 3; ++type)
        combo->addItem(QString::fromStdString(plat::LoadString(kSectionNames[type])), type);
    if (m_record) {
        m_diameter = m_record->Diameter * 1000.0;
        m_edge = m_record->EdgeLength * 1000.0;
        m_sideA = m_record->SideLengthA * 1000.0;
        m_sideB = m_record->SideLengthB * 1000.0;
        m_slabId = m_record->Name;
        m_description = m_record->Description;
        m_length = m_record->Length;
        m_type = m_record->CrossSectionType;
        combo->setCurrentIndex(combo->findData(m_type));
        double mm2 = 0.0;
        GetSectionArea(m_type, mm2, m_diameter, m_edge, m_sideA, m_sideB);
        m_area = RoundToSignificantDigits(mm2, 5);
        m_weight = RoundToSignificantDigits(m_density * m_length * m_area * 1e-6, 5);
        UpdateSectionControls();
    }
    return plat::DialogBase::OnInitDialog();
}

bool CDlgSlabTechnologyPage::CheckDimensions()
{
    if (IsSectionSizeValid(m_type, FirstSize() / 1000.0, m_sideB / 1000.0))
        return true;
    if (m_type == 0)
        RangeMessage(kDiameterOutOfRange, 1.0, 2000.0);
    else
        RangeMessage(kEdgeOutOfRange, 1.0, 1000.0);
    const bool sideB = m_type == 2 && !(m_sideB >= 1.0 && m_sideB <= 1000.0);
    FocusEdit(*this, sideB ? IDC_SIDE_B : IDC_FIRST_SIZE);
    return false;
}

bool CDlgSlabTechnologyPage::CheckLength()
{
    if (m_length >= 1.0 && m_length <= 20000.0)
        return true;
    RangeMessage(kLengthOutOfRange, 1.0, 20000.0);
    FocusEdit(*this, IDC_LENGTH);
    return false;
}

void CDlgSlabTechnologyPage::OnSizeLeft()
{
    if (!m_checks || !UpdateData(true) || !CheckDimensions())
        return;
    Recompute(true);
    UpdateData(false);
}

void CDlgSlabTechnologyPage::OnLengthLeft()
{
    if (!m_checks || !UpdateData(true) || !CheckLength())
        return;
    Recompute(false);
    UpdateData(false);
}

void CDlgSlabTechnologyPage::OnSectionChanged()
{
    if (!m_checks || !UpdateData(true))
        return;
    m_type = ControlAs<QComboBox>(IDC_SECTION)->currentData().toInt();
    // The new section's edits show at once, so a size the check refuses can be put right there.
    UpdateSectionControls();
    UpdateData(false);
    if (!CheckDimensions() || !CheckLength())
        return;
    Recompute(true);
    UpdateData(false);
}

void CDlgSlabTechnologyPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_checks = 0;
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter confirms only on OK; in the description it starts a new line.
        QWidget* focus = focusWidget();
        if (focus != Control(IDOK))
            return;
    }
    plat::DialogBase::keyPressEvent(event);
}

void CDlgSlabTechnologyPage::OnOK()
{
    if (!UpdateData(true) || !CheckDimensions() || !CheckLength())
        return;
    if (m_slabId.empty()) {
        plat::MessageBox(kEnterName);
        FocusEdit(*this, IDC_SLAB_ID);
        return;
    }
    if (m_record) {
        m_record->Diameter = m_diameter / 1000.0;
        m_record->EdgeLength = m_edge / 1000.0;
        m_record->SideLengthA = m_sideA / 1000.0;
        m_record->SideLengthB = m_sideB / 1000.0;
        m_record->Length = m_length;
        m_record->CrossSectionType = m_type;
        m_record->Name = m_slabId;
        m_record->Description = m_description;
    }
    EndDialog(IDOK);
}

int ModifyProcessSlab(CZorDoc& doc, QWidget* parent)
{
    CLayout* layout = doc.GetLayout();
    CLayoutTechnology* technology = layout ? layout->GetLayoutTechnology() : nullptr;
    if (!technology)
        return IDCANCEL;
    const CSlabDbRecord copy = technology->GetSlabRecord();
    int result = IDCANCEL;
    {
        CLocaleGuard locale("English", "English");
        CDlgSlabTechnologyPage dialog(parent);
        dialog.SetRecord(&technology->GetSlabRecord());
        dialog.SetDensity(technology->GetSteelRecord().Density);
        result = dialog.DoModal();
    }
    if (result == IDOK) {
        layout->RecalculateTechnology();
        doc.BackupLayout();
        // The slab's name is its dimensions: the status bar shows the new one.
        UpdateStatusBar(doc);
        doc.UpdateAllViews(nullptr);
    } else {
        technology->GetSlabRecord() = copy;
    }
    return result;
}
