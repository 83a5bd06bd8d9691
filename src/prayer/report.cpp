/*
 * Writes the month report for prayerLocation's date. It first checks that the month and day exist
 * and fills prayerTable for that month's days of the year. Then it prints a header: the place, the
 * weekday with the Hijri date, latitude, longitude, time zone and Qiblah bearing. After that comes
 * one row per day of the month with the six formatted times. WritePrayerReport checks the month
 * before it opens the file.
 */
#include "prayer/report.h"

#include <cmath>

#include "app/appstate.h"
#include "prayer/hijri.h"
#include "prayer/prayertime.h"
#include "text/paths.h"

namespace {

// 180/π, turning the bearing from QiblahBearing into degrees.
constexpr double RAD_TO_DEG = 57.29577951308231;

}  // namespace

int WritePrayerReportTo(std::FILE* out) {
  const PrayerLocation& p = prayerLocation;
  const int year = p.year, month = p.month, day = p.day;
  const int first = DayOfYearIndex(1, month, year);
  const int length = GregorianMonthLength(month, year);
  // A day past the month's end is refused as well as an unknown month, before any table is
  // computed.
  if (first < 0 || length <= 0 || day < 1 || day > length) return PRAYER_REPORT_BAD_DATE;
  const int end = first + length;
  // Table rows are indexed by day of year, so the month occupies rows first to end - 1.
  if (ComputePrayerTable(year, first, end) != PRAYER_OK) return PRAYER_REPORT_BAD_DATE;
  const int firstWeekday = WeekdayOf(year, month, 1);

  std::fprintf(out, "For: %s at %s %2d, %4d\n", p.name, GREGORIAN_MONTH_NAMES[month], day, year);
  const int weekday = WeekdayOf(year, month, day);
  // A weekday outside 0–6 prints as an empty name rather than indexing past WEEKDAY_NAMES.
  const char* weekdayName = weekday >= 0 && weekday < 7 ? WEEKDAY_NAMES[weekday] : "";
  if (const HijriDate* h = HijriFromGregorian(year, month, day);
      h && h->month >= 1 && h->month <= 12) {
    std::fprintf(out, "Gregorian/Hijri date: %s %d %s", weekdayName, h->day,
                 HIJRI_MONTH_NAMES[h->month]);
    // The sign is dropped for years before the Hijra, so -3 prints "3 B.H."; year 0 also takes
    // this branch and prints "0 B.H.".
    if (h->year > 0)
      std::fprintf(out, " %d A.H.\n", h->year);
    else
      std::fprintf(out, " %d B.H.\n", -h->year);
  } else {
    std::fprintf(out, "Gregorian/Hijri date: %s\n", weekdayName);
  }
  std::fprintf(out, "Latitude = %3d %02d' %c\n", p.latitudeDegrees, p.latitudeMinutes,
               p.south == 1 ? 'S' : 'N');
  std::fprintf(out, "Longitude = %3d %02d' %c\n", p.longitudeDegrees, p.longitudeMinutes,
               p.west == 1 ? 'W' : 'E');
  int hours, minutes;
  SplitDegrees(p.timeZoneHours, &hours, &minutes);
  // SplitDegrees gets the signed zone, and the sign character comes from this comparison; minutes
  // are printed only when nonzero.
  std::fprintf(out, "Time Zone = GMT %c%2dh", p.timeZoneHours < 0 ? '-' : '+', hours);
  if (minutes != 0)
    std::fprintf(out, "%3dm\n", minutes);
  else
    std::fprintf(out, "\n");
  const double qiblah = QiblahBearing() * RAD_TO_DEG;
  // The magnitude is split so the degrees and minutes print unsigned, and the sign becomes E or W.
  SplitDegrees(std::fabs(qiblah), &hours, &minutes);
  std::fprintf(out, "Qiblah (Mecca, Saudi Arabia) = %3d %02d' %c (From N)\n", hours, minutes,
               qiblah >= 0 ? 'E' : 'W');

  std::fputs("\n-----------------------------------------------------------------------\n", out);
  std::fputs("--------------Fajr-----SHorwwQ---DHuhr-----`ASr-----MaGHrib--`ISHaa'\n", out);
  std::fputs("Date Day------Dawn-----Sunrise---Noon----Afternoon--Sunset---Evening\n", out);
  std::fputs("-----------------------------------------------------------------------\n", out);
  char text[PRAYER_TIME_TEXT_SIZE];
  for (int row = first; row < end; ++row) {
    const int dayOfMonth = row - first + 1;
    std::fprintf(out, "%2d   %3s", dayOfMonth,
                 WEEKDAY_SHORT_NAMES[((firstWeekday + dayOfMonth - 1) % 7 + 7) % 7]);
    for (int event = 0; event < PRAYER_TIMES_PER_DAY; ++event) {
      FormatPrayerTime(prayerTable.rows[row][event], text, sizeof text);
      std::fputs(text, out);
    }
    std::fputs("\n", out);
  }
  return PRAYER_REPORT_OK;
}

bool PrayerReportPath(char* path, unsigned size) {
  return JoinPath(path, size, userDataDirectory, "PrayingTimes.txt");
}

int WritePrayerReport() {
  char path[APP_PATH_SIZE];
  if (!PrayerReportPath(path, sizeof path)) return PRAYER_REPORT_NO_FILE;
  // A bad date leaves the previous report in place.
  const PrayerLocation& p = prayerLocation;
  const int first = DayOfYearIndex(1, p.month, p.year);
  if (first < 0 || GregorianMonthLength(p.month, p.year) <= 0) return PRAYER_REPORT_BAD_DATE;
  std::FILE* f = std::fopen(path, "w");
  if (!f) return PRAYER_REPORT_NO_FILE;
  int result = WritePrayerReportTo(f);
  // A failed close counts as no file only when writing had succeeded; a bad-date result is kept.
  if (std::fclose(f) != 0 && result == PRAYER_REPORT_OK) result = PRAYER_REPORT_NO_FILE;
  return result;
}
