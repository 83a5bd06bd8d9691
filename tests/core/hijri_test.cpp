/*
 * Tests the calendar code. Julian Days are converted both ways against published values and in a
 * day-by-day walk checked by the test's own calendar (IsLeap, NextDay); neither calendar has a
 * year 0. Further tests cover weekdays, Gregorian month lengths and day-of-year, new moons against
 * PyEphem, Hijri dates from Gregorian ones, including the rule that waits a day when a new moon
 * comes after 06:00 in Mecca, and Hijri year text. The last tests cover first weekdays for a year
 * page and the name and length tables.
 */
#include "prayer/hijri.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

struct Ymd {
  int year, month, day;
};

bool operator==(const Ymd& a, const Ymd& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

std::ostream& operator<<(std::ostream& out, const Ymd& d) {
  return out << d.year << "-" << d.month << "-" << d.day;
}

// The test's own calendar: Julian leap years before the reform (1 B.C. = -1
// is one), Gregorian after, 4 October 1582 followed by the 15th.
bool IsLeap(int year) {
  // Shifts B.C. years up by one, so -1 tests as 0 and -5 as -4, both leap.
  int y = year < 0 ? year + 1 : year;
  if (y % 4 != 0) return false;
  // Through 1582 every fourth year is leap; later, century years are leap only when divisible by
  // 400, so 1900 is not and 2000 is.
  return y <= 1582 || y % 100 != 0 || y % 400 == 0;
}

Ymd NextDay(Ymd d) {
  static const int LENGTHS[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.year == 1582 && d.month == 10 && d.day == 4) return {1582, 10, 15};
  int length = d.month == 2 && IsLeap(d.year) ? 29 : LENGTHS[d.month];
  if (d.day < length) return {d.year, d.month, d.day + 1};
  if (d.month < 12) return {d.year, d.month + 1, 1};
  // Year -1 is followed by 1.
  return {d.year == -1 ? 1 : d.year + 1, 1, 1};
}

Ymd DateOf(double jd) {
  const CalendarDate* c = DateFromJulianDay(jd);
  // {0, 0, 0} matches no real date, so a missing result fails the comparison.
  if (!c) return {0, 0, 0};
  return {c->year, c->month, c->day};
}

// A fraction of 0.5 adds half a day: 1 January 2000 is 2451544.5 at 0.0 and 2451545.0 at 0.5. The
// last case is Julian Day 0.
TEST(JulianDayTest, WorkedAndPublishedValues) {
  // The worked examples, and Meeus, Astronomical Algorithms, chapter 7 (his
  // year -123 is our -124: this calendar has no year 0).
  struct Case {
    int year, month, day;
    float fraction;
    double jd;
  } cases[] = {
      {2000, 1, 1, 0.0f, 2451544.5},   {1582, 10, 15, 0.0f, 2299160.5},
      {1582, 10, 4, 0.0f, 2299159.5},  {2000, 1, 1, 0.5f, 2451545.0},
      {1999, 1, 1, 0.0f, 2451179.5},   {1987, 1, 27, 0.0f, 2446822.5},
      {1987, 6, 19, 0.5f, 2446966.0},  {1988, 1, 27, 0.0f, 2447187.5},
      {1988, 6, 19, 0.5f, 2447332.0},  {1900, 1, 1, 0.0f, 2415020.5},
      {1600, 1, 1, 0.0f, 2305447.5},   {1600, 12, 31, 0.0f, 2305812.5},
      {-124, 12, 31, 0.0f, 1676496.5}, {-123, 1, 1, 0.0f, 1676497.5},
      {-1001, 7, 12, 0.5f, 1356001.0}, {-1001, 2, 29, 0.0f, 1355866.5},
      {-4713, 1, 1, 0.5f, 0.0},
  };
  for (const Case& c : cases) {
    // Every value here is a whole or half day, which a double holds exactly, so exact equality is
    // fair.
    EXPECT_EQ(c.jd, JulianDay(c.year, c.month, c.day, c.fraction))
        << c.year << "-" << c.month << "-" << c.day;
    const CalendarDate* back = DateFromJulianDay(c.jd);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ((Ymd{c.year, c.month, c.day}), DateOf(c.jd));
    EXPECT_FLOAT_EQ(c.fraction, back->dayFraction);
  }
}

// Weekdays count 0 for Sunday to 6 for Saturday. 4 October 1582 (Thursday) and 15 October (Friday)
// are consecutive, so the dropped days do not break the week.
TEST(JulianDayTest, WeekdaysAcrossTheReformAndTheEra) {
  struct Case {
    int year, month, day, weekday;
  } cases[] = {
      {2000, 1, 1, 6}, {1582, 10, 4, 4}, {1582, 10, 15, 5}, {622, 7, 16, 5},
      {1, 1, 1, 6},    {-1, 12, 31, 5},  {2024, 3, 1, 5},   {2024, 2, 29, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.weekday, WeekdayOf(c.year, c.month, c.day)) << c.year << "-" << c.month;
    const CalendarDate* d = DateFromJulianDay(JulianDay(c.year, c.month, c.day, 0.0f));
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(c.weekday, d->weekday);
  }
}

// Checks each day's date, weekday and round trip against NextDay and a weekday that steps by one.
TEST(JulianDayTest, EveryDayRoundTripsFrom1000BCTo3000) {
  Ymd expected = {-1001, 1, 1};
  double jd = JulianDay(expected.year, expected.month, expected.day, 0.0f);
  int weekday = WeekdayOf(expected.year, expected.month, expected.day);
  const double end = JulianDay(3000, 1, 1, 0.0f);
  // Stops at the first day that goes wrong, so a fault gives one message.
  for (; jd < end; jd += 1.0) {
    const CalendarDate* c = DateFromJulianDay(jd);
    Ymd got = c ? Ymd{c->year, c->month, c->day} : Ymd{0, 0, 0};
    if (!c || !(got == expected) || c->weekday != weekday ||
        JulianDay(got.year, got.month, got.day, 0.0f) != jd) {
      ADD_FAILURE() << "JD " << jd << " gives " << got << " weekday " << (c ? c->weekday : -1)
                    << ", expected " << expected << " weekday " << weekday;
      break;
    }
    expected = NextDay(got);
    weekday = (weekday + 1) % 7;
  }
  // Reaching 1 January 3000 shows the walk ran to the end without a break.
  EXPECT_EQ((Ymd{3000, 1, 1}), expected);
}

TEST(JulianDayTest, OutOfRangeGivesNoDate) {
  EXPECT_EQ(nullptr, DateFromJulianDay(-1.0));
  EXPECT_EQ(nullptr, DateFromJulianDay(1e12));
  EXPECT_EQ(nullptr, DateFromJulianDay(std::nan("")));
}

// In Julian Days, October 1582 spans 31 - 10 = 21 days; adding the ten back gives the 31
// GregorianMonthLength reports.
TEST(GregorianCalendar, MonthLengthsAgreeWithJulianDays) {
  for (int year = -50; year <= 2100; ++year) {
    if (year == 0) continue;
    for (int month = 1; month <= 12; ++month) {
      int nextYear = month == 12 ? (year == -1 ? 1 : year + 1) : year;
      int nextMonth = month == 12 ? 1 : month + 1;
      double days = JulianDay(nextYear, nextMonth, 1, 0.0f) - JulianDay(year, month, 1, 0.0f);
      if (year == 1582 && month == 10) days += 10;  // the ten dropped days
      ASSERT_EQ(days, GregorianMonthLength(month, year)) << year << "-" << month;
    }
  }
  EXPECT_EQ(0, GregorianMonthLength(0, 2024));
  EXPECT_EQ(0, GregorianMonthLength(13, 2024));
}

// Zero-based: 19 June 2024 is 31 + 29 + 31 + 30 + 31 + 18 = 170. 1900 is not leap and 2000 is,
// which shifts 1 March. An invalid month gives -1.
TEST(GregorianCalendar, DayOfYearIndex) {
  struct Case {
    int day, month, year, index;
  } cases[] = {
      {1, 1, 2024, 0},     {15, 1, 2024, 14}, {19, 6, 2024, 170}, {31, 12, 2024, 365},
      {31, 12, 2023, 364}, {1, 3, 1900, 59},  {1, 3, 2000, 60},   {1, 13, 2024, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.index, DayOfYearIndex(c.day, c.month, c.year)) << c.year << "-" << c.month;
}

// k counts lunations from k = 0, the new moon of early January 1900. The tolerance 5 / 1440 is
// five minutes in days.
TEST(NewMoonTest, WithinFiveMinutesOfPyEphem) {
  // New moons from PyEphem 4.1.4 (ephem.next_new_moon), as Julian Days in
  // Universal Time. Over 1900-2100 the series here stays within 4.4 minutes
  // of them.
  struct Case {
    int k;
    double jd;
  } cases[] = {
      {0, 2415021.07776},    {1048, 2445968.63237}, {1161, 2449305.39885}, {1527, 2460113.69243},
      {1534, 2460320.99817}, {1540, 2460497.45648}, {2474, 2488079.03832},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.jd, NewMoon(c.k), 5.0 / 1440.0) << c.k;
  // Worked example: 11 January 2024, about 11:55 Universal Time.
  EXPECT_NEAR(2460320.996, NewMoon(1534), 0.0005);
}

struct HijriCase {
  Ymd gregorian;
  int day, month, year, weekday;
};

void ExpectHijri(const HijriCase& c) {
  const HijriDate* h = HijriFromGregorian(c.gregorian.year, c.gregorian.month, c.gregorian.day);
  ASSERT_NE(nullptr, h) << c.gregorian;
  EXPECT_EQ(c.day, h->day) << c.gregorian;
  EXPECT_EQ(c.month, h->month) << c.gregorian;
  EXPECT_EQ(c.year, h->year) << c.gregorian;
  EXPECT_EQ(c.weekday, h->weekday) << c.gregorian;
  // Every Hijri result carries a day fraction of 0.5.
  EXPECT_EQ(0.5f, h->dayFraction);
}

// 15 July 622 is the last day before 1 MuHarram 1; the year before the Hijra is -1.
TEST(HijriFromGregorianTest, WorkedExamples) {
  const HijriCase cases[] = {
      {{1984, 9, 27}, 1, 1, 1405, 4},  {{2024, 3, 12}, 1, 9, 1445, 2},
      {{2024, 3, 11}, 30, 8, 1445, 1}, {{2024, 4, 10}, 1, 10, 1445, 3},
      {{2025, 3, 1}, 1, 9, 1446, 6},   {{622, 7, 16}, 1, 1, 1, 5},
      {{622, 7, 15}, 30, 12, -1, 4},
  };
  for (const HijriCase& c : cases) ExpectHijri(c);
}

TEST(HijriFromGregorianTest, AgreesWithSaudiMonthStartsWhenTheNewMoonIsEarly) {
  // Months the Saudi calendar began on these days (as announced), where the
  // new moon came before 06:00 Mecca time or in the afternoon or evening
  // before: the Mecca rule here gives the same first day.
  const HijriCase cases[] = {
      {{2023, 3, 23}, 1, 9, 1444, 4},                                  // new moon 21 March 17:23 UT
      {{2023, 7, 19}, 1, 1, 1445, 3},                                  // new moon 17 July 18:32 UT
      {{2024, 4, 10}, 1, 10, 1445, 3}, {{2024, 7, 7}, 1, 1, 1446, 0},  // new moon 5 July 22:57 UT
      {{2025, 3, 1}, 1, 9, 1446, 6},
  };
  for (const HijriCase& c : cases) ExpectHijri(c);
}

TEST(HijriFromGregorianTest, BeginsADayAfterTheSaudiCalendarWhenTheNewMoonIsAfterSixInMecca) {
  // The Saudi calendar starts a month on the day after a new moon that comes
  // before sunset. The rule here waits a day more when the new moon is after
  // 06:00 Mecca time, so these months begin one day later than there. New
  // moon times from PyEphem.
  struct Case {
    Ymd saudiFirst;
    int month, year, lastDayBefore, k;
    double newMoonJd;
  } cases[] = {
      {{2023, 4, 21}, 10, 1444, 30, 1525, 2460054.67534},  // 20 April 04:12 UT
      {{2023, 6, 19}, 12, 1444, 30, 1527, 2460113.69243},  // 18 June 04:37 UT
      {{2024, 3, 11}, 9, 1445, 30, 1536, 2460379.87527},   // 10 March 09:00 UT
  };
  for (const Case& c : cases) {
    double newMoon = NewMoon(c.k);
    EXPECT_NEAR(c.newMoonJd, newMoon, 5.0 / 1440.0);
    // A Julian Day starts at noon, so adding 0.5 and taking the fraction gives time since midnight
    // UT; adding 3 gives Mecca hours. For 2460379.87527 that is 9:00 UT, 12:00 in Mecca.
    double meccaHour = (newMoon + 0.5 - std::floor(newMoon + 0.5)) * 24.0 + 3.0;
    EXPECT_GT(meccaHour, 6.0);

    const HijriDate* h =
        HijriFromGregorian(c.saudiFirst.year, c.saudiFirst.month, c.saudiFirst.day);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(c.lastDayBefore, h->day) << c.saudiFirst;
    EXPECT_EQ(c.month == 1 ? 12 : c.month - 1, h->month) << c.saudiFirst;
    Ymd next = NextDay(c.saudiFirst);
    h = HijriFromGregorian(next.year, next.month, next.day);
    EXPECT_EQ(1, h->day) << next;
    EXPECT_EQ(c.month, h->month) << next;
    EXPECT_EQ(c.year, h->year) << next;
  }
}

TEST(HijriFromGregorianTest, DaysRunOnWithoutGapsFrom1900To2100) {
  Ymd g = {1900, 1, 1};
  // Starts from the Hijri date of 1 January 1900, which every later day is compared against.
  HijriDate previous = *HijriFromGregorian(g.year, g.month, g.day);
  for (g = NextDay(g); g.year <= 2100; g = NextDay(g)) {
    const HijriDate* h = HijriFromGregorian(g.year, g.month, g.day);
    ASSERT_NE(nullptr, h);
    // A new month may follow only a 29th or 30th. It advances the month, and the year after month
    // 12; other days step by one within the month.
    if (h->day == 1) {
      ASSERT_TRUE(previous.day == 29 || previous.day == 30) << g;
      ASSERT_EQ(previous.month % 12 + 1, h->month) << g;
      ASSERT_EQ(previous.month == 12 ? previous.year + 1 : previous.year, h->year) << g;
    } else {
      ASSERT_EQ(previous.day + 1, h->day) << g;
      ASSERT_EQ(previous.month, h->month) << g;
      ASSERT_EQ(previous.year, h->year) << g;
    }
    ASSERT_EQ((previous.weekday + 1) % 7, h->weekday) << g;
    previous = *h;
  }
}

TEST(HijriFromGregorianTest, EveryDateFallsInsideItsMonthFrom4000BCTo3000) {
  // Sampled: the 1st of the month found lies day - 1 days back, and the day
  // before it closes the previous month.
  for (double jd = JulianDay(-4000, 1, 1, 0.0f); jd < JulianDay(3000, 1, 1, 0.0f); jd += 97.0) {
    Ymd g = DateOf(jd);
    const HijriDate* h = HijriFromGregorian(g.year, g.month, g.day);
    ASSERT_NE(nullptr, h) << g;
    HijriDate found = *h;
    ASSERT_GE(found.day, 1) << g;
    ASSERT_LE(found.day, 30) << g;
    Ymd first = DateOf(jd - (found.day - 1));
    h = HijriFromGregorian(first.year, first.month, first.day);
    ASSERT_EQ(1, h->day) << g;
    ASSERT_EQ(found.month, h->month) << g;
    Ymd before = DateOf(jd - found.day);
    h = HijriFromGregorian(before.year, before.month, before.day);
    ASSERT_GE(h->day, 29) << g;
    ASSERT_EQ(found.month == 1 ? 12 : found.month - 1, h->month) << g;
  }
}

// Bad month, bad day, and years far outside the range tested above.
TEST(HijriFromGregorianTest, ImpossibleDatesGiveNoDate) {
  const Ymd bad[] = {{2024, 0, 1},  {2024, 13, 1}, {2024, 1, 0},
                     {2024, 1, 32}, {-5000, 1, 1}, {2000000000, 1, 1}};
  for (const Ymd& d : bad) EXPECT_EQ(nullptr, HijriFromGregorian(d.year, d.month, d.day)) << d;
}

TEST(HijriYearTextTest, AfterAndBeforeTheHijra) {
  struct Case {
    int year;
    const char* text;
  } cases[] = {{1445, "1445 A.H."}, {1, "1 A.H."}, {-1, "1 B.H."}, {-640, "640 B.H."}};
  char text[HIJRI_YEAR_TEXT_SIZE];
  for (const Case& c : cases) {
    // Positive years read "A.H."; negative years lose the sign and read "B.H.".
    HijriYearText(c.year, text, sizeof text);
    EXPECT_STREQ(c.text, text);
  }
  char small[5];
  std::memset(small, 'x', sizeof small);
  // With room for 4 bytes the text is cut to three characters plus the terminator, and byte 4 is
  // not touched.
  HijriYearText(1445, small, 4);
  EXPECT_STREQ("144", small);
  EXPECT_EQ('x', small[4]);
}

TEST(YearPage, FirstWeekdaysOfEveryMonth) {
  // 2024 from 15 May, a Wednesday: 29 February, and March begins on a Friday.
  int lengths[13];
  for (int m = 0; m <= 12; ++m) lengths[m] = GregorianMonthLength(m, 2024);
  EXPECT_EQ(29, lengths[2]);
  int first[13];
  // Given a month, day and that day's weekday, fills the weekday of the 1st of each month; 15 May
  // 2024 is a Wednesday, 3.
  ASSERT_EQ(CALENDAR_OK, YearFirstWeekdays(lengths, 5, 15, 3, first));
  EXPECT_STREQ("Friday", WEEKDAY_NAMES[first[3]]);
  for (int year : {2023, 2024, 2100}) {
    for (int m = 0; m <= 12; ++m) lengths[m] = GregorianMonthLength(m, year);
    ASSERT_EQ(CALENDAR_OK, YearFirstWeekdays(lengths, 12, 31, WeekdayOf(year, 12, 31), first));
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(WeekdayOf(year, m, 1), first[m]) << year << "-" << m;
  }

  // The Hijri page steps with its own month-length table: from Tuesday
  // 1 RamaDHaan 1445 back 236 days to MuHarram, a Thursday.
  const HijriDate today = *HijriFromGregorian(2024, 3, 12);
  ASSERT_EQ(CALENDAR_OK,
            YearFirstWeekdays(HIJRI_MONTH_LENGTHS, today.month, today.day, today.weekday, first));
  EXPECT_EQ(2, first[9]);
  EXPECT_EQ(4, first[1]);
  // RamaDHaan has 30 days in the table, so ShawwaaL starts 30 days after a Tuesday.
  EXPECT_EQ((2 + 30) % 7, first[10]);

  // Month 13 and weekday 7 are out of range.
  EXPECT_EQ(CALENDAR_BAD_DATE, YearFirstWeekdays(lengths, 13, 1, 0, first));
  EXPECT_EQ(CALENDAR_BAD_DATE, YearFirstWeekdays(lengths, 1, 1, 7, first));
}

TEST(CalendarTables, NamesAsTheReportPrintsThem) {
  EXPECT_STREQ("MuHarram", HIJRI_MONTH_NAMES[1]);
  EXPECT_STREQ("Raby` al-THaany", HIJRI_MONTH_NAMES[4]);
  EXPECT_STREQ("SHa`baan", HIJRI_MONTH_NAMES[8]);
  EXPECT_STREQ("Thw al-Qi`dah", HIJRI_MONTH_NAMES[11]);
  EXPECT_STREQ("December", GREGORIAN_MONTH_NAMES[12]);
  EXPECT_STREQ("Sat", WEEKDAY_SHORT_NAMES[6]);
  EXPECT_STREQ("SMTWTFS", WEEKDAY_INITIALS);
  int gregorian = 0, hijri = 0;
  for (int m = 1; m <= 12; ++m) {
    gregorian += GREGORIAN_MONTH_LENGTHS[m];
    hijri += HIJRI_MONTH_LENGTHS[m];
  }
  // The Gregorian table holds a common year, 365 days; the Hijri table sums to 355.
  EXPECT_EQ(365, gregorian);
  EXPECT_EQ(355, hijri);
  // With no test changing it, the calendar mode starts as Hijri.
  EXPECT_EQ(CALENDAR_HIJRI, calendarMode);
}

}  // namespace
