#include "UserDataSetup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace UserDataSetup {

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
    const QString partial =
        target + QStringLiteral(".%1.partial").arg(QUuid::createUuid().toString(QUuid::Id128));
    if (!QFile::copy(paths.seedUserDatabase(), partial)) {
        QFile::remove(partial);
        return Status::failure(QStringLiteral("cannot copy the seed database to %1").arg(paths.userDataDir));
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
