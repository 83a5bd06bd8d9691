/*
 * Holds the tables of known translation files, charsets and language ids, along with the global
 * lists of loaded language slots and their fonts, available files and chosen entries.
 * ScanTranslations lists the .tx_ files in the install directory's qtext folder. It turns each
 * file into LanguageSlot entries, from every catalog row naming that file or else from a
 * description built from the name, and then records which entries match the loaded slots. The byte
 * converters write and read slots and font descriptions at fixed little-endian offsets.
 * MakeDefaultFont picks a face through the lookup set with BindFontLookup and falls back to fixed
 * proportions when the lookup fails.
 */
#include "text/catalog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/appstate.h"
#include "text/lebytes.h"
#include "text/paths.h"

// loadedSlots and slotFonts run in parallel, indexed together. loadedCount of them are in use.
LanguageSlot loadedSlots[MAX_SLOTS];
FontDescription slotFonts[MAX_SLOTS];
int8_t loadedCount;
int markerSizeBasis = 16;

// availableList is filled by ScanTranslations; chosenList holds indexes into it.
LanguageSlot availableList[MAX_AVAILABLE];
int availableCount;
int chosenList[MAX_AVAILABLE];
int chosenCount;

// clang-format off
const CatalogRow translationCatalog[CATALOG_ROWS] = {
    {"ALBENIAN.TX_", "Albanian", 0, 1, 2700, 0x1C, 1, 435166},
    {"ARABIC.TX_", "Arabic (Original)", 1, 178, 2701, 0x01, 1, 400561},
    {"ARABICNT.TX_", "Arabic (Original No Tashkil)", 1, 178, 2701, 0x01, 1, 281503},
    {"AZERBAIJ.TX_", "Azerbaijanian (Vasim Mammadaliyev)", 0, 178, 2702, 0x01, 1, 435893},
    {"BANGLA.TX_", "Bangla", 0, 2, 2724, 0x1E, 1, 578877},
    {"BOSNIAN.TX_", "Bosnian (Besim Korkut)", 0, 238, 2703, 0x1A, 1, 374884},
    {"BOSNIAN.TX_", "Croatian (Besim Korkut)", 0, 238, 2727, 0x1A, 1, 374884},
    {"BOSNIAN.TX_", "Serbian (Besim Korkut)", 0, 238, 2728, 0x1A, 2, 374884},
    {"BULGARIA.TX_", "Bulgarian ", 0, 255, 2720, 0x19, 1, 442442},
    {"CHINESSE.TX_", "Chinesse", 0, 136, 2705, 0x04, 2, 510571},
    {"DUTCH.TX_", "Dutch", 0, 1, 2706, 0x13, 1, 419569},
    {"ENG_A.TX_", "English (tanzil.net)", 0, 1, 2726, 0x09, 1, 386199},
    {"ENG_P.TX_", "English (Pickthall)", 0, 1, 2726, 0x09, 1, 407439},
    {"ENG_Q.TX_", "English (Saheeh International)", 0, 1, 2707, 0x09, 1, 385890},
    {"ENG_SH.TX_", "English (Shakir)", 0, 1, 2707, 0x09, 1, 398087},
    {"ENG_Y.TX_", "English (Yusuf Ali)", 0, 1, 2707, 0x09, 1, 471266},
    {"FRENCH.TX_", "French", 0, 1, 2709, 0x0C, 1, 458654},
    {"GERMANB.TX_", "German (Bubenheim and Elyas)", 0, 1, 2710, 0x07, 1, 459020},
    {"HAUSA.TX_", "Hausa", 0, 1, 2721, 0x36, 1, 405953},
    {"INDONESI.TX_", "Indonesian", 0, 1, 2711, 0x21, 1, 458671},
    {"ITALIAN.TX_", "Italian (Hamza Piccardo)", 0, 1, 2712, 0x10, 1, 402984},
    {"JAPANESE.TX_", "Japanese", 0, 128, 2713, 0x11, 1, 510571},
    {"KOREAN.TX_", "North Korean", 0, 129, 2733, 0x12, 1, 444104},
    {"KOREAN.TX_", "South Korean", 0, 129, 2734, 0x12, 1, 444104},
    {"LATIN.TX_", "Arabic Latin", 0, 162, 2701, 0x2D, 2, 305022},
    {"MALAY.TX_", "Malay", 0, 1, 2715, 0x21, 1, 584483},
    {"MALAYALA.TX_", "Malayalam", 0, 1, 2715, 0x21, 1, 763288},
    {"MALAYSIA.TX_", "Malaysian", 0, 1, 2715, 0x21, 1, 598571},
    {"MARANAO.TX_", "Maranao (Abdulhamid Guro)", 0, 1, 2735, 0x21, 1, 409539},
    {"SPANISH.TX_", "Mexican (Muhammad Isa Garcia)", 0, 1, 2716, 0x0A, 2, 394686},
    {"PERSIAN.TX_", "Persian", 1, 178, 2717, 0x01, 2, 523594},
    {"RUSSIAN.TX_", "Russian", 0, 204, 2720, 0x19, 1, 506018},
    {"SWAHILLI.TX_", "Somalian Swahilli", 0, 1, 2749, 0x36, 1, 367473},
    {"SPANISH.TX_", "Spanish (Muhammad Isa Garcia)", 0, 1, 2722, 0x0A, 1, 394686},
    {"SWAHILLI.TX_", "Tanzanian-Swahilli", 0, 1, 2742, 0x36, 1, 367473},
    {"SWAHILLI.TX_", "Kenya Swahilli", 0, 1, 2743, 0x36, 1, 367473},
    {"SWAHILLI.TX_", "Uganda Swahilli", 0, 1, 2744, 0x36, 1, 367473},
    {"SWAHILLI.TX_", "Rwanda Swahilli", 0, 1, 2745, 0x36, 1, 367473},
    {"SWAHILLI.TX_", "Burundi Swahilli", 0, 1, 2746, 0x36, 1, 367473},
    {"SWAHILLI.TX_", "Congo Brazzaville Swahilli", 0, 1, 2747, 0x36, 1, 367473},
    {"SWAHILLI.TX_", "Congo Kinshasa Swahilli", 0, 1, 2748, 0x36, 1, 367473},
    {"SWAHILLI.TX_", "Somalia-Swahilli", 0, 1, 2749, 0x36, 1, 367473},
    {"SWAHILLI.TX_", "Oman Swahilli", 0, 1, 2750, 0x36, 1, 367473},
    {"SWAHILLI.TX_", "Comoros Swahilli", 0, 1, 2751, 0x36, 1, 367473},
    {"SWAHILLI.TX_", "Mozambique Swahilli", 0, 1, 2752, 0x36, 1, 367473},
    {"TAMIL.TX_", "Tamil", 0, 178, 2723, 0x1E, 1, 789023},
    {"TATAR.TX_", "Ukraine-Tatar (Yakub ibn Nugman)", 0, 204, 2753, 0x19, 1, 722980},
    {"THAI.TX_", "Thai", 0, 222, 2724, 0x1E, 1, 692126},
    {"TURKISHA.TX_", "Turkish (Diyanet Isleri)", 0, 162, 2725, 0x1F, 1, 582234},
    {"TURKISHT.TX_", "Turkish (Hak Dini Kur'an Dili)", 0, 162, 2725, 0x1F, 1, 474724},
    {"URDU.TX_", "Egyptian Urdu (Abul A'la Maududi)", 1, 178, 2737, 0x01, 1, 422391},
    {"URDU.TX_", "Pakistan Urdu (Abul A'la Maududi)", 1, 178, 2731, 0x01, 1, 422391},
    {"UZBEK.TX_", "Uzbek", 0, 204, 2741, 0x19, 1, 813149},
    {" ", " ", 0, 1, 2790, 0, 0, 0},
};

