#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// Gregorian dates as dates of the Persian solar calendar, counted from 1 Farvardin 1332
// (21 March 1953); the register's test date and the backup file name use it.
struct PersianDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const PersianDate&, const PersianDate&) = default;
};

// 366-day years: a year y is leap when (25 y + 11) mod 33 < 8.
bool IsPersianLeapYear(int year);

// The Persian date of a number of days since 21 March 1953; nothing before that day.
std::optional<PersianDate> DaysToPersianDate(qint64 days);

// Styles: 0 "1402/08/17", 1 "17 آبان 1402", 2 "چهارشنبه 1402/8/17",
// 3 "چهارشنبه 17 آبان 1402", 4 "1402.8.17". Other styles, and dates before the
// epoch, give an empty text. Only the date part counts.
QString FormatPersianDate(const QDate& date, int style = 0);
QString FormatPersianDate(const QDateTime& dateTime, int style = 0);
