// The graph property sheet and its pages, driven by control id on the offscreen platform: the
// panel's commands open the real sheet on a working copy, and the test works it before OK, Apply
// or Cancel.

#include "GraphUiTestSupport.h"

#include "graph/Axis.h"
#include "graph/Graph.h"
#include "graph/GraphSubSet.h"
#include "graph/LineChart.h"
#include "graph/ui/AxisPage.h"
#include "graph/ui/ChartDialogs.h"
#include "graph/ui/GraphSheetRunner.h"
#include "graph/ui/GraphSheets.h"
#include "graph/ui/GridPages.h"
#include "graph/ui/LabelWnd.h"
#include "graph/ui/Legend.h"
#include "graph/ui/TitlesPage.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/CommonDialogs.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace gui_test;

namespace {

struct PanelWindow {
    PanelWindow()
    {
        set = LineSet({25, 50, 75}).release();
        panel = window.Add(std::make_unique<C2DLabel>(&window.manager, set));
        panel->SetPosition(0, 0, 2000, -2000);
        panel->SetUseProfileFont(false);
        panel->OnInitialUpdate();
        window.owner.Redraw();
    }
    C2DGraphSubSet* Subset() const { return set->GetSubSet(0); }

    Window window{QSize(800, 600)};
    C2DGraphSet* set = nullptr;
    C2DLabel* panel = nullptr;
};

// Answers sheet requests with the real sheet, shown without waiting; the script works it and
// ends it (or not: then Cancel).
class LiveSheet {
public:
    using Script = std::function<void(C2DPropertySheet& sheet, GraphSheetRequest& request)>;
    explicit LiveSheet(Script script) : m_script(std::move(script))
    {
        m_previous = SetGraphSheetHandler([this](C2DLabelRoot& label, GraphSheetRequest& request) {
            C2DPropertySheet sheet(IDS_PROPERTIES, nullptr,
                                   request.kind == GraphSheetRequest::SubSet ? request.page : 0);
            sheet.SetGraphSet(request.set);
            sheet.SetWorkingCopy(request.workingCopy);
            sheet.SetRedrawWindow(label.GetManager()->GetOwner());
            const auto pages = AddGraphSheetPages(sheet, request);
            sheet.Create();
            ++runs;
            m_script(sheet, request);
            return sheet.GetResult() == IDOK ? IDOK : IDCANCEL;
        });
    }
    ~LiveSheet() { SetGraphSheetHandler(std::move(m_previous)); }
    int runs = 0;

private:
    Script m_script;
    GraphSheetHandler m_previous;
};

template <class T> T* Page(C2DPropertySheet& sheet, int index)
{
    return dynamic_cast<T*>(sheet.GetPage(index));
}

void Type(plat::DialogBase& page, unsigned id, const std::string& text)
{
    auto* edit = page.ControlAs<QLineEdit>(id);
    edit->setFocus();
    edit->setText(QString::fromStdString(text));
    // Focus leaving the edit.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(edit, &out);
}

void Click(plat::DialogBase& page, unsigned id)
{
    // A sheet taller than the test's small screen scrolls its pages: the control is scrolled into
    // view first, as a user would.
    QWidget* control = page.Control(id);
    for (QWidget* up = control->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up))
            area->ensureWidgetVisible(control, 0, 0);
    }
    // A check box takes clicks on its box and its text only, not on the rest of its width.
    QPoint at = control->rect().center();
    if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control))
        at.setX(control->height() / 2);
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, at);
}

void Choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

} // namespace

