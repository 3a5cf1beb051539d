/*
 * Lets the user edit the five C-curves and the martensite start of a transformation diagram in a
 * grid, preset grain size and residual strain, and see the result plotted. The curves live in
 * three copies: m_diagram is the block exchanged with the corrections, m_model is the record
 * handed to m_metal, and the current undo step feeds the grid. Times are natural logarithms kept
 * without the time factor, which is added for display, calculation and saving. LoadCorrections
 * fills the fields before StartFromCorrections obtains a diagram, creates the history and builds
 * the grid. A cell edit only records a new step; Redraw and the switches recalculate and draw.
 */
#include "metallurgy/ui/DiagramEditPage.h"

#include "dialogs/SXButton.h"
#include "dialogs/Width.h"
#include "dialogs/ZorTableEx.h"
#include "graph/Axis.h"
#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/LabelWnd.h"
#include "materials/ui/HctCorrectionsDbDialog.h"
#include "metallurgy/ui/CorrectionSheet.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Strings.h"
#include "platform/core/SystemColors.h"
#include "process/AusteniteWarning.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

constexpr unsigned IDS_NOT_LOADED = 1240;
constexpr unsigned IDS_NO_CORRECTIONS = 1241;
constexpr unsigned IDS_INVALID_CHEMISTRY = 215;
constexpr unsigned IDS_TIME_AXIS = 216;
constexpr unsigned IDS_TEMPERATURE_AXIS = 220;
constexpr unsigned IDS_TIME_HEADER = 496;
constexpr unsigned IDS_TEMPERATURE_HEADER = 498;
constexpr unsigned IDS_UPPER_BRANCH = 500;
constexpr unsigned IDS_NOSE = 506;
constexpr unsigned IDS_LOWER_BRANCH = 505;
constexpr unsigned IDS_START = 503;
constexpr unsigned IDS_MARTENSITE = 241;
constexpr unsigned IDS_GRAIN_SIZE_RANGE = 686;
constexpr unsigned IDS_STRAIN_RANGE = 878;

constexpr double kGrainSizeMin = 1;
constexpr double kGrainSizeMax = 200;
constexpr double kStrainMin = 0;
constexpr double kStrainMax = 1;
// Above 0 because OnCellEdited takes the logarithm of the time cells; FillGrid passes it on as
// their lower limit.
constexpr double kTimeCellMin = 0.001;
constexpr double kTemperatureCellMin = 100;
constexpr double kTemperatureCellMax = 1200;
// The time axis is drawn with log10 scaling, so its lower end must stay above 0.
constexpr double kTimeAxisMin = 0.01;
constexpr double kTimeAxisMax = 100000;
constexpr double kTemperatureStep = 100;
constexpr double kTemperatureAxisMin = 100;
constexpr double kTemperatureAxisMax = 1000;
constexpr int kPenWidth = 25;
constexpr int kAxisFontHeight = 8;
constexpr int kIconSize = 16;

constexpr COLORREF kFerriteColour = RGB(255, 215, 215);
constexpr COLORREF kPearliteColour = RGB(215, 255, 215);
constexpr COLORREF kBainiteColour = RGB(215, 215, 255);
constexpr COLORREF kTreeColour = RGB(0, 0, 255);

using D = SModifiedDiagram;
using kavrin::B_F;
using kavrin::B_S;
using kavrin::F;
using kavrin::M_F;
using kavrin::M_S;
using kavrin::P_F;
using kavrin::P_S;

// A C-curve of the grid and the block: its caption, row colour and the block values that hold it.
struct CurveBlock {
    // The curve id indexes KAVRIN_STRUCT::curves. The member pointers let one loop copy, shift or
    // edit any of the five curves. No member exists here for a lower-branch temperature, and the
    // grid leaves that cell empty.
    int curve;
    unsigned caption;
    COLORREF colour;
    int32_t D::*exists;
    double D::*upperTime;
    double D::*noseTime;
    double D::*lowerTime;
    double D::*upperTemperature;
    double D::*noseTemperature;
};

// The order of the entries is also the order of the blocks in the grid. Each entry must name the
// members of its own curve, because StoreUserDiagram, ShiftBlockTimes and OnCellEdited write
// through them without a further check.
constexpr CurveBlock kCurveBlocks[] = {
    {F, 472, kFerriteColour, &D::FSExist, &D::SFS_ub, &D::SFS_n, &D::SFS_lb, &D::TFS_ub, &D::TFS_n},
    {P_S, 491, kPearliteColour, &D::PSExist, &D::SPS_ub, &D::SPS_n, &D::SPS_lb, &D::TPS_ub, &D::TPS_n},
    {P_F, 492, kPearliteColour, &D::PFExist, &D::SPF_ub, &D::SPF_n, &D::SPF_lb, &D::TPF_ub, &D::TPF_n},
    {B_S, 493, kBainiteColour, &D::BSExist, &D::SBS_ub, &D::SBS_n, &D::SBS_lb, &D::TBS_ub, &D::TBS_n},
    {B_F, 494, kBainiteColour, &D::BFExist, &D::SBF_ub, &D::SBF_n, &D::SBF_lb, &D::TBF_ub, &D::TBF_n},
};

// The drawing order of the bridge's curves.
constexpr unsigned kDrawOrder[] = {CMetal::OUTPUT_FERRITE,
                                   CMetal::OUTPUT_MARTENSITE_START,
                                   CMetal::OUTPUT_BAINITE_START,
                                   CMetal::OUTPUT_BAINITE_FINISH,
                                   CMetal::OUTPUT_PEARLITE_START,
                                   CMetal::OUTPUT_PEARLITE_FINISH,
                                   CMetal::OUTPUT_AC1,
                                   CMetal::OUTPUT_AC3};

// The position of each value is the contract with FromStepCurve: isExist sits at index 5 and
// travels as a double, which holds any int32_t exactly. A change of order here has to be made
// there too, or undo would mix up temperatures and times.
CUndoRedoCurves::Curve ToStepCurve(const KAVRIN_CURVE& c)
{
    return {c.T0,     c.Tn,     c.S0,     c.Sn,     c.S0B,   static_cast<double>(c.isExist),
            c.Thorni, c.Shorni, c.Tdolni, c.Sdolni, c.Skonec};
}

KAVRIN_CURVE FromStepCurve(const CUndoRedoCurves::Curve& v)
{
    KAVRIN_CURVE c;
    c.T0 = v[0];
    c.Tn = v[1];
    c.S0 = v[2];
    c.Sn = v[3];
    c.S0B = v[4];
    c.isExist = static_cast<int32_t>(v[5]);
    c.Thorni = v[6];
    c.Shorni = v[7];
    c.Tdolni = v[8];
    c.Sdolni = v[9];
    c.Skonec = v[10];
    return c;
}

