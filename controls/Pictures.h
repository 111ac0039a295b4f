// Pictures compiled into the program, decoded when they are needed.
#pragma once

#include <QPixmap>

namespace pictures {

// Decodes the picture at `path` as `format` ("png", "jpeg") and nothing else.
// Qt's default reader first offers the data to every image format plugin
// installed, loading each one; naming the format keeps that to the one
// handler that reads it. A null pixmap when the data is not of that format.
QPixmap read(const QString &path, const char *format);

// The picture at `path` stored as raw 8-bit RGBA pixels, row by row from the
// top: nothing to decode. A null pixmap when the data is not of that size.
QPixmap readRgba(const QString &path, QSize size);

} // namespace pictures
