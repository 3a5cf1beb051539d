#include "conditions/ui/ConditionsBrowser.h"

#include "conditions/ColorGenerator.h"
#include "conditions/ui/CondBase.h"
#include "conditions/ui/ConditionKindLists.h"
#include "conditions/ui/DlgAuxSheet.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/LongLineWrap.h"
#include "platform/ui/OneLineEdit.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <stdexcept>

using namespace ConditionSpace;

namespace {

constexpr unsigned kRootText = 2704;
constexpr unsigned kColorUsed = 2827;
constexpr unsigned kDatabaseTitle = 2761;
constexpr int kKindImage = 4;

// A read-only description box whose Escape cancels the browser.
class CEditEx : public QPlainTextEdit {
public:
    explicit CEditEx(CDialogPlace* browser) : QPlainTextEdit(browser), m_browser(browser) { setReadOnly(true); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape) {
            m_browser->DispatchCommand(IDCANCEL);
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }

private:
    CDialogPlace* m_browser;
};

template <class Condition> bool SameList(const ConditionList<Condition>& a, const ConditionList<Condition>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i] || !b[i]) {
            if (a[i] != b[i])
                return false;
        } else if (*a[i] != *b[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool SameConditions(const CConditionManager& a, const CConditionManager& b)
{
    return SameList(a.Motions, b.Motions) && SameList(a.Contacts, b.Contacts) && SameList(a.Heats, b.Heats) &&
           SameList(a.PressureTensions, b.PressureTensions);
}

// --- CConditionsTree

CConditionsTree::CConditionsTree(CDialogPlace* browser, QWidget* parent) : QTreeWidget(parent), m_browser(browser)
{
    setHeaderHidden(true);
    setItemsExpandable(false);
    setRootIsDecorated(false);
}

void CConditionsTree::Fill()
{
    clear();
    m_root = nullptr;
    m_firstKind = nullptr;
    m_root = new QTreeWidgetItem(QStringList(QString::fromStdString(plat::LoadString(kRootText))));
    m_root->setData(0, Qt::UserRole, 0);
    m_root->setFlags(Qt::ItemIsEnabled);
    addTopLevelItem(m_root);
    const CViewManager& views = m_browser->Views();
    for (int i = 1; i < views.ListCount(); ++i) {
        auto* item = new QTreeWidgetItem(m_root, QStringList(QString::fromStdString(views.GetList(i)->Name)));
        item->setData(0, Qt::UserRole, i);
        item->setData(0, Qt::UserRole + 1, kKindImage);
        if (!m_firstKind)
            m_firstKind = item;
    }
    m_root->setExpanded(true);
    if (m_firstKind)
        m_firstKind->setSelected(true);
}

void CConditionsTree::SelectKind(int n)
{
    if (!m_root || m_root->childCount() == 0)
        return;
    const int child = n <= 1 ? 0 : std::min(n - 1, m_root->childCount() - 1);
    SelectKindItem(m_root->child(child));
}

void CConditionsTree::SelectKindItem(QTreeWidgetItem* item)
{
    if (!item || item->data(0, Qt::UserRole + 1).toInt() != kKindImage)
        return;
    if (m_firstKind) {
        m_firstKind->setSelected(false);
        m_firstKind = nullptr;
    }
    clearSelection();
    setCurrentItem(item);
    item->setSelected(true);
    m_browser->ShowList(item->data(0, Qt::UserRole).toInt());
}

void CConditionsTree::mousePressEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->pos());
    if (!item)
        return;
    SelectKindItem(item);
}

void CConditionsTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->pos());
    if (!item || item == m_root)
        return;
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CConditionsTree::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_browser->DispatchCommand(IDCANCEL);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CConditionsTree::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    if (!event->spontaneous())
        Fill();
}

// --- CViewManager

CViewManager::CViewManager() = default;

CViewManager::~CViewManager() { DestroyWindows(); }

