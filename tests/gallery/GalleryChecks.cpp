#include "tests/gallery/GalleryChecks.h"
#include "tests/graph/GraphSetSupport.h"

#include "graph/Graph.h"
#include "graph/GraphSubSet.h"
#include "graph/ui/GraphLabel.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/LabelOwner.h"
#include "graph/ui/LabelView.h"
#include "graph/ui/StyleCombos.h"
#include "graph/ui/TextLabel.h"
#include "platform/ui/DialogBase.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UpDown.h"
#include "platform/ui/View.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRubberBand>
#include <QScrollArea>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <typeinfo>

namespace gallery {

namespace {

std::mutex g_mutex;
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;
int g_catchers = 0;

void Catch(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The offscreen platform says of every new window that it does not pass size hints on to a
    // window manager it does not have, and of a tip window that it cannot raise it over others.
    if (message == QLatin1String("This plugin does not support propagateSizeHints()") ||
        message == QLatin1String("This plugin does not support raise()"))
        return;
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        std::lock_guard lock(g_mutex);
        g_warnings.push_back(message);
    }
    if (g_previous)
        g_previous(type, context, message);
}

std::string Describe(const QWidget* widget)
{
    std::ostringstream text;
    text << ClassName(*widget);
    if (!widget->objectName().isEmpty())
        text << " '" << widget->objectName().toStdString() << "'";
    const QVariant id = widget->property("varosk_control_id");
    if (id.isValid())
        text << " #" << id.toUInt();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
        button && !button->text().isEmpty())
        text << " \"" << button->text().toStdString() << "\"";
    else if (const auto* label = qobject_cast<const QLabel*>(widget); label && !label->text().isEmpty())
        text << " \"" << label->text().left(40).toStdString() << "\"";
    const QRect g = widget->geometry();
    text << " at " << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
    return text.str();
}

// Widgets whose children are their own business (scroll bars, viewports, editors, arrows).
bool IsLeaf(const QWidget* widget)
{
    if (qobject_cast<const QScrollArea*>(widget))
        return false;
    return qobject_cast<const QAbstractScrollArea*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QTabBar*>(widget) ||
           qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QToolBar*>(widget) || qobject_cast<const QMenuBar*>(widget) ||
           qobject_cast<const QStatusBar*>(widget) || qobject_cast<const QProgressBar*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QLabel*>(widget);
}

// Helpers of the style that are meant to lie over other widgets.
bool IsOverlay(const QWidget* widget)
{
    return qobject_cast<const QSizeGrip*>(widget) || qobject_cast<const QRubberBand*>(widget) ||
           qobject_cast<const QFocusFrame*>(widget);
}

std::vector<QWidget*> VisibleChildren(const QWidget* parent)
{
    std::vector<QWidget*> children;
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && child->isVisible() && !IsOverlay(child))
            children.push_back(child);
    }
    return children;
}

bool IsReachable(QWidget* window, QWidget* widget)
{
    // What lies in a scrolling part is reached by scrolling it into view first; the part is
    // scrolled back afterwards, so the picture shows what the user sees first.
    std::vector<std::pair<QScrollArea*, QPoint>> scrolled;
    for (QWidget* up = widget->parentWidget(); up && up != window; up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(widget))
            continue;
        scrolled.emplace_back(
            area, QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value()));
        area->ensureWidgetVisible(widget, 0, 0);
    }
    const QPoint centre = widget->mapTo(window, widget->rect().center());
    QWidget* hit = window->childAt(centre);
    for (const auto& [area, position] : scrolled) {
        area->horizontalScrollBar()->setValue(position.x());
        area->verticalScrollBar()->setValue(position.y());
    }
    return hit && (hit == widget || widget->isAncestorOf(hit));
}