// The step's accessors of the six curves F ... M_S.
using StepGetter = void (CUndoRedoCurves::*)(CUndoRedoCurves::Curve&) const;
using StepSetter = void (CUndoRedoCurves::*)(const CUndoRedoCurves::Curve&);
// Indexed directly by the curve id, so the entries have to follow the ids from F to M_S, and
// kStepSetters must use the same order. There is no bounds check: an id beyond M_S, such as M_F,
// must not reach GetStepCurve or SetStepCurve.
constexpr StepGetter kStepGetters[] = {&CUndoRedoCurves::GetCurve0, &CUndoRedoCurves::GetCurve1,
                                       &CUndoRedoCurves::GetCurve2, &CUndoRedoCurves::GetCurve3,
                                       &CUndoRedoCurves::GetCurve4, &CUndoRedoCurves::GetCurve5};
constexpr StepSetter kStepSetters[] = {&CUndoRedoCurves::SetCurve0, &CUndoRedoCurves::SetCurve1,
                                       &CUndoRedoCurves::SetCurve2, &CUndoRedoCurves::SetCurve3,
                                       &CUndoRedoCurves::SetCurve4, &CUndoRedoCurves::SetCurve5};

KAVRIN_CURVE GetStepCurve(const CUndoRedoCurves& step, int curve)
{
    CUndoRedoCurves::Curve values{};
    (step.*kStepGetters[static_cast<std::size_t>(curve)])(values);
    return FromStepCurve(values);
}

void SetStepCurve(CUndoRedoCurves& step, int curve, const KAVRIN_CURVE& c)
{
    (step.*kStepSetters[static_cast<std::size_t>(curve)])(ToStepCurve(c));
}

// Adds the ln factor to every time of the model record's five C-curves (and takes it off again
// with the negative value).
void ShiftModelTimes(KAVRIN_STRUCT& model, double lnShift)
{
    // Multiplying a time by the factor is the same as adding the factor's logarithm: a factor of 2
    // adds 0.693, so ln 10 = 2.303 becomes 2.996, the logarithm of 20. The martensite start stays
    // out of the loop because this page edits only its temperature.
    for (int curve = F; curve <= B_F; ++curve) {
        KAVRIN_CURVE& c = model.curves[static_cast<std::size_t>(curve)];
        for (double* time : {&c.S0, &c.Sn, &c.S0B, &c.Shorni, &c.Sdolni, &c.Skonec})
            *time += lnShift;
    }
}

// The same for the fifteen ln times of a user-diagram block.
void ShiftBlockTimes(SModifiedDiagram& block, double lnShift)
{
    // All five blocks are shifted whether their curve exists or not, so adding the factor and
    // taking it off again stay symmetrical.
    for (const CurveBlock& b : kCurveBlocks)
        for (double D::*time : {b.upperTime, b.noseTime, b.lowerTime})
            block.*time += lnShift;
}

// The ln of a factor that shifts stored diagrams: none for a factor that is not above 0.
double LnFactor(double factor)
{
    // A factor of 1 also gives 0. The test keeps log away from 0 and negative numbers, whose
    // result would spoil every time it is added to; a NaN fails the comparison as well and ends up
    // as no shift.
    return factor > 0 ? std::log(factor) : 0.0;
}

double RoundHalfUp(double value, double scale)
{
    // The scale sets the decimals kept: 1 gives whole numbers and 100 gives two decimals, so 0.127
    // becomes floor(12.7 + 0.5) / 100 = 0.13. Negative halves go upwards too, -2.5 at scale 1
    // giving -2.
    return std::floor(value * scale + 0.5) / scale;
}

const CurveBlock* BlockOf(int curve)
{
    // M_S has no entry and yields null, so a caller has to deal with martensite before it
    // dereferences the result.
    for (const CurveBlock& b : kCurveBlocks)
        if (b.curve == curve)
            return &b;
    return nullptr;
}

// The chemistry checks of the drawing: the message of the first check that fails, 0 when all pass.
unsigned ChemistryMessage(const KAVRIN_STRUCT& m, int modelType)
{
    // Carbon is not part of the sum; the Model31 rules test it separately.
    const double alloys = m.Mn + m.Si + m.Cr + m.Ni + m.Mo + m.V + m.W + m.Nb + m.B + m.Ti + m.Al + m.N;
    if (modelType == kavrin::Model17) {
        // The order decides which message appears. With boron present a sum of 4.5 already stops
        // here, while without boron the same sum passes unless Mo is 0.7 or more. A sum of exactly
        // 10 is still accepted.
        if (m.B != 0 && alloys > 4)
            return 311;
        if (alloys <= 5 && m.Mo >= 0.7)
            return 397;
        if (alloys > 10)
            return 257;
    } else if (modelType == kavrin::Model31) {
        // The carbon bands come before the general limit so that they give the more specific
        // message: C 1.1 with a sum of 5.5 returns 317, not 279. C 1.5 allows a sum of only 3, so
        // 3.5 returns 315, whereas C 0.4 with 3.5 passes.
        if (m.C > 1 && m.C <= 1.2 && alloys > 5)
            return 317;
        if (m.C > 1.2 && m.C <= 1.8 && alloys > 3)
            return 315;
        if (alloys > 5)
            return 279;
    }
    // Model types other than the two above have no chemistry rule and end here as well.
    return 0;
}

void Warn(unsigned id)
{
    plat::MessageBox(id, MB_OK | MB_ICONEXCLAMATION);
}

// Only the C-curves that take part are checked.
bool IsCheckedCurve(const KAVRIN_STRUCT& model, int curve)
{
    // The range test comes first, so M_S is turned away before the array is read; the callers that
    // list M_S therefore get a pass for it.
    return curve >= F && curve <= B_F && model.curves[static_cast<std::size_t>(curve)].isExist;
}

// Shows the message of every broken rule, in order; true when none is broken.
bool PassRules(std::initializer_list<std::pair<bool, unsigned>> rules)
{
    // The loop does not stop at the first broken rule, so one curve can raise several message
    // boxes in a row.
    bool passed = true;
    for (const auto& [broken, message] : rules) {
        if (!broken)
            continue;
        Warn(message);
        passed = false;
    }
    return passed;
}

} // namespace

