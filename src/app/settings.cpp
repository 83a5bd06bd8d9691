/*
 * Keeps the program's settings in one global record and moves it to and from a flat little-endian
 * file. The file holds a fixed part of fields in VisitFields order, then a signed count byte and
 * up to MAX_SLOTS language slot records, each followed by its font. A Reader, a Writer and a
 * Lister all walk VisitFields, so reading, writing and listing share one layout. Parsing resets to
 * defaults, overlays what the file holds, clamps bad values and then reads the slots, falling back
 * to the default languages. Writing goes to a ".new" file that replaces the target only after a
 * complete write.
 */
#include "app/settings.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/report.h"
#include "text/catalog.h"
#include "text/lebytes.h"
#include "text/paths.h"
#include "text/textdb.h"

Settings settings;

namespace {

// This is the largest file ever read: the fixed part, the count byte and a full set of slot
// records. Anything past it is ignored.
constexpr unsigned kMaxFileSize =
    SETTINGS_FIXED_SIZE + 1 + static_cast<unsigned>(MAX_SLOTS) * SETTINGS_SLOT_SIZE;

bool AcceptAll(const char*, const char*) { return true; }
// WriteSettingsFile consults this before the rename; a false answer abandons the replacement.
SettingsReplaceHook replaceHook = AcceptAll;

// Every field in file order, once, for reading, writing and listing alike,
// so the three can never disagree about the layout.
template <class V>
void VisitFields(V& v) {
  // Fields are packed back to back with no padding, so adding, removing or reordering a line here
  // changes the file layout and shifts every later field.
  Settings& s = settings;
  v.Double("customLatitude", s.customLatitude);
  v.Double("customLongitude", s.customLongitude);
  v.Text("customTownName", s.customTownName, sizeof s.customTownName);
  v.Int("timeZone", s.timeZone);
  v.Int("selectedPlace", s.selectedPlace);
  v.Int("customPlace", s.customPlace);
  v.Int("placementMode", s.placementMode);
  v.Ints("chapterListRect", s.chapterListRect, 4);
  v.Byte("backgroundIndex", s.backgroundIndex);
  v.Byte("searchIndex", s.searchIndex);
  v.Byte("textIndex", s.textIndex);
  v.Int("maximized", s.maximized);
  v.Int("shownChapter", s.shownChapter);
  v.Uint("shownChapterTop", s.shownChapterTop);
  v.Int("menuBarShown", s.menuBarShown);
  v.Int("statusBarShown", s.statusBarShown);
  v.Int("chapterListShown", s.chapterListShown);
  v.Int("fullScreen", s.fullScreen);
  v.Ints("searchOptions", s.searchOptions, 4);
  v.Int("colorizedBackground", s.colorizedBackground);
  v.Bytes("palette", s.palette, sizeof s.palette);
  // emptyLineBetweenVerses is reached outside settings yet stored in the same file, which is why
  // ResetSettings sets it separately.
  v.Int("emptyLineBetweenVerses", emptyLineBetweenVerses);
  // Only the first of the six visits carries a name. The Lister therefore joins all six into one
  // "htmlColors" comma list, while Reader and Writer just step through them.
  for (int i = 0; i < 6; ++i) v.Uint(i ? nullptr : "htmlColors", s.htmlColors[i]);
  v.Int("htmlSearchForm", s.htmlSearchForm);
  v.Int("htmlLevel", s.htmlLevel);
  v.Text("htmlBackgroundImage", s.htmlBackgroundImage, sizeof s.htmlBackgroundImage);
  v.Text("htmlDestination", s.htmlDestination, sizeof s.htmlDestination);
  v.Int("backgroundImage", s.backgroundImage);
  v.Int("continuePlaying", s.continuePlaying);
  v.Int("playStartSound", s.playStartSound);
  v.Int("showStartAnimation", s.showStartAnimation);
  v.Int("startAnimationWindow", s.startAnimationWindow);
  v.Int("pagingAnimation", s.pagingAnimation);
  v.Int("flatPageAnimation", s.flatPageAnimation);
  v.Int("pagingAnimationTime", s.pagingAnimationTime);
  v.SignedByte("searchLanguage", s.searchLanguage);
  v.Int("planLanguage", s.planLanguage);
  v.Int("planDay", s.planDay);
  v.Int("namesEntry", s.namesEntry);
  v.Int("chapterListFontSize", s.chapterListFontSize);
  v.Int("playListPosition", s.playListPosition);
  v.Byte("textEffectKind", s.textEffectKind);
  v.Byte("textEffectSize", s.textEffectSize);
  v.Int("textShadows", s.textShadows);
  v.Int("titleAnimation", s.titleAnimation);
  v.Text("pageBackgroundImage", s.pageBackgroundImage, sizeof s.pageBackgroundImage);
  v.Text("searchKeyFile", s.searchKeyFile, sizeof s.searchKeyFile);
  v.Bytes("reserved", s.reserved, sizeof s.reserved);
  v.Units("searchText", s.searchText, SETTINGS_SEARCH_UNITS);
}

// A field is taken only when the file holds all of it; otherwise it keeps
// the value it had, so a short file never leaves a field half overwritten.
struct Reader {
  const uint8_t* data;
  size_t size;
  // This advances even when a field does not fit, so once the file runs out every later field also
  // fails and keeps its default.
  size_t at = 0;

