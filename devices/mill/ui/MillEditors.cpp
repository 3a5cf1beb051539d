/*
 * Holds the dialogs that edit a continuous mill, a reversing mill or a loop, and the functions
 * that open them. An opener gives the structure tree its device, masks and mode and only then runs
 * the dialog, whose OnInitDialog fills the tree from that root. Tree edits go straight into the
 * live device, while name, symbol size and colour wait in dialog members until OnOK has accepted
 * the structure. RunWithBackup wraps each run and assigns the cloned state back unless the result
 * is IDOK. RegisterMillEditors ties the openers to their device classes and editor kinds.
 */
#include "devices/mill/ui/MillEditors.h"

#include "devices/cooling/WaterBox.h"
#include "devices/line/DeviceEditors.h"
#include "devices/line/DeviceSupport.h"
#include "devices/line/ui/LineDeviceDialogs.h"
#include "devices/line/ui/SymbolSizeSpin.h"
#include "devices/mill/Loop.h"
#include "devices/mill/Mill.h"
#include "devices/mill/ReversingCooling.h"
#include "devices/mill/ReversingMill.h"
#include "devices/mill/ui/LoopTrees.h"
#include "devices/mill/ui/MillTrees.h"
#include "dialogs/SXButton.h"
#include "model/Layout.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/UpDown.h"
#include "thermal/SpecialGroups.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <functional>

namespace {

// Ids of text resources: Refuse shows the refusals, LoadString fetches the caption words and the
// two model names. The values have to match the string table, so they cannot be renumbered freely.
enum : unsigned {
    IDS_CONTINUOUS_MILL = 838,
    IDS_REVERSING_MILL = 839,
    IDS_GROUP_WITHOUT_STAND = 434,
    IDS_WATER_BOX_WITHOUT_SECTION = 436,
    IDS_LOOP_TOO_SMALL = 439,
    IDS_MILL_WITHOUT_GROUP = 440,
    IDS_REVERSING_GROUP_COUNT = 833,
    IDS_STANDARD = 807,
    IDS_PARAMETRIC = 808,
};

using MaskKind = CDeviceParametersTreeCtrl::MaskKind;

// The tree below the other controls, taking the room left.
void AddTree(plat::DialogBase& dialog, QBoxLayout& layout, unsigned id, CMillTree* tree)
{
    // Reparenting hands the tree to the dialog: Qt deletes a child with its parent, so the openers
    // do not delete the tree they create.
    tree->setParent(&dialog);
    tree->setMinimumSize(260, 240);
    layout.addWidget(dialog.AddControl(id, tree), 1);
}

CLayout* LayoutOf(CLayoutElement& element)
{
    // Null when the device stands in no layout. Some openers then give up, while
    // EditMillMeasuringPoints and EditLoopHtc carry on and pass the null to SetUpTree.
    return plat::DynamicDowncast<CLayout>(element.FindAncestor(ElementKind::Layout));
}

// The tree settings that every opener hands in: root, stands upstream, lock, mode.
void SetUpTree(CMillTree& tree, CLayoutElement& root, const CLayout* layout, bool lock, int measuringPointMode)
{
    // Has to run before DoModal, because OnInitDialog reads the root and fills the tree from these
    // settings.
    tree.SetRootElement(&root);
    tree.SetStandOffset(layout ? layout->CountStandsBefore(&root) : 0);
    // The lock needs both the caller's request and a layout; then the layout's own flag decides.
    // With lock false the tree gets 0 whatever that flag says.
    tree.SetLayoutEditLock(lock && layout ? layout->GetModifyLayoutFlag() : 0);
    tree.SetMeasuringPointMode(measuringPointMode);
}

// Runs the dialog on the live device and puts the copy back unless it ends with OK. The dialog
// (and the tree whose items point into the device) is gone before the device is restored.
int RunWithBackup(CLayoutElement& device, const std::function<int()>& run)
{
    const std::unique_ptr<CLayoutElement> copy = CloneElement(device);
    const int result = run();
    // Only IDOK keeps the edits. The copy is assigned into the existing object instead of
    // replacing it, so the caller's reference to the device stays valid.
    if (result != IDOK && copy)
        device = *copy;
    return result;
}

} // namespace

// Layout dialogs -------------------------------------------------------------------------------------

