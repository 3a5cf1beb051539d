// The control-only labels: bitmap labels read, checked, measured and drawn; archives naming them
// load into the control.

#include "tests/graph_ui/GraphUiTestSupport.h"

#include "chartctl/BitmapLabel.h"
#include "chartctl/TeskChartCtl.h"
#include "platform/core/Archive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace gui_test;

namespace {

void Append32(QByteArray& out, std::uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void Append16(QByteArray& out, std::uint16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

// A packed DIB with a 40-byte header; `colors` table entries follow, then the rows (all bytes 0).
QByteArray Dib(int width, int height, int bits, std::uint32_t colorsUsed, int colors, int rowsPresent = -1)
{
    QByteArray dib;
    Append32(dib, 40);
    Append32(dib, static_cast<std::uint32_t>(width));
    Append32(dib, static_cast<std::uint32_t>(height));
    Append16(dib, 1);
    Append16(dib, static_cast<std::uint16_t>(bits));
    Append32(dib, 0);
    Append32(dib, 0);
    Append32(dib, 0);
    Append32(dib, 0);
    Append32(dib, colorsUsed);
    Append32(dib, 0);
    for (int i = 0; i < colors; ++i)
        Append32(dib, 0x00FF0000u); // red
    const int stride = (width * bits + 31) / 32 * 4;
    dib.append(QByteArray(stride * (rowsPresent < 0 ? height : rowsPresent), '\0'));
    return dib;
}

struct Registered {
    Registered() { RegisterChartControlLabels(); }
};
const Registered registered;

QByteArray ArchiveOf(CLabelManager& manager)
{
    plat::Archive ar;
    ar.WriteObject(&manager);
    const auto bytes = ar.TakeBuffer();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace

TEST(BitmapLabel, ChecksTheBitmapAndCountsItsPalette)
{
    CBitmapLabel label;
    const struct {
        QByteArray dib;
        bool valid;
        int palette;
    } cases[] = {
        {Dib(4, 2, 8, 0, 256), true, 256},
        {Dib(4, 2, 8, 20, 20), true, 20},
        {Dib(4, 2, 24, 0, 0), true, 0},
        {Dib(4, 2, 1, 0, 2), true, 2},
        {Dib(4, 2, 8, 300, 300), false, 0},  // more colours than 8 bits address
        {Dib(4, 2, 24, 0, 0, 1), false, 0},  // a row missing
        {Dib(4, 2, 7, 0, 0), false, 0},      // no such bit count
        {Dib(4, 2, 8, 0, 100), false, 0},    // colour table cut short
        {QByteArray(12, '\x29'), false, 0},  // header size 0x29292929
    };
    for (const auto& c : cases) {
        EXPECT_EQ(label.SetBitmap(c.dib), c.valid) << c.dib.left(40).toHex().constData();
        EXPECT_EQ(label.GetPaletteSize(), c.palette);
        EXPECT_EQ(label.HasBitmap(), c.valid);
    }
    QByteArray wrongHeader = Dib(4, 2, 24, 0, 0);
    qToLittleEndian<std::uint32_t>(41, wrongHeader.data());
    EXPECT_FALSE(label.SetBitmap(wrongHeader));
    QByteArray compressed = Dib(4, 2, 8, 0, 256);
    qToLittleEndian<std::uint32_t>(1, compressed.data() + 16);
    EXPECT_FALSE(label.SetBitmap(compressed));
    // The colour table gives the pixels their colour.
    ASSERT_TRUE(label.SetBitmap(Dib(4, 2, 8, 0, 256)));
    EXPECT_EQ(label.GetImage().pixel(0, 0), qRgb(255, 0, 0));
}

TEST(BitmapLabel, ArchivesLoadIntoTheControlAndSaveTheSame)
{
    Window window;
    auto* empty = window.Add(std::make_unique<CBitmapLabel>());
    empty->SetManager(&window.manager);
    auto bitmap = std::make_unique<CBitmapLabel>();
    bitmap->SetManager(&window.manager);
    ASSERT_TRUE(bitmap->SetBitmap(Dib(3, 1, 24, 0, 0)));
    window.Add(std::move(bitmap));
    auto graph = std::make_unique<C2DLabelEx>();
    graph->SetManager(&window.manager);
    window.Add(std::move(graph));
    const QByteArray archive = ArchiveOf(window.manager);

    CTeskChartCtl control;
    ASSERT_EQ(control.Initialize(archive.constData(), static_cast<int>(archive.size())), plat::com::S_OK);
    ASSERT_EQ(control.GetLabelManager()->GetLabelCount(), 3);
    EXPECT_NE(dynamic_cast<C2DLabelEx*>(control.GetGraphLabel()), nullptr);
    const QByteArray state = control.SaveState();
    EXPECT_EQ(state.mid(13), archive);
    CTeskChartCtl again;
    ASSERT_TRUE(again.LoadState(state));
    EXPECT_EQ(again.SaveState(), state);

    // A label of size 0 writes its version and a zero count after the label's own record.
    plat::Archive ar;
    CBitmapLabel lone;
    lone.Serialize(ar);
    const auto bytes = ar.TakeBuffer();
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()) + bytes.size() - 5, 5), QByteArray::fromHex("0100000000"));

    // A damaged bitmap makes the archive fail.
    QByteArray damaged = archive;
    const QByteArray dib = Dib(3, 1, 24, 0, 0);
    const qsizetype at = damaged.indexOf(dib);
    ASSERT_GT(at, 0);
    damaged[at] = 41;
    CTeskChartCtl refused;
    EXPECT_EQ(refused.Initialize(damaged.constData(), static_cast<int>(damaged.size())), plat::com::E_FAIL);

    // So does a bitmap as wide as its height wants whose bottom follows its own left: its place
    // would ask for itself without end.
    Window loop;
    auto* tied = loop.Add(std::make_unique<CBitmapLabel>());
    tied->SetManager(&loop.manager);
    ASSERT_TRUE(tied->SetBitmap(Dib(3, 1, 24, 0, 0)));
    tied->SetPosition(100, -100, 800, -400);
    tied->FreeLeft();
    tied->AnchorBottom(tied, LABEL_LEFT);
    const QByteArray looped = ArchiveOf(loop.manager);
    EXPECT_EQ(refused.Initialize(looped.constData(), static_cast<int>(looped.size())), plat::com::E_FAIL);
}

TEST(BitmapLabel, KeepsItsShapeBetweenFixedBordersUnderAnisotropicMapping)
{
    Window window(QSize(800, 300));
    auto* label = window.Add(std::make_unique<CBitmapLabel>());
    label->SetManager(&window.manager);
    ASSERT_TRUE(label->SetBitmap(Dib(300, 100, 24, 0, 0)));
    label->SetLeft(200);
    label->SetRight(800);
    ClientDC dc(&window.owner);
    window.manager.PrepareDC(*dc);
    const plat::Mapping& mapping = dc->GetMapping();
    const QSize content = label->GetContentSize(*dc);
    const int deviceWidth = mapping.LPtoDP(QSize(600, 0)).width();
    const int deviceHeight = mapping.LPtoDP(QSize(0, content.height())).height();
    EXPECT_NEAR(deviceHeight, deviceWidth / 3.0, 1.0);
    EXPECT_NE(mapping.LPtoDP(QSize(600, 0)).width(), mapping.LPtoDP(QSize(0, 600)).height()); // really anisotropic

    // Free borders: the pixel size; no bitmap: 50 x 50 pixels.
    CBitmapLabel none;
    EXPECT_EQ(mapping.LPtoDP(none.GetContentSize(*dc)), QSize(50, 50));
}

TEST(BitmapLabel, ACommandThatChangesTheLabelsSignalsOnce)
{
    Window window;
    auto label = std::make_unique<CBitmapLabel>();
    label->SetManager(&window.manager);
    label->SetPosition(100, -100, 600, -500);
    window.Add(std::move(label));
    const QByteArray archive = ArchiveOf(window.manager);
    CTeskChartCtl control;
    ASSERT_EQ(control.Initialize(archive.constData(), static_cast<int>(archive.size())), plat::com::S_OK);
    CLabelManager* manager = control.GetLabelManager();
    // Nothing is selected in a loaded control; the right-click that brings up the label's menu
    // selects it.
    EXPECT_EQ(manager->GetSelectedLabel(), nullptr);
    control.resize(400, 300);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 40), control.mapToGlobal(QPointF(50, 40)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&control, &press);
    ASSERT_EQ(manager->GetSelectedLabel(), manager->GetLabel(0));
    int changes = 0;
    QObject::connect(&control, &CTeskChartCtl::dataChanged, [&changes] { ++changes; });
    // "&Hide" from the label's menu comes back through the control's command routing.
    EXPECT_TRUE(plat::RouteCommand(control, ID_LABEL_HIDE));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(manager->IsModified());
    EXPECT_FALSE(manager->GetLabel(0)->IsVisible());
    // A command nobody takes changes nothing and signals nothing.
    EXPECT_FALSE(plat::RouteCommand(control, 1));
    EXPECT_EQ(changes, 1);
}


