/*
 * Loads the praying-animation frames, composes them onto a drawing surface and steps a state
 * machine through one prayer. LoadAnimationFrames reads panim.raw once into animationFrames, and
 * ReadAnimationFrames checks every frame header before it copies anything. ResetAnimation picks a
 * prayerList entry and ticks once; each later AnimationTick either spends hold or calls the
 * handler for prayingAnimation.state. That handler moves frame (the first figure), manFrame and
 * womanFrame and names the strings to show through textFirst and textCount. ComposeAnimation and
 * BuildAnimationText take those frame numbers and that string range as arguments.
 */
#include "prayer/panim.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "text/paths.h"

// Filled by LoadAnimationFrames: the path that failed to open, or the faulting frame's index,
// width and height.
const char animationOpenMessage[] = "Can't open praying animations: %s";
const char animationFrameMessage[] = "Error while loading praying animations = %d - %d, %d";
const char animationPaletteMessage[] = "Can't load palette from resource file!";
int animationLoadTried;

// Written only by ReadAnimationFrames; loaded is set only after every frame has been copied.
AnimationFrames animationFrames;

// The state of the first opening: entry 0 selected, nothing shown yet.
PrayingAnimation prayingAnimation = {.state = ANIM_INTENTION,
                                     .hold = 0,
                                     .frame = 0,
                                     .manFrame = 25,
                                     .womanFrame = 31,
                                     .rakatsLeft = 0,
                                     .prayer = 0,
                                     .secondSujud = 0,
                                     .textFirst = 0,
                                     .textCount = 0,
                                     .shownText = 0,
                                     .delayMs = 100,
                                     .timerRunning = 0,
                                     .paused = 0};

