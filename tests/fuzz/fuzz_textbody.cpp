// The loader's two passes over the bytes after the checks: one to four
// bodies cut from the input. Whatever the bytes, the block must stay a run
// of whole records, every table must point inside it, and the build must
// give the same text whether it copies the count's runs or decodes again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/report.h"
#include "text/textdb.h"

namespace {

int Quiet(void*, const char*, const char*, unsigned) { return RPT_IDOK; }

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  BindMessageSeam(Quiet, nullptr);
  const int n = 1 + (data[0] & 3);
  emptyLineBetweenVerses = data[0] >> 2 & 1;
  ++data;
  --size;
  // Each body in a buffer of its own, so reading past one is caught.
  std::vector<std::vector<uint8_t>> parts(n);
  TextBody bodies[MAX_SLOTS];
  for (int s = 0; s < n; ++s) {
    const size_t from = size * s / n, to = size * (s + 1) / n;
    parts[s].assign(data + from, data + to);
    bodies[s] = TextBody{parts[s].data(), parts[s].size()};
  }
  loadedCount = static_cast<int8_t>(n);
  // Decoding every character in the build must give what copying the
  // count's runs gives.
  KeepCountedRuns(false);
  if (BuildLoadedText(bodies, n) != LOAD_OK) return 0;
  const std::vector<uint16_t> decoded(loadedText, loadedText + loadedTextLength);
  std::vector<uint32_t> decodedStarts(&chapterStart[0][0],
                                      &chapterStart[0][0] + TABLE_CHAPTERS * MAX_SLOTS);
  KeepCountedRuns(true);
  if (BuildLoadedText(bodies, n) != LOAD_OK) return 0;
  Check(decoded == std::vector<uint16_t>(loadedText, loadedText + loadedTextLength));
  Check(decodedStarts == std::vector<uint32_t>(&chapterStart[0][0],
                                               &chapterStart[0][0] + TABLE_CHAPTERS * MAX_SLOTS));

  uint32_t at = HEADER_HQLINE;
  TextRecord r;
  while (ReadRecord(at, &r)) {
    Check(r.slot < static_cast<unsigned>(n));
    Check(r.kind >= KIND_TITLE && r.kind <= KIND_GROUP_SEPARATOR);
    at += r.length + 1 + HEADER_HQLINE;
  }
  Check(at == loadedTextLength);
  Check(chapterCount <= LAST_TABLE_CHAPTER);
  uint32_t chars = 0;
  for (int s = 0; s < n; ++s) {
    for (uint32_t c = 0; c <= chapterCount; ++c) Check(chapterStart[c][s] < loadedTextLength);
    for (uint32_t c = 0; c < TABLE_CHAPTERS; ++c) Check(titleLength[c][s] <= TITLE_LENGTH_LIMIT);
    for (uint32_t i = 1; i < charCount[s]; ++i)
      Check(charList[chars + i - 1] > charList[chars + i]);
    chars += charCount[s];
  }
  Check(chars <= CHAR_LIST_LIMIT);
  return 0;
}