CDlgEdit::CDlgEdit() : CZorTabPage(IDD)
{
    SetPageTitle(plat::LoadString(IDS_CAPTION));
    auto* layout = new QGridLayout(this);
    auto* grid = new CZorTableEx(this);
    grid->SetControlId(IDC_GRID);
    grid->setMinimumWidth(300);
    layout->addWidget(AddControl(IDC_GRID, grid), 0, 0);
    auto* graph = new C2DGraphWnd(this);
    graph->setMinimumSize(360, 300);
    layout->addWidget(AddControl(IDC_GRAPH, graph), 0, 1);
    layout->setColumnStretch(1, 1);

    auto* left = new QGridLayout;
    auto* buttons = new QHBoxLayout;
    auto* redraw = new QPushButton("Redraw", this);
    redraw->setDefault(true);
    buttons->addWidget(AddControl(IDC_REDRAW, redraw));
    for (unsigned id : {IDC_RESET, IDC_UNDO, IDC_REDO})
        buttons->addWidget(AddControl(id, new CSXButton(this)));
    buttons->addStretch();
    left->addLayout(buttons, 0, 0, 1, 2);
    left->addWidget(new QLabel("Time shift", this), 1, 0);
    left->addWidget(AddControl(IDC_TIME_SHIFT, new CNotifiableEdit(this)), 1, 1);
    left->addWidget(AddControl(IDC_USE_MODIFIED, new QCheckBox("use modified HCT Diagram", this)), 2, 0, 1,
                    2);
    layout->addLayout(left, 1, 0);

    auto* austenite = new QGroupBox("Microstructure of austenite ", this);
    auto* group = new QGridLayout(austenite);
    group->addWidget(
        AddControl(IDC_USE_GRAIN_SIZE, new QCheckBox("use predefined grain size [microns]", austenite)), 0,
        0);
    group->addWidget(AddControl(IDC_GRAIN_SIZE, new CNotifiableEdit(austenite)), 0, 1);
    group->addWidget(
        AddControl(IDC_USE_STRAIN, new QCheckBox("use predefined residual strain [-]", austenite)), 1, 0);
    group->addWidget(AddControl(IDC_STRAIN, new CNotifiableEdit(austenite)), 1, 1);
    group->addWidget(AddControl(IDC_DATABASE, new QPushButton("Database of HCT corrections", austenite)), 2,
                     0, 1, 2);
    layout->addWidget(austenite, 1, 1);

    // The handler runs after a label edit has ended and returns false for every notification. The
    // row and column are checked in OnCellEdited, not here.
    grid->SetNotifyHandler([this](const plat::GridNotify& notify) {
        if (notify.code == plat::GVN_ENDLABELEDIT)
            OnCellEdited(notify.row, notify.col);
        return false;
    });
    OnCommand(IDC_REDRAW, [this] { OnRedraw(); });
    OnCommand(IDC_RESET, [this] { OnResetDiagram(); });
    OnCommand(IDC_UNDO, [this] { OnUndo(); });
    OnCommand(IDC_REDO, [this] { OnRedo(); });
    OnCommand(IDC_USE_MODIFIED, [this] { OnUseModified(); });
    OnCommand(IDC_USE_GRAIN_SIZE, [this] { OnUsePredefined(true); });
    OnCommand(IDC_USE_STRAIN, [this] { OnUsePredefined(false); });
    OnCommand(IDC_DATABASE, [this] { OnDatabase(); });
    // Redraw is available as soon as one of the three corrections is switched on. These handlers
    // read the member variables and not the controls, so UpdateControls has to run after a change
    // of the switches or the history.
    OnUpdateCommandUI(IDC_REDRAW,
                      [this](plat::CmdUI& ui) { ui.Enable(m_useModified || m_useGrainSize || m_useStrain); });
    OnUpdateCommandUI(IDC_RESET, [this](plat::CmdUI& ui) { ui.Enable(m_useModified); });
    // The history does not exist until StartFromCorrections has run, hence the test of the pointer
    // before CanUndo and, below, CanRedo.
    OnUpdateCommandUI(
        IDC_UNDO, [this](plat::CmdUI& ui) { ui.Enable(m_useModified && m_history && m_history->CanUndo()); });
    OnUpdateCommandUI(
        IDC_REDO, [this](plat::CmdUI& ui) { ui.Enable(m_useModified && m_history && m_history->CanRedo()); });
}

CDlgEdit::~CDlgEdit() = default;

CZorTableEx* CDlgEdit::Grid() const
{
    return ControlAs<CZorTableEx>(IDC_GRID);
}

C2DGraphWnd* CDlgEdit::Graph() const
{
    return ControlAs<C2DGraphWnd>(IDC_GRAPH);
}

// --- The corrections ----------------------------------------------------------------------------

void CDlgEdit::LoadCorrections(const CKavrinCorrections& corrections, double computedGrainSize,
                               double computedResidualStrain)
{
    // The factor must be read before the shift is taken off, since the block and the factor belong
    // together. With a factor of 2, a stored 2.996 (20) becomes 2.303 (10) on the page.
    m_diagram = corrections.Diagram;
    m_timeShift = corrections.GetTimeShift();
    // The page edits unshifted times; the stored ones carry the factor.
    if (m_diagram.DataAreValid)
        ShiftBlockTimes(m_diagram, -LnFactor(m_timeShift));
    m_useModified = corrections.IsModifiedDiagramUsed();
    m_useGrainSize = corrections.GetUseGrainSize();
    m_useStrain = corrections.GetUseResidualStrain();
    m_name = corrections.Name;
    // The computed values are kept rounded, grain size to whole numbers and strain to two
    // decimals. They come back when a predefined value is switched off.
    m_computedGrainSize = RoundHalfUp(computedGrainSize, 1);
    m_computedResidualStrain = RoundHalfUp(computedResidualStrain, 100);
    // With its switch off, a field holds the computed value instead of the stored one, so the edit
    // box shows what the calculation uses.
    m_grainSize = m_useGrainSize ? corrections.GetGrainSize() : computedGrainSize;
    m_residualStrain = m_useStrain ? corrections.GetResidualStrain() : computedResidualStrain;
}

void CDlgEdit::SaveCorrections(CKavrinCorrections& corrections) const
{
    // The shift goes onto a copy, so the page keeps its unshifted times and the method can be
    // called repeatedly without adding the factor twice. The use flag travels inside the block as
    // m_diagram has it; m_useModified is not consulted here, which is why OnDatabase sets the flag
    // itself afterwards.
    SModifiedDiagram block = m_diagram;
    if (block.DataAreValid)
        ShiftBlockTimes(block, LnFactor(m_timeShift));
    corrections.Diagram = block;
    corrections.SetUseGrainSize(m_useGrainSize);
    corrections.SetUseResidualStrain(m_useStrain);
    corrections.SetGrainSize(m_grainSize);
    corrections.SetResidualStrain(m_residualStrain);
    corrections.SetTimeShift(m_timeShift);
}

