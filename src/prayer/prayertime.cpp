#include "prayer/prayertime.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr double RAD_TO_HOURS = 3.819718634205488;  // 12 / pi

// The method is fixed: 18 degrees of twilight for Fajr and Isha, a shadow
// factor of one for Asr, and the sun's upper limb with refraction at rising.
constexpr double TWILIGHT_DEGREES = 18.0;
constexpr double ASR_SHADOW_FACTOR = 1.0;
constexpr double HORIZON_ZENITH_DEGREES = 90.83;

// Where an estimate has nothing to go on: the first day and after a day
// without the event.
constexpr double DEFAULT_SUNRISE = 6.0;
constexpr double DEFAULT_ASR = 15.0;
constexpr double DEFAULT_SUNSET = 18.0;
constexpr double DEFAULT_FAJR = 4.0;
constexpr double DEFAULT_ISHA = 20.0;

// Mecca, west-positive like PrayerLocation.longitude.
constexpr double MECCA_LONGITUDE = -0.69504828;
constexpr double MECCA_LATITUDE = 0.3739077;

long long FloorDiv(long long a, long long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// Leap days of the proleptic Gregorian calendar in years 1 to y.
long long LeapDaysThrough(long long y) {
  return FloorDiv(y, 4) - FloorDiv(y, 100) + FloorDiv(y, 400);
}

// Longitude in hours, west positive. A place whose zone keeps a clock a whole
// day away from its longitude (Samoa, Tonga and Kiribati lie east of 180 W but
// count the day of the western Pacific) is taken a turn round the other way,
// so that the sun's day and the zone's day stay the same day.
double LongitudeHours() {
  double hours = prayerLocation.longitude * RAD_TO_HOURS;
  double days = std::round((hours + prayerLocation.timeZoneHours) / 24.0);
  if (days != 0.0 && std::isfinite(days)) hours -= 24.0 * days;
  return hours;
}

// One step each way is all an ordinary place needs; the rest only guards
// against a time zone far out of range.
double IntoDay(double t) {
  if (t < 0.0) t += 24.0;
  if (t > 24.0) t -= 24.0;
  if (t < 0.0 || t > 24.0) {
    t = std::fmod(t, 24.0);
    if (t < 0.0) t += 24.0;
  }
  return t;
}

struct SunPlace {
  double rightAscension;  // hours
  double sinDeclination;
};

SunPlace SunAt(double d) {
  const SolarYearConstants& c = solarYearConstants;
  double m = d * c.dailyMotion + c.meanAnomaly0;
  double lambda = m + c.perigee + c.centre1 * std::sin(m) + c.centre2 * std::sin(2.0 * m);
  double alpha = std::atan2(std::sin(lambda) * c.cosObliquity, std::cos(lambda)) * RAD_TO_HOURS;
  if (alpha < 0.0) alpha += 24.0;
  return {alpha, std::sin(lambda) * c.sinObliquity};
}

double EventTime(int day, double zenithDistance, double approximateHours, bool morning) {
  const SolarYearConstants& c = solarYearConstants;
  double lon = LongitudeHours();
  double phi = prayerLocation.latitude;
  // The estimate is zone time, so the sun is taken at that moment of
  // Universal Time. Read as local mean time it was hours off wherever summer
  // time or a wide zone parts the two, which at high latitudes moves Fajr and
  // Isha by minutes.
  double d = (approximateHours - prayerLocation.timeZoneHours) / 24.0 + day;
  SunPlace sun = SunAt(d);
  double cosH = (std::cos(zenithDistance) - std::sin(phi) * sun.sinDeclination) /
                (std::sqrt(1.0 - sun.sinDeclination * sun.sinDeclination) * std::cos(phi));
  if (!(std::fabs(cosH) <= 1.0)) return PRAYER_NO_EVENT;
  double h = std::acos(cosH) * RAD_TO_HOURS;
  if (morning) h = 24.0 - h;
  double t = h + sun.rightAscension - d * c.siderealRate - c.siderealTime0 + lon +
             prayerLocation.timeZoneHours;
  return IntoDay(t);
}

// The estimate an event's search starts from. It stays on its side of noon:
// an Isha or a sunset just after midnight is carried as 24 hours and more, a
// Fajr just before midnight as less than 0, and a sunrise after 12:00 is still
// a morning, so the next day's search keeps to the right side of the day.
struct Estimate {
  double hours;
  double fallback;
  bool morning;
  bool restart;  // hours is the fallback: the day before had no such event
};

void Carry(Estimate* e, double result, double noon) {
  e->restart = !(result < 24.0);
  if (e->restart)
    e->hours = e->fallback;
  else if (e->morning && result > noon)
    e->hours = result - 24.0;
  else if (!e->morning && result < noon)
    e->hours = result + 24.0;
  else
    e->hours = result;
}

// From a fallback the sun is looked at hours away from the event, which near
// the days the event comes back (polar day and night, the end of the white
// nights) is minutes wrong; one more step from the first answer mends that.
double FindEvent(int day, double zenithDistance, const Estimate& e, double noon) {
  double t = EventTime(day, zenithDistance, e.hours, e.morning);
  if (e.restart && t < 24.0) {
    Estimate again = e;
    Carry(&again, t, noon);
    t = EventTime(day, zenithDistance, again.hours, e.morning);
  }
  return t;
}

}  // namespace

