/*
 * Cuts the loaded text of one language into up to thirty portions of about equal length and marks
 * the line where each starts. ComputeDayMarks walks the records the way the word search does and
 * fills dayMarks. ChangePlanLanguage recomputes the marks when the language changes. FormatDayRow
 * prints a mark as a dialog row, and OpenDayMark shows it through ShowCase and the bound list
 * hook.
 */
#include "find/plan.h"

#include <algorithm>
#include <cstdio>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "find/search.h"
#include "text/catalog.h"
#include "text/textdb.h"

CaseRecord dayMarks[PLAN_DAYS];

int PlanLanguageSlot() {
  // This writes 0 back into the settings, so a plan language that is no longer loaded is replaced
  // for good.
  if (settings.planLanguage < 0 || settings.planLanguage >= loadedCount ||
      settings.planLanguage >= MAX_SLOTS)
    settings.planLanguage = 0;
  return settings.planLanguage;
}

int ComputeDayMarks() {
  const int slot = PlanLanguageSlot();
  const uint32_t length = loadedTextLength;
  if (!loadedText || length < PLAN_MIN_TEXT || chapterCount < 2) return 0;
  // Example: 3100 units give a step of 100 and a limit of 3000. A line of the slot marks a day
  // when it still runs past threshold. Each mark raises threshold by one step, so one line never
  // takes more than one mark.
  const uint32_t step = length / 31;
  const uint32_t limit = length - step;
  uint32_t threshold = 0;
  int marks = 0;
  int chapter = 0;
  bool reported = false;
  const unsigned loaded = static_cast<unsigned>(std::max<int>(loadedCount, 0));
  const uint16_t* end = loadedText + length;
  uint32_t t = chapterStart[1][0];
  if (t < HEADER_HQLINE) return 0;
  while (t < limit && marks < PLAN_DAYS) {
    const uint16_t* header = loadedText + t - HEADER_HQLINE;
    unsigned lineSlot = RecordSlotOf(header);
    if (lineSlot >= loaded) {
      if (!reported) ShowMessage(mainWindow, "ct search error", nullptr, RPT_OK);
      reported = true;
      lineSlot = 0;
    }
    // Chapters are counted on the slot-0 title records, so the marks of every language get the
    // same chapter numbers as the search's cases.
    if (RecordKindOf(header) == KIND_TITLE && lineSlot == 0) ++chapter;
    const uint16_t* lf = std::find(loadedText + t, end, uint16_t{'\n'});
    const uint32_t lineEnd = static_cast<uint32_t>(lf - loadedText);
    // The record's first unit at or past the threshold, if it has one
    // before the limit.
    if (lineSlot == static_cast<unsigned>(slot) && lineEnd > t) {
      const uint32_t at = std::max(t, threshold);
      if (at < lineEnd && at < limit) {
        CaseRecord& mark = dayMarks[marks++];
        mark = CaseRecord{};
        StampTranslation(slot, &mark);
        mark.chapter = static_cast<uint8_t>(chapter);
        mark.lineId = RecordLineOf(header);
        mark.position = t;
        mark.lineOffset = 0;
        mark.length = lineEnd - t;
        mark.verse = header[2];
        threshold += step;
      }
    }
    if (lf == end) break;
    t = lineEnd + 1 + HEADER_HQLINE;
  }
  return marks;
}

int ChangePlanLanguage(int slot) {
  // The current slot is tested first, and PlanLanguageSlot may reset it to 0 on the way.
  if (slot == PlanLanguageSlot() || slot < 0 || slot >= loadedCount) return 0;
  settings.planLanguage = slot;
  ComputeDayMarks();
  return 1;
}

void FormatDayRow(int day, char* out, size_t size) {
  // Only the index is clamped: a day outside 0-29 prints day + 1 with the nearest mark's chapter
  // and verse.
  const CaseRecord& mark = dayMarks[std::clamp(day, 0, PLAN_DAYS - 1)];
  std::snprintf(out, size, "Day %02d:      Chapter: %03d      Ajet: %03d", day + 1, mark.chapter,
                mark.verse);
}

void OpenDayMark(int day) {
  if (day < 0 || day >= PLAN_DAYS) return;
  settings.planDay = day;
  const CaseRecord& mark = dayMarks[day];
  ShowCase(mark);
  const FindHooks& hooks = BoundFindHooks();
  // The chapter number serves as the list row, since the chapter rows come first in the list.
  if (hooks.selectRow) hooks.selectRow(mark.chapter);
}
