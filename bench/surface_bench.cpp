// The page surface's pixel work at a large window: composing the background
// (done per size, option or colour change), the text effects (after every
// render) and one frame of the page turn (twenty per click).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "view/surface.h"

namespace {

constexpr int kWidth = 1280, kHeight = 1000;

// A paper-like picture of the installation's size, without reading a file.
BmpImage Paper() {
  BmpImage paper;
  MakeBmpImage(&paper, 384, 384);
  uint32_t seed = 12345;
  for (uint8_t& byte : paper.pixels) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(230 + (seed >> 16) % 20);
  }
  return paper;
}

std::vector<uint8_t> Palette() {
  std::vector<uint8_t> palette(PALETTE_BYTES), table(SURFACE_COLORS * 4);
  MakePalette(PALETTE_DEFAULT, palette.data(), table.data());
  return palette;
}

// Tile + shade + frame and spine: the book view with both page options on.
void BM_BackgroundRebuild(benchmark::State& state) {
  const BmpImage paper = Paper();
  const std::vector<uint8_t> palette = Palette();
  const bool image = state.range(0) != 0, colorized = state.range(1) != 0;
  std::vector<uint8_t> background(PixelImageSize(kWidth, kHeight, 24) + PIXEL_BLOCK_SLACK);
  const BackgroundSetup setup{true, colorized, image ? &paper : nullptr, palette.data(), 255};
  for (auto _ : state) {
    ComposeBackground({background.data(), kWidth, kHeight, 24}, setup);
    benchmark::DoNotOptimize(background.data());
  }
  state.SetLabel(image && colorized ? "tile+shade+frame"
                 : image            ? "tile+frame"
                 : colorized        ? "shade+frame"
                                    : "fill+frame");
}
BENCHMARK(BM_BackgroundRebuild)
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond);

// Text-like ink over a fifth of the page, strength 4 (the default).
void BM_TextEffectPass(benchmark::State& state) {
  const size_t size = PixelImageSize(kWidth, kHeight, 24);
  std::vector<uint8_t> background(size, 235), rendered(size, 235), surface(size);
  const size_t stride = BmpStride(kWidth, 24);
  for (int row = 20; row < kHeight - 20; row += 24)
    for (int y = row; y < row + 12; ++y)
      for (int x = 20; x < kWidth - 20; ++x)
        if ((x / 7 + y) % 5 == 0) rendered[stride * y + 3 * x + 1] = 20;
  const uint8_t text[3] = {20, 20, 20};
  for (auto _ : state) {
    surface = rendered;
    TextEffectPass({surface.data(), kWidth, kHeight, 24}, background.data(),
                   static_cast<int>(state.range(0)), 4, text);
    benchmark::DoNotOptimize(surface.data());
  }
}
BENCHMARK(BM_TextEffectPass)
    ->Arg(TEXT_EFFECT_SHADOW)
    ->Arg(TEXT_EFFECT_OUTSIDE)
    ->Unit(benchmark::kMillisecond);

// One frame of the page turn, averaged over all twenty frames of a turn
// (fresh copy, shading and lighting on every frame: flat page animation off).
void BM_PageTurnFrame(benchmark::State& state) {
  const bool bookView = state.range(0) != 0;
  const int bits = static_cast<int>(state.range(1));
  const size_t size = PixelImageSize(kWidth, kHeight, bits);
  std::vector<uint8_t> a(size, 200), b(size, 120), frame(size);
  for (size_t i = 0; i < size; i += 7) b[i] = 30;
  PageTurn turn;
  PageTurnPrepare(&turn, kWidth, kHeight, bits);
  const PageTurnOptions options{bookView, 1, false, false};
  PageTurnBegin(&turn, a.data(), b.data(), options);
  for (auto _ : state) {
    if (!PageTurnNextFrame(&turn, frame.data())) {
      PageTurnBegin(&turn, a.data(), b.data(), options);
      PageTurnNextFrame(&turn, frame.data());
    }
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetLabel(std::string(bookView ? "book view" : "list view") +
                 (bits == 24 ? ", 24 bits" : ", 8 bits"));
}
BENCHMARK(BM_PageTurnFrame)
    ->Args({1, 24})
    ->Args({0, 24})
    ->Args({1, 8})
    ->Unit(benchmark::kMillisecond);

}  // namespace
