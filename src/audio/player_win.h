// The recitation player and play list on Win32: waveOut, worker threads,
// the device callback, dialog 7514, and the hooks the main window calls.
#pragma once

#include <windows.h>
// After windows.h, which leaves it out under WIN32_LEAN_AND_MEAN.
#include <mmsystem.h>

#include <cstdint>

// From WM_CREATE once the status bar and menu exist: reads the play list
// and, when the start-up sound setting is on, plays start.mp3.
void PlayerOnCreate(HWND mainWindow);
// Commands 5280-5286.
LRESULT PlayerCommand(HWND window, uint16_t id);
// Message 8003: wParam 0 is the player's end of a file; other values belong
// to others and are left alone (returns FALSE for them).
LRESULT PlayerOnFinishedMessage(WPARAM wParam);
// WM_TIMER with id 8001: kills the timer and starts playing the file that
// Next or Previous opened.
void PlayerOnTimer(HWND window);
// WM_CLOSE (before the settings are written): stops and closes the player.
void PlayerOnClose();

// Binds the player's platform to waveOut and the main window (the hooks
// above do it themselves; tests call it directly).
void BindWin32Player();

// The device callback: the player is its instance data.
void CALLBACK Mp3DeviceCallback(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR,
                                DWORD_PTR);

// How the player greys and enables commands 5280-5284. Until the command
// state code binds its own, menu items of the chrome's menu are enabled
// or greyed with EnableMenuItem. Null restores that default.
using PlayerEnableFn = void (*)(uint16_t id, bool enabled);
void BindPlayerCommandState(PlayerEnableFn fn);

// The play list dialog (template 7514), modal: 1 after OK or "Select Mp3".
INT_PTR PlayListDialog(HWND owner);
