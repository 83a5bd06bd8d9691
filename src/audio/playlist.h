// The play list: sound\default.lst, the entries that exist on disk, the
// current entry (whose name is the player's current file), and the edit
// model behind the play-list dialog.
#pragma once

#include <cstdint>
#include <cstdio>

enum : int {
  PLAYLIST_MAX_ENTRIES = 1000,
  PLAYLIST_NAME_SIZE = 261,  // 260 characters and the terminator
};

extern const char* const playListHeader;  // the list file's first line

struct PlayList {
  int position;  // current entry, -1 when none can be played (kept in the settings)
  int count;     // entries read
  uint8_t exists[PLAYLIST_MAX_ENTRIES];
  int changed;       // the dialog has changed the list
  int continuePlay;  // go on with the next file after one ends (kept in the settings)
};

extern PlayList playList;

// Opens the list file (default: installation\sound\default.lst when path is
// null) positioned after the count line; count is the declared number, cut
// to 0-1000. A file whose first line is not the header is closed after a
// message owned by owner; null then, as for a file that cannot be opened.
std::FILE* OpenPlayListFile(void* owner, int* count, const char* path);

// Reads the next name line: at most 260 characters (an overlong line is
// consumed and reported as false with the name cut), without the line end.
// False at the end of the file.
bool ReadPlayListName(std::FILE* f, char* name, bool* whole);

// Re-reads the list, notes which entries exist and fixes the position, then
// re-selects the current entry (at start-up and after the dialog's OK).
void PlayListRefresh();

// +1 Next, -1 Previous, 0 re-select: moves the position to an entry that
// exists, wrapping around either end, and makes it the player's current
// file ("None" and -1 when there is none).
void PlayListStep(int step);

// Makes entry `index` current (or the next one that exists): the dialog's
// "Select Mp3".
void PlayListSelect(int index);

// ---- The dialog's list ---------------------------------------------------
struct PlayListEdit {
  int count;
  char names[PLAYLIST_MAX_ENTRIES][PLAYLIST_NAME_SIZE];
  uint8_t selected[PLAYLIST_MAX_ENTRIES];
};

enum : int {
  PLAYLIST_ADDED = 0,
  PLAYLIST_DUPLICATE = 1,  // already listed, compared without regard to case
  PLAYLIST_FULL = 2,
  PLAYLIST_BAD_NAME = 3,  // empty or too long
};

// Fills the edit from the list file (at most 1000 entries).
void PlayListEditLoad(PlayListEdit* edit, void* owner, const char* path);
int PlayListEditAdd(PlayListEdit* edit, const char* name);
// Each returns whether the list changed.
bool PlayListEditRemoveSelected(PlayListEdit* edit);
bool PlayListEditClear(PlayListEdit* edit);
// Moves every selected entry one place (direction -1 up, +1 down), keeping
// it selected; nothing moves when a selected entry is already at that end.
bool PlayListEditMove(PlayListEdit* edit, int direction);

enum : int {
  PLAYLIST_WRITE_OK = 0,
  PLAYLIST_WRITE_FAILED = 1,  // the old file is left as it was
};
// Writes the list beside path and replaces path only when the new file is
// complete (default path: the installation's list).
int WritePlayListFile(const PlayListEdit& edit, const char* path);

// Called between completing the new file and replacing the old one;
// returning false stops there (tests stand for a crash with it).
using PlayListReplaceHook = bool (*)(const char* newPath, const char* path);
void BindPlayListReplaceHook(PlayListReplaceHook hook);

// The dialog's OK after a change: closes the player, writes the list and
// reads it back from its first entry. False when the list could not be
// written (the old one is kept, and a message owned by owner says so).
bool PlayListSave(const PlayListEdit& edit, void* owner);

// installation\sound\default.lst; false when it does not fit.
bool PlayListPath(char* out, unsigned size);
// installation\sound\name exists as a file (false for a name that is not a
// plain file name or does not fit a path).
bool SoundFileExists(const char* name);
