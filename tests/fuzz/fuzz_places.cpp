// Arbitrary bytes as ptdata.txt: the reader must stay in bounds, keep every
// name terminated and give minutes below 60 and no negative degrees, both
// for the list and for the chosen record, and the file path as well.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "prayer/places.h"

namespace {

int Quiet(void*, const char*, const char*, unsigned) { return RPT_IDOK; }

std::string listPath;

void SetUpOnce() {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("tarva-fuzz-places-" + std::to_string(getpid()));
  fs::create_directories(dir);
  CopyBounded(installDirectory, sizeof installDirectory, dir.string().c_str());
  listPath = (dir / "ptdata.txt").string();
  BindMessageSeam(Quiet, nullptr);
  ResetSettings();
}

void CheckRecord(const PlaceRecord& r) {
  if (!std::memchr(r.name, 0, sizeof r.name)) __builtin_trap();
  if (r.latitudeDegrees < 0 || r.longitudeDegrees < 0) __builtin_trap();
  if (r.latitudeMinutes < 0 || r.latitudeMinutes > 59) __builtin_trap();
  if (r.longitudeMinutes < 0 || r.longitudeMinutes > 59) __builtin_trap();
  if ((r.south | r.west) & ~1) __builtin_trap();
}

int lastRecord;
void Add(const char* name, int record, void*) {
  if (std::strlen(name) >= PLACE_NAME_SIZE) __builtin_trap();
  if (record != lastRecord + 1) __builtin_trap();
  lastRecord = record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (SetUpOnce(), true);
  (void)ready;
  if (size < 2) return 0;
  // The first byte picks the record, the second whether the right first line
  // comes before the rest, so the records get read.
  const int selected = data[0] % 64;
  std::string file;
  if (data[1] & 1) file = std::string(placesHeader) + "\n";
  file.append(reinterpret_cast<const char*>(data + 2), size - 2);

  PlaceRecord chosen;
  int found = 0;
  lastRecord = -1;
  ParsePlaceList(file.data(), file.size(), Add, nullptr, selected, &chosen, &found);
  if (found) CheckRecord(chosen);
  ReadPlaceLine(reinterpret_cast<const char*>(data + 2), size - 2, &chosen);
  CheckRecord(chosen);

  if (std::FILE* f = std::fopen(listPath.c_str(), "wb")) {
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    settings.customPlace = 0;
    settings.selectedPlace = selected;
    lastRecord = -1;
    LoadPlaceList(1, nullptr, Add, nullptr);
    CheckRecord(prayerPlace.place);
  }
  return 0;
}