void CViewManager::CreateWindows(CDialogPlace* parent)
{
    DestroyWindows();
    m_lists.push_back(new CConditionsList(parent));
    m_lists.push_back(new CMtnList(parent));
    m_lists.push_back(new CCtcList(parent));
    m_lists.push_back(new CHtcList(parent));
    m_lists.push_back(new CPtcList(parent));
    for (CConditionsList* list : m_lists) {
        list->MenuFlags = MenuFlags;
        list->MenuId = MenuId;
        list->HeatListMenuId = HeatMenuId;
        list->SetAssemblyConditions(Shown);
        list->SetDatabaseConditions(Database);
        list->SetSourceConditions(Source);
        list->SetFacade(parent->Facade);
        list->SetColorGenerator(parent->GetColorGenerator());
        list->ViewMode = DatabaseFlag ? CConditionsList::kDatabaseView : 1;
        list->hide();
        list->Create();
        parent->RegisterControl(CDialogPlace::IDC_LIST, list);
    }
    m_tree = new CConditionsTree(parent, parent);
    m_tree->SetAssemblyConditions(Shown);
    m_tree->hide();
}

void CViewManager::ApplyViewMode()
{
    for (CConditionsList* list : m_lists)
        list->ViewMode = DatabaseFlag ? CConditionsList::kDatabaseView : 1;
}

void CViewManager::DestroyWindows()
{
    for (CConditionsList* list : m_lists)
        delete list;
    m_lists.clear();
    delete m_tree;
    m_tree = nullptr;
}

CConditionsList* CViewManager::GetList(int index) const
{
    if (index < 0)
        throw std::invalid_argument("negative list index");
    return index < ListCount() ? m_lists[static_cast<std::size_t>(index)] : nullptr;
}

// --- CDialogPlace

CDialogPlace::CDialogPlace(QWidget* parent)
    : plat::DialogBase(IDD, parent), m_database(std::make_unique<CConditionManager>()),
      m_views(std::make_unique<CViewManager>())
{
    m_treePlace = AddControl(IDC_TREE_PLACE, new QWidget(this));
    m_listPlace = AddControl(IDC_LIST_PLACE, new QWidget(this));
    m_treePlace->hide();
    m_listPlace->hide();
    m_descriptionLabel = AddControl(IDC_DESCRIPTION_LABEL, new QLabel(QStringLiteral("Description"), this));
    m_description = AddControl(IDC_DESCRIPTION, new CEditEx(this));
    m_name = AddControl(IDC_NAME, new QLineEdit(this));
    plat::LimitCharacters(m_name, 32);
    m_name->hide();
    connect(m_name, &QLineEdit::returnPressed, this, [this] { EndRename(); });
    for (const unsigned command : {CConditionsList::ID_COPY_INTO_DATABASE, CConditionsList::ID_COPY_TO_TARGET}) {
        OnCommand(command, [this, command] {
            if (m_current)
                m_current->OnCommand(command);
        });
    }
    resize(358, 248);
}

CDialogPlace::~CDialogPlace()
{
    CloseBrowser();
}

void CDialogPlace::SetColorGenerator(CColorGenerator* generator)
{
    m_colors = generator;
    if (generator)
        generator->Enabled = true;
}

void CDialogPlace::SetPassiveColorGenerator(CColorGenerator* generator)
{
    m_colors = generator;
    if (generator)
        generator->Enabled = false;
}

void CDialogPlace::RunInitialisation()
{
    if (m_views->ListCount() > 0)
        return;
    m_name->hide();
    m_views->Shown = Shown;
    m_views->Database = m_database.get();
    m_views->Source = Source;
    m_views->CreateWindows(this);
    m_views->ApplyViewMode();
    for (int i = 0; i < m_views->ListCount(); ++i) {
        CConditionsList* list = m_views->GetList(i);
        list->CopyStateChanged = [this] { RefreshCopyState(); };
        list->RenameRequested = [this] { return BeginRename(); };
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this, list] {
            if (list == m_current)
                OnListItemChanged();
        });
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list](QTreeWidgetItem* item, int column) {
            if (list == m_current)
                OnListDoubleClick(list->indexOfTopLevelItem(item), column);
        });
    }
    m_current = m_views->GetList(0);
    Tree()->show();
    Tree()->Fill();
    OnSize(width(), height());
    Tree()->SelectKind(InitialTreeIndex);
}

bool CDialogPlace::OnInitDialog()
{
    plat::DialogBase::OnInitDialog();
    RunInitialisation();
    return true;
}

void CDialogPlace::OnOK()
{
    if (!EndRename() && HostSheet)
        HostSheet->DispatchCommand(IDOK);
}

void CDialogPlace::OnCancel()
{
    if (HostSheet)
        HostSheet->DispatchCommand(IDCANCEL);
}

void CDialogPlace::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && HostSheet) {
        HostSheet->DispatchCommand(IDCANCEL);
        return;
    }
    plat::DialogBase::keyPressEvent(event);
}