CCompoundLayoutDialog::CCompoundLayoutDialog(unsigned templateId, const SLook& look, CMillTree* tree,
                                             QWidget* parent)
    : plat::DialogBase(templateId, parent), m_look(look), m_tree(tree)
{
    setWindowTitle(look.caption);
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(look.groupCaption, this);
    auto* form = new QFormLayout(box);
    form->addRow(look.nameLabel, AddControl(IDC_NAME, new QLineEdit(box)));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(AddControl(IDC_SYMBOL_SIZE, new QLineEdit(box)));
    m_spin = AddControl(IDC_SPIN, new plat::UpDown(box));
    m_spin->SetControlId(IDC_SPIN);
    sizeRow->addWidget(m_spin);
    form->addRow(look.sizeLabel, sizeRow);
    // The colour and tree ids come from the look because the dialogs number them differently: 1032
    // and 1059 for the mills, 1064 and 1062 for the loop.
    m_colourButton = AddControl(look.colourId, new CSXButton(box));
    m_colourButton->setText("Symbol color");
    form->addRow(m_colourButton);
    layout->addWidget(box);
    AddTree(*this, *layout, look.treeId, tree);
    AddOkCancelButtons();
    AttachSymbolSizeSpin(*this, *m_spin, IDC_SYMBOL_SIZE);
    OnCommand(look.colourId, [this] { OnColour(); });
}

// Fills the members through the subclass's LoadFromRoot, then the controls. When the root is not
// the expected device, the tree stays unfilled and size, colour and name keep their defaults.
bool CCompoundLayoutDialog::OnInitDialog()
{
    if (LoadFromRoot())
        m_tree->InitTree();
    m_colourButton->SetColour(m_colour, 32, 16);
    m_colourButton->SetImagePos(75, -1);
    m_colourButton->SetTextPos(8, -1);
    // The spin counts in tenths: 5 to 20 stands for symbol sizes 0.5 to 2.0, and a size of 1.0
    // gives position 10.
    m_spin->SetRange(5, 20);
    m_spin->SetPos(static_cast<int>(m_symbolSize * 10.0));
    return plat::DialogBase::OnInitDialog();
}

void CCompoundLayoutDialog::DoDataExchange(plat::DataExchange& dx)
{
    plat::DDX_Text(dx, IDC_SYMBOL_SIZE, m_symbolSize);
    plat::DDX_Text(dx, IDC_NAME, m_name);
    // The limit comes from the look: 30 characters for a mill, 15 for a loop. The check follows
    // the name's exchange so that, on reading, it judges the text just entered.
    plat::DDV_MaxChars(dx, m_name, m_look.maxName);
}

void CCompoundLayoutDialog::OnColour()
{
    // The chooser works on a local copy, so cancelling leaves m_colour as it was. An accepted
    // colour stays in the dialog until CMillLayoutParameters::Confirm writes it to the mill.
    COLORREF colour = m_colour;
    if (!plat::CommonDialogs::ChooseColor(colour))
        return;
    m_colour = colour;
    m_colourButton->SetColour(m_colour, 32, 16);
    m_colourButton->update();
}

void CCompoundLayoutDialog::WriteSizeAndName(CLayoutElement& root) const
{
    root.SetSymbolSize(m_symbolSize);
    root.SetName(m_name);
}

bool CCompoundLayoutDialog::Refuse(unsigned stringId)
{
    plat::MessageBox(stringId, MB_OK);
    return false;
}

namespace {

// The limit of 30 stands both in the label text and in maxName, which DoDataExchange enforces, so
// the two have to change together. The same holds for the loop's 15 below.
constexpr CCompoundLayoutDialog::SLook kMillLook{"Mill Layout - ???",
                                                 "Identification",
                                                 "Name [max. 30 chars]",
                                                 "Stand symbol size",
                                                 30,
                                                 CMillLayoutParameters::IDC_COLOUR,
                                                 CMillLayoutParameters::IDC_TREE};
constexpr CCompoundLayoutDialog::SLook kLoopLook{"Mill Layout - LOOP",
                                                 "Identification ",
                                                 "Name [max. 15 char]",
                                                 "Device symbol size",
                                                 15,
                                                 CLoopLayoutParameters::IDC_COLOUR,
                                                 CLoopLayoutParameters::IDC_TREE};

// Every stand group of the kind holds a stand of the kind.
bool GroupsHaveStands(const CLayoutElement& root, ElementKind group, ElementKind stand)
{
    // Children of other kinds are passed over, and a root without such a group gives true as well,
    // which is why the callers also count the groups. Two groups holding 3 and 0 stands give false
    // at the second.
    for (int i = 0; i < root.GetChildCount(); ++i) {
        const CLayoutElement* child = root.GetChild(i);
        if (child->IsOfKind(group) && child->CountChildrenOfClass(stand) == 0)
            return false;
    }
    return true;
}

} // namespace

