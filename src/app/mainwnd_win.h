// The main window of class "Tarva": the program's one top-level window.
#pragma once

#include <windows.h>

#include <cstdint>

// Program messages and timers of the main window.
enum : UINT {
  WM_TARVA_NOTIFY = 8003,  // wParam 0: a recitation ended; 4: the start-up animation ended
};
// Timer 8004, the title animation, belongs to the text view (TITLE_TIMER_ID).
enum : UINT_PTR { TIMER_START_RECITATION = 8001 };

// Screen values the layout and drawing read; refreshed on display changes.
struct ScreenMetrics {
  int horzRes, vertRes, bitsPixel, logPixelsX, logPixelsY;
  int cxHScroll, cyMenu, cyDlgFrame, cxFrame, cyFrame;
};

struct MainWindowState {
  ScreenMetrics screen;
  RECT normalRect;    // the window before full screen
  int splitterState;  // 0 none, 1 dragging the list's right edge, 2 captured elsewhere
  HBRUSH sysBrushes[32];
};
extern MainWindowState mainState;

bool RegisterMainWindowClass(HINSTANCE instance);

// Creates the main window with its fixed styles, title and size; null on
// failure (its own set-up reports why).
HWND CreateMainWindow(HINSTANCE instance);

// The show command for the first ShowWindow: maximised when the settings say so.
int MainWindowShowCommand(int showCommand);

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
