// The heat-transfer dialogs driven by their control ids: the templates dialog of a group (the tree
// of collections, the active collection, the item editors, duplicating and deleting collections,
// Cancel restoring the group), the cover dialogs and their table dialogs.

#include "tests/common/ModalScript.h"
#include "tests/dialogs/DialogTestSupport.h"

#include "conditions/Heat.h"
#include "dialogs/ZorTableEx.h"
#include "model/InfoLayout.h"
#include "platform/core/MessageBox.h"
#include "platform/core/SystemColors.h"
#include "thermal/HtcGroup.h"
#include "thermal/HtcItem.h"
#include "thermal/ui/DialogHTT.h"
#include "thermal/ui/DialogHTTStelmor.h"
#include "thermal/ui/DialogHTTTables.h"
#include "thermal/ui/Register.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using testsupport::ModalScript;

class HttDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { InstallThermalDialogs(); }
    void TearDown() override
    {
        CZorTableEx::SetPopupMenuSeam(nullptr);
        CHtcGroup::SetEditor(nullptr);
        GetHtcItemEditors() = HtcItemEditors();
        CInfoHtcStelmorItems::GetTableEditors() = CInfoHtcStelmorItems::TableEditors();
    }

    // Three collections of two cover items; the items' descriptions name them ("c<k>i<i>").
    static void FillGroup(CHtcGroup& group, int collections, int active)
    {
        group.SetCountInCollection(2);
        for (int k = 0; k < collections; ++k) {
            for (int i = 0; i < 2; ++i) {
                auto item = std::make_unique<CHtcGroupStelmorOpenCoverItem>();
                item->SetDescription("c" + std::to_string(k) + "i" + std::to_string(i));
                group.AddItem(std::move(item));
            }
        }
        group.SetActiveCollection(active);
    }
    static std::string Descriptions(const CHtcGroup& group)
    {
        std::string text;
        for (int i = 0; i < group.GetItemCount(); ++i)
            text += (i ? " " : "") + group.GetItem(i)->GetDescription();
        return text;
    }
    // Chooses the command from the next context menu and records the enabled states.
    void ChooseFromMenu(unsigned command)
    {
        CZorTableEx::SetPopupMenuSeam(
            [this, command](const plat::MenuItem&, const std::map<unsigned, bool>& enabled, QPoint) {
                menuStates = enabled;
                return enabled.at(command) ? command : 0u;
            });
    }

    std::map<unsigned, bool> menuStates;
};

CDialogHTTEx& Templates(plat::DialogBase& dialog)
{
    return dynamic_cast<CDialogHTTEx&>(dialog);
}