CMillLayoutParameters::CMillLayoutParameters(CMillTree* tree, QWidget* parent)
    : CCompoundLayoutDialog(IDD, kMillLook, tree, parent)
{
}

// Accepts any CMillBase, so the continuous and the reversing mill share this code. False keeps the
// base class from filling the tree.
bool CMillLayoutParameters::LoadFromRoot()
{
    const auto* mill = plat::DynamicDowncast<CMillBase>(Tree().GetRootElement());
    if (!mill)
        return false;
    m_symbolSize = mill->GetSymbolScale();
    m_colour = mill->GetSymbolColor();
    m_name = mill->GetName();
    return true;
}

bool CMillLayoutParameters::OnInitDialog()
{
    const bool result = CCompoundLayoutDialog::OnInitDialog();
    // The word arrives through SetCaptionWord after construction, so the placeholder can only be
    // replaced here and not in the constructor.
    ReplaceInWindowText(this, "???", m_captionWord);
    return result;
}

// Called once the checks of OnOK have passed. The tree edits are in the mill already; this adds
// the values the dialog held back.
void CMillLayoutParameters::Confirm(CLayoutElement& root)
{
    WriteSizeAndName(root);
    if (auto* mill = plat::DynamicDowncast<CMillBase>(&root))
        mill->SetSymbolColor(m_colour);
    EndDialog(IDOK);
}

void CMillLayoutParameters::OnOK()
{
    // False means that a field was rejected, for instance a name over the limit; the dialog then
    // stays open.
    if (!UpdateData(true))
        return;
    CLayoutElement* mill = Tree().GetRootElement();
    if (plat::DynamicDowncast<CMill>(mill)) {
        // The void cast drops Refuse's false, so a function without a return value can leave in
        // one statement. EndDialog is not reached, and the user can go on editing.
        if (!GroupsHaveStands(*mill, ElementKind::StandGroup, ElementKind::Stand))
            return void(Refuse(IDS_GROUP_WITHOUT_STAND));
        // A mill with no stand group passes the check above, which finds no offending group, so
        // the count has to catch it here.
        if (mill->CountChildrenOfClass(ElementKind::StandGroup) == 0)
            return void(Refuse(IDS_MILL_WITHOUT_GROUP));
    }
    if (mill)
        Confirm(*mill);
    else
        EndDialog(IDOK);
}

// Replaces the base class's OnOK instead of calling it, with the reversing kinds and a stricter
// count. A change to the shared steps has to be made in both.
void CReversingMillLayoutParameters::OnOK()
{
    if (!UpdateData(true))
        return;
    CLayoutElement* mill = Tree().GetRootElement();
    if (plat::DynamicDowncast<CReversingMill>(mill)) {
        if (!GroupsHaveStands(*mill, ElementKind::ReversingStandGroup, ElementKind::ReversingStand))
            return void(Refuse(IDS_GROUP_WITHOUT_STAND));
        // Exactly one group is allowed: 0 gets past the check above and is refused here, as are 2
        // or more.
        if (mill->CountChildrenOfClass(ElementKind::ReversingStandGroup) != 1)
            return void(Refuse(IDS_REVERSING_GROUP_COUNT));
    }
    if (mill)
        Confirm(*mill);
    else
        EndDialog(IDOK);
}

CLoopLayoutParameters::CLoopLayoutParameters(CLoopTree* tree, QWidget* parent)
    : CCompoundLayoutDialog(IDD, kLoopLook, tree, parent)
{
}

// Sets no m_colour, so the button starts with the member's default colour.
bool CLoopLayoutParameters::LoadFromRoot()
{
    const auto* loop = plat::DynamicDowncast<CLoop>(Tree().GetRootElement());
    if (!loop)
        return false;
    m_symbolSize = loop->GetSymbolScale();
    m_name = loop->GetName();
    return true;
}

