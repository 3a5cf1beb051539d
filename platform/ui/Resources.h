#pragma once
// The program's pictures by resource id: toolbar buttons, icons, bitmaps and cursors are SVG or PNG
// files named after their id ("32821.svg") in the resource folder. A missing picture gives a null
// icon, image or the fallback cursor, so the program runs on without it.

#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QSize>

#include <string>

namespace plat {

// The folder of the pictures; the build's resources/ folder until the program sets another.
void SetResourceFolder(const std::string& folder);
std::string ResourceFolder();
// The file of a picture, or an empty text when there is none.
std::string ResourceImagePath(unsigned id);

QIcon LoadIconResource(unsigned id);
// The picture at its own size, or rendered at the size given.
QImage LoadImageResource(unsigned id, QSize size = QSize());
// A cursor from picture `id` with its hot spot (the centre by default); the fallback shape when
// the picture is missing.
QCursor LoadCursorResource(unsigned id, QPoint hotSpot = QPoint(-1, -1),
                           Qt::CursorShape fallback = Qt::ArrowCursor);

} // namespace plat
