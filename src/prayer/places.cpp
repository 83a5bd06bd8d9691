/*
 * Reads the geographic list ptdata.txt into list entries and the chosen place, converts the custom
 * place's coordinates between the settings file's signed decimal form and degree and minute
 * fields, and hands the fields to the prayer-time calculation. Parsing never copies the file. Span
 * and Cut split a byte range at a separator, and ReadWhole and ReadCoordinate turn each field into
 * numbers. LoadPlaceList reads the whole file and passes it to ParsePlaceList. UseCustomPlace and
 * StorePlaceFields move values between prayerPlace.place and settings, and CreatePrayingTimes
 * reads prayerPlace.place, so the fields must be stored before it runs.
 */
#include "prayer/places.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "prayer/prayertime.h"
#include "prayer/report.h"
#include "text/paths.h"

const char placesHeader[] = "NOTES: DO NOT CHANGE THIS FILE OR PROGRAM COULD BREAK DOWN";
const char placesCorruptedMessage[] = "Warning: Geographical list(ptdata.txt) was corrupted !!!";
const char latitudeMessage[] =
    "Illegal data for geographical latitude!\nMust be beetwen[0-90][0-59]";
// Longitudes run to 180 degrees east or west.
const char longitudeMessage[] =
    "Illegal data for geographical longitude!\nMust be beetwen[0-180][0-59]";

PrayerPlaceState prayerPlace;

namespace {

// The custom place's starting coordinates, also taken when the stored ones
// are damaged.
constexpr double CUSTOM_LATITUDE = 45.49;
constexpr double CUSTOM_LONGITUDE = 15.59;

// Far beyond any coordinate; keeps the sums below from overflowing.
constexpr int NUMBER_LIMIT = 100000;

// A byte range with no terminating nul; p points into the caller's buffer.
struct Span {
  const char* p;
  size_t n;
};

// A whole number in the manner of atoi: blanks, a sign, digits, then
// anything. *negative tells whether a minus sign was written, which a value
// of 0 cannot show.
int ReadWhole(Span s, int* negative) {
  size_t i = 0;
  while (i < s.n && (s.p[i] == ' ' || s.p[i] == '\t')) ++i;
  int sign = 1;
  if (i < s.n && (s.p[i] == '-' || s.p[i] == '+')) {
    if (s.p[i] == '-') sign = -1;
    ++i;
  }
  int value = 0;
  while (i < s.n && s.p[i] >= '0' && s.p[i] <= '9') {
    // Digits past NUMBER_LIMIT are skipped, so the value never exceeds 999999.
    if (value < NUMBER_LIMIT) value = value * 10 + (s.p[i] - '0');
    ++i;
  }
  // The returned value carries no sign; "-0.30" gives 0 with *negative set to 1, and the caller
  // applies the sign.
  if (negative) *negative = sign < 0;
  return value;
}

// The next field up to stop (or the end), and the rest after it.
Span Cut(Span* rest, char stop) {
  Span field{rest->p, 0};
  while (field.n < rest->n && rest->p[field.n] != stop) ++field.n;
  // A separator that is found is consumed; with none, the whole remainder is the field and rest
  // becomes empty.
  size_t used = field.n < rest->n ? field.n + 1 : field.n;
  rest->p += used;
  rest->n -= used;
  return field;
}

void ReadCoordinate(Span field, int* degrees, int* minutes, int* negative) {
  // "43.52" splits into "43" and "52". Minutes are read as a whole number, so "43.5" means 5
  // minutes, not 50.
  Span whole = Cut(&field, '.');
  int d = ReadWhole(whole, negative);
  int m = ReadWhole(field, nullptr);
  // Minutes carry no sign of their own.
  if (m < 0) m = -m;
  // "10.75" carries over to 11 degrees 15 minutes.
  d += m / 60;
  m %= 60;
  *degrees = d;
  *minutes = m;
}

}  // namespace