TEST_F(HttDialogsTest, TemplatesTreeShowsCollectionsAndChecksTheActiveOne)
{
    CHtcGroupEx group;
    FillGroup(group, 3, 1);
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        CDialogHTTEx& d = Templates(dialog);
        CZorTableEx& t = *d.GetTable();
        EXPECT_EQ(dialog.GetTemplateId(), 126u);
        EXPECT_EQ(t.GetItemText(0, 1), "Stelmor 1");
        EXPECT_EQ(t.GetItemText(0, 2), "Process setups");
        ASSERT_EQ(t.GetRowCount(), 10); // header, 3 × (collection + 2 items)
        for (int row : {1, 4, 7}) {
            auto* box = plat::DynamicDowncast<plat::GridBtnCell>(t.GetCell(row, 0));
            ASSERT_NE(box, nullptr) << row;
            EXPECT_EQ(box->GetDrawCtlState(0) == plat::DFCS_CHECKED, row == 4) << row;
            EXPECT_EQ(plat::DynamicDowncast<plat::GridTreeCell>(t.GetCell(row, 1))->level, 1);
        }
        EXPECT_EQ(t.GetItemText(2, 2), "Opened covers");
        EXPECT_EQ(t.GetItemFgColour(5, 2), plat::GetSysColor(COLOR_WINDOWTEXT));
        EXPECT_EQ(t.GetItemFgColour(2, 2), plat::GetSysColor(COLOR_GRAYTEXT));
        EXPECT_TRUE(t.GetItemState(2, 2) & plat::GVIS_READONLY);

        // The clicked item's description, on a grey background.
        d.OnTableClick(6, 2);
        EXPECT_EQ(dialog.GetDlgItemText(CDialogHTTEx::IDC_DESCRIPTION), "c1i1");
        EXPECT_EQ(t.GetItemBkColour(6, 2), RGB(192, 192, 192));
        d.OnTableClick(4, 2);
        EXPECT_EQ(dialog.GetDlgItemText(CDialogHTTEx::IDC_DESCRIPTION), "");

        // The kit toggles the third collection's box; it becomes the active one.
        plat::DynamicDowncast<plat::GridBtnCell>(t.GetCell(7, 0))->SetDrawCtlState(0, plat::DFCS_CHECKED);
        d.OnTableClick(7, 0);
        EXPECT_EQ(group.GetActiveCollection(), 2);
        EXPECT_EQ(plat::DynamicDowncast<plat::GridBtnCell>(t.GetCell(4, 0))->GetDrawCtlState(0), 0u);
        EXPECT_EQ(t.GetItemFgColour(8, 2), plat::GetSysColor(COLOR_WINDOWTEXT));
        EXPECT_EQ(t.GetItemFgColour(5, 2), plat::GetSysColor(COLOR_GRAYTEXT));
        // Unticking the active box keeps it the active one.
        plat::DynamicDowncast<plat::GridBtnCell>(t.GetCell(7, 0))->SetDrawCtlState(0, 0);
        d.OnTableClick(7, 0);
        EXPECT_EQ(group.GetActiveCollection(), 2);
        EXPECT_EQ(plat::DynamicDowncast<plat::GridBtnCell>(t.GetCell(7, 0))->GetDrawCtlState(0),
                  plat::DFCS_CHECKED);
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(group.Edit("Stelmor 1", nullptr), 1);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(group.GetActiveCollection(), 2);
}

TEST_F(HttDialogsTest, DeletingCollectionsMovesTheActiveIndex)
{
    struct Case {
        int active;
        int clickedRow; // a row of the collection to delete
        int activeAfter;
        const char* left;
    };
    const Case cases[] = {
        {0, 2, 0, "c1i0 c1i1 c2i0 c2i1"}, // the first, active: stays 0
        {2, 1, 1, "c1i0 c1i1 c2i0 c2i1"}, // one before the active one
        {1, 5, 0, "c0i0 c0i1 c2i0 c2i1"}, // the active one, not the first
        {0, 8, 0, "c0i0 c0i1 c1i0 c1i1"}, // one after the active one
    };
    for (const Case& c : cases) {
        CHtcGroupEx group;
        FillGroup(group, 3, c.active);
        ChooseFromMenu(CDialogHTTEx::ID_DELETE);
        ModalScript script;
        script.Then([&](plat::DialogBase& dialog) {
            Templates(dialog).OnTableContextMenu(c.clickedRow, QPoint());
            EXPECT_TRUE(menuStates[CDialogHTTEx::ID_DELETE]);
            EXPECT_EQ(Templates(dialog).GetTable()->GetRowCount(), 7);
            dialog.DispatchCommand(IDOK);
        });
        EXPECT_EQ(group.Edit("Stelmor 1", nullptr), 1);
        EXPECT_EQ(group.GetActiveCollection(), c.activeAfter) << c.clickedRow;
        EXPECT_EQ(Descriptions(group), c.left) << c.clickedRow;
    }
}

