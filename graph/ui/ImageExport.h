#pragma once
// Image export of a window's labels: C2DGraphExporter draws all labels of a manager into a white
// image of the window's client size, with no label selected, and writes it as BMP, JPEG, GIF or
// PNG. The encoders are found by MIME type in our writer table.

#include "platform/core/RuntimeClass.h"

#include <QImage>

#include <string>

class CLabelManager;

// Formats of the exporter: 0 BMP, 1 JPEG, 2 GIF, 3 PNG.
constexpr int kImageFormatCount = 4;

// The index of the writer for the MIME type (exact, case-sensitive), -1 when there is none.
int FindImageEncoder(const std::string& mimeType);
// The MIME type of a format, empty outside 0..3.
std::string ImageFormatMimeType(int format);

// Writers of an image to a file (through a temporary file that replaces the target when complete).
bool SaveBitmapAsBmp(const QImage& image, const std::string& path);
bool SaveBitmapAsJpeg(const QImage& image, const std::string& path);
// Up to 256 colours the palette is exact; with more, the colours used most stay exact and the rest
// are drawn in the nearest colour of the palette.
bool SaveBitmapAsGif(const QImage& image, const std::string& path);
bool SaveBitmapAsPng(const QImage& image, const std::string& path);
// The GIF file's bytes, empty on failure.
std::string EncodeGif(const QImage& image);

class C2DGraphExporterBase : public plat::Object {
public:
    void SetSize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    virtual bool Export(const std::string& path, CLabelManager* manager) = 0;

protected:
    int m_width = 0;
    int m_height = 0;
};

class C2DGraphExporter : public C2DGraphExporterBase {
public:
    void SetFormat(int format) { m_format = format; }
    int GetFormat() const { return m_format; }
    bool Export(const std::string& path, CLabelManager* manager) override;
    // The labels as the export draws them.
    static QImage Render(CLabelManager& manager, int width, int height);

private:
    int m_format = 0;
};
