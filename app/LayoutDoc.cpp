#include "app/LayoutDoc.h"

#include "app/AppIds.h"
#include "app/DocKinds.h"
#include "app/TeskWinApp.h"
#include "app/TextFormat.h"
#include "devices/line/DeviceEditors.h"
#include "devices/line/IntermediateSwitch.h"
#include "devices/line/ui/LayoutParametersTable.h"
#include "dialogs/NameDialogs.h"

#include "model/ElementFactory.h"
#include "model/EndingDevices.h"
#include "model/Layout.h"
#include "model/LayoutElementRow.h"
#include "model/LayoutFileCheck.h"
#include "model/LayoutQueries.h"
#include "model/MessageText.h"
#include "model/base/Helpers.h"
#include "model/base/XmlHelpers.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/core/TextCase.h"
#include "platform/ui/Application.h"
#include "platform/ui/Frame.h"
#include "platform/ui/FrameIndicators.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/View.h"
#include "settings/ZorSettings.h"

#include <QMainWindow>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kThermoRollerCommand = 32793;
constexpr unsigned kRollerConveyorCommand = 32790;
constexpr unsigned kFurnaceTypeId = 586;
constexpr unsigned kWaterBoxSectionTypeId = 60;
constexpr unsigned kWaterBoxRollerTypeId = 815;
constexpr unsigned kStelmorSectionTypeId = 54;
constexpr unsigned kLayoutNameId = 26; // "Layout"
constexpr unsigned kDeleteDeviceQuestion = 465;
constexpr unsigned kDeleteSwitchQuestion = 1696;
constexpr unsigned kDeleteLayoutQuestion = 375;
constexpr unsigned kNameExists = 376;
constexpr unsigned kDropChanges = 61780; // "Close it without saving the changes?"
// A file read only in part reads completely now: nothing was saved, it is to be opened again.
constexpr unsigned kOpenAgain = 62608;
// "Select the device after which the new one goes."
constexpr unsigned kSelectInsertionPoint = 62820;
// What a command keeps when the system refuses its act on the layout's file: Delete Layout the
// layout, a copy for Rename or Duplicate the layout's name and file, the removal after Rename's copy
// the file of the old name (the layout goes on under the new one).
constexpr unsigned kLayoutKept = 62890;
constexpr unsigned kNameAndFileKept = 62891;
constexpr unsigned kOldFileKept = 62892;
constexpr const char* kCopyPrefix = "Copyof";
// Why a command of the Layout Manager is greyed.
constexpr unsigned kNoLayoutOpen = 62979;
constexpr unsigned kNoLayoutFile = 62980;
constexpr unsigned kOneDeviceOnly = 62981;
constexpr unsigned kSelectDevice = 62982;
constexpr unsigned kDeviceNotDeleted = 62983;
constexpr unsigned kNothingToUndo = 62984;
constexpr unsigned kDeviceNotCut = 62985;
constexpr unsigned kDeviceNotCopied = 62986;
constexpr unsigned kNothingToPaste = 62987;
constexpr unsigned kOneRollerConveyor = 62988;
constexpr unsigned kNoThermoRollerAtConveyor = 62989;
constexpr unsigned kNothingPastedAtConveyor = 62990;

// The insertion commands and the type names (string ids) of their devices.
struct SInsertion {
    unsigned command;
    unsigned typeNameId;
};
constexpr SInsertion kInsertions[] = {
    {32780, 584}, // descaler
    {32850, 40},  // continuous mill
    {32791, 50},  // shears
    {32792, 30},  // loop
    {32789, 64},  // water box
    {32793, 44},  // thermo roller
    {32790, 58},  // roller conveyor
    {32788, 590}, // cooling bed
    {32794, 582}, // coiler
    {32997, 823}, // reversing mill
    {33000, 834}, // induction heating
    {33004, 840}, // intermediate switch
    {33072, 618}, // switch with cooling bed and coiler
    {32776, 588}, // hook conveyor
};

std::string TypeNameOf(unsigned command)
{
    for (const SInsertion& insertion : kInsertions) {
        if (insertion.command == command)
            return GetStringNoSpaces(insertion.typeNameId);
    }
    return std::string();
}

bool IsKind(const CLayoutElement* element, ElementKind kind)
{
    return element && element->IsOfKind(kind);
}

bool HoldsRollerConveyor(const CLayout& layout)
{
    return layout.FindDescendantOfClass(ElementClass(ElementKind::Stelmor)) != nullptr;
}

QWidget* MainWindow()
{
    plat::Application* app = plat::GetApp();
    return app && app->GetMainWnd() ? app->GetMainWnd()->GetMainWindow() : nullptr;
}

} // namespace

