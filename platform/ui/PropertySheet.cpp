/*
 * Runs dialogs made of several pages, either under tabs with OK, Cancel and Apply or as a wizard
 * with Back, Next and Finish. The sheet builds its widgets once, in OnInitDialog, and before that
 * merely records pages, start page and captions. A page change through SetActivePage first asks
 * the page being left, then ShowPage initializes the new one if needed and asks it in turn; either
 * can refuse. An index in m_pages is also the tab's index, so adding and removing must keep the
 * two in step. Pages belong to the sheet's creator and hold only a back pointer to the sheet.
 */
#include "platform/ui/PropertySheet.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>

#include <algorithm>

namespace plat {

// PropertyPage ------------------------------------------------------------------------------------

PropertyPage::PropertyPage(unsigned templateId, unsigned captionId) : DialogBase(templateId, nullptr)
{
    // Plain widget flags let the page, a dialog by class, sit inside the sheet's stack rather than
    // be a window of its own.
    setWindowFlags(Qt::Widget);
    if (captionId)
        m_title = LoadString(captionId);
}

void PropertyPage::SetHeaderTexts(const std::string& title, const std::string& subTitle)
{
    m_headerTitle = title;
    m_headerSubTitle = subTitle;
    // Other pages need no refresh: UpdateHeader reads the stored texts when they are shown.
    if (m_sheet && m_sheet->GetActivePage() == this)
        m_sheet->UpdateHeader();
}

void PropertyPage::SetPageTitle(const std::string& title)
{
    m_title = title;
    if (m_sheet)
        m_sheet->UpdateTabTitle(this);
}

// Returning false from an override keeps the page from being shown; ShowPage then leaves the
// previous page in place.
bool PropertyPage::OnSetActive()
{
    return true;
}

bool PropertyPage::OnKillActive()
{
    // The result decides whether the sheet may leave the page; SetActivePage and Apply both stop
    // on false.
    return UpdateData(true);
}

bool PropertyPage::OnApply()
{
    // OnOK has no result to give, so a page that must be able to refuse overrides OnApply itself.
    OnOK();
    return true;
}

bool PropertyPage::OnQueryCancel()
{
    return true;
}

void PropertyPage::OnReset()
{
    OnCancel();
}

// The answer steers the sheet: 0 goes to the neighbouring page, -1 stays, and another value is the
// template id of the page to go to. OnWizardNext follows the same rule.
int PropertyPage::OnWizardBack()
{
    return 0;
}

int PropertyPage::OnWizardNext()
{
    return 0;
}

bool PropertyPage::OnWizardFinish()
{
    return true;
}

// A page's OnOK and OnCancel end no dialog; the sheet calls EndDialog itself. Since OnApply runs
// OnOK by default, an override can run several times while the sheet stays open.
void PropertyPage::OnOK() {}

void PropertyPage::OnCancel() {}

void PropertyPage::SetModified(bool modified)
{
    // The flag lasts until an Apply that succeeds on the whole sheet. Set before the sheet is
    // built, it is picked up by the first UpdateButtons after that.
    m_modified = modified;
    if (m_sheet)
        m_sheet->UpdateButtons();
}

void PropertyPage::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape belong to the sheet's buttons.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // An ignored key event travels on to the parent widget, and so up to the sheet.
        event->ignore();
        return;
    default:
        DialogBase::keyPressEvent(event);
    }
}

// PropertySheet -----------------------------------------------------------------------------------

PropertySheet::PropertySheet(const std::string& caption, QWidget* parent, int startPage, unsigned templateId)
    : DialogBase(templateId, parent), m_startPage(startPage)
{
    setWindowTitle(QString::fromStdString(caption));
    // The commands are tied to ids, so they can be set here although Build makes the standard
    // buttons only later.
    OnCommand(ID_APPLY_NOW, [this] { Apply(); });
    OnCommand(ID_WIZBACK, [this] { OnWizardBack(); });
    OnCommand(ID_WIZNEXT, [this] { OnWizardNext(); });
    OnCommand(ID_WIZFINISH, [this] { OnWizardFinish(); });
    // The help id follows the active page, or the sheet itself if none is active: a page with
    // template id 130 gives 65536 + 130 = 65666.
    MapHelpKey([this] {
        const PropertyPage* page = GetActivePage();
        return 0x10000UL + (page ? page->GetTemplateId() : GetTemplateId());
    });
}

