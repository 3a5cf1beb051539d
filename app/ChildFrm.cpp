#include "app/ChildFrm.h"

#include "process/ZorDoc.h"
#include "process/ZorDocWindows.h"

#include "app/AppIds.h"
#include "app/DocKinds.h"
#include "app/ProcessWindows.h"
#include "app/TextFormat.h"

#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "platform/ui/Document.h"
#include "platform/ui/FrameIndicators.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/View.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <utility>

namespace {

const plat::RuntimeClass*& TopViewClass()
{
    static const plat::RuntimeClass* cls = nullptr;
    return cls;
}

const plat::RuntimeClass*& BottomViewClass()
{
    static const plat::RuntimeClass* cls = nullptr;
    return cls;
}

constexpr const char* kWireSuffix = "_WIRE";
constexpr const char* kBarSuffix = "_BAR";
constexpr int kMinimumRowHeight = 50;

} // namespace

std::string ComposeChildFrameTitle(const plat::Document* doc, unsigned captionId)
{
    if (!doc)
        return std::string();
    std::string name = doc->GetTitle();
    std::string layoutFormat;
    if (EndsWith(name, kWireSuffix)) {
        name.resize(name.size() - 5);
        layoutFormat = "Wire Layout Manager - %s";
    } else if (EndsWith(name, kBarSuffix)) {
        name.resize(name.size() - 4);
        layoutFormat = "Bar Layout Manager - %s";
    }
    // A name the program gave its file's ending (a report's working copy) keeps it outside the name.
    name = plat::IsolatedFileName(name);
    if (captionId != 0)
        return plat::LoadStringFilled(IDS_PROCESS_TITLE, {name, plat::LoadString(captionId)});
    if (IsKindOfName(doc, kLayoutDocClass)) {
        // Every window is named in its bar and in the window lists: a layout of neither mill type
        // by its name, the Layout Manager opened without a layout by itself.
        if (!layoutFormat.empty())
            return plat::FillFields(layoutFormat, {name});
        if (doc->GetPathName().empty() || name.empty())
            return plat::LoadString(IDS_LAYOUT_MANAGER);
        return plat::FillFields(plat::LoadString(IDS_LAYOUT_MANAGER) + " - %s", {name});
    }
    if (IsKindOfName(doc, kProcessDocClass))
        return plat::LoadStringFilled(IDS_PROCESS_TITLE, {name, plat::LoadString(IDS_MILL_LAYOUT)});
    if (IsKindOfName(doc, kReportDocClass))
        return plat::LoadStringFilled(IDS_PROCESS_TITLE, {name, plat::LoadString(IDS_REPORT)});
    return std::string();
}

// CChildFrame -------------------------------------------------------------------------------------

CChildFrame::CChildFrame() : m_serial(++FrameSerials()) {}

std::uint64_t& CChildFrame::FrameSerials()
{
    static std::uint64_t serials = 0;
    return serials;
}

std::uint64_t& CChildFrame::IndicatorOwner()
{
    static std::uint64_t owner = 0;
    return owner;
}

const plat::RuntimeClass* CChildFrame::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CChildFrame>("CChildFrame", 0xFFFF, plat::ChildFrame::Class());
    return &cls;
}

bool CChildFrame::OnCreateClient(plat::CreateContext& context)
{
    return plat::FrameWnd::OnCreateClient(context);
}

void CChildFrame::ActivateFrame(int)
{
    const plat::View* view = GetActiveView();
    if (IsKindOfName(view, kProcessViewClass) || IsKindOfName(view, kLayoutViewClass)) {
        plat::ChildFrame::ActivateFrame(SW_SHOWMAXIMIZED);
        return;
    }
    const bool result = std::any_of(std::begin(kResultViewClasses), std::end(kResultViewClasses),
                                    [view](std::string_view name) { return IsKindOfName(view, name); });
    if (result) {
        m_placed = true;
        plat::ChildFrame::ActivateFrame(SW_SHOW);
    }
}

void CChildFrame::OnRestore()
{
    // Maximised from the start, the window was never given a size of its own, only the makeshift
    // one of a hidden window; maximised by the program as it opened, only a place too small for it.
    if (std::exchange(m_placed, true))
        return;
    auto* window = qobject_cast<QMdiSubWindow*>(GetWidget());
    if (QMdiArea* area = window ? window->mdiArea() : nullptr)
        CProcessWindows::PlaceRestored(*area, *window);
}