void CheckButton(QWidget* window, QAbstractButton* button, std::vector<std::string>& faults)
{
    if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QCheckBox*>(button) &&
        !qobject_cast<QRadioButton*>(button))
        return;
    if (button->text().trimmed().isEmpty() && button->icon().isNull())
        faults.push_back("button without a text or an icon: " + Describe(button));
    const QSize hint = button->sizeHint();
    if (button->width() < hint.width() || button->height() < hint.height())
        faults.push_back("button smaller than its size hint " + std::to_string(hint.width()) + "x" +
                         std::to_string(hint.height()) + ": " + Describe(button));
    if (!IsReachable(window, button))
        faults.push_back("button not reachable at its centre: " + Describe(button));
    const QVariant id = button->property("varosk_control_id");
    // OK, Cancel and Apply keep about the size of their text, however wide their row is.
    static const std::set<unsigned> sized = {IDOK, IDCANCEL, ID_APPLY_NOW};
    if (id.isValid() && sized.count(id.toUInt()) && button->width() > 2 * hint.width())
        faults.push_back("dialog button wider than twice its size hint " + std::to_string(hint.width()) +
                         ": " + Describe(button));
    // The buttons that end or move a dialog stay in view while its content scrolls.
    static const std::set<unsigned> ending = {IDOK, IDCANCEL, ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH};
    if (id.isValid() && ending.count(id.toUInt())) {
        for (QWidget* up = button->parentWidget(); up && up != window; up = up->parentWidget()) {
            auto* area = qobject_cast<QScrollArea*>(up);
            if (area && area->widget() && area->widget()->isAncestorOf(button)) {
                faults.push_back("dialog button scrolls with the content: " + Describe(button));
                break;
            }
        }
    }
}

// The widest line of a text in the font.
int TextWidth(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// Header and cell texts that their columns cut (the first rows, the columns shown).
void CheckItemTexts(QAbstractItemView* view, const QHeaderView* header, std::vector<std::string>& faults)
{
    const QAbstractItemModel* model = view->model();
    if (!model || !header)
        return;
    const QFontMetrics metrics(view->font());
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    for (int col = 0; col < model->columnCount(view->rootIndex()); ++col) {
        if (header->isSectionHidden(col) || header->sectionSize(col) <= 0)
            continue;
        const int width = header->sectionSize(col);
        // The last column of a tree stretches to what it needs beyond the view.
        const bool stretched = header->stretchLastSection() && col == header->count() - 1;
        if (!header->isHidden()) {
            const QString title = model->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
            const QFontMetrics headerMetrics(header->font());
            if (!title.isEmpty() && TextWidth(headerMetrics, title) + margin > width + 1)
                faults.push_back("column header \"" + title.toStdString() + "\" cut in " +
                                 std::to_string(width) + " px: " + Describe(view));
        }
        if (stretched)
            continue;
        for (int row = 0; row < model->rowCount(view->rootIndex()) && row < 40; ++row) {
            const QModelIndex index = model->index(row, col, view->rootIndex());
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const QRect rect = view->visualRect(index);
            if (rect.isEmpty())
                continue;
            // The cell's own rectangle: a tree's first column starts after its indentation.
            int room = rect.width();
            if (!index.data(Qt::DecorationRole).isNull())
                room -= view->iconSize().isValid() ? view->iconSize().width() + 4 : 20;
            if (TextWidth(metrics, text) + margin > room + 1) {
                faults.push_back("text \"" + text.left(40).toStdString() + "\" cut in column " +
                                 std::to_string(col) + ": " + Describe(view));
                break;
            }
        }
    }
}

// The controls a grid draws in its button cells (the first rows, the columns shown) lie within
// their cells, and a push button shows its whole caption inside its frame.
void CheckCellControls(plat::Grid* grid, std::vector<std::string>& faults)
{
    const QFontMetrics metrics(grid->font());
    const int frame = grid->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, grid);
    int rows = 0;
    for (int row = grid->GetFixedRowCount(); row < grid->GetRowCount() && rows < 40; ++row) {
        if (grid->isRowHidden(row - grid->GetFixedRowCount()))
            continue;
        ++rows;
        for (int col = grid->GetFixedColumnCount(); col < grid->GetColumnCount(); ++col) {
            auto* cell = plat::DynamicDowncast<plat::GridBtnCell>(grid->GetCell(row, col));
            if (!cell || grid->isColumnHidden(col - grid->GetFixedColumnCount()))
                continue;
            const QRect rect = grid->visualRect(grid->IndexOf(row, col));
            const std::string where =
                " (row " + std::to_string(row) + ", column " + std::to_string(col) + "): " + Describe(grid);
            for (int i = 0; i < cell->GetControlCount(); ++i) {
                const auto& control = cell->controls[static_cast<std::size_t>(i)];
                const QRect drawn = grid->GetCellControlRect(row, col, i);
                const QString caption = QString::fromStdString(control.caption);
                if (!drawn.isEmpty() && !rect.contains(drawn))
                    faults.push_back("cell control reaches outside its cell" + where);
                if (control.type != plat::DFCS_BUTTONPUSH || caption.isEmpty())
                    continue;
                if (drawn.width() < metrics.horizontalAdvance(caption) + 2 * frame ||
                    drawn.height() < metrics.height() + 2 * frame)
                    faults.push_back("cell button \"" + control.caption + "\" cut in " +
                                     std::to_string(drawn.width()) + "x" + std::to_string(drawn.height()) +
                                     " px" + where);
            }
        }
    }
}

