// The chart control itself: its default content, Initialize with its failures, the state block,
// the clipboard formats and their figures.

#include "tests/graph_ui/GraphUiTestSupport.h"

#include "chartctl/ChartData.h"
#include "chartctl/TeskChartCtl.h"
#include "graph/ui/LabelAnchors.h"
#include "graph/ui/TextLabel.h"
#include "platform/core/Archive.h"
#include "platform/ui/PopupMenu.h"
#include "tests/common/XmlCharacters.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>
#include <QtEndian>

#include <sys/resource.h>

#include <gtest/gtest.h>

using namespace gui_test;

namespace {

QByteArray ArchiveOf(const CLabelManager& manager)
{
    plat::Archive ar;
    ar.WriteObject(&manager);
    const std::vector<std::uint8_t> bytes = ar.TakeBuffer();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The archive of a manager with one panel of two line graphs.
QByteArray PanelArchive()
{
    Window window;
    window.Add(std::make_unique<C2DLabel>(&window.manager, LineSet({10, 20}).release()));
    return ArchiveOf(window.manager);
}

// The state of a control showing the manager.
QByteArray StateOf(const CLabelManager& manager)
{
    return CTeskChartCtl().SaveState().left(13) + ArchiveOf(manager);
}

// While it lives the main thread's stack may grow to 256 KB at most (beyond what it has taken
// already): a reader or a layout that took stack for each label of a long row would end the test.
class SmallStack {
public:
    SmallStack()
    {
        getrlimit(RLIMIT_STACK, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256 * 1024);
        setrlimit(RLIMIT_STACK, &limit);
    }
    ~SmallStack() { setrlimit(RLIMIT_STACK, &m_previous); }

private:
    rlimit m_previous{};
};

std::uint32_t U32At(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + offset);
}

} // namespace

TEST(ChartControl, StartsWithOneEmptyPanel)
{
    CTeskChartCtl control;
    ASSERT_NE(control.GetGraphLabel(), nullptr);
    EXPECT_EQ(control.GetLabelManager()->GetLabelCount(), 1);
    EXPECT_EQ(control.GetGraphLabel()->GetGraphSet()->GetSubSetCount(), 0);
    EXPECT_EQ(control.GetExtent(), QSize(13000, 8000));
}

TEST(ChartControl, InitializeReadsTheArchiveAndFailuresKeepAControl)
{
    const QByteArray archive = PanelArchive();
    CTeskChartCtl control;
    ASSERT_EQ(control.Initialize(archive.constData(), static_cast<int>(archive.size())), plat::com::S_OK);
    C2DLabel* panel = control.GetGraphLabel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetGraphSet()->GetSubSetCount(), 1);

    // A null buffer or no bytes: E_FAIL, the content stays.
    EXPECT_EQ(control.Initialize(nullptr, 10), plat::com::E_FAIL);
    EXPECT_EQ(control.Initialize(archive.constData(), 0), plat::com::E_FAIL);
    EXPECT_EQ(control.GetGraphLabel(), panel);

    // A truncated archive: E_FAIL and an empty chart.
    EXPECT_EQ(control.Initialize(archive.constData(), static_cast<int>(archive.size() / 2)), plat::com::E_FAIL);
    ASSERT_NE(control.GetGraphLabel(), nullptr);
    EXPECT_EQ(control.GetGraphLabel()->GetGraphSet()->GetSubSetCount(), 0);

    // Once the chart set was handed out nothing replaces the content.
    control.SetChartSetHandedOut();
    C2DLabel* kept = control.GetGraphLabel();
    EXPECT_EQ(control.Initialize(archive.constData(), static_cast<int>(archive.size())), plat::com::E_FAIL);
    EXPECT_FALSE(control.LoadState(CTeskChartCtl().SaveState()));
    EXPECT_EQ(control.GetGraphLabel(), kept);
}

TEST(ChartControl, AManagerWithoutPanelLoadsWithoutGraphLabel)
{
    Window window;
    window.Add(std::make_unique<CTextLabel>(&window.manager));
    const QByteArray archive = ArchiveOf(window.manager);
    CTeskChartCtl control;
    ASSERT_EQ(control.Initialize(archive.constData(), static_cast<int>(archive.size())), plat::com::S_OK);
    EXPECT_EQ(control.GetGraphLabel(), nullptr);
    EXPECT_EQ(control.GetLabelManager()->GetLabelCount(), 1);
    // Drawing and the data object still work without a panel.
    QImage image(100, 60, QImage::Format_RGB32);
    QPainter painter(&image);
    control.Draw(painter, image.rect());
}

