#include "process/ui/DlgDummyResult.h"

#include "graph/GraphSet.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/LabelWnd.h"
#include "process/AusteniteWarning.h"
#include "process/ZorDoc.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The graph set keeps font heights in points.
constexpr int kTitlePoints = 12;
constexpr int kSubTitlePoints = 10;
constexpr std::uint8_t kCentralEuropeanCharset = 238;
constexpr COLORREF kSubTitleColour = RGB(0, 0, 255);

LOGFONT BoldFont(LOGFONT font, int points)
{
    font.lfHeight = points;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = kCentralEuropeanCharset;
    return font;
}

} // namespace

CDlgDummyResult::CDlgDummyResult(QWidget* parent) : CZorDialogBase(IDD, parent)
{
    setWindowTitle("Warning");
    auto* layout = new QVBoxLayout(this);
    m_graph = AddControl(IDC_GRAPH, new C2DGraphWnd(this));
    m_graph->setMinimumSize(480, 320);
    layout->addWidget(m_graph, 1);
    auto* row = new QHBoxLayout;
    auto* reason = new QLabel(QString::fromUtf8(kAusteniteWarningReason), this);
    reason->setWordWrap(true);
    row->addWidget(reason, 1);
    auto* proceed = AddControl(IDOK, new QPushButton("Continue", this));
    proceed->setDefault(true);
    row->addWidget(proceed);
    row->addWidget(AddControl(IDCANCEL, new QPushButton("Cancel", this)));
    layout->addLayout(row);
    resize(760, 560);
}

bool CDlgDummyResult::OnInitDialog()
{
    CZorDialogBase::OnInitDialog();
    m_graph->GetLabelManager()->OnInitialUpdate();
    C2DGraphSet* set = m_graph->GetGraphSet();
    set->RemoveAllSubSets();
    set->SetTitleFont(BoldFont(set->GetTitleFont(), kTitlePoints));
    set->SetSubTitleFont(BoldFont(set->GetSubTitleFont(), kSubTitlePoints));
    set->SetSubTitleColor(kSubTitleColour);
    BuildGraph();
    return true;
}

void CDlgDummyResult::BuildGraph()
{
    C2DGraphSet* set = m_graph->GetGraphSet();
    if (!set || !m_record || !m_metal || !m_curve)
        return;
    BuildAusteniteWarningGraph(*set, *m_record, *m_metal, *m_curve, m_message);
    m_graph->GetLabelManager()->Invalidate(true);
    update();
}

COLORREF CDlgDummyResult::GetCurveColor(unsigned curveId)
{
    return GetAusteniteWarningCurveColor(curveId);
}

int RunAusteniteWarning(CZorDoc& doc, const C2DPointArray& curve, const std::string& message)
{
    CDlgDummyResult dialog;
    dialog.SetModelRecord(&doc.GetKavrinInput());
    dialog.SetMetal(&doc.GetMetal());
    dialog.SetCurve(&curve);
    dialog.SetMessage(message);
    return dialog.DoModal();
}