void CDialogPlace::OnSize(int cx, int cy)
{
    plat::DialogBase::OnSize(cx, cy);
    const int width = cx;
    const int h = cy;
    int y = 0;
    const bool copying = TargetList != nullptr || m_views->MenuId == 2108;
    if (!copying) {
        const QRect rect(0, 0, width, h / 3 - 25);
        m_treePlace->setGeometry(rect);
        if (Tree())
            Tree()->setGeometry(rect);
        y = h / 3 - 25;
    } else {
        m_treePlace->setGeometry(0, 0, width, 0);
        if (Tree())
            Tree()->setGeometry(0, 0, width, 0);
    }
    y += 12;
    const int listHeight = copying ? (h / 3) * 2 : h / 2;
    m_listPlace->setGeometry(0, y, width, listHeight);
    if (m_current)
        m_current->setGeometry(m_listPlace->geometry());
    y += listHeight;
    const int labelHeight = m_descriptionLabel->sizeHint().height();
    m_descriptionLabel->setGeometry(0, y + 10, width, labelHeight);
    const int top = y + 10 + labelHeight + 5;
    m_description->setGeometry(0, top, width, std::max(0, h - top));
}

void CDialogPlace::ShowList(int index)
{
    CConditionsList* next = m_views->GetList(index);
    if (!next)
        return;
    if (m_current)
        m_current->hide();
    m_current = next;
    m_current->TargetList = TargetList;
    m_current->TargetObject = TargetObject;
    m_current->setGeometry(m_listPlace->geometry());
    m_current->show();
    m_name->hide();
    update();
    m_current->DeselectAll();
    m_current->SelectRow(0);
    InitialTreeIndex = index;
    if (m_current->RowCount() == 0)
        m_description->clear();
}

int CDialogPlace::BeginRename()
{
    update();
    if (!m_current)
        return -1;
    RenameRow = m_current->SelectedRow();
    RenameColumn = 0;
    if (RenameRow < 0)
        return RenameRow;
    QTreeWidgetItem* item = m_current->topLevelItem(RenameRow);
    const QRect cell = m_current->visualItemRect(item);
    const QPoint topLeft = m_current->viewport()->mapTo(this, cell.topLeft());
    const int right = m_current->IsDatabaseView() ? cell.right() : m_current->columnWidth(0);
    m_name->setGeometry(topLeft.x() + 2, topLeft.y(), std::max(10, right - 2), cell.height() + 3);
    m_name->setText(item->text(0));
    m_name->show();
    m_name->raise();
    m_name->setFocus();
    m_name->selectAll();
    return RenameRow;
}

bool CDialogPlace::EndRename()
{
    const bool open = m_name->isVisible();
    m_name->hide();
    if (!open || !m_current || RenameRow < 0 || RenameRow >= m_current->RowCount())
        return false;
    m_current->topLevelItem(RenameRow)->setText(0, m_name->text());
    m_current->EndRename(RenameRow);
    update();
    return true;
}

void CDialogPlace::OnListItemChanged()
{
    EndRename();
    std::string text;
    const int row = m_current ? m_current->SelectedRow() : -1;
    if (row >= 0) {
        CConditionInterface info;
        m_current->GetConditionInfo(m_current->GetRowCondition(row), CConditionsList::kShownSet, info);
        text = info.Description;
    }
    RefreshCopyState();
    plat::SetTextWrapped(*m_description, QString::fromStdString(text));
}

void CDialogPlace::OnListDoubleClick(int row, int column)
{
    if (!m_current || row < 0 || row >= m_current->RowCount())
        return;
    if ((TargetList || TargetObject) && !m_current->IsDatabaseView())
        return;
    const bool heat = dynamic_cast<CHtcList*>(m_current) != nullptr;
    if (column == 0 || (heat && column == 1)) {
        m_current->ModifyCondition(row);
        return;
    }
    COLORREF old = 0;
    m_current->GetCellColor(row, column, old);
    COLORREF colour = old;
    if (!plat::CommonDialogs::ChooseColor(colour))
        return;
    if (m_colors && m_colors->IsColorUsed(colour)) {
        plat::MessageBox(kColorUsed, MB_OK);
        return;
    }
    if (m_colors) {
        m_colors->ReleaseColor(old);
        m_colors->UseColor(colour);
    }
    m_current->SetCellColor(row, column, colour);
    m_current->SetConditionColor(colour, m_current->GetRowCondition(row));
    m_current->viewport()->update();
}

