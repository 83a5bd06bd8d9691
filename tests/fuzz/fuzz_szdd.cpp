// The SZDD expander on any bytes, and our compressor's output expanded back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/szdd.h"

// Feeds the raw input to the expander, then checks that the compressor's output of the same bytes
// expands back exactly.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  const int result = SzddExpand(data, size, &out);
  // Only these two results are allowed for any input.
  if (result != SZDD_OK && result != SZDD_TRUNCATED) __builtin_trap();
  // An input that IsSzdd does not accept must come out as an unchanged copy.
  if (!IsSzdd(data, size) && out != std::vector<uint8_t>(data, data + size)) __builtin_trap();

  std::vector<uint8_t> packed, back;
  if (SzddCompress(data, size, 'T', &packed) != SZDD_OK) __builtin_trap();
  if (SzddExpand(packed.data(), packed.size(), &back) != SZDD_OK) __builtin_trap();
  // Requires an exact round trip of every input, including an empty one.
  if (back != std::vector<uint8_t>(data, data + size)) __builtin_trap();
  return 0;
}
