/*
 * Converts between OLE dates, calendar dates, times of day and texts. DayNumber and
 * CivilFromDayNumber wrap a day count from 1970-01-01, shifted to the 1899-12-30 epoch.
 * SplitIfDate checks the range and rounds the time to whole seconds, so the functions that take a
 * date apart either raise 6 or get a day number and a second count from it. The builders (MakeDate
 * from parts, DateSerial) raise 5 for a day outside 0100-01-01..9999-12-31. The parsers share
 * ReadNumber and ReadTime, which move a position through the text. Now, Today and Timer read
 * com::hooks::ClockNow through SplitExact.
 */
#include "vb/datetime.h"

#include <cmath>
#include <cstdio>

#include "com/hooks.h"
#include "com/object.h"
#include "vb/strings.h"

namespace vb {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// Days from 1970-01-01 to 1899-12-30, the OLE epoch.
constexpr int64_t kOleEpochFromUnix = -25569;
// Day numbers of 0100-01-01 and 9999-12-31, the limits of a date.
constexpr int64_t kFirstDay = -657434;
constexpr int64_t kLastDay = 2958465;

// Quotient rounded towards minus infinity, where C++ division truncates: FloorDiv(-1, 86400) gives
// q = 0, the remainder is nonzero and the signs differ, so it returns -1.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 of a valid civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Counts years from March, so that February and its leap day end the year; January and
    // February belong to the previous year.
    y -= m <= 2;
    // The 400-year era, 146097 days long; the y - 399 makes the division floor for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year, where March is 0: m = 3, d = 1 gives (0 + 2) / 5 + 0 = 0, and m
    // = 1, d = 1 gives 1532 / 5 = 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The offset makes 1970-01-01 day 0: y = 1969, era 4, yoe 369, doy 306 give doe 135080, plus
    // 584388 is 719468, minus 719468 is 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    // Inverse of DaysFromCivil: the same 719468 shift and the same March-based 400-year eras.
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Year of the era, with the leap days every 4, 100 and 400 years taken out of doe before
    // dividing by 365.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March (0) to February (11), and this maps it back to 1..12.
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted in the previous March-based year.
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Two-digit years: 5 becomes 2005 and 45 becomes 1945; any other year, negative ones included, is
// kept.
int WindowYear(int year) {
    if (year >= 0 && year <= 29) return year + 2000;
    if (year >= 30 && year <= 99) return year + 1900;
    return year;
}


// Reads 1..maxDigits decimal digits; false when there is none.
bool ReadNumber(std::string_view s, size_t& pos, int maxDigits, int& value, int& digits) {
    value = 0;
    digits = 0;
    // Stops at maxDigits even when more digits follow: "12345" with 4 reads 1234 and leaves pos on
    // the '5', so the caller's separator check then fails.
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && digits < maxDigits) {
        value = value * 10 + (s[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits > 0;
}

// Reads "hh:nn[:ss]" (hours of one or two digits) at pos; seconds since
// midnight. Fractions of a second are accepted when allowFraction is set.
bool ReadTime(std::string_view s, size_t& pos, double& seconds, bool allowFraction) {
    // The hour takes one or two digits, while the minutes and seconds each need exactly two.
    int h, n, sec = 0, digits;
    if (!ReadNumber(s, pos, 2, h, digits)) return false;
    if (pos >= s.size() || s[pos] != ':') return false;
    ++pos;
    if (!ReadNumber(s, pos, 2, n, digits) || digits != 2) return false;
    double fraction = 0;
    if (pos < s.size() && s[pos] == ':') {
        ++pos;
        if (!ReadNumber(s, pos, 2, sec, digits) || digits != 2) return false;
        // A fraction needs at least one digit after the '.', and it is read only when the caller
        // allows it.
        if (allowFraction && pos < s.size() && s[pos] == '.') {
            ++pos;
            double scale = 0.1;
            size_t start = pos;
            while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                fraction += (s[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
            if (pos == start) return false;
        }
    }
    // The ranges are checked after reading, so "24:00" and "12:60" fail; "9:05" gives 32700
    // seconds.
    if (h > 23 || n > 59 || sec > 59) return false;
    seconds = h * 3600.0 + n * 60.0 + sec + fraction;
    return true;
}

com::Date FromDayAndSeconds(int64_t dayNumber, double seconds) {
    const double t = seconds / kSecondsPerDay;
    // Before day 0 the fraction is subtracted: day -1 at 6:00 becomes -1 - 0.25 = -1.25, which is
    // 1899-12-29 06:00.
    return com::Date{dayNumber >= 0 ? static_cast<double>(dayNumber) + t : static_cast<double>(dayNumber) - t};
}

// Whether a value's day (its whole part, the fraction being the time) is one
// of the days 0100-01-01 to 9999-12-31; NaN and the infinities are not. The
// time is not rounded here (SplitIfDate rounds it).
bool WithinTheDays(double value) {
    // Both comparisons are false for NaN, so NaN is refused; -657434.5 still passes, since its
    // whole part is day kFirstDay.
    return value > static_cast<double>(kFirstDay - 1) && value < static_cast<double>(kLastDay + 1);
}

// Splits a date into its day number and the exact fraction of its day.
// Raises 6 (overflow), as the run time does for a number that is no date,
// for a value outside the days 0100-01-01 to 9999-12-31 (NaN and the
// infinities included), before anything is converted.
void SplitExact(com::Date d, int64_t& dayNumber, double& fraction) {
    if (!WithinTheDays(d.value)) com::Raise(com::err::Overflow);
    // trunc moves towards zero, so -1.25 splits into day -1 and fraction 0.25, which is the OLE
    // reading.
    const double whole = std::trunc(d.value);
    fraction = std::fabs(d.value - whole);
    dayNumber = static_cast<int64_t>(whole);
}

}  // namespace

int64_t DayNumber(int year, int month, int day) {
    // Years and months are folded into one month count, so a month that runs over carries into the
    // year: 2020 with month 13 gives 24252 months, so y = 2021, m = 1; month 0 gives December of
    // the year before.
    const int64_t months = static_cast<int64_t>(year) * 12 + (static_cast<int64_t>(month) - 1);
    const int64_t y = FloorDiv(months, 12);
    const int m = static_cast<int>(months - y * 12) + 1;
    // The day is added to the first of the month, so day 0 is the last day of the month before;
    // subtracting -25569 moves the count from 1970-01-01 to 1899-12-30.
    return DaysFromCivil(y, m, 1) + (static_cast<int64_t>(day) - 1) - kOleEpochFromUnix;
}

void CivilFromDayNumber(int64_t dayNumber, int& year, int& month, int& day) {
    CivilFromDays(dayNumber + kOleEpochFromUnix, year, month, day);
}

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Returns 0 for a month outside 1..12, which also makes IsValidDate refuse it.
    if (month < 1 || month > 12) return 0;
    if (month == 2) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    return kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

namespace {
// SplitDayAndSeconds, false instead of the split for a value that is no date.
bool SplitIfDate(com::Date d, int64_t& dayNumber, int& secondsOfDay) {
    if (!WithinTheDays(d.value)) return false;
    double fraction;
    SplitExact(d, dayNumber, fraction);
    // A fraction of 0.999999 rounds to 86400 seconds, which carries into the next day below.
    int64_t secs = std::llround(fraction * kSecondsPerDay);
    // For day -1 the carry gives day 0 as well: 23:59:59.9 on 1899-12-29 rounds to midnight of
    // 1899-12-30.
    if (secs >= kSecondsPerDay) {
        secs -= kSecondsPerDay;
        ++dayNumber;
    }
    // The last day's last half second rounds to a day that is no date.
    if (dayNumber > kLastDay) return false;
    secondsOfDay = static_cast<int>(secs);
    return true;
}
}  // namespace

void SplitDayAndSeconds(com::Date d, int64_t& dayNumber, int& secondsOfDay) {
    if (!SplitIfDate(d, dayNumber, secondsOfDay)) com::Raise(com::err::Overflow);
}

bool IsDateValue(double value) {
    int64_t dayNumber;
    int secondsOfDay;
    return SplitIfDate(com::Date{value}, dayNumber, secondsOfDay);
}

com::Date CheckedDate(double value) {
    // The value is returned as it was, without the rounding that the split applies.
    if (!IsDateValue(value)) com::Raise(com::err::Overflow);
    return com::Date{value};
}

DateParts SplitDate(com::Date d) {
    int64_t dayNumber;
    int secs;
    SplitDayAndSeconds(d, dayNumber, secs);
    DateParts p;
    CivilFromDayNumber(dayNumber, p.year, p.month, p.day);
    // 45296 seconds gives 12 hours, 34 minutes and 56 seconds.
    p.hour = secs / 3600;
    p.minute = secs / 60 % 60;
    p.second = secs % 60;
    return p;
}

com::Date MakeDate(int64_t dayNumber, int64_t secondsOfDay) {
    // Normalises the seconds into 0..86399 by floor division: -1 second becomes day - 1 at 86399
    // seconds. There is no range check here.
    dayNumber += FloorDiv(secondsOfDay, kSecondsPerDay);
    secondsOfDay -= FloorDiv(secondsOfDay, kSecondsPerDay) * kSecondsPerDay;
    return FromDayAndSeconds(dayNumber, static_cast<double>(secondsOfDay));
}

com::Date MakeDate(const DateParts& p) {
    const int64_t secs = static_cast<int64_t>(p.hour) * 3600 + static_cast<int64_t>(p.minute) * 60 + p.second;
    int64_t dayNumber = DayNumber(p.year, p.month, p.day) + FloorDiv(secs, kSecondsPerDay);
    // The range is checked on the day number after the seconds are carried, and raises 5 (invalid
    // call), not 6.
    if (dayNumber < kFirstDay || dayNumber > kLastDay) com::Raise(com::err::InvalidCall);
    return MakeDate(dayNumber, secs - FloorDiv(secs, kSecondsPerDay) * kSecondsPerDay);
}

com::Date DateSerial(int year, int month, int day) {
    const int64_t n = DayNumber(WindowYear(year), month, day);
    // The month and day may run over, so the range is checked on the final day number.
    if (n < kFirstDay || n > kLastDay) com::Raise(com::err::InvalidCall);
    return com::Date{static_cast<double>(n)};
}

com::Date TimeSerial(int hour, int minute, int second) {
    // Built on day 0, so TimeSerial(25, 0, 0) is day 1 plus 3600 seconds, and a negative total
    // lands on a day before day 0.
    const int64_t secs = static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second;
    return MakeDate(0, secs);
}

// Each of these splits the date again, and each raises 6 for a value that is no date.
int Year(com::Date d) { return SplitDate(d).year; }
int Month(com::Date d) { return SplitDate(d).month; }
int Day(com::Date d) { return SplitDate(d).day; }
int Hour(com::Date d) { return SplitDate(d).hour; }
int Minute(com::Date d) { return SplitDate(d).minute; }
int Second(com::Date d) { return SplitDate(d).second; }

int Weekday(com::Date d, int firstDayOfWeek) {
    int64_t dayNumber;
    int secs;
    SplitDayAndSeconds(d, dayNumber, secs);
    // The date is checked first, so a value that is no date raises 6 before a bad firstDayOfWeek
    // raises 5.
    if (firstDayOfWeek < 1 || firstDayOfWeek > 7) com::Raise(com::err::InvalidCall);
    // Day 0 (1899-12-30) was a Saturday, the 7th day counted from Sunday.
    const int sundayBased = static_cast<int>(((dayNumber + 6) % 7 + 7) % 7) + 1;
    // The double modulo keeps negative days in range: day -1 gives 5 + 1 = 6, Friday. Counted from
    // Monday (2), Saturday's 7 becomes (7 - 2 + 7) % 7 + 1 = 6.
    return (sundayBased - firstDayOfWeek + 7) % 7 + 1;
}

int DayOfYear(com::Date d) {
    int64_t dayNumber;
    int secs;
    SplitDayAndSeconds(d, dayNumber, secs);
    int y, m, day;
    CivilFromDayNumber(dayNumber, y, m, day);
    // The day's offset from 1 January of its own year, counted from 1.
    return static_cast<int>(dayNumber - DayNumber(y, 1, 1)) + 1;
}

com::Date DateOnly(com::Date d) {
    int64_t dayNumber;
    int secs;
    // Uses the rounded split, so 23:59:59.6 gives the next day.
    SplitDayAndSeconds(d, dayNumber, secs);
    return com::Date{static_cast<double>(dayNumber)};
}

com::Date TimeOnly(com::Date d) {
    int64_t dayNumber;
    int secs;
    SplitDayAndSeconds(d, dayNumber, secs);
    return MakeDate(0, secs);
}

com::Date Now() {
    int64_t dayNumber;
    double fraction;
    SplitExact(com::hooks::ClockNow(), dayNumber, fraction);
    // A tenth of a millisecond of slack absorbs the binary rounding of the
    // clock's value, so 12:00:01.000 does not read as 12:00:00.
    int64_t secs = static_cast<int64_t>(std::floor(fraction * kSecondsPerDay + 1e-4));
    // secs can reach 86400 near midnight, and MakeDate carries it into the next day.
    return MakeDate(dayNumber, secs);
}

com::Date Today() {
    int64_t dayNumber;
    double fraction;
    // Truncates without any rounding, unlike DateOnly, so the day does not move forward near
    // midnight.
    SplitExact(com::hooks::ClockNow(), dayNumber, fraction);
    return com::Date{static_cast<double>(dayNumber)};
}

float Timer() {
    int64_t dayNumber;
    double fraction;
    SplitExact(com::hooks::ClockNow(), dayNumber, fraction);
    return static_cast<float>(fraction * kSecondsPerDay);
}

std::string ToIso(com::Date d) {
    const DateParts p = SplitDate(d);
    // The split limits the year to 100..9999, so the text always fits in the buffer.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
    return buf;
}

std::optional<com::Date> FromIso(std::string_view text) {
    const std::string_view s = TrimBlanks(text);
    size_t pos = 0;
    int y, m, d, digits;
    // Exactly four year digits: a fifth digit stays unread and the '-' check then fails.
    if (!ReadNumber(s, pos, 4, y, digits) || digits != 4) return std::nullopt;
    if (pos >= s.size() || s[pos++] != '-') return std::nullopt;
    if (!ReadNumber(s, pos, 2, m, digits) || digits != 2) return std::nullopt;
    if (pos >= s.size() || s[pos++] != '-') return std::nullopt;
    if (!ReadNumber(s, pos, 2, d, digits) || digits != 2) return std::nullopt;
    if (!IsValidDate(y, m, d)) return std::nullopt;
    double seconds = 0;
    if (pos < s.size()) {
        // Exactly one ' ' or 'T' between the date and the time.
        if (s[pos] != ' ' && s[pos] != 'T') return std::nullopt;
        ++pos;
        size_t timeStart = pos;
        // Fractions of a second are allowed here, and the time must end the text.
        if (!ReadTime(s, pos, seconds, true) || pos != s.size()) return std::nullopt;
        // Hours are always two digits in this form.
        if (s.size() - timeStart < 5 || s[timeStart + 2] != ':') return std::nullopt;
    }
    // IsValidDate has already limited the date to the years 100..9999, so no range check follows.
    return FromDayAndSeconds(DayNumber(y, m, d), seconds);
}

std::optional<com::Date> ParseDateText(std::string_view text) {
    const std::string_view s = TrimBlanks(text);
    if (s.empty()) return std::nullopt;
    size_t pos = 0;
    double seconds = 0;

    // A time alone.
    {
        // Tried with its own position, so a failed attempt leaves pos at 0 for the date forms.
        size_t p = 0;
        if (ReadTime(s, p, seconds, false) && p == s.size()) return FromDayAndSeconds(0, seconds);
    }

    int a, b, c, da, db, dc;
    // The first number takes up to four digits, so it may be a year or a day.
    if (!ReadNumber(s, pos, 4, a, da)) return std::nullopt;
    if (pos >= s.size() || (s[pos] != '-' && s[pos] != '/')) return std::nullopt;
    const char sep = s[pos++];
    if (!ReadNumber(s, pos, 2, b, db)) return std::nullopt;
    // The second separator must repeat the first, so "12-05/2020" is refused.
    if (pos >= s.size() || s[pos++] != sep) return std::nullopt;
    if (!ReadNumber(s, pos, 4, c, dc)) return std::nullopt;

    int y, m, d;
    // "2024-3-5" reads year 2024, month 3, day 5; a third number of more than two digits is
    // refused.
    if (da == 4) {  // yyyy-mm-dd
        if (dc > 2) return std::nullopt;
        y = a, m = b, d = c;
    } else if (da <= 2 && (dc == 2 || dc == 4)) {  // dd-mm-yyyy or dd-mm-yy
        // "05/03/24" gives day 5, month 3 and year 2024; a three-digit year, or a three-digit
        // first number, falls to the else branch.
        d = a, m = b;
        y = dc == 2 ? WindowYear(c) : c;
    } else {
        return std::nullopt;
    }
    // This refuses impossible days such as 31 April, and also years below 100 written with four
    // digits, such as "0050-01-01".
    if (!IsValidDate(y, m, d)) return std::nullopt;

    if (pos < s.size()) {
        // A 'T' comes directly before the time, while blanks may be one or more; no fraction of a
        // second is allowed.
        if (s[pos] == 'T') {
            ++pos;
        } else {
            if (!IsBlank(s[pos])) return std::nullopt;
            while (pos < s.size() && IsBlank(s[pos])) ++pos;
        }
        if (!ReadTime(s, pos, seconds, false) || pos != s.size()) return std::nullopt;
    }
    return FromDayAndSeconds(DayNumber(y, m, d), seconds);
}

std::string DateToString(com::Date d) {
    int64_t dayNumber;
    int secs;
    SplitDayAndSeconds(d, dayNumber, secs);
    char buf[48];
    int y, m, day;
    CivilFromDayNumber(dayNumber, y, m, day);
    const int hh = secs / 3600, nn = secs / 60 % 60, ss = secs % 60;
    // Day 0 shows the time alone even at midnight ("00:00:00"), and any other day at midnight
    // shows the date alone.
    if (dayNumber == 0) {
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hh, nn, ss);
    } else if (secs == 0) {
        std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", day, m, y);
    } else {
        std::snprintf(buf, sizeof buf, "%02d-%02d-%04d %02d:%02d:%02d", day, m, y, hh, nn, ss);
    }
    return buf;
}

}  // namespace vb