TEST_F(HttDialogsTest, OneCollectionGreysDeleteAndDuplicatesThenCancelRestores)
{
    CHtcGroupEx group;
    FillGroup(group, 1, 0);
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        CDialogHTTEx& d = Templates(dialog);
        ChooseFromMenu(CDialogHTTEx::ID_DELETE);
        d.OnTableContextMenu(2, QPoint());
        EXPECT_FALSE(menuStates[CDialogHTTEx::ID_DELETE]);
        dialog.DispatchCommand(CDialogHTTEx::ID_DELETE); // the command itself refuses too
        EXPECT_EQ(group.GetItemCount(), 2);

        ChooseFromMenu(CDialogHTTEx::ID_DUPLICATE);
        d.OnTableContextMenu(1, QPoint());
        EXPECT_EQ(group.GetCollectionCount(), 2);
        EXPECT_EQ(group.GetActiveCollection(), 0);
        EXPECT_EQ(d.GetTable()->GetRowCount(), 7);
        d.OnTableContextMenu(5, QPoint());
        EXPECT_TRUE(menuStates[CDialogHTTEx::ID_DELETE]);
        EXPECT_EQ(group.GetCollectionCount(), 3);
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(group.Edit("Stelmor 1", nullptr), 0);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(Descriptions(group), "c0i0 c0i1");
    EXPECT_EQ(group.GetActiveCollection(), 0);
}

TEST_F(HttDialogsTest, DoubleClickRunsTheHeatEditorAndGroupCancelUndoesIt)
{
    CHtcGroupEx group;
    group.SetCountInCollection(1);
    auto item = std::make_unique<CHtcGroupHeatItem>();
    auto heat = std::make_unique<CHeat>();
    heat->SetName("Water");
    item->SetHeat(std::move(heat));
    group.AddItem(std::move(item));
    group.SetActiveCollection(0);

    int editorRuns = 0;
    GetHtcItemEditors().heat = [&](CHtcGroupHeatItem& edited, QWidget* parent) {
        ++editorRuns;
        EXPECT_NE(parent, nullptr);
        edited.SetName("Water spray");
        return kHtcItemEditOk;
    };
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        CDialogHTTEx& d = Templates(dialog);
        d.OnTableDoubleClick(1, 2); // the collection row: no item
        EXPECT_EQ(editorRuns, 0);
        d.OnTableDoubleClick(2, 2);
        EXPECT_EQ(editorRuns, 1);
        EXPECT_EQ(d.GetTable()->GetItemText(2, 2), "Water spray");
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(group.Edit("Furnace", nullptr), 0);
    EXPECT_EQ(group.GetItem(0)->GetName(), "Water");
}

// --- cover dialogs ------------------------------------------------------------------------------

TEST_F(HttDialogsTest, CoverEmissivityBoundsAndOpenCoverAirSpeed)
{
    struct Case {
        const char* emissivity;
        const char* speed;
        int useTable;
        bool accepted;
        const char* message;
    };
    const Case cases[] = {
        {"0", "5", 0, true, ""},
        {"1", "5", 0, true, ""},
        {"1.01", "5", 0, false, "Emissivity is out of valid range <0.00-1.00> !"},
        {"-0.01", "5", 0, false, "Emissivity is out of valid range <0.00-1.00> !"},
        {"0.5", "-1", 0, false, "Air speed must be greater or equal zero!"},
        {"0.5", "-1", 1, true, ""},
    };
    for (const Case& c : cases) {
        CHtcGroupStelmorOpenCoverItem item;
        plat::MessageBoxRecorder boxes;
        ModalScript script;
        script.Then([&](plat::DialogBase& dialog) {
            EXPECT_EQ(dialog.GetTemplateId(), 1254u);
            dialog.SetDlgItemText(CDialogHTTStelmorBase::IDC_EMISSIVITY, c.emissivity);
            dialog.SetDlgItemText(CDialogHTTStelmorBase::IDC_AIR_SPEED, c.speed);
            dialog.SetDlgItemText(CDialogHTTStelmorBase::IDC_DESCRIPTION, "fans on");
            dialog.CheckDlgButton(CDialogHTTStelmorBase::IDC_USE_TABLE, c.useTable);
            dialog.DispatchCommand(CDialogHTTStelmorBase::IDC_USE_TABLE);
            EXPECT_EQ(dialog.Control(CDialogHTTStelmorBase::IDC_AIR_SPEED)->isEnabled(), c.useTable == 0);
            dialog.DispatchCommand(IDOK);
            if (dialog.isVisible())
                dialog.DispatchCommand(IDCANCEL);
        });
        const int result = item.Edit(nullptr);
        EXPECT_EQ(result == kHtcItemEditOk, c.accepted) << c.emissivity << " " << c.speed;
        if (c.accepted) {
            EXPECT_EQ(item.AirSpeed, std::stod(c.speed));
            EXPECT_EQ(item.UseTable, c.useTable);
            EXPECT_EQ(item.GetDescription(), "fans on");
            EXPECT_TRUE(boxes.Shown().empty());
        } else {
            EXPECT_EQ(item.AirSpeed, 20.0);
            EXPECT_EQ(item.GetDescription(), "");
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, c.message);
        }
    }
}

