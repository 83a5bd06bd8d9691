// The start-up animation's pictures: the earth turning in space, asteroids
// passing by, one of them bursting before it reaches the earth. Drawn by
// software into plain 24-bit pixel rows, so the same frames come out on any
// platform and in tests.
#pragma once

#include <cstdint>
#include <vector>

enum : int {
  START_FRAME_MS = 33,
  START_FRAMES = 96,       // a little over three seconds
  START_BLAST_FRAME = 50,  // the big rock bursts
  START_TITLE_FRAME = 62,  // the window may write the program's name from here on
  START_MAX_SIDE = 4096,
  START_ROCKS = 6,
  START_FRAGMENTS = 10,
  START_SPARKS = 60,
  EARTH_MAP_WIDTH = 512,   // longitude
  EARTH_MAP_HEIGHT = 256,  // latitude
};

struct StartTexel {
  uint16_t x, y;
  uint16_t u;     // longitude column of the map, before turning
  uint8_t v;      // latitude row
  uint8_t light;  // 0-255, sunlight on that point of the sphere
};

struct StartGlow {
  uint16_t x, y;
  uint8_t strength;
};

struct StartStar {
  uint16_t x, y;
  uint8_t brightness;
  uint8_t phase;
};

// A lumpy rock moving in a straight line: position at frame f is
// (x + dx * f, y + dy * f), in pixels.
struct StartRock {
  float x, y, dx, dy;
  float radius;
  float spin, turn;  // angle at frame 0 and per frame
  float lump[3];     // strength of the 3rd, 5th and 7th harmonic of the outline
  float lumpPhase[3];
  uint8_t tint;  // 0 grey, 1 brown
};

struct StartSpark {
  float dx, dy;  // pixels per frame from the burst point
  uint8_t heat;  // 0-255: white-hot sparks stay bright longer
};

struct StartScene {
  int width = 0;
  int height = 0;
  int earthX = 0, earthY = 0, earthRadius = 0;
  float blastX = 0, blastY = 0;
  std::vector<uint8_t> earthMap;  // EARTH_MAP_WIDTH x EARTH_MAP_HEIGHT, blue green red
  std::vector<uint8_t> cloudMap;  // cover 0-255
  std::vector<StartTexel> disc;   // the earth's visible pixels
  std::vector<StartGlow> halo;    // the air around it
  std::vector<StartStar> stars;
  StartRock rocks[START_ROCKS];  // rock 0 bursts
  StartRock fragments[START_FRAGMENTS];
  StartSpark sparks[START_SPARKS];
};

// Builds the scene for a frame of width x height pixels (each 1 to
// START_MAX_SIDE); false, with the scene emptied, for any other size.
bool PrepareStartScene(StartScene* scene, int width, int height);

// Draws frame (held to 0 .. START_FRAMES - 1) into rows of blue, green and
// red bytes, the top row first, stride bytes apart (at least 3 * width).
// Only the first 3 * width bytes of each row are written.
void RenderStartFrame(const StartScene& scene, int frame, uint8_t* pixels, int stride);

// The frame to show elapsedMs after the start; START_FRAMES once it is over.
int StartFrameAt(uint32_t elapsedMs);