void CDialogPlace::RefreshCopyState()
{
    if (HostSheet && m_current)
        HostSheet->DispatchCommand(m_current->CanCopy() ? ID_COPY_ENABLE : ID_COPY_DISABLE);
}

void CDialogPlace::CloseBrowser()
{
    if (m_closed || m_views->ListCount() == 0)
        return;
    m_closed = true;
    m_current = nullptr;
    m_views->DestroyWindows();
    DeleteAllConditions(m_database->Motions);
    DeleteAllConditions(m_database->Contacts);
    DeleteAllConditions(m_database->Heats);
    DeleteAllConditions(m_database->PressureTensions);
    if (!TargetList && !TargetObject && Shown && Facade) {
        SyncIntervalTimes(Shown->Heats);
        Facade->ConditionsModified = SameConditions(*Shown, Snapshot) ? 0 : 1;
    }
}

// --- the facade's browsing operations

BrowserSheetRunner& GetBrowserSheetRunner()
{
    static BrowserSheetRunner runner;
    return runner;
}

namespace {

int RunBrowser(CCondBase& facade, const std::string& title, bool databaseMode, CConditionManager* manager,
               CConditionManager* source, CConditionsList* targetList, IConditionCopyTarget* targetDialog, int menuId,
               int helpId, int flags, CColorGenerator* colours, int hideFlags)
{
    CDialogPlace browser;
    browser.Facade = &facade;
    if (colours) {
        if (databaseMode)
            browser.SetPassiveColorGenerator(colours);
        else
            browser.SetColorGenerator(colours);
    }
    browser.Shown = manager;
    if (manager)
        browser.Snapshot.CopyFrom(*manager);
    browser.Source = source;
    browser.SetDatabaseFlag(databaseMode ? 1 : 0);
    browser.TargetList = targetList;
    browser.TargetObject = targetDialog;
    browser.SetMenuFlags(flags);
    browser.SetMenuId(menuId);
    browser.SetHeatMenuId(menuId);
    browser.HelpId = helpId;
    browser.InitialTreeIndex = facade.BrowserTreeIndex;

    std::string copyText;
    unsigned copyCommand = 0;
    if (const plat::MenuItem* popup = CConditionsList::ContextMenu(menuId); popup && !popup->items.empty()) {
        copyText = popup->items.front().text;
        copyCommand = popup->items.front().id;
    }
    CDlgAuxSheet sheet;
    sheet.Page = &browser;
    sheet.PageTemplateId = static_cast<int>(CDialogPlace::IDD);
    sheet.CopyCommand = static_cast<int>(copyCommand);
    sheet.HideFlags = static_cast<unsigned>(hideFlags);
    sheet.SetCaption(title);
    sheet.SetCopyButtonText(copyText);
    sheet.Anchor = facade.AnchorWindow;
    sheet.resize(420, 400);
    browser.HostSheet = &sheet;
    const int result = GetBrowserSheetRunner() ? GetBrowserSheetRunner()(sheet, browser) : sheet.DoModal();
    browser.CloseBrowser();
    browser.setParent(nullptr);
    return result;
}

} // namespace

int BrowseConditions(CCondBase& facade, const std::string& title, bool databaseMode, CConditionManager* manager,
                     CConditionsList* targetList, IConditionCopyTarget* targetDialog, int menuId, int helpId,
                     int hideFlags)
{
    CColorGenerator colours;
    return RunBrowser(facade, title, databaseMode, manager, nullptr, targetList, targetDialog, menuId, helpId, 1,
                      targetList ? &colours : nullptr, hideFlags);
}

int BrowseAssemblyConditions(CCondBase& facade)
{
    if (facade.CopyTargetDialog)
        return BrowseConditions(facade, "Assembly Conditions", false, facade.Manager.get(), nullptr,
                                facade.CopyTargetDialog, 2109);
    return BrowseConditions(facade, "Assembly Conditions", false, facade.Manager.get(), facade.CopyTargetList, nullptr,
                            2106);
}

int SaveIntoDatabase(CCondBase& facade, CConditionManager* assembly)
{
    CConditionManager databases;
    facade.LoadDatabases(&databases);
    CColorGenerator colours;
    const int result = RunBrowser(facade, plat::LoadString(kDatabaseTitle), true, &databases, assembly, nullptr,
                                  nullptr, 2108, 2460, 255, &colours, 0);
    if (result == IDOK)
        facade.SaveDatabases(&databases);
    return result;
}