PropertySheet::~PropertySheet()
{
    if (m_filtering)
        qApp->removeEventFilter(this);
    // The pages belong to the sheet's creator: the widgets that hold them must not delete them.
    // A page destroyed before the sheet has left the stack already, so only live pages are found.
    if (m_stack) {
        const QObjectList children = m_stack->children();
        for (PropertyPage* page : m_pages) {
            // The pointer is only compared until it is found among the children, because a page
            // destroyed earlier may still be listed in m_pages.
            if (children.contains(page)) {
                page->setParent(nullptr);
                page->m_sheet = nullptr;
            }
        }
    }
}

// A null page or one already in the sheet is ignored. The sheet does not take ownership, even
// though the stack becomes the page's parent once built.
void PropertySheet::AddPage(PropertyPage* page)
{
    if (!page || GetPageIndex(page) >= 0)
        return;
    page->m_sheet = this;
    m_pages.push_back(page);
    if (m_built) {
        m_stack->addWidget(page);
        m_tabs->addTab(QString::fromStdString(page->GetPageTitle()));
    }
}

// Hands the page back without a parent and does not delete it. An index out of range does nothing.
void PropertySheet::RemovePage(int index)
{
    PropertyPage* page = GetPage(index);
    if (!page)
        return;
    if (m_built) {
        m_stack->removeWidget(page);
        page->setParent(nullptr);
        // Removing the current tab makes the tab bar choose another and signal it, which would
        // switch pages while m_pages still has the old numbering.
        QSignalBlocker block(m_tabs);
        m_tabs->removeTab(index);
    }
    page->m_sheet = nullptr;
    m_pages.erase(m_pages.begin() + index);
    // Keeps m_active on the same page: with page 3 active, removing page 1 makes it 2. Removing
    // the active page leaves none active until another is shown.
    if (m_active == index)
        m_active = -1;
    else if (m_active > index)
        --m_active;
}

PropertyPage* PropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int PropertySheet::GetPageIndex(const PropertyPage* page) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

// The first page with the id wins. The -1 for an unknown id is refused by SetActivePage, so the
// sheet stays where it is.
int PropertySheet::IndexOfTemplate(unsigned templateId) const
{
    for (int i = 0; i < GetPageCount(); ++i) {
        if (m_pages[static_cast<std::size_t>(i)]->GetTemplateId() == templateId)
            return i;
    }
    return -1;
}

// Before the sheet is built this only chooses the start page and asks no page. Afterwards true
// means that the page is active, including when it already was.
bool PropertySheet::SetActivePage(int index)
{
    if (!GetPage(index))
        return false;
    if (!m_built) {
        m_startPage = index;
        return true;
    }
    if (index == m_active)
        return true;
    if (PropertyPage* active = GetActivePage(); active && !active->OnKillActive())
        return false;
    return ShowPage(index);
}

bool PropertySheet::SetActivePage(PropertyPage* page)
{
    return SetActivePage(GetPageIndex(page));
}

// Does not ask the page being left; SetActivePage does that first. Apply and OnInitDialog call
// this directly to skip that question.
bool PropertySheet::ShowPage(int index)
{
    PropertyPage* page = GetPage(index);
    if (!page)
        return false;
    if (!page->m_pageInitialized) {
        // Set before the call, so that a page change made from within OnInitDialog cannot
        // initialize the page a second time.
        page->m_pageInitialized = true;
        page->OnInitDialog();
    }
    if (!page->OnSetActive()) {
        // The user may already have clicked the refused page's tab, so the tab bar is put back on
        // the page still shown.
        QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(std::max(m_active, 0));
        return false;
    }
    m_stack->setCurrentWidget(page);
    FitScrolledPage();
    {
        // m_active is still the old index here. Unblocked, the signal would enter SetActivePage
        // again and ask the old page's OnKillActive a second time.
        QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(index);
    }
    // Must come before the two updates below, which work from the active page. They also run after
    // OnSetActive, so wizard buttons chosen there take effect.
    m_active = index;
    UpdateButtons();
    UpdateHeader();
    return true;
}

