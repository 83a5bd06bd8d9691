/*
 * Holds the status bar's state (five field texts, field ends and player progress) and the
 * arithmetic on it, with no window calls, so the Win32 side can place, fill and draw fields from
 * it.
 */
#include "chrome/statusbar.h"

#include <cstring>

StatusBarState statusBar = {{"", "start.mp3", "", "", ""}, {}, false, 0, 0};

void ResetStatusBar(StatusBarState& s) {
  std::memset(s.text, 0, sizeof s.text);
  std::strcpy(s.text[1], "start.mp3");
  s.progressShown = false;
  s.elapsedSeconds = s.totalSeconds = 0;
}

// Widths below 10 count as 10. For 800 the ends are 400, 466, 600, 666 and 800.
void LayoutStatusFields(StatusBarState& s, int clientWidth) {
  const int w = clientWidth < 10 ? 10 : clientWidth;
  const int q = w / 4;
  const int step = q < 3 ? 1 : q / 3;
  s.ends[0] = w - 2 * q;
  s.ends[1] = w - 2 * q + step;
  s.ends[2] = w - q;
  s.ends[3] = w - q + step;
  s.ends[4] = w;
}

int StatusFieldLeft(const StatusBarState& s, int field) {
  return field <= 0 ? 0 : s.ends[field - 1];
}

bool StoreStatusText(StatusBarState& s, const char* text, int field) {
  if (field < 0 || field >= STATUS_FIELDS) return false;
  char* dst = s.text[field];
  size_t n = text ? strnlen(text, STATUS_TEXT_SIZE - 1) : 0;
  if (n) std::memcpy(dst, text, n);
  dst[n] = 0;
  return true;
}

int ProgressBarLength(int fieldWidth, uint32_t elapsed, uint32_t total) {
  if (fieldWidth <= 1 || total == 0) return 0;
  if (elapsed > total) elapsed = total;
  // The 64-bit product cannot overflow; elapsed 30 of total 60 in a 101-wide field gives 50.
  return static_cast<int>(static_cast<uint64_t>(fieldWidth - 1) * elapsed / total);
}
