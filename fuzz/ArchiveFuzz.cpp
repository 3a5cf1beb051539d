// Reads untrusted bytes as a graph archive, as the chart control and the graph import do. The
// first byte picks the reader, the rest is the stream:
//   0: owned objects of any class until the end; whatever was read must write back to a stream
//      that reads and writes again to the same bytes; every graph set read is then drawn into a
//      small image and asked what lies under a few points, as a chart panel does;
//   1: string records; 2: LOGFONT records;
//   3: objects read alternately as links and as owned objects.
// Any exception other than the archive's own, and any crash or sanitizer report, is a finding.

#include "graph/GraphSet.h"
#include "graph/Register.h"
#include "platform/core/Archive.h"
#include "platform/core/DeviceContext.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <unordered_set>
#include <vector>

namespace {

using Objects = std::vector<std::unique_ptr<plat::Object>>;

Objects ReadAllObjects(plat::Archive& ar)
{
    Objects objects;
    while (ar.BytesLeft() > 0)
        objects.push_back(ar.ReadObject(plat::Object::Class()));
    return objects;
}

std::vector<std::uint8_t> WriteAll(const Objects& objects)
{
    plat::Archive out;
    for (const auto& object : objects)
        out.WriteObject(object.get());
    return out.TakeBuffer();
}

// Fonts and text need the application object; it lives for the whole run, offscreen.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "archive_fuzz";
    static char* argv[] = {name, nullptr};
    static const std::unique_ptr<QGuiApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto made = std::make_unique<QGuiApplication>(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return made;
    }();
}

// Draws the set on a small image with the logical space of a graph panel, then asks it what lies
// under a few points and takes its area rectangles.
void DrawSet(C2DGraphSet& set)
{
    EnsureApplication();
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    plat::DC dc(painter);
    plat::Mapping& mapping = dc.GetMapping();
    mapping.SetMapMode(MM_ANISOTROPIC);
    mapping.SetWindowExt(2000, -2000);
    mapping.SetViewportExt(64, 48);
    const plat::Rect chart{0, 0, 2000, -2000};
    set.Draw(dc, chart);
    for (const QPoint point : {QPoint(1000, -1000), QPoint(300, -1700), QPoint(1900, -50)}) {
        QPoint nearest;
        double distance = 0.0;
        C2DPoint data;
        int index = 0;
        std::string text;
        set.FindNearestGraph(dc, point, nearest, distance, data, index, text);
        QPoint position;
        set.GetCheckPointAt(dc, point, position, distance, text);
        set.HitTestArea(dc, point);
    }
    plat::Rect rect;
    for (int area = C2DGraphSet::TitlesArea; area <= C2DGraphSet::BottomRightAxisArea; ++area)
        set.GetAreaRect(dc, area, rect);
    set.Draw(dc, chart, true);
}

void ReadObjectsAndRewrite(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> written;
    Objects objects;
    {
        plat::Archive ar(bytes);
        try {
            objects = ReadAllObjects(ar);
        } catch (const plat::ArchiveException&) {
            return;
        }
        try {
            written = WriteAll(objects);
        } catch (const plat::ArchiveException&) {
            std::abort(); // what was read must be writable
        }
    }
    try {
        plat::Archive again(written);
        Objects reread = ReadAllObjects(again);
        if (WriteAll(reread) != written)
            std::abort();
    } catch (const plat::ArchiveException&) {
        std::abort(); // our own writer produced these bytes
    }
    for (const auto& object : objects)
        if (auto* set = plat::DynamicDowncast<C2DGraphSet>(object.get()))
            DrawSet(*set);
}

void ReadMixed(std::span<const std::uint8_t> bytes)
{
    plat::Archive ar(bytes);
    Objects owned;
    bool asLink = true;
    while (ar.BytesLeft() > 0) {
        if (asLink)
            ar.ReadReference();
        else
            owned.push_back(ar.ReadObject());
        asLink = !asLink;
    }
    std::unordered_set<const plat::Object*> ownedSet;
    for (const auto& object : owned)
        ownedSet.insert(object.get());
    for (const auto& object : ar.TakeLooseObjects()) {
        if (ownedSet.count(object.get()))
            std::abort(); // owned twice
    }
}

} // namespace

// The font configuration library keeps caches for the life of the process that it never frees;
// they are not ours to report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterGraph(), true);
    (void)registered;
    if (size == 0)
        return 0;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    try {
        switch (data[0] % 4) {
        case 0:
            ReadObjectsAndRewrite(bytes);
            break;
        case 1: {
            plat::Archive ar(bytes);
            while (ar.BytesLeft() > 0)
                ar.ReadString();
            break;
        }
        case 2: {
            plat::Archive ar(bytes);
            while (ar.BytesLeft() > 0) {
                LOGFONT font;
                plat::SerializeLogFont(ar, font);
                if (font.lfFaceName[LF_FACESIZE - 1] != '\0')
                    std::abort();
            }
            break;
        }
        case 3:
            ReadMixed(bytes);
            break;
        }
    } catch (const plat::ArchiveException&) {
    }
    return 0;
}