TEST(GraphSheet, TitlesOkApplyThenCancelAndPreview)
{
    PanelWindow w;
    LiveSheet live([](C2DPropertySheet& sheet, GraphSheetRequest& request) {
        ASSERT_EQ(sheet.GetPageCount(), 2);
        auto* titles = Page<C2DTitlesPropertyPage>(sheet, 0);
        auto* preview = Page<C2DPreviewPropertyPage>(sheet, 1);
        ASSERT_TRUE(titles && preview);
        titles->SetDlgItemText(IDC_TITLE_TEXT, "Cooling");
        EXPECT_EQ(request.workingCopy->GetTitle(), "Cooling");
        Choose(titles->ControlAs<QComboBox>(IDC_TITLE_ALIGN), 1);
        EXPECT_EQ(request.workingCopy->GetTitleAlign(), static_cast<unsigned>(TA_RIGHT));
        // The preview shows the copy, locked, with every behaviour bit.
        sheet.SetActivePage(1);
        C2DLabel* label = preview->GetPreview()->GetGraphLabel();
        EXPECT_EQ(label->GetData(), request.workingCopy);
        EXPECT_EQ(label->GetBehaviour(), -1);
        EXPECT_TRUE(preview->GetPreview()->GetLabelManager()->IsLayoutLocked());
        // The preview window is as large as its template's 238 x 213 dialog units of the page's font.
        const QSize units = preview->MapDialogUnits(238, 213);
        EXPECT_GE(preview->GetPreview()->width(), units.width());
        EXPECT_GE(preview->GetPreview()->height(), units.height());
        sheet.DispatchCommand(IDOK);
    });
    w.panel->OnTitles();
    EXPECT_EQ(live.runs, 1);
    EXPECT_EQ(w.set->GetTitle(), "Cooling");
    EXPECT_EQ(w.set->GetTitleAlign(), static_cast<unsigned>(TA_RIGHT));
    EXPECT_TRUE(w.window.manager.IsModified());

    // Apply then Cancel keeps what was applied.
    LiveSheet again([](C2DPropertySheet& sheet, GraphSheetRequest&) {
        auto* titles = Page<C2DTitlesPropertyPage>(sheet, 0);
        titles->SetDlgItemText(IDC_SUBTITLE_TEXT, "Applied");
        ASSERT_TRUE(sheet.Control(ID_APPLY_NOW)->isEnabled());
        QTest::mouseClick(sheet.Control(ID_APPLY_NOW), Qt::LeftButton);
        EXPECT_FALSE(sheet.Control(ID_APPLY_NOW)->isEnabled());
        titles->SetDlgItemText(IDC_SUBTITLE_TEXT, "Dropped");
        sheet.DispatchCommand(IDCANCEL);
    });
    w.panel->OnTitles();
    EXPECT_EQ(w.set->GetSubTitle(), "Applied");
}

TEST(GraphSheet, TitleFontPointsAndCancel)
{
    PanelWindow w;
    w.set->GetTitleFont().lfHeight = 10;
    plat::CommonDialogRecorder dialogs;
    LiveSheet live([&](C2DPropertySheet& sheet, GraphSheetRequest& request) {
        auto* titles = Page<C2DTitlesPropertyPage>(sheet, 0);
        Click(*titles, IDC_TITLE_FONT); // cancelled
        EXPECT_EQ(titles->GetTitle().font.lfHeight, 10);
        const int dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].font.lfHeight, PointsToDialogHeight(10, dpi));
        EXPECT_EQ(dialogs.Shown()[0].color, request.workingCopy->GetTitleColor());
        // OK on the size shown keeps 10 points (the exact conversion back does not shrink it).
        dialogs.AnswerFont(dialogs.Shown()[0].font, RGB(255, 0, 0));
        Click(*titles, IDC_TITLE_FONT);
        EXPECT_EQ(request.workingCopy->GetTitleColor(), RGB(255, 0, 0));
        EXPECT_EQ(request.workingCopy->GetTitleFont().lfHeight, 10);
        LOGFONT bigger = dialogs.Shown()[0].font;
        bigger.lfHeight = PointsToDialogHeight(16, dpi);
        dialogs.AnswerFont(bigger, RGB(255, 0, 0));
        Click(*titles, IDC_TITLE_FONT);
        EXPECT_EQ(request.workingCopy->GetTitleFont().lfHeight, 16);
        sheet.DispatchCommand(IDOK);
    });
    w.panel->OnTitles();
    EXPECT_EQ(w.set->GetTitleFont().lfHeight, 16);
}