// Display names paired with charset values; a value may be looked up by its name.
const NamedValue charsetTable[CHARSET_TABLE_SIZE] = {
    {"Default charset", 1}, {"Ansi charset", 0}, {"Symbol charset", 2},
    {"Shiftjis charset(Japanese)", 128}, {"GB2312 charset", 134},
    {"Hangeul charset(Korean)", 129}, {"ChineseBig5 charset(Chinese)", 136},
    {"Oem charset", 255}, {"Johab charset", 130}, {"Hebrew charset", 177},
    {"Arabic charset", 178}, {"Greek charset", 161}, {"Turkish charset", 162},
    {"Thai charset", 222}, {"East Europe charset", 238}, {"Russian charset", 204},
    {"MAC charset", 77}, {"Baltic charset", 186},
};

// Display names paired with primary language ids.
const NamedValue languageIdTable[LANGUAGE_TABLE_SIZE] = {
    {"Neutral", 0x00}, {"Africans", 0x36}, {"Albanian", 0x1C}, {"Arabic", 0x01},
    {"Basque", 0x2D}, {"Belarusian", 0x23}, {"Bulgarian", 0x02}, {"Catalan", 0x03},
    {"Chinese", 0x04}, {"Croatian/Serbian", 0x1A}, {"Czech", 0x05}, {"Danish", 0x06},
    {"Dutch", 0x13}, {"English", 0x09}, {"Estonian", 0x25}, {"Faeroese", 0x38},
    {"Farsi", 0x29}, {"Finnish", 0x0B}, {"French", 0x0C}, {"German", 0x07},
    {"Greek", 0x08}, {"Hebrew", 0x0D}, {"Hungarian", 0x0E}, {"Icelandic", 0x0F},
    {"Indonesian", 0x21}, {"Italian", 0x10}, {"Japanese", 0x11}, {"Korean", 0x12},
    {"Latvian", 0x26}, {"Lithuanian", 0x27}, {"Norwegian", 0x14}, {"Polish", 0x15},
    {"Portuguese", 0x16}, {"Romanian", 0x18}, {"Russian", 0x19}, {"Slovak", 0x1B},
    {"Slovenian", 0x24}, {"Spanish", 0x0A}, {"Swedish", 0x1D}, {"Thai", 0x1E},
    {"Turkish", 0x1F}, {"Vietnamese", 0x2A},
};
// clang-format on

