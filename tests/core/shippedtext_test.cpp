// Every verse of every shipped text, as the loader gives it, against the
// package the data tool made it from. Needs the built installation
// (TARVA_INSTALL_DIR) and the package (npm ci --prefix data).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "text/catalog.h"
#include "text/textdb.h"
#include "text_testutil.h"

namespace {

namespace fs = std::filesystem;

// Just enough JSON for the package's files.
struct Json {
  // kind says which members hold the value: number for numbers and booleans (1 for true), text for
  // strings, and items with keys for arrays and objects.
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  double number = 0;
  std::string text;
  std::vector<Json> items;  // an array's items, or an object's values
  // For an object, keys[i] names items[i]; for an array it stays empty.
  std::vector<std::string> keys;

  // A linear search that returns the first value with the key, or null if there is none, so a
  // duplicate key yields the earlier member.
  const Json* Get(const std::string& key) const {
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i] == key) return &items[i];
    return nullptr;
  }
};

// A recursive-descent parser over a borrowed string: s_ must outlive the parser, and i_ is the one
// cursor every method advances.
class JsonParser {
 public:
  explicit JsonParser(const std::string& s) : s_(s) {}
  bool Parse(Json* out) {
    if (!Value(out)) return false;
    Space();
    // The whole input must be used, so any trailing text after the value makes parsing fail.
    return i_ == s_.size();
  }

 private:
  void Space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\r' || s_[i_] == '\t'))
      ++i_;
  }
  bool Value(Json* v) {
    Space();
    if (i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{') return Object(v);
    if (c == '[') return Array(v);
    if (c == '"') {
      v->kind = Json::kString;
      return String(&v->text);
    }
    // Once one of the three words matches, its first letter tells them apart and also how far to
    // move: 5 for false, 4 otherwise.
    if (!s_.compare(i_, 4, "true") || !s_.compare(i_, 5, "false") || !s_.compare(i_, 4, "null")) {
      v->kind = c == 'n' ? Json::kNull : Json::kBool;
      v->number = c == 't';
      i_ += c == 'f' ? 5 : 4;
      return true;
    }
    size_t used = 0;
    v->kind = Json::kNumber;
    // Anything else is read as a number from at most the next 32 characters, and the cursor moves
    // by the count std::stod consumed.
    v->number = std::stod(s_.substr(i_, 32), &used);
    i_ += used;
    return used > 0;
  }
  bool Object(Json* v) {
    v->kind = Json::kObject;
    ++i_;
    Space();
    // Each member must be followed by a comma or the closing brace, so a trailing comma fails when
    // String finds a brace where a key belongs.
    if (s_[i_] == '}') return ++i_, true;
    for (;;) {
      std::string key;
      Space();
      if (!String(&key)) return false;
      Space();
      if (s_[i_++] != ':') return false;
      Json member;
      if (!Value(&member)) return false;
      v->keys.push_back(std::move(key));
      v->items.push_back(std::move(member));
      Space();
      if (s_[i_] == ',') {
        ++i_;
        continue;
      }
      return s_[i_++] == '}';
    }
  }
  bool Array(Json* v) {
    v->kind = Json::kArray;
    ++i_;
    Space();
    if (s_[i_] == ']') return ++i_, true;
    for (;;) {
      Json item;
      if (!Value(&item)) return false;
      v->items.push_back(std::move(item));
      Space();
      if (s_[i_] == ',') {
        ++i_;
        continue;
      }
      return s_[i_++] == ']';
    }
  }
  // Encodes one code point as 1 to 4 UTF-8 bytes. For example, 0x628 is below 0x800, so it becomes
  // 0xC0|0x18 = 0xD8 and 0x80|0x28 = 0xA8.
  void PutUtf8(unsigned cp, std::string* out) {
    if (cp < 0x80) {
      *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      *out += static_cast<char>(0xC0 | cp >> 6);
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *out += static_cast<char>(0xE0 | cp >> 12);
      *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | cp >> 18);
      *out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
      *out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  bool String(std::string* out) {
    if (s_[i_++] != '"') return false;
    while (i_ < s_.size()) {
      const char c = s_[i_++];
      if (c == '"') return true;
      if (c != '\\') {
        *out += c;
        continue;
      }
      const char e = s_[i_++];
      switch (e) {
        case 'n':
          *out += '\n';
          break;
        case 't':
          *out += '\t';
          break;
        case 'r':
          *out += '\r';
          break;
        case 'b':
          *out += '\b';
          break;
        case 'f':
          *out += '\f';
          break;
        case 'u': {
          unsigned cp = std::stoul(s_.substr(i_, 4), nullptr, 16);
          i_ += 4;
          if (cp >= 0xD800 && cp < 0xDC00 && s_.compare(i_, 2, "\\u") == 0) {
            const unsigned low = std::stoul(s_.substr(i_ + 2, 4), nullptr, 16);
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            i_ += 6;
          }
          PutUtf8(cp, out);
          break;
        }
        default:
          *out += e;
      }
    }
    // Reaching the end of the input without a closing quote fails.
    return false;
  }

  const std::string& s_;
  size_t i_ = 0;
};

// Decodes UTF-8 into one char16_t per code point, taking the length from the lead byte: below 0x80
// one byte, below 0xE0 two, below 0xF0 three, otherwise four. For example, 0xD8 0xA8 gives (0x18
// << 6) | 0x28 = 0x628.
std::u16string ToUtf16(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    unsigned cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n; ++k) cp = cp << 6 | (s[i + k] & 0x3F);
    out += static_cast<char16_t>(cp);
    i += n;
  }
  return out;
}