void CDlgEdit::StoreUserDiagram()
{
    // The source is m_model, not the undo step or the grid, so a caller whose latest curves are in
    // the step runs StepToModel first, as ShowCurrentStep and IsDiagramInvalid do. The times are
    // copied without the factor, because ComputeDiagram takes its shift off again before it
    // returns.
    SModifiedDiagram& d = m_diagram;
    for (const CurveBlock& b : kCurveBlocks) {
        const KAVRIN_CURVE& c = m_model.curves[static_cast<std::size_t>(b.curve)];
        d.*b.exists = c.isExist;
        d.*b.upperTime = c.S0;
        d.*b.noseTime = c.Sn;
        d.*b.lowerTime = c.S0B;
        d.*b.upperTemperature = c.T0;
        d.*b.noseTemperature = c.Tn;
    }
    d.MSExist = m_model.curves[M_S].isExist;
    d.TMS = m_model.curves[M_S].T0;
    // Critical temperatures and phase shares are taken as the model record has them at this
    // moment, so they belong to the last calculation.
    d.Ac3 = m_model.Ac3;
    d.Ac1 = m_model.Ac1;
    d.TFerriteStart = m_model.TFerriteStart;
    d.TPearliteStart = m_model.TPearliteStart;
    d.FerriteShare = m_model.XF;
    d.PearliteShare = m_model.XP;
    d.BainiteShare = m_model.XB;
    d.MartensiteShare = m_model.XM;
    d.AusteniteShare = m_model.XA;
}

void CDlgEdit::LoadUserDiagram()
{
    // The corrections' own transfer of a used diagram into a model record, without their switches.
    CKavrinCorrections block;
    // Both flags are raised on a copy, so m_diagram keeps its own, and the transfer treats the
    // block as a used, valid diagram even while the page's switch says otherwise.
    block.Diagram = m_diagram;
    block.Diagram.UseMyTemp = 1;
    block.Diagram.DataAreValid = 1;
    block.FillModelInput(m_model);
}

// --- Initialisation -----------------------------------------------------------------------------

bool CDlgEdit::OnInitDialog()
{
    CZorTabPage::OnInitDialog();
    setWindowTitle(QString::fromStdString(GetPageTitle()));
    const std::pair<unsigned, unsigned> icons[] = {
        {IDC_UNDO, IDB_UNDO}, {IDC_REDO, IDB_REDO}, {IDC_RESET, IDB_RESET}};
    for (const auto& [control, picture] : icons)
        ControlAs<CSXButton>(control)->SetIcon(picture, kIconSize, kIconSize);
    // Typing in any of these three fields ends in OnEditChanged, which resets the text on the
    // sheet to "not loaded".
    for (unsigned id : {IDC_TIME_SHIFT, IDC_GRAIN_SIZE, IDC_STRAIN})
        ControlAs<CNotifiableEdit>(id)->AddListener(this);
    m_loaded = false;
    // Relies on LoadCorrections having filled the fields already, and comes after the controls are
    // prepared because it fills the grid and draws.
    StartFromCorrections();
    return true;
}

// The steps depend on each other: the diagram must be in m_model before it is copied into the
// first step, the bainite flag must be known before BuildGrid, and the history must exist before
// FillGrid reads its current step. Running the method again, as OnDatabase does, replaces the
// history, so earlier edits can no longer be undone.
void CDlgEdit::StartFromCorrections()
{
    // A block without a diagram cannot be used, whatever its switch says.
    m_useModified = m_diagram.UseMyTemp && m_diagram.DataAreValid;
    m_grainSize = RoundHalfUp(m_grainSize, 1);
    m_residualStrain = RoundHalfUp(m_residualStrain, 100);
    // These are the values OnUsePredefined puts back when a switch goes off. With the switch on,
    // the field holds the user's number, so the computed value is saved; with it off, the field
    // already holds the computed one.
    m_savedGrainSize = m_useGrainSize ? m_computedGrainSize : m_grainSize;
    m_savedResidualStrain = m_useStrain ? m_computedResidualStrain : m_residualStrain;
    bool none = !ApplyPredefinedValues();
    if (m_useModified) {
        LoadUserDiagram();
        none = false;
    } else {
        ComputeDiagram(0);
        // A block without data is seeded with the computed diagram, so that switching to the
        // modified diagram later starts from real curves. A valid but unused block is left as it
        // is and keeps the user's points.
        if (!m_diagram.DataAreValid) {
            m_diagram.DataAreValid = 1;
            StoreUserDiagram();
        }
    }
    SetSheetText(none ? IDS_NO_CORRECTIONS : IDS_NOT_LOADED);
    auto first = std::make_unique<CUndoRedoCurves>();
    ModelToStep(*first);
    // The grid keeps the rows of the first step's curves for the whole history.
    m_gridHasBainiteFinish = HasBainiteFinish(*first);
    m_history = std::make_unique<CUndoRedoManager>(std::move(first));
    BuildGrid();
    FillGrid();
    CheckAndDraw();
    UpdateData(false);
    UpdateControls();
}

void CDlgEdit::DoDataExchange(plat::DataExchange& dx)
{
    CZorTabPage::DoDataExchange(dx);
    plat::DDX_Check(dx, IDC_USE_MODIFIED, m_useModified);
    plat::DDX_Check(dx, IDC_USE_GRAIN_SIZE, m_useGrainSize);
    plat::DDX_Check(dx, IDC_USE_STRAIN, m_useStrain);
    plat::DDX_Text(dx, IDC_GRAIN_SIZE, m_grainSize);
    plat::DDX_Text(dx, IDC_STRAIN, m_residualStrain);
    plat::DDX_Text(dx, IDC_TIME_SHIFT, m_timeShift);
}

void CDlgEdit::UpdateControls()
{
    UpdateDialogControls(*this, false);
}

void CDlgEdit::SetSheetText(const std::string& text)
{
    // A page placed in another kind of sheet, or in none, gives a null cast and the text is
    // dropped.
    if (auto* sheet = dynamic_cast<CAdaptationAndCorrectionSheet*>(GetZorSheet()))
        sheet->SetDiagramCorrectionsText(text);
}

void CDlgEdit::SetSheetText(unsigned stringId)
{
    SetSheetText(plat::LoadString(stringId));
}

void CDlgEdit::OnEditChanged(CNotifiableEdit*, const std::string&, const std::string&)
{
    SetSheetText(IDS_NOT_LOADED);
}

// --- The undo history ---------------------------------------------------------------------------

CUndoRedoCurves& CDlgEdit::CurrentStep() const
{
    // Needs an existing history. The reference cast throws std::bad_cast if the step is of another
    // type, so only CUndoRedoCurves objects may be pushed.
    return dynamic_cast<CUndoRedoCurves&>(*m_history->GetCurrentStep());
}

void CDlgEdit::StepToModel(const CUndoRedoCurves& step)
{
    // Only the curves F to M_S are replaced. The rest of the record, including the M_F entry that
    // DrawDiagram reads and the shares, keeps its previous content until the next calculation.
    for (int curve = F; curve <= M_S; ++curve)
        m_model.curves[static_cast<std::size_t>(curve)] = GetStepCurve(step, curve);
}

