/*
 * Keeps the play list. It reads sound\default.lst, which holds a header line, a declared count and
 * then one name per line, marks which names exist as files in the sound folder, and tracks the
 * current entry, mirrored into the settings and into the player's current file name.
 * PlayListRefresh reads the list and fixes the position. PlayListStep then reopens the file, finds
 * an existing entry and reads its name, and PlayListSelect and PlayListSave reuse both. The
 * PlayListEdit functions are the in-memory list behind the dialog, and WritePlayListFile writes it
 * to a ".new" file that is renamed over the old list.
 */
#include "audio/playlist.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "audio/player.h"
#include "text/paths.h"

// OpenPlayListFile refuses any file whose first line differs from this exactly.
const char* const playListHeader = "NOTES: DO NOT CHANGE THIS FILE OR PROGRAM COULD BREAK DOWN";

PlayList playList;

namespace {

bool AcceptAll(const char*, const char*) { return true; }
// By default every replacement goes ahead.
PlayListReplaceHook replaceHook = AcceptAll;

// The position is persisted through the settings record: keep both alike.
void SetPosition(int position) {
  playList.position = position;
  settings.playListPosition = position;
}

void SetCurrentFile(const char* name) {
  // The name is cut to fit mp3Player.currentFile.
  CopyBounded(mp3Player.currentFile, sizeof mp3Player.currentFile, name);
}

// Reads one line into out (cut to size - 1), consuming it whole. False at
// the end of the file with nothing read.
bool ReadLine(std::FILE* f, char* out, unsigned size, bool* whole) {
  unsigned n = 0;
  bool any = false;
  *whole = true;
  int c;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    // One byte is always kept for the terminator, so size must be at least 1. Characters past the
    // limit are read and dropped.
    if (n + 1 < size) {
      out[n++] = static_cast<char>(c);
    } else {
      *whole = false;
    }
  }
  // A trailing carriage return is dropped so CRLF files read the same. For example, size 8 and
  // "abc\r\n" give "abc" with whole true.
  if (n > 0 && out[n - 1] == '\r') n--;
  out[n] = 0;
  // An empty line still returns true, because its newline was read.
  return any;
}

// Compares without regard to case, one byte at a time, and the strings are equal only when they
// end together. "A.MP3" equals "a.mp3", while "a" and "ab" differ.
bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b)))
      return false;
  }
  return *a == *b;
}

// The searches of a step over the entries below count.
int FindForward(int from, int count) {
  // Scans from `from`, clamped to 0, up to the end, then wraps from 0 up to from - 1, and gives -1
  // when no entry exists. For example, with count 5 and only entry 1 existing, from 3 checks 3 and
  // 4, then 0 and 1, and gives 1.
  for (int i = from < 0 ? 0 : from; i < count; ++i)
    if (playList.exists[i]) return i;
  for (int i = 0; i < from && i < count; ++i)
    if (playList.exists[i]) return i;
  return -1;
}

int FindBackward(int from, int count) {
  // Scans down from `from`, clamped to count - 1, then wraps from the top down to just above from.
  // For example, with count 5, only entry 3 existing and from -1, the first loop does not run and
  // the second checks 4 and then 3.
  for (int i = from >= count ? count - 1 : from; i >= 0; --i)
    if (playList.exists[i]) return i;
  for (int i = count - 1; i > from && i >= 0; --i)
    if (playList.exists[i]) return i;
  return -1;
}

}  // namespace

bool PlayListPath(char* out, unsigned size) {
  return JoinPath3(out, size, installDirectory, "sound", "default.lst");
}

bool SoundFileExists(const char* name) {
  // A name that IsPlainFileName rejects counts as missing.
  if (!IsPlainFileName(name)) return false;
  char path[APP_PATH_SIZE];
  if (!JoinPath3(path, sizeof path, installDirectory, "sound", name)) return false;
  std::error_code ec;
  // The error_code overload turns a filesystem error into false instead of an exception.
  return std::filesystem::is_regular_file(path, ec);
}

std::FILE* OpenPlayListFile(void* owner, int* count, const char* path) {
  *count = 0;
  char defaultPath[APP_PATH_SIZE];
  if (!path) {
    if (!PlayListPath(defaultPath, sizeof defaultPath)) return nullptr;
    path = defaultPath;
  }
  std::FILE* f = std::fopen(path, "r");
  if (!f) return nullptr;
  char line[PLAYLIST_NAME_SIZE];
  bool whole;
  // A header line that is too long for the buffer, or that is not exactly playListHeader, is
  // refused.
  if (!ReadLine(f, line, sizeof line, &whole) || !whole || std::strcmp(line, playListHeader)) {
    std::fclose(f);
    ShowMessage(owner, "This is not Sound list created by Tarva software.", appTitle, RPT_ICONSTOP);
    return nullptr;
  }
  char number[32];
  if (ReadLine(f, number, sizeof number, &whole)) {
    // Text that is not a number reads as 0. The value is clamped to 0 to 1000, so "1500" gives
    // 1000 and "-3" gives 0.
    long n = std::strtol(number, nullptr, 10);
    if (n < 0) n = 0;
    if (n > PLAYLIST_MAX_ENTRIES) n = PLAYLIST_MAX_ENTRIES;
    *count = static_cast<int>(n);
  }
  return f;
}

