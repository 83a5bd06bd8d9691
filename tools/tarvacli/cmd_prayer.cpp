// prayer, hijri, jd: the month report, a Hijri date and a Julian Day for
// any date, from the command line.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/report.h"
#include "cli.h"
#include "prayer/hijri.h"
#include "prayer/places.h"
#include "prayer/prayertime.h"
#include "prayer/report.h"

namespace {

// Accepts only a whole base-10 number within [low, high]. Overflow, no digits, trailing text such
// as "12x", or a value out of range all return false and leave out unchanged.
bool ReadLong(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno || end == text || *end || v < low || v > high) return false;
  *out = v;
  return true;
}

// Reads year, month and day from three consecutive arguments. The day is checked only against
// 1-31, so a date such as February 30 passes here and later calls decide.
bool ReadDate(char** argv, long* year, long* month, long* day) {
  return ReadLong(argv[0], -4712, 100000, year) && ReadLong(argv[1], 1, 12, month) &&
         ReadLong(argv[2], 1, 31, day);
}

// Takes a single letter only; the negative side (S or W) gives 1, the positive side gives 0.
bool ReadSide(const char* text, char positive, char negative, int* out) {
  if (std::strlen(text) != 1 || (text[0] != positive && text[0] != negative)) return false;
  *out = text[0] == negative ? 1 : 0;
  return true;
}

int RunPrayer(int argc, char** argv) {
  long latD, latM, lonD, lonM, year, month, day;
  int south, west;
  char* end = nullptr;
  // argv[0] is the command name, so 12 means NAME plus ten fields. The zone is parsed only when
  // argv[8] exists, and the check below rejects it when no number was read, text follows it, or it
  // lies outside -24..24.
  const double zone = argc == 12 ? std::strtod(argv[8], &end) : 0;
  if (argc != 12 || !ReadLong(argv[2], 0, 255, &latD) || !ReadLong(argv[3], 0, 255, &latM) ||
      !ReadSide(argv[4], 'N', 'S', &south) || !ReadLong(argv[5], 0, 255, &lonD) ||
      !ReadLong(argv[6], 0, 255, &lonM) || !ReadSide(argv[7], 'E', 'W', &west) || end == argv[8] ||
      *end || zone < -24 || zone > 24 || !ReadDate(argv + 9, &year, &month, &day)) {
    std::fprintf(stderr,
                 "usage: tarvacli prayer NAME LATDEG LATMIN N|S LONDEG LONMIN E|W TZ YEAR MONTH "
                 "DAY\n");
    return 2;
  }
  // Degrees and minutes were each checked only against 0..255; SetPrayerLocation reports bad ones
  // through the flags.
  const int flags = SetPrayerLocation(argv[1], zone, int(latD), int(latM), south, int(lonD),
                                      int(lonM), west, int(year), int(month), int(day));
  // The messages of the window, on standard error; the report is written all the same.
  if (flags & PRAYER_BAD_LATITUDE) ShowMessage(nullptr, latitudeMessage, nullptr, RPT_ICONSTOP);
  if (flags & PRAYER_BAD_LONGITUDE) ShowMessage(nullptr, longitudeMessage, nullptr, RPT_ICONSTOP);
  if (WritePrayerReportTo(stdout) != PRAYER_REPORT_OK) {
    std::fprintf(stderr, "tarvacli: no such date\n");
    return 1;
  }
  return 0;
}

int RunHijri(int argc, char** argv) {
  long year, month, day;
  if (argc != 4 || !ReadDate(argv + 1, &year, &month, &day)) {
    std::fprintf(stderr, "usage: tarvacli hijri YEAR MONTH DAY\n");
    return 2;
  }
  const HijriDate* h = HijriFromGregorian(int(year), int(month), int(day));
  // The month is checked before it indexes HIJRI_MONTH_NAMES.
  if (!h || h->month < 1 || h->month > 12) {
    std::fprintf(stderr, "tarvacli: no such date\n");
    return 1;
  }
  std::printf("%d\t%d\t%s\t%d\t%d\n", h->day, h->month, HIJRI_MONTH_NAMES[h->month], h->year,
              h->weekday);
  return 0;
}

int RunJulianDay(int argc, char** argv) {
  long year, month, day;
  if (argc != 4 || !ReadDate(argv + 1, &year, &month, &day)) {
    std::fprintf(stderr, "usage: tarvacli jd YEAR MONTH DAY\n");
    return 2;
  }
  // Asks for the Julian Day at time 0.0 of the given date and prints it with one decimal.
  std::printf("%.1f\n", JulianDay(int(year), int(month), int(day), 0.0f));
  return 0;
}

}  // namespace

TARVACLI_COMMAND(prayerCommand, "prayer",
                 "NAME LATDEG LATMIN N|S LONDEG LONMIN E|W TZ YEAR MONTH DAY  (the month report)",
                 RunPrayer);
TARVACLI_COMMAND(hijriCommand, "hijri",
                 "YEAR MONTH DAY  (Hijri day, month, month name, year, weekday)", RunHijri);
TARVACLI_COMMAND(julianDayCommand, "jd", "YEAR MONTH DAY  (the Julian Day)", RunJulianDay);
