#include "devices/mill/ui/RollGapDialog.h"

#include "devices/mill/RollGap.h"
#include "devices/mill/RollGapTechnology.h"
#include "dialogs/TransparentBitmap.h"
#include "dialogs/ZorTableEx.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PlatformTypes.h"
#include "platform/core/Strings.h"
#include "platform/ui/Resources.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr unsigned kCentred = plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE;
constexpr unsigned kDmaxLabel = 411;
constexpr unsigned kDminLabel = 413;
constexpr unsigned kShapeLabel = 555;
constexpr unsigned kRadiusLabel = 641;
constexpr unsigned kLengthALabel = 680;
constexpr unsigned kLengthBLabel = 84;
constexpr unsigned kCircleName = 630;
constexpr unsigned kOvalName = 631;
constexpr unsigned kBoxName = 647;
constexpr unsigned kNotBelowMessage = 691;  // "Enter number greater or equal %s !"
constexpr unsigned kDminNotPositive = 794;
constexpr unsigned kDmaxNotAboveDmin = 692;
constexpr unsigned kRadiusTooSmall = 689;
constexpr unsigned kBadBoxLengths = 690;

constexpr unsigned kShapeNames[] = {kCircleName, kOvalName, kBoxName};
constexpr QSize kPictureSize(160, 120);
constexpr COLORREF kWhite = 0xFFFFFF;

} // namespace

CRollGapTechnologyParameters::CRollGapTechnologyParameters(QWidget* parent) : CZorDialogBase(IDD, parent)
{
    auto* layout = new QVBoxLayout(this);
    m_table = AddControl(IDC_TABLE, new CZorTableEx(this));
    m_table->SetControlId(IDC_TABLE);
    layout->addWidget(m_table);
    // Marks where the groove picture is painted; hidden, it keeps its place.
    QWidget* picture = AddControl(IDC_PICTURE, new QLabel(this));
    picture->setFixedSize(kPictureSize);
    QSizePolicy policy = picture->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    picture->setSizePolicy(policy);
    layout->addWidget(picture, 0, Qt::AlignHCenter);
    picture->hide();
    AddOkCancelButtons();
    if (auto* ok = Control(IDOK))
        ok->setProperty("text", "Calculate");
    resize(360, 470);
    m_table->SetNotifyHandler([this](const plat::GridNotify& notify) {
        if (notify.code != plat::GVN_ENDLABELEDIT)
            return false;
        OnTableEndEdit(notify.row, notify.col);
        return true;
    });
    OnCommand(ID_REFRESH, [this] { Refresh(); });
}

bool CRollGapTechnologyParameters::OnInitDialog()
{
    CZorDialogBase::OnInitDialog();
    m_pictureId = kPictureCircle;
    setWindowTitle(m_technology ? QString::fromStdString(m_technology->GetCaption()) : QString());
    FillTable();
    Refresh();
    return true;
}

void CRollGapTechnologyParameters::SetRealCell(int row, double valueMm)
{
    SGridItemEx item;
    item.row = row;
    item.col = 1;
    item.mask = GVIF_VALUEINFO | plat::GVIF_FORMAT;
    item.format = kCentred;
    item.valueInfo.kind = CELL_VALUE_REAL;
    item.valueInfo.check = 1;
    item.valueInfo.realMin = 0.0;
    item.valueInfo.precision = 5;
    item.valueInfo.realValue = valueMm;
    m_table->SetItemEx(&item);
    if (CZorTableCellEx* cell = m_table->SetCellNoUpperBound(row, 1, true)) {
        cell->lowerBoundClosed = true;
        cell->openEndedMessage = plat::LoadString(kNotBelowMessage);
    }
}

void CRollGapTechnologyParameters::FillTable()
{
    m_table->DeleteAllItems();
    m_table->SetDefaultCellType(CZorTableCellEx::Class());
    m_table->SetColumnCount(2);
    m_table->SetRowCount(kRowCount);
    m_table->SetFixedRowCount(0);
    m_table->SetFixedColumnCount(0);
    m_table->SetColumnWidth(0, 190);
    m_table->SetColumnWidth(1, 120);
    if (!m_technology)
        return;
    CRollGapTechnology& t = *m_technology;
    if (t.ShapeType == kGrooveCircle)
        t.GrooveRadius = (t.RollDiaMax - t.RollDiaMin) / 2.0;
    const unsigned labels[] = {kDmaxLabel, kDminLabel, kShapeLabel, kRadiusLabel, kLengthALabel, kLengthBLabel};
    for (int row = 0; row < kRowCount; ++row) {
        m_table->SetItemText(row, 0, plat::LoadString(labels[row]));
        m_table->SetItemFormat(row, 0, plat::DT_LEFT | plat::DT_VCENTER | plat::DT_SINGLELINE);
    }
    SetRealCell(kRowDiaMax, t.RollDiaMax * 1000.0);
    SetRealCell(kRowDiaMin, t.RollDiaMin * 1000.0);
    SetRealCell(kRowRadius, t.GrooveRadius * 1000.0);
    SetRealCell(kRowLengthA, t.GrooveLengthA * 1000.0);
    SetRealCell(kRowLengthB, t.GrooveLengthB * 1000.0);
    // The groove type: a choice of the three names.
    std::vector<std::string> names;
    for (unsigned name : kShapeNames)
        names.push_back(plat::LoadString(name));
    const int shape = t.ShapeType >= kGrooveCircle && t.ShapeType <= kGrooveBox ? t.ShapeType : kGrooveCircle;
    m_table->SetComboCell(kRowShape, 1, names, shape);
    m_table->SetItemFormat(kRowShape, 1, kCentred);
}

