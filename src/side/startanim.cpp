/*
 * Builds and paints the start animation: a turning earth with drifting clouds, twinkling stars,
 * passing rocks, and one big rock that bursts short of the earth before the picture fades to
 * black. PrepareStartScene does the costly work once, making the maps, per-pixel earth lists,
 * stars, rocks, fragments and sparks from a fixed-seed generator. RenderStartFrame then paints any
 * frame from the scene alone, so frames need not be drawn in order. StartFrameAt turns elapsed
 * time into a frame number. Pixels are three bytes each, in the order Canvas::Add names b, g, r.
 */
#include "side/startanim.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
// Sunlight from the upper left, in front: x right, y down, z towards the eye.
constexpr float kLightX = -0.55f, kLightY = -0.45f, kLightZ = 0.70f;
// Fractal heights at or above this are land; heights below it are water.
constexpr float kLandLevel = 0.53f;
// Columns the ground map shifts per frame, so frame f is shifted 2f columns modulo the map width.
constexpr int kTurnPerFrame = 2;   // map columns
constexpr int kCloudPerFrame = 3;  // clouds drift a little faster than the ground
// Frames over which the picture fades to black at the end; see RenderStartFrame.
constexpr int kFadeFrames = 6;
constexpr float kMapWidth = EARTH_MAP_WIDTH, kMapHeight = EARTH_MAP_HEIGHT;
constexpr float kBlastFrame = START_BLAST_FRAME;

// A small generator of our own, so every platform draws the same scene.
struct Random {
  uint32_t state;
  // A linear congruential step. The low bits of such a generator repeat quickly, so only the top
  // 24 bits are returned.
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  // The low 16 bits of Next scaled to 0..1, both ends included.
  float Unit() { return static_cast<float>(Next() & 0xFFFF) / 65535.0f; }
  float Range(float low, float high) { return low + (high - low) * Unit(); }
};

// Mixes the lattice coordinates and seed by multiplies and shifts, so the same inputs always give
// the same value.
uint32_t Hash(int x, int y, int z, uint32_t seed) {
  uint32_t h = seed ^ static_cast<uint32_t>(x) * 0x8DA6B343u ^
               static_cast<uint32_t>(y) * 0xD8163841u ^ static_cast<uint32_t>(z) * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}

// Smoothstep, 3t² - 2t³, has slope zero at 0 and 1, so neighbouring lattice cells meet without
// creases. For example, 0.25 gives 0.15625.
float Smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise on a 3-D lattice: sampling it on the sphere gives a map
// without a seam at the date line or a pinch at the poles.
float Noise(float x, float y, float z, uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
  const float tx = Smooth(x - fx), ty = Smooth(y - fy), tz = Smooth(z - fz);
  float corner[8];
  // The bits of corner i pick its neighbour: bit 0 for x, bit 1 for y and bit 2 for z. Each corner
  // value lies in 0..1.
  for (int i = 0; i < 8; ++i)
    corner[i] =
        static_cast<float>(Hash(ix + (i & 1), iy + ((i >> 1) & 1), iz + (i >> 2), seed) & 0xFFFF) /
        65535.0f;
  // Blending along x, then y, then z keeps the result between the smallest and largest corner
  // value.
  const float x0 = corner[0] + (corner[1] - corner[0]) * tx;
  const float x1 = corner[2] + (corner[3] - corner[2]) * tx;
  const float x2 = corner[4] + (corner[5] - corner[4]) * tx;
  const float x3 = corner[6] + (corner[7] - corner[6]) * tx;
  const float y0 = x0 + (x1 - x0) * ty;
  const float y1 = x2 + (x3 - x2) * ty;
  return y0 + (y1 - y0) * tz;
}

float Fractal(float x, float y, float z, uint32_t seed, int octaves) {
  float sum = 0, weight = 1, total = 0;
  for (int o = 0; o < octaves; ++o) {
    // Each octave uses its own seed, a frequency 2.03 times higher and half the weight. Dividing
    // by the weight total keeps the result in 0..1; for example, five octaves total 1.9375.
    sum += Noise(x, y, z, seed + o) * weight;
    total += weight;
    x *= 2.03f;
    y *= 2.03f;
    z *= 2.03f;
    weight *= 0.5f;
  }
  return sum / total;
}

