// The mill layout in a window smaller than the drawing, in the process window and in the Layout
// Manager: wheel and scroll bars move the whole drawing (symbols, frames, names, the selection)
// together, and a click or double click finds the device under the pointer at any scroll position.

#include "AppTestSupport.h"

#include "app/LayoutDoc.h"
#include "app/LayoutView.h"
#include "tests/dialogs/DialogTestSupport.h"

#include "process/ZorDoc.h"
#include "process/ui/ProcessView.h"

#include "model/Layout.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

using namespace apptest;

namespace {

// The symbol box of a device and the line of its name above it, in layout coordinates.
QRect SymbolBox(const CLayoutElement& device)
{
    return QRect(QPoint(device.GetX(), device.GetTop() + 17),
                 QPoint(device.GetRight() - 1, device.GetBottom() - 1));
}
QRect NameLine(const CLayoutElement& device)
{
    return QRect(QPoint(device.GetX(), device.GetTop()), QPoint(device.GetRight() - 1, device.GetTop() + 16));
}

int CountPixels(const QImage& image, const std::function<bool(QColor)>& test)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += test(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}
bool Ink(QColor colour)
{
    return colour != QColor(Qt::white);
}
bool SelectionBlue(QColor colour)
{
    return colour.blue() > 200 && colour.red() < 80 && colour.green() < 80;
}

// A layout view and its line of devices, the view made smaller than the drawing.
struct ScrolledView {
    plat::ScrollView* view = nullptr;
    CLayout* layout = nullptr;

