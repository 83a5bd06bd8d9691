/*
 * Supplies the Win32 half of the player: winPlatform is a table of functions for file mapping,
 * double PCM buffers in global memory, the waveOut device, worker threads, a critical section and
 * posting to the main window, and BindWin32Player hands that table to the shared player code. Each
 * main-window hook binds the table before it calls into the player. The device callback passes
 * open and buffer-done notices to the player, which is the device's instance data. Decoding runs
 * on a chain of worker threads, each of which waits for the one before it, and ReleaseWorker
 * detaches the newest one under the lock and then joins it.
 */
#include "audio/player_win.h"

#include <cstring>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "audio/player.h"
#include "audio/playlist.h"
#include "chrome/chrome_win.h"

namespace {

// Hands the worker chain over between the device callback and the GUI
// thread; the callback may enter a critical section.
struct PlayerLock {
  CRITICAL_SECTION section;
  PlayerLock() { InitializeCriticalSection(&section); }
};
PlayerLock& Lock() {
  // Built on first use, and a function-local static is initialised only once. BindWin32Player
  // calls Lock() so the section exists before the device or a worker can enter it.
  static PlayerLock lock;
  return lock;
}

void EnableMenuCommand(uint16_t id, bool enabled) {
  // Does nothing until the chrome's menu exists. MF_BYCOMMAND makes id a command id rather than a
  // menu position.
  if (chromeMenu) EnableMenuItem(chromeMenu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}
// The target of EnableCommand. BindPlayerCommandState swaps it.
PlayerEnableFn enableFn = EnableMenuCommand;

// headers holds untyped pointers locked from global memory, and this casts one back to the WAVEHDR
// it holds.
WAVEHDR* Header(Mp3Player* p, int index) { return static_cast<WAVEHDR*>(p->headers[index]); }

// On success p->file, p->view and p->viewSize are set, but p->mapping is set only for a non-empty
// file.
bool MapFile(Mp3Player* p, const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  // viewSize is 32-bit, so any file larger than 0xFFFFFFFF bytes is refused.
  if (!GetFileSizeEx(file, &size) || size.QuadPart > 0xFFFFFFFFll) {
    CloseHandle(file);
    return false;
  }
  p->file = file;
  // view gets a non-null static byte and viewSize 0. p->mapping is not set here, and UnmapFile
  // unmaps a view only when a mapping is set.
  if (size.QuadPart == 0) {
    // An empty file cannot be mapped; it has nothing to play either.
    static const uint8_t nothing[1] = {};
    p->view = nothing;
    p->viewSize = 0;
    return true;
  }
  HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  const void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
  // Both handles are closed and file is cleared, so a failure leaves nothing open.
  if (!view) {
    if (mapping) CloseHandle(mapping);
    CloseHandle(file);
    p->file = nullptr;
    return false;
  }
  p->mapping = mapping;
  p->view = static_cast<const uint8_t*>(view);
  p->viewSize = static_cast<uint32_t>(size.QuadPart);
  return true;
}

// Handles each state MapFile leaves, including the empty-file case whose view was never mapped.
// All fields end cleared.
void UnmapFile(Mp3Player* p) {
  if (p->mapping) {
    UnmapViewOfFile(p->view);
    CloseHandle(p->mapping);
  }
  if (p->file) CloseHandle(p->file);
  p->file = p->mapping = nullptr;
  p->view = nullptr;
  p->viewSize = 0;
}

// Each handle is unlocked and then freed, and each pointer is cleared. This lets AllocBuffers call
// it after a partial allocation.
void FreeBuffers(Mp3Player* p) {
  for (int i = 0; i < 2; ++i) {
    if (p->pcmMemory[i]) {
      GlobalUnlock(p->pcmMemory[i]);
      GlobalFree(p->pcmMemory[i]);
    }
    if (p->headerMemory[i]) {
      GlobalUnlock(p->headerMemory[i]);
      GlobalFree(p->headerMemory[i]);
    }
    p->pcmMemory[i] = p->headerMemory[i] = nullptr;
    p->pcm[i] = nullptr;
    p->headers[i] = nullptr;
  }
}

// Makes two zeroed PCM buffers of `bytes` each and one WAVEHDR for each, in moveable global memory
// that is locked for stable pointers. Any failure frees everything allocated so far and returns
// false.
bool AllocBuffers(Mp3Player* p, uint32_t bytes) {
  constexpr UINT kFlags = GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT;
  for (int i = 0; i < 2; ++i) {
    p->pcmMemory[i] = GlobalAlloc(kFlags, bytes);
    p->pcm[i] = p->pcmMemory[i] ? static_cast<uint8_t*>(GlobalLock(p->pcmMemory[i])) : nullptr;
    p->headerMemory[i] = GlobalAlloc(kFlags, sizeof(WAVEHDR));
    p->headers[i] = p->headerMemory[i] ? GlobalLock(p->headerMemory[i]) : nullptr;
    if (!p->pcm[i] || !p->headers[i]) {
      FreeBuffers(p);
      return false;
    }
  }
  return true;
}

// Builds a PCM WAVEFORMATEX from the player's waveFormat and opens the wave mapper with
// Mp3DeviceCallback and p as instance data. waveOut stays unchanged on failure.
bool OpenDevice(Mp3Player* p) {
  WAVEFORMATEX format = {};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = p->waveFormat.channels;
  format.nSamplesPerSec = p->waveFormat.samplesPerSec;
  format.nAvgBytesPerSec = p->waveFormat.avgBytesPerSec;
  format.nBlockAlign = p->waveFormat.blockAlign;
  format.wBitsPerSample = p->waveFormat.bitsPerSample;
  HWAVEOUT device = nullptr;
  if (waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(Mp3DeviceCallback),
                  reinterpret_cast<DWORD_PTR>(p), CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
    return false;
  p->waveOut = device;
  return true;
}

HWAVEOUT Device(Mp3Player* p) { return static_cast<HWAVEOUT>(p->waveOut); }

// Only a header prepared on a device that is still open is unprepared.
void UnprepareBuffer(Mp3Player* p, int index) {
  WAVEHDR* h = Header(p, index);
  if (h && p->waveOut && (h->dwFlags & WHDR_PREPARED))
    waveOutUnprepareHeader(Device(p), h, sizeof *h);
}

// Reuses header `index` for a new write. Any earlier preparation is undone, and the header is then
// cleared, pointed at pcm[index] with `bytes` length, prepared and queued. Returns false when
// there is no header or device, or when either call fails.
bool WriteBuffer(Mp3Player* p, int index, uint32_t bytes) {
  WAVEHDR* h = Header(p, index);
  if (!h || !p->waveOut) return false;
  UnprepareBuffer(p, index);
  // The header is cleared only after the unprepare, because clearing it first would erase
  // WHDR_PREPARED and the check in UnprepareBuffer would skip the unprepare.
  std::memset(h, 0, sizeof *h);
  h->lpData = reinterpret_cast<LPSTR>(p->pcm[index]);
  h->dwBufferLength = bytes;
  if (waveOutPrepareHeader(Device(p), h, sizeof *h) != MMSYSERR_NOERROR) return false;
  return waveOutWrite(Device(p), h, sizeof *h) == MMSYSERR_NOERROR;
}

void PauseDevice(Mp3Player* p) {
  if (p->waveOut) waveOutPause(Device(p));
}
void RestartDevice(Mp3Player* p) {
  if (p->waveOut) waveOutRestart(Device(p));
}
void ResetDevice(Mp3Player* p) {
  if (p->waveOut) waveOutReset(Device(p));
}

bool CloseDevice(Mp3Player* p) {
  if (!p->waveOut) return true;
  // Only WAVERR_STILLPLAYING keeps the handle and returns false. Any other result clears waveOut
  // and counts as closed.
  if (waveOutClose(Device(p)) == WAVERR_STILLPLAYING) return false;
  p->waveOut = nullptr;
  return true;
}

void SleepMs(unsigned ms) { Sleep(ms); }

void CloseThreadHandle(HANDLE thread) {
  // A failure is shown in a message box owned by the main window.
  if (!CloseHandle(thread)) ShowMessage(mainWindow, "Can't close thread handle", nullptr, RPT_OK);
}

// Each worker first waits for the one before it, so two never decode at
// once however late one of them runs.
DWORD WINAPI WorkerMain(LPVOID previous) {
  // The new thread owns the handle of its predecessor. It joins that thread and then closes the
  // handle.
  if (previous) {
    WaitForSingleObject(previous, INFINITE);
    CloseThreadHandle(previous);
  }
  // Works on the global mp3Player, not on any pointer passed to the thread.
  Mp3FeedNextBuffer(&mp3Player);
  return 0;
}

// The new thread gets the current workerThread handle as its predecessor, and that predecessor's
// priority is raised so the chain drains sooner. If CreateThread fails, workerThread keeps the old
// handle.
bool StartWorker(Mp3Player* p) {
  HANDLE previous = p->workerThread;
  if (previous) SetThreadPriority(previous, THREAD_PRIORITY_HIGHEST);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, WorkerMain, previous, 0, &id);
  if (!thread) return false;
  p->workerThread = thread;
  p->workerThreadId = id;
  return true;
}

void LockPlayer() { EnterCriticalSection(&Lock().section); }
void UnlockPlayer() { LeaveCriticalSection(&Lock().section); }

// Takes the newest handle and clears the fields under the lock, then waits outside it so the
// section stays free while the worker runs. Each worker waits for the one before it, so joining
// the newest joins the whole chain.
void ReleaseWorker(Mp3Player* p) {
  LockPlayer();
  HANDLE thread = p->workerThread;
  p->workerThread = nullptr;
  p->workerThreadId = 0;
  UnlockPlayer();
  if (!thread) return;
  SetThreadPriority(thread, THREAD_PRIORITY_HIGHEST);
  WaitForSingleObject(thread, INFINITE);
  CloseThreadHandle(thread);
}

void PostFinished(void* window) {
  // Sent with wParam 0, the only value PlayerOnFinishedMessage acts on.
  PostMessageA(static_cast<HWND>(window), PLAYER_MSG_FINISHED, 0, 0);
}
void PostCommand(void* window, uint16_t id) {
  // The notification code is 0, as for a menu command.
  PostMessageA(static_cast<HWND>(window), WM_COMMAND, MAKEWPARAM(id, 0), 0);
}
void StartPlayTimer(void* window) {
  // PlayerOnTimer kills this timer on its first tick, so it fires once.
  SetTimer(static_cast<HWND>(window), PLAYER_TIMER_ID, PLAYER_TIMER_MS, nullptr);
}
void StatusText(const char* text, int field) { SetStatusText(text, field, 0); }
void Progress(bool shown, uint32_t elapsed, uint32_t total) {
  SetStatusProgress(shown, elapsed, total);
}
void EnableCommand(uint16_t id, bool enabled) { enableFn(id, enabled); }
// PlayListDialog returns only 1 or 0.
int Dialog(void* owner) { return static_cast<int>(PlayListDialog(static_cast<HWND>(owner))); }

// The initialisation is positional, so the order of these functions must match the field order of
// PlayerPlatform.
const PlayerPlatform winPlatform = {
    MapFile,         UnmapFile,     AllocBuffers,  FreeBuffers,   OpenDevice,   WriteBuffer,
    UnprepareBuffer, PauseDevice,   RestartDevice, ResetDevice,   CloseDevice,  SleepMs,
    StartWorker,     ReleaseWorker, LockPlayer,    UnlockPlayer,  PostFinished, PostCommand,
    StartPlayTimer,  StatusText,    Progress,      EnableCommand, Dialog,
};

}  // namespace

void BindWin32Player() {
  Lock();
  BindPlayerPlatform(&winPlatform);
}

// A null argument restores the menu default.
void BindPlayerCommandState(PlayerEnableFn fn) { enableFn = fn ? fn : EnableMenuCommand; }

// Runs on the thread the device uses for callbacks. Messages other than WOM_OPEN and WOM_DONE are
// ignored.
void CALLBACK Mp3DeviceCallback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
  Mp3Player* p = reinterpret_cast<Mp3Player*>(instance);
  if (message == WOM_OPEN) {
    Mp3OnDeviceOpen(p);
  } else if (message == WOM_DONE) {
    Mp3OnBufferDone(p);
  }
}

void PlayerOnCreate(HWND) {
  BindWin32Player();
  PlayListRefresh();
  if (settings.playStartSound) Mp3PlayStartupSound();
}

LRESULT PlayerCommand(HWND window, uint16_t id) {
  BindWin32Player();
  Mp3Command(window, id);
  return 0;
}

LRESULT PlayerOnFinishedMessage(WPARAM wParam) {
  // Any other wParam returns FALSE and leaves the player untouched.
  if (wParam != 0) return FALSE;
  BindWin32Player();
  Mp3OnFinished();
  return TRUE;
}

void PlayerOnTimer(HWND window) {
  // Killed before the player runs, so each SetTimer gives one start.
  KillTimer(window, PLAYER_TIMER_ID);
  BindWin32Player();
  Mp3OnPlayTimer();
}

void PlayerOnClose() {
  BindWin32Player();
  Mp3Close();
}