// Up-down arrows are no taller than the edit they step: the nearest edit to their left whose
// middle lies beside them.
void CheckUpDown(plat::UpDown* upDown, const std::vector<QWidget*>& siblings,
                 std::vector<std::string>& faults)
{
    const QRect arrows = upDown->geometry();
    QWidget* edit = nullptr;
    for (QWidget* sibling : siblings) {
        if (!qobject_cast<QLineEdit*>(sibling) && !qobject_cast<QAbstractSpinBox*>(sibling))
            continue;
        const QRect g = sibling->geometry();
        if (g.right() >= arrows.left() || g.center().y() < arrows.top() || g.center().y() > arrows.bottom())
            continue;
        if (!edit || g.right() > edit->geometry().right())
            edit = sibling;
    }
    if (edit && arrows.height() > edit->height())
        faults.push_back("up-down " + std::to_string(arrows.height()) + " px tall beside an edit of " +
                         std::to_string(edit->height()) + " px: " + Describe(upDown));
}

void CheckItemView(QWidget* window, QSize screen, QAbstractItemView* view, std::vector<std::string>& faults)
{
    const QHeaderView* header = nullptr;
    int rowHeight = view->fontMetrics().height() + 4;
    if (auto* table = qobject_cast<QTableView*>(view)) {
        header = table->horizontalHeader();
        rowHeight = std::max(rowHeight, table->verticalHeader()->defaultSectionSize());
    } else if (auto* tree = qobject_cast<QTreeView*>(view)) {
        header = tree->isHeaderHidden() ? nullptr : tree->header();
        if (tree->model() && tree->model()->rowCount() > 0)
            rowHeight = std::max(rowHeight, tree->sizeHintForRow(0));
    }
    if (header && !header->isHidden() && header->height() <= 0)
        faults.push_back("table header without room: " + Describe(view));
    const int rows = view->viewport()->height() / std::max(rowHeight, 1);
    if (rows < 3)
        faults.push_back("table or tree with room for " + std::to_string(rows) + " rows: " + Describe(view));
    // Columns that need scrolling while the screen has room for them: the window opened too narrow.
    const int needed = view->horizontalScrollBar()->maximum();
    if (needed > 0 && window->isWindow() && window->width() + needed <= screen.width() - 40)
        faults.push_back("table or tree cut by " + std::to_string(needed) +
                         " px of columns: " + Describe(view));
    if (!IsReachable(window, view))
        faults.push_back("table or tree not reachable at its centre: " + Describe(view));
    const QHeaderView* columns = nullptr;
    if (auto* table = qobject_cast<QTableView*>(view))
        columns = table->horizontalHeader();
    else if (auto* tree = qobject_cast<QTreeView*>(view))
        columns = tree->header();
    CheckItemTexts(view, columns, faults);
    if (auto* grid = dynamic_cast<plat::Grid*>(view))
        CheckCellControls(grid, faults);
}

