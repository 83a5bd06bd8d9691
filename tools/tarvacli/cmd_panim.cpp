// make-panim: the installation's panim.raw, drawn here: a plain figure in
// the positions of the prayer, seen from the side, without a face.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "cli.h"
#include "prayer/panim.h"

namespace {

// SIDE is both the width and the height of a frame in pixels; drawing clips to it, and each pixel
// row starts PANIM_STRIDE bytes after the one before.
constexpr int SIDE = PANIM_FRAME_SIDE;
// GROUND is the pixel row of the mat's top edge; y grows downwards, so the figure is drawn above
// this row.
constexpr int GROUND = 108;
// Every pose is placed so that its ankle lands on this column (see DrawFigure).
constexpr int ANKLE_X = 38;

// Palette indices of the animation palette.
enum : uint8_t {
  BACKGROUND = 246,
  MAT = 31,
  MAT_EDGE = 130,
  SKIN = 116,
  CAP = 155,
  MAIN_ROBE = 87,
  MAN_ROBE = 41,
  WOMAN_ROBE = 165,
  SHARED_ROBE = 148,
};

// Angles in degrees: 0 up, 90 forward (towards the Qiblah, to the right),
// 180 down, 270 back.
struct Pose {
  // Each angle is measured from the image's up direction, not from the segment it hangs on.
  double torso, thigh, shin, upperArm, foreArm;
  double headTurn;  // -1 left ... 1 right: the cap slides round the head
};

constexpr Pose STAND{0, 180, 180, 180, 178, 0};
constexpr Pose RAISED{0, 180, 180, 150, 8, 0};
constexpr Pose FOLDED{0, 180, 180, 172, 62, 0};
constexpr Pose BOW{90, 180, 180, 205, 200, 0};
constexpr Pose KNEEL{12, 176, 270, 182, 150, 0};
constexpr Pose SIT{0, 90, 270, 168, 100, 0};
constexpr Pose PROSTRATE{118, 160, 270, 135, 100, 0};

// Blends each field on its own: t=0 gives a and t=1 gives b, so halfway from STAND to BOW the
// torso is at 45 degrees.
Pose Mix(const Pose& a, const Pose& b, double t) {
  auto m = [t](double x, double y) { return x + (y - x) * t; };
  return {m(a.torso, b.torso),       m(a.thigh, b.thigh),     m(a.shin, b.shin),
          m(a.upperArm, b.upperArm), m(a.foreArm, b.foreArm), m(a.headTurn, b.headTurn)};
}

struct Vec {
  double x, y;
};
// Turns an angle into a unit step with y pointing down: Dir(0) is (0,-1), up the image; Dir(90) is
// (1,0), forward; Dir(180) is (0,1), down.
Vec Dir(double degrees) {
  const double r = degrees * 3.14159265358979 / 180;
  return {std::sin(r), -std::cos(r)};
}
Vec Add(Vec a, Vec d, double len) { return {a.x + d.x * len, a.y + d.y * len}; }

struct Canvas {
  uint8_t px[PANIM_PIXELS];
  // Fills each pixel whose centre lies within r of c. The scan box is one pixel wider than the
  // disc on every side, and pixels outside the frame are skipped, so a shape may run off the edge.
  void Disc(Vec c, double r, uint8_t colour) {
    for (int y = int(c.y - r) - 1; y <= int(c.y + r) + 1; ++y)
      for (int x = int(c.x - r) - 1; x <= int(c.x + r) + 1; ++x) {
        if (x < 0 || y < 0 || x >= SIDE || y >= SIDE) continue;
        const double dx = x + 0.5 - c.x, dy = y + 0.5 - c.y;
        if (dx * dx + dy * dy <= r * r) px[y * PANIM_STRIDE + x] = colour;
      }
  }
  // Draws a tapering stroke as 25 overlapping discs from a to b, with the radius running from r0
  // at a to r1 at b.
  void Limb(Vec a, Vec b, double r0, double r1, uint8_t colour) {
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
      const double t = double(i) / steps;
      Disc({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, r0 + (r1 - r0) * t, colour);
    }
  }
};

enum class Figure { MAIN, MAN, WOMAN, SHARED };

void DrawFigure(Canvas& c, const Pose& p, Figure who) {
  const uint8_t robe = who == Figure::MAIN    ? MAIN_ROBE
                       : who == Figure::MAN   ? MAN_ROBE
                       : who == Figure::WOMAN ? WOMAN_ROBE
                                              : SHARED_ROBE;
  // Segment lengths and the head radius, in pixels.
  const double thigh = 25, shin = 25, torso = 33, upper = 18, fore = 17, head = 8;
  // The toes stay where they are: the hip is placed from the ankle, the
  // lowest point of the legs on the mat.
  const Vec kneeOff = Dir(p.thigh), shinDir = Dir(p.shin);
  const Vec knee0 = Add({0, 0}, kneeOff, thigh);
  const Vec ankle0 = Add(knee0, shinDir, shin);
  // low is the lower of knee and ankle on screen, the larger y. For STAND both leg angles are 180,
  // so knee0 is (0,25) and ankle0 is (0,50). That gives a hip of (38,53), and the ankle comes out
  // at (38,103), five rows above the mat.
  const double low = std::fmax(knee0.y, ankle0.y);
  const Vec hip{ANKLE_X - ankle0.x, GROUND - 5 - low};
  const Vec knee = Add(hip, kneeOff, thigh);
  const Vec ankle = Add(knee, shinDir, shin);
  const Vec torsoDir = Dir(p.torso);
  const Vec neck = Add(hip, torsoDir, torso);
  // The shoulder sits 5 pixels back down the torso from the neck, and the head centre sits head +
  // 1 = 9 pixels beyond the neck.
  const Vec shoulder = Add(neck, torsoDir, -5);
  const Vec elbow = Add(shoulder, Dir(p.upperArm), upper);
  const Vec hand = Add(elbow, Dir(p.foreArm), fore);
  const Vec headCentre = Add(neck, torsoDir, head + 1);

  // Drawing order sets the layering: legs, then the dress, torso, arm, hand and head, each
  // painting over what came before.
  c.Limb(hip, knee, 6, 5, robe);
  c.Limb(knee, ankle, 5, 4, robe);
  c.Disc(Add(ankle, Dir(90), 3), 3.5, SKIN);  // the foot
  if (who == Figure::WOMAN) {
    // A long dress down to the feet while standing or sitting.
    for (double t = 0; t <= 1.0; t += 0.05) {
      // Strokes run from points on the lower half of the torso down to the ankle's row. They are
      // widest at the hip, radius 10 at t=0, and narrow to radius 4 at mid-torso.
      const Vec a = Add(hip, torsoDir, torso * 0.5 * t);
      c.Limb(a, {a.x + 2, ankle.y}, 4 + 6 * (1 - t), 4 + 6 * (1 - t), robe);
    }
  }
  c.Limb(hip, neck, 8, 7, robe);
  c.Limb(shoulder, elbow, 4.5, 4, robe);
  c.Limb(elbow, hand, 4, 3.5, robe);
  c.Disc(hand, 3.5, SKIN);
  if (who == Figure::WOMAN) {
    // The head covered by the scarf.
    c.Disc(headCentre, head + 1.5, robe);
    // The face disc is moved 3 pixels forward, at right angles to the torso, and is 5 pixels
    // smaller in radius than the scarf, so a rim of scarf shows around it.
    c.Disc(Add(headCentre, Dir(p.torso + 90), 3), head - 3.5, SKIN);
  } else {
    c.Disc(headCentre, head, SKIN);
    // A cap on top; it slides round when the head turns for the greeting.
    const Vec top = Add(headCentre, Dir(p.torso + 75 * p.headTurn), head - 3);
    c.Disc(top, head - 3, CAP);
  }
}

// Renders the frame numbered index into out, which must hold sizeof Canvas::px bytes.
void Frame(int index, uint8_t* out) {
  Canvas c;
  std::memset(c.px, BACKGROUND, sizeof c.px);
  // The prayer mat.
  for (int y = GROUND; y < GROUND + 5 && y < SIDE; ++y)
    for (int x = 6; x < SIDE - 6; ++x)
      c.px[y * PANIM_STRIDE + x] = (y == GROUND || x == 6 || x == SIDE - 7) ? MAT_EDGE : MAT;

  Figure who = Figure::MAIN;
  Pose p = STAND;
  // The index picks a sequence and blends by position within it. 0-4 go from STAND to KNEEL, 5-9
  // from STAND to BOW, 10-17 from SIT to PROSTRATE, and 18-24 from STAND to RAISED. Index 7, for
  // example, is halfway to BOW.
  if (index <= 4) {
    p = Mix(STAND, KNEEL, index / 4.0);
  } else if (index <= 9) {
    p = Mix(STAND, BOW, (index - 5) / 4.0);
  } else if (index <= 17) {
    p = Mix(SIT, PROSTRATE, (index - 10) / 7.0);
  } else if (index <= 24) {
    p = Mix(STAND, RAISED, (index - 18) / 6.0);
  } else if (index <= 33) {
    // Indices 25-33 are still poses, three for each robe colour. Index 29 is sides[4], the SHARED
    // figure sitting, with its forearm raised by the line below.
    static const Pose sides[9] = {STAND, FOLDED, SIT, PROSTRATE, SIT, SIT, STAND, FOLDED, SIT};
    static const Figure whom[9] = {Figure::MAN,    Figure::MAN,    Figure::MAN,
                                   Figure::SHARED, Figure::SHARED, Figure::SHARED,
                                   Figure::WOMAN,  Figure::WOMAN,  Figure::WOMAN};
    p = sides[index - 25];
    who = whom[index - 25];
    if (index == 29) p.foreArm = 75;  // the finger raised in the sitting
    if (index == 30) p.headTurn = -1;
  } else if (index <= 35) {
    p = SIT;
    p.headTurn = index == 34 ? 0.5 : 1;
  } else if (index <= 37) {
    p = SIT;
    if (index == 37) p.foreArm = 75;
  } else {
    p = SIT;
    p.headTurn = -std::fmin((index - 38) / 3.0, 1.0);
  }
  DrawFigure(c, p, who);
  std::memcpy(out, c.px, sizeof c.px);
}

int MakePanim(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: tarvacli make-panim OUTFILE [SHEET.ppm]\n");
    return 2;
  }
  // The buffer starts zero-filled. Each record begins with a 4-byte header giving the side as
  // width and then as height, low byte first, and the frame's pixels follow at rec + 4.
  std::vector<uint8_t> file(PANIM_FILE_SIZE);
  for (unsigned i = 0; i < PANIM_FRAME_COUNT; ++i) {
    uint8_t* rec = file.data() + i * PANIM_RECORD_SIZE;
    rec[0] = PANIM_FRAME_SIDE & 0xff;
    rec[1] = PANIM_FRAME_SIDE >> 8;
    rec[2] = PANIM_FRAME_SIDE & 0xff;
    rec[3] = PANIM_FRAME_SIDE >> 8;
    Frame(int(i), rec + 4);
  }
  // What the program will read back.
  static AnimationFrames check;
  if (ReadAnimationFrames(file.data(), file.size(), &check) != PANIM_OK) {
    std::fprintf(stderr, "tarvacli: the frames do not read back\n");
    return 1;
  }
  std::FILE* f = std::fopen(argv[1], "wb");
  // A short write is treated the same as a failed open.
  if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size()) {
    std::fprintf(stderr, "tarvacli: cannot write %s\n", argv[1]);
    if (f) std::fclose(f);
    return 1;
  }
  // A failed close returns 1 with no message.
  if (std::fclose(f) != 0) return 1;
  if (argc == 3) {
    // A contact sheet of all frames, 11 by 4, in the palette's colours.
    const int cols = 11, rows = 4, w = cols * SIDE, h = rows * SIDE;
    std::FILE* s = std::fopen(argv[2], "wb");
    // By this point OUTFILE is already written; only the sheet is missing.
    if (!s) return 1;
    std::fprintf(s, "P6\n%d %d\n255\n", w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int i = (y / SIDE) * cols + x / SIDE;
        const uint8_t v = check.pixels[i][(y % SIDE) * PANIM_STRIDE + x % SIDE];
        std::fwrite(animationPaletteRgb[v], 1, 3, s);
      }
    std::fclose(s);
  }
  return 0;
}

}  // namespace

TARVACLI_COMMAND(makePanimCommand, "make-panim", "OUTFILE [SHEET.ppm]  (the animation frames)",
                 MakePanim);