    QAbstractScrollArea* Area() const { return dynamic_cast<QAbstractScrollArea*>(view->GetWidget()); }
    QWidget* Client() const { return view->GetClientWidget(); }
    QImage Grab() const { return Client()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    void Scroll(QPoint position) const
    {
        view->ScrollToPosition(position);
        ProcessEvents();
    }
    // The first device of the line that lies wholly beyond the window at the top left corner.
    CLayoutElement* DeviceOutOfSight() const
    {
        const QRect client(QPoint(0, 0), Client()->size());
        for (int i = 0; i < layout->GetChildCount(); ++i) {
            CLayoutElement* device = layout->GetChild(i);
            const QRect box = NameLine(*device) | SymbolBox(*device);
            if (!client.intersects(box) && box.width() < client.width() - 40 &&
                box.height() < client.height() - 40)
                return device;
        }
        return nullptr;
    }

    // Scrolls both ways to bring a device out of sight into view, then compares the pictures of two
    // scroll positions: every device seen whole in both has its symbol and name moved by the scroll.
    void ExpectTheDrawingToScrollTogether() const
    {
        const QSize client = Client()->size();
        ASSERT_GT(view->GetTotalSize().width(), client.width());
        ASSERT_GT(view->GetTotalSize().height(), client.height());
        CLayoutElement* far = DeviceOutOfSight();
        ASSERT_NE(far, nullptr) << "no device beyond the window";
        const QRect box = NameLine(*far) | SymbolBox(*far);
        // Scrolled so that the device lies inside the window with room on every side.
        const QPoint first(std::max(0, box.left() - 30), std::max(0, box.top() - 30));
        Scroll(first);
        ASSERT_EQ(view->GetScrollPosition(), first);
        ASSERT_GT(first.x(), 0);
        ASSERT_GT(first.y(), 0);
        const QImage a = Grab();
        const QPoint second = first - QPoint(std::min(first.x(), 17), std::min(first.y(), 23));
        Scroll(second);
        ASSERT_EQ(view->GetScrollPosition(), second);
        const QImage b = Grab();
        const QRect clientRect(QPoint(0, 0), client);
        int compared = 0;
        for (int i = 0; i < layout->GetChildCount(); ++i) {
            const CLayoutElement& device = *layout->GetChild(i);
            for (const QRect& part : {SymbolBox(device), NameLine(device)}) {
                const QRect inA = part.translated(-first);
                const QRect inB = part.translated(-second);
                if (!clientRect.contains(inA) || !clientRect.contains(inB))
                    continue;
                SCOPED_TRACE(device.GetName());
                const QImage seenA = a.copy(inA);
                EXPECT_GT(CountPixels(seenA, Ink), 0);
                EXPECT_EQ(seenA, b.copy(inB));
                ++compared;
            }
        }
        // The device brought into view was among them, symbol and name.
        EXPECT_TRUE(clientRect.contains(SymbolBox(*far).translated(-first)));
        EXPECT_TRUE(clientRect.contains(NameLine(*far).translated(-first)));
        EXPECT_GE(compared, 2);
    }

    // A click on the symbol of a device scrolled into view selects it, and the selection is drawn
    // where the device is.
    void ExpectAClickToSelectAtTheScrollPosition() const
    {
        CLayoutElement* far = DeviceOutOfSight();
        ASSERT_NE(far, nullptr);
        const QRect box = NameLine(*far) | SymbolBox(*far);
        const QPoint scroll(std::max(0, box.left() - 30), std::max(0, box.top() - 30));
        Scroll(scroll);
        ASSERT_EQ(view->GetScrollPosition(), scroll);
        EXPECT_EQ(CountPixels(Grab().copy(NameLine(*far).translated(-scroll)), SelectionBlue), 0);
        QTest::mouseClick(Client(), Qt::LeftButton, {}, SymbolBox(*far).center() - scroll);
        ProcessEvents();
        EXPECT_EQ(layout->FindSelected(), far);
        EXPECT_GT(CountPixels(Grab().copy(NameLine(*far).translated(-scroll)), SelectionBlue), 0);
    }

    // Five notches of the wheel move the vertical bar and the drawing with it.
    void ExpectTheWheelToScroll() const
    {
        Scroll(QPoint(0, 0));
        const QImage before = Grab();
        const QPointF at(Client()->width() / 2, Client()->height() / 2);
        for (int notch = 0; notch < 5; ++notch) {
            QWheelEvent wheel(at, Client()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(Client(), &wheel);
        }
        ProcessEvents();
        const int down = Area()->verticalScrollBar()->value();
        ASSERT_GT(down, 0);
        ASSERT_LT(down, Client()->height());
        const QImage after = Grab();
        const QRect kept(0, down, Client()->width(), Client()->height() - down);
        EXPECT_EQ(Area()->horizontalScrollBar()->value(), 0);
        // Dotted frames that begin above the window may start their dots anew at its edge.
        const QImage moved = after.copy(kept.translated(0, -down));
        const QImage earlier = before.copy(kept);
        ASSERT_EQ(moved.size(), earlier.size());
        int differing = 0;
        for (int y = 0; y < moved.height(); ++y)
            for (int x = 0; x < moved.width(); ++x)
                differing += moved.pixel(x, y) != earlier.pixel(x, y) ? 1 : 0;
        EXPECT_LT(differing, moved.width() * moved.height() / 100);
        EXPECT_GT(CountPixels(earlier, Ink), moved.width() * moved.height() / 20);
    }
};

struct ScrolledProcessLayoutTest : ProgramFixture {
    CZorDoc* doc = nullptr;
    ScrolledView scrolled;

    void SetUp() override
    {
        ProgramFixture::SetUp();
        frame()->GetMainWindow()->resize(1000, 800);
        ASSERT_NE(app->OpenDocumentFile(data + "/Projects/WireRodMill_WIRE.prj"), nullptr)
            << ::testing::PrintToString(boxes.Texts());
        doc = dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc"));
        ASSERT_NE(doc, nullptr);
        scrolled.view = plat::DynamicDowncast<CZorView>(doc->GetFirstView());
        scrolled.layout = doc->GetLayout();
        ASSERT_NE(scrolled.view, nullptr);
        ShrinkWindow(*scrolled.view);
    }
    static void ShrinkWindow(plat::View& view)
    {
        QWidget* window = view.GetParentFrame()->GetWidget();
        window->showNormal();
        window->resize(330, 300);
        ProcessEvents();
    }
};

TEST_F(ScrolledProcessLayoutTest, TheWholeDrawingScrollsTogether)
{
    scrolled.ExpectTheDrawingToScrollTogether();
    scrolled.ExpectTheWheelToScroll();
}

TEST_F(ScrolledProcessLayoutTest, ClickAndDoubleClickFindTheDeviceAtTheScrollPosition)
{
    scrolled.ExpectAClickToSelectAtTheScrollPosition();
    // The double click opens the dialog of the device under the pointer.
    CLayoutElement* far = scrolled.layout->FindSelected();
    ASSERT_NE(far, nullptr);
    const QPoint scroll = scrolled.view->GetScrollPosition();
    testsupport::ModalScript script;
    script.ThenCancel();
    QTest::mouseDClick(scrolled.Client(), Qt::LeftButton, {}, SymbolBox(*far).center() - scroll);
    ProcessEvents();
    EXPECT_EQ(script.Shown().size(), 1u);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(boxes.Shown().empty()) << ::testing::PrintToString(boxes.Texts());
}

struct ScrolledLayoutManagerTest : LayoutManagerFixture {
    ScrolledView scrolled;

    void SetUp() override
    {
        LayoutManagerFixture::SetUp();
        frame()->GetMainWindow()->resize(1000, 800);
        ASSERT_NE(app->OpenDocumentFile(data + "/Layouts/WireRodMill_WIRE.lay"), nullptr)
            << ::testing::PrintToString(boxes.Texts());
        doc = dynamic_cast<CLayoutDoc*>(frame()->FindDocument(kLayoutDoc));
        ASSERT_NE(doc, nullptr);
        scrolled.view = dynamic_cast<CLayoutView*>(doc->GetFirstView());
        scrolled.layout = &doc->GetLayout();
        ASSERT_NE(scrolled.view, nullptr);
        ScrolledProcessLayoutTest::ShrinkWindow(*scrolled.view);
    }
};

TEST_F(ScrolledLayoutManagerTest, TheWholeDrawingScrollsAndAClickSelectsWhereThePointerIs)
{
    scrolled.ExpectTheDrawingToScrollTogether();
    scrolled.ExpectTheWheelToScroll();
    scrolled.ExpectAClickToSelectAtTheScrollPosition();
}

} // namespace
