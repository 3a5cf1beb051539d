#include "graph/ui/ImageExport.h"

#include "graph/ui/GraphExchange.h"
#include "graph/ui/LabelManager.h"
#include "platform/core/DeviceContext.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

struct ImageWriter {
    const char* mimeType;
    bool (*save)(const QImage&, const std::string&);
};

const ImageWriter kWriters[] = {
    {"image/bmp", SaveBitmapAsBmp},
    {"image/jpeg", SaveBitmapAsJpeg},
    {"image/gif", SaveBitmapAsGif},
    {"image/png", SaveBitmapAsPng},
};

bool SaveWithQt(const QImage& image, const std::string& path, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return false;
    return WriteFileReplacing(path, bytes.toStdString());
}

int WriteToString(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
    return length;
}

constexpr std::size_t kGifColours = 256;
// Entries kept for the colours used most when a picture has more colours than a GIF holds.
constexpr std::size_t kGifExactColours = 192;

GifColorType ToGifColour(QRgb rgb)
{
    return GifColorType{static_cast<GifByteType>(qRed(rgb)), static_cast<GifByteType>(qGreen(rgb)),
                        static_cast<GifByteType>(qBlue(rgb))};
}

// Up to `count` colours standing for the colours given with their uses: the box of colours with
// the widest channel is split at its median pixel until there are enough boxes; each gives the
// mean of its pixels.
std::vector<QRgb> MedianCut(std::vector<std::pair<QRgb, std::size_t>> colours, std::size_t count)
{
    using Colours = std::vector<std::pair<QRgb, std::size_t>>;
    const auto channel = [](QRgb rgb, int c) {
        return c == 0 ? qRed(rgb) : c == 1 ? qGreen(rgb) : qBlue(rgb);
    };
    // The widest channel of a box and its width.
    const auto widest = [&channel](const Colours& box) {
        int best = 0;
        int width = -1;
        for (int c = 0; c < 3; ++c) {
            int lo = 255;
            int hi = 0;
            for (const auto& [rgb, n] : box) {
                lo = std::min(lo, channel(rgb, c));
                hi = std::max(hi, channel(rgb, c));
            }
            if (hi - lo > width) {
                width = hi - lo;
                best = c;
            }
        }
        return std::pair<int, int>(best, width);
    };
    std::vector<Colours> boxes;
    if (!colours.empty())
        boxes.push_back(std::move(colours));
    while (boxes.size() < count) {
        std::size_t split = boxes.size();
        int splitWidth = 0;
        int splitChannel = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].size() < 2)
                continue;
            const auto [c, width] = widest(boxes[i]);
            if (width > splitWidth) {
                split = i;
                splitWidth = width;
                splitChannel = c;
            }
        }
        if (split == boxes.size())
            break;
        Colours& box = boxes[split];
        std::sort(box.begin(), box.end(), [&](const auto& a, const auto& b) {
            return channel(a.first, splitChannel) < channel(b.first, splitChannel);
        });
        std::size_t total = 0;
        for (const auto& [rgb, n] : box)
            total += n;
        std::size_t half = 0;
        std::size_t at = 0;
        while (at + 1 < box.size() && (half += box[at].second) * 2 < total)
            ++at;
        Colours upper(box.begin() + static_cast<std::ptrdiff_t>(at + 1), box.end());
        box.resize(at + 1);
        boxes.push_back(std::move(upper));
    }
    std::vector<QRgb> result;
    for (const Colours& box : boxes) {
        double r = 0.0, g = 0.0, b = 0.0, total = 0.0;
        for (const auto& [rgb, n] : box) {
            r += qRed(rgb) * static_cast<double>(n);
            g += qGreen(rgb) * static_cast<double>(n);
            b += qBlue(rgb) * static_cast<double>(n);
            total += static_cast<double>(n);
        }
        result.push_back(qRgb(static_cast<int>(std::lround(r / total)),
                              static_cast<int>(std::lround(g / total)),
                              static_cast<int>(std::lround(b / total))));
    }
    return result;
}

} // namespace

int FindImageEncoder(const std::string& mimeType)
{
    for (int i = 0; i < kImageFormatCount; ++i)
        if (mimeType == kWriters[i].mimeType)
            return i;
    return -1;
}

std::string ImageFormatMimeType(int format)
{
    return format >= 0 && format < kImageFormatCount ? kWriters[format].mimeType : std::string();
}

bool SaveBitmapAsBmp(const QImage& image, const std::string& path)
{
    return SaveWithQt(image, path, "bmp");
}

