// The chapter list window on Win32: the search box (7012) and the owner-drawn
// list (7011) beside the text view, their font, the splitter between the list
// pane and the text view, and the finding commands the main window routes
// here (5201, 5251-5258, 5260, 5261).
//
// What the main window does with it:
//   WM_CREATE: CreateChapterList(window) after the text view exists and
//     before the texts are loaded; after loading, ChapterListAfterLoad();
//   WM_SIZE: ChapterListPlacement for the layout's input, then
//     PlaceChapterList with the computed rectangles;
//   WM_MEASUREITEM / WM_DRAWITEM: ChapterListMeasureItem / ChapterListDrawItem
//     first (TRUE when the item was the list's);
//   WM_COMMAND from 7011: ChapterListNotify;
//   WM_PARENTNOTIFY, WM_MOUSEMOVE, WM_LBUTTONUP: the Splitter* functions;
//   WM_CLOSE: ChapterListClose() before the settings are written.
#pragma once

#include <windows.h>

#include <cstdint>

#include "app/mainlayout.h"

// Binds the search's hooks and the comparison, finds the key file, loads the
// keys and makes both windows (hidden). Returns false when the list could
// not be made (the message has been shown).
bool CreateChapterList(HWND mainWindow);
// Builds the list for the loaded texts, keys re-found, and shows it.
void ChapterListAfterLoad();

HWND ChapterListWindow();
HWND SearchBoxWindow();

// Fills the chapter list's part of the main window's layout input.
void ChapterListPlacement(MainLayoutInput* in);
// Moves the two windows to their rectangles and refreshes the list; repaints
// at once unless this is the splitter's own request.
void PlaceChapterList(const Rect& searchBox, const Rect& list, bool splitterRequest);

LRESULT ChapterListMeasureItem(WPARAM wParam, LPARAM lParam);
LRESULT ChapterListDrawItem(WPARAM wParam, LPARAM lParam);
// Notifications of control 7011 (LBN_SELCHANGE opens the row).
LRESULT ChapterListNotify(uint16_t code);

// Commands 5201, 5251-5258, 5260 and 5261; 5256 opens dialog 7504 and 5259
// dialog 7517 (view/finddialogs_win.h).
LRESULT FindCommand(HWND mainWindow, uint16_t id);

// The list font's size in points and the row height it gave (tmHeight).
int ListRowHeight();

// Splitter between the list pane and the text view.
enum : int { SPLITTER_NONE = 0, SPLITTER_DRAGGING = 1, SPLITTER_EDGE = 2 };
void SplitterParentNotify(HWND mainWindow, WPARAM wParam, LPARAM lParam);
void SplitterMouseMove(HWND mainWindow, LPARAM lParam);
void SplitterButtonUp(HWND mainWindow);
int SplitterState();

// Forgets the windows (destroyed with their parent) and the bindings; for
// tests that make the list again in another window.
void ForgetChapterList();

// At close: the list's rectangle into the settings and the keys saved.
void ChapterListClose();