void CLoopLayoutParameters::OnOK()
{
    // The root is tested before the fields are read: without a loop the dialog closes with OK
    // whatever the fields hold.
    auto* loop = plat::DynamicDowncast<CLoop>(Tree().GetRootElement());
    if (!loop) {
        EndDialog(IDOK);
        return;
    }
    if (!UpdateData(true))
        return;
    // One pass both checks and counts, so the first incomplete child in loop order decides which
    // message appears. Children of other kinds are neither checked nor counted.
    int devices = 0;
    for (int i = 0; i < loop->GetChildCount(); ++i) {
        const CLayoutElement* child = loop->GetChild(i);
        if (child->IsOfKind(ElementKind::StandGroup)) {
            if (child->CountChildrenOfClass(ElementKind::Stand) == 0)
                return void(Refuse(IDS_GROUP_WITHOUT_STAND));
            ++devices;
        } else if (child->IsOfKind(ElementKind::WaterBox)) {
            if (child->CountChildrenOfClass(ElementKind::WaterBoxSection) == 0)
                return void(Refuse(IDS_WATER_BOX_WITHOUT_SECTION));
            ++devices;
        }
    }
    // One stand group plus one water box makes 2 and passes, as do two of the same kind; a single
    // device is refused.
    if (devices < 2)
        return void(Refuse(IDS_LOOP_TOO_SMALL));
    // The colour only shows in the dialog: the loop keeps none.
    WriteSizeAndName(*loop);
    EndDialog(IDOK);
}

// Heat-transfer and measuring-point dialogs ----------------------------------------------------------

CMillHtcParameters::CMillHtcParameters(QWidget* parent)
    : plat::DialogBase(IDD, parent), m_tree(new CMillHtcTree)
{
    // The dialog creates its own tree, so the opener sets it up through Tree() between
    // construction and DoModal.
    setWindowTitle("Heat Transfer Parameters - ROLLING MILL");
    auto* layout = new QVBoxLayout(this);
    AddTree(*this, *layout, IDC_TREE, m_tree);
    AddOkCancelButtons();
}

bool CMillHtcParameters::OnInitDialog()
{
    if (plat::DynamicDowncast<CMillBase>(m_tree->GetRootElement()))
        m_tree->InitTree();
    return plat::DialogBase::OnInitDialog();
}

// One class serves both dialogs; the template id later decides which kind of root OnInitDialog
// accepts.
CCompoundMpParameters::CCompoundMpParameters(unsigned templateId, CMillTree* tree, QWidget* parent)
    : plat::DialogBase(templateId, parent), m_tree(tree)
{
    setWindowTitle("Measuring Points - $$$");
    auto* layout = new QVBoxLayout(this);
    AddTree(*this, *layout, IDC_TREE, tree);
    AddOkCancelButtons();
}

bool CCompoundMpParameters::OnInitDialog()
{
    const CLayoutElement* root = m_tree->GetRootElement();
    const bool ours = root && (GetTemplateId() == IDD_LOOP ? root->IsOfKind(ElementKind::Loop)
                                                           : plat::DynamicDowncast<CMillBase>(root) != nullptr);
    if (ours) {
        ReplaceInWindowText(this, "$$$", plat::IsolatedIfDirectional(root->GetName()));
        m_tree->InitTree();
    }
    return plat::DialogBase::OnInitDialog();
}

CLoopHtcParameters::CLoopHtcParameters(QWidget* parent) : plat::DialogBase(IDD, parent), m_tree(new CLoopHtcTree)
{
    setWindowTitle("Heat Transfer Parameters - LOOP");
    auto* layout = new QVBoxLayout(this);
    AddTree(*this, *layout, IDC_TREE, m_tree);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Model of Heat transfer conditions", this));
    m_models = AddControl(IDC_MODEL, new QComboBox(this));
    row->addWidget(m_models);
    layout->addLayout(row);
    AddOkCancelButtons();
    // Qt emits activated only when the user makes a choice, not for setCurrentIndex. Selecting the
    // present model in OnInitDialog therefore does not rewrite the groups.
    connect(m_models, &QComboBox::activated, this, [this](int index) { OnModelSelected(index); });
}

namespace {

// The first child of the loop whose current group has a model.
const CHtcGroupModel* FirstModelGroup(const CLayoutElement& loop)
{
    for (int i = 0; i < loop.GetChildCount(); ++i) {
        if (const auto* group = plat::DynamicDowncast<CHtcGroupModel>(loop.GetChild(i)->GetCurrentHtcGroup()))
            return group;
    }
    return nullptr;
}

} // namespace