void CRollGapTechnologyParameters::SetEditability()
{
    // Labels are never edited; those of the rows the groove does not use are grey.
    for (int row = 0; row < kRowCount; ++row) {
        m_table->SetCellReadOnly(row, 0, row >= kRowRadius);
        if (row < kRowRadius) {
            m_table->SetCellEditable(row, 0, true);
            m_table->SetCellEditable(row, 1);
        } else {
            m_table->SetCellReadOnly(row, 1);
        }
    }
    if (!m_technology)
        return;
    switch (m_technology->ShapeType) {
    case kGrooveCircle:
        m_pictureId = kPictureCircle;
        m_table->SetCellEditable(kRowRadius, 0, true);
        break;
    case kGrooveOval:
        m_pictureId = kPictureOval;
        m_table->SetCellEditable(kRowRadius, 0, true);
        m_table->SetCellEditable(kRowRadius, 1);
        break;
    case kGrooveBox:
        m_pictureId = kPictureBox;
        for (int row : {kRowLengthA, kRowLengthB}) {
            m_table->SetCellEditable(row, 0, true);
            m_table->SetCellEditable(row, 1);
        }
        break;
    default:
        break;
    }
}

void CRollGapTechnologyParameters::Refresh()
{
    m_table->SetItemText(kRowDiaMax, 0, plat::LoadString(kDmaxLabel));
    SetEditability();
    m_table->Refresh();
    update();
}

void CRollGapTechnologyParameters::UpdateCircleRadius()
{
    CRollGapTechnology& t = *m_technology;
    if (t.ShapeType != kGrooveCircle)
        return;
    t.GrooveRadius = (t.RollDiaMax - t.RollDiaMin) / 2.0;
    SetRealCell(kRowRadius, t.GrooveRadius * 1000.0);
}

void CRollGapTechnologyParameters::OnTableEndEdit(int row, int col)
{
    if (!m_technology || col != 1 || !m_table->IsValid(row, 1))
        return;
    CRollGapTechnology& t = *m_technology;
    if (row == kRowShape) {
        const std::string text = m_table->GetItemText(row, 1);
        for (int shape = kGrooveCircle; shape <= kGrooveBox; ++shape)
            if (text == plat::LoadString(kShapeNames[shape]))
                t.ShapeType = shape;
        UpdateCircleRadius();
        SetEditability();
    } else {
        SGridItemEx item;
        item.row = row;
        item.col = 1;
        item.mask = GVIF_VALUEINFO;
        if (!m_table->GetItemEx(&item))
            return;
        const double value = item.valueInfo.realValue / 1000.0;
        switch (row) {
        case kRowDiaMax:
            t.RollDiaMax = value;
            UpdateCircleRadius();
            break;
        case kRowDiaMin:
            t.RollDiaMin = value;
            UpdateCircleRadius();
            break;
        case kRowRadius:
            t.GrooveRadius = value;
            break;
        case kRowLengthA:
            t.GrooveLengthA = value;
            break;
        case kRowLengthB:
            t.GrooveLengthB = value;
            break;
        default:
            break;
        }
    }
    m_table->Refresh();
    update();
}

void CRollGapTechnologyParameters::paintEvent(QPaintEvent* event)
{
    CZorDialogBase::paintEvent(event);
    const QWidget* picture = Control(IDC_PICTURE);
    if (!picture)
        return;
    const QRect place = picture->geometry();
    const QImage image = plat::LoadImageResource(static_cast<unsigned>(m_pictureId), place.size());
    QPainter painter(this);
    CTransparentBitmap::DrawTransparent(painter, place.x(), place.y(), place.width(), place.height(), image, 0, 0,
                                        kWhite);
}

void CRollGapTechnologyParameters::OnOK()
{
    if (!m_gap || !m_technology)
        return;
    CRollGapTechnology& t = *m_technology;
    unsigned refusal = 0;
    if (t.RollDiaMin <= 0.0)
        refusal = kDminNotPositive;
    else if (t.RollDiaMax <= t.RollDiaMin)
        refusal = kDmaxNotAboveDmin;
    else if (t.ShapeType == kGrooveOval && t.GrooveRadius <= (t.RollDiaMax - t.RollDiaMin) / 2.0)
        refusal = kRadiusTooSmall;
    // A box needs a positive LB above LA, the relation the stand-group validation asks for.
    else if (t.ShapeType == kGrooveBox && (t.GrooveLengthB <= 0.0 || t.GrooveLengthA >= t.GrooveLengthB))
        refusal = kBadBoxLengths;
    if (refusal) {
        plat::MessageBox(refusal);
        return;
    }
    t.ComputeDiameterFlag = 1;
    t.RollDia = 2.0 * CRollGapBase::GetCorrectedRadius(&t);
    EndDialog(IDOK);
}

int EditRollPassGeometry(CRollGapBase& gap, CRollGapTechnology& technology, QWidget* parent)
{
    CRollGapTechnologyParameters dialog(parent);
    dialog.SetRollGap(&gap);
    dialog.SetTechnology(&technology);
    return dialog.DoModal();
}

void RegisterRollGapDialog()
{
    SetRollPassEditor(&EditRollPassGeometry);
}