bool ReadPlayListName(std::FILE* f, char* name, bool* whole) {
  return ReadLine(f, name, PLAYLIST_NAME_SIZE, whole);
}

void PlayListRefresh() {
  playList.position = settings.playListPosition;
  playList.continuePlay = settings.continuePlaying;
  std::memset(playList.exists, 0, sizeof playList.exists);
  int declared = 0;
  std::FILE* f = OpenPlayListFile(mainWindow, &declared, nullptr);
  // count is reset even when the file cannot be opened, so the step below selects "None".
  playList.count = 0;
  if (f) {
    char name[PLAYLIST_NAME_SIZE];
    bool whole;
    // count ends as the number of names actually read, which is less than declared when the file
    // ends early.
    while (playList.count < declared && ReadPlayListName(f, name, &whole)) {
      // A name cut at 260 characters is marked missing.
      playList.exists[playList.count] = whole && SoundFileExists(name);
      playList.count++;
    }
    std::fclose(f);
    int position = playList.position;
    // A position past the maximum goes straight to 0. Any other invalid position goes to the last
    // existing entry, or 0 when none exists. For example, with count 4, existence {1,1,0,0} and
    // position 3, the position becomes 1.
    if (position > PLAYLIST_MAX_ENTRIES - 1) {
      position = 0;
    } else if (position < 0 || position >= playList.count || !playList.exists[position]) {
      // The last entry that is still there.
      position = 0;
      for (int i = playList.count - 1; i >= 0; --i) {
        if (playList.exists[i]) {
          position = i;
          break;
        }
      }
    }
    SetPosition(position);
  }
  // Runs even when no file was read, and then sets "None" and -1.
  PlayListStep(0);
  Mp3ShowCurrentFile();
}

void PlayListStep(int step) {
  int declared = 0;
  // With nothing read there is nothing to select, and no second message
  // about a foreign file.
  std::FILE* f = playList.count > 0 ? OpenPlayListFile(mainWindow, &declared, nullptr) : nullptr;
  // The lesser of the count declared now and the count read at refresh, so exists is never read
  // past what PlayListRefresh filled.
  const int count = declared < playList.count ? declared : playList.count;
  // from may be -1 or equal to count, and the searches wrap it. For example, position 4 of 5 with
  // step +1 gives 5, which wraps to the first existing entry from 0.
  const int from = playList.position + step;
  const int found = step >= 0 ? FindForward(from, count) : FindBackward(from, count);
  char name[PLAYLIST_NAME_SIZE] = "";
  bool got = false;
  if (f && found >= 0) {
    bool whole = false;
    // Names are not stored, so the file is read again up to the found line to get its text.
    for (int i = 0; i <= found; ++i) {
      if (!ReadPlayListName(f, name, &whole)) break;
      // A name is taken only when its line is whole. If the file is now shorter, got stays false
      // and the result is "None".
      if (i == found) got = whole;
    }
  }
  if (f) std::fclose(f);
  if (got) {
    SetCurrentFile(name);
    SetPosition(found);
  } else {
    SetCurrentFile("None");
    SetPosition(-1);
  }
  Mp3UpdateCommands();
}

void PlayListSelect(int index) {
  // The position becomes index, and PlayListStep(0) keeps it when that entry exists or else moves
  // to the next existing entry, wrapping.
  SetPosition(index);
  PlayListStep(0);
  Mp3ShowCurrentFile();
}

bool PlayListSave(const PlayListEdit& edit, void* owner) {
  // The player is closed before the list file is replaced.
  Mp3Close();
  const bool written = WritePlayListFile(edit, nullptr) == PLAYLIST_WRITE_OK;
  if (!written) {
    ShowMessage(owner, "Can't write the playing list sound\\default.lst.", appTitle, RPT_ICONSTOP);
  } else {
    // After a successful write the list is read back from entry 0. On failure the position is kept
    // and the old list is read again.
    SetPosition(0);
  }
  PlayListRefresh();
  return written;
}

// ---- The dialog's list -----------------------------------------------------

void PlayListEditLoad(PlayListEdit* edit, void* owner, const char* path) {
  // Cleared first, so a file that cannot be opened leaves an empty edit.
  edit->count = 0;
  std::memset(edit->selected, 0, sizeof edit->selected);
  int declared = 0;
  std::FILE* f = OpenPlayListFile(owner, &declared, path);
  if (!f) return;
  bool whole;
  while (edit->count < declared && ReadPlayListName(f, edit->names[edit->count], &whole)) {
    edit->count++;
  }
  std::fclose(f);
}

