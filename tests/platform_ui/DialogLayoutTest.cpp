// How a dialog of the kit is laid out and sized: its bottom row under any layout, dialog units, the
// size it opens with, and content that needs more room than the screen has.

#include "platform/ui/DialogBase.h"
#include "platform/ui/PropertySheet.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

enum class Kind { None, Column, Row, Grid, Form, Stack };

const char* Name(Kind kind)
{
    switch (kind) {
    case Kind::None:
        return "no layout";
    case Kind::Column:
        return "column";
    case Kind::Row:
        return "row";
    case Kind::Grid:
        return "grid";
    case Kind::Form:
        return "form";
    case Kind::Stack:
        return "stack";
    }
    return "";
}

// A dialog whose content (one widget of the given minimum size) sits in a layout of the kind, with
// OK and Cancel added under it as the dialogs of the program add them.
class KindDialog : public plat::DialogBase {
public:
    KindDialog(Kind kind, QSize least)
    {
        content = new QLabel("content", this);
        content->setMinimumSize(least);
        switch (kind) {
        case Kind::None:
            content->move(0, 0);
            break;
        case Kind::Column:
            (new QVBoxLayout(this))->addWidget(content);
            break;
        case Kind::Row:
            (new QHBoxLayout(this))->addWidget(content);
            break;
        case Kind::Grid: {
            auto* grid = new QGridLayout(this);
            grid->addWidget(content, 0, 0);
            grid->addWidget(new QLabel("beside", this), 0, 1);
            break;
        }
        case Kind::Form:
            (new QFormLayout(this))->addRow("Label", content);
            break;
        case Kind::Stack:
            (new QStackedLayout(this))->addWidget(content);
            break;
        }
        AddOkCancelButtons();
    }
    QLabel* content;
};

QRect InDialog(const QWidget* dialog, const QWidget* widget)
{
    return QRect(widget->mapTo(dialog, QPoint(0, 0)), widget->size());
}

bool Reachable(QWidget* dialog, QWidget* widget)
{
    QWidget* hit = dialog->childAt(widget->mapTo(dialog, widget->rect().center()));
    return hit == widget || (hit && widget->isAncestorOf(hit));
}

void ShowAndSettle(QWidget* dialog)
{
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QApplication::processEvents();
}

QSize Room()
{
    return plat::DialogBase::RoomOnScreen(*QGuiApplication::primaryScreen());
}

TEST(DialogLayout, TheBottomRowGoesUnderTheContentOfEveryLayoutKind)
{
    for (Kind kind : {Kind::None, Kind::Column, Kind::Row, Kind::Grid, Kind::Form, Kind::Stack}) {
        SCOPED_TRACE(Name(kind));
        KindDialog dialog(kind, QSize(120, 60));
        ASSERT_NE(dialog.GetBottomRow(), nullptr);
        ShowAndSettle(&dialog);
        QWidget* ok = dialog.Control(IDOK);
        QWidget* cancel = dialog.Control(IDCANCEL);
        ASSERT_TRUE(ok && cancel);
        EXPECT_TRUE(ok->isVisible() && cancel->isVisible());
        EXPECT_GE(dialog.GetBottomRow()->indexOf(ok), 0);
        for (QWidget* button : {ok, cancel}) {
            EXPECT_TRUE(dialog.rect().contains(InDialog(&dialog, button))) << button->geometry().y();
            EXPECT_TRUE(Reachable(&dialog, button));
            if (kind != Kind::None) {
                EXPECT_GE(InDialog(&dialog, button).top(), InDialog(&dialog, dialog.content).bottom());
            }
        }
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_EQ(dialog.result(), IDCANCEL);
    }
}

TEST(DialogLayout, DialogUnitsFollowTheFont)
{
    plat::DialogBase dialog;
    QFont font = dialog.font();
    font.setPixelSize(12);
    dialog.setFont(font);
    const QFontMetrics metrics(font);
    // Four units across make an average letter, eight down a line of text.
    const QSize letter = dialog.MapDialogUnits(4, 8);
    EXPECT_NEAR(letter.width(), metrics.averageCharWidth(), 1);
    EXPECT_EQ(letter.height(), metrics.height());
    EXPECT_EQ(dialog.MapDialogUnits(0, 0), QSize(0, 0));
    const QSize wide = dialog.MapDialogUnits(400, 80);
    EXPECT_NEAR(wide.width(), 100 * letter.width(), 50);
    EXPECT_EQ(wide.height(), 10 * metrics.height());

    font.setPixelSize(24);
    dialog.setFont(font);
    const QSize larger = dialog.MapDialogUnits(400, 80);
    EXPECT_GT(larger.width(), wide.width() * 3 / 2);
    EXPECT_GT(larger.height(), wide.height() * 3 / 2);
}

