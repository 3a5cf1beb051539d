// Image export: the files decode to the window's own pixels (JPEG within a small mean error), the
// selection is gone from the image and from the manager, and a failure is reported.

#include "GraphUiTestSupport.h"

#include "graph/ui/ImageExport.h"
#include "graph/ui/Legend.h"
#include "graph/ui/TextLabel.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/CommonDialogs.h"

#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace gui_test;

namespace {

// Exports are driven two ways: through the manager's command with a recorder answering the file
// dialog, and directly through C2DGraphExporter and EncodeGif. Files are read back with QImage and
// brought to RGB32, so comparisons are about colours and not storage layout. The reference is the
// image held by the window's owner, or Render's result where the exporter is used directly. Since
// an export clears the selection, the owner must be redrawn afterwards before its image can serve
// as reference. Formats are plain numbers: 0 bmp, 1 jpeg, 2 gif, 3 png.
struct ExportWindow {
    ExportWindow()
    {
        // The set leaves its unique_ptr here because it goes with the last label that shows it;
        // the two pointers kept in this struct own nothing.
        set = LineSet({25, 50, 75}).release();
        panel = window.Add(std::make_unique<C2DLabel>(&window.manager, set));
        panel->SetPosition(100, -100, 1900, -1900);
        panel->SetUseProfileFont(false);
        panel->OnInitialUpdate();
        window.owner.Redraw();
    }
    Window window{QSize(320, 240)};
    C2DGraphSet* set = nullptr;
    C2DLabel* panel = nullptr;
};

// Averages the absolute difference over three channels of each pixel: two 2x1 images that differ
// by 6 in one red value give 6 / (3 * 2 * 1) = 1.0. The loops run over a's size, so b must be at
// least as large and a must not be empty, or the division is 0 by 0.
double MeanError(const QImage& a, const QImage& b)
{
    double sum = 0.0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

} // namespace

TEST(ImageExport, EncodersByExactMimeType)
{
    EXPECT_EQ(FindImageEncoder("image/bmp"), 0);
    EXPECT_EQ(FindImageEncoder("image/png"), 3);
    // The match is case-sensitive, and an unknown type gives -1 because 0 is a valid format.
    EXPECT_EQ(FindImageEncoder("image/PNG"), -1);
    EXPECT_EQ(FindImageEncoder("image/tiff"), -1);
    // 4 is one past the last format.
    EXPECT_EQ(ImageFormatMimeType(4), "");
}

TEST(ImageExport, FilesEqualTheWindowPixelForPixel)
{
    ExportWindow w;
    // Taken before the first export, while the panel still has its selection frame; the copy keeps
    // these pixels when the window is drawn again.
    const QImage selected = w.window.owner.image;
    QTemporaryDir dir;
    plat::CommonDialogRecorder dialogs;
    const char* names[] = {"a.bmp", "a.jpeg", "a.gif", "a.png"};
    for (int format = 0; format < kImageFormatCount; ++format) {
        // The answer must be in place before the command runs, since the command asks for the file
        // name itself.
        dialogs.AnswerFile(dir.filePath(names[format]).toStdString());
        // Export commands lie two apart, so png, format 3, is ID_EXPORT_BMP + 6.
        ASSERT_TRUE(RunCommand(w.window.manager, ID_EXPORT_BMP + 2 * static_cast<unsigned>(format)));
        EXPECT_EQ(w.window.manager.GetSelectedLabel(), nullptr);
    }
    ASSERT_EQ(dialogs.Shown().size(), 4u);
    EXPECT_EQ(dialogs.Shown()[1].file.filter, "Jpeg files(*.jpeg)|*.jpeg||");
    EXPECT_EQ(dialogs.Shown()[1].file.defaultExtension, "jpeg");

    // The window without the selection, as the export drew it.
    w.window.owner.Redraw();
    const QImage window = w.window.owner.image.convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(window, selected.convertToFormat(QImage::Format_RGB32)); // the frame is gone
    // Jpeg, format 1, is lossy and is measured separately below. Gif can be compared exactly as
    // long as the drawing needs no more than 256 colours.
    for (int format : {0, 2, 3}) {
        const QImage file = QImage(dir.filePath(names[format])).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(file.isNull()) << names[format];
        EXPECT_EQ(file, window) << names[format];
    }
    const QImage jpeg = QImage(dir.filePath(names[1])).convertToFormat(QImage::Format_RGB32);
    // MeanError reads both images by the same coordinates, so equal sizes are required first.
    ASSERT_EQ(jpeg.size(), window.size());
    EXPECT_LT(MeanError(jpeg, window), 3.0);
    // Qt can recognise a file by its content, so another format saved under the gif name could
    // pass the pixel comparison; the reader's format tells them apart.
    QImageReader gif(dir.filePath(names[2]));
    EXPECT_EQ(gif.format(), "gif");
}

// A panel with its legend and a text label beside it, the panel selected (so clearing the selection
// leaves only the panel invalid): every label is in the image, as a full redraw of the window draws
// them.
TEST(ImageExport, TheLegendAndTextLabelsAreInTheImage)
{
    Window window{QSize(400, 300)};
    C2DGraphSet* set = LineSet({25, 50, 75}).release();
    auto* panel = window.Add(std::make_unique<C2DLabel>(&window.manager, set));
    panel->SetPosition(0, 0, 1400, -2000);
    panel->SetUseProfileFont(false);
    panel->OnInitialUpdate();
    ASSERT_TRUE(RunCommand(window.manager, ID_GRAPH_LEGEND));
    // The panel is label 0, so the legend made by the command is label 1; the text label is added
    // after this lookup.
    auto* legend = plat::DynamicDowncast<C2DLegend>(window.manager.GetLabel(1));
    ASSERT_NE(legend, nullptr);
    auto* text = window.Add(std::make_unique<CTextLabel>(&window.manager));
    text->AddToken(std::make_unique<CRow>("Wire rod", nullptr, RGB(200, 0, 0)));
    text->SetBkColor(RGB(210, 230, 250));
    text->SetLeft(1500);
    text->SetTop(-300);
    panel->Select(true, false);
    window.owner.Redraw();
    ASSERT_EQ(window.manager.GetSelectedLabel(), panel);
    // Both rectangles are in window pixels, and they fit the files too because the export has the
    // window's size.
    const plat::Rect legendPixels = window.Pixels(legend);
    const plat::Rect textPixels = window.Pixels(text);

    QTemporaryDir dir;
    plat::CommonDialogRecorder dialogs;
    // The lossless formats, compared pixel for pixel.
    const std::pair<int, const char*> formats[] = {{0, "a.bmp"}, {3, "a.png"}};
    for (const auto& [format, name] : formats) {
        dialogs.AnswerFile(dir.filePath(name).toStdString());
        ASSERT_TRUE(RunCommand(window.manager, ID_EXPORT_BMP + 2 * static_cast<unsigned>(format)));
    }
    window.owner.Redraw();
    const QImage shown = window.owner.image.convertToFormat(QImage::Format_RGB32);
    // Confirms that the window itself shows the legend, so the comparison with it means something.
    ASSERT_GT(CountPixels(shown, legendPixels, Rgb(legend->GetBkColor())), 100);
    const QRgb sample = Rgb(set->GetSubSet(0)->GetGraph(2)->GetColor(nullptr, true));
    for (const auto& [format, name] : formats) {
        const QImage file = QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(file.isNull()) << name;
        // The counts come before the whole-image comparison because two images that both lack a
        // label would still be equal.
        EXPECT_GT(CountPixels(file, legendPixels, Rgb(legend->GetBkColor())), 100) << name;
        EXPECT_GT(CountPixels(file, legendPixels, sample), 0) << name;
        EXPECT_GT(CountPixels(file, textPixels, Rgb(RGB(210, 230, 250))), 100) << name;
        EXPECT_GT(CountPixels(file, textPixels, Rgb(RGB(200, 0, 0))), 0) << name;
        EXPECT_EQ(file, shown) << name;
    }
}

TEST(ImageExport, ManyColoursAreQuantizedAndBadFormatsFail)
{
    // A white page with red and blue areas and 600 shades of a smoothed edge: the colours used
    // most come back exactly, each shade as a colour near it.
    QImage picture(400, 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // Red and blue cover 1000 pixels each, far more than a single shade, which is what earns them
    // exact palette entries.
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 10; ++y) {
            picture.setPixel(x, y, qRgb(255, 0, 0));
            picture.setPixel(x + 100, y, qRgb(0, 0, 255));
        }
    // The shades fill row 20 and half of row 21: i = 450 lands at (50, 21) with colour (194, 78,
    // 178). They are 600 distinct colours, since i % 256 and i % 100 repeat together after 6400
    // steps, so a 256-colour palette cannot hold them.
    for (int i = 0; i < 600; ++i)
        picture.setPixel(i % 400, 20 + i / 400, qRgb(i % 256, (i * 7) % 256, 128 + i % 100));
    const std::string bytes = EncodeGif(picture);
    ASSERT_FALSE(bytes.empty());
    QImage back;
    ASSERT_TRUE(back.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "GIF"));
    ASSERT_EQ(back.size(), picture.size());
    EXPECT_LE(back.convertToFormat(QImage::Format_Indexed8).colorCount(), 256);
    back = back.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(back.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(back.pixel(105, 5), qRgb(0, 0, 255));
    EXPECT_EQ(back.pixel(300, 5), qRgb(255, 255, 255));
    EXPECT_EQ(back.pixel(399, 39), qRgb(255, 255, 255));
    int far = 0;
    for (int i = 0; i < 600; ++i) {
        const QRgb was = picture.pixel(i % 400, 20 + i / 400);
        const QRgb now = back.pixel(i % 400, 20 + i / 400);
        // The error sums three channels, so the limit of 96 below equals an average of 32 per
        // channel.
        const int error = std::abs(qRed(was) - qRed(now)) + std::abs(qGreen(was) - qGreen(now)) +
                          std::abs(qBlue(was) - qBlue(now));
        far += error > 96 ? 1 : 0;
    }
    // Up to 29 of the 600 shades, just under 5 percent, may land further away.
    EXPECT_LT(far, 30);

    // A graph exported as GIF: its white page and its series' colours are the window's own.
    ExportWindow w;
    {
        QTemporaryDir dir;
        C2DGraphExporter gif;
        gif.SetSize(320, 240);
        gif.SetFormat(2);
        const QString path = dir.filePath("graph.gif");
        ASSERT_TRUE(gif.Export(path.toStdString(), &w.window.manager));
        const QImage file = QImage(path).convertToFormat(QImage::Format_RGB32);
        // Drawn at the exporter's size without going through an encoder, so differences from the
        // file come from the gif step.
        const QImage drawn = C2DGraphExporter::Render(w.window.manager, 320, 240);
        ASSERT_EQ(file.size(), drawn.size());
        EXPECT_EQ(file.pixel(2, 2), qRgb(255, 255, 255));
        EXPECT_EQ(file.pixel(317, 237), qRgb(255, 255, 255));
        for (int i = 0; i < 3; ++i) {
            const QRgb series = Rgb(w.set->GetSubSet(0)->GetGraph(i)->GetColor(nullptr, true));
            // Without this check, a series missing from both images would pass the next one as 0
            // equal to 0.
            EXPECT_GT(CountPixels(drawn, {0, 0, 320, 240}, series), 0) << i;
            EXPECT_EQ(CountPixels(file, {0, 0, 320, 240}, series),
                      CountPixels(drawn, {0, 0, 320, 240}, series))
                << i;
        }
    }

    QTemporaryDir dir;
    C2DGraphExporter exporter;
    exporter.SetSize(320, 240);
    exporter.SetFormat(4);
    EXPECT_FALSE(exporter.Export(dir.filePath("x.img").toStdString(), &w.window.manager));
    exporter.SetFormat(3);
    // The format is valid again here, so the null manager is what makes this export fail.
    EXPECT_FALSE(exporter.Export(dir.filePath("x.png").toStdString(), nullptr));
    // A path that cannot be written: the message.
    plat::CommonDialogRecorder dialogs;
    plat::MessageBoxRecorder boxes;
    // The folder "missing" is never created inside the temporary directory, so the file cannot be
    // opened for writing.
    dialogs.AnswerFile(dir.filePath("missing/x.png").toStdString());
    EXPECT_FALSE(w.window.manager.ExportImage(3));
    // ... with the system's reason of the write that failed.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Export to image has failed.\n" + NoSuchFolder()});
}