void CChildFrame::OnUpdateFrameTitle(bool addToTitle)
{
    plat::MainFrame* mainFrame = GetMDIFrame();
    if (mainFrame)
        mainFrame->OnUpdateFrameTitle(addToTitle);
    plat::Document* doc = GetActiveDocument();
    const plat::View* view = GetActiveView();
    // Only the active document window speaks for the main frame's bars and panes.
    const bool active = !mainFrame || mainFrame->MDIGetActive() == this;
    plat::FrameIndicators* indicators = active ? plat::GetFrameIndicators() : nullptr;
    if (!addToTitle || !doc || !view) {
        if (indicators) {
            indicators->ShowControlBars(BARS_NO_DOCUMENT);
            indicators->HideStatusPanes(15);
            IndicatorOwner() = 0;
            m_indicatorTitle.clear();
        }
        return;
    }
    // The bars, panes and command states are set when the window becomes the one they speak for, or
    // when its document changes its name (a new or renamed file, shown in the panes); the document
    // sets them itself on other changes of its state. Other title updates leave them alone.
    if (active && (IndicatorOwner() != m_serial || m_indicatorTitle != doc->GetTitle())) {
        IndicatorOwner() = m_serial;
        m_indicatorTitle = doc->GetTitle();
        doc->UpdateFrameIndicators();
        // A process shows its bars by mill type and its status panes.
        if (auto* process = plat::DynamicDowncast<CZorDoc>(doc))
            process->UpdateProcessBars();
    }
    SetWindowText(ComposeChildFrameTitle(doc, m_captionId));
}

void CChildFrame::OnClose()
{
    plat::View* view = GetActiveView();
    if (IsKindOfName(view, kProcessViewClass)) {
        // The process window closes the whole process with its result windows, once the user
        // agreed to what happens to unsaved changes.
        plat::Document* doc = view->GetDocument();
        if (doc && doc->SaveModified())
            doc->OnCloseDocument();
        return;
    }
    plat::ChildFrame::OnClose();
}

// CZorSplitterGraphViewFrame ----------------------------------------------------------------------

const plat::RuntimeClass* CZorSplitterGraphViewFrame::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CZorSplitterGraphViewFrame>(
        "CZorSplitterGraphViewFrame", 0xFFFF, CChildFrame::Class());
    return &cls;
}

void CZorSplitterGraphViewFrame::SetTopViewClass(const plat::RuntimeClass* cls)
{
    TopViewClass() = cls;
}

void CZorSplitterGraphViewFrame::SetBottomViewClass(const plat::RuntimeClass* cls)
{
    BottomViewClass() = cls;
}

bool CZorSplitterGraphViewFrame::OnCreateClient(plat::CreateContext& context)
{
    if (!TopViewClass() || !BottomViewClass())
        return false;
    const QRect client = GetClientRect();
    const QSize half(client.width(), client.height() / 2);
    return CreateSplitterRows(context, TopViewClass(), half, BottomViewClass(), half);
}

// CSpecialPostProcCoolFrame -----------------------------------------------------------------------

const plat::RuntimeClass* CSpecialPostProcCoolFrame::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CSpecialPostProcCoolFrame>(
        "CSpecialPostProcCoolFrame", 0xFFFF, CChildFrame::Class());
    return &cls;
}

bool CSpecialPostProcCoolFrame::OnCreateClient(plat::CreateContext& context)
{
    const plat::RuntimeClass* graphView = plat::RuntimeClass::FromName(kGraphViewClass);
    if (!CreateSplitterRows(context, graphView, QSize(50, 50), graphView, QSize(50, 50)))
        return false;
    SplitEvenly();
    return true;
}

void CSpecialPostProcCoolFrame::SplitEvenly()
{
    const int height = GetClientRect().height();
    SetRowInfo(0, height / 2 - 5, kMinimumRowHeight);
    SetRowInfo(1, height / 2 + 5, kMinimumRowHeight);
    RecalcSplitterLayout();
    SetActivePane(0);
    m_splitDone = true;
}

void CSpecialPostProcCoolFrame::OnSize(int cx, int cy)
{
    if (m_splitDone)
        SplitEvenly();
    CChildFrame::OnSize(cx, cy);
}

const plat::RuntimeClass* CSpecialPostProcRollFrame::Class()
{
    static const plat::RuntimeClass cls = plat::RuntimeClass::Make<CSpecialPostProcRollFrame>(
        "CSpecialPostProcRollFrame", 0xFFFF, CSpecialPostProcCoolFrame::Class());
    return &cls;
}