TEST(ChartControl, StateBlockSavesLoadsAndSavesTheSame)
{
    const QByteArray archive = PanelArchive();
    CTeskChartCtl control;
    control.Initialize(archive.constData(), static_cast<int>(archive.size()));
    control.SetExtent(QSize(15000, 9000));
    const QByteArray state = control.SaveState();
    // Version 1.0, the extent, the byte 1, then the manager exactly as the program archived it.
    const QByteArray header = QByteArray::fromHex("00000100" "983a0000" "28230000" "01");
    EXPECT_EQ(state.left(13), header);
    EXPECT_EQ(state.mid(13), archive);

    CTeskChartCtl loaded;
    ASSERT_TRUE(loaded.LoadState(state));
    EXPECT_EQ(loaded.GetExtent(), QSize(15000, 9000));
    EXPECT_EQ(loaded.SaveState(), state);
}

TEST(ChartControl, DamagedStatesFailAndKeepAControl)
{
    const QByteArray good = CTeskChartCtl().SaveState();
    QByteArray badMarker = good;
    badMarker[12] = 2;
    QByteArray badVersion = good;
    badVersion[2] = 2;
    // Past the header the old content is gone: a failure leaves the default panel. A header that
    // does not read keeps the content.
    const struct {
        QByteArray state;
        int subsetsAfter;
    } cases[] = {{badMarker, 0}, {good.left(20), 0}, {badVersion, 1}, {QByteArray(), 1}, {good.left(6), 1}};
    for (const auto& c : cases) {
        CTeskChartCtl control;
        const QByteArray panel = PanelArchive();
        control.Initialize(panel.constData(), static_cast<int>(panel.size()));
        EXPECT_FALSE(control.LoadState(c.state));
        ASSERT_NE(control.GetGraphLabel(), nullptr);
        EXPECT_EQ(control.GetGraphLabel()->GetGraphSet()->GetSubSetCount(), c.subsetsAfter) << c.state.toHex().constData();
    }
}

// A state whose labels hang one from another further than the control lays out is refused with its
// reason and leaves the default panel; the longest row loads and is laid out.
TEST(ChartControl, LabelChainsLongerThanItLaysOutAreRefusedWithTheirReason)
{
    const QByteArray longRow = StateOf(*HangingRow(20000));
    const QByteArray longest = StateOf(*HangingRow(kMaxAnchorDepth + 1));
    const SmallStack stack;
    CTeskChartCtl control;
    const QByteArray panel = PanelArchive();
    control.Initialize(panel.constData(), static_cast<int>(panel.size()));
    EXPECT_FALSE(control.LoadState(longRow));
    EXPECT_EQ(
        control.RefusalReason().toStdString(),
        "The labels of the chart are tied to one another in chains longer than the control lays out: a "
        "border may follow at most 64 other borders in a row, and placing every border once may ask for "
        "at most 256 border values a label.");
    ASSERT_NE(control.GetGraphLabel(), nullptr);
    EXPECT_EQ(control.GetGraphLabel()->GetGraphSet()->GetSubSetCount(), 0);

    ASSERT_TRUE(control.LoadState(longest));
    EXPECT_TRUE(control.RefusalReason().isEmpty());
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter painter(&image);
    control.Draw(painter, image.rect());
    plat::DC dc(painter);
    CLabelManager& manager = *control.GetLabelManager();
    manager.PrepareDC(dc, plat::Rect{0, 0, 400, 300});
    ASSERT_EQ(manager.GetLabelCount(), kMaxAnchorDepth + 1);
    EXPECT_EQ(manager.GetLabel(kMaxAnchorDepth)->GetRect(dc).top,
              manager.GetLabel(kMaxAnchorDepth - 1)->GetRect(dc).bottom);
}

// A state whose labels stand over one another deeper than the control lays out is refused with a
// reason of its own (nothing in it is tied) and leaves the default panel; the deepest nest loads.
TEST(ChartControl, LabelsNestedDeeperThanItLaysOutAreRefusedWithTheirReason)
{
    // Labels each over the one before: the last stands over `parents` of them.
    auto nest = [](int parents) {
        CLabelManager manager;
        CLabel* before = nullptr;
        for (int i = 0; i <= parents; ++i) {
            CLabel* label = manager.AddLabel(std::make_unique<CTextLabel>(&manager), false);
            label->SetParentLabel(before);
            before = label;
        }
        return StateOf(manager);
    };
    CTeskChartCtl control;
    const QByteArray panel = PanelArchive();
    control.Initialize(panel.constData(), static_cast<int>(panel.size()));
    EXPECT_FALSE(control.LoadState(nest(kMaxParentDepth + 1)));
    EXPECT_EQ(control.RefusalReason().toStdString(),
              "The labels of the chart stand over one another deeper than the control lays out: a label may "
              "stand over at most 8 parents one above the other.");
    ASSERT_NE(control.GetGraphLabel(), nullptr);
    EXPECT_EQ(control.GetGraphLabel()->GetGraphSet()->GetSubSetCount(), 0);

    EXPECT_TRUE(control.LoadState(nest(kMaxParentDepth)));
    EXPECT_TRUE(control.RefusalReason().isEmpty());
    EXPECT_EQ(control.GetLabelManager()->GetLabelCount(), kMaxParentDepth + 1);
}