  const uint8_t* Take(size_t n) {
    // Example: with size 10 and at 8, Take(4) returns null and at becomes 12.
    const uint8_t* p = at + n <= size ? data + at : nullptr;
    at += n;
    return p;
  }
  void Double(const char*, double& f) {
    if (const uint8_t* p = Take(8)) f = GetLeDouble(p);
  }
  void Int(const char*, int32_t& f) {
    if (const uint8_t* p = Take(4)) f = GetLeInt(p);
  }
  void Uint(const char*, uint32_t& f) {
    if (const uint8_t* p = Take(4)) f = GetLe32(p);
  }
  void Ints(const char* name, int32_t* f, int n) {
    for (int i = 0; i < n; ++i) Int(name, f[i]);
  }
  void Byte(const char*, uint8_t& f) {
    if (const uint8_t* p = Take(1)) f = p[0];
  }
  void SignedByte(const char*, int8_t& f) {
    if (const uint8_t* p = Take(1)) f = static_cast<int8_t>(p[0]);
  }
  void Text(const char*, char* f, size_t n) {
    if (const uint8_t* p = Take(n)) GetTextField(p, f, static_cast<unsigned>(n));
  }
  void Bytes(const char*, uint8_t* f, size_t n) {
    if (const uint8_t* p = Take(n)) std::memcpy(f, p, n);
  }
  void Units(const char*, uint16_t* f, size_t n) {
    const uint8_t* p = Take(2 * n);
    if (!p) return;
    for (size_t i = 0; i < n; ++i) f[i] = GetLe16(p + 2 * i);
    // Forces a terminator into the last element of the text part, whatever the file held.
    f[SETTINGS_TEXT_SIZE - 1] = 0;
  }
};

struct Writer {
  std::vector<uint8_t>& out;

  uint8_t* Grow(size_t n) {
    // The returned pointer stays valid only until the next Grow, so each field writes into it at
    // once.
    out.resize(out.size() + n);
    return out.data() + out.size() - n;
  }
  void Double(const char*, double f) { PutLeDouble(Grow(8), f); }
  void Int(const char*, int32_t f) { PutLeInt(Grow(4), f); }
  void Uint(const char*, uint32_t f) { PutLe32(Grow(4), f); }
  void Ints(const char* name, const int32_t* f, int n) {
    for (int i = 0; i < n; ++i) Int(name, f[i]);
  }
  void Byte(const char*, uint8_t f) { *Grow(1) = f; }
  void SignedByte(const char*, int8_t f) { *Grow(1) = static_cast<uint8_t>(f); }
  void Text(const char*, const char* f, size_t n) {
    PutTextField(Grow(n), f, static_cast<unsigned>(n));
  }
  void Bytes(const char*, const uint8_t* f, size_t n) { std::memcpy(Grow(n), f, n); }
  void Units(const char*, const uint16_t* f, size_t n) {
    uint8_t* p = Grow(2 * n);
    // Only the search text itself is kept; the rest goes out as zeros.
    for (size_t i = 0; i < n; ++i) PutLe16(p + 2 * i, i < SETTINGS_TEXT_SIZE ? f[i] : 0);
  }
};

std::string Hex(const uint8_t* p, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    // Each byte becomes two lowercase digits, high nibble first: 0xA5 gives "a5".
    s += kDigits[p[i] >> 4];
    s += kDigits[p[i] & 15];
  }
  return s;
}

