#include "UserDataSetup.h"

#include "LockedTemporary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace UserDataSetup {

namespace {

// Copies the file at from into the existing, empty file at to.
bool copyInto(const QString& from, const QString& to)
{
    QFile source(from);
    QFile copy(to);
    if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly | QIODevice::ExistingOnly))
        return false;
    const QByteArray bytes = source.readAll();
    return source.error() == QFileDevice::NoError && copy.write(bytes) == bytes.size() && copy.flush();
}

}  // namespace

Status ensureUserDatabase(const AppPaths& paths)
{
    const QString target = paths.userDatabase();
    if (QFileInfo::exists(target))
        return Status::success();
    if (!QDir().mkpath(paths.userDataDir))
        return Status::failure(QStringLiteral("cannot create %1").arg(paths.userDataDir));
    if (!QFileInfo(paths.seedUserDatabase()).isFile())
        return Status::failure(QStringLiteral("the seed database is missing: %1").arg(paths.seedUserDatabase()));
    // Copy beside the target, then rename: a half-copied file never carries the real name,
    // and rename refuses to replace a file that appeared meanwhile.
    const Status notCopied =
        Status::failure(QStringLiteral("cannot copy the seed database to %1").arg(paths.userDataDir));
    auto claimed = LockedTemporary::createBeside(target, QStringLiteral("partial"));
    if (!claimed.ok())
        return notCopied;
    const QString partial = claimed.value().path();
    if (!copyInto(paths.seedUserDatabase(), partial)) {
        QFile::remove(partial);
        return notCopied;
    }
    QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        if (QFileInfo::exists(target))
            return Status::success();
        return Status::failure(QStringLiteral("cannot create %1").arg(target));
    }
    return Status::success();
}

}  // namespace UserDataSetup