// The chart control's fuzz seeds named for bitmap labels load as the target loads them (the first
// byte: 0 Initialize, 1 the saved state) and hold bitmap labels with their bitmaps, so the fuzzer
// starts from the label's reader and drawing and not from bytes the control refuses.
TEST(BitmapLabel, FuzzSeedsLoadWithTheirBitmaps)
{
    const QDir corpus(QString::fromStdString(VAROSK_TEST_DATA) + "/../../fuzz/corpus/plotvane");
    const QStringList seeds = corpus.entryList({"*bitmap*"}, QDir::Files);
    ASSERT_GE(seeds.size(), 2);
    for (const QString& name : seeds) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray seed = file.readAll();
        ASSERT_FALSE(seed.isEmpty());
        const QByteArray bytes = seed.mid(1);
        CTeskChartCtl control;
        if (seed[0] == 0)
            ASSERT_EQ(control.Initialize(bytes.constData(), static_cast<int>(bytes.size())), plat::com::S_OK);
        else
            ASSERT_TRUE(control.LoadState(bytes));
        int bitmaps = 0;
        for (int i = 0; i < control.GetLabelManager()->GetLabelCount(); ++i) {
            const auto* label = dynamic_cast<CBitmapLabel*>(control.GetLabelManager()->GetLabel(i));
            bitmaps += label && label->HasBitmap() ? 1 : 0;
        }
        EXPECT_GE(bitmaps, 1);
    }
}