// 256 entries of three bytes each, which BuildAnimationPalette reads in index order.
const uint8_t animationPaletteRgb[256][3] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0xC0, 0xDC, 0xC0}, {0xA6, 0xCA, 0xF0}, {0x04, 0x04, 0x04}, {0x08, 0x08, 0x08},
    {0x0C, 0x0C, 0x0C}, {0x11, 0x11, 0x11}, {0x16, 0x16, 0x16}, {0x1C, 0x1C, 0x1C},
    {0x22, 0x22, 0x22}, {0x29, 0x29, 0x29}, {0x55, 0x55, 0x55}, {0x4D, 0x4D, 0x4D},
    {0x42, 0x42, 0x42}, {0x39, 0x39, 0x39}, {0xFF, 0x7C, 0x80}, {0xFF, 0x50, 0x50},
    {0xD6, 0x00, 0x93}, {0xCC, 0xEC, 0xFF}, {0xEF, 0xD6, 0xC6}, {0xE7, 0xE7, 0xD6},
    {0xAD, 0xA9, 0x90}, {0x33, 0x00, 0x00}, {0x66, 0x00, 0x00}, {0x99, 0x00, 0x00},
    {0xCC, 0x00, 0x00}, {0x00, 0x33, 0x00}, {0x33, 0x33, 0x00}, {0x66, 0x33, 0x00},
    {0x99, 0x33, 0x00}, {0xCC, 0x33, 0x00}, {0xFF, 0x33, 0x00}, {0x00, 0x66, 0x00},
    {0x00, 0x60, 0x00}, {0x00, 0x78, 0x00}, {0x00, 0x90, 0x00}, {0x00, 0xA8, 0x00},
    {0x00, 0xC0, 0x00}, {0x00, 0xD8, 0x00}, {0x00, 0xF0, 0x00}, {0x20, 0x50, 0x20},
    {0x28, 0x64, 0x28}, {0x30, 0x78, 0x30}, {0x38, 0x8C, 0x38}, {0x40, 0xA0, 0x40},
    {0x48, 0xB4, 0x48}, {0x50, 0xC8, 0x50}, {0x40, 0x50, 0x00}, {0x50, 0x64, 0x00},
    {0x60, 0x78, 0x00}, {0x70, 0x8C, 0x00}, {0x80, 0xA0, 0x00}, {0x90, 0xB4, 0x00},
    {0xA0, 0xC8, 0x00}, {0x60, 0x60, 0x20}, {0x78, 0x78, 0x28}, {0x90, 0x90, 0x30},
    {0xA8, 0xA8, 0x38}, {0xC0, 0xC0, 0x40}, {0xD8, 0xD8, 0x48}, {0xF0, 0xF0, 0x50},
    {0x70, 0x60, 0x00}, {0x8C, 0x78, 0x00}, {0xA8, 0x90, 0x00}, {0xC4, 0xA8, 0x00},
    {0xE0, 0xC0, 0x00}, {0xFC, 0xD8, 0x00}, {0x10, 0x50, 0x40}, {0x14, 0x64, 0x50},
    {0x18, 0x78, 0x60}, {0x1C, 0x8C, 0x70}, {0x20, 0xA0, 0x80}, {0x24, 0xB4, 0x90},
    {0x28, 0xC8, 0xA0}, {0x00, 0x30, 0x90}, {0x00, 0x38, 0xA8}, {0x00, 0x40, 0xC0},
    {0x00, 0x48, 0xD8}, {0x00, 0x50, 0xF0}, {0x00, 0x48, 0x90}, {0x00, 0x54, 0xA8},
    {0x00, 0x60, 0xC0}, {0x00, 0x6C, 0xD8}, {0x00, 0x78, 0xF0}, {0x00, 0x60, 0x90},
    {0x00, 0x70, 0xA8}, {0x00, 0x80, 0xC0}, {0x00, 0x90, 0xD8}, {0x00, 0xA0, 0xF0},
    {0x00, 0x78, 0x90}, {0x00, 0x8C, 0xA8}, {0x00, 0xA0, 0xC0}, {0x00, 0xB4, 0xD8},
    {0x00, 0xC8, 0xF0}, {0x00, 0x90, 0x90}, {0x00, 0xA8, 0xA8}, {0x00, 0xC0, 0xC0},
    {0x00, 0xD8, 0xD8}, {0x00, 0xF0, 0xF0}, {0x78, 0x00, 0x00}, {0x90, 0x00, 0x00},
    {0xA8, 0x00, 0x00}, {0xC0, 0x00, 0x00}, {0xD8, 0x00, 0x00}, {0xF0, 0x00, 0x00},
    {0x60, 0x40, 0x30}, {0x78, 0x50, 0x3C}, {0x90, 0x60, 0x48}, {0xA8, 0x70, 0x54},
    {0xC0, 0x80, 0x60}, {0xD8, 0x90, 0x6C}, {0x70, 0x50, 0x40}, {0x8C, 0x64, 0x50},
    {0xA8, 0x78, 0x60}, {0xC4, 0x8C, 0x70}, {0xE0, 0xA0, 0x80}, {0x54, 0x3C, 0x30},
    {0x70, 0x50, 0x40}, {0x8C, 0x64, 0x50}, {0xA8, 0x78, 0x60}, {0xC4, 0x8C, 0x70},
    {0x50, 0x30, 0x20}, {0x64, 0x3C, 0x28}, {0x78, 0x48, 0x30}, {0x8C, 0x54, 0x38},
    {0xA0, 0x60, 0x40}, {0xB4, 0x6C, 0x48}, {0xC8, 0x78, 0x50}, {0xDC, 0x84, 0x58},
    {0xF0, 0x90, 0x60}, {0x08, 0x38, 0x38}, {0x0C, 0x54, 0x54}, {0x10, 0x70, 0x70},
    {0x14, 0x8C, 0x8C}, {0x18, 0xA8, 0xA8}, {0x1C, 0xC4, 0xC4}, {0x20, 0xE0, 0xE0},
    {0x40, 0x40, 0x40}, {0x50, 0x50, 0x50}, {0x60, 0x60, 0x60}, {0x70, 0x70, 0x70},
    {0x80, 0x80, 0x80}, {0x90, 0x90, 0x90}, {0xA0, 0xA0, 0xA0}, {0xB0, 0xB0, 0xB0},
    {0xC0, 0xC0, 0xC0}, {0xD0, 0xD0, 0xD0}, {0xE0, 0xE0, 0xE0}, {0xF0, 0xF0, 0xF0},
    {0x3C, 0x3C, 0x50}, {0x48, 0x48, 0x60}, {0x54, 0x54, 0x70}, {0x60, 0x60, 0x80},
    {0x6C, 0x6C, 0x90}, {0x78, 0x78, 0xA0}, {0x84, 0x84, 0xB0}, {0x90, 0x90, 0xC0},
    {0x50, 0x20, 0x60}, {0x64, 0x28, 0x78}, {0x78, 0x30, 0x90}, {0x8C, 0x38, 0xA8},
    {0xA0, 0x40, 0xC0}, {0xB4, 0x48, 0xD8}, {0x50, 0x28, 0x78}, {0x60, 0x30, 0x90},
    {0x70, 0x38, 0xA8}, {0x80, 0x40, 0xC0}, {0x90, 0x48, 0xD8}, {0xA0, 0x50, 0xF0},
    {0x40, 0x50, 0x40}, {0x50, 0x64, 0x50}, {0x60, 0x78, 0x60}, {0x70, 0x8C, 0x70},
    {0x80, 0xA0, 0x80}, {0x90, 0xB4, 0x90}, {0xA0, 0xC8, 0xA0}, {0x50, 0x50, 0x3C},
    {0x60, 0x60, 0x48}, {0x70, 0x70, 0x54}, {0x80, 0x80, 0x60}, {0x90, 0x90, 0x6C},
    {0xA0, 0xA0, 0x78}, {0xB0, 0xB0, 0x84}, {0xC0, 0xC0, 0x90}, {0xD0, 0xD0, 0x9C},
    {0xE0, 0xE0, 0xA8}, {0x00, 0x00, 0x48}, {0x00, 0x00, 0x54}, {0x00, 0x00, 0x60},
    {0x00, 0x00, 0x6C}, {0x00, 0x00, 0x78}, {0x00, 0x00, 0x84}, {0x00, 0x00, 0x90},
    {0x00, 0x00, 0x9C}, {0x00, 0x00, 0xA8}, {0x00, 0x00, 0xB4}, {0xCC, 0x33, 0xFF},
    {0xFF, 0x33, 0xFF}, {0x00, 0x66, 0xFF}, {0x33, 0x66, 0xFF}, {0x66, 0x66, 0xCC},
    {0x99, 0x66, 0xFF}, {0xCC, 0x66, 0xFF}, {0xFF, 0x66, 0xCC}, {0x00, 0x99, 0xFF},
    {0x33, 0x99, 0xFF}, {0x66, 0x99, 0xFF}, {0x99, 0x99, 0xFF}, {0xCC, 0x99, 0xFF},
    {0xFF, 0x99, 0xFF}, {0x00, 0xCC, 0xFF}, {0x33, 0xCC, 0xFF}, {0x66, 0xCC, 0xFF},
    {0x99, 0xCC, 0xFF}, {0xCC, 0xCC, 0xFF}, {0xFF, 0xCC, 0xFF}, {0x33, 0xFF, 0xFF},
    {0x66, 0xFF, 0xCC}, {0x99, 0xFF, 0xFF}, {0xCC, 0xFF, 0xFF}, {0xFF, 0x66, 0x66},
    {0x66, 0xFF, 0x66}, {0xFF, 0xFF, 0x66}, {0x66, 0x66, 0xFF}, {0xFF, 0x66, 0xFF},
    {0x66, 0xFF, 0xFF}, {0xA5, 0x00, 0x21}, {0x5F, 0x5F, 0x5F}, {0x77, 0x77, 0x77},
    {0x86, 0x86, 0x86}, {0x96, 0x96, 0x96}, {0xCB, 0xCB, 0xCB}, {0xB2, 0xB2, 0xB2},
    {0xD7, 0xD7, 0xD7}, {0xDD, 0xDD, 0xDD}, {0xE3, 0xE3, 0xE3}, {0xEA, 0xEA, 0xEA},
    {0xF1, 0xF1, 0xF1}, {0xF8, 0xF8, 0xF8}, {0xFF, 0xFB, 0xF0}, {0xA0, 0xA0, 0xA4},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

