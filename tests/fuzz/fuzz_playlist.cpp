// Arbitrary bytes as sound\default.lst: reading, the start-up position rule,
// the steps both ways and the dialog's loading must stay in bounds, keep the
// position on an entry or at -1, and keep every name terminated.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "audio/player.h"
#include "audio/playlist.h"

namespace {

int Quiet(void*, const char*, const char*, unsigned) { return RPT_IDOK; }

std::string listPath;

void SetUpOnce() {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("tarva-fuzz-playlist-" + std::to_string(getpid()));
  fs::create_directories(dir / "sound");
  for (const char* name : {"a.mp3", "B.MP3", "c d.mp3"}) {
    if (std::FILE* f = std::fopen((dir / "sound" / name).string().c_str(), "w")) std::fclose(f);
  }
  CopyBounded(installDirectory, sizeof installDirectory, dir.string().c_str());
  listPath = (dir / "sound" / "default.lst").string();
  BindMessageSeam(Quiet, nullptr);
}

void Check() {
  if (playList.count < 0 || playList.count > PLAYLIST_MAX_ENTRIES) __builtin_trap();
  if (playList.position < -1 || playList.position >= PLAYLIST_MAX_ENTRIES) __builtin_trap();
  if (playList.position >= 0 && !playList.exists[playList.position]) __builtin_trap();
  if (!std::memchr(mp3Player.currentFile, 0, sizeof mp3Player.currentFile)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (SetUpOnce(), true);
  (void)ready;
  if (size < 2) return 0;
  // The first two bytes pick the saved position, the rest is the file; a
  // few inputs begin with the right header so the names get read.
  const int saved = int(int8_t(data[0])) * 9;
  const bool header = data[1] & 1;
  std::FILE* f = std::fopen(listPath.c_str(), "wb");
  if (!f) return 0;
  if (header) std::fprintf(f, "%s\n", playListHeader);
  std::fwrite(data + 2, 1, size - 2, f);
  std::fclose(f);

  settings.playListPosition = saved;
  PlayListRefresh();
  Check();
  for (int step : {1, 1, -1, 0, -1}) {
    PlayListStep(step);
    Check();
  }
  static PlayListEdit edit;
  PlayListEditLoad(&edit, nullptr, nullptr);
  if (edit.count < 0 || edit.count > PLAYLIST_MAX_ENTRIES) __builtin_trap();
  for (int i = 0; i < edit.count; ++i) {
    if (!std::memchr(edit.names[i], 0, PLAYLIST_NAME_SIZE)) __builtin_trap();
  }
  return 0;
}