TEST(GraphSheet, AxisPageLogMinimumAndRanges)
{
    PanelWindow w;
    w.Subset()->SetAxisMin(10.0);
    plat::MessageBoxRecorder boxes;
    LiveSheet live([&](C2DPropertySheet& sheet, GraphSheetRequest& request) {
        ASSERT_EQ(sheet.GetPageCount(), 3); // axis, graphs, preview
        auto* axis = Page<C2DAxisPropertyPage>(sheet, 0);
        ASSERT_NE(axis, nullptr);
        EXPECT_EQ(axis->GetDlgItemText(IDC_AXIS_TEXT), "Temperature");
        EXPECT_EQ(axis->GetDlgItemText(IDC_MAIN_OUTSIDE), "Outside"); // a Y axis keeps its texts
        ASSERT_TRUE(axis->Control(IDC_SCALE_LOG10)->isEnabled());
        Click(*axis, IDC_SCALE_LOG10);
        EXPECT_EQ(request.workingSubSet->GetAxis()->GetScaling(), 1);
        EXPECT_EQ(axis->GetDlgItemText(IDC_AXIS_MIN), "10"); // normal numbering shows data values
        // The minimum is fixed: its edit is open; a minimum of 0 is refused on a log scale.
        EXPECT_EQ(axis->IsDlgButtonChecked(IDC_AXIS_AUTO_MIN), 0);
        ASSERT_TRUE(axis->Control(IDC_AXIS_MIN)->isEnabled());
        Type(*axis, IDC_AXIS_MIN, "0");
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Minimum must be positive."});
        EXPECT_EQ(axis->GetDlgItemText(IDC_AXIS_MIN), "10");
        // Minimum above maximum is refused, equal accepted.
        Type(*axis, IDC_AXIS_MIN, "500");
        EXPECT_EQ(boxes.Texts().back(), "Minimum must be smaller than maximum.");
        Type(*axis, IDC_AXIS_MIN, "100");
        EXPECT_DOUBLE_EQ(request.workingSubSet->GetAxis()->GetMin(), 100.0);
        EXPECT_EQ(boxes.Shown().size(), 2u);
        // Decimal places outside 0..15.
        Click(*axis, IDC_FORMAT_FIXED);
        EXPECT_EQ(axis->GetDlgItemText(IDC_DEC_PLACES), "2");
        EXPECT_EQ(request.workingSubSet->GetAxis()->GetDecPlaceCount(), 2);
        Type(*axis, IDC_DEC_PLACES, "16");
        EXPECT_EQ(boxes.Texts().back(), "Number of decimal places must be in range <0, 15>.");
        EXPECT_EQ(axis->GetDlgItemText(IDC_DEC_PLACES), "2");
        sheet.DispatchCommand(IDOK);
    });
    w.panel->OnYAxes();
    EXPECT_EQ(live.runs, 1);
    EXPECT_EQ(w.Subset()->GetAxis()->GetScaling(), 1);
    EXPECT_DOUBLE_EQ(w.Subset()->GetAxisMin(), 100.0);
    EXPECT_TRUE(w.Subset()->IsAxisMinFixed());
}

TEST(GraphSheet, XAxisPageRelabelsTheMarksAndLogNeedsAPositiveMinimum)
{
    PanelWindow w; // X from 0: no logarithm
    LiveSheet live([](C2DPropertySheet& sheet, GraphSheetRequest&) {
        auto* axis = Page<C2DAxisPropertyPage>(sheet, 0);
        EXPECT_EQ(axis->GetPageTitle(), "X-Axis");
        EXPECT_EQ(axis->GetDlgItemText(IDC_MAIN_OUTSIDE), "Down");
        EXPECT_EQ(axis->GetDlgItemText(IDC_AUX_INSIDE), "Up");
        EXPECT_FALSE(axis->Control(IDC_SCALE_LOG10)->isEnabled());
        EXPECT_FALSE(axis->Control(IDC_SCALE_LN)->isEnabled());
    });
    w.panel->OnXAxis();
    EXPECT_EQ(live.runs, 1);
}