// The index is the prayer number that the tick handlers test, and rakats seeds rakatsLeft in
// ResetAnimation.
const PrayerListEntry prayerList[PRAYER_LIST_COUNT] = {
    {"1) Fajr             2 rakats    obligatori            morning", 2},
    {"1) Fajr             2 rakats    non-obligatori     morning", 2},
    {"2) Zuhr           4 rakats    obligatori            afternoon", 4},
    {"2) Zuhr           4 rakats    non-obligatori     afternoon", 4},
    {"2) Zuhr           2 rakats    non-obligatori     afternoon", 2},
    {"3) Asr             4 rakats    obligatori            beetwen afternoon and evening", 4},
    {"3) Asr             4 rakats    non-obligatori     beetwen afternoon and evening", 4},
    {"4) Maghrib      3 rakats    obligatory          evening", 3},
    {"4) Maghrib      2 rakats    non-obligatory   evening", 2},
    {"5) Isha            4 rakats    obligatori           night", 4},
    {"5) Isha            4 rakats    non-obligatori    night", 4},
    // Witr is three rakats, the last prayed on its own after a greeting-less
    // sitting, as its text says.
    {"5) Isha-Witr     3 rakats    almost obligatori      night", 3},
};

namespace {

// Little-endian: bytes 0x40, 0x01 give 0x0140.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

// Each frame is two 16-bit little-endian sides followed by PANIM_PIXELS bytes. The first pass only
// checks sides and lengths, and at never passes size, so size - at cannot wrap. A side whose bytes
// are missing is reported as 0 in fault.
int ReadAnimationFrames(const uint8_t* data, size_t size, AnimationFrames* out,
                        AnimationFault* fault) {
  // Checked whole before anything is copied, so a damaged file changes nothing.
  size_t at = 0;
  for (unsigned i = 0; i < PANIM_FRAME_COUNT; ++i) {
    const unsigned width = size - at >= 2 ? Le16(data + at) : 0;
    const unsigned height = size - at >= 4 ? Le16(data + at + 2) : 0;
    if (size - at < 4 || width != PANIM_FRAME_SIDE || height != PANIM_FRAME_SIDE ||
        size - at - 4 < PANIM_PIXELS) {
      if (fault) *fault = {int(i), int(width), int(height)};
      return PANIM_DAMAGED;
    }
    at += 4 + PANIM_PIXELS;
  }
  at = 0;
  for (unsigned i = 0; i < PANIM_FRAME_COUNT; ++i) {
    // The second pass skips each 4-byte header that the first pass has already checked.
    at += 4;
    std::memcpy(out->pixels[i], data + at, PANIM_PIXELS);
    at += PANIM_PIXELS;
  }
  out->loaded = 1;
  return PANIM_OK;
}

// Once loaded, later calls return at once. A failure shows a message to owner and leaves loaded at
// 0, so the next call tries the file again.
int LoadAnimationFrames(void* owner) {
  if (animationFrames.loaded) return PANIM_OK;
  char path[APP_PATH_SIZE];
  // A path too long for the buffer names no file we could open.
  if (!JoinPath(path, sizeof path, installDirectory, "panim.raw")) path[0] = '\0';
  std::FILE* f = path[0] ? std::fopen(path, "rb") : nullptr;
  char text[APP_PATH_SIZE + 64];
  if (!f) {
    std::snprintf(text, sizeof text, animationOpenMessage,
                  path[0] ? path : installDirectory);
    ShowMessage(owner, text, nullptr, RPT_ICONSTOP);
    return PANIM_NO_FILE;
  }
  // A whole file is all that is read; trailing bytes are not frames.
  std::vector<uint8_t> data(PANIM_FILE_SIZE);
  // A short file gives a smaller got, and ReadAnimationFrames then reports the frame that runs
  // out.
  const size_t got = std::fread(data.data(), 1, data.size(), f);
  std::fclose(f);
  AnimationFault fault = {};
  const int result = ReadAnimationFrames(data.data(), got, &animationFrames, &fault);
  if (result != PANIM_OK) {
    std::snprintf(text, sizeof text, animationFrameMessage, fault.frame, fault.width,
                  fault.height);
    ShowMessage(owner, text, nullptr, RPT_ICONSTOP);
  }
  return result;
}

// The three figures go at x 10, 340 and 540. A figure is skipped when the frames are not loaded or
// its number is out of range, and its width is cut at the surface's right edge.
void ComposeAnimation(uint8_t* surface, int frame, int manFrame, int womanFrame) {
  const int frames[3] = {frame, manFrame, womanFrame};
  const int xs[3] = {10, 340, 540};
  for (int k = 0; k < 3; ++k) {
    if (!animationFrames.loaded || frames[k] < 0 || frames[k] >= int(PANIM_FRAME_COUNT)) continue;
    const uint8_t* src = animationFrames.pixels[frames[k]];
    int width = int(PANIM_FRAME_SIDE);
    if (xs[k] + width > int(PANIM_SURFACE_WIDTH)) width = int(PANIM_SURFACE_WIDTH) - xs[k];
    for (unsigned r = 0; r + 1 < PANIM_FRAME_SIDE; ++r)
      std::memcpy(surface + r * PANIM_SURFACE_STRIDE + xs[k], src + r * PANIM_STRIDE, width);
  }
}

// Entry i takes bytes 6*i to 6*i+5: each channel's value followed by a zero byte.
void BuildAnimationPalette(uint8_t out[PANIM_PALETTE_BYTES]) {
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) {
      out[6 * i + 2 * c] = animationPaletteRgb[i][c];
      out[6 * i + 2 * c + 1] = 0;
    }
}