void CheckLabel(QLabel* label, std::vector<std::string>& faults)
{
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return;
    if (label->wordWrap()) {
        // A wrapped text needs the height of its lines at the width it has.
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height())
            faults.push_back("word-wrapped label cut: needs " + std::to_string(needed) +
                             " px in height: " + Describe(label));
        return;
    }
    const QSize hint = label->minimumSizeHint();
    if (label->width() < hint.width() || label->height() < hint.height())
        faults.push_back("label cut: needs " + std::to_string(hint.width()) + "x" +
                         std::to_string(hint.height()) + ": " + Describe(label));
}

// The text a combo box shows fits its field.
void CheckCombo(QComboBox* combo, std::vector<std::string>& faults)
{
    const QString text = combo->currentText();
    // A style box that shows its sample alone (a line, a mark) draws no name.
    auto* styles = dynamic_cast<CStyleComboBox*>(combo);
    if (text.isEmpty() || combo->isEditable() || (styles && styles->SampleRoom() == 0))
        return;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.currentText = text;
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    int room = field.width();
    if (!combo->itemIcon(combo->currentIndex()).isNull())
        room -= combo->iconSize().width() + 4;
    // The other style boxes draw their sample before the name.
    if (styles)
        room -= styles->SampleRoom();
    if (combo->fontMetrics().horizontalAdvance(text) > room)
        faults.push_back("combo box text \"" + text.left(40).toStdString() + "\" cut in " +
                         std::to_string(room) + " px: " + Describe(combo));
}

// Every tab of a tab bar shows its whole text, and no tab lies beyond the bar.
void CheckTabs(QWidget* window, QSize screen, QTabBar* tabs, std::vector<std::string>& faults)
{
    // Half the padding a tab gets round its text: less than that, and the text is elided.
    const int padding = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs) / 2;
    // Tabs that need the bar's scroll buttons while the screen has room for them: the window opened
    // too narrow. On a screen without that room the buttons reach them, as a table's scroll bar
    // reaches its columns.
    QRect all;
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->isTabVisible(i))
            all |= tabs->tabRect(i);
    }
    const int needed = all.width() - tabs->width();
    const bool scrolledForTheScreen =
        tabs->usesScrollButtons() && window->isWindow() && window->width() + needed > screen.width() - 40;
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i))
            continue;
        const QRect rect = tabs->tabRect(i);
        const QString text = tabs->tabText(i);
        int needed = tabs->fontMetrics().horizontalAdvance(QString(text).remove('&')) + padding;
        if (!tabs->tabIcon(i).isNull())
            needed += tabs->iconSize().width();
        if (rect.width() < needed)
            faults.push_back("tab \"" + text.toStdString() + "\" cut in " + std::to_string(rect.width()) +
                             " px: " + Describe(tabs));
        if (!tabs->rect().contains(rect) && !scrolledForTheScreen)
            faults.push_back("tab \"" + text.toStdString() + "\" beyond its bar: " + Describe(tabs));
    }
}

