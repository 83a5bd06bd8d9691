// The month report PrayingTimes.txt: the header lines in their exact layout,
// one row per day with the weekdays cycling from the 1st, and a report that
// cannot be written leaving the old one.
#include "prayer/report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "prayer/prayertime.h"

namespace {

namespace fs = std::filesystem;

// getline drops each '\n', so a trailing newline adds no empty last line while blank lines inside
// are kept.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Writes through a tmpfile so the report text is checked without touching the user data folder.
// EXPECT is used because ASSERT cannot stand in a function that returns a value.
std::string Report() {
  std::FILE* f = std::tmpfile();
  EXPECT_NE(f, nullptr);
  EXPECT_EQ(WritePrayerReportTo(f), PRAYER_REPORT_OK);
  std::rewind(f);
  std::string text;
  char block[4096];
  size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) text.append(block, n);
  std::fclose(f);
  return text;
}

// The five lines after the six header lines, compared exactly, the blank separator first.
const char* const TABLE_HEAD[] = {
    "",
    "-----------------------------------------------------------------------",
    "--------------Fajr-----SHorwwQ---DHuhr-----`ASr-----MaGHrib--`ISHaa'",
    "Date Day------Dawn-----Sunrise---Noon----Afternoon--Sunset---Evening",
    "-----------------------------------------------------------------------",
};

// 6 header lines, 5 table-head lines and one row per day: 6 + 5 + 31 = 42, with day d at index 10
// + d.
TEST(PrayerReport, SarajevoJanuary2024) {
  SetPrayerLocation("Sarajevo", 1, 43, 52, 0, 18, 25, 0, 2024, 1, 15);
  const std::vector<std::string> lines = Lines(Report());
  ASSERT_EQ(lines.size(), 6u + 5u + 31u);
  EXPECT_EQ(lines[0], "For: Sarajevo at January 15, 2024");
  // 15 January 2024 was a Monday in Rajab 1445.
  EXPECT_EQ(lines[1].rfind("Gregorian/Hijri date: Monday ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find(" Rajab 1445 A.H."), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2], "Latitude =  43 52' N");
  EXPECT_EQ(lines[3], "Longitude =  18 25' E");
  EXPECT_EQ(lines[4], "Time Zone = GMT + 1h");
  // The Qiblah from Sarajevo lies a little south of south-east.
  int degrees = 0, minutes = 0;
  char side = 0;
  // sscanf returns 3 only if the whole pattern up to the side letter matched.
  ASSERT_EQ(std::sscanf(lines[5].c_str(), "Qiblah (Mecca, Saudi Arabia) = %d %d' %c (From N)",
                        &degrees, &minutes, &side),
            3)
      << lines[5];
  EXPECT_EQ(side, 'E');
  EXPECT_GE(degrees, 134);
  EXPECT_LE(degrees, 138);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(lines[6 + i], TABLE_HEAD[i]);

  const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (int day = 1; day <= 31; ++day) {
    const std::string& row = lines[10 + day];
    char begin[16];
    // January 2024 starts on a Monday, so day % 7 indexes the weekday: day 1 gives "Mon", day 7
    // gives "Sun".
    std::snprintf(begin, sizeof begin, "%2d   %s", day, days[day % 7]);
    EXPECT_EQ(row.substr(0, 8), begin) << row;
    // 8 characters of date and weekday, then six times of 10 characters each: 68.
    EXPECT_EQ(row.size(), 8u + 6u * 10u) << row;
  }
  EXPECT_EQ(lines[11].substr(0, 8), " 1   Mon");
}

// Row counts cover a leap February (29), a common one (28) and a 31-day month; zones print half
// hours as "30m" and a minus sign west of Greenwich, and degrees are padded to three places with
// minutes to two.
TEST(PrayerReport, ZonesSouthWestAndMonthLengths) {
  struct Case {
    double zone;
    int latD, latM, south, lonD, lonM, west;
    int year, month, day;
    const char* head[5];
    size_t rows;
    const char* firstRow;
  } cases[] = {
      {5.5,
       19,
       5,
       0,
       72,
       50,
       0,
       2024,
       2,
       29,
       {"For: X at February 29, 2024", "", "Latitude =  19 05' N", "Longitude =  72 50' E",
        "Time Zone = GMT + 5h 30m"},
       29,
       " 1   Thu"},
      {-5,
       0,
       13,
       1,
       78,
       30,
       1,
       2023,
       2,
       1,
       {"For: X at February  1, 2023", "", "Latitude =   0 13' S", "Longitude =  78 30' W",
        "Time Zone = GMT - 5h"},
       28,
       " 1   Wed"},
      {-9.5,
       33,
       55,
       1,
       151,
       10,
       0,
       2025,
       12,
       31,
       {"For: X at December 31, 2025", "", "Latitude =  33 55' S", "Longitude = 151 10' E",
        "Time Zone = GMT - 9h 30m"},
       31,
       " 1   Mon"},
  };
  for (const Case& c : cases) {
    SetPrayerLocation("X", c.zone, c.latD, c.latM, c.south, c.lonD, c.lonM, c.west, c.year, c.month,
                      c.day);
    const std::vector<std::string> lines = Lines(Report());
    ASSERT_EQ(lines.size(), 11u + c.rows) << c.head[0];
    for (int i = 0; i < 5; ++i) {
      // An empty expected text skips that line, here the Gregorian/Hijri date.
      if (!*c.head[i]) continue;
      EXPECT_EQ(lines[i], c.head[i]);
    }
    EXPECT_EQ(lines[11].substr(0, 8), c.firstRow) << c.head[0];
  }
}

TEST(PrayerReport, FileIsReplacedAndAMissingFolderLeavesNothing) {
  const fs::path dir = fs::temp_directory_path() / ("tarva-report-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  CopyBounded(userDataDirectory, sizeof userDataDirectory, dir.string().c_str());
  // The old file is longer than any report, so a write that failed to truncate would leave a tail
  // of 'o's as a 43rd line.
  std::ofstream(dir / "PrayingTimes.txt") << std::string(10000, 'o');
  SetPrayerLocation("Sarajevo", 1, 43, 52, 0, 18, 25, 0, 2024, 1, 15);
  EXPECT_EQ(WritePrayerReport(), PRAYER_REPORT_OK);
  std::ifstream in(dir / "PrayingTimes.txt");
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str().rfind("For: Sarajevo at January 15, 2024\n", 0), 0u);
  EXPECT_EQ(Lines(s.str()).size(), 42u);

  // A bad date writes nothing and keeps the old report.
  SetPrayerLocation("Sarajevo", 1, 43, 52, 0, 18, 25, 0, 2024, 13, 1);
  EXPECT_EQ(WritePrayerReport(), PRAYER_REPORT_BAD_DATE);
  // Same size as the report just written: the refused date left the file untouched.
  EXPECT_EQ(fs::file_size(dir / "PrayingTimes.txt"), s.str().size());

  // A folder that does not exist makes the report file impossible to open.
  CopyBounded(userDataDirectory, sizeof userDataDirectory, (dir / "missing").string().c_str());
  SetPrayerLocation("Sarajevo", 1, 43, 52, 0, 18, 25, 0, 2024, 1, 15);
  EXPECT_EQ(WritePrayerReport(), PRAYER_REPORT_NO_FILE);
  fs::remove_all(dir);
}

}  // namespace
