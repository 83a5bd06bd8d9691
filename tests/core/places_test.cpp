// The geographic list: reading a place line, the file's checks and record
// numbers, the place the window calculates for with the coordinate messages,
// the custom place kept across runs, and the list the data tool makes.
#include "prayer/places.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "prayer/prayertime.h"

namespace {

namespace fs = std::filesystem;

// One captured call to the message seam, so a test can compare the exact text, caption and icon
// flags that were shown.
struct Message {
  std::string text;
  std::string caption;
  unsigned flags;
};
// Shared by every test in this file; PlacesTest::SetUp empties it, and the coordinate test also
// empties it before each case.
std::vector<Message> messages;

// Bound through BindMessageSeam; a null caption is stored as an empty string, and the answer is
// always RPT_IDOK so the code under test carries on as after an OK.
int Record(void*, const char* text, const char* caption, unsigned flags) {
  messages.push_back({text, caption ? caption : "", flags});
  return RPT_IDOK;
}

// The exact first line the reader demands: the PlaceFile cases show that a shorter prefix, a
// trailing space or extra characters behind it all give PLACES_BAD_HEADER.
const std::string header = "NOTES: DO NOT CHANGE THIS FILE OR PROGRAM COULD BREAK DOWN";

// Degrees and minutes of both axes, with south and west as 0/1 flags, in the order Of fills them.
struct Coordinates {
  int latD, latM, south, lonD, lonM, west;
};

// Flattens a PlaceRecord so a whole place can be compared in one EXPECT_EQ.
Coordinates Of(const PlaceRecord& r) {
  return {r.latitudeDegrees,  r.latitudeMinutes,  r.south,
          r.longitudeDegrees, r.longitudeMinutes, r.west};
}

// Compares raw bytes; the struct holds only int fields, so equal fields give equal bytes.
bool operator==(const Coordinates& a, const Coordinates& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Prints e.g. 18.8S 180.0E so a failing case shows its coordinates; minutes are not zero-padded.
std::ostream& operator<<(std::ostream& o, const Coordinates& c) {
  return o << c.latD << "." << c.latM << (c.south ? "S " : "N ") << c.lonD << "." << c.lonM
           << (c.west ? "W" : "E");
}

// Each line is name;latitude;longitude with an optional time-zone field, numbers written as signed
// degrees.minutes: a minus sets south or west and the magnitude is kept, so Sydney -33.55 gives 33
// degrees 55 minutes south. Carry example: 10.75 is 75 minutes, giving 11 degrees 15; 20.60 gives
// 21 degrees 0. A line with no fields or unreadable numbers still yields its name, with zero
// coordinates.
TEST(PlaceLine, ReadsNameAndCoordinates) {
  struct Case {
    const char* line;
    const char* name;
    Coordinates want;
  } cases[] = {
      {"Sarajevo;43.52;18.25;", "Sarajevo", {43, 52, 0, 18, 25, 0}},
      {"Sydney;-33.55;151.10;Australia/Sydney", "Sydney", {33, 55, 1, 151, 10, 0}},
      // East of 90 degrees the longitude is read as it stands.
      {"Jakarta;-6.10;106.49", "Jakarta", {6, 10, 1, 106, 49, 0}},
      {"Adak;51.53;-176.39;America/Adak", "Adak", {51, 53, 0, 176, 39, 1}},
      {"Fiji;-18.08;180.00", "Fiji", {18, 8, 1, 180, 0, 0}},
      // Within a degree of the equator and of Greenwich the sign still counts.
      {"Galapagos;-0.54;-89.36", "Galapagos", {0, 54, 1, 89, 36, 1}},
      {"Near;-0.13;-0.07", "Near", {0, 13, 1, 0, 7, 1}},
      {"Quito;-0.30;-78.30", "Quito", {0, 30, 1, 78, 30, 1}},
      // Minutes of 60 and more carry into the degrees.
      {"Carry;10.75;20.60", "Carry", {11, 15, 0, 21, 0, 0}},
      {"Whole;44;-17", "Whole", {44, 0, 0, 17, 0, 1}},
      {"No coordinates", "No coordinates", {0, 0, 0, 0, 0, 0}},
      {"Junk;x.y;;", "Junk", {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    PlaceRecord r;
    // The length is passed explicitly, so the reader works on a span rather than relying on the
    // terminator.
    ReadPlaceLine(c.line, std::strlen(c.line), &r);
    EXPECT_STREQ(r.name, c.name) << c.line;
    EXPECT_EQ(Of(r), c.want) << c.line;
  }
}

// A 1000-character name must be cut to PLACE_NAME_SIZE - 1 characters, leaving room for the
// terminator; 20-digit numbers must not wrap into negative degrees or minutes of 60 and more, and
// the minus on the longitude must still set west.
TEST(PlaceLine, OverlongNameIsCutAndHugeNumbersStayBounded) {
  std::string line(1000, 'x');
  line += ";99999999999999999999.99999999999;-99999999999999999.1";
  PlaceRecord r;
  ReadPlaceLine(line.data(), line.size(), &r);
  EXPECT_EQ(std::strlen(r.name), PLACE_NAME_SIZE - 1u);
  EXPECT_GE(r.latitudeDegrees, 0);
  EXPECT_LT(r.latitudeMinutes, 60);
  EXPECT_EQ(r.west, 1);
}

// Collects what the list callback reports: names and record numbers, in the order given.
struct Listed {
  std::vector<std::string> names;
  std::vector<int> records;
};
// Callback for ParsePlaceList and LoadPlaceList; the context pointer is the Listed being filled.
void Add(const char* name, int record, void* context) {
  auto* l = static_cast<Listed*>(context);
  l->names.push_back(name);
  l->records.push_back(record);
}

// Records are numbered from 0 in file order. CRLF endings and blank lines are skipped, so B is
// still record 1, and a header alone, with or without a newline, is a valid empty list. Asking for
// record 1 sets found to 1 only when a second record exists; chosen then holds B, 3.00;4.00, i.e.
// {3,0,0,4,0,0}.
TEST(PlaceFile, ChecksTheFirstLineAndNumbersTheRecords) {
  struct Case {
    std::string file;
    int result;
    std::vector<std::string> names;
  } cases[] = {
      {header + "\nA;1.00;2.00\nB;3.00;4.00\n", PLACES_OK, {"A", "B"}},
      {header + "\r\nA;1.00;2.00\r\n\r\nB;3.00;4.00", PLACES_OK, {"A", "B"}},
      {header + "\n", PLACES_OK, {}},
      {header, PLACES_OK, {}},
      {"NOTES: DO NOT CHANGE THIS FILE\nA;1.00;2.00\n", PLACES_BAD_HEADER, {}},
      {header + " \nA;1.00;2.00\n", PLACES_BAD_HEADER, {}},
      {header + std::string(300, 'x') + "\nA;1.00;2.00\n", PLACES_BAD_HEADER, {}},
      {"A;1.00;2.00\n", PLACES_BAD_HEADER, {}},
      {"", PLACES_BAD_HEADER, {}},
  };
  for (const Case& c : cases) {
    Listed l;
    PlaceRecord chosen;
    // Starts at -1 so the test proves the parser writes found even when no record matches (it must
    // become 0).
    int found = -1;
    EXPECT_EQ(ParsePlaceList(c.file.data(), c.file.size(), Add, &l, 1, &chosen, &found), c.result)
        << c.file;
    EXPECT_EQ(l.names, c.names) << c.file;
    // Record numbers must run 0, 1, ... with no gap for skipped blank lines.
    for (size_t i = 0; i < l.records.size(); ++i) EXPECT_EQ(l.records[i], int(i));
    EXPECT_EQ(found, c.names.size() > 1 ? 1 : 0) << c.file;
    if (found == 1) {
      EXPECT_EQ(Of(chosen), (Coordinates{3, 0, 0, 4, 0, 0}));
    }
  }
}

class PlacesTest : public testing::Test {
 protected:
  // Each test gets a temporary directory, named with the process id so concurrent runs stay apart,
  // used as both install and user data directory. Settings and prayerPlace are reset so every test
  // starts from defaults.
  void SetUp() override {
    messages.clear();
    BindMessageSeam(Record, nullptr);
    dir_ = fs::temp_directory_path() / ("tarva-places-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    CopyBounded(installDirectory, sizeof installDirectory, dir_.string().c_str());
    CopyBounded(userDataDirectory, sizeof userDataDirectory, dir_.string().c_str());
    // Warnings use the title as their caption, which WrongFirstLineWarnsAndListsNothing checks.
    CopyBounded(appTitle, sizeof appTitle, "TARVA 8.24");
    ResetSettings();
    prayerPlace = PrayerPlaceState{};
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Writes ptdata.txt, the file name LoadPlaceList reads, as its warning text shows.
  void WritePlaces(const std::string& text) { std::ofstream(dir_ / "ptdata.txt") << text; }
  fs::path dir_;
};

// In list mode (customPlace 0) loading copies record selectedPlace, here 1 for Sarajevo, into
// prayerPlace.place while listing every name.
TEST_F(PlacesTest, ListedPlaceFillsTheFieldsOnlyInListMode) {
  WritePlaces(header + "\nZagreb;45.49;15.59;\nSarajevo;43.52;18.25;\nKuala Lumpur;3.09;101.41\n");
  settings.customPlace = 0;
  settings.selectedPlace = 1;
  Listed l;
  EXPECT_EQ(LoadPlaceList(1, nullptr, Add, &l), PLACES_OK);
  EXPECT_EQ(l.names, (std::vector<std::string>{"Zagreb", "Sarajevo", "Kuala Lumpur"}));
  EXPECT_STREQ(prayerPlace.place.name, "Sarajevo");
  EXPECT_EQ(Of(prayerPlace.place), (Coordinates{43, 52, 0, 18, 25, 0}));

  // fillList 0 lists nothing; custom mode leaves the fields alone.
  l = {};
  settings.selectedPlace = 2;
  settings.customPlace = 1;
  EXPECT_EQ(LoadPlaceList(0, nullptr, Add, &l), PLACES_OK);
  EXPECT_TRUE(l.names.empty());
  EXPECT_STREQ(prayerPlace.place.name, "Sarajevo");
  EXPECT_TRUE(messages.empty());
}

TEST_F(PlacesTest, WrongFirstLineWarnsAndListsNothing) {
  WritePlaces("NOTES: CHANGED\nZagreb;45.49;15.59;\n");
  settings.customPlace = 0;
  settings.selectedPlace = 0;
  Listed l;
  int owner;
  EXPECT_EQ(LoadPlaceList(1, &owner, Add, &l), PLACES_BAD_HEADER);
  EXPECT_TRUE(l.names.empty());
  // Nothing was accepted, so the name stays empty from the reset in SetUp.
  EXPECT_EQ(prayerPlace.place.name[0], '\0');
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Warning: Geographical list(ptdata.txt) was corrupted !!!");
  EXPECT_EQ(messages[0].caption, "TARVA 8.24");
  EXPECT_EQ(messages[0].flags, unsigned(RPT_ICONEXCLAMATION));
}

// With no ptdata.txt the result is PLACES_NO_FILE, no message is shown and a name already in the
// fields is kept.
TEST_F(PlacesTest, MissingListIsSilentAndKeepsTheFields) {
  settings.customPlace = 0;
  CopyBounded(prayerPlace.place.name, PLACE_NAME_SIZE, "Typed");
  Listed l;
  EXPECT_EQ(LoadPlaceList(1, nullptr, Add, &l), PLACES_NO_FILE);
  EXPECT_TRUE(l.names.empty());
  EXPECT_STREQ(prayerPlace.place.name, "Typed");
  EXPECT_TRUE(messages.empty());
}

// CreatePrayingTimes stores the longitude in radians with west positive; 57.29577951308232 degrees
// per radian converts back. Jakarta 106 degrees 49 east gives -(106 + 49/60) = -106.8167. Values
// out of range raise an RPT_ICONSTOP message yet are still used: 180 degrees 1 east gives
// -180.0167, and 18 degrees 60 gives -19. Latitude and longitude are checked separately, so 91
// degrees and 60 minutes give two messages.
TEST_F(PlacesTest, CoordinateMessagesBoundLongitudeAt180) {
  struct Case {
    Coordinates c;
    std::vector<std::string> shown;
    double longitudeDegreesWestPositive;
  } cases[] = {
      {{6, 10, 1, 106, 49, 0}, {}, -(106 + 49 / 60.0)},
      {{51, 53, 0, 176, 39, 1}, {}, 176 + 39 / 60.0},
      {{18, 8, 1, 180, 0, 0}, {}, -180},
      {{10, 0, 0, 180, 1, 0},
       {"Illegal data for geographical longitude!\nMust be beetwen[0-180][0-59]"},
       -(180 + 1 / 60.0)},
      {{10, 0, 0, 181, 0, 1},
       {"Illegal data for geographical longitude!\nMust be beetwen[0-180][0-59]"},
       181},
      {{91, 0, 0, 18, 60, 0},
       {"Illegal data for geographical latitude!\nMust be beetwen[0-90][0-59]",
        "Illegal data for geographical longitude!\nMust be beetwen[0-180][0-59]"},
       -19},
  };
  for (const Case& c : cases) {
    messages.clear();
    PlaceRecord typed{};
    CopyBounded(typed.name, sizeof typed.name, "Place");
    typed.latitudeDegrees = c.c.latD;
    typed.latitudeMinutes = c.c.latM;
    typed.south = c.c.south;
    typed.longitudeDegrees = c.c.lonD;
    typed.longitudeMinutes = c.c.lonM;
    typed.west = c.c.west;
    settings.customPlace = 0;
    // The time zone 7 stored here is checked through prayerLocation.timeZoneHours.
    StorePlaceFields(typed, 7);
    // Also writes PrayingTimes.txt into the fixture directory, which is checked after the loop.
    CreatePrayingTimes(nullptr, 2024, 1, 15);
    std::vector<std::string> shown;
    for (const Message& m : messages) {
      shown.push_back(m.text);
      EXPECT_EQ(m.flags, unsigned(RPT_ICONSTOP));
    }
    EXPECT_EQ(shown, c.shown) << c.c;
    EXPECT_NEAR(prayerLocation.longitude * 57.29577951308232, c.longitudeDegreesWestPositive, 1e-9)
        << c.c;
    EXPECT_EQ(prayerLocation.timeZoneHours, 7);
  }
  // The report is written all the same.
  EXPECT_TRUE(fs::exists(dir_ / "PrayingTimes.txt"));
}

// A custom place must survive SerializeSettings and ParseSettings unchanged, including extremes
// such as 90 degrees south 180 degrees west and places under a degree from zero, where only the
// sign flags record south and west.
TEST_F(PlacesTest, CustomPlaceComesBackAfterTheSettingsFile) {
  const Coordinates cases[] = {
      {45, 49, 0, 15, 59, 0}, {0, 13, 1, 0, 7, 1},   {6, 10, 1, 106, 49, 0},
      {90, 0, 1, 180, 0, 1},  {0, 0, 0, 179, 59, 0}, {33, 1, 1, 151, 9, 0},
  };
  for (const Coordinates& c : cases) {
    ResetSettings();
    settings.customPlace = 1;
    PlaceRecord typed{};
    CopyBounded(typed.name, sizeof typed.name, "My town");
    typed.latitudeDegrees = c.latD;
    typed.latitudeMinutes = c.latM;
    typed.south = c.south;
    typed.longitudeDegrees = c.lonD;
    typed.longitudeMinutes = c.lonM;
    typed.west = c.west;
    StorePlaceFields(typed, -5);

    std::vector<uint8_t> file;
    SerializeSettings(&file);
    ResetSettings();
    // Cleared so the name and coordinates checked below can only come from the parsed settings
    // through UseCustomPlace.
    prayerPlace = PrayerPlaceState{};
    ParseSettings(file.data(), file.size());
    ASSERT_EQ(settings.customPlace, 1);
    EXPECT_EQ(settings.timeZone, -5);
    UseCustomPlace();
    EXPECT_STREQ(prayerPlace.place.name, "My town");
    EXPECT_EQ(Of(prayerPlace.place), c);
  }
}

// Settings keep the custom place as degrees.minutes doubles, 45.49 for 45 degrees 49. After
// ResetSettings that value is Zagreb, and NaN, infinities, values beyond 90 or 180 and minutes of
// 60 and more (10.75, 20.61) all come back as Zagreb too.
TEST_F(PlacesTest, CustomPlaceStartsAtZagrebAndSurvivesDamagedValues) {
  const double damaged[][2] = {
      {45.49, 15.59}, {NAN, 15.59}, {1e300, -INFINITY}, {91.0, 181.0}, {10.75, 20.61}};
  for (const auto& v : damaged) {
    ResetSettings();
    settings.customLatitude = v[0];
    settings.customLongitude = v[1];
    UseCustomPlace();
    EXPECT_EQ(Of(prayerPlace.place), (Coordinates{45, 49, 0, 15, 59, 0})) << v[0] << " " << v[1];
  }
  // Minutes beyond 59 typed in custom mode are not kept in a form that would
  // read back as other coordinates.
  ResetSettings();
  settings.customPlace = 1;
  PlaceRecord typed{};
  typed.latitudeDegrees = 10;
  typed.latitudeMinutes = 75;
  // Latitude 10 degrees 75 is not stored, so the default 45.49 stays; the longitude, 0 degrees 0,
  // is stored as 0.0.
  StorePlaceFields(typed, 1);
  EXPECT_EQ(settings.customLatitude, 45.49);
  EXPECT_EQ(settings.customLongitude, 0.0);
}

// The installation's list is made from tzdata's zone table by the data tool.
TEST_F(PlacesTest, DataToolMakesAListTheReaderTakes) {
  // zone1970.tab coordinates are ISO 6709, +DDMM-DDDMM or with seconds. Adak +515248-1763929 is 51
  // degrees 52 minutes 48 seconds, written 51.53, while 176 degrees 39 minutes 29 seconds becomes
  // 176.39, so seconds round to the nearest minute. The name is the last part of the zone with
  // underscores made spaces, e.g. Buenos_Aires to Buenos Aires.
  const fs::path tab = dir_ / "zone1970.tab";
  std::ofstream(tab) << "# comment\n"
                        "EC\t-0054-08936\tPacific/Galapagos\tGalapagos Islands\n"
                        "GL\t+764600-0184000\tAmerica/Danmarkshavn\tNational Park\n"
                        "US\t+515248-1763929\tAmerica/Adak\tAleutian Islands\n"
                        "ID\t-0610+10648\tAsia/Jakarta\tJava, Sumatra\n"
                        "AR\t-3436-05827\tAmerica/Argentina/Buenos_Aires\tBuenos Aires (BA, CF)\n";
  const fs::path out = dir_ / "ptdata.txt";
  // The script takes the output path and then the table path, each single-quoted; TARVA_SOURCE_DIR
  // comes from the build.
  const std::string command = std::string("sh '") + TARVA_SOURCE_DIR + "/data/make-places.sh' '" +
                              out.string() + "' '" + tab.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  // The first line must be the header followed by a newline, or the reader would refuse the list.
  EXPECT_EQ(text.substr(0, header.size() + 1), header + "\n");
  EXPECT_NE(text.find("\nGalapagos;-0.54;-89.36;Pacific/Galapagos\n"), std::string::npos);
  EXPECT_NE(text.find("\nAdak;51.53;-176.39;America/Adak\n"), std::string::npos);

  struct Want {
    const char* name;
    Coordinates c;
  } wants[] = {
      {"Adak", {51, 53, 0, 176, 39, 1}},        {"Buenos Aires", {34, 36, 1, 58, 27, 1}},
      {"Danmarkshavn", {76, 46, 0, 18, 40, 1}}, {"Galapagos", {0, 54, 1, 89, 36, 1}},
      {"Jakarta", {6, 10, 1, 106, 48, 0}},      {"Mecca", {21, 25, 0, 39, 49, 0}},
      {"Sarajevo", {43, 52, 0, 18, 25, 0}},     {"Kuala Lumpur", {3, 9, 0, 101, 41, 0}},
  };
  Listed l;
  // Index -1 asks for no record, so chosen and found may be null; the names must come out sorted.
  ASSERT_EQ(ParsePlaceList(text.data(), text.size(), Add, &l, -1, nullptr, nullptr), PLACES_OK);
  EXPECT_TRUE(std::is_sorted(l.names.begin(), l.names.end()));
  for (const Want& w : wants) {
    auto it = std::find(l.names.begin(), l.names.end(), w.name);
    ASSERT_NE(it, l.names.end()) << w.name;
    PlaceRecord r;
    int found = 0;
    // Second pass per wanted place: its position in the listing is its record number, and only
    // that record is copied into r.
    ParsePlaceList(text.data(), text.size(), nullptr, nullptr, int(it - l.names.begin()), &r,
                   &found);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(Of(r), w.c) << w.name;
  }
}

}  // namespace