// Clamps, then truncates, so 255.9 gives 255 and -3 gives 0.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f)); }

void Mix(const uint8_t a[3], const uint8_t b[3], float t, uint8_t* out) {
  // Reads a[i] and b[i] before writing out[i], so out may be a, as the ice blend below uses.
  for (int i = 0; i < 3; ++i) out[i] = Byte(a[i] + (b[i] - a[i]) * std::clamp(t, 0.0f, 1.0f));
}

void MakeMaps(StartScene* s) {
  s->earthMap.assign(EARTH_MAP_WIDTH * EARTH_MAP_HEIGHT * 3, 0);
  s->cloudMap.assign(EARTH_MAP_WIDTH * EARTH_MAP_HEIGHT, 0);
  static const uint8_t deep[3] = {110, 40, 8}, shallow[3] = {185, 120, 35};
  static const uint8_t green[3] = {45, 135, 55}, brown[3] = {70, 100, 122};
  static const uint8_t rock[3] = {140, 150, 160}, ice[3] = {240, 240, 235};
  for (int v = 0; v < EARTH_MAP_HEIGHT; ++v) {
    // Row centres run from near +π/2 at the top row to near -π/2 at the bottom; columns run from
    // -π to π.
    const float lat = kPi / 2 - (v + 0.5f) * kPi / kMapHeight;
    for (int u = 0; u < EARTH_MAP_WIDTH; ++u) {
      const float lon = (u + 0.5f) * 2 * kPi / kMapWidth - kPi;
      const float px = std::cos(lat) * std::cos(lon), py = std::sin(lat);
      const float pz = std::cos(lat) * std::sin(lon);
      // Heights come from the point on the unit sphere, not from u and v, so the left and right
      // map edges match.
      const float e = Fractal(px * 2.2f, py * 2.2f, pz * 2.2f, 17, 5);
      uint8_t* out = &s->earthMap[(v * EARTH_MAP_WIDTH + u) * 3];
      if (e < kLandLevel) {
        // Water takes the shallow colour at the shore and reaches deep once e is 0.125 below
        // kLandLevel, that is 0.405 or lower.
        Mix(deep, shallow, 1 - (kLandLevel - e) * 8, out);
      } else {
        // h runs from 0 to 1 over the 0.18 above kLandLevel. It blends green to brown up to 0.6,
        // then brown to rock, which it reaches at e = 0.71.
        const float h = (e - kLandLevel) / 0.18f;
        if (h < 0.6f)
          Mix(green, brown, h / 0.6f, out);
        else
          Mix(brown, rock, (h - 0.6f) / 0.4f, out);
      }
      // Higher ground lowers the ice line, and the blend is full once polar passes 1.22 by 1/12.
      const float polar = std::fabs(lat) + (e - 0.5f) * 0.6f;
      if (polar > 1.22f) Mix(out, ice, (polar - 1.22f) * 12, out);
      const float c = Fractal(px * 3.5f, py * 5.0f, pz * 3.5f, 91, 4);
      // Cover is 0 below 0.55 and full from about 0.79 up. The larger y scale makes cover change
      // faster north to south than east to west.
      s->cloudMap[v * EARTH_MAP_WIDTH + u] = Byte((c - 0.55f) * 5 * 210);
    }
  }
}