namespace {

// Only records the string range; nothing is looked up until BuildAnimationText runs.
void Show(int first, int count) {
  prayingAnimation.textFirst = first;
  prayingAnimation.textCount = count;
}

// Prayer 7 is prayerList's three-rakat Maghrib entry; the Witr entry also has three rakats.
bool MaghribLike(int prayer) { return prayer == 7 || prayer == PRAYER_WITR; }

// Handles its own hold: while hold lasts, each tick recounts the strings to show. After that,
// frame runs from 18 up to 24, and any frame outside that range restarts at 18.
void TickIntention(PrayingAnimation& a) {
  if (a.hold > 0) {
    --a.hold;
    // The facing and the intention: the words end at 9117, so two strings
    // show what three would.
    if (a.rakatsLeft == 1 && a.prayer == PRAYER_WITR)
      Show(9116, 2);
    else if (a.prayer == 0 || a.prayer == 2 || a.prayer == 5 || a.prayer == 7 || a.prayer == 9)
      Show(9115, 3);
    else
      Show(9117, 1);
    return;
  }
  // Example: from ResetAnimation's frame 0, the first move sets 18, and seven moves later 24 hands
  // over to Takbir with hold 10.
  if (a.frame < 18 || a.frame > 24) a.frame = 18;
  if (a.frame < 24) {
    ++a.frame;
  } else {
    a.hold = 10;
    a.state = ANIM_TAKBIR;
    a.manFrame = 25;
    a.womanFrame = 31;
    Show(9107, 1);
  }
}

// Plays 24 back down to 18, then enters Standing with hold 30.
void TickTakbir(PrayingAnimation& a) {
  if (a.frame < 18 || a.frame > 24) a.frame = 24;
  if (a.frame > 18) {
    --a.frame;
    return;
  }
  a.hold = 30;
  a.state = ANIM_STANDING;
  a.manFrame = 26;
  a.womanFrame = 32;
  // The opening words, the refuge and Al-Fatiha with a chapter; the last,
  // lone rakat of Witr has no opening words.
  if (a.rakatsLeft == 1 && a.prayer == PRAYER_WITR)
    Show(9109, 3);
  else
    Show(9108, 4);
}

// Runs 5 up to 9 and shows 9101 at frame 5; at 9 it sets hold 14 and enters Rising.
void TickStanding(PrayingAnimation& a) {
  if (a.frame < 5 || a.frame > 9) a.frame = 5;
  if (a.frame == 9) {
    a.hold = 14;
    a.state = ANIM_RISING;
    Show(9102, 1);
    return;
  }
  if (a.frame == 5) Show(9101, 1);
  ++a.frame;
}

// Runs 9 back down to 5, then sets frame 0 and hold 10 for GoingDown.
void TickRising(PrayingAnimation& a) {
  if (a.frame < 5 || a.frame > 9) a.frame = 9;
  if (a.frame == 5) {
    a.hold = 10;
    a.frame = 0;
    a.state = ANIM_GOING_DOWN;
    return;
  }
  if (a.frame == 6) Show(9103, 1);
  --a.frame;
}

// Runs 0 up to 4, then enters Prostration with no hold.
void TickGoingDown(PrayingAnimation& a) {
  if (a.frame < 0 || a.frame > 4) a.frame = 0;
  if (a.frame == 4) {
    a.state = ANIM_PROSTRATION;
    return;
  }
  if (a.frame == 0) Show(9107, 1);
  ++a.frame;
}

// An arriving frame outside 10 to 17, such as 4 from GoingDown, is set to 11 on the first
// prostration or 10 on the second. From there it counts up to 17, which enters Between with hold
// 10.
void TickProstration(PrayingAnimation& a) {
  if (a.frame >= 10 && a.frame <= 16) {
    ++a.frame;
  } else if (a.frame == 17) {
    a.hold = 10;
    a.state = ANIM_BETWEEN_PROSTRATIONS;
    a.manFrame = 28;
    a.womanFrame = 28;
    Show(9100, 1);
  } else {
    Show(9107, 1);
    a.frame = a.secondSujud == 1 ? 10 : 11;
  }
}

// Leads to FinalSitting when this is the last rakat, else to StandingUp; either way hold is 30 and
// count strings from 9112 are shown.
void ToSitting(PrayingAnimation& a, int count) {
  a.hold = 30;
  a.secondSujud = 0;
  a.manFrame = 27;
  a.womanFrame = 33;
  a.state = a.rakatsLeft == 1 ? ANIM_FINAL_SITTING : ANIM_STANDING_UP;
  Show(9112, count);
}

// Handles its own hold. Afterwards, frame walks down from 17; at 10 on the first pass it returns
// to Prostration with secondSujud set, and the second pass picks sitting or standing.
void TickBetween(PrayingAnimation& a) {
  if (a.hold > 0) {
    --a.hold;
    if (a.hold == 0) Show(9107, 1);
    return;
  }
  if (a.frame < 10 || a.frame > 17) {
    a.frame = 17;
    return;
  }
  // Four- and two-rakat prayers stand up after the second prostration when rakatsLeft is 4 or 2
  // and sit when it is 3 or 1. Three-rakat prayers stand when it is 3 and sit when it is 2 or 1.
  const int r = a.rakatsLeft, p = a.prayer, f = a.frame, d = a.secondSujud;
  const bool threeRakats = MaghribLike(p);
  if (r < 3 && threeRakats && f <= 10 && d == 1) {
    ToSitting(a, r == 1 ? 2 : 1);
  } else if ((r == 4 || r == 2) && !threeRakats && f <= 11 && d == 1) {
    a.secondSujud = 0;
    a.state = ANIM_STANDING_UP;
  } else if (r == 3 && threeRakats && f <= 11 && d == 1) {
    a.secondSujud = 0;
    a.state = ANIM_STANDING_UP;
  } else if ((r == 3 || r == 1) && !threeRakats && f > 10) {
    --a.frame;
  } else if ((r == 3 || r == 1) && !threeRakats && d == 1) {
    ToSitting(a, r == 3 && p != 6 && p != 10 ? 1 : 2);
  } else if (f < 11) {
    a.hold = 10;
    a.secondSujud = 1;
    a.state = ANIM_PROSTRATION;
  } else {
    --a.frame;
  }
}

// Handles its own hold: at 20 the side figures switch to frame 29. Afterwards frame steps from 4
// down to 0 (any other value restarts at 4), showing 9103 at frames 4 and 3.
void TickStandingUp(PrayingAnimation& a) {
  if (a.hold > 0) {
    --a.hold;
    if (a.hold == 20) a.manFrame = a.womanFrame = 29;
    return;
  }
  if (a.frame < 0 || a.frame > 4) a.frame = 4;
  if (a.frame >= 3) {
    Show(9103, 1);
    --a.frame;
    return;
  }
  if (a.frame >= 1) {
    --a.frame;
    return;
  }
  // Moves to the next rakat with hold 30; Witr's last rakat goes back to Intention instead of
  // Standing. Running out of rakats here ends in Finished.
  const int next = a.rakatsLeft - 1, p = a.prayer;
  if (next < 1) {
    a.rakatsLeft = 0;
    a.state = ANIM_FINISHED;
    a.hold = 0;
    a.manFrame = 26;
    a.womanFrame = 32;
    return;
  }
  a.hold = 30;
  a.rakatsLeft = next;
  a.state = next == 1 && p == PRAYER_WITR ? ANIM_INTENTION : ANIM_STANDING;
  a.manFrame = 26;
  a.womanFrame = 32;
  if (next == 2 && (p == 6 || p == 10)) {
    Show(9108, 4);
    return;
  }
  int count;
  if (next >= 3)
    count = 3;
  else if (p == 0 || p == 1 || p == 3 || p == 4 || p == 6 || p == 8 || p == 10 || p >= 11)
    count = 3;
  else if (p == 7)
    count = next == 2 ? 3 : 2;
  else
    count = 2;
  Show(9109, count);
}

// Handles its own hold. After the first wait the frame is set to 36, the next tick sets 37 with
// hold 14, and when that hold runs out it sets 36 and enters GreetingRight.
void TickFinalSitting(PrayingAnimation& a) {
  if (a.hold > 0) {
    --a.hold;
    if (a.hold == 20) {
      a.manFrame = a.womanFrame = 29;
    } else if (a.frame == 37 && a.hold == 0) {
      a.frame = 36;
      a.state = ANIM_GREETING_RIGHT;
    }
    return;
  }
  if (a.frame == 36) {
    a.frame = 37;
    a.hold = 14;
    Show(9104, 1);
  } else if (a.frame != 37) {
    a.frame = 36;
  }
}

// Arrives with frame 36, which restarts at 34 and becomes 35 in the same tick; hold 14 is then
// spent in GreetingLeft.
void TickGreetingRight(PrayingAnimation& a) {
  if (a.frame < 34 || a.frame > 35) a.frame = 34;
  if (a.frame == 34) {
    a.frame = 35;
    a.hold = 14;
    a.state = ANIM_GREETING_LEFT;
  }
}

// From 35 the frames go 36, 38, 39 (side figures 30, two strings from 9105), 40 and so on up to
// 43, which enters Ending.
void TickGreetingLeft(PrayingAnimation& a) {
  if (a.frame == 36) {
    a.frame = 38;
  } else if (a.frame == 37) {
    a.frame = 36;
  } else if (a.frame >= 43) {
    a.state = ANIM_ENDING;
  } else {
    ++a.frame;
    if (a.frame == 39) {
      a.manFrame = a.womanFrame = 30;
      Show(9105, 2);
    }
  }
}

// 43 jumps to 40, then steps down through 39 to 38, which sets frame 10 and Finished.
void TickEnding(PrayingAnimation& a) {
  if (a.frame >= 43) {
    a.frame = 40;
  } else if (a.frame == 38) {
    a.frame = 10;
    a.state = ANIM_FINISHED;
  } else {
    --a.frame;
  }
}

// States whose moves wait for hold to run out first.
bool Waits(int state) {
  // Intention, BetweenProstrations, StandingUp and FinalSitting count hold down in their own
  // handlers; GreetingRight and Ending ignore it.
  return state == ANIM_TAKBIR || state == ANIM_STANDING || state == ANIM_RISING ||
         state == ANIM_GOING_DOWN || state == ANIM_PROSTRATION || state == ANIM_GREETING_LEFT;
}

}  // namespace