TEST(GraphSheet, GridPageStylesColoursAndPositions)
{
    EXPECT_EQ(PenStyleToIndex(PS_DOT), 1);
    EXPECT_EQ(PenStyleToIndex(PS_DASH), 2);
    EXPECT_EQ(PenStyleToIndex(7), -1);
    EXPECT_EQ(IndexToPenStyle(9), PS_SOLID);

    PanelWindow w;
    w.set->SetXMainGridPenStyle(PS_DOT);
    w.Subset()->SetAxisMainGridPenStyle(PS_DOT);
    w.Subset()->GetAxis()->SetAuxGridColor(RGB(1, 2, 3)); // not shared with the X axis
    w.set->GetXAxis()->SetCheckPtColor(RGB(10, 20, 30));  // not in the grey list
    w.Subset()->GetAxis()->SetCheckPtColor(RGB(10, 20, 30));
    LiveSheet live([](C2DPropertySheet& sheet, GraphSheetRequest& request) {
        auto* grid = Page<C2DGridPropertyPage>(sheet, 0);
        auto* style = grid->ControlAs<CLineStyleComboBox>(IDC_MAIN_GRID_STYLE);
        EXPECT_EQ(style->GetCurSel(), 1);
        EXPECT_EQ(style->GetLBText(1), "Dotted");
        EXPECT_EQ(grid->ControlAs<CColorComboBox>(IDC_AUX_GRID_COLOR)->GetCurSel(), -1);
        auto* check = grid->ControlAs<CColorComboBox>(IDC_CHECK_POINT_COLOR);
        EXPECT_EQ(check->GetCurSel(), 0);
        EXPECT_EQ(check->GetLBText(0), "custom");
        // Only the top-left position holds a subset.
        EXPECT_TRUE(grid->Control(IDC_MAIN_GRID_X + 1)->isEnabled());
        EXPECT_FALSE(grid->Control(IDC_MAIN_GRID_X + 2)->isEnabled());
        // A grey for the auxiliary grid goes to every axis.
        auto* aux = grid->ControlAs<CColorComboBox>(IDC_AUX_GRID_COLOR);
        Choose(aux, 2);
        EXPECT_EQ(request.workingCopy->GetXAxis()->GetAuxGridColor(), RGB(64, 64, 64));
        EXPECT_EQ(request.workingSubSet, nullptr);
        EXPECT_EQ(request.workingCopy->GetSubSet(0)->GetAxis()->GetAuxGridColor(), RGB(64, 64, 64));
        EXPECT_EQ(aux->GetCurSel(), 2);
        Click(*grid, IDC_AUX_GRID_X + 1);
        EXPECT_TRUE(request.workingCopy->GetSubSet(0)->GetAxisAuxGrid());
        sheet.DispatchCommand(IDOK);
    });
    w.panel->OnGrid();
    EXPECT_EQ(w.Subset()->GetAxis()->GetAuxGridColor(), RGB(64, 64, 64));
}

TEST(GraphSheet, AxesLayoutAssignToAnOccupiedPositionListsThePrevious)
{
    PanelWindow w;
    C2DGraphSubSet* loose = sets_test::AddSubSet(*w.set, -1, true);
    loose->SetAxisText("Pressure|[MPa]");
    LiveSheet live([](C2DPropertySheet& sheet, GraphSheetRequest& request) {
        auto* layout = Page<C2DAxesLayoutPage>(sheet, 0);
        auto* top = layout->ControlAs<QListWidget>(IDC_LAYOUT_TOP_LIST);
        EXPECT_EQ(layout->GetDlgItemText(IDC_LAYOUT_TOP_LEFT), "Temperature");
        EXPECT_EQ(layout->GetDlgItemText(IDC_LAYOUT_TOP_LEFT + 1), "free");
        ASSERT_EQ(top->count(), 1);
        EXPECT_FALSE(layout->Control(IDC_ASSIGN_TOP_LEFT)->isEnabled());
        EXPECT_FALSE(layout->Control(IDC_FREE_TOP_RIGHT)->isEnabled());
        top->setCurrentRow(0);
        EXPECT_TRUE(layout->Control(IDC_ASSIGN_TOP_LEFT)->isEnabled());
        Click(*layout, IDC_ASSIGN_TOP_LEFT);
        EXPECT_EQ(layout->GetDlgItemText(IDC_LAYOUT_TOP_LEFT), "Pressure");
        ASSERT_EQ(top->count(), 1);
        EXPECT_EQ(top->item(0)->text().toStdString(), "Temperature");
        EXPECT_TRUE(top->item(0)->isSelected());
        Click(*layout, IDC_MOVE_DOWN);
        EXPECT_EQ(top->count(), 0);
        EXPECT_EQ(layout->ControlAs<QListWidget>(IDC_LAYOUT_BOTTOM_LIST)->count(), 1);
        EXPECT_EQ(request.workingCopy->GetTopLeftSubSet()->GetAxisQuantity(), "Pressure");
        sheet.DispatchCommand(IDOK);
    });
    w.panel->OnAxesLayout();
    ASSERT_NE(w.set->GetTopLeftSubSet(), nullptr);
    EXPECT_EQ(w.set->GetTopLeftSubSet()->GetAxisQuantity(), "Pressure");
}