void CDlgEdit::ModelToStep(CUndoRedoCurves& step) const
{
    for (int curve = F; curve <= M_S; ++curve)
        SetStepCurve(step, curve, m_model.curves[static_cast<std::size_t>(curve)]);
}

bool CDlgEdit::HasBainiteFinish(const CUndoRedoCurves& step) const
{
    return GetStepCurve(step, B_F).isExist != 0;
}

// --- The grid -----------------------------------------------------------------------------------

int CDlgEdit::TimeDigits(double time)
{
    double l = std::log10(time);
    // A logarithm that is a whole number of tenths, as for exact powers of ten, is raised by one,
    // because ceil alone would give one digit too few: 1000 has l = 3, becomes 4 and gets 4
    // digits. For 2500, l is 3.398 and ceil gives 4 directly.
    if (std::floor(10 * l) / 10 == l)
        l += 1;
    // Short times fall back to 3 digits: 50 has l = 1.699. A time of 0 gives minus infinity and
    // lands here too, so ceil is never converted to int from an infinite value.
    if (l < 2 || l > 7)
        return 3;
    return static_cast<int>(std::ceil(l));
}

int CDlgEdit::TemperatureDigits(double temperature)
{
    // Written as a negated comparison so that a NaN is caught along with 0 and negative
    // temperatures before log10 is taken.
    if (!(temperature > 0))
        return 3;
    // The whole part of the logarithm is one less than the number of integer digits. An exact
    // power of ten gets just those digits, 1000 giving 4; other values get one more, 850 giving p
    // = 2 and 4 digits.
    const int p = static_cast<int>(std::log10(temperature));
    return temperature == std::pow(10.0, p) ? p + 1 : p + 2;
}

void CDlgEdit::BuildGrid()
{
    CZorTableEx* grid = Grid();
    grid->setUpdatesEnabled(false);
    grid->DeleteAllItems();
    grid->SetDefaultCellType(CZorTableCellEx::Class());
    grid->SetColumnCount(4);
    grid->SetRowCount(1);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(0);
    grid->SetTreeColumn(kTreeColumn);
    grid->EnableSelection(false);
    grid->SetItemText(0, kTimeColumn, plat::LoadString(IDS_TIME_HEADER));
    grid->SetItemText(0, kTemperatureColumn, plat::LoadString(IDS_TEMPERATURE_HEADER));
    // m_rows runs parallel to the grid rows, and this first entry stands for the header. Every
    // inserted row appends one entry, so a grid row number can index m_rows directly.
    m_rows.assign(1, RowInfo{});

    auto addRow = [&](int level, int curve, Point point, unsigned label, COLORREF colour) {
        const int row = grid->InsertRow("");
        grid->SetCellType(row, kTreeColumn, plat::GridTreeCell::Class());
        if (auto* tree = plat::DynamicDowncast<plat::GridTreeCell>(grid->GetCell(row, kTreeColumn)))
            tree->level = level;
        grid->SetItemFgColour(row, kTreeColumn, kTreeColour);
        grid->SetItemText(row, kLabelColumn, plat::LoadString(label));
        grid->SetCellReadOnly(row, kLabelColumn, false);
        grid->SetRowBackColour(row, colour);
        m_rows.push_back(RowInfo{curve, point});
    };
    for (const CurveBlock& b : kCurveBlocks) {
        // The flag comes from the first step and not from the current one, so the row layout stays
        // fixed while the user moves through the history. Without bainite finish the martensite
        // caption moves from row 21 to row 17.
        if (b.curve == B_F && !m_gridHasBainiteFinish)
            continue;
        // Caption, upper, nose, lower is a fixed sequence: OnCellEdited finds the values by their
        // distance of 1, 2 and 3 from the caption row.
        addRow(1, b.curve, Point::Caption, b.caption, b.colour);
        addRow(2, b.curve, Point::Upper, IDS_UPPER_BRANCH, b.colour);
        addRow(2, b.curve, Point::Nose, IDS_NOSE, b.colour);
        addRow(2, b.curve, Point::Lower, IDS_LOWER_BRANCH, b.colour);
    }
    addRow(1, M_S, Point::Caption, IDS_MARTENSITE, kFerriteColour);
    addRow(2, M_S, Point::Start, IDS_START, kFerriteColour);
    for (int row = 1; row < grid->GetRowCount(); ++row)
        grid->SetRowExpanded(row, true);

    CWidth widths(grid, 4, true);
    const unsigned weights[] = {13, 32, 25, 30};
    for (int col = 0; col < 4; ++col)
        widths.SetWeight(col, weights[col]);
    for (int col = 0; col < 4; ++col)
        grid->SetColumnWidth(col, std::max(widths.GetWidth(col), 20));
    grid->AutoSizeRow(0, 30);
    grid->setUpdatesEnabled(true);
}

void CDlgEdit::FillGrid()
{
    CZorTableEx* grid = Grid();
    const CUndoRedoCurves& step = CurrentStep();
    // The shift used for these cells is remembered, because the time factor in the edit box may
    // change before a cell is edited, and the cells can only be converted back with the value they
    // were filled with.
    m_gridLnShift = LnTimeShift();
    auto setReal = [&](int row, int col, double value, double low, double high, int digits) {
        SGridItemEx cell;
        cell.row = row;
        cell.col = col;
        cell.mask = GVIF_VALUEINFO;
        cell.valueInfo.kind = CELL_VALUE_REAL;
        cell.valueInfo.check = 1;
        cell.valueInfo.realMin = low;
        cell.valueInfo.realMax = high;
        cell.valueInfo.precision = digits;
        cell.valueInfo.realValue = value;
        grid->SetItemEx(&cell);
        grid->SetCellClosedRange(row, col, true, true);
        // The values are always shown, but they can be edited only while the modified diagram is
        // in use.
        if (m_useModified)
            grid->SetCellEditable(row, col);
        else
            grid->SetCellReadOnly(row, col, true);
    };
    // Empty cells hold nothing to edit.
    auto setEmpty = [&](int row, int col) {
        grid->SetItemText(row, col, "");
        grid->SetCellReadOnly(row, col, !m_useModified);
    };
    auto setTime = [&](int row, double lnTime) {
        // The cell shows the real time with the factor: a stored 2.303 and a factor of 2 give
        // exp(2.996), about 20.
        const double time = std::exp(lnTime + m_gridLnShift);
        setReal(row, kTimeColumn, time, kTimeCellMin, DBL_MAX, TimeDigits(time));
    };
    auto setTemperature = [&](int row, double temperature) {
        setReal(row, kTemperatureColumn, temperature, kTemperatureCellMin, kTemperatureCellMax,
                TemperatureDigits(temperature));
    };
    for (int row = 1; row < static_cast<int>(m_rows.size()); ++row) {
        const RowInfo& info = m_rows[static_cast<std::size_t>(row)];
        const KAVRIN_CURVE c = GetStepCurve(step, info.curve);
        switch (info.point) {
        case Point::Caption:
            setEmpty(row, kTimeColumn);
            setEmpty(row, kTemperatureColumn);
            break;
        case Point::Upper:
            setTime(row, c.S0);
            setTemperature(row, c.T0);
            break;
        case Point::Nose:
            setTime(row, c.Sn);
            setTemperature(row, c.Tn);
            break;
        case Point::Lower:
            setTime(row, c.S0B);
            setEmpty(row, kTemperatureColumn);
            break;
        case Point::Start:
            setEmpty(row, kTimeColumn);
            setTemperature(row, c.T0);
            break;
        }
    }
    grid->Refresh();
}