// Takes one of two ways: a template with its own tab bar and page area gets only the stack put
// into it, otherwise the header, tabs, stack and buttons are made here.
void PropertySheet::Build()
{
    if (m_built)
        return;
    m_built = true;
    if (HasOwnControls()) {
        m_tabs = ControlAs<QTabBar>(m_tabsId);
        QWidget* area = Control(m_pagesId);
        m_stack = new QStackedWidget(area);
        auto* areaLayout = new QVBoxLayout(area);
        areaLayout->setContentsMargins(0, 0, 0, 0);
        areaLayout->addWidget(m_stack);
        BuildPages();
        ApplyButtonCaptions();
        return;
    }
    auto* layout = new QVBoxLayout(this);
    if ((m_headerFlags & PSH_WIZARD97) && !m_headerImage.isNull()) {
        // The wizard-97 header: the active page's title and subtitle on a white band, the
        // picture at its right, a rule beneath.
        auto* header = new QWidget(this);
        header->setAutoFillBackground(true);
        QPalette palette = header->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Base));
        header->setPalette(palette);
        auto* band = new QHBoxLayout(header);
        auto* texts = new QVBoxLayout();
        m_headerTitle = new QLabel(header);
        QFont bold = m_headerTitle->font();
        bold.setBold(true);
        m_headerTitle->setFont(bold);
        m_headerSubTitle = new QLabel(header);
        m_headerSubTitle->setWordWrap(true);
        m_headerSubTitle->setIndent(m_headerSubTitle->fontMetrics().averageCharWidth() * 3);
        texts->addWidget(m_headerTitle);
        texts->addWidget(m_headerSubTitle);
        texts->addStretch();
        band->addLayout(texts, 1);
        auto* picture = new QLabel(header);
        picture->setPixmap(QPixmap::fromImage(m_headerImage));
        band->addWidget(picture, 0, Qt::AlignTop);
        layout->addWidget(header);
        auto* rule = new QFrame(this);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);
        layout->addWidget(rule);
        // The header spans the whole width; the pages and the buttons keep the usual margins.
        auto* body = new QVBoxLayout();
        // The margins and spacing are copied before the outer layout's are set to zero; the other
        // way round the body would get zeros too.
        body->setContentsMargins(layout->contentsMargins());
        body->setSpacing(layout->spacing());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addLayout(body, 1);
        // From here on, tabs, pages and buttons go into the inner layout.
        layout = body;
    }
    m_tabs = new QTabBar(this);
    // A wizard has the tab bar too, only hidden, so the code that keeps tabs and pages in step
    // need not tell the two kinds apart.
    m_tabs->setVisible(!IsWizard());
    layout->addWidget(m_tabs);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);
    BuildPages();
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto add = [&](unsigned id, const char* text) {
        auto* button = AddControl(id, new QPushButton(tr(text), this));
        // Push buttons in a dialog are auto-default in Qt and would take over Enter when focused;
        // this leaves it to the one set as default.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    if (IsWizard()) {
        add(ID_WIZBACK, "< &Back");
        add(ID_WIZNEXT, "&Next >")->setDefault(true);
        add(ID_WIZFINISH, "Finish");
        add(IDCANCEL, "Cancel");
    } else {
        add(IDOK, "OK")->setDefault(true);
        add(IDCANCEL, "Cancel");
        if (!(m_headerFlags & PSH_NOAPPLYNOW))
            add(ID_APPLY_NOW, "&Apply");
    }
    // Added in both kinds of sheet; UpdateButtons hides it when neither the sheet nor the active
    // page has help.
    add(IDHELP, "Help");
    layout->addLayout(buttons);
    ApplyButtonCaptions();
}

