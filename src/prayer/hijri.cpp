/*
 * Converts calendar dates to and from Julian Day numbers and finds the Hijri date of a Gregorian
 * one. JulianDay and DateFromJulianDay both switch from Julian to Gregorian rules at 15 October
 * 1582. HijriFromGregorian turns the date into a Julian Day, estimates a lunation number, and
 * steps back through HijriMonthStart (a NewMoon moved to a whole day) until a month begins on or
 * before that day. Each converter returns a pointer to a single file-level record that its next
 * call overwrites.
 */
#include "prayer/hijri.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double DEG = 0.017453292519943295;

// Lunation 1048 after the first new moon of 1900 is MuHarram 1405.
constexpr int MUHARRAM_1405 = 1048;

// Weekdays from a day count that may be negative before the epoch.
int WeekdayFromCount(double count) {
  // NaN, infinities and huge counts give 0 rather than overflow the integer cast.
  if (!(std::fabs(count) < 1e15)) return 0;
  int w = static_cast<int>(static_cast<long long>(count) % 7);
  return w < 0 ? w + 7 : w;
}

CalendarDate dateResult;
HijriDate hijriResult;

}  // namespace

const int GREGORIAN_MONTH_LENGTHS[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const int HIJRI_MONTH_LENGTHS[13] = {0, 30, 29, 30, 29, 30, 29, 30, 29, 30, 29, 30, 30};
const char* const GREGORIAN_MONTH_NAMES[13] = {
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};
const char* const HIJRI_MONTH_NAMES[13] = {"",
                                           "MuHarram",
                                           "Safar",
                                           "Raby` al-awal",
                                           "Raby` al-THaany",
                                           "Jumaada al-awal",
                                           "Jumaada al-THaany",
                                           "Rajab",
                                           "SHa`baan",
                                           "RamaDHaan",
                                           "SHawwal",
                                           "Thw al-Qi`dah",
                                           "Thw al-Hijjah"};
const char* const WEEKDAY_NAMES[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
const char* const WEEKDAY_SHORT_NAMES[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char WEEKDAY_INITIALS[8] = "SMTWTFS";

int calendarMode = CALENDAR_HIJRI;

int GregorianMonthLength(int month, int year) {
  if (month < 1 || month > 12) return 0;
  // Before year 1 the years count -1, -2, ...: the Julian leap years there
  // are 1, 5, 9 ... B.C., as JulianDay and DateFromJulianDay count them.
  int y = year < 0 ? year + 1 : year;
  // The Julian rule holds before 1582 and the Gregorian one after it: 1500 has a 29-day February,
  // 1700 has 28 and 2000 has 29.
  if (month == 2 && y % 4 == 0 && (y < 1582 || y % 100 != 0 || y % 400 == 0)) return 29;
  return GREGORIAN_MONTH_LENGTHS[month];
}

int DayOfYearIndex(int day, int month, int year) {
  if (month < 1 || month > 12) return -1;
  int index = day - 1;
  for (int m = 1; m < month; ++m) index += GregorianMonthLength(m, year);
  return index;
}

// Example, 1 January 2000: months 1 and 2 count as months 13 and 14 of the year before, so yp 1999
// and mp 13 give 730134 + 428 + 1 + 1720994.5 = 2451557.5; the Gregorian term 2 - 19 + 4 then
// leaves 2451544.5.
double JulianDay(int year, int month, int day, float dayFraction) {
  // Whole numbers are kept in doubles, exact far beyond any real date, so
  // that no input can overflow.
  double y = year < 0 ? year + 1.0 : year;
  double yp = y;
  double mp = month;
  if (month <= 2) {
    yp = y - 1.0;
    mp = month + 12.0;
  }
  double a = yp * 365.25;
  // For years below 1, the 0.75 makes trunc round down like floor instead of toward zero.
  if (yp < 1.0) a -= 0.75;
  double n = std::trunc(a) + std::trunc(30.6001 * (mp + 1.0)) + day;
  float sum = static_cast<float>(n) + dayFraction;
  double jd = sum + 1720994.5;
  // Year, month/100 and day/10000 are packed into one number, so 15 October 1582 gives exactly
  // 1582.1015, the first Gregorian day.
  if (y + month * 0.01 + (day + dayFraction) * 0.0001 >= 1582.1015) {
    double centuries = std::trunc(yp * 0.01);
    jd = jd + 2.0 - centuries + std::trunc(centuries * 0.25);
  }
  return jd;
}

const CalendarDate* DateFromJulianDay(double jd) {
  if (!(jd >= 0.0 && jd <= 100000000.0)) return nullptr;
  double j = jd + 0.5;
  double z = std::trunc(j);
  double f = j - z;
  double a = z;
  // Julian Day 2299161 here is 15 October 1582; earlier days keep Julian reckoning.
  if (z >= 2299161.0) {
    double alpha = std::trunc((z - 1867216.25) / 36524.25);
    a = z + 1.0 + alpha - std::trunc(alpha / 4.0);
  }
  double b = a + 1524.0;
  double c = std::trunc((b - 122.1) / 365.25);
  double d = std::trunc(365.25 * c);
  double e = std::trunc((b - d) / 30.6001);
  double x = b - d - std::trunc(30.6001 * e) + f;

  CalendarDate& r = dateResult;
  r.day = static_cast<int>(x);
  r.dayFraction = static_cast<float>(x - r.day);
  r.month = static_cast<int>(e > 13.0 ? e - 13.0 : e - 1.0);
  r.year = static_cast<int>(r.month > 2 ? c - 4716.0 : c - 4715.0);
  // Astronomical year 0 becomes -1, matching the header's rule that there is no year 0.
  if (r.year <= 0) r.year -= 1;
  // j minus the fraction is the whole day z, so this is (z + 1) mod 7; the extra 0.1 keeps trunc
  // from falling to z when the float fraction is slightly off.
  r.weekday = WeekdayFromCount(j - r.dayFraction + 1.1);
  return &r;
}

int WeekdayOf(int year, int month, int day) {
  // Example: 1 January 2000 is 2451544.5, plus 1.5 gives 2451546, which is 6 mod 7, so Saturday.
  return WeekdayFromCount(JulianDay(year, month, day, 0.0f) + 1.5);
}

double NewMoon(int k) {
  double t = k / 1236.85;
  double t2 = t * t;
  double t3 = t2 * t;
  double j = 2415020.75933 + 29.53058868 * k - 0.0001178 * t2 - 1.55e-7 * t3 +
             0.00033 * std::sin((166.56 + 132.87 * t - 0.009173 * t2) * DEG);
  double m = (359.2242 + 29.10535608 * k - 3.33e-5 * t2 - 3.47e-6 * t3) * DEG;
  double mp = (306.0253 + 385.81691806 * k + 0.0107306 * t2 + 1.236e-5 * t3) * DEG;
  // The factor is twice DEG, so f2 already holds the doubled angle.
  double f2 = (21.2964 + 390.67050646 * k - 0.0016528 * t2 - 2.39e-6 * t3) * 0.03490658503988659;
  double correction =
      0.0021 * std::sin(2.0 * m) + (0.1734 - 0.000393 * t) * std::sin(m) - 0.4068 * std::sin(mp) +
      0.0161 * std::sin(2.0 * mp) - 0.0004 * std::sin(3.0 * mp) + 0.0104 * std::sin(f2) -
      0.0051 * std::sin(mp + m) - 0.0074 * std::sin(m - mp) + 0.0004 * std::sin(f2 + m) -
      0.0004 * std::sin(f2 - m) - 0.0006 * std::sin(f2 + mp) + 0.0010 * std::sin(f2 - mp) +
      0.0005 * std::sin(2.0 * mp + m);
  // The last term turns dynamical time into Universal Time.
  return correction - (0.41 + 1.2053 * t + 0.4992 * t2) / 1440.0 + j;
}

double HijriMonthStart(int k) {
  double t = NewMoon(k);
  float f = static_cast<float>(t - std::trunc(t));
  // A Julian Day starts at noon, so a fraction up to 0.5 puts the new moon in the afternoon or
  // evening and the month counts from the next day.
  if (f <= 0.5f) return t + 1.0;
  // Hour of the new moon in Mecca, three hours ahead of Greenwich.
  float h = static_cast<float>((f - 0.5) * 24.0 + 3.0);
  // Fraction 0.6 gives 2.4 + 3 = 5.4 hours and keeps t; fraction 0.7 gives 7.8 hours and moves the
  // start to t + 1.
  return h <= 6.0f ? t : t + 1.0;
}

const HijriDate* HijriFromGregorian(int year, int month, int day) {
  // Keeps the search below short: it starts from an estimate by the year.
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < -4712 || year > 100000)
    return nullptr;
  double jd = JulianDay(year, month, day, 0.0f);
  // The estimate counts years astronomically: with the year before 1 taken
  // as -1 it fell a whole year short for every date before the era, and the
  // search, which only steps back, stopped a year early.
  double y = year < 0 ? year + 1.0 : year;
  int k = static_cast<int>(
      std::trunc((std::trunc(month - 0.5) / 12.0 + y + day / 365.0 - 1900.0) * 12.3685 + 0.6));
  double s;
  // The loop stops once month k's start is on or before the date; k has then been decremented once
  // too often, hence the k + 1 below.
  do {
    s = HijriMonthStart(k);
    --k;
  } while (s > jd);

  // n counts months from MuHarram 1405. Division truncates toward zero, so n = -1 gives q = 0 and
  // month 0, which is corrected to month 12 of 1404.
  int n = (k + 1) - MUHARRAM_1405;
  int q = n / 12;
  HijriDate& r = hijriResult;
  r.year = q + 1405;
  r.month = n - 12 * q + 1;
  if (n != 0 && r.month <= 0) {
    r.month += 12;
    r.year -= 1;
  }
  if (r.year <= 0) r.year -= 1;
  // A date that falls on the month's first day itself gives day 1.
  r.day = static_cast<int>(std::trunc(jd - s + 1.0));
  r.weekday = WeekdayFromCount(jd + 1.5);
  r.dayFraction = 0.5f;
  return &r;
}

void HijriYearText(int year, char* out, unsigned outSize) {
  if (!out || !outSize) return;
  if (year > 0)
    std::snprintf(out, outSize, "%d A.H.", year);
  else
    std::snprintf(out, outSize, "%lld B.H.", -static_cast<long long>(year));
}

int YearFirstWeekdays(const int monthLengths[13], int month, int day, int weekday,
                      int firstWeekday[13]) {
  if (!monthLengths || !firstWeekday || month < 1 || month > 12 || day < 1 || day > 31 ||
      weekday < 0 || weekday > 6)
    return CALENDAR_BAD_DATE;
  // w is the weekday of the 1st of the given month; each step back subtracts the previous month's
  // length mod 7.
  int w = ((weekday - (day - 1)) % 7 + 7) % 7;
  // Example: 10 March on a Tuesday (2) gives 1 March on Sunday; February's 28 days keep Sunday,
  // and January's 31 move back three days to Thursday (4).
  for (int m = month - 1; m >= 1; --m) w = ((w - monthLengths[m] % 7) % 7 + 7) % 7;
  firstWeekday[0] = 0;
  for (int m = 1; m <= 12; ++m) {
    firstWeekday[m] = w;
    w = ((w + monthLengths[m]) % 7 + 7) % 7;
  }
  return CALENDAR_OK;
}
