/*
 * Reads pictures by their content, and writes them as BMP data. The picture is laid on white when
 * it has an alpha channel, encoded into memory, and only then passed to WholeFile::write, so a
 * failure to encode never touches the file.
 */
#include "LogoFile.h"

#include "WholeFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

namespace LogoFile {

QImage readPicture(const QString& path, QString* error)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // Applies any orientation stored in the file, so a rotated photo is read upright.
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    if (picture.isNull() && error)
        *error = reader.errorString();
    return picture;
}

namespace {

QImage opaque(const QImage& picture)
{
    if (!picture.hasAlphaChannel())
        return picture;
    // RGB32 has no alpha: painting the picture over the white fill lays its transparent pixels
    // onto white.
    QImage flat(picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    painter.end();
    return flat;
}

}  // namespace

Status write(const QString& path, const QImage& picture)
{
    if (picture.isNull())
        return Status::failure(QStringLiteral("no picture"));
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QImageWriter writer(&bytes, "bmp");
    if (!writer.write(opaque(picture)))
        return Status::failure(writer.errorString());
    return WholeFile::write(path, bytes.data());
}

}  // namespace LogoFile
