#include "WholeFile.h"

#include <QSaveFile>

namespace WholeFile {

Status write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Unbuffered, so that a full disk shows in the write itself: a failure while a buffer is
    // flushed by commit() goes unreported there, and a cut-off file would replace the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Status::failure(file.errorString());
    // A short write is followed by another, which then fails with the system's reason.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return Status::failure(reason);
        }
        done += written;
    }
    if (!file.commit())
        return Status::failure(file.errorString());
    return Status::success();
}

}  // namespace WholeFile