TEST(GraphSheet, GraphsPageSelectionCustomEntriesAndHiding)
{
    PanelWindow w;
    w.Subset()->GetGraph(0)->SetColor(RGB(255, 0, 0));
    w.Subset()->GetGraph(1)->SetColor(RGB(1, 2, 3)); // not a standard colour
    w.Subset()->GetGraph(2)->SetInteractive(false);
    w.Subset()->GetGraph(1)->SetSelected(true);
    plat::CommonDialogRecorder dialogs;
    LiveSheet live([&](C2DPropertySheet& sheet, GraphSheetRequest& request) {
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        auto* graphs = Page<C2DGraphsPropertyPage>(sheet, 1);
        ASSERT_NE(graphs, nullptr);
        auto* list = graphs->ControlAs<QTreeWidget>(IDC_GRAPH_LIST);
        ASSERT_EQ(list->topLevelItemCount(), 2); // the non-interactive graph is not listed
        auto* color = graphs->ControlAs<CColorComboBox>(IDC_GRAPH_COLOR);
        EXPECT_EQ(color->GetLBText(0), "custom");
        EXPECT_EQ(color->GetCurSel(), 0);
        EXPECT_EQ(graphs->GetDlgItemText(IDC_GRAPH_TITLE), "Graph 2");
        EXPECT_TRUE(graphs->GetLineDialog()->isVisibleTo(graphs));

        // Cancelling the colour dialog changes nothing and shows the custom entry again.
        Choose(color, color->count() - 1);
        EXPECT_EQ(request.workingSubSet->GetGraph(1)->GetColor(nullptr, true), RGB(1, 2, 3));
        EXPECT_EQ(color->GetCurSel(), 0);

        // Another selection drops the custom entry.
        list->topLevelItem(1)->setSelected(false);
        list->topLevelItem(0)->setSelected(true);
        EXPECT_EQ(color->GetLBText(0), "black");
        EXPECT_EQ(color->GetLBText(color->GetCurSel()), "red");
        EXPECT_TRUE(request.workingSubSet->GetGraph(0)->IsSelected());
        EXPECT_FALSE(request.workingSubSet->GetGraph(1)->IsSelected());

        // Both: multiple selection; unchecking hides the graph in the copy.
        list->topLevelItem(1)->setSelected(true);
        EXPECT_EQ(graphs->GetDlgItemText(IDC_GRAPH_TITLE), "Multiple selection");
        EXPECT_EQ(color->GetCurSel(), -1);
        list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        EXPECT_TRUE(request.workingSubSet->GetGraph(0)->IsHidden());
        Choose(graphs->ControlAs<CLineThicknessComboBox>(IDC_GRAPH_THICKNESS), 2);
        EXPECT_EQ(request.workingSubSet->GetGraph(1)->GetPenWidth(), 50);
        EXPECT_TRUE(graphs->IsModified());

        // Nothing selected.
        list->clearSelection();
        EXPECT_EQ(graphs->GetDlgItemText(IDC_GRAPH_TITLE), "No selection");
        EXPECT_FALSE(graphs->Control(IDC_GRAPH_COLOR)->isEnabled());
        EXPECT_FALSE(graphs->GetLineDialog()->isVisibleTo(graphs));
        sheet.DispatchCommand(IDOK);
    });
    w.panel->OnProperties();
    EXPECT_EQ(live.runs, 1);
    EXPECT_TRUE(w.Subset()->GetGraph(0)->IsHidden());
    EXPECT_EQ(w.Subset()->GetGraph(1)->GetPenWidth(), 50);
}

