#include "platform/ui/Resources.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

namespace plat {

namespace {

std::string& Folder()
{
    static std::string folder = VAROSK_RESOURCE_DIR;
    return folder;
}

} // namespace

void SetResourceFolder(const std::string& folder)
{
    Folder() = folder;
}

std::string ResourceFolder()
{
    return Folder();
}

std::string ResourceImagePath(unsigned id)
{
    for (const char* extension : {".svg", ".png"}) {
        const QString path = QString::fromStdString(Folder()) + "/" + QString::number(id) + extension;
        if (QFileInfo(path).isFile())
            return path.toStdString();
    }
    return std::string();
}

QIcon LoadIconResource(unsigned id)
{
    const std::string path = ResourceImagePath(id);
    return path.empty() ? QIcon() : QIcon(QString::fromStdString(path));
}

QImage LoadImageResource(unsigned id, QSize size)
{
    const std::string path = ResourceImagePath(id);
    if (path.empty())
        return QImage();
    QImageReader reader(QString::fromStdString(path));
    if (size.isValid())
        reader.setScaledSize(size);
    return reader.read();
}

QCursor LoadCursorResource(unsigned id, QPoint hotSpot, Qt::CursorShape fallback)
{
    const QImage image = LoadImageResource(id, QSize(32, 32));
    if (image.isNull())
        return QCursor(fallback);
    return QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y());
}

} // namespace plat
