// The common dialogs' filter strings, their scripted test seam, and the font dialog as it opens.

#include "platform/ui/CommonDialogs.h"
#include "platform/core/GdiConvert.h"
#include "platform/core/Mapping.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QIntValidator>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(CommonDialogs, FilterStringsAsQtTakesThem)
{
    struct Case {
        const char* filter;
        const char* qt;
        std::size_t count;
    } const cases[] = {
        {"Text (*.txt)|*.txt||", "Text (*.txt)", 1},
        {"Bitmap files (*.bmp)|*.bmp||", "Bitmap files (*.bmp)", 1},
        {" (*.prj)|*.prj||", "(*.prj)", 1},
        {"Layouts|*.lay;*.LAY|All files (*.*)|*.*||", "Layouts (*.lay *.LAY);;All files (*.*)", 2},
        {"Graphs (*.gph)|*.gph|", "Graphs (*.gph)", 1}, // without the closing pair
        {"", "", 0},
        {"no bars", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::QtFileFilter(c.filter), c.qt) << c.filter;
        EXPECT_EQ(plat::ParseFileFilter(c.filter).size(), c.count) << c.filter;
    }
    const auto filters = plat::ParseFileFilter("Layouts|*.lay;*.LAY|All files (*.*)|*.*||");
    EXPECT_EQ(filters[0].name, "Layouts");
    EXPECT_EQ(filters[0].patterns, "*.lay;*.LAY");
}

TEST(CommonDialogs, DefaultExtensionOnlyForNamesWithout)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* result;
    } const cases[] = {
        {"/data/Mill1_WIRE", "lay", "/data/Mill1_WIRE.lay"},
        {"/data/Mill1_WIRE.lay", "lay", "/data/Mill1_WIRE.lay"},
        {"/data/graph.txt", "gph", "/data/graph.txt"},
        {"/da.ta/graph", "gph", "/da.ta/graph.gph"},
        {"/data/graph", "", "/data/graph"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::AddDefaultExtension(c.path, c.extension), c.result) << c.path;
}

TEST(CommonDialogs, RecorderAnswersFromItsScriptAndCancelsWithout)
{
    plat::CommonDialogRecorder dialogs;
    dialogs.AnswerFile("/data/Layouts/Mill1_WIRE.lay");
    dialogs.AnswerFiles({"/data/a.gph", "/data/b.gph"});
    dialogs.AnswerFile("/data/Reports/r");
    dialogs.AnswerFolder("/data/Projects");
    dialogs.AnswerColor(RGB(255, 0, 0));
    LOGFONT arial;
    plat::SetFaceName(arial, "Arial");
    arial.lfHeight = -13;
    dialogs.AnswerFont(arial, RGB(0, 0, 255));

    plat::FileDialogOptions open;
    open.filter = "(*.lay)|*.lay||";
    open.initialFolder = "/data/Layouts";
    std::string path;
    EXPECT_TRUE(plat::CommonDialogs::OpenFile(open, path));
    EXPECT_EQ(path, "/data/Layouts/Mill1_WIRE.lay");
    std::vector<std::string> paths;
    open.allowMultiSelect = true;
    EXPECT_TRUE(plat::CommonDialogs::OpenFiles(open, paths));
    EXPECT_EQ(paths.size(), 2u);
    plat::FileDialogOptions save;
    save.defaultExtension = "rtf";
    EXPECT_TRUE(plat::CommonDialogs::SaveFile(save, path));
    EXPECT_EQ(path, "/data/Reports/r.rtf");
    std::string folder;
    EXPECT_TRUE(plat::CommonDialogs::BrowseForFolder("Processes", "/data", folder));
    EXPECT_EQ(folder, "/data/Projects");
    COLORREF colour = RGB(1, 2, 3);
    EXPECT_TRUE(plat::CommonDialogs::ChooseColor(colour));
    EXPECT_EQ(colour, RGB(255, 0, 0));
    LOGFONT font;
    COLORREF fontColour = 0;
    EXPECT_TRUE(plat::CommonDialogs::ChooseFont(font, &fontColour));
    EXPECT_EQ(plat::FaceName(font), "Arial");
    EXPECT_EQ(font.lfHeight, -13);
    EXPECT_EQ(fontColour, RGB(0, 0, 255));

    // The script is used up: Cancel, and the values stay as they were.
    EXPECT_FALSE(plat::CommonDialogs::ChooseColor(colour));
    EXPECT_EQ(colour, RGB(255, 0, 0));
    EXPECT_FALSE(plat::CommonDialogs::OpenFile(open, path));

    const auto& shown = dialogs.Shown();
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown[0].kind, plat::CommonDialogKind::OpenFile);
    EXPECT_EQ(shown[0].file.initialFolder, "/data/Layouts");
    EXPECT_EQ(shown[2].kind, plat::CommonDialogKind::SaveFile);
    EXPECT_EQ(shown[3].kind, plat::CommonDialogKind::Folder);
    EXPECT_EQ(shown[3].title, "Processes");
    EXPECT_EQ(shown[3].folder, "/data");
    EXPECT_EQ(shown[4].color, RGB(1, 2, 3));
    EXPECT_EQ(shown[5].kind, plat::CommonDialogKind::Font);
    EXPECT_TRUE(shown[5].accepted);
    EXPECT_FALSE(shown[6].accepted);
}

