// Gregorian (Julian before the 1582 reform) and Hijri dates through Julian
// Day numbers. The Hijri month is astronomical: it begins on a day fixed by
// the computed new moon, Mecca time deciding the day.
#pragma once

enum : int { CALENDAR_GREGORIAN = 0, CALENDAR_HIJRI = 1 };

// YearFirstWeekdays answers with these.
enum : int { CALENDAR_OK = 0, CALENDAR_BAD_DATE = 1 };

enum : int { HIJRI_YEAR_TEXT_SIZE = 24 };

// Years have no 0: the year before 1 is -1. Weekdays: 0 Sunday ... 6 Saturday.
struct CalendarDate {
  float dayFraction;
  int day;
  int month;  // 1-12
  int year;
  int weekday;
};

// dayFraction is always 0.5.
struct HijriDate {
  float dayFraction;
  int day;
  int month;
  int year;
  int weekday;
};

// Tables by month 1-12 (index 0 is unused) and by weekday 0-6.
extern const int GREGORIAN_MONTH_LENGTHS[13];
// The lengths the year calendar page lays Hijri months out with.
extern const int HIJRI_MONTH_LENGTHS[13];
extern const char* const GREGORIAN_MONTH_NAMES[13];
extern const char* const HIJRI_MONTH_NAMES[13];
extern const char* const WEEKDAY_NAMES[7];
extern const char* const WEEKDAY_SHORT_NAMES[7];
// Column heads of the calendar grid.
extern const char WEEKDAY_INITIALS[8];

// Which calendar the year page shows; CALENDAR_HIJRI at every start.
extern int calendarMode;

// 0 for a month outside 1-12.
int GregorianMonthLength(int month, int year);

// 0 for 1 January; -1 for a month outside 1-12.
int DayOfYearIndex(int day, int month, int year);

double JulianDay(int year, int month, int day, float dayFraction);

// Overwrites and returns one static record; null for a Julian Day outside
// 0 to 100000000.
const CalendarDate* DateFromJulianDay(double jd);

int WeekdayOf(int year, int month, int day);

// Julian Day (Universal Time) of new moon k; 0 is the first new moon of 1900.
double NewMoon(int k);

// The Julian Day from which Hijri month k counts; month 1048 is MuHarram 1405.
double HijriMonthStart(int k);

// Overwrites and returns one static record; null for a month outside 1-12, a
// day outside 1-31 or a year outside -4712 to 100000.
const HijriDate* HijriFromGregorian(int year, int month, int day);

// "%d A.H.", or "%d B.H." for a year before 1.
void HijriYearText(int year, char* out, unsigned outSize);

// The weekday of the 1st of every month of a year (firstWeekday[1] to [12]),
// stepped back from one known day and its weekday with the year's month
// lengths (index 1-12), as the year calendar page lays the months out.
int YearFirstWeekdays(const int monthLengths[13], int month, int day, int weekday,
                      int firstWeekday[13]);