double CDlgEdit::CellValue(int row, int col) const
{
    SGridItemEx cell;
    cell.row = row;
    cell.col = col;
    cell.mask = GVIF_VALUEINFO;
    Grid()->GetItemEx(&cell);
    return cell.valueInfo.realValue;
}

void CDlgEdit::OnCellEdited(int row, int col)
{
    // Row 0 is the header and has no curve; the label and tree columns carry no values.
    if (row <= 0 || row >= static_cast<int>(m_rows.size()) ||
        (col != kTimeColumn && col != kTemperatureColumn))
        return;
    // This may bring in a new time factor from the edit box. The conversion below therefore uses
    // m_gridLnShift, the shift the cells were filled with, and not LnTimeShift.
    UpdateData(true);
    const int curve = m_rows[static_cast<std::size_t>(row)].curve;
    KAVRIN_CURVE c = GetStepCurve(CurrentStep(), curve);
    // The rows of the block the edited row belongs to.
    int first = row;
    // Each block starts with a caption row, so the walk always ends. An edit in row 7, the nose of
    // the second block, goes back to row 5, and the values are read from rows 6, 7 and 8.
    while (m_rows[static_cast<std::size_t>(first)].point != Point::Caption)
        --first;
    if (curve == M_S) {
        c.T0 = CellValue(first + 1, kTemperatureColumn);
        m_diagram.TMS = c.T0;
    } else {
        // Times are shown with the factor; the page keeps them without it.
        c.S0 = std::log(CellValue(first + 1, kTimeColumn)) - m_gridLnShift;
        c.Sn = std::log(CellValue(first + 2, kTimeColumn)) - m_gridLnShift;
        c.S0B = std::log(CellValue(first + 3, kTimeColumn)) - m_gridLnShift;
        c.T0 = CellValue(first + 1, kTemperatureColumn);
        c.Tn = CellValue(first + 2, kTemperatureColumn);
        // BlockOf cannot return null here: the rows carry only curves from kCurveBlocks or M_S,
        // and M_S took the other branch.
        const CurveBlock* b = BlockOf(curve);
        // The block has to receive the edit as well as the step, because Redraw loads m_diagram
        // into the model and then overwrites the current step from it. Without these lines the
        // edit would be lost on the next Redraw.
        m_diagram.*b->upperTime = c.S0;
        m_diagram.*b->noseTime = c.Sn;
        m_diagram.*b->lowerTime = c.S0B;
        m_diagram.*b->upperTemperature = c.T0;
        m_diagram.*b->noseTemperature = c.Tn;
    }
    // The new step is a copy of the current one with a single curve replaced, so the other five
    // carry over and undo takes back exactly this edit. Nothing is checked or drawn yet.
    auto step = std::make_unique<CUndoRedoCurves>(CurrentStep());
    SetStepCurve(*step, curve, c);
    m_history->Push(std::move(step));
    m_edited = true;
    SetSheetText(IDS_NOT_LOADED);
    UpdateControls();
}

// --- Computing and drawing ----------------------------------------------------------------------

double CDlgEdit::LnTimeShift() const
{
    // The factor belongs to the user's diagram only; a computed diagram is shown and calculated
    // unshifted.
    return m_useModified ? LnFactor(m_timeShift) : 0.0;
}

int CDlgEdit::ComputeDiagram(int givenDiagram)
{
    // The shift is read once, so the same amount is added before and taken off after the
    // calculation, and the model's times are again without the factor when the method returns.
    // Calls with 0 are made with the modified diagram switched off, which makes the shift 0.
    const double shift = LnTimeShift();
    ShiftModelTimes(m_model, shift);
    m_metal.ResetInput();
    const int code = m_metal.CalculateDiagram(m_model, m_modelType, givenDiagram);
    ShiftModelTimes(m_model, -shift);
    // Only codes above 0 bring up the chemistry message; the code itself is returned for the
    // caller to judge.
    if (code > 0)
        Warn(IDS_INVALID_CHEMISTRY);
    return code;
}

bool CDlgEdit::ApplyPredefinedValues()
{
    // A value whose switch is off is not touched here. The result tells the caller whether at
    // least one predefined value is in force.
    if (m_useGrainSize)
        m_model.grainSize = m_grainSize;
    if (m_useStrain)
        m_model.residualStrain = m_residualStrain;
    return m_useGrainSize || m_useStrain;
}

void CDlgEdit::ApplyCorrections()
{
    bool none = !ApplyPredefinedValues();
    if (m_useModified) {
        // Raising the flag marks the block as used from now on. The user's points come from
        // m_diagram, so it must already contain the latest cell edits.
        m_diagram.UseMyTemp = 1;
        LoadUserDiagram();
        none = false;
    } else {
        // With the modified diagram off, both values are written whatever their switches say, so
        // that dropping a predefined value puts the saved one back into the model. m_diagram is
        // not rewritten in this branch, and the user's points return when the switch goes on
        // again.
        m_model.grainSize = m_grainSize;
        m_model.residualStrain = m_residualStrain;
        ComputeDiagram(0);
    }
    SetSheetText(none ? IDS_NO_CORRECTIONS : IDS_NOT_LOADED);
    // The current step is overwritten in place and no step is added, so a redraw does not lengthen
    // the history.
    ModelToStep(CurrentStep());
    FillGrid();
    CheckAndDraw();
    UpdateControls();
}