// Works out once, for every pixel near the earth, either its halo strength or the map cell and
// light it shows, so frames need no trigonometry for the earth.
void MakeEarth(StartScene* s) {
  const float r = static_cast<float>(s->earthRadius);
  // The halo reaches 12 % of the radius beyond the edge.
  const float reach = r * 1.12f;
  const int x0 = std::max(0, static_cast<int>(s->earthX - reach));
  const int x1 = std::min(s->width - 1, static_cast<int>(s->earthX + reach));
  const int y0 = std::max(0, static_cast<int>(s->earthY - reach));
  const int y1 = std::min(s->height - 1, static_cast<int>(s->earthY + reach));
  // The axis leans to the right and towards the eye, so the north shows.
  const float tilt = 0.40f, nod = 0.35f;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float dx = x + 0.5f - s->earthX, dy = y + 0.5f - s->earthY;
      const float d = std::sqrt(dx * dx + dy * dy);
      const auto px = static_cast<uint16_t>(x), py = static_cast<uint16_t>(y);
      if (d >= r) {
        if (d < reach) {
          // fall runs from 1 at the edge to 0 at reach and is squared; lit is 1 towards the light
          // and 0.35 on the far side.
          const float fall = 1 - (d - r) / (reach - r);
          const float lit = 0.35f + 0.65f * std::max(0.0f, (dx * kLightX + dy * kLightY) / d);
          s->halo.push_back({px, py, Byte(255 * fall * fall * lit)});
        }
        continue;
      }
      const float nx = dx / r, nyUp = -dy / r;
      // Depth of the sphere's surface towards the eye at this pixel.
      const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - nyUp * nyUp));
      // Uses y down (dy / r) to match the light's axes, while the rotation below uses nyUp.
      const float lambert = std::max(0.0f, nx * kLightX + (dy / r) * kLightY + nz * kLightZ);
      // Turning by tilt in the picture plane, then by nod about the x axis, gives the point in the
      // globe's own frame, where by is the sine of latitude.
      const float ax = nx * std::cos(tilt) - nyUp * std::sin(tilt);
      const float ay = nx * std::sin(tilt) + nyUp * std::cos(tilt);
      const float by = ay * std::cos(nod) - nz * std::sin(nod);
      const float bz = ay * std::sin(nod) + nz * std::cos(nod);
      const float lat = std::asin(std::clamp(by, -1.0f, 1.0f));
      const float lon = std::atan2(ax, bz);
      StartTexel t;
      t.x = px;
      t.y = py;
      t.u = static_cast<uint16_t>(std::clamp(static_cast<int>((lon + kPi) / (2 * kPi) * kMapWidth),
                                             0, EARTH_MAP_WIDTH - 1));
      // Column and row in the maps, clamped so rounding at ±π or at the poles stays inside.
      t.v = static_cast<uint8_t>(std::clamp(static_cast<int>((kPi / 2 - lat) / kPi * kMapHeight), 0,
                                            EARTH_MAP_HEIGHT - 1));
      // Never fully black: the dark side keeps 22 of 255.
      t.light = Byte(22 + 233 * lambert);
      s->disc.push_back(t);
    }
  }
}

// Draws from random in a fixed order: spin, turn, three lumps with their phases, then tint.
// Changing that order or count changes every value drawn after it.
void MakeRock(StartRock* rock, Random* random, float x, float y, float dx, float dy, float radius) {
  rock->x = x;
  rock->y = y;
  rock->dx = dx;
  rock->dy = dy;
  rock->radius = radius;
  rock->spin = random->Range(0, 2 * kPi);
  rock->turn = random->Range(-0.12f, 0.12f);
  for (int k = 0; k < 3; ++k) {
    // Higher lobes get smaller bumps, at most 0.16, 0.08 and about 0.053 of the radius.
    rock->lump[k] = random->Range(0.04f, 0.16f) / (k + 1);
    rock->lumpPhase[k] = random->Range(0, 2 * kPi);
  }
  rock->tint = static_cast<uint8_t>(random->Next() & 1);
}

// What a frame is drawn into, with every write held inside it.
struct Canvas {
  uint8_t* pixels;
  int stride;
  int width, height;
  // No bounds check; every caller here passes points inside width and height.
  uint8_t* At(int x, int y) const { return pixels + static_cast<size_t>(y) * stride + x * 3; }
  // Adds with saturation at 255 and drops points outside the canvas, so glows near an edge need no
  // clipping.
  void Add(int x, int y, int b, int g, int r) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = At(x, y);
    p[0] = static_cast<uint8_t>(std::min(255, p[0] + b));
    p[1] = static_cast<uint8_t>(std::min(255, p[1] + g));
    p[2] = static_cast<uint8_t>(std::min(255, p[2] + r));
  }
};

