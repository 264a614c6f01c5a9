#pragma once

#include <QDate>

namespace kvartix {

/** Easter Sunday of a year of the Gregorian calendar; an invalid date for years before 1583. */
QDate easterSunday(int year);

/**
 * True when Finnish banks settle payments on the date: not a Saturday or Sunday, and none of New
 * Year's Day, Epiphany (6 January), Good Friday, Easter Monday, 1 May, Ascension Day (Easter + 39
 * days), Midsummer Eve (the Friday from 19 to 25 June), Independence Day (6 December), Christmas
 * Eve, Christmas Day and Boxing Day. False for an invalid date.
 */
bool isBankingDay(const QDate &date);

/** The date itself when it is a banking day, else the first banking day after it. */
QDate nextBankingDay(const QDate &date);

} // namespace kvartix