// The buttons of a tool bar: in reach, and their texts (where they show one) whole.
void CheckToolBar(QWidget* window, QToolBar* bar, std::vector<std::string>& faults)
{
    // The labels and combo boxes a tool bar holds show their texts whole.
    for (QWidget* child : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible())
            continue;
        if (auto* label = qobject_cast<QLabel*>(child))
            CheckLabel(label, faults);
        else if (auto* combo = qobject_cast<QComboBox*>(child))
            CheckCombo(combo, faults);
    }
    for (QToolButton* button : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        if (!button->isVisible() || !button->defaultAction())
            continue;
        if (button->toolButtonStyle() != Qt::ToolButtonIconOnly && !button->text().isEmpty()) {
            const QSize hint = button->sizeHint();
            if (button->width() < hint.width())
                faults.push_back("tool button text cut: needs " + std::to_string(hint.width()) +
                                 " px: " + Describe(button));
        }
        if (button->toolButtonStyle() == Qt::ToolButtonIconOnly && button->icon().isNull())
            faults.push_back("tool button without an icon: " + Describe(button));
        if (!IsReachable(window, button))
            faults.push_back("tool button not reachable at its centre: " + Describe(button));
    }
}

void CheckTree(QWidget* window, QSize screen, QWidget* parent, std::vector<std::string>& faults)
{
    const std::vector<QWidget*> children = VisibleChildren(parent);
    const QRect inside = parent->rect();
    for (std::size_t i = 0; i < children.size(); ++i) {
        QWidget* child = children[i];
        if (!inside.contains(child->geometry()))
            faults.push_back("outside its parent " + Describe(parent) + ": " + Describe(child));
        for (std::size_t j = i + 1; j < children.size(); ++j) {
            if (child->geometry().intersects(children[j]->geometry()))
                faults.push_back("overlaps " + Describe(children[j]) + ": " + Describe(child));
        }
        if (auto* button = qobject_cast<QAbstractButton*>(child))
            CheckButton(window, button, faults);
        else if (auto* view = qobject_cast<QAbstractItemView*>(child))
            CheckItemView(window, screen, view, faults);
        else if (auto* label = qobject_cast<QLabel*>(child))
            CheckLabel(label, faults);
        else if (auto* combo = qobject_cast<QComboBox*>(child))
            CheckCombo(combo, faults);
        else if (auto* tabs = qobject_cast<QTabBar*>(child))
            CheckTabs(window, screen, tabs, faults);
        else if (auto* bar = qobject_cast<QToolBar*>(child))
            CheckToolBar(window, bar, faults);
        if (auto* upDown = dynamic_cast<plat::UpDown*>(child))
            CheckUpDown(upDown, children, faults);
        if (auto* area = qobject_cast<QScrollArea*>(child)) {
            if (area->widget() && area->widget()->isVisible())
                CheckTree(window, screen, area->widget(), faults);
        } else if (!IsLeaf(child)) {
            CheckTree(window, screen, child, faults);
        }
    }
}

// Two visible controls of one dialog under one id: code that reaches the control by its id finds the wrong
// one (a caption written into a button, a value read from a label).
void CheckControlIds(QWidget* window, std::vector<std::string>& faults)
{
    std::vector<QWidget*> dialogs{window};
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (dynamic_cast<plat::DialogBase*>(child))
            dialogs.push_back(child);
    }
    for (QWidget* dialog : dialogs) {
        std::map<unsigned, QWidget*> ids;
        for (QWidget* child : dialog->findChildren<QWidget*>()) {
            const QVariant id = child->property("varosk_control_id");
            // Hidden controls may share the id of the one shown in their place.
            if (!id.isValid() || id.toUInt() == 0 || id.toUInt() == 0xFFFF || !child->isVisible())
                continue;
            // Controls of a nested dialog (a page) are that dialog's.
            QWidget* owner = child->parentWidget();
            while (owner && owner != dialog && !dynamic_cast<plat::DialogBase*>(owner))
                owner = owner->parentWidget();
            if (owner != dialog)
                continue;
            auto [it, added] = ids.emplace(id.toUInt(), child);
            if (!added)
                faults.push_back("two controls under one id: " + Describe(it->second) + " and " +
                                 Describe(child));
        }
    }
}