TEST(ChartControl, ObjectDescriptorFigures)
{
    CTeskChartCtl control;
    control.SetExtent(QSize(20000, 10000));
    std::unique_ptr<QMimeData> data(control.GetDataObject());
    const QByteArray block = data->data(ChartData::ObjectDescriptor);
    ASSERT_EQ(block.size(), 106);
    EXPECT_EQ(U32At(block, 0), 106u);
    EXPECT_EQ(block.mid(4, 16), QByteArray::fromHex("bc8d0998" "5597" "b143" "ba8bb55c8e82e8e4"));
    EXPECT_EQ(U32At(block, 20), 1u);
    // Always the initial size, whatever the container made of the control.
    EXPECT_EQ(U32At(block, 24), 13000u);
    EXPECT_EQ(U32At(block, 28), 8000u);
    EXPECT_EQ(U32At(block, 44), 52u);
    EXPECT_EQ(U32At(block, 48), 76u);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(block.constData() + 52)), "Tesk Charts");
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(block.constData() + 76)), "Unknown source");
}

// A title with control characters pasted into it: the control's picture is XML still, and shows the
// title without them.
TEST(ChartControl, ThePictureIsXmlWhateverTheTitleHolds)
{
    Window window;
    auto set = LineSet({10, 20});
    set->SetTitle("Cool\x01ing\x1b");
    window.Add(std::make_unique<C2DLabel>(&window.manager, set.release()))->SetPosition(0, 0, 2000, -2000);
    const QByteArray archive = ArchiveOf(window.manager);
    CTeskChartCtl control;
    ASSERT_EQ(control.Initialize(archive.constData(), static_cast<int>(archive.size())), plat::com::S_OK);
    control.SetExtent(QSize(13000, 8000));
    std::unique_ptr<QMimeData> data(control.GetDataObject());
    const QByteArray svg = data->data("image/svg+xml");
    EXPECT_EQ(testsupport::FirstNonXmlText(svg.toStdString()), "");
    EXPECT_TRUE(svg.contains(">Cooling<")) << svg.constData();
}

TEST(ChartControl, DataObjectFormatsFollowTheExtent)
{
    const QByteArray archive = PanelArchive();
    auto control = std::make_unique<CTeskChartCtl>();
    control->Initialize(archive.constData(), static_cast<int>(archive.size()));
    control->SetExtent(QSize(10000, 5000));
    const QSize pixels = control->ExtentInPixels();
    std::unique_ptr<QMimeData> data(control->GetDataObject());
    // The data object keeps its own control: the offering one may go at once.
    const QByteArray state = control->SaveState();
    control.reset();
    EXPECT_EQ(data->formats(), QStringList({"Embedded Object", "Object Descriptor", "image/svg+xml", "image/png"}));
    EXPECT_EQ(ChartData::StateOfEmbeddedObject(data->data("Embedded Object")), state);

    QImage png = QImage::fromData(data->data("image/png"), "PNG");
    EXPECT_EQ(png.size(), pixels);
    const QByteArray svg = data->data("image/svg+xml");
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox().size(), pixels);
    // The picture's size in millimetres is the extent.
    EXPECT_TRUE(svg.contains("width=\"100mm\" height=\"50mm\"")) << svg.left(200).constData();
}

// The copy's SVG shows a hatched column as its PNG does, whatever the extent's resolution.
TEST(ChartControl, CopiesShowHatchesInTheSvg)
{
    const COLORREF fill = RGB(255, 200, 0);
    const COLORREF ink = RGB(0, 0, 160);
    Window window;
    window.Add(std::make_unique<C2DLabel>(&window.manager, HatchedColumnSet(3, fill, ink).release()))
        ->SetPosition(0, 0, 2000, -2000);
    const QByteArray archive = ArchiveOf(window.manager);
    CTeskChartCtl control;
    ASSERT_EQ(control.Initialize(archive.constData(), static_cast<int>(archive.size())), plat::com::S_OK);
    for (const QSize extent : {QSize(13000, 8000), QSize(7000, 9000)}) {
        SCOPED_TRACE(extent.width());
        control.SetExtent(extent);
        std::unique_ptr<QMimeData> data(control.GetDataObject());
        ExpectSvgHatchAsInPng(QImage::fromData(data->data("image/png"), "PNG"), data->data("image/svg+xml"), fill,
                              ink);
    }
}

