// Text labels: the size from margins and rows, the layout of rows, paragraphs that wrap, the
// "Label" menu.

#include "GraphUiTestSupport.h"

#include "graph/ui/GraphMenus.h"
#include "graph/ui/TextLabel.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <functional>

using namespace gui_test;

namespace {

// A token of a fixed size that records where it is drawn.
class RecordingToken : public CTextToken {
public:
    RecordingToken(QSize size, bool endOfRow, bool wrapping = false)
        : CTextToken("", nullptr, 0, endOfRow), size(size), wrapping(wrapping)
    {
    }
    bool IsWrapping() const override { return wrapping; }
    QSize Measure(plat::DC&, int) override { return size; }
    void Draw(plat::DC&, const plat::Rect& rect) override { drawn.push_back(rect); }

    QSize size;
    bool wrapping;
    std::vector<plat::Rect> drawn;
};

LOGFONT Arial(int points)
{
    LOGFONT font;
    font.lfHeight = points;
    font.lfWeight = FW_NORMAL;
    plat::SetFaceName(font, "Arial");
    return font;
}

} // namespace

TEST(TextLabelSize, MarginsAndRowsMakeTheContent)
{
    Window window; // 5 logical units a pixel across, 6.67 down
    auto* label = window.Add(std::make_unique<CTextLabel>(&window.manager));
    label->SetTop(0);
    label->SetLeft(0);
    ClientDC dc(&window.owner);
    window.manager.PrepareDC(*dc);
    // No tokens: the margins alone, 4 mm by 4 mm (15 pixels at 96 dpi).
    EXPECT_EQ(label->GetContentSize(*dc), QSize(75, 100));

    auto* a = new RecordingToken(QSize(100, 50), false);
    auto* b = new RecordingToken(QSize(60, 20), true);
    auto* c = new RecordingToken(QSize(30, 10), true);
    auto* after = new RecordingToken(QSize(500, 500), false); // after the last end of row
    for (CTextToken* token : std::initializer_list<CTextToken*>{a, b, c, after})
        label->AddToken(std::unique_ptr<CTextToken>(token));
    EXPECT_EQ(label->GetContentSize(*dc), QSize(75 + 160, 100 + 50 + 10));

    // The rows from the top-left of the content: the tall first token sets the row height, a token
    // that ends its row reaches the right edge. The margins come off as the content size adds them,
    // so the label as wide as its content holds its widest row exactly. The token after the last
    // row cannot show whole in the label and is left out.
    label->DrawContents(*dc);
    const plat::Rect r = label->GetRect(*dc);
    const int left = r.left + 40;   // the left margin: 200 HIMETRIC, 8 pixels
    const int top = r.top - 53;     // the top margin
    const int right = r.right - 35; // what the two margins (15 pixels) leave of the left one
    ASSERT_EQ(a->drawn.size(), 1u);
    EXPECT_EQ(a->drawn[0], (plat::Rect{left, top, left + 100, top - 50}));
    EXPECT_EQ(b->drawn[0], (plat::Rect{left + 100, top, right, top - 50}));
    EXPECT_EQ(right - left, 160);
    EXPECT_EQ(c->drawn[0], (plat::Rect{left, top - 50, right, top - 60}));
    EXPECT_TRUE(after->drawn.empty());

    // A label cut shorter than its rows draws the rows that show whole only; one reaching past the
    // window's edge draws its rows up to the edge, and no token that starts beyond it.
    for (auto* token : {a, b, c})
        token->drawn.clear();
    label->SetPosition(1900, 0, 2200, -(53 + 50 + 5));
    label->DrawContents(*dc);
    ASSERT_EQ(a->drawn.size(), 1u);
    EXPECT_EQ(a->drawn[0], (plat::Rect{1940, -53, 2000, -103}));
    EXPECT_TRUE(b->drawn.empty());
    EXPECT_TRUE(c->drawn.empty());
}