// Whether the set holds a curve to show: a visible graph of points at more than one x in a
// subset that can be drawn.
bool HasCurves(const C2DGraphSet& set)
{
    for (int i = 0; i < set.GetSubSetCount(); ++i) {
        const C2DGraphSubSet* subset = set.GetSubSet(i);
        if (!subset->IsDrawable())
            continue;
        for (int g = 0; g < subset->GetGraphCount(); ++g) {
            const auto* graph = dynamic_cast<const C2DPointSkeleton*>(subset->GetGraph(g));
            double lo = 0.0;
            double hi = 0.0;
            if (!graph || graph->IsHidden() || graph->GetPointCount() < 2)
                continue;
            graph->GetXRange(lo, hi);
            if (lo < hi)
                return true;
        }
    }
    return false;
}

// A panel with curves draws them in a plot with its axes, at least as tall as the least plot a
// reader can use: so many of its axis text heights.
void CheckPlotOfCurves(plat::DC& dc, const C2DGraphSet& set, const std::string& windowName,
                       std::vector<std::string>& faults)
{
    if (!HasCurves(set))
        return;
    if (!set.IsLayoutValid()) {
        faults.push_back(windowName + " draws no plot for its curves");
        return;
    }
    const plat::Mapping& mapping = dc.GetMapping();
    const plat::Rect top = mapping.LPtoDP(set.GetTopAreaRect()).Normalized();
    const plat::Rect bottom = mapping.LPtoDP(set.GetBottomAreaRect()).Normalized();
    const int height = std::max(top.bottom, bottom.bottom) - std::min(top.top, bottom.top);
    const int least =
        C2DGraphSet::kLeastPlotTextHeights * mapping.LPtoDP(QSize(0, set.GetTextHeight())).height();
    if (height < least)
        faults.push_back(windowName + " draws its curves in a plot " + std::to_string(height) +
                         " pixels tall, less than " + std::to_string(least));
}

} // namespace

// The labels of a graph window lie clear of its graph panel and of each other, inside the window:
// a text box or a legend over the panel covers its axis titles, ticks or curves.
std::vector<std::string> CheckViewLabels(CLabelView& view)
{
    auto* graphView = dynamic_cast<C2DView*>(&view);
    CLabelManager* manager = view.GetLabelManager();
    if (!graphView || !manager)
        return {};
    return CheckLabels(*manager, graphView->GetGraphLabel(), ClassName(*view.GetWidget()));
}

