// Shaped word widths kept from one run to the next. Shaping a chapter's
// Arabic and Urdu words the first time costs most of a layout under Wine;
// a word's advances depend only on the face, its size and the text, so they
// are stored by those and read back at the next start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct MeasuredWord {
  std::vector<int32_t> advances;  // one per UTF-16 unit, in logical order
  int32_t width = 0;
};

class MeasureStore {
 public:
  // Beyond this many words the store starts again rather than grow.
  static constexpr size_t kMostWords = 200000;
  static constexpr uint16_t kLongestKey = 1024;

  const MeasuredWord* Find(const std::u16string& key) const;
  // Keeps a copy; a key longer than kLongestKey or advances of another
  // length than the word's are not kept (the caller measures again).
  const MeasuredWord* Put(const std::u16string& key, size_t textUnits, MeasuredWord word);
  void Clear();
  size_t Size() const { return words_.size(); }
  bool Changed() const { return changed_; }

  std::vector<uint8_t> Serialize() const;
  // Replaces the contents with a stored image; a damaged image leaves the
  // store empty and returns false (it is only a cache).
  bool Deserialize(const uint8_t* data, size_t size);

  // The file forms; writing goes through "<path>.new" so a crash never
  // leaves half a file.
  bool Load(const char* path);
  bool Save(const char* path);

 private:
  std::unordered_map<std::u16string, MeasuredWord> words_;
  bool changed_ = false;
};
