/*
 * Checks the start animation renderer against a padded 24-bit frame buffer. Each test prepares a
 * StartScene for one size with PrepareStartScene, then draws single frames with RenderStartFrame.
 * The first test checks that no frame writes outside the picture's bytes. The second checks that
 * frames differ, that the blast brightens the picture and that the last frame is black. The third
 * checks that refused sizes leave an empty scene that draws nothing.
 */
#include "side/startanim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint8_t kGuard = 0xA5;
constexpr int kPad = 5;  // bytes after each row that must stay untouched

struct Frame {
  int width, height, stride;
  std::vector<uint8_t> bytes;  // a guard row before and after the picture
  // Stride is three bytes per pixel plus kPad, so width 7 gives stride 26 and bytes 21 to 25 of
  // each row are slack that must keep kGuard.
  Frame(int w, int h) : width(w), height(h), stride(w * 3 + kPad) {
    // Allocates height + 2 rows, with one guard row above and one below the picture, all preset to
    // kGuard so any stray write shows up.
    bytes.assign(static_cast<size_t>(stride) * (h + 2), kGuard);
  }
  // Skips the leading guard row, so the renderer sees row 0 of the picture at offset stride.
  uint8_t* Pixels() { return bytes.data() + stride; }
  // Only the picture's own bytes may change.
  bool GuardsIntact() const {
    for (int row = 0; row < height + 2; ++row) {
      const bool inside = row >= 1 && row <= height;
      // Guard rows are checked from byte 0, picture rows only from byte width * 3 onward.
      for (int i = inside ? width * 3 : 0; i < stride; ++i)
        if (bytes[static_cast<size_t>(row) * stride + i] != kGuard) return false;
    }
    return true;
  }
  // Strips the slack and guard rows so that comparisons see only pixel bytes.
  std::vector<uint8_t> Picture() const {
    std::vector<uint8_t> out;
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = bytes.data() + static_cast<size_t>(y + 1) * stride;
      out.insert(out.end(), row, row + width * 3);
    }
    return out;
  }
};

TEST(StartAnimation, EveryFrameStaysInsideItsRows) {
  // Tiny, odd and wide sizes put the earth, rocks and blast partly outside.
  const int sizes[][2] = {{1, 1}, {2, 3}, {7, 5}, {33, 17}, {321, 199}, {90, 400}};
  // Includes a negative frame and frames past START_FRAMES, so out-of-range frame numbers must
  // also stay inside the rows.
  const int frames[] = {-5,
                        0,
                        17,
                        START_BLAST_FRAME,
                        START_BLAST_FRAME + 1,
                        START_BLAST_FRAME + 12,
                        START_FRAMES - 1,
                        START_FRAMES + 40};
  // One scene serves every size, so each PrepareStartScene call must replace the previous size's
  // layout.
  static StartScene scene;
  for (const auto& size : sizes) {
    ASSERT_TRUE(PrepareStartScene(&scene, size[0], size[1])) << size[0] << "x" << size[1];
    for (int frame : frames) {
      Frame f(size[0], size[1]);
      RenderStartFrame(scene, frame, f.Pixels(), f.stride);
      EXPECT_TRUE(f.GuardsIntact()) << size[0] << "x" << size[1] << " frame " << frame;
    }
  }
}

TEST(StartAnimation, FramesMoveAndTheLastFadesToBlack) {
  static StartScene scene;
  ASSERT_TRUE(PrepareStartScene(&scene, 240, 160));
  std::vector<std::vector<uint8_t>> pictures;
  for (int frame : {0, 1, 30, START_BLAST_FRAME + 3, START_FRAMES - 1}) {
    Frame f(240, 160);
    RenderStartFrame(scene, frame, f.Pixels(), f.stride);
    pictures.push_back(f.Picture());
  }
  // Every pair is compared, so each of the five sampled frames must differ from all the others.
  for (size_t a = 0; a + 1 < pictures.size(); ++a)
    for (size_t b = a + 1; b < pictures.size(); ++b)
      EXPECT_NE(pictures[a], pictures[b]) << "pictures " << a << " and " << b;
  // The burst lights the frame up more than the quiet frame before it.
  long before = 0, during = 0;
  // pictures[2] is frame 30 and pictures[3] is START_BLAST_FRAME + 3; their byte sums measure
  // brightness.
  for (size_t i = 0; i < pictures[2].size(); ++i) {
    before += pictures[2][i];
    during += pictures[3][i];
  }
  EXPECT_GT(during, before);
  // ASSERT stops at the first non-zero byte instead of reporting every byte of the picture.
  for (uint8_t byte : pictures.back()) ASSERT_EQ(0, byte);
}

TEST(StartAnimation, RefusesSizesItCannotDraw) {
  static StartScene scene;
  // START_MAX_SIDE + 1 is one past the largest accepted side.
  for (const auto& size : {std::pair{0, 10}, {10, 0}, {-4, 10}, {START_MAX_SIDE + 1, 10}}) {
    EXPECT_FALSE(PrepareStartScene(&scene, size.first, size.second));
    // A refused size leaves width 0 even though the same scene object is reused.
    EXPECT_EQ(0, scene.width);
    // Drawing an empty scene writes nothing.
    uint8_t byte = kGuard;
    // Passes a single byte with stride 3, so any write at all would change the guard.
    RenderStartFrame(scene, 3, &byte, 3);
    EXPECT_EQ(kGuard, byte);
  }
}

}  // namespace