std::vector<std::string> CheckLabels(CLabelManager& manager, CLabel* panelLabel,
                                     const std::string& windowName)
{
    std::vector<std::string> faults;
    if (!panelLabel || !manager.GetOwner())
        return faults;
    // As the window shows it: drawn whole.
    manager.Invalidate(true);
    manager.DrawNow();
    ClientDC dc(manager.GetOwner());
    manager.PrepareDC(*dc);
    auto pixels = [&](const plat::Rect& logical) {
        const plat::Rect r = dc->GetMapping().LPtoDP(logical).Normalized();
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    // What the labels must keep clear of: the rectangle the panel drew its plot into (axes, their
    // texts and labels, the curves) and the title's text, as the last drawing placed them.
    QRect plot;
    QRect title;
    if (const auto* graph = dynamic_cast<C2DLabel*>(panelLabel)) {
        const C2DGraphSet& set = *graph->GetGraphSet();
        plot = pixels(set.GetChartRect());
        if (!set.GetTitle().empty())
            title = pixels(sets_test::TitleTextRect(*dc, set));
        CheckPlotOfCurves(*dc, set, windowName, faults);
    }
    // The labels' rectangles are in the device pixels of the window's client area, which a scaled
    // screen makes larger than the widget's own logical size.
    const QRect client(QPoint(), manager.GetOwner()->GetClientSize());
    struct Shown {
        std::string name;
        QRect area;
    };
    std::vector<Shown> shown;
    for (int i = 0; i < manager.GetLabelCount(); ++i) {
        CLabel* label = manager.GetLabel(i);
        if (label == panelLabel || !label->IsVisible())
            continue;
        const std::string name =
            windowName + " label " + std::to_string(i) + " (" + label->GetRuntimeClass()->name + ")";
        const QRect area = pixels(label->GetRect(*dc));
        if (area.isEmpty())
            continue;
        auto span = [](const QRect& r) {
            return std::to_string(r.left()) + ".." + std::to_string(r.right()) + " x " +
                   std::to_string(r.top()) + ".." + std::to_string(r.bottom());
        };
        if (area.intersects(plot))
            faults.push_back(name + " lies over the plot: " + span(area) + " over " + span(plot));
        // A window too short for its labels cuts them at its edge; it never puts them over the
        // title or over each other.
        if (area.intersects(title))
            faults.push_back(name + " lies over the title: " + span(area) + " over " + span(title));
        if (!client.contains(area))
            faults.push_back(name + " reaches outside the window");
        for (const Shown& other : shown) {
            if (area.intersects(other.area))
                faults.push_back(name + " lies over " + other.name);
        }
        shown.push_back({name, area});
    }
    return faults;
}

std::vector<std::string> CheckTextRows(CLabelManager& manager, const std::string& windowName)
{
    std::vector<std::string> faults;
    if (!manager.GetOwner())
        return faults;
    manager.Invalidate(true);
    manager.DrawNow();
    ClientDC dc(manager.GetOwner());
    manager.PrepareDC(*dc);
    const plat::Mapping& mapping = dc->GetMapping();
    auto pixels = [&](const plat::Rect& logical) {
        const plat::Rect r = mapping.LPtoDP(logical).Normalized();
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    };
    const QRect client(QPoint(), manager.GetOwner()->GetClientSize());
    for (int i = 0; i < manager.GetLabelCount(); ++i) {
        auto* text = dynamic_cast<CTextLabel*>(manager.GetLabel(i));
        if (!text || !text->IsVisible() || text->GetTokenCount() == 0)
            continue;
        const plat::Rect r = text->GetRect(*dc);
        // What of the box a user sees: the part of it inside the window.
        const QRect box = pixels(r) & client;
        // The rows stand inside the margins, from the top down (the logical y axis points upwards).
        const QSize leftTop = mapping.HimetricToLogical(QSize(text->GetLeftMargin(), text->GetTopMargin()));
        const QSize rightBottom =
            mapping.HimetricToLogical(QSize(text->GetRightMargin(), text->GetBottomMargin()));
        const int left = r.left + leftTop.width();
        const int right = r.right - rightBottom.width();
        const int width = std::max(0, right - left);
        long long y = r.top - leftTop.height();
        const std::string name =
            windowName + " label " + std::to_string(i) + " (" + text->GetRuntimeClass()->name + ")";
        int rowStart = 0;
        for (int t = 0; t < text->GetTokenCount(); ++t) {
            if (!text->GetToken(t)->IsEndOfRow() && t + 1 < text->GetTokenCount())
                continue;
            // The row's whole text and its extent, as its tokens measure it.
            std::string row;
            long long rowWidth = 0;
            int rowHeight = 0;
            unsigned align = 0;
            for (int k = rowStart; k <= t; ++k) {
                CTextToken* token = text->GetToken(k);
                const QSize size = token->Measure(*dc, width);
                row += token->GetText();
                rowWidth += size.width();
                rowHeight = std::max(rowHeight, size.height());
                if (auto* cell = dynamic_cast<CRow*>(token))
                    align = cell->GetAlign();
            }
            rowStart = t + 1;
            long long x = left;
            if ((align & TA_CENTER) == TA_CENTER)
                x = (static_cast<long long>(left) + right - rowWidth) / 2;
            else if ((align & TA_CENTER) == TA_RIGHT)
                x = right - rowWidth;
            const plat::Rect logical{static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + rowWidth),
                                     static_cast<int>(y - rowHeight)};
            y -= rowHeight;
            QRect drawn = pixels(logical);
            if (drawn.isEmpty() || row.find_first_not_of(' ') == std::string::npos)
                continue;
            // A pixel of rounding between the measured text and the box made to its measure.
            const QRect room = box.adjusted(-1, -1, 1, 1);
            if (room.contains(drawn))
                continue;
            const bool unseen = !box.intersects(drawn);
            faults.push_back(name + " row \"" + row.substr(row.find_first_not_of(' ')) + "\" " +
                             (unseen ? "out of sight" : "cut") + ": " + std::to_string(drawn.width()) + "x" +
                             std::to_string(drawn.height()) + " at " + std::to_string(drawn.x()) + "," +
                             std::to_string(drawn.y()) + " in the box's shown " +
                             std::to_string(box.width()) + "x" + std::to_string(box.height()) + " at " +
                             std::to_string(box.x()) + "," + std::to_string(box.y()));
        }
    }
    return faults;
}

