#pragma once
// The program's tabbed settings dialogs: CZorTabSheet, a dialog with a tab bar (1094) over the area
// of its pages (1093) and OK and Cancel, whose pages are all created when it opens; and CZorTabPage,
// the base of its pages. Leaving a page asks it (OnKillActive); OK gives every page its OnOK and
// returns to the first page whose error flag is then set; Cancel gives every page its OnCancel.
// Ctrl+Tab / Ctrl+Page Down and Ctrl+Shift+Tab / Ctrl+Page Up switch pages, wrapping at the ends.

#include "platform/ui/PropertySheet.h"

#include <memory>
#include <string>
#include <vector>

class CZorTabSheet;
class QVBoxLayout;

class CZorTabPage : public plat::PropertyPage {
public:
    // Help id 0: the template id.
    explicit CZorTabPage(unsigned templateId, unsigned helpId = 0);

    CZorTabSheet* GetZorSheet() const;
    unsigned GetHelpId() const { return m_helpId; }

    // The page's error flag: a page's OnOK sets it when it found invalid data, and the sheet then
    // stays open on that page.
    void SetError(bool error) { m_error = error; }
    bool GetError() const { return m_error; }

    // Whether the sheet is being cancelled (Cancel pressed).
    bool IsSheetCancelling() const;
    // True while the application is inactive and the sheet is not being cancelled: a page then
    // leaves its checks for later.
    bool QuerySheetState() const;

    // The sheet's OK: the page's OnOK; refused when it set the error flag.
    bool OnApply() override;

private:
    unsigned m_helpId;
    bool m_error = false;
};

class CZorTabSheet : public plat::PropertySheet {
public:
    static constexpr unsigned IDC_TABS = ::IDC_SHEET_TABS;
    static constexpr unsigned IDC_PAGE_AREA = ::IDC_SHEET_PAGES;

    // An initial index that names no page shows the first page.
    CZorTabSheet(unsigned templateId, const std::string& caption, QWidget* parent = nullptr,
                 int initialIndex = 0);
    ~CZorTabSheet() override;

    // A page of the sheet's creator, which keeps it alive while the sheet runs; or a page the sheet
    // owns and deletes.
    void AddPage(CZorTabPage* page);
    void AddPage(std::unique_ptr<CZorTabPage> page);
    // Removes the page; a page the sheet owns is deleted, another is left to its creator.
    void RemovePage(int index);
    void RemovePage(CZorTabPage* page);
    CZorTabPage* GetPage(int index) const;
    CZorTabPage* GetActivePage() const { return GetPage(GetActiveIndex()); }

    // The first page of the class (or derived from it), or null.
    template <class T> T* FindPage() const
    {
        for (int i = 0; i < GetPageCount(); ++i) {
            if (auto* page = dynamic_cast<T*>(GetPage(i)))
                return page;
        }
        return nullptr;
    }

    bool IsCancelling() const { return m_cancelling; }
    bool IsApplicationInactive() const { return m_applicationInactive; }

protected:
    bool OnInitDialog() override;
    void OnCancel() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Adds a widget of the sheet's own under the pages, above OK and Cancel (whose captions a
    // sheet changes with SetButtonCaptions).
    void AddBelowPages(QWidget* widget);

private:
    int m_initialIndex;
    bool m_cancelling = false;
    bool m_applicationInactive = true;
    std::vector<std::unique_ptr<CZorTabPage>> m_owned;
    QVBoxLayout* m_column = nullptr;
};