void CDlgEdit::CheckAndDraw()
{
    // The step is the reference for the curves, so it is copied into the model before anything is
    // tested.
    StepToModel(CurrentStep());
    bool passed = true;
    // The first curve that breaks a rule ends its loop, yet the temperature loop still runs after
    // a failed time loop, so the user can see messages of both kinds.
    for (int curve : {F, P_S, P_F, B_S, M_S})
        if (!CheckCurveTimes(curve)) {
            passed = false;
            break;
        }
    for (int curve : {F, P_F, M_S})
        if (!CheckCurveTemperatures(curve)) {
            passed = false;
            break;
        }
    if (m_model.curves[B_F].isExist && (!CheckCurveTemperatures(B_F) || !CheckCurveTimes(B_F)))
        passed = false;
    // A diagram that breaks a rule is neither calculated nor drawn, and the previous plot stays on
    // screen.
    if (!passed)
        return;
    // The argument 1 hands the model the curves of the step as a given diagram, where 0 asks for a
    // computed one.
    ComputeDiagram(1);
    DrawDiagram();
}

bool CDlgEdit::CheckCurveTimes(int curve)
{
    if (!IsCheckedCurve(m_model, curve))
        return true;
    // The comparisons work on logarithms, which keep the order of the times, and the common factor
    // would add the same amount to both sides. The nose must be the earliest point of its curve:
    // S0 = 4.61 and Sn = 2.30 pass, the reverse does not. A finish nose may not come before its
    // start nose; equal values pass.
    const auto& k = m_model.curves;
    const KAVRIN_CURVE& c = k[static_cast<std::size_t>(curve)];
    switch (curve) {
    case F:
        return PassRules({{c.S0 < c.Sn, 507}, {c.S0B < c.Sn, 508}});
    case P_S:
        return PassRules({{c.S0 < c.Sn, 509}, {c.S0B < c.Sn, 510}, {k[P_F].Sn < k[P_S].Sn, 523}});
    case P_F:
        return PassRules({{c.S0 < c.Sn, 511}, {c.S0B < c.Sn, 512}, {k[P_S].Sn > k[P_F].Sn, 523}});
    case B_S:
        return PassRules(
            {{c.S0 < c.Sn, 513}, {c.S0B < c.Sn, 514}, {k[B_F].isExist && k[B_F].Sn < k[B_S].Sn, 524}});
    // Only B_F gets this far, since IsCheckedCurve has already let M_S and curves that do not
    // exist pass.
    default:
        return PassRules({{c.S0 < c.Sn, 515}, {c.S0B < c.Sn, 516}, {k[B_S].Sn > k[B_F].Sn, 524}});
    }
}

bool CDlgEdit::CheckCurveTemperatures(int curve)
{
    if (!IsCheckedCurve(m_model, curve))
        return true;
    // The nose may not lie above the upper branch, a finish may not begin above its start, and
    // pearlite may not begin above ferrite. Equal temperatures pass. The same pair is tested from
    // both sides with the same message, so it is caught whichever of the two curves is checked.
    const auto& k = m_model.curves;
    const KAVRIN_CURVE& c = k[static_cast<std::size_t>(curve)];
    switch (curve) {
    case F:
        return PassRules({{c.Tn > c.T0, 517}, {k[P_S].T0 > k[F].T0 || k[P_F].T0 > k[F].T0, 527}});
    case P_S:
        return PassRules(
            {{c.Tn > c.T0, 518}, {k[P_F].T0 > k[P_S].T0, 525}, {k[F].isExist && k[F].T0 < k[P_S].T0, 527}});
    case P_F:
        return PassRules(
            {{c.Tn > c.T0, 519}, {k[P_S].T0 < k[P_F].T0, 525}, {k[F].isExist && k[F].T0 < k[P_F].T0, 527}});
    case B_S:
        return PassRules({{c.Tn > c.T0, 520}, {k[B_F].isExist && k[B_F].T0 > k[B_S].T0, 526}});
    default:
        return PassRules({{c.Tn > c.T0, 521}, {k[B_S].T0 < k[B_F].T0, 526}});
    }
}

std::string CDlgEdit::GetCurveName(unsigned curveId)
{
    const unsigned id = GetDiagramCurveNameId(curveId);
    return id ? plat::LoadString(id) : std::string();
}

void CDlgEdit::DrawDiagram()
{
    C2DGraphSet* set = Graph()->GetGraphSet();
    // The old curves go first, so after a failed chemistry check the graph is left empty instead
    // of showing a diagram for another steel.
    set->RemoveAllSubSets();
    auto subset = std::make_unique<C2DGraphSubSet>(C2DAxis::Class());
    if (const unsigned message = ChemistryMessage(m_model, m_modelType)) {
        Warn(message);
        Graph()->update();
        return;
    }
    set->SetXAxisText(plat::LoadString(IDS_TIME_AXIS));
    set->SetXMin(kTimeAxisMin);
    set->SetXMax(kTimeAxisMax);
    set->SetXScaling(CAxis::kLog10);
    subset->SetAxisText(plat::LoadString(IDS_TEMPERATURE_AXIS));
    subset->SetAxisStep(kTemperatureStep);
    subset->SetAxisMax(kTemperatureAxisMax);
    double minimum = kTemperatureAxisMin;
    const double finish = m_model.curves[M_F].T0;
    // The axis is extended downwards when martensite finish lies below 100. A finish of 60 gives a
    // minimum of 0; -50 gives (0 - 1) * 100 = -100, and -250 gives (-2 - 1) * 100 = -300, so the
    // curve always ends above the lower edge.
    if (finish < kTemperatureAxisMin)
        minimum = finish > 0 ? 0.0 : (std::trunc(finish / 100) - 1) * 100;
    subset->SetAxisMin(minimum);
    LOGFONT font = set->GetAxisFont();
    font.lfHeight = kAxisFontHeight;
    set->SetAxisFont(font);
    set->SetXMainGridPenStyle(set->GetXAuxGridPenStyle());
    set->SetXMainGrid(true);
    subset->SetAxisMainGridPenStyle(subset->GetAxisAuxGridPenStyle());
    subset->SetAxisMainGrid(true);
    // Until here the unique_ptr frees the subset on the early return. From now on the graph set
    // takes it over, and the plain pointer only serves to add the curves.
    C2DGraphSubSet* drawn = subset.release();
    set->SetTopLeftSubSet(drawn, true);

    for (unsigned id : kDrawOrder) {
        const CMetal::STPCOutput* output = m_metal.GetOutputCurve(id);
        if (!output || output->points.empty())
            continue;
        // Ac1 and Ac3 are drawn only for a temperature above 0, even if the calculation has left
        // points for them.
        if ((id == CMetal::OUTPUT_AC1 && !(m_model.Ac1 > 0)) ||
            (id == CMetal::OUTPUT_AC3 && !(m_model.Ac3 > 0)))
            continue;
        graph::_2D_GRAPH_DATA data;
        data.name = GetCurveName(id);
        data.color = GetAusteniteWarningCurveColor(id);
        // The graph receives a pointer to the array inside m_metal, and ownsPoints = false records
        // that it must not free it. The cast only satisfies the type of the field.
        data.points = const_cast<C2DPointArray*>(&output->points);
        data.ownsPoints = false;
        data.connectPoints = true;
        data.penWidth = kPenWidth;
        data.markType = 0;
        drawn->AddGraph(data);
    }
    Graph()->update();
}

