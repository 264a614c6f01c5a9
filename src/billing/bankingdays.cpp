#include "billing/bankingdays.h"

namespace kvartix {

namespace {

// The Gregorian calendar, and with it this computus, starts in October 1582.
constexpr int firstGregorianEaster = 1583;

bool isFixedHoliday(int month, int day)
{
    switch (month) {
    case 1:
        return day == 1 || day == 6;
    case 5:
        return day == 1;
    case 12:
        return day == 6 || day == 24 || day == 25 || day == 26;
    default:
        return false;
    }
}

bool isMidsummerEve(const QDate &date)
{
    return date.month() == 6 && date.day() >= 19 && date.day() <= 25 &&
           date.dayOfWeek() == Qt::Friday;
}

bool isEasterHoliday(const QDate &date)
{
    const QDate easter = easterSunday(date.year());
    if (!easter.isValid())
        return false;
    const qint64 offset = easter.daysTo(date);
    // Good Friday, Easter Monday, Ascension Day.
    return offset == -2 || offset == 1 || offset == 39;
}

} // namespace

QDate easterSunday(int year)
{
    if (year < firstGregorianEaster)
        return {};
    // The anonymous Gregorian computus (Meeus/Jones/Butcher).
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return {year, month, day};
}

bool isBankingDay(const QDate &date)
{
    if (!date.isValid())
        return false;
    if (date.dayOfWeek() == Qt::Saturday || date.dayOfWeek() == Qt::Sunday)
        return false;
    return !isFixedHoliday(date.month(), date.day()) && !isMidsummerEve(date) &&
           !isEasterHoliday(date);
}

QDate nextBankingDay(const QDate &date)
{
    if (!date.isValid())
        return {};
    QDate day = date;
    // Never more than five days: Good Friday to Easter Monday, or 24 to 27 December.
    while (day.isValid() && !isBankingDay(day))
        day = day.addDays(1);
    return day;
}

} // namespace kvartix
