/*
 * Loads pictures from a path into pixmaps; a failed read gives a null pixmap.
 */
#include "Pictures.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

namespace pictures {

QPixmap read(const QString &path, const char *format)
{
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QPixmap readRgba(const QString &path, QSize size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray pixels = file.readAll();
    // QImage is not told the buffer's length, so the byte count must match exactly: 2 by 3 pixels
    // need 24 bytes.
    if (size.isEmpty() || pixels.size() != qsizetype(size.width()) * size.height() * 4)
        return {};
    const QImage image(reinterpret_cast<const uchar *>(pixels.constData()), size.width(), size.height(),
        size.width() * 4, QImage::Format_RGBA8888);
    return QPixmap::fromImage(image); // a copy: `pixels` goes
}

} // namespace pictures