struct Box {
  int x0, y0, x1, y1;  // inclusive; empty when x0 > x1 or y0 > y1
};

// A square reaching reach from the point, clipped to the canvas; it is empty when the point lies
// far outside.
Box Around(const Canvas& c, float x, float y, float reach) {
  Box b;
  b.x0 = std::max(0, static_cast<int>(std::floor(x - reach)));
  b.y0 = std::max(0, static_cast<int>(std::floor(y - reach)));
  b.x1 = std::min(c.width - 1, static_cast<int>(std::ceil(x + reach)));
  b.y1 = std::min(c.height - 1, static_cast<int>(std::ceil(y + reach)));
  return b;
}

void DrawRock(const Canvas& c, const StartRock& rock, float cx, float cy, float angle) {
  // The farthest the outline can reach, with all three lumps at their peak; pixels beyond it are
  // skipped before any atan2.
  const float most = rock.radius * (1 + rock.lump[0] + rock.lump[1] + rock.lump[2]);
  if (most <= 0) return;
  const Box b = Around(c, cx, cy, most);
  const float cosA = std::cos(angle), sinA = std::sin(angle);
  static const uint8_t grey[3] = {112, 116, 120}, brown[3] = {70, 98, 128};
  const uint8_t* base = rock.tint ? brown : grey;
  for (int y = b.y0; y <= b.y1; ++y) {
    for (int x = b.x0; x <= b.x1; ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
      const float d2 = dx * dx + dy * dy;
      if (d2 > most * most) continue;
      // In the rock's own turning frame, so its outline and pits turn with it.
      const float rx = dx * cosA + dy * sinA, ry = dy * cosA - dx * sinA;
      const float theta = std::atan2(ry, rx);
      // Three, five and seven bumps around the rim give an uneven outline.
      const float edge = rock.radius * (1 + rock.lump[0] * std::sin(3 * theta + rock.lumpPhase[0]) +
                                        rock.lump[1] * std::sin(5 * theta + rock.lumpPhase[1]) +
                                        rock.lump[2] * std::sin(7 * theta + rock.lumpPhase[2]));
      const float d = std::sqrt(d2);
      if (d >= edge) continue;
      // The normal is taken as if the rock were a sphere with this angle's radius, so each lobe is
      // shaded round.
      const float nx = dx / edge, ny = dy / edge;
      const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
      const float lambert = std::max(0.0f, nx * kLightX + ny * kLightY + nz * kLightZ);
      // Pit cells are a fifth of the radius wide in the rock's frame, so each rock gets about the
      // same number of pits whatever its size.
      const float cell = 5.0f / rock.radius;
      // A hashed darkening of 0 to 47 per cell, scaled by shade so pits fade in shadow.
      const int pit = static_cast<int>(Hash(static_cast<int>(std::floor(rx * cell)),
                                            static_cast<int>(std::floor(ry * cell)), 0, 7) &
                                       47);
      const float shade = 0.12f + 0.88f * lambert;
      uint8_t* p = c.At(x, y);
      // Overwrites rather than adds, so a rock hides what lies behind it.
      for (int i = 0; i < 3; ++i) p[i] = Byte(base[i] * shade - pit * shade);
    }
  }
}

void DrawStars(const Canvas& c, const StartScene& s, int frame) {
  for (const StartStar& star : s.stars) {
    // Brightness varies between 0.72 and 1 of full. Phase times 0.0246 spans about one cycle over
    // 0..255, so stars twinkle out of step.
    const float twinkle = 0.72f + 0.28f * std::sin(frame * 0.35f + star.phase * 0.0246f);
    const uint8_t b = Byte(star.brightness * twinkle);
    uint8_t* p = c.At(star.x, star.y);
    p[0] = b;
    p[1] = b;
    p[2] = static_cast<uint8_t>(b * 7 / 8);
  }
}

