/*
 * Reads the update settings from the program's settings store, one key at a time, falling back to
 * the built-in defaults. Trimmed text and positive byte counts are the only values taken.
 * address() joins the host with a path that starts with a slash.
 */
#include "UpdateSettings.h"

#include "AppInfo.h"

#include <QSettings>

namespace {

QString readText(const QSettings& settings, const QString& key, const QString& fallback)
{
    // Trimmed first, so a key holding only spaces counts as blank and takes the fallback.
    const QString value = settings.value(key).toString().trimmed();
    return value.isEmpty() ? fallback : value;
}

// A count of bytes: a whole decimal number above 0.
qint64 readByteCount(const QSettings& settings, const QString& key, qint64 fallback)
{
    bool ok = false;
    // The empty fallback makes a blank key fail toLongLong; "abc", "0" and "-5" take the fallback
    // too.
    const qint64 value = readText(settings, key, QString()).toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}

}  // namespace

UpdateSettings UpdateSettings::read()
{
    const QSettings settings(AppInfo::kOrganisation, AppInfo::kApplication);
    UpdateSettings update;
    update.host = readText(settings, kHostKey, AppInfo::kDefaultUpdateHost);
    update.publicKey = readText(settings, kPublicKeyKey, AppInfo::kDefaultUpdatePublicKey);
    update.maxInstallerBytes = readByteCount(settings, kMaxInstallerBytesKey, kDefaultMaxInstallerBytes);
    return update;
}

QUrl UpdateSettings::address(const QString& path) const
{
    QString base = host;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + path);
}
