// The gallery's checker looks inside tables and at the sizes of controls: a table's cell control
// that reaches out of its cell or cuts its caption, up-down arrows taller than their edit, and OK,
// Cancel or Apply stretched across their row are each named in a small window broken on purpose.

#include "tests/gallery/GalleryChecks.h"
#include "tests/gallery/FaultList.h"

#include "platform/core/PlatformTypes.h"
#include "platform/ui/DialogBase.h"
#include "platform/ui/Grid.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/UpDown.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using gallery_test::All;
using gallery_test::Names;

// A dialog of 300 by 200 pixels, built by the case and shown.
struct Broken {
    const char* name;
    std::function<void(plat::DialogBase& window)> build;
    const char* fault; // a part of the fault the checker must name
};

// A grid of one header row and two rows whose cell (1, 1) holds one control of the type given.
plat::Grid* ButtonGrid(QWidget& window, unsigned type, const std::string& caption)
{
    auto* grid = new plat::Grid(&window);
    grid->SetColumnCount(2);
    grid->SetRowCount(3);
    grid->SetFixedRowCount(1);
    grid->SetItemText(0, 0, "Name");
    grid->SetItemText(0, 1, "Do");
    grid->SetCellType(1, 1, plat::GridBtnCell::Class());
    plat::DynamicDowncast<plat::GridBtnCell>(grid->GetCell(1, 1))->SetupBtns(0, type, 0, 15, caption);
    grid->setGeometry(10, 10, 280, 180);
    return grid;
}

TEST(GalleryCellChecks, EachBrokenWindowIsNamedWithItsFault)
{
    const QSize screen(800, 600);
    const Broken cases[] = {
        {"cell button cut by its column",
         [](plat::DialogBase& window) {
             plat::Grid* grid = ButtonGrid(window, plat::DFCS_BUTTONPUSH, "Modify");
             grid->SetColumnWidth(1, 30);
         },
         "cell button \"Modify\" cut"},
        {"cell button cut by its row",
         [](plat::DialogBase& window) {
             plat::Grid* grid = ButtonGrid(window, plat::DFCS_BUTTONPUSH, "Modify");
             grid->AutoSizeColumn(1);
             grid->SetRowHeight(1, 10);
         },
         "cell button \"Modify\" cut"},
        {"cell check box beyond its column",
         [](plat::DialogBase& window) {
             plat::Grid* grid = ButtonGrid(window, plat::DFCS_BUTTONCHECK, "");
             grid->SetColumnWidth(1, 6);
         },
         "cell control reaches outside its cell"},
        {"up-down taller than its edit",
         [](plat::DialogBase& window) {
             (new QLineEdit("12.5", &window))->setGeometry(10, 10, 80, 24);
             (new plat::UpDown(&window))->setGeometry(92, 0, 16, 60);
         },
         "up-down 60 px tall beside an edit of 24 px"},
        {"OK stretched across its row",
         [](plat::DialogBase& window) {
             window.AddControl(IDOK, new QPushButton("OK", &window))->setGeometry(10, 150, 280, 30);
         },
         "dialog button wider than twice its size hint"},
        {"Apply stretched across its row",
         [](plat::DialogBase& window) {
             window.AddControl(ID_APPLY_NOW, new QPushButton("Apply", &window))
                 ->setGeometry(10, 150, 280, 30);
         },
         "dialog button wider than twice its size hint"},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        plat::DialogBase window;
        window.resize(300, 200);
        c.build(window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const std::vector<std::string> faults = gallery::CheckWindow(&window, screen);
        EXPECT_TRUE(Names(faults, c.fault)) << "expected \"" << c.fault << "\" among:" << All(faults);
    }
}

// Laid out by the kit, the same controls raise none of these faults.
TEST(GalleryCellChecks, ControlsLaidOutByTheKitHaveNoFault)
{
    plat::DialogBase window;
    auto* column = new QVBoxLayout(&window);
    plat::Grid* grid = ButtonGrid(window, plat::DFCS_BUTTONPUSH, "Modify the section");
    grid->SetCellType(2, 1, plat::GridBtnCell::Class());
    plat::DynamicDowncast<plat::GridBtnCell>(grid->GetCell(2, 1))
        ->SetupBtns(0, plat::DFCS_BUTTONCHECK, 0, 15, "");
    grid->AutoSize();
    column->addWidget(grid);
    auto* row = new QGridLayout;
    row->addWidget(new QLineEdit("12.5", &window), 0, 0);
    row->addWidget(new plat::UpDown(&window), 0, 1);
    row->setRowMinimumHeight(0, 80);
    column->addLayout(row);
    auto* buttons = new QHBoxLayout;
    column->addLayout(buttons);
    window.AddOkCancelButtons(buttons);
    window.resize(700, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const std::vector<std::string> faults = gallery::CheckWindow(&window, QSize(1280, 800));
    for (const char* fault : {"cell control", "cell button", "up-down", "dialog button wider"})
        EXPECT_FALSE(Names(faults, fault)) << fault << " among:" << All(faults);
}

} // namespace
