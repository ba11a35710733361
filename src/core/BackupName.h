#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>

// Names of backup files. A backup is named after the day the backup window opened and the
// time it last read the clock, such as "Torvدر تاريخ1402.8.17 ساعت)9.05).Torv".
namespace BackupName {

inline const QString kExtension = QStringLiteral(".Torv");

// The date part: the Persian date of the day, year.month.day without leading zeros.
QString dateText(const QDateTime& at);
// The time part: the hour 0 to 23 without a leading zero, ".", the minutes with two digits.
QString timeText(const QTime& at);

QString defaultName(const QString& dateText, const QString& timeText);

// The name with a number before its extension, for when the plain name is taken: n = 2 gives
// "...)_2.Torv". n below 2 gives the name itself.
QString numbered(const QString& name, int n);

}  // namespace BackupName
