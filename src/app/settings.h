// The settings file tarva.dat: every choice the reader makes, kept between
// runs as raw little-endian fields in a fixed order, then the loaded
// languages with their fonts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/appstate.h"

enum : unsigned {
  SETTINGS_FIXED_SIZE = 3834,  // where the language count byte stands
  SETTINGS_SLOT_SIZE = 624,    // a language slot record and its font description
  SETTINGS_TEXT_SIZE = 260,
  SETTINGS_SEARCH_UNITS = 520,  // only the first 260 are the search text
  SETTINGS_RESERVED_SIZE = 528,
};

enum : int { PLACEMENT_LIST = 5500, PLACEMENT_BOOK = 5501 };

// Each field belongs to the part of the program that uses it, which alone
// changes it. emptyLineBetweenVerses (after the palette in the file) lives
// with the text store, the language slots and their fonts with the catalogue.
struct Settings {
  // Prayer times: the custom place.
  double customLatitude;
  double customLongitude;
  char customTownName[SETTINGS_TEXT_SIZE];
  int32_t timeZone;       // hours
  int32_t selectedPlace;  // record number in ptdata.txt
  int32_t customPlace;
  // Main window.
  int32_t placementMode;       // PLACEMENT_LIST or PLACEMENT_BOOK
  int32_t chapterListRect[4];  // left, top, right, bottom, screen coordinates
  // Display options: palette indices.
  uint8_t backgroundIndex;
  uint8_t searchIndex;
  uint8_t textIndex;
  // Start-up.
  int32_t maximized;
  // Text view: -1 closed book in front, 0-114, 115 closed book behind, and
  // the remembered top offset of that chapter (0: none).
  int32_t shownChapter;
  uint32_t shownChapterTop;
  // Bars and chapter list.
  int32_t menuBarShown;
  int32_t statusBarShown;
  int32_t chapterListShown;
  // Main window.
  int32_t fullScreen;
  // Search engine: case sensitive, near, word sensitive, current chapter only.
  int32_t searchOptions[4];
  // Display options.
  int32_t colorizedBackground;
  uint8_t palette[768];  // 256 entries of red, green, blue
  // HTML export.
  uint32_t htmlColors[6];
  int32_t htmlSearchForm;
  int32_t htmlLevel;  // 0-9
  char htmlBackgroundImage[SETTINGS_TEXT_SIZE];
  char htmlDestination[SETTINGS_TEXT_SIZE];
  // Display options.
  int32_t backgroundImage;
  // Play list.
  int32_t continuePlaying;
  // Global options (this file's own dialog).
  int32_t playStartSound;
  int32_t showStartAnimation;
  int32_t startAnimationWindow;  // 0 normal window, 1 full screen
  int32_t pagingAnimation;       // 0 default, 1 short
  int32_t flatPageAnimation;
  int32_t pagingAnimationTime;
  // Chapter list and search keys: the slot searched.
  int8_t searchLanguage;
  // Thirty-day reading plan.
  int32_t planLanguage;
  int32_t planDay;
  // Names window.
  int32_t namesEntry;
  // Chapter list.
  int32_t chapterListFontSize;  // points
  // Play list.
  int32_t playListPosition;
  // Display options.
  uint8_t textEffectKind;  // 0-2
  uint8_t textEffectSize;  // 1-4
  int32_t textShadows;
  int32_t titleAnimation;
  char pageBackgroundImage[SETTINGS_TEXT_SIZE];
  // Chapter list and search keys.
  char searchKeyFile[SETTINGS_TEXT_SIZE];
  // Kept only to be written back unchanged.
  uint8_t reserved[SETTINGS_RESERVED_SIZE];
  // Search engine: 0-terminated within the first 260 units.
  uint16_t searchText[SETTINGS_SEARCH_UNITS];
};

extern Settings settings;

// Results of reading and writing.
enum : int {
  SETTINGS_OK = 0,
  SETTINGS_NO_FILE = 1,       // cannot be opened, or (writing) not created
  SETTINGS_WRITE_FAILED = 2,  // the new file could not be completed; the old one stays
};

// The values fields have before any file is read.
void ResetSettings();

// Reads path into settings, the text store's option and the language slots
// (defaults when the file holds none), applying the checks on each field.
// Clears the loaded text first. SETTINGS_NO_FILE when path cannot be opened.
int ReadSettingsFile(const char* path);

// The same from bytes already read: the whole reading but for the file.
void ParseSettings(const uint8_t* data, size_t size);

// Writes settings and the loaded slots to path without ever losing the old
// file: a complete new file is written beside it and then replaces it.
// The caller refreshes the window-dependent fields first (the chapter list
// rectangle, the maximised flag, the shown chapter's top offset).
int WriteSettingsFile(const char* path);

// The bytes WriteSettingsFile writes.
void SerializeSettings(std::vector<uint8_t>* out);

// Called after the new file is complete and before it replaces the old one;
// returning false stops there (tests use it to stand for a crash).
using SettingsReplaceHook = bool (*)(const char* newPath, const char* path);
void BindSettingsReplaceHook(SettingsReplaceHook hook);

// Where the file is read from and written to: the user data directory's
// copy when it exists (writing: or when that directory exists), otherwise the
// installation's. False when the path does not fit its 260 bytes.
bool SettingsReadPath(char* path, unsigned size);
bool SettingsWritePath(char* path, unsigned size);

// Mode 0 reads, any other value writes; a file that cannot be opened or
// written ends the program through ShowError. Returns 0.
int SettingsFile(int mode);

// The palette the installation's starting file carries: 16 ramps of 16.
void MakeDefaultPalette(uint8_t palette[768]);

// Calls emit(name, value) for every field of the settings in file order,
// then the language count and each slot's record and font fields.
using SettingsEmitFn = void (*)(const char* name, const char* value, void* context);
void ListSettings(SettingsEmitFn emit, void* context);