PrayerLocation prayerLocation = {
    .name = "Crotia, Zagreb",
    .latitudeDegrees = 45,
    .latitudeMinutes = 49,
    .south = 0,
    .longitudeDegrees = 15,
    .longitudeMinutes = 59,
    .west = 0,
    .timeZoneHours = 1.0,
    .latitude = DegToRad(DegMinToDegrees(45, 49)),
    .longitude = -DegToRad(DegMinToDegrees(15, 59)),
    .year = 0,
    .month = 0,
    .day = 0,
};
SolarYearConstants solarYearConstants;
PrayerTable prayerTable;

int SetPrayerLocation(const char* name, double timeZoneHours, int latitudeDegrees,
                      int latitudeMinutes, int south, int longitudeDegrees, int longitudeMinutes,
                      int west, int year, int month, int day) {
  PrayerLocation& p = prayerLocation;
  if (!name) name = "";
  std::size_t length = std::strlen(name);
  if (length > PRAYER_NAME_SIZE - 1) length = PRAYER_NAME_SIZE - 1;
  std::memcpy(p.name, name, length);
  p.name[length] = '\0';
  p.timeZoneHours = timeZoneHours;
  p.latitudeDegrees = static_cast<unsigned char>(latitudeDegrees);
  p.latitudeMinutes = static_cast<unsigned char>(latitudeMinutes);
  p.south = south;
  p.longitudeDegrees = static_cast<unsigned char>(longitudeDegrees);
  p.longitudeMinutes = static_cast<unsigned char>(longitudeMinutes);
  p.west = west;

  // Checked as entered, before the cut to a byte hides a wrong value; a
  // longitude runs to 180 degrees, and neither may pass its bound by minutes.
  int result = PRAYER_OK;
  if (latitudeDegrees < 0 || latitudeDegrees > 90 || latitudeMinutes < 0 || latitudeMinutes > 59 ||
      (latitudeDegrees == 90 && latitudeMinutes > 0))
    result |= PRAYER_BAD_LATITUDE;
  if (longitudeDegrees < 0 || longitudeDegrees > 180 || longitudeMinutes < 0 ||
      longitudeMinutes > 59 || (longitudeDegrees == 180 && longitudeMinutes > 0))
    result |= PRAYER_BAD_LONGITUDE;

  p.latitude = DegToRad(DegMinToDegrees(p.latitudeDegrees, p.latitudeMinutes));
  if (south == 1) p.latitude = -p.latitude;
  p.longitude = DegToRad(DegMinToDegrees(p.longitudeDegrees, p.longitudeMinutes));
  if (west == 0) p.longitude = -p.longitude;
  p.year = year;
  p.month = month;
  p.day = day;
  return result;
}

void ComputeSolarYear(int year) {
  SolarYearConstants& c = solarYearConstants;
  // Days from 1900 January 0.0 to January 0.0 of the year. Counting the leap
  // days by the full Gregorian rule keeps years before 1901 and after 2100 on
  // the right day; in between it is the same as one leap day in four years.
  long long days = (year - 1900LL) * 365 + (LeapDaysThrough(year - 1LL) - LeapDaysThrough(1899));
  double t = (days - 0.5) / 36525.0;

  double obliquity = DegToRad(DmsToDegrees(23, 27, 8.26) - DmsToDegrees(0, 0, 46.845) * t);
  c.cosObliquity = std::cos(obliquity);
  c.sinObliquity = std::sin(obliquity);

  double e = 0.01675104 - t * 4.18e-5 - t * 1.26e-7 * t;

  double w = DmsToDegrees(0, 0, 1.63) * t * t +
             (DmsToDegrees(281, 13, 15.0) + DmsToDegrees(1, 43, 9.03) * t);
  c.perigee = DegToRad(w - std::floor(w / 360.0) * 360.0);

  double motion = DmsToDegrees(35999, 2, 59.1);  // degrees per Julian century
  c.dailyMotion = DegToRad(motion / 36525.0);

  double a = motion * t;
  double m = (a - std::floor(a / 360.0) * 360.0) +
             (DmsToDegrees(358, 28, 33.0) - DmsToDegrees(0, 0, 0.54) * t * t);
  c.meanAnomaly0 = DegToRad(m - std::floor(m / 360.0) * 360.0);

  double g = DmsToDegrees(2400, 3, 4.542);  // sidereal hours per century
  c.siderealRate = g / 36525.0;
  double b = g * t;
  double s = (b - std::floor(b / 24.0) * 24.0) + DmsToDegrees(6, 38, 45.836);
  c.siderealTime0 = s - std::floor(s / 24.0) * 24.0;

  c.centre1 = (2.0 - e * e * 0.25) * e;
  c.centre2 = e * 5.0 * e * 0.25;
}