// The save dialog itself (no recorder) offers the name as it is given, whatever the filter's
// extension: "Slabs.XML" offered as "Slabs.xml" would be another file on a case-sensitive file
// system. Accepting it gives that name back.
TEST(CommonDialogs, TheSaveDialogOffersTheNameAsItIsSpelled)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const std::string folder = scratch.path().toStdString();
    plat::FileDialogOptions options;
    options.filter = "XML Files (*.xml)|*.xml|All Files (*.*)|*.*||";
    options.defaultExtension = "xml";
    options.fileName = folder + "/Slabs_saved.XML";
    QString offered;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer.stop();
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
            offered = name->text();
        static_cast<QDialog*>(dialog)->accept(); // the Save button
    });
    timer.start();
    std::string chosen;
    ASSERT_TRUE(plat::CommonDialogs::SaveFile(options, chosen));
    EXPECT_EQ(offered.toStdString(), "Slabs_saved.XML");
    EXPECT_EQ(chosen, folder + "/Slabs_saved.XML");
}

// The font dialog itself opens on the font as it is: the family it is drawn with (a face the
// system lacks is drawn with a stand-in), the style of its weight and slant, and its size. OK with
// only the size changed, or with nothing changed, keeps the rest: the face's name, the weight, the
// slant.
TEST(CommonDialogs, TheFontDialogOpensOnTheFontAsItIs)
{
    const int dpi = plat::CommonDialogs::FontDialogDpi();
    struct Case {
        const char* face;
        int weight;
        bool italic;
        int points;
        int newPoints; // typed into the size box; 0: left as it is
    } const cases[] = {
        {"Arial", FW_BOLD, false, 10, 14}, // the bold title of a result window
        {"Arial", FW_BOLD, false, 12, 0},
        {"Arial", FW_NORMAL, true, 9, 11},
        {"DejaVu Sans", FW_BOLD, true, 8, 16},
        {"MS Sans Serif", FW_NORMAL, false, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.weight) + (c.italic ? " italic " : " ") +
                     std::to_string(c.points));
        LOGFONT font;
        plat::SetFaceName(font, c.face);
        font.lfWeight = c.weight;
        font.lfItalic = c.italic ? 1 : 0;
        font.lfHeight = -plat::MulDiv(c.points, dpi, 72);
        const auto height = font.lfHeight;
        const QFont drawn = plat::ToQFont(font, 1.0);
        QFont opened;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer.stop();
            opened = dialog->currentFont();
            if (c.newPoints) {
                // The size box, as the user types into it.
                for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
                    if (qobject_cast<const QIntValidator*>(edit->validator()))
                        edit->setText(QString::number(c.newPoints));
                }
            }
            dialog->accept();
        });
        timer.start();
        ASSERT_TRUE(plat::CommonDialogs::ChooseFont(font));
        EXPECT_EQ(opened.family().toStdString(), QFontInfo(drawn).family().toStdString());
        EXPECT_EQ(opened.weight(), c.weight);
        EXPECT_EQ(opened.italic(), c.italic);
        EXPECT_EQ(opened.pointSize(), c.points);

        EXPECT_EQ(plat::FaceName(font), c.face);
        EXPECT_EQ(font.lfWeight, c.weight);
        EXPECT_EQ(font.lfItalic != 0, c.italic);
        EXPECT_EQ(font.lfHeight, c.newPoints ? -plat::MulDiv(c.newPoints, dpi, 72) : height);
    }
}

} // namespace
