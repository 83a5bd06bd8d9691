// The start-up animation's window: a dialog running on a thread of its own,
// so the main window is made and the texts are loaded meanwhile.
#pragma once

#include <windows.h>

// wParam of WM_TARVA_NOTIFY when the animation has ended; lParam is the
// handle of its thread, which the main window then owns.
enum : WPARAM { NOTIFY_START_ANIMATION_ENDED = 4 };

// Starts the animation in the middle of the screen or over the whole screen.
// It ends after about three seconds, or at a click or key, and then posts
// WM_TARVA_NOTIFY (NOTIFY_START_ANIMATION_ENDED, thread handle) to
// mainWindow. False when the thread could not start; nothing is posted then.
bool StartStartupAnimation(HWND mainWindow, bool fullScreen);

// The main window's set-up step: starts the animation when its option is on
// and the screen has more than 8 bits per pixel, full screen when the
// options say so. True when it started.
bool StartStartupAnimationIfWanted(HWND mainWindow, int bitsPerPixel);

// For WM_TARVA_NOTIFY with NOTIFY_START_ANIMATION_ENDED: lets the ending
// thread finish at the highest priority and closes its handle.
void ReleaseStartupAnimation(LPARAM threadHandle);
