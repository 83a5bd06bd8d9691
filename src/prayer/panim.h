// The praying animation: the frames of panim.raw and the machine that walks
// three figures through a prayer, rakat by rakat, with the words to recite.
#pragma once

#include <cstddef>
#include <cstdint>

enum : unsigned {
  PANIM_FRAME_COUNT = 44,
  PANIM_FRAME_SIDE = 120,                       // width and height
  PANIM_STRIDE = (PANIM_FRAME_SIDE + 3) & ~3u,  // rows padded to 4 bytes
  PANIM_PIXELS = PANIM_STRIDE * PANIM_FRAME_SIDE,
  PANIM_RECORD_SIZE = 4 + PANIM_PIXELS,
  PANIM_FILE_SIZE = PANIM_FRAME_COUNT * PANIM_RECORD_SIZE,
  // The drawing surface the three figures are put on.
  PANIM_SURFACE_WIDTH = 715,
  PANIM_SURFACE_STRIDE = 716,
  PANIM_SURFACE_HEIGHT = 120,
  PANIM_TEXT_LIMIT = 4096,
};

// ReadAnimationFrames and LoadAnimationFrames answer with these.
enum : int {
  PANIM_OK = 0,
  PANIM_NO_FILE = 1,  // panim.raw cannot be opened
  PANIM_DAMAGED = 2,  // too short, or a frame that is not 120 by 120
};

// The two messages of a frame file that cannot be used.
extern const char animationOpenMessage[];   // "%s": the full path
extern const char animationFrameMessage[];  // frame number, width, height
extern const char animationPaletteMessage[];

struct AnimationFrames {
  int loaded;                                       // 1 once a whole file was read
  uint8_t pixels[PANIM_FRAME_COUNT][PANIM_PIXELS];  // palette indices, rows from the top
};
extern AnimationFrames animationFrames;

// Where a damaged file went wrong: the 0-based frame and the width and height
// its head gives (0 for bytes the file no longer has).
struct AnimationFault {
  int frame, width, height;
};

// Reads the frames field by field; a damaged file leaves out untouched and,
// when fault is given, says which frame is wrong.
int ReadAnimationFrames(const uint8_t* data, size_t size, AnimationFrames* out,
                        AnimationFault* fault = nullptr);

// Reads installDirectory's panim.raw into animationFrames unless it is there
// already; a file that cannot be used is reported (owned by owner) and the
// page goes on without pictures.
int LoadAnimationFrames(void* owner);
// The page loads the frames on its first opening only; tests clear this.
extern int animationLoadTried;

// Frames at x = 10, 340 and 540 on a PANIM_SURFACE_STRIDE x 120 surface; the
// lowest row of each frame is left out and pixels beyond the width dropped.
void ComposeAnimation(uint8_t* surface, int frame, int manFrame, int womanFrame);

// The palette resource: 256 entries of three 16-bit little-endian values.
enum : unsigned { PANIM_PALETTE_BYTES = 1536 };
extern const uint8_t animationPaletteRgb[256][3];
void BuildAnimationPalette(uint8_t out[PANIM_PALETTE_BYTES]);

enum : int {
  PRAYER_LIST_COUNT = 12,
  PRAYER_WITR = 11,  // the list entry whose last rakat is prayed on its own
  TEXT_FIRST_ID = 9100,
  TEXT_LAST_ID = 9117,
  TEXT_MEANING_OFFSET = 100,  // 9200-9217: the meanings at the same offsets
  ANIMATION_TIMER_ID = 3646,
  ANIMATION_DELAY_MIN = 10,
  ANIMATION_DELAY_MAX = 1000,
};

struct PrayerListEntry {
  const char* text;
  int rakats;
};
extern const PrayerListEntry prayerList[PRAYER_LIST_COUNT];

enum AnimationState : int {
  ANIM_INTENTION = 0,
  ANIM_TAKBIR = 1,
  ANIM_GOING_DOWN = 2,
  ANIM_STANDING_UP = 3,
  ANIM_PROSTRATION = 4,
  ANIM_BETWEEN_PROSTRATIONS = 5,
  ANIM_STANDING = 6,
  ANIM_RISING = 7,
  ANIM_FINAL_SITTING = 8,
  ANIM_GREETING_RIGHT = 9,
  ANIM_GREETING_LEFT = 10,
  ANIM_ENDING = 11,
  ANIM_FINISHED = 100,
};

struct PrayingAnimation {
  int state;
  int hold;
  int frame;
  int manFrame, womanFrame;
  int rakatsLeft;
  int prayer;
  int secondSujud;
  int textFirst, textCount;
  int shownText;
  unsigned delayMs;
  int timerRunning, paused;
};
extern PrayingAnimation prayingAnimation;

// The machine part of StartAnimation, with its first tick; the caller stops
// and starts the timer. A prayer outside the list is taken as entry 0.
void ResetAnimation(int prayer);

void AnimationTick();

// "Apply delay time": the value kept within 10-1000 ms.
unsigned ClampAnimationDelay(unsigned ms);

// Looks a string up by its identifier; null when there is none.
using AnimationStringFn = const char* (*)(int id, void* context);

// The text box's words for textFirst/textCount, each followed by "\r\n\r\n",
// while the whole stays below outSize (at most PANIM_TEXT_LIMIT) bytes.
void BuildAnimationText(int textFirst, int textCount, AnimationStringFn lookup, void* context,
                        char* out, unsigned outSize);
