#include "LogoFile.h"

#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace LogoFile {

QImage readPicture(const QString& path, QString* error)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Status::failure(file.errorString());
    QImageWriter writer(&file, "bmp");
    if (!writer.write(opaque(picture))) {
        file.cancelWriting();
        return Status::failure(writer.errorString());
    }
    if (!file.commit())
        return Status::failure(file.errorString());
    return Status::success();
}

}  // namespace LogoFile
