/*
 * Builds the parts of a backup file name. The date part is a Persian date in style 4, the time
 * part is the clock time, and numbered adds a counter before the extension.
 */
#include "BackupName.h"

#include "PersianCalendar.h"

namespace BackupName {

QString dateText(const QDateTime& at)
{
    return FormatPersianDate(at, 4);
}

QString timeText(const QTime& at)
{
    // QTime formats with the C locale: Latin digits whatever the desktop's language.
    return at.toString(QStringLiteral("H.mm"));
}

QString defaultName(const QString& dateText, const QString& timeText)
{
    return QStringLiteral("Torv") + QStringLiteral("در تاريخ") + dateText + QStringLiteral(" ساعت)") + timeText +
           QStringLiteral(")") + kExtension;
}

QString numbered(const QString& name, int n)
{
    if (n < 2)
        return name;
    const QString suffix = QStringLiteral("_%1").arg(n);
    // The extension is matched without regard to case and keeps its own case. For example "a.TORV"
    // with n = 3 gives "a_3.TORV".
    if (name.endsWith(kExtension, Qt::CaseInsensitive))
        return name.left(name.size() - kExtension.size()) + suffix + name.right(kExtension.size());
    return name + suffix;
}

}  // namespace BackupName