void ReadPlaceLine(const char* line, size_t length, PlaceRecord* out) {
  // Missing fields therefore read as 0 degrees 0 minutes, north and east.
  std::memset(out, 0, sizeof *out);
  Span rest{line, length};
  Span name = Cut(&rest, ';');
  // Longer names are cut to PLACE_NAME_SIZE - 1 bytes so the nul always fits.
  size_t n = name.n < PLACE_NAME_SIZE - 1 ? name.n : PLACE_NAME_SIZE - 1;
  std::memcpy(out->name, name.p, n);
  out->name[n] = '\0';
  ReadCoordinate(Cut(&rest, ';'), &out->latitudeDegrees, &out->latitudeMinutes, &out->south);
  ReadCoordinate(Cut(&rest, ';'), &out->longitudeDegrees, &out->longitudeMinutes, &out->west);
}

int ParsePlaceList(const char* data, size_t size, PlaceListAddFn add, void* context, int selected,
                   PlaceRecord* chosen, int* found) {
  if (found) *found = 0;
  Span rest{data, size};
  Span first = Cut(&rest, '\n');
  // Files with CRLF line ends compare and parse the same as LF files.
  if (first.n && first.p[first.n - 1] == '\r') --first.n;
  if (first.n > PLACES_HEADER_READ) first.n = PLACES_HEADER_READ;
  if (first.n != std::strlen(placesHeader) || std::memcmp(first.p, placesHeader, first.n) != 0)
    return PLACES_BAD_HEADER;

  int record = 0;
  char name[PLACE_NAME_SIZE];
  while (rest.n) {
    Span line = Cut(&rest, '\n');
    if (line.n && line.p[line.n - 1] == '\r') --line.n;
    // Blank lines hold no place and take no record number.
    if (!line.n) continue;
    // A negative selected never matches, so *found stays 0.
    if (record == selected && chosen) {
      ReadPlaceLine(line.p, line.n, chosen);
      if (found) *found = 1;
    }
    if (add) {
      Span nameSpan = Cut(&line, ';');
      size_t n = nameSpan.n < sizeof name - 1 ? nameSpan.n : sizeof name - 1;
      std::memcpy(name, nameSpan.p, n);
      name[n] = '\0';
      add(name, record, context);
    }
    // Stops at the largest int so that record cannot overflow.
    if (record == 0x7fffffff) break;
    ++record;
  }
  return PLACES_OK;
}

int LoadPlaceList(int fillList, void* dialog, PlaceListAddFn add, void* context) {
  char path[APP_PATH_SIZE];
  // A path too long to join is reported the same way as a file that cannot be opened.
  if (!JoinPath(path, sizeof path, installDirectory, "ptdata.txt")) return PLACES_NO_FILE;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return PLACES_NO_FILE;
  std::vector<char> data;
  char block[4096];
  size_t got;
  // A read error ends the loop just as the end of the file does, and the bytes read so far are
  // still parsed.
  while ((got = std::fread(block, 1, sizeof block, f)) > 0)
    data.insert(data.end(), block, block + got);
  std::fclose(f);

  PlaceRecord chosen;
  int found = 0;
  // In custom mode the list is still filled, but the record is not read, so the custom fields are
  // kept.
  const bool useList = settings.customPlace == 0;
  int result = ParsePlaceList(data.data(), data.size(), fillList == 1 ? add : nullptr, context,
                              settings.selectedPlace, useList ? &chosen : nullptr, &found);
  if (result == PLACES_BAD_HEADER) {
    ShowMessage(dialog, placesCorruptedMessage, appTitle, RPT_ICONEXCLAMATION);
    return result;
  }
  // When the selected record is missing, the place keeps its earlier value.
  if (useList && found) prayerPlace.place = chosen;
  return PLACES_OK;
}

double EncodeDegreesMinutes(int degrees, int minutes, int negative) {
  // Minutes are divided by 100, not 60: 43 degrees 52 minutes gives 43.52.
  double value = degrees + minutes / 100.0;
  // A negative zero keeps the hemisphere of a place within a degree of 0.
  return negative ? -value : value;
}