void PropertySheet::BuildPages()
{
    for (PropertyPage* page : m_pages) {
        m_stack->addWidget(page);
        m_tabs->addTab(QString::fromStdString(page->GetPageTitle()));
    }
    // Connected after the tabs are added, because the first tab added becomes current and signals
    // it, which would show a page before OnInitDialog picks the start page.
    QObject::connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index != m_active && !SetActivePage(index)) {
            // The change was refused, so the tab bar returns to the active page, silently, or this
            // handler would run again.
            QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(m_active);
        }
    });
}

bool PropertySheet::HasOwnControls() const
{
    return qobject_cast<QTabBar*>(Control(m_tabsId)) && Control(m_pagesId);
}

// Build reads these ids once, so they have to be set before the dialog is initialized.
void PropertySheet::SetOwnControlIds(unsigned tabsId, unsigned pagesId)
{
    m_tabsId = tabsId;
    m_pagesId = pagesId;
}

// Stops at the first page that is not valid, shows the message, then tries to switch to that page.
// Pages not yet opened are asked as well.
bool PropertySheet::ValidatePages(unsigned messageId)
{
    for (int i = 0; i < GetPageCount(); ++i) {
        if (GetPage(i)->IsValid())
            continue;
        MessageBox(messageId, MB_OK);
        SetActivePage(i);
        return false;
    }
    return true;
}

// The captions are stored, so they can be set before the buttons exist. An empty one leaves the
// button's text as it is.
void PropertySheet::SetButtonCaptions(const std::string& ok, const std::string& cancel)
{
    m_okCaption = ok;
    m_cancelCaption = cancel;
    if (m_built)
        ApplyButtonCaptions();
}

void PropertySheet::ApplyButtonCaptions()
{
    if (!m_okCaption.empty())
        SetDlgItemText(IDOK, m_okCaption);
    if (!m_cancelCaption.empty())
        SetDlgItemText(IDCANCEL, m_cancelCaption);
}

bool PropertySheet::HandleSheetKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (!(modifiers & Qt::ControlModifier) || IsWizard() || GetPageCount() == 0)
        return false;
    const bool shift = (modifiers & Qt::ShiftModifier) != 0;
    int step = 0;
    if ((key == Qt::Key_Tab && !shift) || key == Qt::Key_PageDown)
        step = 1;
    else if ((key == Qt::Key_Tab && shift) || key == Qt::Key_Backtab || key == Qt::Key_PageUp)
        step = -1;
    if (step == 0)
        return false;
    const int count = GetPageCount();
    // Wraps round at both ends; adding count again keeps the remainder from being negative. With 3
    // pages, back from page 0 gives (-1 + 3) % 3 = 2, and forward from page 2 gives (0 + 3) % 3 =
    // 0.
    SetActivePage(((std::max(m_active, 0) + step) % count + count) % count);
    return true;
}

// The filter sits on the whole application, so events of other windows pass through here too; the
// ancestor test limits the key handling to the sheet and its controls.
bool PropertySheet::eventFilter(QObject* watched, QEvent* event)
{
    // Set at the press, ahead of OnCancel, which follows only when the click is complete.
    if (event->type() == QEvent::MouseButtonPress && watched == Control(IDCANCEL) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        m_cancelling = true;
    // The sheet sees the keys of its pages' controls before they do.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        watched->isWidgetType() && (watched == this || isAncestorOf(static_cast<QWidget*>(watched)))) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt sends this ahead of the key press itself. It is only claimed here; the page turns on
        // the KeyPress that follows, so one keystroke does not turn two pages.
        if (event->type() == QEvent::ShortcutOverride) {
            if (key->modifiers() & Qt::ControlModifier &&
                (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_PageUp ||
                 key->key() == Qt::Key_PageDown) &&
                !IsWizard()) {
                // Claimed as a key, so no shortcut takes it.
                event->accept();
                return true;
            }
            return false;
        }
        if (HandleSheetKey(key->key(), key->modifiers()))
            return true;
    }
    return DialogBase::eventFilter(watched, event);
}

