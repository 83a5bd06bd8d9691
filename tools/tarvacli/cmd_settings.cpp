// settings, make-settings: the settings file from the command line.
#include <cstdio>
#include <cstring>

#include "app/appstate.h"
#include "app/settings.h"
#include "cli.h"
#include "text/catalog.h"

namespace {

void PrintField(const char* name, const char* value, void*) { std::printf("%s=%s\n", name, value); }

int RunSettings(int argc, char** argv) {
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--install") && i + 1 < argc) {
      // Where the default languages are looked for when the file has none.
      CopyBounded(installDirectory, sizeof installDirectory, argv[++i]);
    } else if (!file) {
      file = argv[i];
    } else {
      return 2;
    }
  }
  if (!file) return 2;
  if (ReadSettingsFile(file) != SETTINGS_OK) {
    std::fprintf(stderr, "tarvacli: cannot open %s\n", file);
    return 1;
  }
  ListSettings(PrintField, nullptr);
  return 0;
}

// The starting file of an installation: the initial values, the default
// palette, the first chapter open, and no languages (the program then
// picks the default ones).
// The program's initial colour indices give near-white text on pink in that
// palette; a new reader gets black text on the paper picture instead.
int RunMakeSettings(int argc, char** argv) {
  if (argc != 2) return 2;
  ResetSettings();
  MakeDefaultPalette(settings.palette);
  settings.textIndex = 0;          // ramp 0, first entry: black
  settings.searchIndex = 47;       // ramp 2, last entry: red
  settings.backgroundIndex = 175;  // ramp 10, last entry: light paper
  settings.backgroundImage = 1;    // images\page4.bmp, set at start-up
  settings.shownChapter = 1;       // the first chapter, not the texts' notes
  // The starting custom place is Zagreb's (45 49' N, 15 59' E): name it, so
  // the first report says where its times are for.
  CopyBounded(settings.customTownName, sizeof settings.customTownName, "Zagreb");
  loadedCount = 0;
  if (WriteSettingsFile(argv[1]) != SETTINGS_OK) {
    std::fprintf(stderr, "tarvacli: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

}  // namespace

TARVACLI_COMMAND(settingsCommand, "settings", "[--install DIR] FILE  (every field, name=value)",
                 RunSettings);
TARVACLI_COMMAND(makeSettingsCommand, "make-settings", "OUT  (an installation's starting file)",
                 RunMakeSettings);