bool DecodeDegreesMinutes(double value, int maxDegrees, int* degrees, int* minutes, int* negative) {
  *degrees = *minutes = *negative = 0;
  if (!std::isfinite(value)) return false;
  double a = std::fabs(value);
  // For latitude the bound is 90.595, so 90.59 passes. Anything at or past the bound would round
  // to 60 or more minutes.
  if (a >= maxDegrees + 0.595) return false;
  int d = static_cast<int>(a);
  // Rounding absorbs binary error: 43.52 may hold 0.51999… after the point, and this still gives
  // 52.
  int m = static_cast<int>(std::lround((a - d) * 100.0));
  // 43.996 rounds to 100 minutes, which becomes 44 degrees 0 minutes.
  if (m >= 100) {
    ++d;
    m -= 100;
  }
  // 43.75 would be 75 minutes and is refused.
  if (m > 59) return false;
  *degrees = d;
  *minutes = m;
  *negative = std::signbit(value) ? 1 : 0;
  return true;
}

void UseCustomPlace() {
  PlaceRecord& p = prayerPlace.place;
  CopyBounded(p.name, sizeof p.name, settings.customTownName);
  // A failed decode zeroes the fields, and the fallback then fills them again.
  if (!DecodeDegreesMinutes(settings.customLatitude, 90, &p.latitudeDegrees, &p.latitudeMinutes,
                            &p.south))
    DecodeDegreesMinutes(CUSTOM_LATITUDE, 90, &p.latitudeDegrees, &p.latitudeMinutes, &p.south);
  if (!DecodeDegreesMinutes(settings.customLongitude, 180, &p.longitudeDegrees, &p.longitudeMinutes,
                            &p.west))
    DecodeDegreesMinutes(CUSTOM_LONGITUDE, 180, &p.longitudeDegrees, &p.longitudeMinutes, &p.west);
}

void StorePlaceFields(const PlaceRecord& typed, int timeZoneHours) {
  PlaceRecord& p = prayerPlace.place;
  p = typed;
  p.name[sizeof p.name - 1] = '\0';
  // Any nonzero flag becomes 1.
  p.south = typed.south ? 1 : 0;
  p.west = typed.west ? 1 : 0;
  settings.timeZone = timeZoneHours;
  // Outside custom mode only the time zone goes to settings.
  if (settings.customPlace != 1) return;
  CopyBounded(settings.customTownName, sizeof settings.customTownName, p.name);
  // Only coordinates that can be read back are kept; the others would be lost
  // at the next start anyway.
  int d, m, neg;
  // For example, 95 degrees or 75 minutes fail this check, and the stored value stays as it was.
  double lat = EncodeDegreesMinutes(p.latitudeDegrees, p.latitudeMinutes, p.south);
  if (DecodeDegreesMinutes(lat, 90, &d, &m, &neg) && d == p.latitudeDegrees &&
      m == p.latitudeMinutes)
    settings.customLatitude = lat;
  double lon = EncodeDegreesMinutes(p.longitudeDegrees, p.longitudeMinutes, p.west);
  if (DecodeDegreesMinutes(lon, 180, &d, &m, &neg) && d == p.longitudeDegrees &&
      m == p.longitudeMinutes)
    settings.customLongitude = lon;
}

int CreatePrayingTimes(void* owner, int year, int month, int day) {
  const PlaceRecord& p = prayerPlace.place;
  int flags =
      SetPrayerLocation(p.name, settings.timeZone, p.latitudeDegrees, p.latitudeMinutes, p.south,
                        p.longitudeDegrees, p.longitudeMinutes, p.west, year, month, day);
  // Both messages can appear after one call.
  if (flags & PRAYER_BAD_LATITUDE) ShowMessage(owner, latitudeMessage, nullptr, RPT_ICONSTOP);
  if (flags & PRAYER_BAD_LONGITUDE) ShowMessage(owner, longitudeMessage, nullptr, RPT_ICONSTOP);
  // The report is written even when a coordinate flag is set.
  WritePrayerReport();
  return flags;
}