// One step of the state machine: a waiting state spends one unit of hold, otherwise the state's
// handler moves the frames or changes state. Finished and unknown states do nothing.
void AnimationTick() {
  PrayingAnimation& a = prayingAnimation;
  if (Waits(a.state) && a.hold > 0) {
    --a.hold;
    return;
  }
  switch (a.state) {
    case ANIM_INTENTION:
      TickIntention(a);
      break;
    case ANIM_TAKBIR:
      TickTakbir(a);
      break;
    case ANIM_STANDING:
      TickStanding(a);
      break;
    case ANIM_RISING:
      TickRising(a);
      break;
    case ANIM_GOING_DOWN:
      TickGoingDown(a);
      break;
    case ANIM_PROSTRATION:
      TickProstration(a);
      break;
    case ANIM_BETWEEN_PROSTRATIONS:
      TickBetween(a);
      break;
    case ANIM_STANDING_UP:
      TickStandingUp(a);
      break;
    case ANIM_FINAL_SITTING:
      TickFinalSitting(a);
      break;
    case ANIM_GREETING_RIGHT:
      TickGreetingRight(a);
      break;
    case ANIM_GREETING_LEFT:
      TickGreetingLeft(a);
      break;
    case ANIM_ENDING:
      TickEnding(a);
      break;
    default:
      break;
  }
}

