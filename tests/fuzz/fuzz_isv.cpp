// Key files come from the user's folder and may be anything: reading one,
// writing it back and placing its keys in a loaded text must stay in bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/report.h"
#include "app/settings.h"
#include "find/keys.h"
#include "find/search.h"
#include "text/catalog.h"
#include "text/textdb.h"

namespace {

int Quiet(void*, const char*, const char*, unsigned) { return RPT_IDOK; }

// Two small languages whose first slot has translation code 0 and size 0, so
// that fuzzed keys can belong to it.
bool LoadOnce() {
  static const char a[] = "\n@P\nx\n@One\nopen\n[1] ab cd\n[2] cd ab\n@Two\nopen\n[1] ab\n";
  static const char b[] = "\n@Q\ny\n@Uno\nopen\n[1] ba\n[2] dc\n@Dos\nopen\n[1] ba\n";
  BindMessageSeam(Quiet, nullptr);
  const TextBody bodies[2] = {{reinterpret_cast<const uint8_t*>(a), sizeof a - 1},
                              {reinterpret_cast<const uint8_t*>(b), sizeof b - 1}};
  loadedCount = 2;
  loadedSlots[0] = LanguageSlot{};
  loadedSlots[1] = LanguageSlot{};
  loadedSlots[1].code = 1;
  return BuildLoadedText(bodies, 2) == LOAD_OK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool loaded = LoadOnce();
  if (!loaded) __builtin_trap();
  if (size < 1) return 0;

  // The library is built without coverage feedback, so the magic would
  // hardly ever be guessed: an odd first byte puts it in front of the rest.
  std::vector<uint8_t> file;
  if (data[0] & 1) {
    file = {0xFE, 0x3F, 0, 0};
    file.insert(file.end(), data + 1, data + size);
  } else {
    file.assign(data + 1, data + size);
  }

  int32_t total = -1;
  static CaseRecord records[MAX_KEYS];
  const int result = ParseKeyFile(file.data(), file.size(), records, &total);
  if (total < 0 || total > MAX_KEYS || (result != KEYS_OK && total != 0)) __builtin_trap();

  // What is written back reads the same.
  std::vector<uint8_t> image(KEY_FILE_HEADER_SIZE + size_t{CASE_RECORD_SIZE} * total);
  KeyFileImage(records, total, image.data());
  static CaseRecord again[MAX_KEYS];
  int32_t totalAgain = -1;
  if (ParseKeyFile(image.data(), image.size(), again, &totalAgain) != KEYS_OK ||
      totalAgain != total)
    __builtin_trap();
  for (int32_t i = 0; i < total; ++i) {
    uint8_t x[CASE_RECORD_SIZE], y[CASE_RECORD_SIZE];
    CaseToBytes(records[i], x);
    CaseToBytes(again[i], y);
    if (std::memcmp(x, y, sizeof x) != 0) __builtin_trap();
  }

  // The keys placed in the text, their rows drawn and opened.
  keyTable.present = true;
  keyTable.total = total;
  keyTable.languageCount = 0;
  std::memcpy(keyTable.records, records, sizeof(CaseRecord) * static_cast<size_t>(total));
  for (int slot = 0; slot < 2; ++slot) {
    settings.searchLanguage = static_cast<int8_t>(slot);
    RebuildSearchKeys();
    if (keyTable.languageCount < 0 || keyTable.languageCount > keyTable.total) __builtin_trap();
    uint16_t label[ROW_LABEL_SIZE];
    for (int row = 0; row < ChapterListRows(); ++row) ChapterRowLabel(row, label, ROW_LABEL_SIZE);
    if (keyTable.languageCount > 0) SelectChapterRow(CHAPTER_ROWS);
  }
  return 0;
}
