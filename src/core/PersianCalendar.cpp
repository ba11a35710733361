/*
 * Converts Gregorian dates to Persian solar dates by counting days from the fixed epoch. Whole
 * years are taken off one at a time, using the 33-year leap rule, and the days that remain fall
 * into six 31-day months and then 30-day months. FormatPersianDate measures the distance from the
 * epoch with daysTo and formats the result in one of five styles.
 */
#include "PersianCalendar.h"

#include <array>

namespace {

// Day 0 of the count, which is 1 Farvardin of kBaseYear.
const QDate kEpoch(1953, 3, 21);
constexpr int kBaseYear = 1332;

const std::array<QString, 12> kMonthNames = {
    QStringLiteral("فروردين"), QStringLiteral("ارديبهشت"), QStringLiteral("خرداد"),
    QStringLiteral("تير"),     QStringLiteral("مرداد"),    QStringLiteral("شهريور"),
    QStringLiteral("مهر"),     QStringLiteral("آبان"),     QStringLiteral("آذر"),
    QStringLiteral("دي"),      QStringLiteral("بهمن"),     QStringLiteral("اسفند"),
};

// Indexed by weekday - 1 with Sunday as 1.
const std::array<QString, 7> kWeekdayNames = {
    QStringLiteral("يکشنبه"),   QStringLiteral("دوشنبه"), QStringLiteral("سه شنبه"),
    QStringLiteral("چهارشنبه"), QStringLiteral("پنجشنبه"), QStringLiteral("جمعه"),
    QStringLiteral("شنبه"),
};

QString twoDigits(int n)
{
    // Pads to two digits with a leading zero, so 8 gives "08".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

bool IsPersianLeapYear(int year)
{
    // Taking the mod twice keeps the remainder in 0 to 32 even when the year is negative. For
    // 1332, 25·1332+11 = 33311, and 33311 mod 33 = 14, so 1332 has 365 days.
    const long long r = ((25LL * year + 11) % 33 + 33) % 33;
    return r < 8;
}

std::optional<PersianDate> DaysToPersianDate(qint64 days)
{
    // A negative count means a date before the epoch, which has no Persian date here.
    if (days < 0)
        return std::nullopt;
    int year = kBaseYear;
    for (;;) {
        const int length = IsPersianLeapYear(year) ? 366 : 365;
        if (days - length < 0)
            break;
        days -= length;
        ++year;
    }
    PersianDate date;
    date.year = year;
    // The first 186 days fill months 1 to 6 at 31 days each. Day 185 gives 6/31 and day 186 gives
    // 7/1.
    if (days <= 185) {
        date.month = 1 + static_cast<int>(days / 31);
        date.day = 1 + static_cast<int>(days % 31);
    } else {
        days -= 186;
        date.month = 7 + static_cast<int>(days / 30);
        date.day = 1 + static_cast<int>(days % 30);
    }
    return date;
}

QString FormatPersianDate(const QDate& date, int style)
{
    if (style < 0 || style > 4 || !date.isValid())
        return {};
    // The time of day plays no part, because only the calendar day count from the epoch is used.
    const auto persian = DaysToPersianDate(kEpoch.daysTo(date));
    if (!persian)
        return {};
    const QString year = QString::number(persian->year);
    const QString month = QString::number(persian->month);
    const QString day = QString::number(persian->day);
    const QString& monthName = kMonthNames[persian->month - 1];
    // Qt numbers Monday 1 to Sunday 7; the names start on Sunday.
    const QString& weekdayName = kWeekdayNames[date.dayOfWeek() % 7];
    const QString slash = QStringLiteral("/");
    const QString blank = QStringLiteral(" ");
    switch (style) {
    case 0:
        return year + slash + twoDigits(persian->month) + slash + twoDigits(persian->day);
    case 1:
        return day + blank + monthName + blank + year;
    case 2:
        return weekdayName + blank + year + slash + month + slash + day;
    case 3:
        return weekdayName + blank + day + blank + monthName + blank + year;
    default:
        // Style 4 is the dotted form that backup names use.
        return year + QStringLiteral(".") + month + QStringLiteral(".") + day;
    }
}

QString FormatPersianDate(const QDateTime& dateTime, int style)
{
    return FormatPersianDate(dateTime.date(), style);
}