struct Lister {
  SettingsEmitFn emit;
  void* context;
  std::string pendingName;
  std::string pending;

  void Emit(const char* name, const std::string& value) {
    // Fields visited one element at a time are listed as one comma list.
    if (!name) {
      // Example: searchOptions holding 1, 0, 2, 3 is listed once, as "searchOptions" with
      // "1,0,2,3".
      pending += "," + value;
      return;
    }
    // A named field first sends out the one gathered before it, so the last field stays pending
    // until Flush.
    Flush();
    pendingName = name;
    pending = value;
  }
  void Flush() {
    if (!pendingName.empty()) emit(pendingName.c_str(), pending.c_str(), context);
    pendingName.clear();
  }
  static std::string Num(const char* format, double v) {
    char text[40];
    // "%.17g" gives a double enough significant digits to read back exactly.
    std::snprintf(text, sizeof text, format, v);
    return text;
  }
  void Double(const char* name, double f) { Emit(name, Num("%.17g", f)); }
  void Int(const char* name, int32_t f) { Emit(name, std::to_string(f)); }
  void Uint(const char* name, uint32_t f) { Emit(name, std::to_string(f)); }
  void Ints(const char* name, const int32_t* f, int n) {
    for (int i = 0; i < n; ++i) Int(i ? nullptr : name, f[i]);
  }
  void Byte(const char* name, uint8_t f) { Emit(name, std::to_string(f)); }
  void SignedByte(const char* name, int8_t f) { Emit(name, std::to_string(f)); }
  void Text(const char* name, const char* f, size_t n) {
    // strnlen stops at the field width, so a field with no terminator lists all n bytes.
    Emit(name, std::string(f, strnlen(f, n)));
  }
  void Bytes(const char* name, const uint8_t* f, size_t n) { Emit(name, Hex(f, n)); }
  void Units(const char* name, const uint16_t* f, size_t) {
    std::string text;
    for (size_t i = 0; i < SETTINGS_TEXT_SIZE && f[i]; ++i) {
      const unsigned u = f[i];
      if (u < 0x80) {
        text += static_cast<char>(u);
      } else if (u < 0x800) {
        // Each 16-bit unit is encoded as UTF-8 on its own. For example, 0xE9 gives the bytes 0xC3
        // 0xA9, and units from 0x800 up take three bytes each, so the two halves of a surrogate
        // pair come out as two three-byte sequences.
        text += static_cast<char>(0xC0 | u >> 6);
        text += static_cast<char>(0x80 | (u & 0x3F));
      } else {
        text += static_cast<char>(0xE0 | u >> 12);
        text += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (u & 0x3F));
      }
    }
    Emit(name, text);
  }
};

// Replaces out-of-range values read from a file instead of rejecting the file. For example,
// shownChapter -7 becomes -1 and 200 becomes 115, and a maximized of 2 becomes 1.
void ApplyChecks() {
  Settings& s = settings;
  if (s.placementMode != PLACEMENT_LIST && s.placementMode != PLACEMENT_BOOK)
    s.placementMode = PLACEMENT_BOOK;
  if (s.maximized != 0 && s.maximized != 1) s.maximized = 1;
  if (s.shownChapter < 0) s.shownChapter = -1;
  if (s.shownChapter > 115) s.shownChapter = 115;
  // Slots are 0-3: a 4 would index past the four slots wherever it is used.
  if (s.searchLanguage < 0 || s.searchLanguage >= MAX_SLOTS) s.searchLanguage = 0;
  // An out-of-range size falls to 8, the bottom of the range, not to the 10 that ResetSettings
  // sets.
  if (s.chapterListFontSize < 8 || s.chapterListFontSize > 24) s.chapterListFontSize = 8;
}