double SunTransit(int day, double* noonZenithDistance) {
  const SolarYearConstants& c = solarYearConstants;
  double lon = LongitudeHours();
  double d = (lon + 12.0) / 24.0 + day;
  SunPlace sun = SunAt(d);
  double delta = std::asin(sun.sinDeclination);
  double t = sun.rightAscension - d * c.siderealRate - c.siderealTime0 + lon +
             prayerLocation.timeZoneHours;
  if (noonZenithDistance) *noonZenithDistance = std::fabs(prayerLocation.latitude - delta);
  return IntoDay(t);
}

double SunEventTime(int day, double zenithDistance, double approximateHours) {
  return EventTime(day, zenithDistance, approximateHours, approximateHours < 12.0);
}

int ComputePrayerTable(int year, int firstIndex, int endIndex) {
  if (firstIndex < 0 || endIndex > PRAYER_TABLE_ROWS || firstIndex > endIndex)
    return PRAYER_BAD_RANGE;
  ComputeSolarYear(year);
  const double zTwilight = DegToRad(TWILIGHT_DEGREES + 90.0);
  const double zHorizon = DegToRad(HORIZON_ZENITH_DEGREES);

  // The day before the first row (rows are index + 1) seeds the estimates.
  Estimate sunrise = {DEFAULT_SUNRISE, DEFAULT_SUNRISE, true, false};
  Estimate asr = {DEFAULT_ASR, DEFAULT_ASR, false, false};
  Estimate sunset = {DEFAULT_SUNSET, DEFAULT_SUNSET, false, false};
  Estimate fajr = {DEFAULT_FAJR, DEFAULT_FAJR, true, false};
  Estimate isha = {DEFAULT_ISHA, DEFAULT_ISHA, false, false};
  double zd = 0.0;
  double noon = SunTransit(firstIndex, &zd);
  double zAsr = std::atan(std::tan(zd) + ASR_SHADOW_FACTOR);
  Carry(&sunrise, EventTime(firstIndex, zHorizon, sunrise.hours, true), noon);
  Carry(&asr, EventTime(firstIndex, zAsr, asr.hours, false), noon);
  Carry(&sunset, EventTime(firstIndex, zHorizon, sunset.hours, false), noon);
  Carry(&fajr, EventTime(firstIndex, zTwilight, fajr.hours, true), noon);
  Carry(&isha, EventTime(firstIndex, zTwilight, isha.hours, false), noon);

  for (int i = firstIndex; i < endIndex; ++i) {
    int day = i + 1;
    double* row = prayerTable.rows[i];
    noon = row[PRAYER_DHUHR] = SunTransit(day, &zd);
    zAsr = std::atan(std::tan(zd) + ASR_SHADOW_FACTOR);
    row[PRAYER_SUNRISE] = FindEvent(day, zHorizon, sunrise, noon);
    row[PRAYER_ASR] = FindEvent(day, zAsr, asr, noon);
    row[PRAYER_MAGHRIB] = FindEvent(day, zHorizon, sunset, noon);
    row[PRAYER_FAJR] = FindEvent(day, zTwilight, fajr, noon);
    row[PRAYER_ISHA] = FindEvent(day, zTwilight, isha, noon);

    Carry(&sunrise, row[PRAYER_SUNRISE], noon);
    Carry(&asr, row[PRAYER_ASR], noon);
    Carry(&sunset, row[PRAYER_MAGHRIB], noon);
    Carry(&fajr, row[PRAYER_FAJR], noon);
    Carry(&isha, row[PRAYER_ISHA], noon);
  }
  return PRAYER_OK;
}

double QiblahBearing() {
  double delta = prayerLocation.longitude - MECCA_LONGITUDE;
  double phi = prayerLocation.latitude;
  return std::atan2(std::sin(delta),
                    std::cos(phi) * std::tan(MECCA_LATITUDE) - std::sin(phi) * std::cos(delta));
}

void SplitDegrees(double value, int* whole, int* minutes) {
  double a = std::fabs(value);
  if (!(a < 2.0e9)) a = 0.0;  // keeps the int conversions defined
  int w = static_cast<int>(a);
  int m = static_cast<int>((a - w) * 60.0 + 0.5);
  if (m >= 60) {
    m = 0;
    ++w;
  }
  if (whole) *whole = w;
  if (minutes) *minutes = m;
}

void FormatPrayerTime(double value, char* out, unsigned outSize) {
  if (!out || !outSize) return;
  if (!(value <= 360.0)) {
    std::snprintf(out, outSize, "%s", "       *  ");
  } else if (value < 0.0) {
    std::snprintf(out, outSize, "%s", "          ");
  } else {
    int h = static_cast<int>(value);
    int m = static_cast<int>((value - h) * 60.0 + 0.5);
    if (m >= 60) {
      ++h;
      m = 0;
    }
    std::snprintf(out, outSize, "    %3d:%02d", h, m);
  }
}
