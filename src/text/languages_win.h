// The language dialog (7501, command 5001): the translations found in qtext
// on the left, the one to four to load on the right; and the character-set
// dialog (7519) for one of them.
#pragma once

#include <windows.h>

// What a change of languages asks of windows other parts own; unset entries
// do nothing. Bind once, before the dialog is first opened.
struct LanguageHooks {
  // Before the reload: the chapter list stops redrawing; the font dialog's
  // current slot becomes slot 0.
  void (*beforeReload)();
  // After it: the shown chapter is laid out keeping its position
  // (LayoutChapter with LayoutKeep), shown (RenderPage with RenderShow), and
  // the chapter list redraws.
  void (*afterReload)();
  // The program's logical palette for drawing the rows, or null.
  HPALETTE (*palette)();
};
void BindLanguageHooks(const LanguageHooks& hooks);

// Runs dialog 7501, modal, owned by owner. When the languages or the empty
// line option changed, the slots get their default fonts and the texts are
// loaded again (LoadTexts); returns 1 then, else 0.
INT_PTR ChooseLanguages(HWND owner);

// Runs dialog 7519 for available entry (an index into availableList), modal;
// OK stores its character set and language. 1 after OK, else 0.
INT_PTR ChooseCharset(HWND owner, int entry);

// How many times the dialog has loaded the texts again.
extern int languageReloads;

// The procedures, for tests that drive the dialogs modeless. The character
// set dialog takes its entry as lParam.
INT_PTR CALLBACK LanguagesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK CharsetDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
