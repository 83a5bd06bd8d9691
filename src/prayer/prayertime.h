// Prayer times and the Qiblah bearing for one place: a low-precision solar
// theory referred to 1900 January 0.5, each event reached by iterating from
// the previous day's time. All times are hours of the place's zone time.
#pragma once

enum : int {
  PRAYER_FAJR = 0,
  PRAYER_SUNRISE = 1,
  PRAYER_DHUHR = 2,
  PRAYER_ASR = 3,
  PRAYER_MAGHRIB = 4,
  PRAYER_ISHA = 5,
  PRAYER_TIMES_PER_DAY = 6,
  PRAYER_ROW_SIZE = 8,
  PRAYER_TABLE_ROWS = 366,
  PRAYER_NAME_SIZE = 256,
  // Ten characters of FormatPrayerTime and the NUL.
  PRAYER_TIME_TEXT_SIZE = 11,
};

// SetPrayerLocation answers with these flags (0 when all is well); the caller
// shows the matching message and goes on with the calculation all the same.
enum : int {
  PRAYER_OK = 0,
  PRAYER_BAD_LATITUDE = 1,
  PRAYER_BAD_LONGITUDE = 2,
  // ComputePrayerTable: rows outside the table; nothing is written.
  PRAYER_BAD_RANGE = 4,
};

// A cell for a day on which the sun never reaches the required depression.
constexpr double PRAYER_NO_EVENT = 10000000.0;

constexpr double DegMinToDegrees(double d, double m) { return d + m / 60.0; }
// Also used for hours, minutes and seconds.
constexpr double DmsToDegrees(double d, double m, double s) { return d + m / 60.0 + s / 3600.0; }
constexpr double DegToRad(double x) { return x * 0.017453292519943295; }

struct PrayerLocation {
  char name[PRAYER_NAME_SIZE];
  unsigned char latitudeDegrees;
  unsigned char latitudeMinutes;
  int south;
  unsigned char longitudeDegrees;
  unsigned char longitudeMinutes;
  int west;
  double timeZoneHours;  // east of Greenwich, summer time included
  double latitude;       // radians, north positive
  double longitude;      // radians, WEST positive
  int year, month, day;  // month 1-12
};
extern PrayerLocation prayerLocation;

struct SolarYearConstants {
  double cosObliquity;
  double sinObliquity;
  double perigee;        // longitude of perigee, radians
  double dailyMotion;    // radians per day
  double meanAnomaly0;   // at the start of the year, radians
  double siderealTime0;  // at the start of the year, hours
  double siderealRate;   // sidereal hours gained per day
  double centre1, centre2;
};
extern SolarYearConstants solarYearConstants;

// Rows by 0-based day of the year; the first PRAYER_TIMES_PER_DAY columns are
// used, in the order of the PRAYER_FAJR ... PRAYER_ISHA indices.
struct PrayerTable {
  double rows[PRAYER_TABLE_ROWS][PRAYER_ROW_SIZE];
};
extern PrayerTable prayerTable;

// Stores the place and the date the calculation runs for. Degrees and minutes
// are kept as bytes; longitudes run to 180 degrees either way. Returns
// PRAYER_OK or PRAYER_BAD_LATITUDE and/or PRAYER_BAD_LONGITUDE; the values are
// stored either way. The month report is the caller's to write.
int SetPrayerLocation(const char* name, double timeZoneHours, int latitudeDegrees,
                      int latitudeMinutes, int south, int longitudeDegrees, int longitudeMinutes,
                      int west, int year, int month, int day);

void ComputeSolarYear(int year);

// Day numbers count from the start of the year of the last ComputeSolarYear:
// 1 is 1 January. Returns Dhuhr in zone hours.
double SunTransit(int day, double* noonZenithDistance);

// The zone time at which the sun stands at zenithDistance (radians): in the
// morning when approximateHours is below 12, else in the evening. Returns
// PRAYER_NO_EVENT when the sun never gets there that day.
double SunEventTime(int day, double zenithDistance, double approximateHours);

// Fills prayerTable rows firstIndex up to endIndex - 1 for the place in
// prayerLocation; other rows keep what they held.
int ComputePrayerTable(int year, int firstIndex, int endIndex);

// Radians from north, positive east, negative west.
double QiblahBearing();

// Whole units and rounded minutes of |value|.
void SplitDegrees(double value, int* whole, int* minutes);

// The ten-character report text of one time; out gets at most outSize - 1
// characters and a NUL.
void FormatPrayerTime(double value, char* out, unsigned outSize);