// The list starts with the model of the first group found. Other groups may differ from it until
// the user picks a model, which then goes to all of them.
bool CLoopHtcParameters::OnInitDialog()
{
    const CLayoutElement* loop = m_tree->GetRootElement();
    if (loop && loop->IsOfKind(ElementKind::Loop)) {
        m_tree->InitTree();
        if (const CHtcGroupModel* group = FirstModelGroup(*loop)) {
            // The item data 0 and 1 are the model numbers that SetModel receives; findData turns
            // the group's model back into a row, so 1 selects the parametric entry.
            m_models->addItem(QString::fromStdString(plat::LoadString(IDS_STANDARD)), 0);
            m_models->addItem(QString::fromStdString(plat::LoadString(IDS_PARAMETRIC)), 1);
            m_models->setCurrentIndex(m_models->findData(group->GetModel()));
        } else {
            m_models->hide();
        }
    }
    return plat::DialogBase::OnInitDialog();
}

void CLoopHtcParameters::OnModelSelected(int index)
{
    CLayoutElement* loop = m_tree->GetRootElement();
    if (!loop || index < 0)
        return;
    const int model = m_models->itemData(index).toInt();
    for (int i = 0; i < loop->GetChildCount(); ++i) {
        if (auto* group = plat::DynamicDowncast<CHtcGroupModel>(loop->GetChild(i)->GetCurrentHtcGroup()))
            group->SetModel(model);
    }
    // The tree's shape depends on the model, as a parametric water box shows its sections as one
    // item, so the items have to be rebuilt.
    m_tree->Refill();
}

// Editors ------------------------------------------------------------------------------------------

int EditMillLayout(CMill& mill, QWidget* parent)
{
    // Without a layout the function leaves before a backup is made or a dialog built.
    CLayout* layout = LayoutOf(mill);
    if (!layout)
        return devices::kEditNotApplicable;
    const int result = RunWithBackup(mill, [&] {
        auto* tree = new CMillTree;
        SetUpTree(*tree, mill, layout, true, 0);
        tree->SetMillMask(11);
        tree->SetStandGroupMask(47);
        tree->SetStandMask(95);
        tree->SetInterstandCoolingMask(7);
        CMillLayoutParameters dialog(tree, parent);
        dialog.SetCaptionWord(plat::LoadString(IDS_CONTINUOUS_MILL));
        return dialog.DoModal();
    });
    // Runs after OK and cancel alike; on cancel the old state has been put back by then.
    mill.InitSymbolSize();
    return result;
}

// Follows EditMillLayout with the reversing tree and dialog. The mill and stand group masks
// differ, 15 and 39 against 11 and 47; the stand and cooling masks are the same.
int EditReversingMillLayout(CReversingMill& mill, QWidget* parent)
{
    CLayout* layout = LayoutOf(mill);
    if (!layout)
        return devices::kEditNotApplicable;
    const int result = RunWithBackup(mill, [&] {
        auto* tree = new CReversingMillTree;
        SetUpTree(*tree, mill, layout, true, 0);
        tree->SetMillMask(15);
        tree->SetStandGroupMask(39);
        tree->SetStandMask(95);
        tree->SetInterstandCoolingMask(7);
        CReversingMillLayoutParameters dialog(tree, parent);
        dialog.SetCaptionWord(plat::LoadString(IDS_REVERSING_MILL));
        return dialog.DoModal();
    });
    mill.InitSymbolSize();
    return result;
}

namespace {

// The mill heat-transfer dialog with the base masks of its tree: 1 when confirmed, else 0 with the
// mill restored.
int EditMillHtcWith(CMillBase& mill, QWidget* parent, int standGroupMask)
{
    CLayout* layout = LayoutOf(mill);
    if (!layout)
        return 0;
    const int result = RunWithBackup(mill, [&] {
        CMillHtcParameters dialog(parent);
        CMillHtcTree& tree = dialog.Tree();
        SetUpTree(tree, mill, layout, false, 0);
        // The masks have to be set before DoModal, where OnInitDialog fills the tree.
        tree.Mask(MaskKind::Mill) = 0;
        tree.Mask(MaskKind::StandGroup) = standGroupMask;
        tree.Mask(MaskKind::Stand) = 1;
        tree.Mask(MaskKind::RollGap) = 3;
        tree.Mask(MaskKind::Roller) = 3;
        tree.Mask(MaskKind::InterstandCooling) = 3;
        return dialog.DoModal();
    });
    return result == IDOK ? 1 : 0;
}

} // namespace

// The stand group mask is all that separates the two heat-transfer editors: 1 here, 0 for the
// reversing mill.
int EditMillHtc(CMill& mill, QWidget* parent)
{
    return EditMillHtcWith(mill, parent, 1);
}

int EditReversingMillHtc(CReversingMill& mill, QWidget* parent)
{
    return EditMillHtcWith(mill, parent, 0);
}