// A slot record the loader could act on: a catalogue code and a bare file
// name (a name with a path in it would have the loader expand and delete
// files outside its folders).
bool SlotIsSound(const LanguageSlot& slot) {
  return slot.code >= 0 && slot.code < CATALOG_ROWS && IsPlainFileName(slot.fileName);
}

void ReadLanguages(const uint8_t* data, size_t size) {
  // Slots and fonts are cleared first, so slots past loadedCount never keep data from an earlier
  // load.
  loadedCount = 0;
  for (int i = 0; i < MAX_SLOTS; ++i) {
    loadedSlots[i] = LanguageSlot{};
    slotFonts[i] = FontDescription{};
  }
  const int stored =
      size > SETTINGS_FIXED_SIZE ? static_cast<int8_t>(data[SETTINGS_FIXED_SIZE]) : 0;
  size_t at = SETTINGS_FIXED_SIZE + 1;
  while (loadedCount < MAX_SLOTS && loadedCount < stored) {
    // A record cut short by the end of the file throws away every slot read so far, not just this
    // one.
    if (at + SETTINGS_SLOT_SIZE > size) {
      loadedCount = 0;
      break;
    }
    SlotFromBytes(data + at, &loadedSlots[loadedCount]);
    FontFromBytes(data + at + SLOT_RECORD_SIZE, &slotFonts[loadedCount]);
    at += SETTINGS_SLOT_SIZE;
    // In the same way, one unsound record discards the whole set, so the program never runs with a
    // partial list.
    if (!SlotIsSound(loadedSlots[loadedCount])) {
      loadedCount = 0;
      break;
    }
    ++loadedCount;
  }
  if (loadedCount >= 1) {
    // The basis is the smallest negated font height: heights -12 and -20 give 12.
    markerSizeBasis = -slotFonts[0].height;
    for (int i = 1; i < loadedCount; ++i)
      if (-slotFonts[i].height < markerSizeBasis) markerSizeBasis = -slotFonts[i].height;
  } else {
    // These are cleared again because the loop may already have filled slots before it failed.
    for (int i = 0; i < MAX_SLOTS; ++i) loadedSlots[i] = LanguageSlot{};
    SetDefaultLanguages();
    markerSizeBasis = 16;
  }
  // Any basis under 6 becomes 10; for example, a positive height of 8 gives -8 and so 10.
  if (markerSizeBasis < 6) markerSizeBasis = 10;
}

bool Exists(const char* path, bool wantDirectory) {
  std::error_code ec;
  // The error_code form does not throw, and a missing path or an error both count as not there.
  const auto status = std::filesystem::status(path, ec);
  if (ec) return false;
  return wantDirectory ? std::filesystem::is_directory(status)
                       : std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

}  // namespace

void ResetSettings() {
  Settings& s = settings;
  // Value-initialising zeroes every field, so only the non-zero defaults need setting below.
  s = Settings{};
  s.customLatitude = 45.49;
  s.customLongitude = 15.59;
  s.timeZone = 1;
  s.customPlace = 1;
  s.placementMode = PLACEMENT_BOOK;
  s.backgroundIndex = 255;
  s.searchIndex = 0;
  s.textIndex = 111;
  s.menuBarShown = 1;
  s.statusBarShown = 1;
  s.chapterListShown = 1;
  s.continuePlaying = 1;
  s.flatPageAnimation = 1;
  s.pagingAnimationTime = 30;
  s.chapterListFontSize = 10;
  s.textEffectKind = 1;
  s.textEffectSize = 4;
  emptyLineBetweenVerses = 1;
}

int ReadSettingsFile(const char* path) {
  // The defaults are in place even when the file cannot be opened, so a SETTINGS_NO_FILE result
  // still leaves usable settings.
  ClearLoadedText();
  ResetSettings();
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return SETTINGS_NO_FILE;
  // Nothing after the fourth slot is ever read.
  uint8_t data[kMaxFileSize];
  // A short read just gives a smaller size, and Reader then leaves the missing fields at their
  // defaults.
  const size_t size = std::fread(data, 1, sizeof data, f);
  std::fclose(f);
  ParseSettings(data, size);
  return SETTINGS_OK;
}

