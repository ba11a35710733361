#pragma once

#include "Result.h"

#include <QImage>
#include <QString>

// The clinic's logo file "LogoTorv.jpg". Its content is a bitmap whatever the name says, and
// older installations may hold other formats under the same name, so it is always read by
// what the bytes are, never by the extension.
namespace LogoFile {

// A picture file of any format Qt can decode, recognised by its content. Null when unreadable.
QImage readPicture(const QString& path, QString* error = nullptr);

// Replaces the file with the picture as bitmap data. The old file stays untouched unless
// the new one was written completely. Transparent parts are laid on white, since the
// bitmap keeps no transparency.
Status write(const QString& path, const QImage& picture);

}  // namespace LogoFile
