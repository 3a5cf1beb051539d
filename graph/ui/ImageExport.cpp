#include "graph/ui/ImageExport.h"

#include "graph/ui/GraphExchange.h"
#include "graph/ui/LabelManager.h"
#include "platform/core/DeviceContext.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <gif_lib.h>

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
    std::vector<GifColorType> palette;
    // Exact colours while there are at most 256 of them.
    std::unordered_map<QRgb, int> seen;
    bool exact = true;
    for (int y = 0; y < h && exact; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb rgb = line[x] & 0xFFFFFF;
            auto it = seen.find(rgb);
            if (it == seen.end()) {
                if (seen.size() == 256) {
                    exact = false;
                    break;
                }
                it = seen.emplace(rgb, static_cast<int>(palette.size())).first;
                palette.push_back(GifColorType{static_cast<GifByteType>(qRed(rgb)), static_cast<GifByteType>(qGreen(rgb)),
                                               static_cast<GifByteType>(qBlue(rgb))});
            }
            indexes[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                static_cast<GifByteType>(it->second);
        }
    }
    if (!exact) {
        std::vector<GifByteType> red(count);
        std::vector<GifByteType> green(count);
        std::vector<GifByteType> blue(count);
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
                red[i] = static_cast<GifByteType>(qRed(line[x]));
                green[i] = static_cast<GifByteType>(qGreen(line[x]));
                blue[i] = static_cast<GifByteType>(qBlue(line[x]));
            }
        }
        int size = 256;
        palette.assign(256, GifColorType{0, 0, 0});
        if (GifQuantizeBuffer(static_cast<unsigned>(w), static_cast<unsigned>(h), &size, red.data(), green.data(),
                              blue.data(), indexes.data(), palette.data()) == GIF_ERROR)
            return std::string();
        palette.resize(static_cast<std::size_t>(size));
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