void ParseSettings(const uint8_t* data, size_t size) {
  // Resetting here as well means parsing from memory starts from defaults too, not from the last
  // load.
  ResetSettings();
  Reader reader{data, size};
  VisitFields(reader);
  ApplyChecks();
  // This runs after ApplyChecks, so a chapter clamped to 115 or to -1 also loses its saved top
  // position.
  if (settings.shownChapter < 0 || settings.shownChapter > 114) settings.shownChapterTop = 0;
  ReadLanguages(data, size);
}

void SerializeSettings(std::vector<uint8_t>* bytes) {
  std::vector<uint8_t>& out = *bytes;
  out.clear();
  out.reserve(kMaxFileSize);
  Writer writer{out};
  VisitFields(writer);
  // With no loaded slots, neither the count byte nor any record is written. Reading such a file
  // gives a count of zero and the default languages.
  const int count = std::min<int>(loadedCount, MAX_SLOTS);
  if (count >= 1) {
    out.push_back(static_cast<uint8_t>(count));
    for (int i = 0; i < count; ++i) {
      // Each record holds the slot bytes followed by the font bytes at SLOT_RECORD_SIZE, the same
      // split ReadLanguages reads.
      uint8_t record[SETTINGS_SLOT_SIZE];
      SlotToBytes(loadedSlots[i], record);
      FontToBytes(slotFonts[i], record + SLOT_RECORD_SIZE);
      out.insert(out.end(), record, record + sizeof record);
    }
  }
}

int WriteSettingsFile(const char* path) {
  std::vector<uint8_t> out;
  SerializeSettings(&out);
  char newPath[APP_PATH_SIZE];
  // A path too long to take the ".new" suffix fails before anything is written.
  if (std::snprintf(newPath, sizeof newPath, "%s.new", path) >= static_cast<int>(sizeof newPath))
    return SETTINGS_NO_FILE;
  std::FILE* f = std::fopen(newPath, "wb");
  if (!f) return SETTINGS_NO_FILE;
  // Write, flush and close are each checked, and all three run even after an earlier failure, so
  // the file is always closed.
  bool complete = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  complete = std::fflush(f) == 0 && complete;
  complete = std::fclose(f) == 0 && complete;
  if (!complete) {
    // The partial ".new" file is removed, leaving the old settings file as it was.
    std::remove(newPath);
    return SETTINGS_WRITE_FAILED;
  }
  if (!replaceHook(newPath, path)) return SETTINGS_WRITE_FAILED;
  std::error_code ec;
  // std::filesystem::rename replaces an existing regular file at path, so the old settings are
  // swapped out only once the new file is complete.
  std::filesystem::rename(newPath, path, ec);
  if (ec) {
    std::remove(newPath);
    return SETTINGS_WRITE_FAILED;
  }
  return SETTINGS_OK;
}

// Passing null restores the hook that accepts every replacement.
void BindSettingsReplaceHook(SettingsReplaceHook hook) { replaceHook = hook ? hook : AcceptAll; }

bool SettingsReadPath(char* path, unsigned size) {
  // The user data copy wins only if it already exists; otherwise the file under installDirectory
  // is read.
  if (userDataDirectory[0] && JoinPath(path, size, userDataDirectory, "tarva.dat") &&
      Exists(path, false))
    return true;
  return JoinPath(path, size, installDirectory, "tarva.dat");
}

bool SettingsWritePath(char* path, unsigned size) {
  // Writing goes to the user data folder when either the file or the folder exists, so a first
  // save there can create the file. Otherwise it falls back to installDirectory.
  if (userDataDirectory[0] && JoinPath(path, size, userDataDirectory, "tarva.dat") &&
      (Exists(path, false) || Exists(userDataDirectory, true)))
    return true;
  return JoinPath(path, size, installDirectory, "tarva.dat");
}

