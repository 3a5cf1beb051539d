// Reads untrusted bytes as a graph archive with the label classes, as the chart control does with
// the archive of a copied graph window. The first byte picks the reader, the rest is the stream:
//   0: one label manager, as the root of a copied window; what was read must write back to bytes
//      that read and write again alike (as long as the labels come back in the order written;
//      otherwise the same labels must come back); the manager is then given a small window, drawn, hit
//      tested and dragged at, as a graph window does;
//   1: owned objects of any class until the end (lone labels, tokens, coordinates among them),
//      written back and read again alike;
//   2: objects read alternately as links and as owned objects.
// Any exception other than the archive's own, and any crash or sanitizer report, is a finding.

#include "graph/Register.h"
#include "graph/ui/LabelManager.h"
#include "graph/ui/Register.h"
#include "graph/ui/ToolTip.h"
#include "platform/core/Archive.h"
#include "platform/core/DeviceContext.h"
#include "platform/ui/InputCodes.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using Objects = std::vector<std::unique_ptr<plat::Object>>;

// Fonts and text need the application object; it lives for the whole run, offscreen.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "label_archive_fuzz";
    static char* argv[] = {name, nullptr};
    static const std::unique_ptr<QGuiApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto made = std::make_unique<QGuiApplication>(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return made;
    }();
}

// A window of 64 x 48 pixels without a screen: what a manager asks of its window, answered plainly.
class SmallWindow : public ILabelOwner {
public:
    explicit SmallWindow(CLabelManager& manager) : m_manager(manager), m_image(64, 48, QImage::Format_RGB32)
    {
        m_image.fill(Qt::white);
    }
    QSize GetClientSize() const override { return m_image.size(); }
    QPoint ClientToScreen(QPoint p) const override { return p; }
    QPoint ScreenToClient(QPoint p) const override { return p; }
    void Invalidate(bool) override {}
    void InvalidateRect(const plat::Rect&, bool) override {}
    void UpdateWindow() override {}
    QImage* GetBackingImage() override { return &m_image; }
    void PixelsChanged() override {}
    void SetCapture() override { m_captured = true; }
    void ReleaseCapture() override { m_captured = false; }
    bool HasCapture() const override { return m_captured; }
    void SetCursor(unsigned) override {}
    void SetFocus() override {}
    bool IsActive() const override { return true; }
    plat::LRESULT SendMessage(unsigned message, plat::WPARAM w, plat::LPARAM l) override
    {
        return m_manager.RouteMessage(message, w, l);
    }
    void TrackPopupMenu(const PopupMenuRequest&) override {}
    void CreateInPlaceEdit(const InPlaceEditRequest&) override {}
    std::unique_ptr<ITipWindow> CreateTipWindow() override { return nullptr; }

private:
    CLabelManager& m_manager;
    QImage m_image;
    bool m_captured = false;
};

// Draws the manager in the window, on paper, and drags at a few points as a user would.
void UseManager(CLabelManager& manager)
{
    EnsureApplication();
    SmallWindow window(manager);
    manager.SetOwner(&window);
    manager.Invalidate(true);
    manager.DrawNow();
    {
        QImage page(80, 120, QImage::Format_RGB32);
        QPainter painter(&page);
        plat::DC dc(painter);
        dc.SetPrinting(true);
        manager.Draw(dc);
    }
    const QPoint points[] = {{32, 24}, {2, 2}, {60, 40}, {10, 44}};
    for (const QPoint& from : points) {
        for (const QPoint& to : points) {
            SendMouseInput(window, WM_MOUSEMOVE, 0, from);
            SendMouseInput(window, WM_LBUTTONDOWN, MK_LBUTTON, from);
            SendMouseInput(window, WM_MOUSEMOVE, MK_LBUTTON, (from + to) / 2);
            SendMouseInput(window, WM_MOUSEMOVE, MK_LBUTTON, to);
            SendMouseInput(window, WM_LBUTTONUP, 0, to);
        }
    }
    manager.DrawNow();
    manager.SetOwner(nullptr);
}

// The labels of a manager in drawing order: class, layer and the index of the parent.
std::vector<std::string> Order(const CLabelManager& manager)
{
    std::vector<std::string> order;
    for (int i = 0; i < manager.GetLabelCount(); ++i) {
        const CLabel* label = manager.GetLabel(i);
        order.push_back(label->GetRuntimeClass()->name + "/" + std::to_string(label->GetLayer()) + "/" +
                        std::to_string(manager.IndexOfLabel(label->GetParentLabel())));
    }
    return order;
}

void ReadManager(std::span<const std::uint8_t> bytes)
{
    std::unique_ptr<CLabelManager> manager;
    std::vector<std::uint8_t> written;
    {
        plat::Archive ar(bytes);
        try {
            manager = ar.ReadObjectOf<CLabelManager>();
        } catch (const plat::ArchiveException&) {
            return;
        }
        try {
            plat::Archive out;
            out.WriteObject(manager.get());
            written = out.TakeBuffer();
        } catch (const plat::ArchiveException&) {
            std::abort(); // what was read must be writable
        }
    }
    try {
        plat::Archive again(written);
        std::unique_ptr<CLabelManager> reread = again.ReadObjectOf<CLabelManager>();
        plat::Archive out;
        out.WriteObject(reread.get());
        // Reading inserts the labels by parent and layer, so a child whose layer differs from the
        // labels after it can take another place than it was written in. The same labels must come
        // back; the bytes must be the same when the order is.
        std::vector<std::string> before = Order(*manager);
        std::vector<std::string> after = Order(*reread);
        if (before == after) {
            if (out.GetBuffer() != written)
                std::abort();
        } else {
            auto classes = [](std::vector<std::string> order) {
                for (std::string& entry : order)
                    entry = entry.substr(0, entry.find('/'));
                std::sort(order.begin(), order.end());
                return order;
            };
            if (classes(before) != classes(after))
                std::abort();
            plat::Archive third(out.GetBuffer());
            static_cast<void>(third.ReadObjectOf<CLabelManager>());
        }
    } catch (const plat::ArchiveException&) {
        std::abort(); // our own writer produced these bytes
    }
    UseManager(*manager);
}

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

void ReadObjectsAndRewrite(std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> written;
    {
        plat::Archive ar(bytes);
        Objects objects;
        try {
            objects = ReadAllObjects(ar);
        } catch (const plat::ArchiveException&) {
            return;
        }
        try {
            written = WriteAll(objects);
        } catch (const plat::ArchiveException&) {
            std::abort();
        }
    }
    try {
        plat::Archive again(written);
        Objects reread = ReadAllObjects(again);
        if (WriteAll(reread) != written)
            std::abort();
    } catch (const plat::ArchiveException&) {
        std::abort();
    }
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
    static const bool registered = (RegisterGraph(), RegisterGraphUi(), true);
    (void)registered;
    if (size == 0)
        return 0;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    try {
        switch (data[0] % 3) {
        case 0:
            ReadManager(bytes);
            break;
        case 1:
            ReadObjectsAndRewrite(bytes);
            break;
        case 2:
            ReadMixed(bytes);
            break;
        }
    } catch (const plat::ArchiveException&) {
    }
    return 0;
}
