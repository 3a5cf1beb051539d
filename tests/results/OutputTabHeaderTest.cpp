// The header of the per-pass table: every line of every column's header shows whole, in a window
// as wide as on a 1024 x 768 screen, and wrapped between words in a window too narrow for it.

#include "ResultsTestSupport.h"

#include "results/OutputTabView.h"

#include "process/OutputTabViewArgs.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QWidget>

using namespace proctest;

namespace {

COutputTabViewArgs::SItem Pass(int pass)
{
    COutputTabViewArgs::SItem item;
    item.millKind = COutputTabViewArgs::kContinuousPass;
    item.passNumber = pass;
    item.stand = pass;
    item.millNumber = 1;
    item.strain = 0.27;
    item.accumulatedStrain = 0.27;
    item.strainRate = 0.43;
    item.temperature = 1145.0;
    item.activationEnergy = 284.64378;
    item.zenerHollomon = 1.4e10;
    item.recrystallisedFraction = 47.2;
    item.residualStrain = 0.15;
    item.grainSize = 319.0;
    item.grownGrainSize = 229.0;
    return item;
}

// The header lines (as the header shows them) that their column cuts, with the style's text margins.
std::vector<std::string> CutHeaderLines(const CTableCtrlEx& table)
{
    std::vector<std::string> cut;
    const QHeaderView* header = table.horizontalHeader();
    const QFontMetrics metrics(header->font());
    const int margin = 2 * (table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1);
    for (int col = 0; col < table.GetColumnCount(); ++col) {
        const QString text = table.model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        for (const QString& line : text.split(QChar('\n'))) {
            if (metrics.horizontalAdvance(line) + margin > header->sectionSize(col))
                cut.push_back(line.toStdString() + " in " + std::to_string(header->sectionSize(col)) + " px");
        }
    }
    return cut;
}

} // namespace

TEST(OutputTabHeaderTest, EveryHeaderLineShowsWholeOrWrapped)
{
    struct Case {
        int width;
        bool wrapped;
    };
    // 824 pixels: the window of a 1024 x 768 screen.
    for (const Case c : {Case{824, false}, Case{520, true}}) {
        SCOPED_TRACE(c.width);
        CZorDoc doc;
        doc.SetAutoDelete(false);
        for (int pass = 1; pass <= 3; ++pass)
            doc.GetOutputTabViewArgs()->Add(Pass(pass));
        QWidget parent;
        parent.resize(c.width, 430);
        auto* view = new COutputTabView;
        ASSERT_TRUE(view->Create(&parent));
        view->GetWidget()->resize(c.width, 430);
        doc.AddView(view);
        view->OnInitialUpdate();
        view->OnSize(c.width, 430);
        CTableCtrlEx& table = *view->GetTableCtrl();
        EXPECT_EQ(std::vector<std::string>(), CutHeaderLines(table));
        int total = 0;
        for (int col = 0; col < table.GetColumnCount(); ++col)
            total += table.GetColumnWidth(col);
        EXPECT_EQ(TableClientWidth(table), total);
        const std::string last = table.GetItemText(0, 4);
        if (c.wrapped) {
            // More lines than the three of the resources, and a header row tall enough for them.
            EXPECT_GT(std::count(last.begin(), last.end(), '\n'), 2) << last;
            const int lines = static_cast<int>(std::count(last.begin(), last.end(), '\n')) + 1;
            EXPECT_GE(table.GetRowHeight(0),
                      lines * QFontMetrics(table.horizontalHeader()->font()).lineSpacing());
        } else {
            // The texts as the resources give them, spaces and all.
            EXPECT_EQ("Strain [-]\nEffective Strain [-]\nStrain Rate  [1/s]", table.GetItemText(0, 1));
            EXPECT_EQ("GAMA Grain (average) [micorns]\nGAMA Grain (after growth) [microns]\nPrecipitation",
                      last);
            EXPECT_EQ(65, table.GetRowHeight(0));
        }
        // Wider again: the header's own lines come back.
        view->GetWidget()->resize(1600, 430);
        view->OnSize(1600, 430);
        EXPECT_EQ("GAMA Grain (average) [micorns]\nGAMA Grain (after growth) [microns]\nPrecipitation",
                  table.GetItemText(0, 4));
        view->DestroyWindow();
    }
}
