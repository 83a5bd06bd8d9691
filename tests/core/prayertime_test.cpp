#include "prayer/prayertime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "prayer/hijri.h"

namespace {

constexpr double RAD_TO_DEG = 57.29577951308231;
const char* const EVENT_NAMES[PRAYER_TIMES_PER_DAY] = {"Fajr", "sunrise", "Dhuhr",
                                                       "Asr",  "Maghrib", "Isha"};

struct Place {
  int latitudeDegrees, latitudeMinutes, south;
  int longitudeDegrees, longitudeMinutes, west;
  double zone;
};

void SetPlace(const Place& p, int year, int month, int day) {
  SetPrayerLocation("test", p.zone, p.latitudeDegrees, p.latitudeMinutes, p.south,
                    p.longitudeDegrees, p.longitudeMinutes, p.west, year, month, day);
}

// The rows of one month, as the month report asks for them; returns the row
// of the day.
const double* ComputeMonthRow(int year, int month, int day) {
  int first = DayOfYearIndex(1, month, year);
  EXPECT_EQ(PRAYER_OK, ComputePrayerTable(year, first, first + GregorianMonthLength(month, year)));
  return prayerTable.rows[first + day - 1];
}

std::string TimeText(double hours) {
  char text[PRAYER_TIME_TEXT_SIZE];
  FormatPrayerTime(hours, text, sizeof text);
  return text;
}

// Clock minutes between two zone times, across midnight either way.
double MinutesApart(double a, double b) {
  double d = std::fmod(a - b + 36.0, 24.0) - 12.0;
  return std::fabs(d) * 60.0;
}

// The report's text of a time given as "h:mm", or "*" for no event.
std::string Padded(const char* text) {
  if (std::strcmp(text, "*") == 0) return "       *  ";
  return std::string(10 - std::strlen(text), ' ') + text;
}

TEST(PrayerTimes, WorkedExamplesPrintToTheMinute) {
  struct Case {
    Place place;
    int month, day;
    const char* times[PRAYER_TIMES_PER_DAY];  // null: not given
  } cases[] = {
      {{45, 49, 0, 15, 59, 0, 1.0}, 1, 15, {"5:48", "7:34", "12:05", "14:18", "16:37", "18:23"}},
      {{45, 49, 0, 15, 59, 0, 1.0}, 6, 19, {"1:24", "4:06", "11:58", "16:09", "19:49", "22:31"}},
      {{40, 43, 0, 74, 0, 1, -5.0}, 1, 15, {"5:41", "7:18", "12:05", "14:34", "16:53", "18:30"}},
      // No 18-degree twilight in an Oslo June night.
      {{59, 55, 0, 10, 45, 0, 1.0}, 6, 19, {"*", "2:54", nullptr, nullptr, "21:43", "*"}},
  };
  for (const Case& c : cases) {
    SetPlace(c.place, 2024, c.month, c.day);
    const double* row = ComputeMonthRow(2024, c.month, c.day);
    for (int k = 0; k < PRAYER_TIMES_PER_DAY; ++k) {
      if (!c.times[k]) continue;
      EXPECT_EQ(Padded(c.times[k]), TimeText(row[k]))
          << EVENT_NAMES[k] << " " << c.place.latitudeDegrees << "N " << c.month << "/" << c.day;
    }
  }
}

TEST(PrayerTimes, SingleEventsTakeTheirSideFromTheEstimate) {
  const Place zagreb = {45, 49, 0, 15, 59, 0, 1};
  SetPlace(zagreb, 2024, 1, 15);
  ComputeSolarYear(2024);
  double zd = 0.0;
  // Day 15 is 15 January; noon as printed above, and the noon zenith
  // distance from the NOAA declination, 66.987 degrees.
  EXPECT_EQ("     12:05", TimeText(SunTransit(15, &zd)));
  EXPECT_NEAR(66.987, zd * RAD_TO_DEG, 0.01);
  const double horizon = DegToRad(90.83);
  EXPECT_EQ("      7:34", TimeText(SunEventTime(15, horizon, 7.0)));
  EXPECT_EQ("     16:37", TimeText(SunEventTime(15, horizon, 12.0)));

  const Place oslo = {59, 55, 0, 10, 45, 0, 1};
  SetPlace(oslo, 2024, 6, 19);
  ComputeSolarYear(2024);
  EXPECT_EQ(PRAYER_NO_EVENT, SunEventTime(171, DegToRad(108.0), 1.0));
  EXPECT_EQ(PRAYER_NO_EVENT, SunEventTime(171, DegToRad(108.0), 23.0));
}

// Reference times from the NOAA solar-calculator equations (Meeus's mean
// longitude and anomaly, equation of centre, nutation, corrected obliquity,
// equation of time) in a short Python script run for these tests: every event
// is recomputed at its own moment until it settles, with the same method (sun
// 18 degrees down for Fajr and Isha, zenith 90.83 degrees at sunrise and
// sunset, Asr when a shadow is its length plus the noon shadow). PyEphem 4.1.4
// (VSOP87 sun) gave the same rows within 0.25 minutes. The places are given in
// whole minutes of arc, as the program takes them, and the reference used the
// same coordinates. NONE: the sun does not get there that day.
constexpr double NONE = -1.0;
struct ReferenceCase {
  const char* place;
  Place where;
  int year, month, day;
  double hours[PRAYER_TIMES_PER_DAY];
};
// clang-format off
const ReferenceCase REFERENCE_CASES[] = {
    {"Mecca", {21, 25, 0, 39, 50, 0, 3}, 2024, 1, 15,
     {5.7123, 7.0159, 12.4976, 15.6214, 17.9818, 19.2851}},
    {"Mecca", {21, 25, 0, 39, 50, 0, 3}, 2024, 6, 21,
     {4.2329, 5.6566, 12.3761, 15.7072, 19.0956, 20.5192}},
    // East of 90 degrees.
    {"Jakarta", {6, 12, 1, 106, 49, 0, 7}, 2024, 3, 20,
     {4.7954, 5.9469, 12.0018, 15.1776, 18.0553, 19.2065}},
    {"Jakarta", {6, 12, 1, 106, 49, 0, 7}, 2024, 12, 21,
     {4.3326, 5.6056, 11.8485, 15.3047, 18.0913, 19.3643}},
    {"Kuala Lumpur", {3, 9, 0, 101, 41, 0, 8}, 2024, 9, 22,
     {5.8979, 7.0442, 13.0989, 16.1914, 19.1529, 20.2991}},
    {"London", {51, 30, 0, 0, 8, 1, 0}, 2024, 1, 15,
     {5.9907, 7.9983, 12.1627, 14.0134, 16.3340, 18.3425}},
    {"Buenos Aires", {34, 36, 1, 58, 23, 1, -3}, 2024, 12, 21,
     {3.8563, 5.6259, 12.8656, 16.6436, 20.1052, 21.8747}},
    // Isha after midnight: summer time, and a zone three hours ahead of the
    // sun. Searched for in the morning, it came out as the next Fajr.
    {"London, summer time", {51, 30, 0, 0, 8, 1, 1}, 2024, 5, 20,
     {1.5664, 5.0210, 12.9519, 17.2065, 20.8976, 0.4868}},
    {"Kashgar, Beijing time", {39, 28, 0, 75, 59, 0, 8}, 2024, 6, 21,
     {5.4650, 7.4864, 14.9658, 18.9257, 22.4450, 0.4662}},
    // A clock three hours ahead of the sun, at a latitude where a few hours
    // of the sun's motion move Fajr and Isha by minutes.
    {"Nome, summer time", {64, 30, 0, 165, 24, 1, -8}, 2024, 9, 3,
     {3.5288, 7.8538, 15.0111, 18.5921, 22.1356, 2.1951}},
    // Sunset after midnight through June.
    {"Reykjavik", {64, 9, 0, 21, 56, 1, 0}, 2024, 6, 30,
     {NONE, 3.0782, 13.5258, 18.3818, 23.9496, NONE}},
    // Zones a day away from their longitude, and one close to 180 E.
    {"Apia", {13, 50, 1, 171, 46, 1, 13}, 2024, 1, 15,
     {4.8695, 6.1714, 12.6018, 15.9676, 19.0304, 20.3306}},
    {"Suva", {18, 8, 1, 178, 26, 0, 12}, 2024, 7, 1,
     {5.3455, 6.6402, 12.1694, 15.3263, 17.6994, 18.9940}},
    // Sunrise after 12:00 by the clock, days after the polar night.
    {"Murmansk", {68, 58, 0, 33, 5, 0, 3}, 2024, 1, 14,
     {7.3011, 12.0670, 12.9417, NONE, 13.8275, 18.5968}},
    // The first sunrise after the polar night: the search restarts.
    {"Tromso", {69, 39, 0, 18, 57, 0, 1}, 2024, 1, 16,
     {6.2182, 11.3503, 11.8961, NONE, 12.4542, 17.5903}},
    {"Tromso, midnight sun", {69, 39, 0, 18, 57, 0, 2}, 2024, 6, 21,
     {NONE, NONE, 12.7686, 17.9651, NONE, NONE}},
    {"Tromso, polar night", {69, 39, 0, 18, 57, 0, 1}, 2024, 12, 21,
     {6.4769, NONE, 11.7083, NONE, NONE, 16.9396}},
    // 2100 is no leap year.
    {"London", {51, 30, 0, 0, 8, 1, 0}, 2101, 1, 15,
     {5.9841, 7.9900, 12.1615, 14.0178, 16.3400, 18.3468}},
};
// clang-format on

TEST(PrayerTimes, AgreeWithReferenceWithinAMinute) {
  for (const ReferenceCase& c : REFERENCE_CASES) {
    SetPlace(c.where, c.year, c.month, c.day);
    const double* row = ComputeMonthRow(c.year, c.month, c.day);
    for (int k = 0; k < PRAYER_TIMES_PER_DAY; ++k) {
      SCOPED_TRACE(std::string(c.place) + " " + std::to_string(c.year) + "-" +
                   std::to_string(c.month) + "-" + std::to_string(c.day) + " " + EVENT_NAMES[k]);
      if (c.hours[k] == NONE) {
        EXPECT_EQ(PRAYER_NO_EVENT, row[k]);
      } else {
        ASSERT_LT(row[k], 24.0);
        EXPECT_LE(MinutesApart(row[k], c.hours[k]), 1.0) << row[k] << " vs " << c.hours[k];
      }
    }
  }
}

TEST(PrayerTimes, ALongTableKeepsEveryEventOnItsSideOfNoon) {
  // A whole year in one run carries each estimate through the summer, when
  // Isha and sunset cross midnight and come back.
  const Place reykjavik = {64, 9, 0, 21, 56, 1, 0};
  SetPlace(reykjavik, 2024, 1, 1);
  ASSERT_EQ(PRAYER_OK, ComputePrayerTable(2024, 0, 366));
  const double* sep2 = prayerTable.rows[DayOfYearIndex(2, 9, 2024)];
  // NOAA equations as above: Fajr 1:44, sunrise 6:14, Maghrib 20:38, Isha 0:46.
  EXPECT_LE(MinutesApart(sep2[PRAYER_FAJR], 1.7313), 1.0);
  EXPECT_LE(MinutesApart(sep2[PRAYER_SUNRISE], 6.2394), 1.0);
  EXPECT_LE(MinutesApart(sep2[PRAYER_MAGHRIB], 20.6366), 1.0);
  EXPECT_LE(MinutesApart(sep2[PRAYER_ISHA], 0.7662), 1.0);
}

TEST(PrayerTimes, AZoneADayAheadOfItsLongitudeReadsTheSameSun) {
  // Apia keeps UTC+13 at 171 W. Its 15 January is the 14th at the same place
  // on a clock 24 hours behind, so every clock time must be the same.
  const Place ahead = {13, 50, 1, 171, 46, 1, 13};
  const Place behind = {13, 50, 1, 171, 46, 1, -11};
  double expected[PRAYER_TIMES_PER_DAY];
  SetPlace(behind, 2024, 1, 14);
  ASSERT_EQ(PRAYER_OK, ComputePrayerTable(2024, 0, 31));
  std::memcpy(expected, prayerTable.rows[13], sizeof expected);
  SetPlace(ahead, 2024, 1, 15);
  ASSERT_EQ(PRAYER_OK, ComputePrayerTable(2024, 0, 31));
  for (int k = 0; k < PRAYER_TIMES_PER_DAY; ++k)
    EXPECT_NEAR(expected[k], prayerTable.rows[14][k], 1e-6) << EVENT_NAMES[k];
}

TEST(PrayerTimes, RowsOutsideTheRangeAreLeftAsTheyWere) {
  const Place zagreb = {45, 49, 0, 15, 59, 0, 1};
  SetPlace(zagreb, 2024, 2, 10);
  for (auto& row : prayerTable.rows)
    for (double& cell : row) cell = -123.0;

  EXPECT_EQ(PRAYER_OK, ComputePrayerTable(2024, 40, 45));
  EXPECT_EQ(-123.0, prayerTable.rows[39][PRAYER_DHUHR]);
  EXPECT_EQ(-123.0, prayerTable.rows[45][PRAYER_DHUHR]);
  for (int i = 40; i < 45; ++i)
    for (int k = 0; k < PRAYER_TIMES_PER_DAY; ++k) EXPECT_TRUE(prayerTable.rows[i][k] < 24.0);
  EXPECT_EQ(-123.0, prayerTable.rows[40][PRAYER_ROW_SIZE - 1]);

  const int badRanges[][2] = {{-1, 5}, {300, PRAYER_TABLE_ROWS + 1}, {20, 10}};
  for (const auto& r : badRanges) {
    EXPECT_EQ(PRAYER_BAD_RANGE, ComputePrayerTable(2024, r[0], r[1]));
    EXPECT_EQ(-123.0, prayerTable.rows[20][PRAYER_DHUHR]);
    EXPECT_EQ(-123.0, prayerTable.rows[PRAYER_TABLE_ROWS - 1][PRAYER_DHUHR]);
  }
  // 31 December of a leap year is the last row.
  EXPECT_EQ(PRAYER_OK, ComputePrayerTable(2024, 365, PRAYER_TABLE_ROWS));
  EXPECT_TRUE(prayerTable.rows[365][PRAYER_DHUHR] < 24.0);
}

TEST(PrayerLocationInput, LongitudesRunTo180EitherWay) {
  struct Case {
    int degrees, minutes, west;
    double radians;
  } cases[] = {
      {106, 49, 0, -DegToRad(106 + 49 / 60.0)},  // Jakarta: west positive
      {101, 41, 0, -DegToRad(101 + 41 / 60.0)},
      {171, 46, 1, DegToRad(171 + 46 / 60.0)},
      {180, 0, 1, 3.141592653589793},
      {179, 59, 0, -DegToRad(179 + 59 / 60.0)},
      {0, 0, 0, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PRAYER_OK,
              SetPrayerLocation("x", 7, 6, 12, 1, c.degrees, c.minutes, c.west, 2024, 1, 1));
    EXPECT_EQ(c.degrees, prayerLocation.longitudeDegrees);
    EXPECT_EQ(c.minutes, prayerLocation.longitudeMinutes);
    EXPECT_NEAR(c.radians, prayerLocation.longitude, 1e-12) << c.degrees << " " << c.minutes;
  }
  EXPECT_NEAR(-DegToRad(6.2), prayerLocation.latitude, 1e-12);
}

TEST(PrayerLocationInput, OutOfRangeIsReportedAndTheValuesStillStored) {
  struct Case {
    int latDeg, latMin, lonDeg, lonMin, result;
  } cases[] = {
      {90, 0, 180, 0, PRAYER_OK},
      {91, 0, 15, 59, PRAYER_BAD_LATITUDE},
      {90, 1, 15, 59, PRAYER_BAD_LATITUDE},
      {45, 60, 15, 59, PRAYER_BAD_LATITUDE},
      {-5, 0, 15, 59, PRAYER_BAD_LATITUDE},
      {45, 49, 181, 0, PRAYER_BAD_LONGITUDE},
      {45, 49, 180, 1, PRAYER_BAD_LONGITUDE},
      {45, 49, 15, 60, PRAYER_BAD_LONGITUDE},
      // A byte would hold 300 as 44, which looks like a fine longitude.
      {45, 49, 300, 0, PRAYER_BAD_LONGITUDE},
      {200, 0, 200, 0, PRAYER_BAD_LATITUDE | PRAYER_BAD_LONGITUDE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.result,
              SetPrayerLocation("x", 1, c.latDeg, c.latMin, 0, c.lonDeg, c.lonMin, 0, 2024, 3, 4))
        << c.latDeg << " " << c.latMin << " " << c.lonDeg << " " << c.lonMin;
    EXPECT_EQ(static_cast<unsigned char>(c.latDeg), prayerLocation.latitudeDegrees);
    EXPECT_EQ(static_cast<unsigned char>(c.lonDeg), prayerLocation.longitudeDegrees);
    EXPECT_EQ(3, prayerLocation.month);
  }
  // The calculation goes on with what was entered.
  EXPECT_EQ(PRAYER_BAD_LATITUDE, SetPrayerLocation("x", 1, 91, 0, 0, 15, 59, 0, 2024, 1, 15));
  EXPECT_EQ(PRAYER_OK, ComputePrayerTable(2024, 0, 31));
}

TEST(PrayerLocationInput, NameIsCutTo255Characters) {
  std::string longName(400, 'n');
  SetPrayerLocation(longName.c_str(), 1, 45, 49, 0, 15, 59, 0, 2024, 1, 1);
  EXPECT_EQ(255u, std::strlen(prayerLocation.name));
  SetPrayerLocation(nullptr, 1, 45, 49, 0, 15, 59, 0, 2024, 1, 1);
  EXPECT_STREQ("", prayerLocation.name);
  SetPrayerLocation("Crotia, Zagreb", 1, 45, 49, 0, 15, 59, 0, 2024, 1, 1);
  EXPECT_STREQ("Crotia, Zagreb", prayerLocation.name);
}

TEST(Qiblah, WorkedExamplesInDegreesAndMinutes) {
  struct Case {
    Place place;
    int degrees, minutes;
    bool east;
  } cases[] = {
      {{45, 49, 0, 15, 59, 0, 1}, 133, 25, true},
      {{40, 43, 0, 74, 0, 1, -5}, 58, 29, true},
  };
  for (const Case& c : cases) {
    SetPlace(c.place, 2024, 1, 1);
    double q = QiblahBearing() * RAD_TO_DEG;
    int whole = -1, minutes = -1;
    SplitDegrees(q, &whole, &minutes);
    EXPECT_EQ(c.degrees, whole);
    EXPECT_EQ(c.minutes, minutes);
    EXPECT_EQ(c.east, q >= 0.0);
  }
}

TEST(Qiblah, MatchesPublishedBearings) {
  // Published great-circle bearings to the Kaaba, clockwise from north. The
  // places are entered to the nearest minute of arc, which moves a bearing by
  // up to 0.02 degrees.
  struct Case {
    const char* place;
    Place where;
    double bearing;
  } cases[] = {
      {"London", {51, 30, 0, 0, 8, 1, 0}, 118.99},
      {"New York", {40, 43, 0, 74, 0, 1, -5}, 58.48},
      {"Jakarta", {6, 12, 1, 106, 51, 0, 7}, 295.15},
  };
  for (const Case& c : cases) {
    SetPlace(c.where, 2024, 1, 1);
    double bearing = std::fmod(QiblahBearing() * RAD_TO_DEG + 360.0, 360.0);
    EXPECT_NEAR(c.bearing, bearing, 0.05) << c.place;
  }
}

TEST(PrayerText, SplitDegreesRoundsMinutesAndDropsTheSign) {
  struct Case {
    double value;
    int whole, minutes;
  } cases[] = {
      {12.9999, 13, 0}, {-58.4869, 58, 29}, {1.5, 1, 30}, {-0.5, 0, 30}, {0.0, 0, 0}, {5.5, 5, 30},
  };
  for (const Case& c : cases) {
    int whole = -1, minutes = -1;
    SplitDegrees(c.value, &whole, &minutes);
    EXPECT_EQ(c.whole, whole) << c.value;
    EXPECT_EQ(c.minutes, minutes) << c.value;
  }
}

TEST(PrayerText, FormatPrayerTimeIsTenCharactersWide) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {5.999, "      6:00"},
      {12.5, "     12:30"},
      {0.0, "      0:00"},
      {23.9999, "     24:00"},
      {PRAYER_NO_EVENT, "       *  "},
      {-1.0, "          "},
      {std::nan(""), "       *  "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.text, TimeText(c.value)) << c.value;
    EXPECT_EQ(10u, TimeText(c.value).size());
  }

  char small[6];
  std::memset(small, 'x', sizeof small);
  FormatPrayerTime(5.5, small, 4);
  EXPECT_STREQ("   ", small);
  EXPECT_EQ('x', small[4]);
}

}  // namespace