TEST_F(HttDialogsTest, ClosedCoverTableSwitchEnablesTheDefinitionButtonAndKeepsTheTemperature)
{
    CHtcGroupStelmorClosedCoverItem item;
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        EXPECT_EQ(dialog.GetTemplateId(), 1253u);
        EXPECT_FALSE(dialog.Control(CDialogHTTStelmorBase::IDC_AIR_TEMPERATURE_TABLE)->isEnabled());
        dialog.SetDlgItemText(CDialogHTTStelmorBase::IDC_AIR_TEMPERATURE, "35");
        dialog.CheckDlgButton(CDialogHTTStelmorBase::IDC_USE_TABLE, 1);
        dialog.DispatchCommand(CDialogHTTStelmorBase::IDC_USE_TABLE);
        EXPECT_TRUE(dialog.Control(CDialogHTTStelmorBase::IDC_AIR_TEMPERATURE_TABLE)->isEnabled());
        EXPECT_FALSE(dialog.Control(CDialogHTTStelmorBase::IDC_AIR_TEMPERATURE)->isEnabled());
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(item.Edit(nullptr), kHtcItemEditOk);
    EXPECT_EQ(item.AirTemperature, 35.0);
    EXPECT_EQ(item.UseAirTable, 1);
}

// --- table dialogs ------------------------------------------------------------------------------

template <class Row> CDialogHTTTable<Row>& TableDialog(plat::DialogBase& dialog)
{
    return dynamic_cast<CDialogHTTTable<Row>&>(dialog);
}

std::string FirstColumn(const CHtcGroupStelmorOpenCoverItem& item)
{
    std::string text;
    for (const SAirSpeedItem& row : item.GetAirItems())
        text += (text.empty() ? "" : " ") + std::to_string(static_cast<int>(row.FanIntensity));
    return text;
}

TEST_F(HttDialogsTest, AirSpeedTableRowCommandsAndIncreasingCheck)
{
    CHtcGroupStelmorOpenCoverItem item;
    plat::MessageBoxRecorder boxes;
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        auto& d = TableDialog<SAirSpeedItem>(dialog);
        CZorTableEx& t = *d.GetTable();
        EXPECT_EQ(dialog.GetTemplateId(), 1237u);
        ASSERT_NE(dialog.Control(1540), nullptr);
        EXPECT_EQ(t.GetItemText(0, 0), "Intensity\n[%]");
        EXPECT_EQ(t.GetItemText(2, 0), "100");

        ChooseFromMenu(CDialogHTTAirSpeedSetting::ID_DELETE_ROW);
        d.OnTableContextMenu(1, QPoint());
        EXPECT_FALSE(menuStates[CDialogHTTAirSpeedSetting::ID_DELETE_ROW]);
        EXPECT_FALSE(menuStates[CDialogHTTAirSpeedSetting::ID_INSERT_ROW]);
        ChooseFromMenu(CDialogHTTAirSpeedSetting::ID_ADD_ROW);
        d.OnTableContextMenu(1, QPoint());
        EXPECT_EQ(t.GetRowCount(), 4);
        ChooseFromMenu(CDialogHTTAirSpeedSetting::ID_DELETE_ROW);
        d.OnTableContextMenu(3, QPoint());
        EXPECT_TRUE(menuStates[CDialogHTTAirSpeedSetting::ID_DELETE_ROW]);
        EXPECT_EQ(t.GetRowCount(), 3);
        ChooseFromMenu(CDialogHTTAirSpeedSetting::ID_INSERT_ROW);
        d.OnTableContextMenu(2, QPoint());
        EXPECT_EQ(t.GetItemText(1, 0) + " " + t.GetItemText(2, 0) + " " + t.GetItemText(3, 0), "0 0 100");

        // 0, 50, 30 is refused; sorted it passes. 101 is refused by the cell.
        EXPECT_EQ(dlgtest::EditCell(t, 2, 0, "50"), "-");
        EXPECT_EQ(dlgtest::EditCell(t, 3, 0, "30"), "-");
        EXPECT_EQ(dlgtest::EditCell(t, 3, 1, "7.5"), "-");
        EXPECT_NE(dlgtest::EditCell(t, 3, 0, "101"), "-");
        dlgtest::CancelEditor(t);
        EXPECT_EQ(t.GetItemText(3, 0), "30");
        boxes.Clear();
        dialog.DispatchCommand(IDOK);
        ASSERT_TRUE(dialog.isVisible());
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, "Intenisty in table rows must be increasing!");
        ChooseFromMenu(CDialogHTTAirSpeedSetting::ID_SORT);
        d.OnTableContextMenu(1, QPoint());
        dialog.DispatchCommand(IDOK);
    });
    EXPECT_EQ(EditStelmorAirSpeedTable(&item, nullptr), IDOK);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(FirstColumn(item), "0 30 50");
    EXPECT_EQ(item.GetAirItems()[1].Speed, 7.5);
}