// What the data tool documents for the text without tashkil.
bool IsTashkil(char16_t u) {
  // Combining-mark ranges in the Arabic block, dropped when stripMarks is set.
  return (u >= 0x0610 && u <= 0x061A) || (u >= 0x064B && u <= 0x0653) ||
         (u >= 0x0656 && u <= 0x065F) || u == 0x0670 || (u >= 0x06D6 && u <= 0x06DC) ||
         (u >= 0x06DF && u <= 0x06E8) || (u >= 0x06EA && u <= 0x06ED);
}

// How the loader shows a line of the file: a tab as three spaces.
std::u16string AsLoaded(const std::string& utf8, bool stripMarks) {
  // Marks are dropped before tabs are widened, so a mark is never compared against the spaces.
  std::u16string out;
  for (char16_t u : ToUtf16(utf8)) {
    if (stripMarks && IsTashkil(u)) continue;
    if (u == u'\t')
      out += u"   ";
    else
      out += u;
  }
  return out;
}

struct Shipped {
  const char* file;
  const char* json;
  const char* verseField;  // in each verse
  const char* titleField;  // in each chapter
  bool stripMarks;
};

const Shipped kShipped[] = {
    {"ARABIC.TX_", "quran.json", "text", "name", false},
    {"ARABICNT.TX_", "quran.json", "text", "name", true},
    {"LATIN.TX_", "quran_transliteration.json", "transliteration", "transliteration", false},
    {"ENG_Q.TX_", "quran_en.json", "translation", "translation", false},
    {"BANGLA.TX_", "quran_bn.json", "translation", "translation", false},
    {"CHINESSE.TX_", "quran_zh.json", "translation", "translation", false},
    {"SPANISH.TX_", "quran_es.json", "translation", "translation", false},
    {"FRENCH.TX_", "quran_fr.json", "translation", "translation", false},
    {"INDONESI.TX_", "quran_id.json", "translation", "translation", false},
    {"RUSSIAN.TX_", "quran_ru.json", "translation", "translation", false},
    {"TURKISHA.TX_", "quran_tr.json", "translation", "translation", false},
    {"URDU.TX_", "quran_ur.json", "translation", "translation", false},
    {"SWEDISH.TX_", "quran_sv.json", "translation", "translation", false},
};

class ShippedTextTest : public ::testing::TestWithParam<Shipped> {};

