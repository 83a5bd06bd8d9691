/*
 * Keeps shaped word measures in a map keyed by UTF-16 text and writes them as a little-endian
 * binary image: a four-byte tag and a 32-bit count, then for each word a 16-bit key length and its
 * units, a 16-bit advance count, 32-bit advances and a 32-bit width. Put and Clear set the changed
 * flag, and a successful Save clears it. Load reads the whole file and hands it to Deserialize.
 */
#include "view/measurestore.h"

#include <cstdio>
#include <cstring>
#include <filesystem>


namespace {

constexpr char kMagic[4] = {'T', 'M', 'W', '1'};

// Low byte first: Put16(out, 0x1234) appends 0x34, then 0x12. Only the low 16 bits of v are
// written.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

struct Reader {
  const uint8_t* p;
  size_t left;
  bool Get16(uint32_t* v) {
    if (left < 2) return false;
    *v = p[0] | p[1] << 8;
    p += 2;
    left -= 2;
    return true;
  }
  bool Get32(uint32_t* v) {
    uint32_t lo, hi;
    if (!Get16(&lo) || !Get16(&hi)) return false;
    *v = lo | hi << 16;
    return true;
  }
};

}  // namespace

const MeasuredWord* MeasureStore::Find(const std::u16string& key) const {
  auto found = words_.find(key);
  return found == words_.end() ? nullptr : &found->second;
}

const MeasuredWord* MeasureStore::Put(const std::u16string& key, size_t textUnits,
                                      MeasuredWord word) {
  if (key.size() > kLongestKey || word.advances.size() != textUnits) return nullptr;
  // Reaching kMostWords empties the whole map rather than dropping one word, so the size never
  // passes that count.
  if (words_.size() >= kMostWords) words_.clear();
  changed_ = true;
  return &(words_[key] = std::move(word));
}

void MeasureStore::Clear() {
  // Set only when something is actually removed, so clearing an empty store leaves Changed()
  // false.
  changed_ = !words_.empty();
  words_.clear();
}

std::vector<uint8_t> MeasureStore::Serialize() const {
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  Put32(out, static_cast<uint32_t>(words_.size()));
  for (const auto& [key, word] : words_) {
    Put16(out, static_cast<uint32_t>(key.size()));
    for (char16_t u : key) Put16(out, u);
    Put16(out, static_cast<uint32_t>(word.advances.size()));
    for (int32_t a : word.advances) Put32(out, static_cast<uint32_t>(a));
    Put32(out, static_cast<uint32_t>(word.width));
  }
  return out;
}

bool MeasureStore::Deserialize(const uint8_t* data, size_t size) {
  words_.clear();
  changed_ = false;
  // These 8 bytes are the tag plus the count, so the unchecked Get32 below always succeeds.
  if (size < 8 || std::memcmp(data, kMagic, 4) != 0) return false;
  Reader in{data + 4, size - 4};
  uint32_t count = 0;
  in.Get32(&count);
  if (count > kMostWords) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t keyLength = 0, units = 0, v = 0;
    // These length checks guarantee the unchecked reads of the key, advances and width inside the
    // loop. A break leaves fewer words than count, which the check after the loop turns into
    // failure.
    if (!in.Get16(&keyLength) || keyLength > kLongestKey || in.left < 2 * size_t{keyLength})
      break;
    std::u16string key(keyLength, u'\0');
    for (char16_t& u : key) {
      in.Get16(&v);
      u = static_cast<char16_t>(v);
    }
    // Room for the advances plus the width: with units = 3, at least 16 bytes must remain.
    if (!in.Get16(&units) || in.left < 4 * size_t{units} + 4) break;
    MeasuredWord word;
    word.advances.resize(units);
    for (int32_t& a : word.advances) {
      in.Get32(&v);
      a = static_cast<int32_t>(v);
    }
    in.Get32(&v);
    word.width = static_cast<int32_t>(v);
    words_[std::move(key)] = std::move(word);
  }
  // A repeated key also leaves the size below count, and trailing bytes fail as well, so only an
  // exact image is kept.
  if (words_.size() != count || in.left != 0) {
    words_.clear();
    return false;
  }
  return true;
}

bool MeasureStore::Load(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) {
    words_.clear();
    return false;
  }
  std::vector<uint8_t> data;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + got);
  std::fclose(f);
  return Deserialize(data.data(), data.size());
}

bool MeasureStore::Save(const char* path) {
  const std::vector<uint8_t> out = Serialize();
  // The rename happens only when every byte was written and the file closed. On any failure the
  // temporary file is removed and changed_ stays set.
  const std::string newPath = std::string(path) + ".new";
  std::FILE* f = std::fopen(newPath.c_str(), "wb");
  if (!f) return false;
  bool complete = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  complete = std::fclose(f) == 0 && complete;
  std::error_code ec;
  if (complete) std::filesystem::rename(newPath, path, ec);
  if (!complete || ec) {
    std::remove(newPath.c_str());
    return false;
  }
  changed_ = false;
  return true;
}