bool SaveBitmapAsJpeg(const QImage& image, const std::string& path)
{
    return SaveWithQt(image, path, "jpeg");
}

bool SaveBitmapAsPng(const QImage& image, const std::string& path)
{
    return SaveWithQt(image, path, "png");
}

bool SaveBitmapAsGif(const QImage& image, const std::string& path)
{
    const std::string bytes = EncodeGif(image);
    return !bytes.empty() && WriteFileReplacing(path, bytes);
}

std::string EncodeGif(const QImage& source)
{
    if (source.isNull() || source.width() > 0xFFFF || source.height() > 0xFFFF)
        return std::string();
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    std::vector<GifByteType> indexes(count);
    const auto pixel = [&image](int x, int y) {
        return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] & 0xFFFFFF;
    };
    // How often each colour is used.
    std::unordered_map<QRgb, std::size_t> uses;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ++uses[pixel(x, y)];
    // The palette holds the colours used most, exactly: a graph's background, text, grid and
    // series colours are among them. (Quantizing the whole picture shifted them all: white came
    // back as 248,248,248.) When there are more than 256, the last entries go to the rest, the
    // shades of smoothed edges, as a median cut of them.
    std::vector<std::pair<QRgb, std::size_t>> byUse(uses.begin(), uses.end());
    std::sort(byUse.begin(), byUse.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    const std::size_t exact = byUse.size() <= kGifColours ? byUse.size() : kGifExactColours;
    std::vector<GifColorType> palette;
    std::unordered_map<QRgb, int> entry;
    for (std::size_t i = 0; i < exact; ++i) {
        const QRgb rgb = byUse[i].first;
        entry.emplace(rgb, static_cast<int>(palette.size()));
        palette.push_back(ToGifColour(rgb));
    }
    if (exact < byUse.size()) {
        for (const QRgb rgb : MedianCut({byUse.begin() + static_cast<std::ptrdiff_t>(exact), byUse.end()},
                                        kGifColours - exact))
            palette.push_back(ToGifColour(rgb));
    }
    // A colour left out takes the nearest entry; the answer is kept for its next pixel.
    const auto nearest = [&palette](QRgb rgb) {
        int best = 0;
        long bestDistance = -1;
        for (std::size_t i = 0; i < palette.size(); ++i) {
            const long dr = qRed(rgb) - palette[i].Red;
            const long dg = qGreen(rgb) - palette[i].Green;
            const long db = qBlue(rgb) - palette[i].Blue;
            const long distance = dr * dr + dg * dg + db * db;
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<int>(i);
            }
        }
        return best;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb rgb = pixel(x, y);
            auto it = entry.find(rgb);
            if (it == entry.end())
                it = entry.emplace(rgb, nearest(rgb)).first;
            indexes[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                static_cast<GifByteType>(it->second);
        }
    }
    // Colour tables come in powers of two.
    int bits = 1;
    while ((1 << bits) < static_cast<int>(palette.size()))
        ++bits;
    palette.resize(static_cast<std::size_t>(1) << bits, GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(1 << bits, palette.data());
    if (!map)
        return std::string();
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToString, &error);
    bool ok = gif != nullptr;
    if (ok) {
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, w, h, bits, 0, map) != GIF_ERROR &&
             EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) != GIF_ERROR;
        for (int y = 0; ok && y < h; ++y)
            ok = EGifPutLine(gif, indexes.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w), w) != GIF_ERROR;
        ok = EGifCloseFile(gif, &error) != GIF_ERROR && ok;
    }
    GifFreeMapObject(map);
    return ok ? out : std::string();
}

QImage C2DGraphExporter::Render(CLabelManager& manager, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    manager.ClearSelection();
    // The manager draws only the labels it holds invalid unless it is told to redraw them all: the
    // image needs every label (panel, legend, text labels), not just the one the selection left
    // invalid.
    manager.Invalidate(true);
    {
        QPainter painter(&image);
        plat::DC dc(painter);
        manager.Draw(dc, plat::Rect{0, 0, width, height});
    }
    // The drawing above used up the redraw flags; the window still has to repaint without the
    // selection frame.
    manager.Invalidate(true);
    return image;
}

bool C2DGraphExporter::Export(const std::string& path, CLabelManager* manager)
{
    if (!manager || m_width <= 0 || m_height <= 0 || m_format < 0 || m_format >= kImageFormatCount)
        return false;
    const int encoder = FindImageEncoder(ImageFormatMimeType(m_format));
    if (encoder < 0)
        return false;
    const QImage image = Render(*manager, m_width, m_height);
    if (image.isNull())
        return false;
    return kWriters[encoder].save(image, path);
}
