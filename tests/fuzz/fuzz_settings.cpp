// The settings reader on any bytes: every checked field ends in range, every
// text ends inside its buffer, and what it read writes out and reads back
// the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/settings.h"
#include "text/catalog.h"
#include "text/textdb.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void Collect(const char* name, const char* value, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(std::string(name) + "=" + value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  installDirectory[0] = 0;  // no default languages to find
  ParseSettings(data, size);
  const Settings& s = settings;
  Check(s.placementMode == PLACEMENT_LIST || s.placementMode == PLACEMENT_BOOK);
  Check(s.maximized == 0 || s.maximized == 1);
  Check(s.shownChapter >= -1 && s.shownChapter <= 115);
  Check(s.searchLanguage >= 0 && s.searchLanguage < MAX_SLOTS);
  Check(s.chapterListFontSize >= 8 && s.chapterListFontSize <= 24);
  Check(loadedCount >= 0 && loadedCount <= MAX_SLOTS);
  Check(markerSizeBasis >= 6);
  for (const char* text : {s.customTownName, s.htmlBackgroundImage, s.htmlDestination,
                           s.pageBackgroundImage, s.searchKeyFile})
    Check(memchr(text, 0, SETTINGS_TEXT_SIZE) != nullptr);
  for (int i = 0; i < loadedCount; ++i) {
    Check(memchr(loadedSlots[i].fileName, 0, SLOT_TEXT_SIZE) != nullptr);
    Check(memchr(loadedSlots[i].description, 0, SLOT_TEXT_SIZE) != nullptr);
    Check(memchr(slotFonts[i].faceName, 0, FACE_NAME_SIZE) != nullptr);
  }
  Check(s.searchText[SETTINGS_TEXT_SIZE - 1] == 0);

  std::vector<std::string> first, second;
  ListSettings(Collect, &first);
  // What was read survives a write and a second read unchanged.
  std::vector<uint8_t> bytes;
  SerializeSettings(&bytes);
  Check(bytes.size() == SETTINGS_FIXED_SIZE ||
        bytes.size() == SETTINGS_FIXED_SIZE + 1 + loadedCount * SETTINGS_SLOT_SIZE);
  ParseSettings(bytes.data(), bytes.size());
  ListSettings(Collect, &second);
  Check(first == second);
  return 0;
}