void ResetAnimation(int prayer) {
  PrayingAnimation& a = prayingAnimation;
  // An out-of-range prayer falls back to entry 0.
  if (prayer < 0 || prayer >= PRAYER_LIST_COUNT) prayer = 0;
  a.prayer = prayer;
  a.frame = 0;
  a.rakatsLeft = prayerList[prayer].rakats;
  a.hold = 20;
  a.secondSujud = 0;
  a.state = ANIM_INTENTION;
  a.manFrame = 25;
  a.womanFrame = 31;
  a.paused = 0;
  // The immediate tick sets the intention strings at once, leaving hold at 19.
  AnimationTick();
}

unsigned ClampAnimationDelay(unsigned ms) {
  // Any delay is brought into the range ANIMATION_DELAY_MIN to ANIMATION_DELAY_MAX.
  if (ms < ANIMATION_DELAY_MIN) return ANIMATION_DELAY_MIN;
  if (ms > ANIMATION_DELAY_MAX) return ANIMATION_DELAY_MAX;
  return ms;
}

// Joins the strings from textFirst on, each followed by a blank line, skipping ids that lookup
// cannot find and stopping after TEXT_LAST_ID. A string that would leave no room for the
// terminator ends the text: with outSize 20, "abc" takes 7 bytes and a 10-character string would
// need 21, so only "abc\r\n\r\n" is kept.
void BuildAnimationText(int textFirst, int textCount, AnimationStringFn lookup, void* context,
                        char* out, unsigned outSize) {
  if (!outSize) return;
  if (outSize > PANIM_TEXT_LIMIT) outSize = PANIM_TEXT_LIMIT;
  out[0] = '\0';
  size_t used = 0;
  for (int id = textFirst; id < textFirst + textCount && id <= TEXT_LAST_ID; ++id) {
    const char* s = lookup ? lookup(id, context) : nullptr;
    if (!s) continue;
    const size_t n = std::strlen(s);
    if (used + n + 4 >= outSize) break;
    std::memcpy(out + used, s, n);
    std::memcpy(out + used + n, "\r\n\r\n", 4);
    used += n + 4;
    out[used] = '\0';
  }
}
