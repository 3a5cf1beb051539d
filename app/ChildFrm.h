#pragma once
// The frames of the program's document windows. CChildFrame names its window after the document
// kind and the mill type, opens process and layout windows maximised and result windows as they
// are, lets the active document set the main frame's bars and panes, and closes the whole process
// (after the question to save) when the process window closes. The splitter frames show two views
// one above the other. No Qt Widgets here.

#include "platform/ui/Frame.h"

#include <cstdint>
#include <string>

// CChildFrame keeps the two-row machinery of its base for the splitter frames derived from it; its
// own windows hold one view.
class CChildFrame : public plat::SplitterFrame {
public:
    CChildFrame();

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // A string id whose text names the window instead of the document kind (result windows); 0 none.
    void SetCaptionId(unsigned id) { m_captionId = id; }
    unsigned GetCaptionId() const { return m_captionId; }

    // Process and layout windows maximised, result and report windows as they are; a window of any
    // other view is not activated.
    void ActivateFrame(int showCommand = -1) override;
    // A window that opened maximised takes, the first time it is shown at its normal size, the
    // place it would have opened at where its plots and boxes show (CProcessWindows::PlaceRestored);
    // later it goes back to the size it had before it was maximised.
    void OnRestore() override;
    // The program maximised the window as it opened, its place being too small for what it shows:
    // the next time it is shown at its normal size, it takes a place where that shows
    // (CProcessWindows::PlaceRestored).
    void PlaceOnRestore() { m_placed = false; }
    void OnUpdateFrameTitle(bool addToTitle) override;
    void OnClose() override;
    // One view of the template's class.
    bool OnCreateClient(plat::CreateContext& context) override;

private:
    // Frames are told apart by a serial number that no later frame reuses; the main frame's
    // indicators were last set for the frame of IndicatorOwner (0: for none).
    static std::uint64_t& FrameSerials();
    static std::uint64_t& IndicatorOwner();

    unsigned m_captionId = 0;
    std::uint64_t m_serial = 0;
    // Shown at its normal size at least once.
    bool m_placed = false;
    // The document title the indicators were last set for.
    std::string m_indicatorTitle;
};

// Two views of classes chosen by the caller just before the frame is made.
class CZorSplitterGraphViewFrame : public CChildFrame {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The view classes of the next frames (kept until set again); null at the start.
    static void SetTopViewClass(const plat::RuntimeClass* cls);
    static void SetBottomViewClass(const plat::RuntimeClass* cls);

    // False (no frame) while either class is missing; else two views, each half the client height.
    bool OnCreateClient(plat::CreateContext& context) override;
};

// Two graph views splitting the window evenly, also after every resize.
class CSpecialPostProcCoolFrame : public CChildFrame {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    bool OnCreateClient(plat::CreateContext& context) override;
    // Rows of H/2 - 5 and H/2 + 5 (at least 50 each), the upper one active.
    void SplitEvenly();
    void OnSize(int cx, int cy) override;
    bool IsSplitDone() const { return m_splitDone; }

private:
    bool m_splitDone = false;
};

class CSpecialPostProcRollFrame : public CSpecialPostProcCoolFrame {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
};

// The title of a document window: the document title without its mill-type suffix, named by the
// caption string when one is given, else by the document kind.
std::string ComposeChildFrameTitle(const plat::Document* doc, unsigned captionId);
