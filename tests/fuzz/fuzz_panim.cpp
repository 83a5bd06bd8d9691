// panim.raw comes with the installation but may be damaged: reading it must
// stay in bounds, refuse a damaged file whole and name a frame that exists,
// and putting any frame numbers on the surface must not write beyond it.
// A whole file is far longer than fuzz inputs, so the input also describes
// one: header changes per frame, pixel bytes, and where the file is cut.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "prayer/panim.h"

namespace {

void CheckRead(const uint8_t* data, size_t size) {
  static AnimationFrames frames;
  frames.loaded = 0;
  AnimationFault fault = {-1, -1, -1};
  const int result = ReadAnimationFrames(data, size, &frames, &fault);
  if (result == PANIM_OK) {
    if (frames.loaded != 1 || size < PANIM_FILE_SIZE) __builtin_trap();
  } else {
    if (result != PANIM_DAMAGED || frames.loaded) __builtin_trap();
    if (fault.frame < 0 || fault.frame >= int(PANIM_FRAME_COUNT)) __builtin_trap();
    if (fault.width < 0 || fault.width > 0xFFFF || fault.height < 0 || fault.height > 0xFFFF)
      __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckRead(data, size);
  if (size < 8) return 0;

  // Bytes 0-1: how much to cut off the end; then four bytes per frame that
  // change its header (all zero keeps it right); the rest are pixels.
  const size_t cut = (size_t(data[0]) | size_t(data[1]) << 8) * 97;
  const uint8_t* changes = data + 2;
  const size_t changeCount = size - 2 < 4 * PANIM_FRAME_COUNT ? size - 2 : 4 * PANIM_FRAME_COUNT;
  const uint8_t* pixels = changes + changeCount;
  const size_t pixelCount = size - 2 - changeCount;
  std::vector<uint8_t> file(PANIM_FILE_SIZE);
  for (unsigned i = 0; i < PANIM_FRAME_COUNT; ++i) {
    uint8_t* rec = file.data() + size_t(i) * PANIM_RECORD_SIZE;
    const uint8_t head[4] = {PANIM_FRAME_SIDE, 0, PANIM_FRAME_SIDE, 0};
    for (unsigned k = 0; k < 4; ++k)
      rec[k] = head[k] ^ (4 * i + k < changeCount ? changes[4 * i + k] : 0);
    for (unsigned p = 0; p < PANIM_PIXELS; ++p)
      rec[4 + p] = pixelCount ? pixels[(size_t(i) * 131 + p) % pixelCount] : 0;
  }
  file.resize(cut < file.size() ? file.size() - cut : 0);
  CheckRead(file.data(), file.size());

  // Any frame numbers, the loaded frames or none, on a surface with guards.
  static AnimationFrames& frames = animationFrames;
  if (ReadAnimationFrames(file.data(), file.size(), &frames) != PANIM_OK) frames.loaded = 0;
  constexpr size_t kGuard = 64;
  const size_t surfaceSize = size_t(PANIM_SURFACE_STRIDE) * PANIM_SURFACE_HEIGHT;
  static std::vector<uint8_t> surface(surfaceSize + 2 * kGuard);
  std::memset(surface.data(), 0xA5, surface.size());
  const int frame = int8_t(data[2]), man = int8_t(data[3]), woman = int8_t(data[4]);
  ComposeAnimation(surface.data() + kGuard, frame, man, woman);
  for (size_t i = 0; i < kGuard; ++i)
    if (surface[i] != 0xA5 || surface[kGuard + surfaceSize + i] != 0xA5) __builtin_trap();
  // The stride's padding column is never drawn.
  for (unsigned r = 0; r < PANIM_SURFACE_HEIGHT; ++r)
    if (surface[kGuard + r * PANIM_SURFACE_STRIDE + PANIM_SURFACE_WIDTH] != 0xA5) __builtin_trap();
  return 0;
}