// Also works outside a layout: the stand offset is then 0, and the lock is not requested anyway.
// The final 1 selects measuring-point mode.
int EditMillMeasuringPoints(CMill& mill, QWidget* parent)
{
    const int result = RunWithBackup(mill, [&] {
        auto* tree = new CMillTree;
        SetUpTree(*tree, mill, LayoutOf(mill), false, 1);
        CCompoundMpParameters dialog(CCompoundMpParameters::IDD_MILL, tree, parent);
        return dialog.DoModal();
    });
    mill.InitSymbolSize();
    return result;
}

int EditLoopLayout(CLoop& loop, QWidget* parent)
{
    CLayout* layout = LayoutOf(loop);
    if (!layout)
        return devices::kEditNotApplicable;
    const int result = RunWithBackup(loop, [&] {
        auto* tree = new CLoopTree;
        SetUpTree(*tree, loop, layout, true, 0);
        tree->SetLoopMask(7);
        tree->SetStandGroupMask(47);
        tree->SetStandMask(95);
        tree->SetWaterBoxMask(23);
        tree->SetSectionMask(7);
        tree->SetInterstandCoolingMask(7);
        CLoopLayoutParameters dialog(tree, parent);
        return dialog.DoModal();
    });
    loop.InitSymbolSize();
    return result;
}

// Unlike the mill's version, this one does not apply to a loop outside a layout, and it passes the
// layout's lock flag on to the tree.
int EditLoopMeasuringPoints(CLoop& loop, QWidget* parent)
{
    CLayout* layout = LayoutOf(loop);
    if (!layout)
        return devices::kEditNotApplicable;
    const int result = RunWithBackup(loop, [&] {
        auto* tree = new CLoopTree;
        SetUpTree(*tree, loop, layout, true, 1);
        CCompoundMpParameters dialog(CCompoundMpParameters::IDD_LOOP, tree, parent);
        return dialog.DoModal();
    });
    loop.InitSymbolSize();
    return result;
}

// Runs without a layout too, and returns the dialog result as it is, where the mill's version
// answers 1 or 0.
int EditLoopHtc(CLoop& loop, QWidget* parent)
{
    return RunWithBackup(loop, [&] {
        CLoopHtcParameters dialog(parent);
        CLoopHtcTree& tree = dialog.Tree();
        SetUpTree(tree, loop, LayoutOf(loop), false, 0);
        tree.Mask(MaskKind::LoopAndWaterBox) = 25;
        tree.Mask(MaskKind::WaterBoxSection) = 3;
        tree.Mask(MaskKind::Roller) = 3;
        tree.Mask(MaskKind::RollGap) = 3;
        tree.Mask(MaskKind::InterstandCooling) = 3;
        tree.Mask(MaskKind::StandGroup) = 1;
        tree.Mask(MaskKind::Stand) = 1;
        return dialog.DoModal();
    });
}

namespace {

// The reversing mill's interstand cooling has the layout dialog of every interstand cooling.
int EditReversingCoolingLayout(CReversingInterstandCooling& cooling, QWidget* parent)
{
    // Supplies a function whose parameter is CReversingInterstandCooling&, the class it is
    // registered for, while the dialog stays the shared one.
    return EditInterstandCoolingLayout(cooling, parent);
}

} // namespace

// Registers one function for each pair of device class and editor kind. The reversing mill gets a
// layout and a heat-transfer editor here, but none for measuring points.
void RegisterMillEditors()
{
    using devices::EditorKind;
    devices::SetDeviceEditorOf<CReversingInterstandCooling>(EditorKind::Layout, &EditReversingCoolingLayout);
    devices::SetDeviceEditorOf<CMill>(EditorKind::Layout, &EditMillLayout);
    devices::SetDeviceEditorOf<CMill>(EditorKind::HeatTransfer, &EditMillHtc);
    devices::SetDeviceEditorOf<CMill>(EditorKind::MeasuringPoints, &EditMillMeasuringPoints);
    devices::SetDeviceEditorOf<CReversingMill>(EditorKind::Layout, &EditReversingMillLayout);
    devices::SetDeviceEditorOf<CReversingMill>(EditorKind::HeatTransfer, &EditReversingMillHtc);
    devices::SetDeviceEditorOf<CLoop>(EditorKind::Layout, &EditLoopLayout);
    devices::SetDeviceEditorOf<CLoop>(EditorKind::HeatTransfer, &EditLoopHtc);
    devices::SetDeviceEditorOf<CLoop>(EditorKind::MeasuringPoints, &EditLoopMeasuringPoints);
}
