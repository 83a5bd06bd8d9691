/*
 * Holds the program-wide title, folder paths and main window handle, and the bounded copy and
 * append used to fill those fixed-size buffers.
 */
#include "app/appstate.h"

#include <cstring>

char appTitle[APP_TITLE_SIZE];
char installDirectory[APP_PATH_SIZE];
char userDataDirectory[APP_PATH_SIZE];
void* mainWindow;

bool CopyBounded(char* dst, unsigned dstSize, const char* src) {
  if (!dstSize) return false;
  dst[0] = 0;
  return AppendBounded(dst, dstSize, src);
}

bool AppendBounded(char* dst, unsigned dstSize, const char* src) {
  if (!dstSize) return false;
  size_t used = strnlen(dst, dstSize);
  if (used >= dstSize) {  // not terminated: terminate, nothing fits
    dst[dstSize - 1] = 0;
    return false;
  }
  size_t room = dstSize - 1 - used;
  size_t len = std::strlen(src);
  // Copies only what fits before the terminator: with dstSize 16 and 10 used, room is 5, so
  // appending "abcdefg" copies 5 and returns false.
  size_t n = len < room ? len : room;
  std::memcpy(dst + used, src, n);
  dst[used + n] = 0;
  return n == len;
}