TEST(DialogLayout, TheOpeningSizeIsTheLargestOfTemplateContentAndCodeWithinTheScreen)
{
    struct Case {
        const char* name;
        QSize content; // the content's minimum
        QSize units;   // the template's size in dialog units (empty: none)
        QSize code;    // the size the code set before showing (empty: none)
    };
    const QSize room = Room();
    plat::DialogBase probe;
    const Case cases[] = {
        {"template wins", QSize(40, 20), QSize(200, 120), QSize()},
        {"content wins", QSize(500, 300), QSize(40, 30), QSize()},
        {"code wins", QSize(40, 20), QSize(40, 30), QSize(450, 350)},
        {"template larger than the screen", QSize(40, 20), QSize(4000, 3000), QSize()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KindDialog dialog(Kind::Column, c.content);
        if (!c.units.isEmpty())
            dialog.SetDialogUnitSize(c.units.width(), c.units.height());
        if (!c.code.isEmpty())
            dialog.resize(c.code);
        const QSize units =
            c.units.isEmpty() ? QSize() : dialog.MapDialogUnits(c.units.width(), c.units.height());
        const QSize wanted = dialog.sizeHint().expandedTo(units).expandedTo(c.code).boundedTo(room);
        ShowAndSettle(&dialog);
        EXPECT_EQ(dialog.size(), wanted);
        EXPECT_LE(dialog.width(), room.width());
        EXPECT_LE(dialog.height(), room.height());
    }
}

// Content taller and wider than the screen scrolls; the buttons stay on screen, in reach, and the
// whole content can be scrolled into view.
TEST(DialogLayout, ContentLargerThanTheScreenScrollsAndTheButtonsStayInReach)
{
    const QSize room = Room();
    for (Kind kind : {Kind::Column, Kind::Row, Kind::Grid, Kind::Form, Kind::Stack}) {
        for (QSize least : {QSize(200, room.height() + 300), QSize(room.width() + 300, 200),
                            QSize(room.width() + 300, room.height() + 300)}) {
            SCOPED_TRACE(std::string(Name(kind)) + " " + std::to_string(least.width()) + "x" +
                         std::to_string(least.height()));
            KindDialog dialog(kind, least);
            ShowAndSettle(&dialog);
            EXPECT_LE(dialog.width(), room.width());
            EXPECT_LE(dialog.height(), room.height());
            for (unsigned id : {IDOK, IDCANCEL}) {
                QWidget* button = dialog.Control(id);
                ASSERT_NE(button, nullptr);
                EXPECT_TRUE(dialog.rect().contains(InDialog(&dialog, button)));
                EXPECT_TRUE(Reachable(&dialog, button)) << id;
            }
            auto* area = dialog.findChild<QScrollArea*>();
            ASSERT_NE(area, nullptr);
            EXPECT_TRUE(area->widget()->isAncestorOf(dialog.content));
            EXPECT_FALSE(area->widget()->isAncestorOf(dialog.Control(IDOK)));
            // Scrolled to its end, the content's far corner comes into view.
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
            const QPoint corner =
                dialog.content->mapTo(area->viewport(), dialog.content->rect().bottomRight());
            EXPECT_TRUE(area->viewport()->rect().adjusted(-12, -12, 12, 12).contains(corner))
                << corner.x() << "," << corner.y();
            QTest::mouseClick(dialog.Control(IDOK), Qt::LeftButton);
            EXPECT_EQ(dialog.result(), IDOK);
        }
    }
}

// A dialog that builds its own button row in its layout (a column with a button before OK and
// Cancel, or a grid with a row of its own) and hands it to AddOkCancelButtons.
class OwnRowDialog : public plat::DialogBase {
public:
    OwnRowDialog(Kind kind, QSize least)
    {
        content = new QLabel("content", this);
        content->setMinimumSize(least);
        auto* row = new QHBoxLayout;
        if (kind == Kind::Grid) {
            auto* grid = new QGridLayout(this);
            grid->addWidget(content, 0, 0);
            grid->addWidget(new QLabel("beside", this), 0, 1);
            grid->addLayout(row, 1, 0, 1, 2);
        } else {
            auto* column = new QVBoxLayout(this);
            column->addWidget(content);
            row->addWidget(new QPushButton("Defaults", this));
            row->addStretch();
            column->addLayout(row);
        }
        AddOkCancelButtons(row);
        this->row = row;
    }
    QLabel* content;
    QLayout* row;
};

TEST(DialogLayout, AnOwnButtonRowStaysInViewWhenTheContentScrolls)
{
    const QSize room = Room();
    for (Kind kind : {Kind::Column, Kind::Grid}) {
        SCOPED_TRACE(Name(kind));
        OwnRowDialog dialog(kind, QSize(300, room.height() + 200));
        EXPECT_EQ(dialog.GetBottomRow(), dialog.row);
        ShowAndSettle(&dialog);
        EXPECT_LE(dialog.height(), room.height());
        auto* area = dialog.findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->widget()->isAncestorOf(dialog.content));
        for (unsigned id : {IDOK, IDCANCEL}) {
            QWidget* button = dialog.Control(id);
            ASSERT_NE(button, nullptr);
            EXPECT_FALSE(area->widget()->isAncestorOf(button)) << id;
            EXPECT_TRUE(dialog.rect().contains(InDialog(&dialog, button))) << id;
            EXPECT_TRUE(Reachable(&dialog, button)) << id;
        }
        QTest::mouseClick(dialog.Control(IDCANCEL), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), IDCANCEL);
    }
}

