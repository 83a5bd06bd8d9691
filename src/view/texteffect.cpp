#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "view/surface.h"

namespace {

struct Pass {
  int index;  // 0 the first pass
  int kind;
  double f1, f2;
  const uint8_t* text;
};

// Tints one pixel q; p is the ink pixel that caused it, left tells which
// neighbour q is (Shadow rounds the two differently).
void Change(uint8_t* q, const uint8_t* p, bool left, const Pass& pass) {
  for (int k = 0; k < 3; ++k) {
    int value;
    if (pass.index == 0) {
      const int c = pass.text[k];
      const int m = (q[k] + 1 + c) / 2;
      value = m + static_cast<int>((std::abs(c - m) + 1) / pass.f1);
    } else if (pass.kind == TEXT_EFFECT_SHADOW) {
      value = (q[k] + p[k] + (left ? 0 : 1)) / 2;
    } else {
      value = (static_cast<int>((q[k] + p[k]) * pass.f2) + 1) / 2;
    }
    q[k] = static_cast<uint8_t>(std::min(value, 255));
  }
}

}  // namespace

void NormalizeTextEffect(int* kind, int* strength) {
  if (*kind < 0 || *kind > 2) *kind = TEXT_EFFECT_SHADOW;
  *strength = std::clamp(*strength, 1, 4);
}

void TextEffectFactors(int kind, int strength, double* f1, double* f2) {
  NormalizeTextEffect(&kind, &strength);
  switch (kind) {
    case TEXT_EFFECT_OUTSIDE:
      *f1 = 0.76;
      *f2 = strength <= 2 ? 0.8 : 0.95;
      break;
    case TEXT_EFFECT_INSIDE:
      *f1 = strength <= 2 ? 0.9 : strength == 3 ? 1.1 : 1.35;
      *f2 = strength <= 2 ? 1.06 : 1.07;
      break;
    default:
      *f1 = 1.644;
      *f2 = 0;
      break;
  }
}

int TextEffectPass(const PixelBuffer& surface, const uint8_t* background, int kind, int strength,
                   const uint8_t textBgr[3]) {
  if (!surface.bits || !background || !PixelImageSize(surface.width, surface.height, 24))
    return SURFACE_BAD_SIZE;
  if (surface.bitCount != 24) return SURFACE_BAD_BITS;
  NormalizeTextEffect(&kind, &strength);
  Pass pass{0, kind, 0, 0, textBgr};
  TextEffectFactors(kind, strength, &pass.f1, &pass.f2);
  const size_t stride = BmpStride(surface.width, 24);
  // One four-byte compare per pixel: x stays below width - 1, so the fourth
  // byte is always the next pixel's, inside the buffer.
  const uint32_t colourBytes =
      std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;
  auto ink = [&](size_t offset) {
    uint32_t a, b;
    std::memcpy(&a, surface.bits + offset, 4);
    std::memcpy(&b, background + offset, 4);
    return ((a ^ b) & colourBytes) != 0;
  };
  for (pass.index = 0; pass.index < strength; ++pass.index)
    for (int y = 1; y < surface.height - 1; ++y) {
      int plain = 0;  // non-ink pixels since the last ink pixel of the row
      for (int x = 1; x < surface.width - 1; ++x) {
        const size_t at = stride * y + 3 * static_cast<size_t>(x);
        if (!ink(at)) {
          ++plain;
          continue;
        }
        const uint8_t* p = surface.bits + at;
        if (plain > 1) Change(surface.bits + at - 3, p, true, pass);
        if (!ink(at - stride)) Change(surface.bits + at - stride, p, false, pass);
        plain = 0;
      }
    }
  return SURFACE_OK;
}
