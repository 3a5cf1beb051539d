#pragma once
// Property sheets and wizards: a dialog of pages, switched by tabs (or by Back and Next in wizard
// mode). Leaving a page asks it (OnKillActive, which saves and checks its controls); OK and Apply
// apply every page that was shown, returning to a page that refuses; Cancel asks the active page and
// resets every page. A wizard's buttons follow the flags its pages set; Finish ends it with
// ID_WIZFINISH.

#include "platform/ui/DialogBase.h"

#include <QImage>

#include <string>
#include <vector>

class QLabel;
class QStackedWidget;
class QTabBar;

// Wizard button flags.
constexpr unsigned PSWIZB_BACK = 0x1;
constexpr unsigned PSWIZB_NEXT = 0x2;
constexpr unsigned PSWIZB_FINISH = 0x4;
constexpr unsigned PSWIZB_DISABLEDFINISH = 0x8;

// Sheet header flags and the page flag of a Help button.
constexpr unsigned PSH_WIZARD = 0x20;
constexpr unsigned PSH_NOAPPLYNOW = 0x80;
constexpr unsigned PSH_HASHELP = 0x200;
constexpr unsigned PSH_WIZARD97 = 0x01000000;
constexpr unsigned PSP_HASHELP = 0x20;

// The controls of a sheet that lays out its own dialog: the tab bar and the area of the pages.
constexpr unsigned IDC_SHEET_TABS = 1094;
constexpr unsigned IDC_SHEET_PAGES = 1093;

// Button ids of sheets and wizards.
constexpr unsigned IDHELP = 9;
constexpr unsigned ID_APPLY_NOW = 12321;
constexpr unsigned ID_WIZBACK = 12323;
constexpr unsigned ID_WIZNEXT = 12324;
constexpr unsigned ID_WIZFINISH = 12325;

namespace plat {

class PropertySheet;

class PropertyPage : public DialogBase {
public:
    // The caption string (0: none) is the page's tab text.
    explicit PropertyPage(unsigned templateId = 0, unsigned captionId = 0);

    PropertySheet* GetSheet() const { return m_sheet; }
    const std::string& GetPageTitle() const { return m_title; }
    void SetPageTitle(const std::string& title);
    unsigned GetPageFlags() const { return m_flags; }
    void SetPageFlags(unsigned flags) { m_flags = flags; }

    // Page notifications. OnSetActive false keeps the page from being shown; OnKillActive false
    // keeps it shown (the base saves and checks the controls); OnApply false keeps the sheet open
    // on this page (the base runs OnOK).
    virtual bool OnSetActive();
    virtual bool OnKillActive();
    virtual bool OnApply();
    // Cancel: OnQueryCancel false keeps the sheet open; OnReset (the base runs OnCancel) for every
    // page that was shown.
    virtual bool OnQueryCancel();
    virtual void OnReset();
    // Whether the page's data is complete enough to close the sheet with OK (ValidatePages).
    virtual bool IsValid() { return true; }
    // Wizard: 0 goes to the previous or next page, -1 stays, another value is the template id of
    // the page to show. OnWizardFinish false keeps the wizard open.
    virtual int OnWizardBack();
    virtual int OnWizardNext();
    virtual bool OnWizardFinish();

    // A page's OK and Cancel end nothing; derived pages take over their data in OnOK.
    void OnOK() override;
    void OnCancel() override;

    // Marks the page changed, which enables Apply.
    void SetModified(bool modified = true);
    bool IsModified() const { return m_modified; }
    bool IsPageInitialized() const { return m_pageInitialized; }

    // A wizard-97 sheet shows the active page's header title and subtitle beside its picture.
    const std::string& GetHeaderTitle() const { return m_headerTitle; }
    const std::string& GetHeaderSubTitle() const { return m_headerSubTitle; }
    void SetHeaderTexts(const std::string& title, const std::string& subTitle);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class PropertySheet;
    PropertySheet* m_sheet = nullptr;
    std::string m_title;
    std::string m_headerTitle;
    std::string m_headerSubTitle;
    unsigned m_flags = 0;
    bool m_modified = false;
    bool m_pageInitialized = false;
};

class PropertySheet : public DialogBase {
public:
    explicit PropertySheet(const std::string& caption = std::string(), QWidget* parent = nullptr,
                           int startPage = 0, unsigned templateId = 0);
    ~PropertySheet() override;

