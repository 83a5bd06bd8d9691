// The names text parse on any bytes: at most a hundred entries whose starts
// climb inside the text, and labels and explanations that stay inside their
// buffers, terminated.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "side/names.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The window copies the resource into a block three bytes longer, zeroed.
  std::vector<char> text(size + 3, 0);
  if (size) std::memcpy(text.data(), data, size);
  NamesIndex index;
  const int count = ParseNames(text.data(), text.size(), &index);
  Check(count >= 0 && count <= NAMES_ENTRIES && count == index.count);
  const size_t length = strnlen(text.data(), text.size());
  for (int i = 0; i < count; ++i) Check(index.start[i] <= index.start[i + 1]);
  Check(index.start[count] <= length);
  Check(count == 0 || index.start[count] > 0);

  static char label[NAMES_LABEL_SIZE], explanation[NAMES_TEXT_SIZE];
  for (int i = -1; i <= count; ++i) {
    std::memset(label, 0x55, sizeof label);
    std::memset(explanation, 0x55, sizeof explanation);
    NameLabel(text.data(), text.size(), index, i, label, sizeof label);
    NameExplanation(text.data(), text.size(), index, i, explanation, sizeof explanation);
    Check(strnlen(label, sizeof label) < sizeof label);
    Check(strnlen(explanation, sizeof explanation) < sizeof explanation);
    if (i < 0 || i == count) Check(!label[0] && !explanation[0]);
    // A label is the entry's first two lines joined: no line ends in it.
    Check(!std::strpbrk(label, "\r\n"));
  }
  return 0;
}