TEST_P(ShippedTextTest, EveryVerseIsThePackagesText) {
  const char* install = std::getenv("TARVA_INSTALL_DIR");
  // Without the built installation the test is skipped rather than failed.
  if (!install || !*install)
    GTEST_SKIP() << "TARVA_INSTALL_DIR (the built installation) is not set";
  const Shipped& shipped = GetParam();
  const fs::path json =
      fs::path(TARVA_SOURCE_DIR) / "data/node_modules/quran-json/dist" / shipped.json;
  std::ifstream in(json, std::ios::binary);
  ASSERT_TRUE(in) << json << " is missing: npm ci --prefix data";
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string source = buffer.str();
  Json chapters;
  ASSERT_TRUE(JsonParser(source).Parse(&chapters));
  // The package's top level is an array of 114 chapter objects.
  ASSERT_EQ(114u, chapters.items.size());

  BindMessageSeam(texttest::RecordMessage, nullptr);
  texttest::Messages().clear();
  texttest::ScratchInstall scratch;  // for the copy; the texts come from the installation
  // installDirectory is pointed at the built installation so LoadTexts finds the shipped file
  // there.
  CopyBounded(installDirectory, sizeof installDirectory, install);
  emptyLineBetweenVerses = 1;
  loadedCount = 1;
  DescribeFile(shipped.file, 0, &loadedSlots[0]);
  ASSERT_EQ(LOAD_OK, LoadTexts(nullptr, 0));
  EXPECT_TRUE(texttest::Messages().empty());
  // The loader's chapter count is one more than the package's 114 chapters.
  EXPECT_EQ(115u, chapterCount);

  std::map<std::pair<unsigned, unsigned>, std::u16string> verses;
  std::map<unsigned, std::u16string> titles, openings;
  TextRecord r;
  // Walks the records in order: each starts HEADER_HQLINE after the end of the previous text,
  // which is r.length units plus one for the line end. The first failing ReadRecord ends the loop.
  for (uint32_t at = HEADER_HQLINE; ReadRecord(at, &r); at += r.length + 1 + HEADER_HQLINE) {
    const std::u16string text(reinterpret_cast<const char16_t*>(loadedText + r.offset), r.length);
    if (r.kind == KIND_VERSE) {
      // emplace returns false for a chapter:verse already seen, so a duplicated verse fails here.
      EXPECT_TRUE(verses.emplace(std::make_pair(r.chapter, r.verse), text).second);
    }
    if (r.kind == KIND_TITLE) titles[r.chapter] = text;
    if (r.kind == KIND_OPENING) openings[r.chapter] = text;
  }

  size_t total = 0;
  // The expected opening line of each chapter is chapter 1's first verse, prepared the same way as
  // the loaded text.
  const std::u16string invocation = AsLoaded(
      chapters.items[0].Get("verses")->items[0].Get(shipped.verseField)->text, shipped.stripMarks);
  for (const Json& chapter : chapters.items) {
    const unsigned c = static_cast<unsigned>(chapter.Get("id")->number);
    EXPECT_EQ(AsLoaded(chapter.Get(shipped.titleField)->text, shipped.stripMarks), titles[c]) << c;
    // Chapters 1 and 9 have an empty opening line; every other chapter opens with that text.
    EXPECT_EQ(c == 1 || c == 9 ? u"" : invocation, openings[c]) << c;
    for (const Json& verse : chapter.Get("verses")->items) {
      const unsigned v = static_cast<unsigned>(verse.Get("id")->number);
      const auto found = verses.find({c, v});
      ASSERT_NE(verses.end(), found) << shipped.file << " " << c << ":" << v;
      EXPECT_EQ(AsLoaded(verse.Get(shipped.verseField)->text, shipped.stripMarks), found->second)
          << shipped.file << " " << c << ":" << v;
      ++total;
    }
  }
  EXPECT_EQ(6236u, total);
  EXPECT_EQ(6236u, verses.size());  // and no verse the package does not have
  // Chapter 2 has 286 verses, and the loader has its last verse and nothing beyond it.
  EXPECT_EQ(286u, chapters.items[1].Get("verses")->items.size());
  EXPECT_TRUE(verses.count({2, 286}) && !verses.count({2, 287}));
}

INSTANTIATE_TEST_SUITE_P(AllFiles, ShippedTextTest, ::testing::ValuesIn(kShipped),
                         [](const ::testing::TestParamInfo<Shipped>& info) {
                           // Test names are the file name up to the dot, so ENG_Q.TX_ gives ENG_Q.
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