    // Pages belong to the sheet's creator and must outlive the sheet's run.
    void AddPage(PropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    PropertyPage* GetPage(int index) const;
    int GetPageIndex(const PropertyPage* page) const;
    PropertyPage* GetActivePage() const { return GetPage(m_active); }
    int GetActiveIndex() const { return m_active; }
    // Leaves the active page (which may refuse) and shows the other; false when nothing changed.
    bool SetActivePage(int index);
    bool SetActivePage(PropertyPage* page);

    unsigned GetHeaderFlags() const { return m_headerFlags; }
    void SetHeaderFlags(unsigned flags) { m_headerFlags = flags; }
    void SetWizardMode() { m_headerFlags |= PSH_WIZARD; }
    bool IsWizard() const { return (m_headerFlags & PSH_WIZARD) != 0; }
    // Wizard-97 sheets show this picture in their header.
    void SetHeaderImage(const QImage& image) { m_headerImage = image; }
    const QImage& GetHeaderImage() const { return m_headerImage; }

    // The wizard buttons (PSWIZB_ flags): Back and Next enabled, Finish shown in place of Next,
    // enabled or disabled.
    void SetWizardButtons(unsigned flags);
    unsigned GetWizardButtons() const { return m_wizardButtons; }

    // Applies every page that was shown; false (and that page shown) when one refuses.
    bool Apply();

    // With this option every page is initialised when the sheet opens, not when first shown.
    void SetCreateAllPages(bool all) { m_createAll = all; }
    bool CreatesAllPages() const { return m_createAll; }
    // The captions of OK and Cancel (empty: the sheet's own), applied when the sheet is built.
    void SetButtonCaptions(const std::string& ok, const std::string& cancel);

    // Ctrl+Tab and Ctrl+Page Down show the next page, Ctrl+Shift+Tab and Ctrl+Page Up the previous
    // one, wrapping at the ends; the page that is left may refuse. True when the key was one of them.
    bool HandleSheetKey(int key, Qt::KeyboardModifiers modifiers);
    // The ids under which a sheet that lays out its own dialog registers its tab bar and page area
    // (IDC_SHEET_TABS and IDC_SHEET_PAGES unless set before the sheet opens).
    void SetOwnControlIds(unsigned tabsId, unsigned pagesId);
    // Asks every page IsValid in order; at the first that is not, shows the message and that page
    // and answers false.
    bool ValidatePages(unsigned messageId);
    // Set by the press on Cancel, before the focus leaves a page's field, so that the pages can
    // leave their checks of the field out; and by OnCancel.
    bool IsCancelling() const { return m_cancelling; }
    void SetCancelling(bool cancelling) { m_cancelling = cancelling; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // A sheet that lays out its own dialog registers a QTabBar as IDC_SHEET_TABS, a widget as
    // IDC_SHEET_PAGES (where the pages are shown) and its own OK and Cancel before the sheet opens;
    // the sheet then adds no controls of its own.
    bool HasOwnControls() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The pages scroll; the tabs, the wizard's header and the buttons stay in view.
    bool ScrollContent() override;

private:
    friend class PropertyPage;
    void Build();
    void BuildPages();
    void ApplyButtonCaptions();
    void UpdateTabTitle(PropertyPage* page);
    bool ShowPage(int index);
    void UpdateButtons();
    void UpdateHeader();
    // Fits the scrolled part to the page shown and scrolls it to its top (when the pages scroll).
    void FitScrolledPage();
    void OnWizardBack();
    void OnWizardNext();
    void OnWizardFinish();
    int IndexOfTemplate(unsigned templateId) const;

    std::vector<PropertyPage*> m_pages;
    int m_active = -1;
    int m_startPage = 0;
    unsigned m_headerFlags = 0;
    unsigned m_wizardButtons = PSWIZB_BACK | PSWIZB_NEXT;
    QImage m_headerImage;
    bool m_built = false;
    bool m_createAll = false;
    bool m_filtering = false;
    std::string m_okCaption;
    std::string m_cancelCaption;
    unsigned m_tabsId = IDC_SHEET_TABS;
    unsigned m_pagesId = IDC_SHEET_PAGES;
    bool m_cancelling = false;
    bool m_titledByPage = false;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_stack = nullptr;
    // The scroll area round the pages, once they need one.
    QScrollArea* m_pageScroll = nullptr;
    QLabel* m_headerTitle = nullptr;
    QLabel* m_headerSubTitle = nullptr;
};

} // namespace plat