// --- Checks -------------------------------------------------------------------------------------

bool CDlgEdit::CheckRanges()
{
    // Both limits are themselves allowed, so 1 and 200 pass. The values are checked even with
    // their switches off, and the first one out of range ends the check with a message that names
    // the limits.
    if (m_grainSize < kGrainSizeMin || m_grainSize > kGrainSizeMax) {
        plat::MessageBox(plat::Printf(plat::LoadString(IDS_GRAIN_SIZE_RANGE), kGrainSizeMin, kGrainSizeMax),
                         MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (m_residualStrain < kStrainMin || m_residualStrain > kStrainMax) {
        plat::MessageBox(plat::Printf(plat::LoadString(IDS_STRAIN_RANGE), kStrainMin, kStrainMax),
                         MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

int CDlgEdit::IsDiagramInvalid()
{
    if (!UpdateData(true))
        return kControlsUnreadable;
    // The switch is written into the block here, so that the corrections filled from it later know
    // whether the diagram is to be used.
    m_diagram.UseMyTemp = m_useModified ? 1 : 0;
    if (!m_useModified) {
        if (!CheckRanges())
            return kDiagramInvalid;
        // An unused diagram is still stored, taken from the model as it stands, and no curve rule
        // applies to it.
        StoreUserDiagram();
        return kDiagramValid;
    }
    StepToModel(CurrentStep());
    if (!CheckCurveTimes(F) || !CheckCurveTemperatures(F) || !CheckCurveTimes(P_S) ||
        !CheckCurveTemperatures(P_F) || !CheckCurveTimes(B_S) || !CheckCurveTimes(M_S) ||
        !CheckCurveTemperatures(M_S))
        return kDiagramInvalid;
    if (m_model.curves[B_F].isExist && !CheckCurveTemperatures(B_F))
        return kDiagramInvalid;
    m_metal.ResetInput();
    // The calculation is called directly and not through ComputeDiagram, so it runs on times
    // without the factor and shows no message. Any code other than 0 makes the diagram invalid.
    if (m_metal.CalculateDiagram(m_model, m_modelType, 1) != 0)
        return kDiagramInvalid;
    StoreUserDiagram();
    return kDiagramValid;
}

void CDlgEdit::OnOK()
{
    // A field that cannot be read keeps the sheet open on this page, as a value out of range does.
    if (!UpdateData(true)) {
        SetError(true);
        return;
    }
    SetError(false);
    if (!CheckRanges()) {
        SetError(true);
        return;
    }
    // The factor goes onto the times once, when the host takes the block (SaveCorrections).
    StoreUserDiagram();
}

// --- Commands -----------------------------------------------------------------------------------

void CDlgEdit::OnRedraw()
{
    // Unreadable or out-of-range input stops here, before the model or the current step is
    // changed.
    if (!UpdateData(true) || !CheckRanges())
        return;
    ApplyCorrections();
}

void CDlgEdit::OnResetDiagram()
{
    if (!UpdateData(true) || !m_useModified)
        return;
    // A factor of 1 has the logarithm 0, so the reset diagram is shown and saved unshifted. Undo
    // brings back the earlier curves but leaves this factor in place, because the steps hold
    // curves only.
    m_timeShift = 1.0;
    m_useModified = false;
    ComputeDiagram(0);
    m_diagram.DataAreValid = 1;
    StoreUserDiagram();
    // The reset is pushed as a step of its own, so it can be undone. It has to be pushed before
    // ApplyCorrections, which overwrites whichever step is current.
    auto step = std::make_unique<CUndoRedoCurves>();
    ModelToStep(*step);
    m_history->Push(std::move(step));
    m_useModified = true;
    // Writes the factor of 1 to the edit box, and runs after the switch is on again so that the
    // check box stays ticked.
    UpdateData(false);
    FillGrid();
    ApplyCorrections();
}

void CDlgEdit::OnUndo()
{
    if (m_useModified && m_history->CanUndo()) {
        m_history->Undo();
        ShowCurrentStep();
    }
}

void CDlgEdit::OnRedo()
{
    if (m_useModified && m_history->CanRedo()) {
        m_history->Redo();
        ShowCurrentStep();
    }
}

void CDlgEdit::ShowCurrentStep()
{
    // The block must follow the step as well as the model, or the next Redraw would load the
    // undone edit from m_diagram and write it back into the current step. The curve checks are not
    // run on this path.
    StepToModel(CurrentStep());
    StoreUserDiagram();
    FillGrid();
    ComputeDiagram(1);
    DrawDiagram();
    UpdateControls();
}

void CDlgEdit::OnUseModified()
{
    if (!UpdateData(true))
        return;
    ApplyCorrections();
}

void CDlgEdit::OnUsePredefined(bool grainSize)
{
    if (!UpdateData(true))
        return;
    // UpdateData has already read the new state of the switch, so a false value means it was just
    // turned off. The saved value then replaces the user's number, and the second UpdateData shows
    // it before the diagram is worked out again.
    if (grainSize && !m_useGrainSize)
        m_grainSize = m_savedGrainSize;
    if (!grainSize && !m_useStrain)
        m_residualStrain = m_savedResidualStrain;
    UpdateData(false);
    ApplyCorrections();
}

void CDlgEdit::OnDatabase()
{
    if (!UpdateData(true))
        return;
    // The page's own corrections are what "Import from Process" stores.
    CKavrinCorrections own;
    own.Name = m_name;
    // SaveCorrections adds the time factor, so the dialog gets times in the stored form;
    // LoadCorrections takes the factor off again when a set comes back.
    SaveCorrections(own);
    own.Diagram.UseMyTemp = m_useModified ? 1 : 0;
    CKavrinCorrections chosen;
    bool exported = false;
    // Closing the dialog without exporting a set leaves the page, its history and its sheet text
    // unchanged.
    if (OpenHctCorrectionsDatabaseDialog(&chosen, &own, this, "English", &exported) != IDOK || !exported)
        return;
    // The stored set replaces what the block and the switches hold; the page's copy of the last
    // results (critical temperatures, shares) stays.
    own.Copy(chosen);
    // The computed values passed in are already rounded, and rounding them again does not alter
    // them.
    LoadCorrections(own, m_computedGrainSize, m_computedResidualStrain);
    StartFromCorrections();
    m_loaded = true;
    // Comes last because StartFromCorrections writes its own status text to the sheet and would
    // replace the name of the loaded set.
    SetSheetText(chosen.Name);
}
