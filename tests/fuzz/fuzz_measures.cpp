// The stored word measures are read at every start; a damaged file must
// leave an empty store, never a crash or an overrun.
#include <cstddef>
#include <cstdint>

#include "view/measurestore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MeasureStore store;
  if (store.Deserialize(data, size)) {
    const std::vector<uint8_t> again = store.Serialize();
    MeasureStore back;
    if (!back.Deserialize(again.data(), again.size()) || back.Size() != store.Size())
      __builtin_trap();
  }
  return 0;
}