const plat::RuntimeClass* CLayoutDoc::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CLayoutDoc>("CLayoutDoc", 0xFFFF, plat::Document::Class());
    return &cls;
}

CLayoutDoc::CLayoutDoc()
    : m_row(std::make_unique<CMainLayoutRow>()), m_layout(std::make_unique<CLayout>()),
      m_saved(std::make_unique<CLayout>()), m_undo(std::make_unique<CLayout>())
{
    m_row->AddElement(m_layout.get());
    CopyLayout(*m_saved, *m_layout);
    CopyLayout(*m_undo, *m_layout);
    MapCommands();
}

CLayoutDoc::~CLayoutDoc()
{
    // The row holds the layout without owning it: it goes first.
    m_row.reset();
}

void CLayoutDoc::CopyLayout(CLayout& target, const CLayout& source)
{
    target = source;
}

std::string CLayoutDoc::LayoutsFolder()
{
    return ::LayoutsFolder();
}

bool CLayoutDoc::IsInsertionAvailable(unsigned commandId)
{
    const std::string typeName = TypeNameOf(commandId);
    return !typeName.empty() && IsElementTypeRegistered(typeName);
}

void CLayoutDoc::MapCommands()
{
    // A command greyed for want of devices or of a file says which.
    auto devices = [this](plat::CmdUI& ui, int least) {
        const int count = m_layout->GetChildCount();
        ui.Enable(count >= least, count == 0 ? kNoLayoutOpen : kOneDeviceOnly);
    };
    auto file = [this](plat::CmdUI& ui) {
        ui.Enable(FileExists(), m_layout->GetChildCount() == 0 ? kNoLayoutOpen : kNoLayoutFile);
    };
    for (const SInsertion& insertion : kInsertions) {
        const unsigned id = insertion.command;
        OnCommand(id, [this, id] { InsertDevice(id); });
        OnUpdateCommandUI(id, [this, id](plat::CmdUI& ui) {
            if (!IsInsertionAvailable(id))
                ui.Enable(false);
            else if (id == kThermoRollerCommand)
                ui.Enable(!IsKind(m_layout->FindSelected(), ElementKind::Stelmor), kNoThermoRollerAtConveyor);
            else if (id == kRollerConveyorCommand)
                ui.Enable(!HoldsRollerConveyor(*m_layout), kOneRollerConveyor);
            else
                ui.Enable(true);
        });
    }
    OnCommand(ID_NEW_WIRE_LAYOUT, [this] { NewLayout(LayoutWireRod); });
    OnCommand(ID_NEW_BAR_LAYOUT, [this] { NewLayout(LayoutBar); });
    OnCommand(ID_CLOSE_LAYOUT, [this] { OnCloseLayout(); });
    OnCommand(ID_RENAME_LAYOUT, [this] { OnRename(); });
    OnUpdateCommandUI(ID_RENAME_LAYOUT, [devices](plat::CmdUI& ui) { devices(ui, 2); });
    OnCommand(ID_DUPLICATE_LAYOUT, [this] { OnDuplicate(); });
    OnUpdateCommandUI(ID_DUPLICATE_LAYOUT, file);
    OnCommand(ID_LAYOUT_DESCRIPTION, [this] { OnDescription(); });
    OnUpdateCommandUI(ID_LAYOUT_DESCRIPTION, [devices](plat::CmdUI& ui) { devices(ui, 2); });
    OnUpdateCommandUI(ID_SAVE_LAYOUT, [devices](plat::CmdUI& ui) { devices(ui, 1); });
    OnUpdateCommandUI(ID_DELETE_LAYOUT, file);

    OnCommand(ID_DELETE_DEVICE, [this] { OnDeleteDevice(); });
    OnUpdateCommandUI(ID_DELETE_DEVICE, [this](plat::CmdUI& ui) {
        const CLayoutElement* selected = m_layout->FindSelected();
        if (!selected)
            ui.Enable(false, kSelectDevice);
        else
            ui.Enable(selected->CanBeDeleted(), kDeviceNotDeleted);
    });
    OnCommand(ID_LAYOUT_TABLE, [this] { OnLayoutTable(); });
    OnUpdateCommandUI(ID_LAYOUT_TABLE, [devices](plat::CmdUI& ui) { devices(ui, 1); });
    OnCommand(ID_UNDO_LAYOUT, [this] { OnUndo(); });
    OnUpdateCommandUI(ID_UNDO_LAYOUT,
                      [this](plat::CmdUI& ui) { ui.Enable(!m_layout->IsEqual(*m_undo), kNothingToUndo); });
    OnCommand(ID_CUT_DEVICE, [this] { OnCut(); });
    OnUpdateCommandUI(ID_CUT_DEVICE, [this](plat::CmdUI& ui) {
        const CLayoutElement* selected = SelectedChild();
        if (!selected)
            ui.Enable(false, kSelectDevice);
        else
            ui.Enable(!IsKind(selected, ElementKind::Furnace) &&
                          !IsKind(selected, ElementKind::CoolingBedAndCoiler) &&
                          !IsKind(selected, ElementKind::Coiler) &&
                          !IsKind(selected, ElementKind::LayTable) &&
                          !IsKind(selected, ElementKind::HookCooling) &&
                          !IsKind(selected, ElementKind::IntermediateSwitchBreakBase),
                      kDeviceNotCut);
    });
    OnCommand(ID_COPY_DEVICE, [this] { OnCopy(); });
    OnUpdateCommandUI(ID_COPY_DEVICE, [this](plat::CmdUI& ui) {
        const CLayoutElement* selected = SelectedChild();
        if (!selected)
            ui.Enable(false, kSelectDevice);
        else
            ui.Enable(!IsKind(selected, ElementKind::Furnace) && !IsKind(selected, ElementKind::Stelmor) &&
                          !IsKind(selected, ElementKind::IntermediateSwitchEnd),
                      kDeviceNotCopied);
    });
    OnCommand(ID_PASTE_DEVICE, [this] { OnPaste(); });
    OnUpdateCommandUI(ID_PASTE_DEVICE, [this](plat::CmdUI& ui) {
        const CLayoutElement* selected = SelectedChild();
        if (!m_clipboard)
            ui.Enable(false, kNothingToPaste);
        else if (IsKind(m_clipboard.get(), ElementKind::Stelmor) && HoldsRollerConveyor(*m_layout))
            ui.Enable(false, kOneRollerConveyor);
        else if (!selected)
            ui.Enable(false, kSelectInsertionPoint);
        else
            ui.Enable(!IsKind(selected, ElementKind::Stelmor), kNothingPastedAtConveyor);
    });
}