void PropertySheet::showEvent(QShowEvent* event)
{
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    DialogBase::showEvent(event);
}

// Scrolls just the stack of pages when ScrollInPlace yields an area for it, and falls back to the
// base class otherwise.
bool PropertySheet::ScrollContent()
{
    if (m_stack) {
        if (QScrollArea* area = ScrollInPlace(m_stack)) {
            m_pageScroll = area;
            FitScrolledPage();
            return true;
        }
    }
    return DialogBase::ScrollContent();
}

void PropertySheet::FitScrolledPage()
{
    if (!m_pageScroll)
        return;
    // The scrolled pages ask for the room of the page shown only: a short page does not scroll
    // into the room a taller one needs. (The pages leave their size policy to the sheet.)
    const QWidget* shown = m_stack->currentWidget();
    for (PropertyPage* page : m_pages) {
        // The stack leaves an Ignored page out of its size hint: with pages 200 and 600 high,
        // showing the first asks for 200.
        const QSizePolicy::Policy policy = page == shown ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        page->setSizePolicy(policy, policy);
    }
    // Each page opens at its top, not where the page before was scrolled to.
    m_pageScroll->horizontalScrollBar()->setValue(0);
    m_pageScroll->verticalScrollBar()->setValue(0);
}

void PropertySheet::hideEvent(QHideEvent* event)
{
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    DialogBase::hideEvent(event);
}

bool PropertySheet::OnInitDialog()
{
    Build();
    m_active = -1;
    // Apply skips pages that were never initialized, so creating them all now brings pages the
    // user never opens into Apply and Cancel.
    if (m_createAll) {
        for (PropertyPage* page : m_pages) {
            if (!page->m_pageInitialized) {
                page->m_pageInitialized = true;
                page->OnInitDialog();
            }
        }
    }
    // The start page is brought into range: with 3 pages, 7 becomes 2. The inner max keeps the
    // upper bound from falling to -1 in an empty sheet, where ShowPage then fails. ShowPage
    // updates the buttons only on success, hence the call here.
    if (!ShowPage(std::clamp(m_startPage, 0, std::max(GetPageCount() - 1, 0))))
        UpdateButtons();
    return true;
}

void PropertySheet::UpdateTabTitle(PropertyPage* page)
{
    const int index = GetPageIndex(page);
    if (m_built && index >= 0)
        m_tabs->setTabText(index, QString::fromStdString(page->GetPageTitle()));
}

void PropertySheet::SetWizardButtons(unsigned flags)
{
    m_wizardButtons = flags;
    UpdateButtons();
}