// A row wider than the room it has shows whole where it fits, else with the blanks between its
// columns closed up, then without its indent, else up to the last word that fits with an ellipsis
// after it, else the ellipsis alone, and nothing where not even that fits: never a number cut short
// ("Re = 3" for "Re = 315").
TEST(TextLabelLayout, ARowTooWideIsCutAtAWordWithAnEllipsis)
{
    Window window(QSize(800, 600));
    ClientDC dc(&window.owner);
    window.manager.PrepareDC(*dc);
    const LOGFONT font = Arial(10);
    const std::string text = "    Re          =   315 MPa  ";
    CRow row(text, &font);
    const LOGFONT old = dc->SelectFont(*row.CreateFont(*dc));
    auto width = [&](const std::string& s) { return dc->GetTextExtent(s).width(); };
    const std::string mark = "\u2026";
    const std::string closed = "    Re = 315 MPa";
    const std::string unindented = "Re = 315 MPa";
    const struct {
        int room;
        std::string shown;
    } cases[] = {
        {width(text) + 10, text},
        {width(text), text},
        {width(text) - 1, closed},
        {width(closed), closed},
        {width(closed) - 1, unindented},
        {width(unindented), unindented},
        {width(unindented) - 1, "Re = 315 " + mark},
        {width("Re = 315 " + mark), "Re = 315 " + mark},
        {width("Re = 31"), "Re = " + mark},
        {width(mark), mark},
        {width(mark) - 1, ""},
        {0, ""},
        {-5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        EXPECT_EQ(CRow::FitText(*dc, text, c.room), c.shown);
    }
    EXPECT_EQ(CRow::FitText(*dc, "315", width("31")), mark);
    dc->SelectFont(old);
}

namespace {

// The texts a label draws into a picture of the size, in drawing order, after `place` has placed it
// in the picture's context.
// The texts a picture in SVG writes, in order.
std::vector<std::string> SvgTexts(const QByteArray& svg)
{
    static const QRegularExpression text(QStringLiteral("<text[^>]*>([^<]*)</text>"));
    std::vector<std::string> texts;
    for (auto it = text.globalMatch(QString::fromUtf8(svg)); it.hasNext();)
        texts.push_back(it.next().captured(1).toStdString());
    return texts;
}

std::vector<std::string> DrawnTexts(CLabelManager& manager, CLabel& label, QSize size,
                                    const std::function<void(plat::DC&)>& place)
{
    QByteArray svg;
    QBuffer buffer(&svg);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    {
        QPainter painter(&generator);
        plat::DC dc(painter);
        manager.PrepareDC(dc, plat::Rect{0, 0, size.width(), size.height()});
        place(dc);
        label.DrawContents(dc);
    }
    return SvgTexts(svg);
}

} // namespace

// A box too short for its rows draws those that show whole, and its last line shown ends with an
// ellipsis that tells rows follow, as a row cut short does: a heading left alone never reads as a
// whole box. The mark goes after the line's last word where it fits, else the line is cut at a
// word to make room for it. A box that holds every row shows no mark.
TEST(TextLabelLayout, ABoxShorterThanItsRowsMarksThatRowsFollow)
{
    const QSize size(800, 600);
    Window window(size);
    auto* label = window.Add(std::make_unique<CTextLabel>(&window.manager));
    LOGFONT bold = Arial(10);
    bold.lfWeight = FW_BOLD;
    const LOGFONT font = Arial(10);
    label->AddToken(std::make_unique<CRow>("Final properties", &bold, RGB(255, 0, 0), TA_CENTER));
    label->AddToken(std::make_unique<CRow>("Temperatures", &font));
    label->AddToken(std::make_unique<CRow>("Ac3 = 870.0 \u00b0C    ", &font));
    label->AddToken(std::make_unique<CRow>("Structure", &font));
    const std::string mark = "\u2026";
    const struct {
        const char* name;
        bool narrow; // as wide as the heading
        int rows;    // the rows the box has room for, and half a row more
        std::vector<std::string> shown;
    } cases[] = {
        {"the heading alone", false, 1, {"Final properties " + mark}},
        {"the heading and one row", false, 2, {"Final properties", "Temperatures " + mark}},
        {"a row ending in blanks last",
         false,
         3,
         {"Final properties", "Temperatures", "Ac3 = 870.0 \u00b0C " + mark}},
        {"every row", false, 4, {"Final properties", "Temperatures", "Ac3 = 870.0 \u00b0C    ", "Structure"}},
        {"the heading alone, narrow", true, 1, {"Final " + mark}},
        {"no row", false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto place = [&](plat::DC& dc) {
            const int row = label->GetToken(0)->Measure(dc, 0).height();
            ASSERT_EQ(label->GetToken(1)->Measure(dc, 0).height(), row);
            const QSize margins = dc.GetMapping().HimetricToLogical(QSize(400, 200));
            const int heading = label->GetToken(0)->Measure(dc, 0).width();
            label->SetPosition(0, 0, c.narrow ? margins.width() + heading + 2 : 1000,
                               -(margins.height() + c.rows * row + row / 2));
        };
        EXPECT_EQ(DrawnTexts(window.manager, *label, size, place), c.shown);
    }
}

// A page shows a box as its window does: the rows the window shows, the last one cut at a word and
// marked as the window has it, and no row the window leaves out, however much room the page
// would give the box.
TEST(TextLabelLayout, APageShowsTheRowsTheWindowShows)
{
    const QSize size(800, 600);
    Window window(size);
    auto* label = window.Add(std::make_unique<CTextLabel>(&window.manager));
    const LOGFONT font = Arial(10);
    for (const char* row : {"Final properties", "Ac3 = 870.0 and a tail of words", "Structure", "Ferrite"})
        label->AddToken(std::make_unique<CRow>(row, &font));
    {
        // As wide as the heading, and two rows and a half high.
        ClientDC dc(&window.owner);
        window.manager.PrepareDC(*dc);
        const int row = label->GetToken(0)->Measure(*dc, 0).height();
        const QSize margins = dc->GetMapping().HimetricToLogical(QSize(400, 400));
        const int heading = label->GetToken(0)->Measure(*dc, 0).width();
        label->SetPosition(100, -100, 100 + margins.width() + heading + 2,
                           -100 - (margins.height() + 5 * row / 2));
    }
    auto texts = [&](QSize pixels, int dpi, bool printing) {
        QByteArray svg;
        QBuffer buffer(&svg);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(pixels);
        generator.setResolution(dpi);
        {
            QPainter painter(&generator);
            plat::DC dc(painter);
            dc.SetPrinting(printing);
            window.manager.Draw(dc);
        }
        return SvgTexts(svg);
    };
    const std::vector<std::string> shown = texts(size, window.owner.image.logicalDpiY(), false);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Final properties");
    EXPECT_NE(shown[1].find("\u2026"), std::string::npos) << shown[1];
    EXPECT_EQ(texts(QSize(2480, 3508), 300, true), shown); // A4 at 300 dpi
}

TEST(TextLabelLayout, CentredRowsAndWrappingParagraphs)
{
    Window window(QSize(800, 600));
    auto* label = window.Add(std::make_unique<CTextLabel>(&window.manager));
    label->SetPosition(0, 0, 2000, -1000);
    LOGFONT font = Arial(12);
    label->AddToken(std::make_unique<CRow>("Centre", &font, RGB(255, 0, 0), TA_CENTER, true));
    window.owner.Redraw();
    // The red text lies around the middle of the label (column 400), in the first row.
    int minX = 800, maxX = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 800; ++x)
            if (qRed(window.owner.image.pixel(x, y)) > 200 && qGreen(window.owner.image.pixel(x, y)) < 100) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    ASSERT_LT(minX, maxX);
    EXPECT_NEAR((minX + maxX) / 2.0, 400.0, 3.0);

    // Width 0: every word on a line of its own, as wide as the longest word.
    ClientDC dc(&window.owner);
    window.manager.PrepareDC(*dc);
    CParagraph paragraph("one three two", &font);
    const QSize stacked = paragraph.Measure(*dc, 0);
    CParagraph single("three", &font);
    const QSize word = single.Measure(*dc, 0);
    EXPECT_EQ(stacked.width(), word.width());
    EXPECT_NEAR(stacked.height(), 3 * word.height(), 3);
    EXPECT_TRUE(paragraph.IsWrapping());
    EXPECT_EQ(paragraph.Measure(*dc, 2000).height(), word.height()); // one line when there is room
    CParagraph plain("one three two", &font, 0, DT_SINGLELINE);
    EXPECT_FALSE(plain.IsWrapping());
}

TEST(TextLabelMenu, SizeChecksAndTheSharedMenu)
{
    EXPECT_FALSE(CTextLabel::IsMenuLoaded());
    Window window;
    auto* label = window.Add(std::make_unique<CTextLabel>(&window.manager));
    EXPECT_TRUE(CTextLabel::IsMenuLoaded());
    label->SetPosition(0, 0, 1000, -1000);
    label->FreeBottom();
    window.owner.Mouse(WM_MOUSEMOVE, 50, 5); // the label is as high as its margins: 15 pixels
    EXPECT_EQ(window.owner.Mouse(WM_RBUTTONUP, 50, 5), 1);
    ASSERT_EQ(window.owner.popups.size(), 1u);
    const PopupMenuRequest& menu = window.owner.popups[0];
    EXPECT_EQ(menu.popup, &GraphMenuTable(IDR_LABEL_MENU).items[0]);
    EXPECT_EQ(menu.screenPoint, QPoint(150, 55));
    EXPECT_EQ(menu.checked, (std::set<unsigned>{ID_LABEL_AUTOHEIGHT}));
    // The menu's commands reach the selected label.
    ASSERT_TRUE(RunCommand(window.manager, ID_LABEL_AUTOHEIGHT));
    EXPECT_TRUE(label->IsBottomFixed());
    ASSERT_TRUE(RunCommand(window.manager, ID_LABEL_HIDE));
    EXPECT_FALSE(label->IsVisible());
    window.manager.DeleteLabel(0);
    EXPECT_FALSE(CTextLabel::IsMenuLoaded());
}