CLayoutElement* CLayoutDoc::SelectedChild() const
{
    if (m_layout->GetSelectedChildIndex() == -1)
        return nullptr;
    return m_layout->FindSelected();
}

bool CLayoutDoc::HasInsertionPoint() const
{
    const CLayoutElement* selected = m_layout->FindSelected();
    const CLayoutElement* parent = selected ? selected->GetParent() : nullptr;
    return parent && parent->GetSelectedChildIndex() != -1;
}

bool CLayoutDoc::FileExists() const
{
    std::error_code error;
    return !GetPathName().empty() && fs::is_regular_file(GetPathName(), error);
}

// Framework steps ----------------------------------------------------------------------------------

void CLayoutDoc::SetTitle(const std::string& title)
{
    if (plat::EndsWithNoCase(title, ".lay"))
        plat::Document::SetTitle(fs::path(title).stem().string());
    else
        plat::Document::SetTitle(title);
}

void CLayoutDoc::DeleteContents()
{
    m_clipboard.reset();
    m_layout->DeleteAll();
    m_saved->DeleteAll();
    m_undo->DeleteAll();
    plat::Document::DeleteContents();
}

bool CLayoutDoc::OnNewDocument()
{
    if (!SaveModified())
        return false;
    if (!plat::Document::OnNewDocument())
        return false;
    m_layout->SetDefaults();
    CopyLayout(*m_saved, *m_layout);
    CopyLayout(*m_undo, *m_layout);
    return true;
}