void PropertySheet::UpdateButtons()
{
    if (!m_built)
        return;
    if (IsWizard()) {
        // Either finish flag puts Finish in the place of Next; PSWIZB_DISABLEDFINISH alone shows
        // it greyed.
        const bool finish = (m_wizardButtons & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
        EnableDlgItem(ID_WIZBACK, (m_wizardButtons & PSWIZB_BACK) != 0);
        Control(ID_WIZNEXT)->setVisible(!finish);
        EnableDlgItem(ID_WIZNEXT, (m_wizardButtons & PSWIZB_NEXT) != 0);
        Control(ID_WIZFINISH)->setVisible(finish);
        EnableDlgItem(ID_WIZFINISH, (m_wizardButtons & PSWIZB_FINISH) != 0);
        // Enter presses the button in view: Finish on the last page, Next before it.
        if (auto* next = ControlAs<QPushButton>(ID_WIZNEXT))
            next->setDefault(!finish);
        if (auto* done = ControlAs<QPushButton>(ID_WIZFINISH))
            done->setDefault(finish);
    } else if (QWidget* apply = Control(ID_APPLY_NOW)) {
        // One modified page is enough to enable Apply. The button is absent with PSH_NOAPPLYNOW,
        // hence the test for null.
        apply->setEnabled(
            std::any_of(m_pages.begin(), m_pages.end(), [](PropertyPage* p) { return p->IsModified(); }));
    }
    const PropertyPage* active = GetActivePage();
    const bool help = (m_headerFlags & PSH_HASHELP) || (active && (active->GetPageFlags() & PSP_HASHELP));
    if (QWidget* button = Control(IDHELP))
        button->setVisible(help);
}

void PropertySheet::UpdateHeader()
{
    const PropertyPage* active = GetActivePage();
    if (!active)
        return;
    // A wizard without a caption of its own is titled by its page, as the page's tab would be.
    if (IsWizard() && (m_titledByPage || windowTitle().isEmpty())) {
        // Remembered, because after the first page's title is set the window title is no longer
        // empty and later pages would not replace it.
        m_titledByPage = true;
        setWindowTitle(QString::fromStdString(active->GetPageTitle()));
    }
    if (!m_headerTitle)
        return;
    m_headerTitle->setText(QString::fromStdString(active->GetHeaderTitle()));
    m_headerSubTitle->setText(QString::fromStdString(active->GetHeaderSubTitle()));
    m_headerSubTitle->setVisible(!active->GetHeaderSubTitle().empty());
}

// Runs in two steps: the active page must first agree to be left, then the initialized pages apply
// in order. Pages before one that refuses have already applied and will do so again at the next
// attempt.
bool PropertySheet::Apply()
{
    if (PropertyPage* active = GetActivePage(); active && !active->OnKillActive())
        return false;
    for (int i = 0; i < GetPageCount(); ++i) {
        PropertyPage* page = GetPage(i);
        if (!page->m_pageInitialized)
            continue;
        if (!page->OnApply()) {
            // Brings the refusing page into view through ShowPage, since the active page has
            // already passed OnKillActive above.
            if (i != m_active)
                ShowPage(i);
            return false;
        }
    }
    // Cleared only once no page has refused, so a failed Apply leaves the button enabled for pages
    // still marked modified.
    for (PropertyPage* page : m_pages)
        page->m_modified = false;
    UpdateButtons();
    return true;
}

void PropertySheet::OnOK()
{
    if (Apply())
        EndDialog(IDOK);
}

void PropertySheet::OnCancel()
{
    // Raised before the page is asked, so it already holds during OnQueryCancel, and lowered again
    // if the page refuses.
    m_cancelling = true;
    if (PropertyPage* active = GetActivePage(); active && !active->OnQueryCancel()) {
        m_cancelling = false;
        return;
    }
    // Pages never initialized have nothing to reset.
    for (PropertyPage* page : m_pages) {
        if (page->m_pageInitialized)
            page->OnReset();
    }
    EndDialog(IDCANCEL);
}

void PropertySheet::OnWizardBack()
{
    PropertyPage* active = GetActivePage();
    if (!active)
        return;
    const int answer = active->OnWizardBack();
    if (answer == -1)
        return;
    // Goes through SetActivePage, so the page's OnKillActive can refuse a step back as well. On
    // the first page the index becomes -1 and nothing happens.
    SetActivePage(answer == 0 ? m_active - 1 : IndexOfTemplate(static_cast<unsigned>(answer)));
}

void PropertySheet::OnWizardNext()
{
    PropertyPage* active = GetActivePage();
    if (!active)
        return;
    const int answer = active->OnWizardNext();
    if (answer == -1)
        return;
    // On the last page the index is one past the end, which SetActivePage refuses, so the wizard
    // stays there.
    SetActivePage(answer == 0 ? m_active + 1 : IndexOfTemplate(static_cast<unsigned>(answer)));
}

void PropertySheet::OnWizardFinish()
{
    // Only the active page is asked, and neither OnKillActive nor OnApply runs here, so what a
    // page must store on Finish depends on its OnWizardFinish. The dialog ends with ID_WIZFINISH,
    // not IDOK, which callers must test for.
    PropertyPage* active = GetActivePage();
    if (active && !active->OnWizardFinish())
        return;
    EndDialog(ID_WIZFINISH);
}

} // namespace plat