// However wide the dialog, OK and Cancel keep the width of their text, at the end of the row.
TEST(DialogLayout, OkAndCancelKeepTheirNaturalSize)
{
    for (Kind kind : {Kind::Column, Kind::Grid}) {
        SCOPED_TRACE(Name(kind));
        OwnRowDialog dialog(kind, QSize(100, 60));
        dialog.resize(700, 300);
        ShowAndSettle(&dialog);
        for (unsigned id : {IDOK, IDCANCEL}) {
            QWidget* button = dialog.Control(id);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->width(), button->sizeHint().width()) << id;
        }
        EXPECT_GT(InDialog(&dialog, dialog.Control(IDCANCEL)).right(), dialog.width() - 40);
    }
}

TEST(DialogLayout, ContentThatFitsDoesNotScroll)
{
    KindDialog dialog(Kind::Grid, QSize(300, 200));
    ShowAndSettle(&dialog);
    EXPECT_EQ(dialog.findChild<QScrollArea*>(), nullptr);
}

// A sheet whose page is taller than the screen scrolls its pages only: the tabs and the buttons stay.
TEST(DialogLayout, ASheetScrollsItsPagesAndKeepsItsTabsAndButtons)
{
    const QSize room = Room();
    for (bool wizard : {false, true}) {
        SCOPED_TRACE(wizard ? "wizard" : "sheet");
        plat::PropertyPage page;
        page.SetPageTitle("Tall");
        auto* column = new QVBoxLayout(&page);
        auto* tall = new QLabel("tall", &page);
        tall->setMinimumSize(300, room.height() + 200);
        column->addWidget(tall);
        plat::PropertyPage other;
        other.SetPageTitle("Other");
        plat::PropertySheet sheet("Sheet");
        sheet.AddPage(&page);
        sheet.AddPage(&other);
        if (wizard)
            sheet.SetWizardMode();
        sheet.Create();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        QApplication::processEvents();
        EXPECT_LE(sheet.height(), room.height());
        for (unsigned id : {wizard ? ID_WIZNEXT : unsigned(IDOK), unsigned(IDCANCEL)}) {
            QWidget* button = sheet.Control(id);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(Reachable(&sheet, button)) << id;
        }
        auto* area = sheet.findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->widget()->isAncestorOf(&page));
        EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
        // The pages still change inside the scrolled part.
        if (!wizard) {
            ASSERT_TRUE(sheet.SetActivePage(1));
            EXPECT_TRUE(other.isVisible());
        }
        sheet.EndDialog(IDCANCEL);
    }
}

// Pages of a sheet that scrolls: each opens at its top, and a short page scrolls no further than
// its own content needs.
TEST(DialogLayout, EachScrolledPageOpensAtItsTopAndScrollsOnlyForItsOwnContent)
{
    const QSize room = Room();
    for (bool wizard : {false, true}) {
        SCOPED_TRACE(wizard ? "wizard" : "sheet");
        plat::PropertyPage pages[3];
        const int heights[] = {room.height() + 200, room.height() + 400, 80};
        for (int i = 0; i < 3; ++i) {
            pages[i].SetPageTitle("Page " + std::to_string(i));
            auto* column = new QVBoxLayout(&pages[i]);
            auto* label = new QLabel("content", &pages[i]);
            label->setMinimumSize(300, heights[i]);
            column->addWidget(label);
        }
        plat::PropertySheet sheet("Sheet");
        for (plat::PropertyPage& page : pages)
            sheet.AddPage(&page);
        if (wizard)
            sheet.SetWizardMode();
        sheet.Create();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        QApplication::processEvents();
        auto* area = sheet.findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        QScrollBar* bar = area->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        const int firstEnd = bar->maximum();
        bar->setValue(bar->maximum());
        // The next page opens at its top, and can be scrolled to its own end.
        if (wizard)
            sheet.DispatchCommand(ID_WIZNEXT);
        else
            ASSERT_TRUE(sheet.SetActivePage(1));
        QApplication::processEvents();
        EXPECT_EQ(bar->value(), 0);
        EXPECT_GT(bar->maximum(), firstEnd);
        bar->setValue(bar->maximum());
        const QPoint end = pages[1].mapTo(area->viewport(), QPoint(0, pages[1].height() - 1));
        EXPECT_LE(end.y(), area->viewport()->height() + 12);
        // The short page does not scroll into the room of the tall ones.
        if (wizard)
            sheet.DispatchCommand(ID_WIZNEXT);
        else
            ASSERT_TRUE(sheet.SetActivePage(2));
        QApplication::processEvents();
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(bar->maximum(), 0);
        sheet.EndDialog(IDCANCEL);
    }
}

} // namespace
