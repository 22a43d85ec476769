// Dates and times as the run time handles them.
//
// A com::Date is an OLE automation date: the whole part counts days since
// 1899-12-30 and the fraction is the time of day. Before that day the whole
// part is negative while the fraction still counts forwards from midnight
// (-1.25 is 1899-12-29 06:00). Valid dates run from the year 100 to 9999.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "com/variant.h"

namespace vb {

// The calendar parts of a date, to whole seconds.
struct DateParts {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Day number (days since 1899-12-30) of a proleptic Gregorian date; the
// month and day may run over and are carried (month 13 is January of the
// next year, day 0 the last day of the previous month).
int64_t DayNumber(int year, int month, int day);
// Calendar date of a day number.
void CivilFromDayNumber(int64_t dayNumber, int& year, int& month, int& day);
int DaysInMonth(int year, int month);
bool IsValidDate(int year, int month, int day);

// Every function here that takes a date apart (the splits, the parts, the
// date or time alone, the texts, and the clock's Now, Today and Timer)
// raises 6 (overflow) for a value that is no date: NaN, an infinity, or a
// moment outside 0100-01-01 00:00:00 to 9999-12-31 23:59:59 when its time is
// rounded to the nearest second (the clock's is taken down to the second).

// Whether a number is a date (as above), without raising.
bool IsDateValue(double value);
// The date of a number; raises 6 when it is no date (as above).
com::Date CheckedDate(double value);

// Splits a date into its parts, the time rounded to the nearest second.
DateParts SplitDate(com::Date d);
// Builds a date from parts; parts that run over are carried (61 minutes is
// an hour and a minute). Raises 5 when the result is outside 100..9999.
com::Date MakeDate(const DateParts& p);
// A date from a day number and the seconds since that day's midnight
// (seconds outside 0..86399 are carried into the day).
com::Date MakeDate(int64_t dayNumber, int64_t secondsOfDay);
// The day number of a date's calendar day and the seconds since its midnight
// (rounded to the nearest second).
void SplitDayAndSeconds(com::Date d, int64_t& dayNumber, int& secondsOfDay);

// DateSerial: a year of 0..99 means 2000..2029 for 0..29 and 1930..1999 for
// 30..99; month and day run over as in DayNumber. Raises 5 outside 100..9999.
com::Date DateSerial(int year, int month, int day);
// TimeSerial: the time (carried into days when it runs over).
com::Date TimeSerial(int hour, int minute, int second);

int Year(com::Date d);
int Month(com::Date d);
int Day(com::Date d);
int Hour(com::Date d);
int Minute(com::Date d);
int Second(com::Date d);
// Day of the week, 1..7 counted from firstDayOfWeek (1 = Sunday, as vbSunday).
int Weekday(com::Date d, int firstDayOfWeek = 1);
// Day of the year, 1..366.
int DayOfYear(com::Date d);

// The date without its time, and the time without its date.
com::Date DateOnly(com::Date d);
com::Date TimeOnly(com::Date d);

// Now: the host clock (com::hooks::ClockNow) truncated to whole seconds.
com::Date Now();
// Date: today's date without time.
com::Date Today();
// Timer: seconds since midnight, with fractions.
float Timer();

// "yyyy-mm-dd hh:nn:ss", as dates are stored as text.
std::string ToIso(com::Date d);
// Reads "yyyy-mm-dd", "yyyy-mm-dd hh:nn:ss", "yyyy-mm-ddThh:nn:ss"
// (seconds optional, surrounding blanks ignored); nullopt otherwise.
std::optional<com::Date> FromIso(std::string_view s);

// Reads the date texts CDate accepts: "dd-mm-yyyy", "dd/mm/yyyy",
// "yyyy-mm-dd" (also with "/"), each with an optional " hh:nn[:ss]" (or "T"
// before the time), and a time alone "hh:nn[:ss]". Two-digit years use the
// DateSerial window. nullopt when the text is not such a date.
std::optional<com::Date> ParseDateText(std::string_view s);

// A date as CStr gives it: "dd-mm-yyyy", "dd-mm-yyyy hh:nn:ss", or
// "hh:nn:ss" for a time alone (day 0).
std::string DateToString(com::Date d);

}  // namespace vb
