// The thirty-day reading plan: the text of one language cut into 30 portions
// of about equal length, each marked at the line where it starts.
#pragma once

#include <cstddef>

#include "find/caserecord.h"

enum : int { PLAN_DAYS = 30, PLAN_MIN_TEXT = 260 };

// The day marks; a mark that a computation does not reach keeps what it held.
extern CaseRecord dayMarks[PLAN_DAYS];

// The plan language as the settings hold it, reset to 0 when it is not a
// loaded slot.
int PlanLanguageSlot();

// Fills the day marks for the plan language from the loaded text. Returns
// the marks made (0 without a text or with one shorter than PLAN_MIN_TEXT).
int ComputeDayMarks();

// The combo box of dialog 7517 chose slot: when it differs from the plan
// language it becomes the plan language and the marks are computed again
// (returns 1: the rows are made anew); otherwise 0 and nothing changes.
int ChangePlanLanguage(int slot);

// "Day %02d:      Chapter: %03d      Ajet: %03d" for day (0-29).
void FormatDayRow(int day, char* out, size_t size);

// OK of dialog 7517 with day (0-29) selected: it becomes the chosen day and
// its mark is shown as a case; the chapter list selects the chapter's row.
void OpenDayMark(int day);