TEST_F(HttDialogsTest, SurfaceTableRangesEqualKeysAndCancelRestores)
{
    CHtcGroupStelmorClosedCoverItem item;
    plat::MessageBoxRecorder boxes;
    {
        ModalScript script;
        // The cover dialog opens the table (a nested modal loop answers it); OK there, then Cancel in
        // the cover dialog.
        script.Then([&](plat::DialogBase& cover) {
            ModalScript inner;
            inner.Then([&](plat::DialogBase& dialog) {
                auto& d = TableDialog<SAirSurfaceTemperItem>(dialog);
                CZorTableEx& t = *d.GetTable();
                EXPECT_EQ(dialog.GetTemplateId(), 1274u);
                EXPECT_NE(dlgtest::EditCell(t, 2, 0, "1501"), "-");
                dlgtest::CancelEditor(t);
                EXPECT_EQ(dlgtest::EditCell(t, 2, 0, "0"), "-"); // equal to the first row
                EXPECT_EQ(dlgtest::EditCell(t, 1, 1, "-40"), "-");
                boxes.Clear();
                dialog.DispatchCommand(IDOK);
                EXPECT_TRUE(boxes.Shown().empty());
            });
            cover.DispatchCommand(CDialogHTTStelmorBase::IDC_AIR_TEMPERATURE_TABLE);
            EXPECT_TRUE(inner.Done());
            EXPECT_EQ(item.GetAirSurfaceTemperItems()[0].AirTemperature, -40.0);
            cover.DispatchCommand(IDCANCEL);
        });
        EXPECT_EQ(item.Edit(nullptr), kHtcItemEditCancel);
        EXPECT_TRUE(script.Done());
        ASSERT_EQ(item.GetAirSurfaceTemperItems().size(), 2u);
        EXPECT_EQ(item.GetAirSurfaceTemperItems()[1].SurfaceTemperature, 100.0);
        EXPECT_EQ(item.GetAirSurfaceTemperItems()[0].AirTemperature, 0.0);
    }
    // The table alone: OK keeps the equal keys and the -40, Cancel keeps nothing.
    {
        ModalScript again;
        again.Then([&](plat::DialogBase& dialog) {
            CZorTableEx& t = *TableDialog<SAirSurfaceTemperItem>(dialog).GetTable();
            dlgtest::EditCell(t, 1, 1, "-40");
            dialog.DispatchCommand(IDCANCEL);
        });
        EXPECT_EQ(EditStelmorAirSurfaceTemperTable(&item, nullptr), IDCANCEL);
        EXPECT_EQ(item.GetAirSurfaceTemperItems()[0].AirTemperature, 0.0);
    }
    ModalScript third;
    third.Then([&](plat::DialogBase& dialog) {
        CZorTableEx& t = *TableDialog<SAirSurfaceTemperItem>(dialog).GetTable();
        EXPECT_EQ(dlgtest::EditCell(t, 1, 1, "-40"), "-");
        dialog.DispatchCommand(IDOK);
        for (const auto& box : boxes.Shown())
            ADD_FAILURE() << box.text;
    });
    EXPECT_EQ(CInfoHtcStelmorItems::GetTableEditors().airSurfaceTemperature(item), IDOK);
    EXPECT_EQ(item.GetAirSurfaceTemperItems()[0].AirTemperature, -40.0);
    EXPECT_TRUE(third.Done());
    EXPECT_EQ(third.Unexpected(), 0);
}