namespace {

// Whether any pixel of the rectangle is dark (a drawn line or text).
bool AnyDark(const QImage& image, const QRect& rect)
{
    for (int y = std::max(0, rect.top()); y <= std::min(image.height() - 1, rect.bottom()); ++y)
        for (int x = std::max(0, rect.left()); x <= std::min(image.width() - 1, rect.right()); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

} // namespace

TEST(GraphSheetPreviews, AxisTicksFollowTheMarkTypeAndShortPreviewsStayEmpty)
{
    PanelWindow w;
    w.set->GetXAxis()->SetMainMarkType(1); // "Down"
    w.set->GetXAxis()->SetAuxMarkType(1);
    LiveSheet live([](C2DPropertySheet& sheet, GraphSheetRequest&) {
        auto* axis = Page<C2DAxisPropertyPage>(sheet, 0);
        QWidget* preview = axis->Control(IDC_AXIS_PREVIEW);
        preview->resize(200, 60);
        const QImage image = preview->grab().toImage();
        const int dpi = preview->logicalDpiX();
        // The first tick: half of n x 500 HIMETRIC left of the middle.
        const int width = 200 * 2540 / dpi;
        const int n = static_cast<int>(0.9 * width) / 500;
        const int x = (width / 2 - n * 500 / 2) * dpi / 2540;
        EXPECT_TRUE(AnyDark(image, QRect(x - 2, 32, 5, 3)));  // below the line
        EXPECT_FALSE(AnyDark(image, QRect(x - 2, 24, 5, 4))); // nothing above it
        // Under 1112 HIMETRIC in the drawn direction: the background only.
        preview->setMinimumSize(0, 0);
        preview->resize(40, 60);
        EXPECT_FALSE(AnyDark(preview->grab().toImage(), QRect(0, 0, 40, 60)));
    });
    w.panel->OnXAxis();
    EXPECT_EQ(live.runs, 1);
}

TEST(GraphSheetPreviews, TitlesStartAQuarterOfTheirHeightDown)
{
    EXPECT_EQ(AlignToIndex(TA_CENTER), 2);
    EXPECT_EQ(AlignToIndex(TA_RIGHT), 1);
    EXPECT_EQ(IndexToAlign(2), static_cast<unsigned>(TA_CENTER));
    PanelWindow w;
    w.set->SetTitle("");
    w.set->SetSubTitle("");
    LiveSheet live([](C2DPropertySheet& sheet, GraphSheetRequest&) {
        auto* titles = Page<C2DTitlesPropertyPage>(sheet, 0);
        QWidget* preview = titles->GetPreview();
        preview->resize(240, 80);
        EXPECT_FALSE(AnyDark(preview->grab().toImage(), QRect(0, 0, 240, 80))); // both empty
        titles->SetDlgItemText(IDC_SUBTITLE_TEXT, "Subtitle");
        const QImage image = preview->grab().toImage();
        const int h =
            std::abs(PointsToDialogHeight(titles->GetSubTitle().font.lfHeight, preview->logicalDpiY()));
        EXPECT_TRUE(AnyDark(image, QRect(0, 0, 240, 80)));
        EXPECT_FALSE(AnyDark(image, QRect(0, 0, 240, h / 4))); // nothing above a quarter of its height
    });
    w.panel->OnTitles();
    EXPECT_EQ(live.runs, 1);
}

// A centred title wider than the preview is cut at a word and marked, as the chart shows it: its
// start stands where the shortened line starts, never cut off at both edges of the box.
TEST(GraphSheetPreviews, ATitleWiderThanThePreviewIsCutAtAWord)
{
    PanelWindow w;
    w.set->SetSubTitle("");
    w.set->SetTitleAlign(TA_CENTER);
    LiveSheet live([](C2DPropertySheet& sheet, GraphSheetRequest&) {
        auto* titles = Page<C2DTitlesPropertyPage>(sheet, 0);
        QWidget* preview = titles->GetPreview();
        preview->setMinimumSize(0, 0);
        preview->resize(240, 80);
        titles->SetDlgItemText(IDC_TITLE_TEXT, "Time - Temperature curves - Head, edge of loops, and more");
        const QImage image = preview->grab().toImage();
        // The edges of the box hold nothing: the line is narrower than the box.
        EXPECT_FALSE(AnyDark(image, QRect(0, 0, 2, 80)));
        EXPECT_FALSE(AnyDark(image, QRect(238, 0, 2, 80)));
        EXPECT_TRUE(AnyDark(image, QRect(0, 0, 240, 80)));
    });
    w.panel->OnTitles();
    EXPECT_EQ(live.runs, 1);
}

// The preview lays a title out in the title's own direction, as the window, the sheet's Preview tab
// and the print do: a title that starts with Hebrew runs right to left, so with left alignment its
// Latin word stands first from the left, where that word alone would stand.
TEST(GraphSheetPreviews, TitlesRunInTheirOwnDirection)
{
    PanelWindow w;
    w.set->SetSubTitle("");
    w.set->SetTitleAlign(TA_LEFT);
    LiveSheet live([](C2DPropertySheet& sheet, GraphSheetRequest&) {
        auto* titles = Page<C2DTitlesPropertyPage>(sheet, 0);
        QWidget* preview = titles->GetPreview();
        preview->resize(300, 80);
        const QString latin = QStringLiteral("MMMMMMMM");
        titles->SetDlgItemText(IDC_TITLE_TEXT, latin.toStdString());
        const QImage alone = preview->grab().toImage();
        titles->SetDlgItemText(IDC_TITLE_TEXT, "\u05E9\u05DC\u05D5\u05DD " + latin.toStdString());
        const QImage mixed = preview->grab().toImage();
        const int first = QFontMetrics(preview->font()).horizontalAdvance(QStringLiteral("MMM"));
        ASSERT_TRUE(AnyDark(alone, QRect(0, 0, first, 80)));
        EXPECT_EQ(mixed.copy(0, 0, first, 80), alone.copy(0, 0, first, 80));
    });
    w.panel->OnTitles();
    EXPECT_EQ(live.runs, 1);
}
