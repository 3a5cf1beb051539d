#include "dialogs/ZorTabSheet.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QPushButton>
#include <QTabBar>

#include <algorithm>

// CZorTabPage -------------------------------------------------------------------------------------

CZorTabPage::CZorTabPage(unsigned templateId, unsigned helpId)
    : plat::PropertyPage(templateId), m_helpId(helpId ? helpId : templateId)
{
}

CZorTabSheet* CZorTabPage::GetZorSheet() const
{
    return dynamic_cast<CZorTabSheet*>(GetSheet());
}

bool CZorTabPage::IsSheetCancelling() const
{
    const CZorTabSheet* sheet = GetZorSheet();
    return sheet && sheet->IsCancelling();
}

bool CZorTabPage::QuerySheetState() const
{
    const CZorTabSheet* sheet = GetZorSheet();
    return sheet && sheet->IsApplicationInactive() && !sheet->IsCancelling();
}

bool CZorTabPage::OnApply()
{
    OnOK();
    return !m_error;
}

// CZorTabSheet ------------------------------------------------------------------------------------

CZorTabSheet::CZorTabSheet(unsigned templateId, const std::string& caption, QWidget* parent, int initialIndex)
    : plat::PropertySheet(caption, parent, initialIndex, templateId), m_initialIndex(initialIndex)
{
    SetCreateAllPages(true);
    m_column = new QVBoxLayout(this);
    m_column->addWidget(AddControl(IDC_TABS, new QTabBar(this)));
    m_column->addWidget(AddControl(IDC_PAGE_AREA, new QWidget(this)), 1);
    AddOkCancelButtons();
    Control(IDCANCEL)->installEventFilter(this);
    m_applicationInactive = QGuiApplication::applicationState() != Qt::ApplicationActive;
    QObject::connect(
        qApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState state) { m_applicationInactive = state != Qt::ApplicationActive; });
}

CZorTabSheet::~CZorTabSheet()
{
    // Owned pages go after the base has handed the pages back.
    for (auto& page : m_owned)
        page->setParent(nullptr);
}

void CZorTabSheet::AddBelowPages(QWidget* widget)
{
    // The button row stays last.
    m_column->insertWidget(m_column->count() - 1, widget);
}

void CZorTabSheet::AddPage(CZorTabPage* page)
{
    plat::PropertySheet::AddPage(page);
}

void CZorTabSheet::AddPage(std::unique_ptr<CZorTabPage> page)
{
    if (!page)
        return;
    plat::PropertySheet::AddPage(page.get());
    m_owned.push_back(std::move(page));
}

void CZorTabSheet::RemovePage(int index)
{
    CZorTabPage* page = GetPage(index);
    if (!page)
        return;
    plat::PropertySheet::RemovePage(index);
    auto it = std::find_if(m_owned.begin(), m_owned.end(),
                           [page](const auto& owned) { return owned.get() == page; });
    if (it != m_owned.end())
        m_owned.erase(it);
}

void CZorTabSheet::RemovePage(CZorTabPage* page)
{
    RemovePage(GetPageIndex(page));
}

CZorTabPage* CZorTabSheet::GetPage(int index) const
{
    return dynamic_cast<CZorTabPage*>(plat::PropertySheet::GetPage(index));
}

bool CZorTabSheet::OnInitDialog()
{
    m_cancelling = false;
    SetActivePage(GetPage(m_initialIndex) ? m_initialIndex : 0);
    return plat::PropertySheet::OnInitDialog();
}

void CZorTabSheet::OnCancel()
{
    m_cancelling = true;
    plat::PropertySheet::OnCancel();
}

bool CZorTabSheet::eventFilter(QObject* watched, QEvent* event)
{
    // Pressing Cancel tells the page being left that the sheet is going away, so it skips its checks.
    if (event->type() == QEvent::MouseButtonPress && watched == Control(IDCANCEL))
        m_cancelling = true;
    return plat::PropertySheet::eventFilter(watched, event);
}