int SettingsFile(int mode) {
  char path[APP_PATH_SIZE];
  if (mode == 0) {
    const bool fits = SettingsReadPath(path, sizeof path);
    // Any failure to build the path, read or write is fatal. ShowError does not return, so 0 comes
    // back only on success.
    if (!fits || ReadSettingsFile(path) != SETTINGS_OK) ShowError(ERR_OPEN_FILE, path);
  } else {
    const bool fits = SettingsWritePath(path, sizeof path);
    if (!fits || WriteSettingsFile(path) != SETTINGS_OK) ShowError(ERR_OPEN_FILE, path);
  }
  return 0;
}

void MakeDefaultPalette(uint8_t palette[768]) {
  // Per ramp: start and step of red, green and blue.
  static const uint8_t kRamps[16][6] = {
      {0, 0, 0, 0, 0, 17},     {64, 0, 0, 16, 255, 0},   {0, 17, 0, 0, 0, 0},
      {0, 0, 0, 17, 0, 0},     {0, 17, 0, 17, 0, 17},    {135, 8, 64, 8, 32, 8},
      {127, 8, 127, 8, 0, 17}, {127, 8, 0, 17, 127, 8},  {32, 0, 0, 17, 0, 17},
      {64, 9, 0, 17, 64, 9},   {135, 8, 96, 9, 64, 8},   {127, 7, 127, 7, 195, 4},
      {64, 0, 135, 8, 135, 8}, {135, 8, 192, 0, 135, 8}, {96, 8, 127, 8, 96, 8},
      {127, 8, 96, 8, 96, 8},
  };
  // Builds 16 ramps of 16 RGB entries. Entry j of ramp k starts at byte 3 * (16 * k + j), and each
  // channel is start + j * step cut to 8 bits by the cast, so a sum of 272 stores 16.
  for (int k = 0; k < 16; ++k)
    for (int j = 0; j < 16; ++j)
      for (int c = 0; c < 3; ++c)
        palette[3 * (16 * k + j) + c] =
            static_cast<uint8_t>(kRamps[k][2 * c] + j * kRamps[k][2 * c + 1]);
}

void ListSettings(SettingsEmitFn emit, void* context) {
  Lister lister{emit, context, {}, {}};
  VisitFields(lister);
  // Flush sends out the last field, which Emit alone would hold back.
  lister.Flush();
  char name[48];
  char value[SLOT_TEXT_SIZE + 16];
  std::snprintf(value, sizeof value, "%d", loadedCount);
  emit("loadedCount", value, context);
  // Each slot field goes out under the name "slot<i>.<field>", for example "slot0.font.height".
  for (int i = 0; i < loadedCount && i < MAX_SLOTS; ++i) {
    const LanguageSlot& slot = loadedSlots[i];
    const FontDescription& font = slotFonts[i];
    auto put = [&](const char* field, const std::string& text) {
      std::snprintf(name, sizeof name, "slot%d.%s", i, field);
      emit(name, text.c_str(), context);
    };
    put("code", std::to_string(slot.code));
    put("rightToLeft", std::to_string(slot.rightToLeft));
    put("fileName", slot.fileName);
    put("description", slot.description);
    put("charset", std::to_string(slot.charset));
    put("icon", std::to_string(slot.icon));
    put("language", std::to_string(slot.language));
    put("subLanguage", std::to_string(slot.subLanguage));
    put("fileSize", std::to_string(slot.fileSize));
    put("font.height", std::to_string(font.height));
    put("font.width", std::to_string(font.width));
    put("font.escapement", std::to_string(font.escapement));
    put("font.orientation", std::to_string(font.orientation));
    put("font.weight", std::to_string(font.weight));
    put("font.italic", std::to_string(font.italic));
    put("font.underline", std::to_string(font.underline));
    put("font.strikeOut", std::to_string(font.strikeOut));
    put("font.charset", std::to_string(font.charset));
    put("font.outPrecision", std::to_string(font.outPrecision));
    put("font.clipPrecision", std::to_string(font.clipPrecision));
    put("font.quality", std::to_string(font.quality));
    put("font.pitchAndFamily", std::to_string(font.pitchAndFamily));
    put("font.faceName", font.faceName);
    put("font.emSize", std::to_string(font.emSize));
    put("font.widthRatio", Lister::Num("%.17g", font.widthRatio));
    put("font.cellRatio", Lister::Num("%.17g", font.cellRatio));
  }
}