void DrawEarth(const Canvas& c, const StartScene& s, int frame) {
  // The halo is added on top of the stars beneath it, while the disc below overwrites its pixels.
  for (const StartGlow& g : s.halo)
    c.Add(g.x, g.y, g.strength * 9 / 10, g.strength / 2, g.strength / 5);
  const int turn = (frame * kTurnPerFrame) % EARTH_MAP_WIDTH;
  const int drift = (frame * kCloudPerFrame) % EARTH_MAP_WIDTH;
  for (const StartTexel& t : s.disc) {
    const int row = t.v * EARTH_MAP_WIDTH;
    // Adding the width before subtracting keeps the index non-negative.
    const int u = (t.u + EARTH_MAP_WIDTH - turn) % EARTH_MAP_WIDTH;
    const int cu = (t.u + EARTH_MAP_WIDTH - drift) % EARTH_MAP_WIDTH;
    const uint8_t* ground = &s.earthMap[(row + u) * 3];
    const int cloud = s.cloudMap[row + cu];
    uint8_t* p = c.At(t.x, t.y);
    for (int i = 0; i < 3; ++i) {
      // Cloud cover pulls each byte towards 250, and the precomputed light then scales it. For
      // example, ground 100, cloud 255 and light 128 give 250 * 128 / 255 = 125.
      const int lit = ground[i] + (250 - ground[i]) * cloud / 255;
      p[i] = static_cast<uint8_t>(lit * t.light / 255);
    }
  }
}

// The burst: a flash, a fireball that swells and cools, a ring running out,
// sparks and the pieces of the rock flying apart.
void DrawBlast(const Canvas& c, const StartScene& s, int age) {
  const float side = static_cast<float>(std::min(s.width, s.height));
  if (age < 4) {
    // Ages 0 to 3 add 144, 108, 72 and 36 across the whole canvas.
    const int flash = (4 - age) * 36;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) c.Add(x, y, flash * 4 / 5, flash * 9 / 10, flash);
  }
  for (const StartRock& piece : s.fragments)
    DrawRock(c, piece, s.blastX + piece.dx * age, s.blastY + piece.dy * age,
             piece.spin + piece.turn * age);

  // fire fades from 1 to 0 over 34 frames, while ball grows from 0.03 towards 0.19 of side,
  // fastest at first.
  const float fire = std::max(0.0f, 1 - age / 34.0f);
  const float ball = side * (0.03f + 0.16f * (1 - std::exp(-age / 5.0f)));
  if (fire > 0 && ball > 0) {
    const Box b = Around(c, s.blastX, s.blastY, ball * 1.15f);
    for (int y = b.y0; y <= b.y1; ++y) {
      for (int x = b.x0; x <= b.x1; ++x) {
        const float dx = x + 0.5f - s.blastX, dy = y + 0.5f - s.blastY;
        const float theta = std::atan2(dy, dx);
        const float edge = ball * (1 + 0.09f * std::sin(7 * theta + age * 0.6f) +
                                   0.05f * std::sin(13 * theta - age * 0.9f));
        const float t = std::sqrt(dx * dx + dy * dy) / edge;
        if (t >= 1) continue;
        // heat is 1 at the centre and falls to 0 at the edge, scaled by fire.
        const float heat = (1 - t * t) * fire;
        // White at the core, then yellow, orange and red towards the edge.
        c.Add(x, y, static_cast<int>(255 * std::max(0.0f, heat - 0.55f) * 2.2f),
              static_cast<int>(255 * std::min(1.0f, heat * 1.4f) * 0.85f),
              static_cast<int>(255 * std::min(1.0f, heat * 2.5f)));
      }
    }
  }

  if (age < 30) {
    // The ring starts at 0.05 of side and widens by 0.013 of side per frame, fading from 190 to 0
    // over 30 frames.
    const float ring = side * (0.05f + 0.013f * age);
    const float width = std::max(1.0f, side * 0.012f);
    const float strength = 190 * (1 - age / 30.0f);
    const Box b = Around(c, s.blastX, s.blastY, ring + width);
    for (int y = b.y0; y <= b.y1; ++y) {
      for (int x = b.x0; x <= b.x1; ++x) {
        const float dx = x + 0.5f - s.blastX, dy = y + 0.5f - s.blastY;
        // off is the distance from the ring's circle in ring widths; only pixels within one width
        // are lit.
        const float off = std::fabs(std::sqrt(dx * dx + dy * dy) - ring) / width;
        if (off >= 1) continue;
        const int v = static_cast<int>(strength * (1 - off));
        c.Add(x, y, v, v * 9 / 10, v * 3 / 4);
      }
    }
  }

  const int dot = std::max(1, static_cast<int>(side / 220));
  for (const StartSpark& spark : s.sparks) {
    // Hotter sparks last longer, from 18 frames up to 43.5 at heat 255.
    const float life = 18 + spark.heat / 10.0f;
    if (age >= life) continue;
    const float glow = 1 - age / life;
    // Sparks slow down: at age 40 they have travelled 26.7 steps of their speed rather than 40.
    const float travel = age * (1 - age / 120.0f);
    const int x = static_cast<int>(s.blastX + spark.dx * travel);
    const int y = static_cast<int>(s.blastY + spark.dy * travel);
    const int r = static_cast<int>(255 * glow), g = static_cast<int>((120 + spark.heat / 2) * glow);
    // Each spark is a square dot pixels wide, with dot = side / 220 but at least 1.
    for (int j = 0; j < dot; ++j)
      for (int i = 0; i < dot; ++i) c.Add(x + i, y + j, g / 4, g, r);
  }
}

}  // namespace