// --- the table dialogs' graph ----------------------------------------------------------------------

// Ink of a line of text in a picture of the graph window, as its outermost columns.
struct InkSpan {
    int left = -1;
    int right = -1;
    int Width() const { return left < 0 ? 0 : right - left + 1; }
};

bool IsDark(QRgb pixel)
{
    return qRed(pixel) < 128 && qGreen(pixel) < 128 && qBlue(pixel) < 128;
}

// The first and the last line of text inside the window's frame: the topmost and the bottommost
// band of rows with dark ink, leaving out the frame's own lines (rows or columns dark over most of
// their length).
std::pair<InkSpan, InkSpan> OuterTextLines(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<bool> frameColumn(w, false);
    for (int x = 0; x < w; ++x) {
        int dark = 0;
        for (int y = 0; y < h; ++y)
            dark += IsDark(image.pixel(x, y));
        frameColumn[x] = dark > h / 2;
    }
    std::vector<InkSpan> rows(h);
    for (int y = 0; y < h; ++y) {
        int dark = 0;
        InkSpan span;
        for (int x = 0; x < w; ++x) {
            if (frameColumn[x] || !IsDark(image.pixel(x, y)))
                continue;
            ++dark;
            if (span.left < 0)
                span.left = x;
            span.right = x;
        }
        if (dark <= w / 2)
            rows[y] = span;
    }
    auto band = [&](int from, int step) {
        int y = from;
        while (y >= 0 && y < h && rows[y].left < 0)
            y += step;
        InkSpan line;
        for (; y >= 0 && y < h && rows[y].left >= 0; y += step) {
            line.left = line.left < 0 ? rows[y].left : std::min(line.left, rows[y].left);
            line.right = std::max(line.right, rows[y].right);
        }
        return line;
    };
    return {band(0, 1), band(h - 1, -1)};
}

TEST_F(HttDialogsTest, SurfaceTableGraphShowsBothAxisTitlesWhole)
{
    // The graph as the dialog opens, and again in a dialog three times as wide, where each title
    // has room to spare in its half of the chart: the same font draws both, so a whole title has
    // the same ink. ctest runs this on screens at 100 %, 150 % and 300 %.
    CHtcGroupStelmorClosedCoverItem item;
    ModalScript script;
    script.Then([&](plat::DialogBase& dialog) {
        QWidget* graph = dialog.Control(1627);
        ASSERT_NE(graph, nullptr);
        QApplication::processEvents();
        const QImage opened = graph->grab().toImage();
        dialog.resize(dialog.width() * 3, dialog.height());
        QApplication::processEvents();
        const QImage wide = graph->grab().toImage();
        ASSERT_GT(wide.width(), 2 * opened.width());
        const auto [yTitle, xTitle] = OuterTextLines(opened);
        const auto [yWhole, xWhole] = OuterTextLines(wide);
        ASSERT_GT(xWhole.Width(), 0);
        ASSERT_GT(yWhole.Width(), 0);
        EXPECT_NEAR(xTitle.Width(), xWhole.Width(), 1) << "Surface temperature [°C]";
        EXPECT_NEAR(yTitle.Width(), yWhole.Width(), 1) << "Air temperature [°C]";
        EXPECT_GT(xTitle.left, 0);
        EXPECT_GT(yTitle.left, 0);
        dialog.DispatchCommand(IDCANCEL);
    });
    EXPECT_EQ(EditStelmorAirSurfaceTemperTable(&item, nullptr), IDCANCEL);
    EXPECT_TRUE(script.Done());
}

} // namespace
