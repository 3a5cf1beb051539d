#include "chartctl/ChartData.h"

#include "chartctl/TeskChartCtl.h"
#include "graph/ui/LabelManager.h"
#include "platform/store/Xml.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QtEndian>

namespace {

void AppendU32(QByteArray& out, std::uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void AppendU16(QByteArray& out, std::uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

QByteArray ClassIdBytes()
{
    const plat::com::Guid id = *plat::com::Guid::Parse(kChartControlClassId);
    QByteArray out;
    AppendU32(out, id.data1);
    AppendU16(out, id.data2);
    AppendU16(out, id.data3);
    out.append(reinterpret_cast<const char*>(id.data4.data()), 8);
    return out;
}

void AppendUtf16z(QByteArray& out, const QString& text)
{
    for (const QChar c : text)
        AppendU16(out, c.unicode());
    AppendU16(out, 0);
}

} // namespace

ChartData::ChartData(const QByteArray& state) : m_control(std::make_unique<CTeskChartCtl>())
{
    m_control->LoadState(state);
}

ChartData::~ChartData() = default;

QStringList ChartData::formats() const
{
    return {EmbeddedObject, ObjectDescriptor, QStringLiteral("image/svg+xml"), QStringLiteral("image/png")};
}

bool ChartData::hasFormat(const QString& mimeType) const
{
    return formats().contains(mimeType);
}

QByteArray ChartData::ObjectDescriptorBlock()
{
    const QString userType = QStringLiteral("Tesk Charts");
    const QString source = QStringLiteral("Unknown source");
    const std::uint32_t sourceOffset = 52 + 2 * static_cast<std::uint32_t>(userType.size() + 1);
    QByteArray out;
    AppendU32(out, sourceOffset + 2 * static_cast<std::uint32_t>(source.size() + 1)); // cbSize
    out.append(ClassIdBytes());
    AppendU32(out, 1);     // DVASPECT_CONTENT
    AppendU32(out, 13000); // always the initial extent, whatever the current one
    AppendU32(out, 8000);
    AppendU32(out, 0); // pointl
    AppendU32(out, 0);
    AppendU32(out, 0);  // dwStatus
    AppendU32(out, 52); // dwFullUserTypeName
    AppendU32(out, sourceOffset);
    AppendUtf16z(out, userType);
    AppendUtf16z(out, source);
    return out;
}

QByteArray ChartData::StateOfEmbeddedObject(const QByteArray& embedded)
{
    if (embedded.size() < 16 || embedded.left(16) != ClassIdBytes())
        return QByteArray();
    return embedded.mid(16);
}

QByteArray ChartData::RenderSvg() const
{
    const QSize pixels = m_control->ExtentInPixels();
    QByteArray svg;
    QBuffer buffer(&svg);
    if (!buffer.open(QIODevice::WriteOnly) || pixels.isEmpty())
        return QByteArray();
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(pixels);
    generator.setViewBox(QRect(QPoint(0, 0), pixels));
    // The resolution that makes the picture's millimetre size the extent in HIMETRIC / 100.
    generator.setResolution(qRound(pixels.width() * 2540.0 / m_control->GetExtent().width()));
    QPainter painter(&generator);
    m_control->Draw(painter, QRect(QPoint(0, 0), pixels));
    painter.end();
    // The generator's millimetres come from whole pixels and a whole resolution; the picture's
    // size is the extent exactly.
    static const QRegularExpression size(QStringLiteral("<svg width=\"[0-9.]+mm\" height=\"[0-9.]+mm\""));
    const QSize extent = m_control->GetExtent();
    QString text = QString::fromUtf8(svg);
    text.replace(size, QStringLiteral("<svg width=\"%1mm\" height=\"%2mm\"")
                           .arg(extent.width() / 100.0)
                           .arg(extent.height() / 100.0));
    // The generator writes a control character of a title or label as it is, which makes the picture
    // no XML: it keeps only what XML holds.
    return QByteArray::fromStdString(plat::xml::XmlText(text.toUtf8().toStdString()));
}

QByteArray ChartData::RenderPng() const
{
    const QSize pixels = m_control->ExtentInPixels();
    if (pixels.isEmpty())
        return QByteArray();
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        m_control->Draw(painter, QRect(QPoint(0, 0), pixels));
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return QByteArray();
    return png;
}

QVariant ChartData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (mimeType == QLatin1String(EmbeddedObject))
        return ClassIdBytes() + m_control->SaveState();
    if (mimeType == QLatin1String(ObjectDescriptor))
        return ObjectDescriptorBlock();
    if (mimeType == QLatin1String("image/svg+xml"))
        return RenderSvg();
    if (mimeType == QLatin1String("image/png"))
        return RenderPng();
    return QMimeData::retrieveData(mimeType, type);
}