bool CLayoutDoc::OnOpenDocument(const std::string& path)
{
    if (!plat::Document::OnOpenDocument(path))
        return false;
    std::unique_ptr<CLayout> loaded = LoadLayoutFile(path, false);
    if (!loaded) {
        plat::MessageBox(FileReadErrorMessage(path, false), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Devices passed over while reading would be lost from the file by a save over it.
    if (loaded->IsPartlyRead())
        m_loadFailures.Remember(path);
    else
        m_loadFailures.Forget(path);
    m_fileStamps.Renew(path);
    CopyLayout(*m_layout, *loaded);
    m_layout->SetLayoutID(loaded->GetLayoutID());
    m_layout->InitSymbolSize();
    CopyLayout(*m_saved, *m_layout);
    CopyLayout(*m_undo, *m_layout);
    return true;
}

bool CLayoutDoc::OnSaveDocument(const std::string& path)
{
    if (!plat::Document::OnSaveDocument(path) || !m_loadFailures.AllowsSaveTo(path))
        return false;
    m_layout->SetLayoutID(MakeDateStamp());
    if (!m_layout->SaveToFile(path))
        return false;
    m_fileStamps.Renew(path);
    CopyLayout(*m_saved, *m_layout);
    return true;
}

bool CLayoutDoc::SaveFile(const std::string& path)
{
    SaveTexts texts;
    // A file the layout was never read from nor saved to (a new layout's name taken meanwhile) is
    // another layout.
    texts.existsQuestion = RewriteFileQuestion(path);
    texts.failed = SaveFailedMessage(path);
    return m_fileStamps.Save(path, texts, [&] { return OnSaveDocument(path); }) == FileAct::Done;
}

bool CLayoutDoc::SaveModified()
{
    SetModifiedFlag(!m_layout->IsEqual(*m_saved));
    if (!IsModified())
        return true;
    // A layout never saved is offered under its name in the layouts folder.
    const bool unnamed = GetPathName().empty();
    if (unnamed)
        SetPathName(CombinePath(LayoutsFolder(), GetTitle() + ".lay"), false);
    if (IsPartlyRead()) {
        // Its changes cannot go into the file unless the file is gone since; Cancel keeps the
        // layout open for Rename or Duplicate.
        const LoadFailures::Recheck found = RecheckFile(GetPathName());
        if (!SaveMayGoAhead(found)) {
            const std::string question =
                LoadFailureMessage(found, GetPathName(), FileMessages(GetPathName())) + "\n" +
                plat::LoadString(kDropChanges);
            return plat::MessageBox(question, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
        }
    }
    const bool goesOn = plat::Document::SaveModified();
    // Not saved there (No, or a save that failed), the layout still has no file: the file of its
    // name is someone else's, and Delete Layout or Duplicate must not take it for the layout's own
    // when the close is called off after all.
    if (unnamed && IsModified())
        ClearPathName();
    if (!goesOn)
        return false;
    CopyLayout(*m_saved, *m_layout);
    SetModifiedFlag(false);
    return true;
}

bool CLayoutDoc::SaveModifiedAndCanClose()
{
    if (!SaveModified())
        return false;
    plat::View* view = GetFirstView();
    plat::FrameWnd* frame = view ? view->GetParentFrame() : nullptr;
    return !frame || CanCloseFrame(frame);
}

// Indicators and drawing ---------------------------------------------------------------------------

void CLayoutDoc::UpdateFrameIcon()
{
    plat::FrameIndicators* indicators = plat::GetFrameIndicators();
    if (!indicators)
        return;
    const int type = m_layout->GetLayoutType();
    if (type == -1) {
        indicators->ShowControlBars(BAR_LAYOUT_MANAGER);
        indicators->HideStatusPanes(15);
    } else if (type == LayoutWireRod || type == LayoutBar) {
        indicators->ShowControlBars(BAR_LAYOUT_MANAGER |
                                    (type == LayoutWireRod ? BAR_LAYOUT_DEVICES2 : BAR_LAYOUT_DEVICES1));
        indicators->HideStatusPanes(15);
        indicators->ShowStatusPanes(8);
        indicators->SetLayoutStatus(m_layout->GetName(), type);
    }
}

void CLayoutDoc::PositionLayout(int left, int top, int right, int, plat::DC& dc)
{
    m_row->SetX(left + 40);
    m_row->SetY(top + 30);
    m_layout->SetWidthLimit(right - left);
    m_row->ArrangeRows(dc);
    // Symbols widened to their names count as unchanged: the copies compared with the layout are
    // fitted alike.
    m_saved->FitNameWidth(dc);
    m_undo->FitNameWidth(dc);
}

// New layouts and insertion ------------------------------------------------------------------------

void CLayoutDoc::NewLayout(int layoutType)
{
    if (!SaveModified())
        return;
    m_clipboard.reset();
    m_layout->DeleteAll();
    m_layout->SetDefaults();
    m_layout->SetLayoutType(layoutType);
    if (auto furnace = CreateElementOfType(GetStringNoSpaces(kFurnaceTypeId), m_layout.get())) {
        m_layout->AddChild(std::move(furnace))->AddDefaultChildren();
    }
    m_layout->NormalizeVariants();
    m_layout->InitSymbolSize();
    // A free name in the layouts folder: Layout0_WIRE, Layout1_WIRE, ...
    const std::string suffix = GetLayoutFileSuffix(layoutType);
    const std::string stem = suffix.substr(0, suffix.size() - 4); // "_WIRE", "_BAR"
    const std::string path =
        MakeUniqueFileName(CombinePath(LayoutsFolder(), plat::LoadString(kLayoutNameId) + stem), "lay");
    const std::string title = fs::path(path).stem().string();
    m_layout->SetName(title.substr(0, title.size() - stem.size()));
    CopyLayout(*m_saved, *m_layout);
    CopyLayout(*m_undo, *m_layout);
    ClearPathName();
    SetModifiedFlag(false);
    SetTitle(title);
    UpdateAllViews(nullptr);
}

void CLayoutDoc::InsertDevice(unsigned commandId)
{
    const std::string typeName = TypeNameOf(commandId);
    if (typeName.empty())
        return;
    // The buttons stay enabled without a selection; the user learns what is missing before
    // filling in a dialog whose device would have nowhere to go.
    if (!HasInsertionPoint()) {
        plat::MessageBox(kSelectInsertionPoint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    const CLayoutElement* selected = m_layout->FindSelected();
    std::unique_ptr<CLayoutElement> device =
        CreateElementOfType(typeName, selected ? selected->GetParent() : nullptr);
    if (!device)
        return;
    device->SetSymbol(0);
    device->AddDefaultChildren();
    // A water box comes with a section and its closing roller, a roller conveyor with a section:
    // their layout dialogs accept no device without sections.
    const unsigned sectionType = IsKind(device.get(), ElementKind::WaterBox)  ? kWaterBoxSectionTypeId
                                 : IsKind(device.get(), ElementKind::Stelmor) ? kStelmorSectionTypeId
                                                                              : 0;
    if (sectionType != 0 && device->GetChildCount() == 0) {
        if (auto section = CreateElementOfType(GetStringNoSpaces(sectionType), device.get()))
            device->AddChild(std::move(section));
        if (IsKind(device.get(), ElementKind::WaterBox)) {
            if (auto roller = CreateElementOfType(GetStringNoSpaces(kWaterBoxRollerTypeId), device.get()))
                device->AddChild(std::move(roller));
        }
    }
    device->InitSymbolSize();
    // The device's layout dialog runs first: OK places it, Cancel drops it.
    if (RunInsertionDialog(*device) != IDOK)
        return;
    const bool intermediateSwitch = device->IsOfKind(ElementKind::IntermediateSwitch);
    InsertAtSelection(std::move(device), 0);
    if (intermediateSwitch)
        InitIntermediateSwitches(m_layout.get());
    AssignEndingDeviceIds(m_layout.get());
}

int CLayoutDoc::RunInsertionDialog(CLayoutElement& device)
{
    using devices::EditorKind;
    QWidget* parent = GetFirstView() ? GetFirstView()->GetClientWidget() : nullptr;
    // An intermediate switch is laid out in the dialog of its Begin node: the distances of both
    // streams and the ending device that closes the bypass. The cooling bed and coiler in its
    // switch dialog: the distances to both devices.
    CLayoutElement* begin = device.IsOfKind(ElementKind::IntermediateSwitch)
                                ? device.FindItemOfClass(ElementKind::IntermediateSwitchBegin)
                                : nullptr;
    CLayoutElement& edited = begin ? *begin : device;
    const bool layoutDialog =
        devices::GetDeviceEditor(edited.GetRuntimeClass(), EditorKind::Layout) != nullptr;
    const bool compoundDialog =
        !layoutDialog &&
        devices::GetDeviceEditor(edited.GetRuntimeClass(), EditorKind::CompoundLayout) != nullptr;
    // A device without a dialog of its own is placed with its defaults.
    if (!layoutDialog && !compoundDialog)
        return IDOK;
    CLocaleGuard locale("", "English");
    return layoutDialog ? edited.EditLayoutParameters(parent) : edited.EditCompoundLayoutParameters(parent);
}

bool CLayoutDoc::InsertAtSelection(std::unique_ptr<CLayoutElement> element, int flag)
{
    CopyLayout(*m_undo, *m_layout);
    CLayoutElement* selected = m_layout->FindSelected();
    CLayoutElement* parent = selected ? selected->GetParent() : nullptr;
    if (!parent || !element)
        return false;
    const int position = parent->GetSelectedChildIndex();
    if (position == -1)
        return false;
    CLayoutElement* inserted = parent->InsertChild(position + 1, std::move(element));
    if (!inserted)
        return false;
    selected->SetSelected(0);
    // The new device takes the layout's technology and heat-transfer variants.
    m_layout->NormalizeVariants();
    inserted->InitSymbolSize();
    if (inserted->IsOfKind(ElementKind::IntermediateSwitch))
        InsertIntermediateSwitch(inserted, flag);
    else
        inserted->SetSelected(1);
    UpdateAllViews(nullptr);
    return true;
}

void CLayoutDoc::InsertIntermediateSwitch(CLayoutElement* intermediateSwitch, int flag)
{
    CLayoutElement* parent = intermediateSwitch->GetParent();
    const int index = parent->IndexOfChild(intermediateSwitch);
    int last = parent->GetChildCount() - 1;
    if (parent->IsOfKind(ElementKind::IntermediateSwitch)) {
        if (const CLayoutElement* mainEnd = GetLastMainStreamElement(parent)) {
            const int mainEndIndex = parent->IndexOfChild(mainEnd);
            if (mainEndIndex >= index)
                last = mainEndIndex;
        }
    }
    const CLayoutElement* begin =
        intermediateSwitch->FindItemOfClass(ElementClass(ElementKind::IntermediateSwitchBegin));
    if (index <= 0 || !begin || begin->GetParent() != intermediateSwitch)
        return;
    // The rest of the line (or of the enclosing main stream) moves into the switch's main stream.
    int at = intermediateSwitch->IndexOfChild(begin) + 1;
    for (int k = index + 1; k <= last; ++k) {
        if (auto copy = CloneElement(*parent->GetChild(k)))
            intermediateSwitch->InsertChild(at++, std::move(copy));
    }
    for (int k = last; k > index; --k)
        parent->RemoveChildAt(k);
    // A new switch closes its bypass with the ending device its dialog chose; a pasted one keeps
    // the bypass it brings.
    if (flag == 0) {
        if (auto* placed = plat::DynamicDowncast<CIntermediateSwitch>(intermediateSwitch))
            placed->AddBypassEndingDevice();
    }
    intermediateSwitch->InitSymbolSize();
    if (CLayoutElement* first = intermediateSwitch->GetChild(0))
        first->SetSelected(1);
}

// Clipboard, delete, undo --------------------------------------------------------------------------

void CLayoutDoc::OnCopy()
{
    CLayoutElement* selected = m_layout->FindSelected();
    if (!selected)
        return;
    if (selected->IsOfKind(ElementKind::IntermediateSwitchBegin) && selected->GetParent())
        selected = selected->GetParent();
    m_clipboard = CloneElement(*selected);
}

void CLayoutDoc::OnCut()
{
    if (!m_layout->FindSelected())
        return;
    OnCopy();
    CopyLayout(*m_undo, *m_layout);
    DeleteSelected(false);
    UpdateAllViews(nullptr);
}

void CLayoutDoc::OnPaste()
{
    if (!m_clipboard)
        return;
    std::unique_ptr<CLayoutElement> copy = CloneElement(*m_clipboard);
    if (!copy)
        return;
    if (copy->IsOfKind(ElementKind::IntermediateSwitch)) {
        // The pasted switch starts with an empty main stream; its ending devices get new numbers.
        const CLayoutElement* begin =
            copy->FindItemOfClass(ElementClass(ElementKind::IntermediateSwitchBegin));
        const CLayoutElement* end = copy->FindItemOfClass(ElementClass(ElementKind::IntermediateSwitchEnd));
        if (begin && end && begin->GetParent() == copy.get() && end->GetParent() == copy.get()) {
            for (int k = copy->IndexOfChild(end) - 1; k > copy->IndexOfChild(begin); --k)
                copy->RemoveChildAt(k);
        }
        ElementList endings;
        CollectDescendantsOfClass(endings, copy.get(), ElementClass(ElementKind::EndingDevice), false);
        for (CLayoutElement* ending : endings) {
            ending->SetId(-1);
            ending->SetLink(-1);
        }
        InsertAtSelection(std::move(copy), 1);
        InitIntermediateSwitches(m_layout.get());
    } else {
        InsertAtSelection(std::move(copy), 0);
    }
    if (m_clipboard->IsOfKind(ElementKind::Mill) || m_clipboard->IsOfKind(ElementKind::Loop))
        NormalizeRollGapFlags(m_layout.get());
    AssignEndingDeviceIds(m_layout.get());
    UpdateAllViews(nullptr);
}

void CLayoutDoc::OnDeleteDevice()
{
    CopyLayout(*m_undo, *m_layout);
    DeleteSelected(true);
    UpdateAllViews(nullptr);
}

void CLayoutDoc::OnLayoutTable()
{
    CopyLayout(*m_undo, *m_layout);
    int result = IDCANCEL;
    {
        CLocaleGuard locale("", "English");
        result = RunLayoutParametersTable(*m_layout, GetFirstView() ? GetFirstView()->GetClientWidget() : nullptr);
    }
    if (result != IDOK)
        CopyLayout(*m_layout, *m_undo);
    UpdateAllViews(nullptr);
}

void CLayoutDoc::OnUndo()
{
    CopyLayout(*m_layout, *m_undo);
    UpdateAllViews(nullptr);
}

void CLayoutDoc::DeleteSelected(bool confirm)
{
    CLayoutElement* selected = m_layout->FindSelected();
    if (!selected || !selected->CanBeDeleted())
        return;
    const bool switchNode = selected->IsOfKind(ElementKind::IntermediateSwitchBreakBase);
    if (confirm) {
        const std::string question =
            switchNode ? plat::LoadString(kDeleteSwitchQuestion)
                       : plat::LoadStringFilled(kDeleteDeviceQuestion, {selected->GetName()});
        if (plat::MessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    if (switchNode) {
        DeleteIntermediateSwitch(selected);
        return;
    }
    CLayoutElement* parent = selected->GetParent();
    if (!parent)
        return;
    if (CLayoutElement* before = parent->GetChild(parent->GetSelectedChildIndex() - 1))
        before->SetSelected(1);
    parent->RemoveChild(selected);
}

void CLayoutDoc::DeleteIntermediateSwitch(CLayoutElement* node)
{
    CLayoutElement* intermediateSwitch = node->GetParent();
    CLayoutElement* outer = intermediateSwitch ? intermediateSwitch->GetParent() : nullptr;
    if (!outer)
        return;
    int index = outer->IndexOfChild(intermediateSwitch);
    node->SetSelected(0);
    if (CLayoutElement* before = outer->GetChild(index - 1))
        before->SetSelected(1);
    // The main stream stays in the line in place of the switch; the bypass goes with it.
    for (int k = 0; k < intermediateSwitch->GetChildCount() && index > 0; ++k) {
        const CLayoutElement* child = intermediateSwitch->GetChild(k);
        if (child->IsOfKind(ElementKind::IntermediateSwitchEnd))
            break;
        if (child->IsOfKind(ElementKind::IntermediateSwitchBreakBase))
            continue;
        if (auto copy = CloneElement(*child))
            outer->InsertChild(index++, std::move(copy));
    }
    outer->RemoveChild(intermediateSwitch);
}

// Description, rename, duplicate, delete, save ------------------------------------------------------

void CLayoutDoc::OnDescription()
{
    CDlgLayoutDescription dialog(MainWindow());
    dialog.m_description = m_layout->GetDescription();
    if (dialog.DoModal() == IDOK)
        m_layout->SetDescription(dialog.m_description);
}

bool CLayoutDoc::TakeNewPath(const std::string& newPath, std::size_t suffixLength)
{
    // A copy of a file read only in part is as incomplete as the file.
    if (IsPartlyRead())
        m_loadFailures.Remember(newPath);
    const std::string fileName = fs::path(newPath).filename().string();
    const std::string name = fileName.substr(0, fileName.size() - std::min(suffixLength, fileName.size()));
    m_layout->SetName(name);
    // The name belongs to the file, not to the last edit: Undo keeps it.
    m_undo->SetName(name);
    if (GetPathName().empty()) {
        // A layout without a file takes the name only: it gets a path when it writes its file, and
        // never one to a file it did not write.
        SetTitle(fileName);
    } else {
        // Only a file that is there is offered among the recent files.
        std::error_code error;
        SetPathName(newPath, fs::is_regular_file(newPath, error));
    }
    UpdateAllViews(nullptr);
    return true;
}

void CLayoutDoc::ForgetRecentFile(const std::string& path)
{
    if (auto* app = dynamic_cast<CTeskWinApp*>(plat::GetApp()))
        app->GetMruFileManager().RemoveFromRecentFileLists(path);
}

void CLayoutDoc::OnRename()
{
    const int type = m_layout->GetLayoutType();
    std::string typeSuffix = GetLayoutFileSuffix(type);
    if (typeSuffix.empty())
        typeSuffix = ".lay";
    // The suffix as it stands in the title.
    const std::string offered = GetTitle() + ".lay";
    const std::size_t cut = std::min(typeSuffix.size(), offered.size());
    const std::string suffix = offered.substr(offered.size() - cut);
    CDlgRename dialog(CDlgRename::IDD_RENAME, MainWindow());
    dialog.m_name = offered.substr(0, offered.size() - cut);
    std::string newPath;
    for (;;) {
        if (dialog.DoModal() != IDOK)
            return;
        if (dialog.m_name.empty())
            continue;
        const std::string& path = GetPathName();
        const std::size_t slash = path.find_last_of('/');
        const std::string folder = slash == std::string::npos ? CombinePath(LayoutsFolder(), std::string())
                                                              : path.substr(0, slash + 1);
        newPath = folder + dialog.m_name + suffix;
        std::error_code error;
        if (fs::exists(fs::symlink_status(newPath, error))) {
            plat::MessageBox(plat::LoadStringFilled(kNameExists, {newPath}), MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        if (!FileExists())
            break;
        // The file moves first; only a successful copy moves the document with it.
        const std::string old = GetPathName();
        // Renamed, the old file goes: a change another copy saved there since is asked about before
        // anything is written. The leave is for this rename only: called off, the layout's file
        // keeps the stamp it had, and the next save asks about that change.
        const RemovalConsent removal = m_fileStamps.MayRemove(old);
        if (removal.act == FileAct::Declined || removal.act == FileAct::Refused)
            return;
        // Never over a file: one that took the name while a question was on screen is another's,
        // and the name is asked for again.
        const FileAct copied =
            m_fileStamps.Copy(old, newPath, std::string(), plat::LoadString(kNameAndFileKept),
                              plat::ReplaceMode::NeverOver, removal);
        if (copied == FileAct::Kept) {
            plat::MessageBox(plat::LoadStringFilled(kNameExists, {newPath}), MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        if (copied != FileAct::Done)
            return;
        // The copy is as much the file the layout was read from as the original was, with the change
        // the user agreed to give up for the rename.
        m_fileStamps.Transfer(old, newPath, removal);
        // Checked once more right before the removal; a file that stays is told, and the layout goes
        // on under the new name all the same, since the copy holds it.
        if (m_fileStamps.Remove(removal, plat::LoadStringFilled(kOldFileKept, {newPath})) == FileAct::Done)
            ForgetRecentFile(old);
        break;
    }
    TakeNewPath(newPath, typeSuffix.size());
}

void CLayoutDoc::OnDuplicate()
{
    if (!FileExists())
        return;
    const std::string path = GetPathName();
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = path.substr(folder.size());
    std::string newPath;
    for (;;) {
        std::error_code error;
        do {
            name = kCopyPrefix + name;
        } while (fs::exists(fs::symlink_status(folder + name, error)));
        newPath = folder + name;
        // Never over a file: a name taken meanwhile gives way to the next free one.
        const FileAct copied = m_fileStamps.Copy(
            path, newPath, std::string(), plat::LoadString(kNameAndFileKept), plat::ReplaceMode::NeverOver);
        if (copied == FileAct::Done)
            break;
        if (copied != FileAct::Kept)
            return;
    }
    // The copy is as much the file the layout was read from as the original was.
    m_fileStamps.Transfer(path, newPath);
    const int type = m_layout->GetLayoutType();
    const std::string typeSuffix = GetLayoutFileSuffix(type);
    TakeNewPath(newPath, typeSuffix.empty() ? 4 : typeSuffix.size());
}

int CLayoutDoc::DeleteLayoutFile()
{
    const int answer = plat::MessageBox(kDeleteLayoutQuestion, MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES || !FileExists())
        return answer;
    const std::string path = GetPathName();
    // The check right before the removal: a change another copy saved there since is asked about,
    // and a file the layout never read nor wrote is not its own. The layout is emptied only once
    // its file is gone.
    if (m_fileStamps.Remove(path, plat::LoadString(kLayoutKept)) != FileAct::Done)
        return IDNO;
    m_saved->DeleteAll();
    m_layout->DeleteAll();
    CopyLayout(*m_saved, *m_layout);
    ForgetRecentFile(path);
    // Nothing is left that a save could lose.
    m_loadFailures.Forget(path);
    return IDYES;
}

LoadFailures::Recheck CLayoutDoc::RecheckFile(const std::string& path)
{
    // Removed since, the file may be saved. Read completely now, it holds more than this layout,
    // which cannot take it in place: it stays protected until it is opened again.
    return m_loadFailures.RecheckLoadFailure(
        path,
        [](const std::string& file) {
            const std::unique_ptr<CLayout> layout = LoadLayoutFile(file, false);
            return layout && !layout->IsPartlyRead();
        },
        LoadFailures::OnMended::KeepProtection);
}

LoadFailureMessages CLayoutDoc::FileMessages(const std::string& path)
{
    return {PartlyReadMessage(path), LoadMessage(kOpenAgain, path)};
}

bool CLayoutDoc::SaveLayout()
{
    // A layout read only in part is saved over its file only once the file is gone.
    if (IsPartlyRead() &&
        !MaySaveOver(RecheckFile(GetPathName()), GetPathName(), FileMessages(GetPathName())))
        return false;
    if (!GetPathName().empty())
        return DoSave(GetPathName());
    // A layout without a file goes by its title into the layouts folder, never silently over another
    // (SaveFile asks).
    return DoSave(CombinePath(LayoutsFolder(), GetTitle() + ".lay"));
}

void CLayoutDoc::OnCloseLayout()
{
    plat::Application* app = plat::GetApp();
    plat::View* view = app ? app->FindView(plat::RuntimeClass::FromName(kLayoutViewClass)) : nullptr;
    if (!view)
        view = GetFirstView();
    if (plat::FrameWnd* frame = view ? view->GetParentFrame() : nullptr)
        frame->PostClose();
}