// Resets scene first, so a false return for sides outside 1..START_MAX_SIDE leaves it empty.
bool PrepareStartScene(StartScene* scene, int width, int height) {
  *scene = StartScene{};
  if (width < 1 || height < 1 || width > START_MAX_SIDE || height > START_MAX_SIDE) return false;
  StartScene& s = *scene;
  s.width = width;
  s.height = height;
  const float side = static_cast<float>(std::min(width, height));
  s.earthX = width / 2;
  // The earth sits slightly below the middle, with a radius of 30 % of the smaller side and at
  // least 1.
  s.earthY = height * 54 / 100;
  s.earthRadius = std::max(1, static_cast<int>(side * 0.30f));
  MakeMaps(&s);
  MakeEarth(&s);

  // A fixed seed makes every run draw the same scene; draws come in the order stars, rocks,
  // fragments, sparks.
  Random random{20240607};
  // One star per 700 pixels plus one, at most 2000; for example, 640 by 480 gives 439.
  const int starCount = std::min(2000, width * height / 700 + 1);
  for (int i = 0; i < starCount; ++i) {
    StartStar star;
    star.x = static_cast<uint16_t>(random.Next() % static_cast<uint32_t>(width));
    star.y = static_cast<uint16_t>(random.Next() % static_cast<uint32_t>(height));
    star.brightness = static_cast<uint8_t>(70 + random.Next() % 186);
    star.phase = static_cast<uint8_t>(random.Next());
    s.stars.push_back(star);
  }

  // The big rock comes from the upper right and bursts short of the earth.
  const float ux = 0.72f, uy = -0.69f;
  // The blast point lies 1.6 radii from the earth's centre along (ux, uy).
  s.blastX = s.earthX + ux * s.earthRadius * 1.6f;
  s.blastY = s.earthY + uy * s.earthRadius * 1.6f;
  const float startX = s.blastX + ux * side * 0.9f, startY = s.blastY + uy * side * 0.9f;
  // The rock starts 0.9 of side beyond the blast point, with a per-frame step chosen so it reaches
  // that point exactly at kBlastFrame.
  MakeRock(&s.rocks[0], &random, startX, startY, (s.blastX - startX) / kBlastFrame,
           (s.blastY - startY) / kBlastFrame, side * 0.07f);
  // The others pass by: start and speed as parts of the frame, and size.
  static const float passers[START_ROCKS - 1][5] = {
      {-0.10f, 0.15f, 0.014f, 0.003f, 0.030f},  {1.10f, 0.85f, -0.016f, -0.002f, 0.025f},
      {0.18f, -0.10f, 0.004f, 0.012f, 0.020f},  {1.05f, 0.10f, -0.010f, 0.002f, 0.018f},
      {-0.05f, 0.95f, 0.012f, -0.004f, 0.022f},
  };
  // Rocks 1 to START_ROCKS - 1 take the rows in order and never burst.
  for (int i = 1; i < START_ROCKS; ++i) {
    const float* p = passers[i - 1];
    MakeRock(&s.rocks[i], &random, p[0] * width, p[1] * height, p[2] * side, p[3] * side,
             p[4] * side);
  }
  // Pieces fly mostly away from the earth.
  for (StartRock& piece : s.fragments) {
    const float angle = std::atan2(uy, ux) + random.Range(-1.9f, 1.9f);
    const float speed = side * random.Range(0.004f, 0.012f);
    // Fragments start at 0, 0 because DrawBlast adds the blast point; the line below makes them
    // turn three times as fast.
    MakeRock(&piece, &random, 0, 0, std::cos(angle) * speed, std::sin(angle) * speed,
             side * random.Range(0.008f, 0.02f));
    piece.turn *= 3;
  }
  for (StartSpark& spark : s.sparks) {
    const float angle = random.Range(0, 2 * kPi);
    const float speed = side * random.Range(0.004f, 0.02f);
    spark.dx = std::cos(angle) * speed;
    spark.dy = std::sin(angle) * speed;
    // The low byte of a draw, 0..255, which sets the spark's life and colour in DrawBlast.
    spark.heat = static_cast<uint8_t>(random.Next());
  }
  return true;
}

