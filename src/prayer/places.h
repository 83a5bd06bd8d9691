// The geographic list ptdata.txt and the place the prayer-times window
// calculates for: a place from the list or the user's own, whose coordinates
// are kept in the settings file between runs.
#pragma once

#include <cstddef>

enum : unsigned {
  PLACE_NAME_SIZE = 260,
  // Longer first lines are compared by this many characters only.
  PLACES_HEADER_READ = 259,
};

// LoadPlaceList and ParsePlaceList answer with these.
enum : int {
  PLACES_OK = 0,
  PLACES_NO_FILE = 1,     // ptdata.txt cannot be opened: nothing is listed, no message
  PLACES_BAD_HEADER = 2,  // wrong first line: nothing is listed
};

extern const char placesHeader[];
extern const char placesCorruptedMessage[];
extern const char latitudeMessage[];
extern const char longitudeMessage[];

// One place: degrees and minutes as shown in the four coordinate fields, the
// hemispheres by the two flags.
struct PlaceRecord {
  char name[PLACE_NAME_SIZE];
  int latitudeDegrees, latitudeMinutes, south;
  int longitudeDegrees, longitudeMinutes, west;
};

// The window's own state that is not kept in the settings file; selectedPlace,
// customPlace, the time zone and the custom town live in settings.
struct PrayerPlaceState {
  PlaceRecord place;  // the "Town name" and coordinate fields
  int currentTab;     // 0-3
};
extern PrayerPlaceState prayerPlace;

// Reads one record line (without its line end). A minus sign on the degrees
// marks south or west even when the degrees are 0; minutes of 60 or more
// carry into the degrees; longitudes are read as they stand, up to 180.
void ReadPlaceLine(const char* line, size_t length, PlaceRecord* out);

// Called for every record with its 0-based number.
using PlaceListAddFn = void (*)(const char* name, int record, void* context);

// The whole file as bytes. add may be null. When chosen is not null and the
// record numbered selected exists, it is read into chosen and *found is 1.
int ParsePlaceList(const char* data, size_t size, PlaceListAddFn add, void* context, int selected,
                   PlaceRecord* chosen, int* found);

// Reads installDirectory's ptdata.txt. When fillList is 1 every name goes to
// add; when settings.customPlace is 0 the record settings.selectedPlace fills
// prayerPlace.place. A wrong first line shows the warning, owned by dialog.
int LoadPlaceList(int fillList, void* dialog, PlaceListAddFn add, void* context);

// The custom place's latitude and longitude are kept in the settings file as
// degrees and minutes written as one signed decimal number, as in ptdata.txt
// (43.52 is 43 degrees 52 minutes; negative south or west).
double EncodeDegreesMinutes(int degrees, int minutes, int negative);
// False (and 0 degrees, 0 minutes) for a value that is not a number or lies
// beyond maxDegrees.
bool DecodeDegreesMinutes(double value, int maxDegrees, int* degrees, int* minutes, int* negative);

// Custom mode chosen or opened in: the fields take the custom town and its
// stored coordinates (the starting ones when the stored values are damaged).
void UseCustomPlace();

// The fields as typed, stored on "Create Praying Times" and when the page
// closes; in custom mode they become the custom place.
void StorePlaceFields(const PlaceRecord& typed, int timeZoneHours);

// "Create Praying Times": SetPrayerLocation with the fields and the date, the
// messages for coordinates out of range (owned by owner), then the month
// report. Returns the flags of SetPrayerLocation.
int CreatePrayingTimes(void* owner, int year, int month, int day);