int PlayListEditAdd(PlayListEdit* edit, const char* name) {
  // Checks run in this order: bad name, then duplicate, then full. So a duplicate is reported even
  // when the list is full.
  if (!name[0] || std::strlen(name) >= PLAYLIST_NAME_SIZE) return PLAYLIST_BAD_NAME;
  for (int i = 0; i < edit->count; ++i)
    if (EqualNoCase(edit->names[i], name)) return PLAYLIST_DUPLICATE;
  if (edit->count >= PLAYLIST_MAX_ENTRIES) return PLAYLIST_FULL;
  CopyBounded(edit->names[edit->count], PLAYLIST_NAME_SIZE, name);
  edit->selected[edit->count] = 0;
  edit->count++;
  return PLAYLIST_ADDED;
}

bool PlayListEditRemoveSelected(PlayListEdit* edit) {
  // Compacts the list in place and keeps its order, clearing the selection of kept entries. For
  // example, A B C D with B and C selected becomes A D, count 2, and returns true.
  int kept = 0;
  for (int i = 0; i < edit->count; ++i) {
    if (edit->selected[i]) continue;
    if (kept != i) std::memcpy(edit->names[kept], edit->names[i], PLAYLIST_NAME_SIZE);
    edit->selected[kept] = 0;
    kept++;
  }
  const bool changed = kept != edit->count;
  edit->count = kept;
  return changed;
}

bool PlayListEditClear(PlayListEdit* edit) {
  const bool changed = edit->count > 0;
  edit->count = 0;
  std::memset(edit->selected, 0, sizeof edit->selected);
  return changed;
}

bool PlayListEditMove(PlayListEdit* edit, int direction) {
  const int n = edit->count;
  int first = -1, last = -1;
  for (int i = 0; i < n; ++i) {
    if (!edit->selected[i]) continue;
    if (first < 0) first = i;
    last = i;
  }
  if (first < 0) return false;
  // Nothing moves when the block would leave the list.
  if (direction < 0 ? first == 0 : last == n - 1) return false;
  char tmp[PLAYLIST_NAME_SIZE];
  // Up walks downward from the top so a run of selected entries moves as
  // one block; Down walks from the bottom.
  const int begin = direction < 0 ? 0 : n - 1;
  const int step = direction < 0 ? 1 : -1;
  // Walking against the direction of motion keeps a run moving as a block. For example, A B C with
  // B and C selected, moved up: i=1 gives B A C, then i=2 gives B C A, with B and C still
  // selected.
  for (int i = begin; i >= 0 && i < n; i += step) {
    if (!edit->selected[i]) continue;
    const int j = i + direction;
    std::memcpy(tmp, edit->names[j], PLAYLIST_NAME_SIZE);
    std::memcpy(edit->names[j], edit->names[i], PLAYLIST_NAME_SIZE);
    std::memcpy(edit->names[i], tmp, PLAYLIST_NAME_SIZE);
    // The displaced neighbour takes over the moved entry's old flag, and the moved entry is marked
    // selected.
    edit->selected[i] = edit->selected[j];
    edit->selected[j] = 1;
  }
  return true;
}

int WritePlayListFile(const PlayListEdit& edit, const char* path) {
  char defaultPath[APP_PATH_SIZE];
  if (!path) {
    if (!PlayListPath(defaultPath, sizeof defaultPath)) return PLAYLIST_WRITE_FAILED;
    path = defaultPath;
  }
  char newPath[APP_PATH_SIZE];
  const int n = std::snprintf(newPath, sizeof newPath, "%s.new", path);
  // A path that does not fit with ".new" fails before any file is touched.
  if (n < 0 || static_cast<unsigned>(n) >= sizeof newPath) return PLAYLIST_WRITE_FAILED;
  std::FILE* f = std::fopen(newPath, "w");
  if (!f) return PLAYLIST_WRITE_FAILED;
  const int count = edit.count < PLAYLIST_MAX_ENTRIES ? edit.count : PLAYLIST_MAX_ENTRIES;
  // Every write, the flush and the close are checked. On any failure the ".new" file is removed
  // and the old list stays as it was.
  bool complete = std::fprintf(f, "%s\n%d\n", playListHeader, count) > 0;
  for (int i = 0; i < count && complete; ++i) complete = std::fprintf(f, "%s\n", edit.names[i]) > 0;
  complete = std::fflush(f) == 0 && complete;
  complete = std::fclose(f) == 0 && complete;
  if (!complete) {
    std::remove(newPath);
    return PLAYLIST_WRITE_FAILED;
  }
  // When the hook refuses, failure is returned and the completed ".new" file is left in place.
  if (!replaceHook(newPath, path)) return PLAYLIST_WRITE_FAILED;
  std::error_code ec;
  // std::filesystem::rename replaces an existing target. On error the ".new" file is removed.
  std::filesystem::rename(newPath, path, ec);
  if (ec) {
    std::remove(newPath);
    return PLAYLIST_WRITE_FAILED;
  }
  return PLAYLIST_WRITE_OK;
}

// A null argument restores the default that accepts every replacement.
void BindPlayListReplaceHook(PlayListReplaceHook hook) { replaceHook = hook ? hook : AcceptAll; }