namespace {

// Only the ASCII letters A to Z fold, so other bytes must match exactly.
int LowerAscii(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Equal only if both strings end together, so "abc" and "ab" differ.
bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (LowerAscii(static_cast<unsigned char>(*a)) != LowerAscii(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

// A text shorter than prefixLength fails. The prefix itself is not checked for a terminator.
bool StartsWithNoCase(const char* text, const char* prefix, size_t prefixLength) {
  for (size_t i = 0; i < prefixLength; ++i) {
    if (!text[i]) return false;
    if (LowerAscii(static_cast<unsigned char>(text[i])) !=
        LowerAscii(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

bool EndsWithNoCase(const std::string& text, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return text.size() >= n && EqualNoCase(text.c_str() + text.size() - n, suffix);
}

// Cuts the text at SLOT_TEXT_SIZE - 1 characters and always terminates it.
void CopyText(char* dst, const char* src) { std::snprintf(dst, SLOT_TEXT_SIZE, "%s", src); }

// The lookup in force until BindFontLookup sets one; it makes MakeDefaultFont use fixed
// proportions.
bool NoLookup(const char*, int, FontDescription*, int*) { return false; }
FontLookupFn fontLookup = NoLookup;

// A file counts as present only if it can be opened for reading.
bool FileInQtext(const char* name) {
  char path[APP_PATH_SIZE];
  if (!JoinPath3(path, sizeof path, installDirectory, "qtext", name)) return false;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

struct FoundFile {
  std::string name;
  uint32_t size;
};

// The .tx_ files of qtext, ordered by name ignoring case (the order the
// system's own listing gives on Windows) so every platform lists alike.
std::vector<FoundFile> ListQtext() {
  std::vector<FoundFile> found;
  char dir[APP_PATH_SIZE];
  if (!JoinPath(dir, sizeof dir, installDirectory, "qtext")) return found;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec), end;
  // An error from the iterator ends the listing, and the files found so far are kept.
  for (; !ec && it != end; it.increment(ec)) {
    try {
      if (!it->is_regular_file(ec)) continue;
      std::string name = it->path().filename().string();
      // Longer names are skipped so that each name fits fileName with its terminator.
      if (!EndsWithNoCase(name, ".tx_") || name.size() >= SLOT_TEXT_SIZE) continue;
      const uintmax_t size = it->file_size(ec);
      if (ec) {
        ec.clear();
        continue;
      }
      found.push_back({std::move(name), static_cast<uint32_t>(size)});
    } catch (...) {
      // A name the narrow character set cannot carry is left out.
    }
  }
  // Compares case-folded ASCII, so "eng_a.tx_" sorts before "ENG_P.TX_".
  std::sort(found.begin(), found.end(), [](const FoundFile& a, const FoundFile& b) {
    return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                        [](char x, char y) {
                                          return LowerAscii(static_cast<unsigned char>(x)) <
                                                 LowerAscii(static_cast<unsigned char>(y));
                                        });
  });
  return found;
}

}  // namespace

// Fixed layout: two ints, two text fields at 8 and 268, two more ints, two 16-bit values and a
// 32-bit size at 540. out must hold 544 bytes. SlotFromBytes reads the same offsets.
void SlotToBytes(const LanguageSlot& slot, uint8_t* out) {
  PutLeInt(out + 0, slot.code);
  PutLeInt(out + 4, slot.rightToLeft);
  PutTextField(out + 8, slot.fileName, SLOT_TEXT_SIZE);
  PutTextField(out + 268, slot.description, SLOT_TEXT_SIZE);
  PutLeInt(out + 528, slot.charset);
  PutLeInt(out + 532, slot.icon);
  PutLe16(out + 536, slot.language);
  PutLe16(out + 538, slot.subLanguage);
  PutLe32(out + 540, slot.fileSize);
}

void SlotFromBytes(const uint8_t* in, LanguageSlot* slot) {
  slot->code = GetLeInt(in + 0);
  slot->rightToLeft = GetLeInt(in + 4);
  GetTextField(in + 8, slot->fileName, SLOT_TEXT_SIZE);
  GetTextField(in + 268, slot->description, SLOT_TEXT_SIZE);
  slot->charset = GetLeInt(in + 528);
  slot->icon = GetLeInt(in + 532);
  slot->language = GetLe16(in + 536);
  slot->subLanguage = GetLe16(in + 538);
  slot->fileSize = GetLe32(in + 540);
}

// Five ints, eight single bytes at 20 to 27, the face name from 28, the em size at 60 and two
// doubles at 64 and 72, which makes 80 bytes. FontFromBytes mirrors it.
void FontToBytes(const FontDescription& font, uint8_t* out) {
  PutLeInt(out + 0, font.height);
  PutLeInt(out + 4, font.width);
  PutLeInt(out + 8, font.escapement);
  PutLeInt(out + 12, font.orientation);
  PutLeInt(out + 16, font.weight);
  out[20] = font.italic;
  out[21] = font.underline;
  out[22] = font.strikeOut;
  out[23] = font.charset;
  out[24] = font.outPrecision;
  out[25] = font.clipPrecision;
  out[26] = font.quality;
  out[27] = font.pitchAndFamily;
  PutTextField(out + 28, font.faceName, FACE_NAME_SIZE);
  PutLe32(out + 60, font.emSize);
  PutLeDouble(out + 64, font.widthRatio);
  PutLeDouble(out + 72, font.cellRatio);
}

void FontFromBytes(const uint8_t* in, FontDescription* font) {
  font->height = GetLeInt(in + 0);
  font->width = GetLeInt(in + 4);
  font->escapement = GetLeInt(in + 8);
  font->orientation = GetLeInt(in + 12);
  font->weight = GetLeInt(in + 16);
  font->italic = in[20];
  font->underline = in[21];
  font->strikeOut = in[22];
  font->charset = in[23];
  font->outPrecision = in[24];
  font->clipPrecision = in[25];
  font->quality = in[26];
  font->pitchAndFamily = in[27];
  GetTextField(in + 28, font->faceName, FACE_NAME_SIZE);
  font->emSize = GetLe32(in + 60);
  font->widthRatio = GetLeDouble(in + 64);
  font->cellRatio = GetLeDouble(in + 72);
}

// An out-of-range code, -1 from FindCatalogRow for instance, takes the UNKNOWN_TRANSLATION row.
// The slot is zeroed first, so fields the row lacks stay zero.
void CatalogRowToSlot(int code, LanguageSlot* slot) {
  if (code < 0 || code >= CATALOG_ROWS) code = UNKNOWN_TRANSLATION;
  const CatalogRow& row = translationCatalog[code];
  *slot = LanguageSlot{};
  slot->code = code;
  slot->rightToLeft = row.rightToLeft;
  CopyText(slot->fileName, row.fileName);
  CopyText(slot->description, row.description);
  slot->charset = row.charset;
  slot->icon = row.icon;
  slot->language = row.language;
  slot->subLanguage = row.subLanguage;
  slot->fileSize = row.fileSize;
}

// Several rows share a file, and the earliest one wins: "bosnian.tx_" gives row 5.
int FindCatalogRow(const char* name) {
  for (int code = 0; code < CATALOG_ROWS; ++code)
    if (EqualNoCase(translationCatalog[code].fileName, name)) return code;
  return -1;
}

// Matches the part of each catalog file name before the first '_' or '.'. For "ENG_Q.TX_" that
// part is "ENG", so "ENG_NEW.TX_" gets row 11, the first ENG row.
int FindTemplateRow(const char* name) {
  for (int code = 0; code < CATALOG_ROWS; ++code) {
    const char* file = translationCatalog[code].fileName;
    const size_t prefix = std::strcspn(file, "_.");
    if (StartsWithNoCase(name, file, prefix)) return code;
  }
  return UNKNOWN_TRANSLATION;
}

// A known name takes its catalog row with the real size. Otherwise the entry takes the template
// row's script settings but keeps its own file name. Its description is the name upper-cased
// without its last 4 characters, so "newlang.tx_" becomes "NEWLANG".
void DescribeFile(const char* name, uint32_t size, LanguageSlot* slot) {
  const int row = FindCatalogRow(name);
  if (row >= 0) {
    CatalogRowToSlot(row, slot);
    slot->fileSize = size;
    return;
  }
  CatalogRowToSlot(FindTemplateRow(name), slot);
  CopyText(slot->fileName, name);
  // The name without its extension, in upper case.
  const size_t length = std::strlen(name);
  const size_t kept = length > 4 ? length - 4 : 0;
  for (size_t i = 0; i < kept; ++i) {
    const char c = name[i];
    slot->description[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  slot->description[kept] = 0;
  slot->fileSize = size;
}

// A file shared by several catalog rows yields one entry per row, so BOSNIAN.TX_ gives three
// entries. Unknown files yield one entry through DescribeFile. The return value is the number of
// entries.
int ScanTranslations() {
  availableCount = 0;
  chosenCount = 0;
  const std::vector<FoundFile> files = ListQtext();
  if (!files.empty() && files.front().name.size() > 3) {
    for (const FoundFile& file : files) {
      if (availableCount >= MAX_AVAILABLE) break;
      const char* name = file.name.c_str();
      bool matched = false;
      for (int code = 0; code < CATALOG_ROWS && availableCount < MAX_AVAILABLE; ++code) {
        if (!EqualNoCase(translationCatalog[code].fileName, name)) continue;
        LanguageSlot& entry = availableList[availableCount++];
        CatalogRowToSlot(code, &entry);
        entry.fileSize = file.size;
        matched = true;
      }
      if (!matched) DescribeFile(name, file.size, &availableList[availableCount++]);
    }
  }
  // loadedCount is clamped in case it is negative. Entries are chosen by exact, case-sensitive
  // description match, and one slot may choose several entries that share a description.
  const int slots = std::clamp<int>(loadedCount, 0, MAX_SLOTS);
  for (int s = 0; s < slots; ++s) {
    for (int i = 0; i < availableCount && chosenCount < MAX_AVAILABLE; ++i) {
      if (std::strcmp(availableList[i].description, loadedSlots[s].description) != 0) continue;
      chosenList[chosenCount++] = i;
      // Unknown files have no catalog charset or language, so the loaded slot's values are kept
      // across rescans.
      if (availableList[i].code == UNKNOWN_TRANSLATION) {
        availableList[i].charset = loadedSlots[s].charset;
        availableList[i].language = loadedSlots[s].language;
      }
    }
  }
  return availableCount;
}

// Zero, negative or NaN ratios give 1.2, and anything above 1.6 is capped, so 2.0 becomes 1.6.
double SizingCellRatio(double cellRatio) {
  if (!(cellRatio > 0)) return 1.2;  // a damaged record: typical proportions
  return cellRatio > 1.6 ? 1.6 : cellRatio;
}

// Appends the default files that exist in qtext while slots remain, giving each a default font.
// Returns how many were added.
int SetDefaultLanguages() {
  static const char* const kDefaults[] = {"ARABIC.TX_", "ENG_Q.TX_"};
  int added = 0;
  for (const char* name : kDefaults) {
    if (loadedCount < 0) loadedCount = 0;
    if (loadedCount >= MAX_SLOTS || !FileInQtext(name)) continue;
    const int row = FindCatalogRow(name);
    CatalogRowToSlot(row, &loadedSlots[loadedCount]);
    MakeDefaultFont(loadedSlots[loadedCount], &slotFonts[loadedCount]);
    ++loadedCount;
    ++added;
  }
  return added;
}

// A null lookup restores NoLookup.
void BindFontLookup(FontLookupFn lookup) { fontLookup = lookup ? lookup : NoLookup; }

// The file name prefix is checked before the charset, so TAMIL.TX_ (charset 178) gets its own
// entry. AZERBAIJ.TX_, with the same charset and no prefix entry, gets the charset 178 face.
// ARABICNT.TX_ matches the ARABIC prefix.
const char* DefaultFontFace(const LanguageSlot& slot) {
  // Faces that cover each script on Windows and under Wine alike. The
  // Qur'an text needs every Uthmani mark: Amiri Quran has them, and Wine
  // shapes Amiri reliably where it garbles some words in Noto Naskh Arabic.
  static const struct {
    const char* prefix;
    const char* face;
  } kByFile[] = {
      {"ARABIC", "Amiri Quran"},           {"URDU", "Amiri"},
      {"PERSIAN", "Amiri"},    {"BANGLA", "Noto Sans Bengali"},
      {"CHINESSE", "Droid Sans Fallback"}, {"JAPANESE", "Droid Sans Fallback"},
      {"KOREAN", "Droid Sans Fallback"},   {"THAI", "Noto Sans Thai"},
      {"TAMIL", "Noto Sans Tamil"},        {"MALAYALA", "Noto Sans Malayalam"},
  };
  for (const auto& entry : kByFile)
    if (StartsWithNoCase(slot.fileName, entry.prefix, std::strlen(entry.prefix))) return entry.face;
  if (slot.charset == 178) return "Amiri";
  if (slot.charset == 128 || slot.charset == 129 || slot.charset == 134 || slot.charset == 136)
    return "Droid Sans Fallback";
  return "Noto Sans";
}

// URDU files get a face of their own. Charsets in kCovered get a face only when DefaultFontFace
// would return the general face. Anything else, JAPANESE.TX_ for instance, returns null.
const char* PreferredFontFace(const LanguageSlot& slot) {
  if (StartsWithNoCase(slot.fileName, "URDU", 4)) return "Arial";
  // Trebuchet MS has Latin, Greek and Cyrillic letters only.
  static const int kCovered[] = {0, 1, 161, 162, 186, 204, 238};
  for (int charset : kCovered)
    if (slot.charset == charset && !std::strcmp(DefaultFontFace(slot), "Noto Sans"))
      return "Trebuchet MS";
  return nullptr;
}

// Tries the preferred face, then the default face, then fixed proportions. The font is reset
// before each try because a failed lookup may have partly filled it.
void MakeDefaultFont(const LanguageSlot& slot, FontDescription* font) {
  *font = FontDescription{};
  int logPixelsY = 96;
  // The usual faces where the system has them; elsewhere (Wine, Linux) one
  // that is there and covers the language.
  const char* preferred = PreferredFontFace(slot);
  const char* face = preferred;
  if (!preferred || !fontLookup(preferred, slot.charset, font, &logPixelsY)) {
    face = DefaultFontFace(slot);
    *font = FontDescription{};
    logPixelsY = 96;
  }
  // face equals preferred only when the preferred lookup succeeded, so this runs only if the first
  // lookup was skipped or failed.
  if (face != preferred && !fontLookup(face, slot.charset, font, &logPixelsY)) {
    // Without the system's font list: typical proportions of these faces.
    *font = FontDescription{};
    std::snprintf(font->faceName, sizeof font->faceName, "%s", face);
    font->emSize = 2048;
    font->widthRatio = 0.5;
    font->cellRatio = 1.2;
    logPixelsY = 96;
  }
  const double cell = SizingCellRatio(font->cellRatio);
  // With a ratio of 1.2 at 96 pixels per inch, 1.2 * 96 / 6 = 19.2, giving -19. The 1.6 cap gives
  // at most -25.
  font->height = -static_cast<int32_t>(cell * logPixelsY / 6);
  font->width = 0;
  font->escapement = 0;
  font->orientation = 0;
  font->weight = 400;
  font->italic = 0;
  font->underline = 0;
  // The slot's charset replaces any charset the lookup wrote.
  font->charset = static_cast<uint8_t>(slot.charset);
}
