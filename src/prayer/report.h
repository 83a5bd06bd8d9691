// The month report PrayingTimes.txt: the place, today's date in both
// calendars, the Qiblah and one row of the six times per day of the month.
#pragma once

#include <cstdio>

// WritePrayerReport answers with these.
enum : int {
  PRAYER_REPORT_OK = 0,
  PRAYER_REPORT_NO_FILE = 1,   // cannot be created: no report, no message
  PRAYER_REPORT_BAD_DATE = 2,  // the calculation date has no month table
};

// Computes the month of prayerLocation's date and writes the report to out.
int WritePrayerReportTo(std::FILE* out);

// The same into the user data directory's PrayingTimes.txt, created or
// truncated; text mode, so its lines end as the platform's editors expect.
int WritePrayerReport();

// Where WritePrayerReport writes; false when the path does not fit.
bool PrayerReportPath(char* path, unsigned size);