void RenderStartFrame(const StartScene& s, int frame, uint8_t* pixels, int stride) {
  // Nothing is written when a buffer row is too short for width pixels.
  if (s.width < 1 || s.height < 1 || !pixels || stride < 3 * s.width) return;
  // Frames outside 0..START_FRAMES - 1 draw as the nearest end.
  frame = std::clamp(frame, 0, START_FRAMES - 1);
  const Canvas c{pixels, stride, s.width, s.height};
  for (int y = 0; y < s.height; ++y) {
    uint8_t* row = c.At(0, y);
    for (int x = 0; x < s.width; ++x) {
      // Every frame starts from a flat near-black fill, so no earlier frame shows through.
      row[x * 3] = 10;
      row[x * 3 + 1] = 3;
      row[x * 3 + 2] = 1;
    }
  }
  // The drawing order sets what covers what: stars, earth, rocks, then the blast on top.
  DrawStars(c, s, frame);
  DrawEarth(c, s, frame);
  for (int i = 0; i < START_ROCKS; ++i) {
    // The big rock is gone from the burst frame on, and its pieces take over in DrawBlast.
    if (i == 0 && frame >= START_BLAST_FRAME) continue;
    const StartRock& rock = s.rocks[i];
    DrawRock(c, rock, rock.x + rock.dx * frame, rock.y + rock.dy * frame,
             rock.spin + rock.turn * frame);
  }
  if (frame >= START_BLAST_FRAME) DrawBlast(c, s, frame - START_BLAST_FRAME);
  const int left = START_FRAMES - frame;
  // With left frames remaining and left at most 6, each byte is scaled by (left - 1) / 6: 5/6 at
  // left 6, and black on the last frame.
  if (left <= kFadeFrames) {
    for (int y = 0; y < s.height; ++y) {
      uint8_t* row = c.At(0, y);
      for (int x = 0; x < s.width * 3; ++x)
        row[x] = static_cast<uint8_t>(row[x] * (left - 1) / kFadeFrames);
    }
  }
}

// Elapsed milliseconds to a frame number. At or past the whole length it returns START_FRAMES, one
// past the last frame, which RenderStartFrame clamps.
int StartFrameAt(uint32_t elapsedMs) {
  const uint32_t frame = elapsedMs / START_FRAME_MS;
  return frame >= START_FRAMES ? START_FRAMES : static_cast<int>(frame);
}