WarningCatcher::WarningCatcher()
{
    std::lock_guard lock(g_mutex);
    if (g_catchers++ == 0)
        g_previous = qInstallMessageHandler(Catch);
}

WarningCatcher::~WarningCatcher()
{
    std::lock_guard lock(g_mutex);
    if (--g_catchers == 0)
        qInstallMessageHandler(g_previous);
}

QStringList WarningCatcher::Take()
{
    std::lock_guard lock(g_mutex);
    QStringList warnings;
    warnings.swap(g_warnings);
    return warnings;
}

std::vector<std::string> CheckWindow(QWidget* window, QSize screen)
{
    std::vector<std::string> faults;
    const QSize minimum = window->layout() ? window->layout()->totalMinimumSize() : window->minimumSizeHint();
    if (window->width() < minimum.width() || window->height() < minimum.height())
        faults.push_back("window " + std::to_string(window->width()) + "x" +
                         std::to_string(window->height()) + " below its layout's minimum " +
                         std::to_string(minimum.width()) + "x" + std::to_string(minimum.height()));
    const QSize outer = window->isWindow() ? window->frameGeometry().size() : window->size();
    // On a scaled screen a window that fills the screen may round to one pixel more: its frame
    // margins and its size, whole device pixels each, round to logical pixels apart (two device
    // pixels of margin at 300 % make a logical pixel each side of a window 1278.67 pixels wide).
    const int rounding = window->devicePixelRatioF() == 1.0 ? 0 : 1;
    if (outer.width() > screen.width() + rounding || outer.height() > screen.height() + rounding)
        faults.push_back("window " + std::to_string(outer.width()) + "x" + std::to_string(outer.height()) +
                         " larger than the screen");
    CheckTree(window, screen, window, faults);
    CheckControlIds(window, faults);
    return faults;
}

QString PictureFolder(QSize screen)
{
    const QByteArray base = qgetenv("VAROSK_GALLERY_DIR");
    // The screen's name (<width>x<height>, with @<dpi> where it is scaled) where the test has one.
    const QByteArray named = qgetenv("VAROSK_GALLERY_SCREEN");
    const QString name = named.isEmpty() ? QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height())
                                         : QString::fromLocal8Bit(named);
    const QString folder =
        (base.isEmpty() ? QStringLiteral("gallery") : QString::fromLocal8Bit(base)) + "/" + name;
    QDir().mkpath(folder);
    return folder;
}

void SavePicture(QWidget* window, QSize screen, const std::string& name)
{
    QString file = QString::fromStdString(name);
    for (QChar& c : file) {
        if (!c.isLetterOrNumber() && c != '-' && c != '_' && c != '.')
            c = '_';
    }
    window->grab().save(PictureFolder(screen) + "/" + file + ".png");
}

std::string ClassName(const QWidget& widget)
{
    const char* mangled = typeid(widget).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

} // namespace gallery