// Handles are drawn on a screen only: a new control shows none, and no copy of it carries them,
// not even while a label is selected.
TEST(ChartControl, CopiesCarryNoSelectionHandles)
{
    const QRgb highlight = qRgb(0, 120, 215);
    const auto handlePixels = [&highlight](const QImage& image) {
        return CountPixels(image.convertToFormat(QImage::Format_RGB32), {0, 0, image.width(), image.height()},
                           highlight);
    };
    const auto copies = [&handlePixels](CTeskChartCtl& control) {
        std::unique_ptr<QMimeData> data(control.GetDataObject());
        const QImage png = QImage::fromData(data->data("image/png"), "PNG");
        QSvgRenderer renderer(data->data("image/svg+xml"));
        QImage svg(renderer.viewBox().size(), QImage::Format_RGB32);
        svg.fill(Qt::white);
        QPainter painter(&svg);
        renderer.render(&painter);
        painter.end();
        EXPECT_FALSE(png.isNull());
        return std::pair<int, int>(handlePixels(png), handlePixels(svg));
    };
    CTeskChartCtl control;
    control.resize(400, 300);
    EXPECT_EQ(control.GetLabelManager()->GetSelectedLabel(), nullptr);
    EXPECT_EQ(copies(control), (std::pair<int, int>(0, 0)));
    QImage shown(control.size(), QImage::Format_RGB32);
    control.render(&shown);
    EXPECT_EQ(handlePixels(shown), 0);

    CTeskChartCtl loaded;
    const QByteArray archive = PanelArchive();
    ASSERT_EQ(loaded.Initialize(archive.constData(), static_cast<int>(archive.size())), plat::com::S_OK);
    EXPECT_EQ(loaded.GetLabelManager()->GetSelectedLabel(), nullptr);
    ASSERT_TRUE(loaded.LoadState(control.SaveState()));
    EXPECT_EQ(loaded.GetLabelManager()->GetSelectedLabel(), nullptr);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(200, 150), control.mapToGlobal(QPointF(200, 150)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&control, &press);
    ASSERT_NE(control.GetLabelManager()->GetSelectedLabel(), nullptr);
    control.render(&shown);
    EXPECT_GT(handlePixels(shown), 0); // on the screen
    EXPECT_EQ(copies(control), (std::pair<int, int>(0, 0)));
    // A host drawing the control into a picture of its own gets none either.
    QImage picture(400, 300, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        control.Draw(painter, picture.rect());
    }
    EXPECT_EQ(handlePixels(picture), 0);
    EXPECT_NE(control.GetLabelManager()->GetSelectedLabel(), nullptr);
}

TEST(ChartControl, ItsMenuGreysWhatTheControlDoesNotCarryOut)
{
    CTeskChartCtl control;
    const QByteArray archive = PanelArchive();
    ASSERT_EQ(control.Initialize(archive.constData(), static_cast<int>(archive.size())), plat::com::S_OK);
    // The panel over the whole control, as a host's own chart is.
    const QSize logical = CLabelManager::GetLogicalExtent();
    control.GetGraphLabel()->SetPosition(0, 0, logical.width(), logical.height());
    control.resize(491, 302);
    control.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
    std::vector<plat::PopupMenuRequest> shown;
    plat::PopupMenuSeam previous = plat::SetPopupMenuSeam([&](const plat::PopupMenuRequest& request) {
        shown.push_back(request);
        return 0u;
    });
    const QPointF at(245, 151);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, control.mapToGlobal(at), Qt::RightButton,
                          type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&control, &click);
    }
    plat::SetPopupMenuSeam(std::move(previous));
    ASSERT_EQ(shown.size(), 1u);
    // "Print preview..." and "Print...": a control prints nothing itself. What it carries out stays.
    constexpr unsigned ID_FILE_PRINT = 57607;
    constexpr unsigned ID_FILE_PRINT_PREVIEW = 57609;
    EXPECT_TRUE(shown[0].grayed.count(ID_FILE_PRINT));
    EXPECT_TRUE(shown[0].grayed.count(ID_FILE_PRINT_PREVIEW));
    for (unsigned kept : {ID_GRAPH_COPY, ID_GRAPH_LEGEND, ID_GRAPH_ZOOM_IN, 40001u, 40107u, 40109u, 40003u})
        EXPECT_FALSE(shown[0].grayed.count(kept)) << kept;
}
