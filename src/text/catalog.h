// The translations the program knows, the ones found in qtext, and the
// language slots that are loaded.
#pragma once

#include <cstdint>

enum : int {
  MAX_SLOTS = 4,
  CATALOG_ROWS = 54,
  UNKNOWN_TRANSLATION = 53,  // the template row for files the catalogue does not know
  MAX_AVAILABLE = 128,
  SLOT_TEXT_SIZE = 260,
  FACE_NAME_SIZE = 32,
};
enum : unsigned { SLOT_RECORD_SIZE = 544, FONT_RECORD_SIZE = 80 };

// One language: a catalogue row, an available entry or a loaded slot.
struct LanguageSlot {
  int32_t code;  // catalogue row, UNKNOWN_TRANSLATION for an unknown file
  int32_t rightToLeft;
  char fileName[SLOT_TEXT_SIZE];  // in qtext
  char description[SLOT_TEXT_SIZE];
  int32_t charset;  // for the language's font
  int32_t icon;     // bitmap resource of the 24 x 16 icon
  uint16_t language;
  uint16_t subLanguage;
  uint32_t fileSize;
};

// The font a slot is shown in; the display options own its contents.
struct FontDescription {
  int32_t height;  // negative: character height in pixels
  int32_t width;
  int32_t escapement;
  int32_t orientation;
  int32_t weight;
  uint8_t italic;
  uint8_t underline;
  uint8_t strikeOut;
  uint8_t charset;
  uint8_t outPrecision;
  uint8_t clipPrecision;
  uint8_t quality;
  uint8_t pitchAndFamily;
  char faceName[FACE_NAME_SIZE];
  uint32_t emSize;
  double widthRatio;  // average width / em
  double cellRatio;   // cell height / em
};

// Record layouts of the settings file.
void SlotToBytes(const LanguageSlot& slot, uint8_t* out);  // SLOT_RECORD_SIZE bytes
void SlotFromBytes(const uint8_t* in, LanguageSlot* slot);
void FontToBytes(const FontDescription& font, uint8_t* out);  // FONT_RECORD_SIZE bytes
void FontFromBytes(const uint8_t* in, FontDescription* font);

// Loaded slots: 0 .. loadedCount - 1 are valid, in the order the loader
// interleaves them.
extern LanguageSlot loadedSlots[MAX_SLOTS];
extern FontDescription slotFonts[MAX_SLOTS];
extern int8_t loadedCount;
// Owned by the display options: the font size the verse markers are made from.
extern int markerSizeBasis;

struct CatalogRow {
  const char* fileName;
  const char* description;
  int rightToLeft;
  int charset;
  int icon;
  uint16_t language;
  uint16_t subLanguage;
  uint32_t fileSize;
};
extern const CatalogRow translationCatalog[CATALOG_ROWS];  // index = translation code

struct NamedValue {
  const char* name;
  uint16_t value;
};
enum : int { CHARSET_TABLE_SIZE = 18, LANGUAGE_TABLE_SIZE = 42 };
extern const NamedValue charsetTable[CHARSET_TABLE_SIZE];
extern const NamedValue languageIdTable[LANGUAGE_TABLE_SIZE];

// Fills slot from catalogue row code (0 .. CATALOG_ROWS - 1).
void CatalogRowToSlot(int code, LanguageSlot* slot);
// The first row whose file name equals name ignoring case, else -1.
int FindCatalogRow(const char* name);
// The row a file the catalogue does not know by name is described from: the
// first row whose file name up to its first '_' or '.' begins name, ignoring
// case; otherwise UNKNOWN_TRANSLATION.
int FindTemplateRow(const char* name);
// A slot for a file in qtext as the scan describes it (the first matching
// row, or the template with the name as description); size as given.
void DescribeFile(const char* name, uint32_t size, LanguageSlot* slot);

// Available list: built from the .tx_ files in qtext; chosen list: indices
// into it, in slot order.
extern LanguageSlot availableList[MAX_AVAILABLE];
extern int availableCount;
extern int chosenList[MAX_AVAILABLE];
extern int chosenCount;

// Builds the available list from installDirectory/qtext and the chosen list
// from the loaded slots. Returns the available count.
int ScanTranslations();

// Appends ARABIC.TX_ and then ENG_Q.TX_ to the loaded slots, each only when
// its file is in qtext, with its default font. Returns how many were added.
int SetDefaultLanguages();

// The cell ratio font sizes are reckoned with: some faces (Amiri) declare a
// Windows cell four times their em for tall marks, which would make every
// size three times too large; such ratios count as 1.6.
double SizingCellRatio(double cellRatio);

// The default font of a slot. The face is chosen to cover the language from
// faces found on the systems we run on; the lookup fills in the face's own
// description and the screen's pixels per inch.
using FontLookupFn = bool (*)(const char* face, int charset, FontDescription* font,
                              int* logPixelsY);
void BindFontLookup(FontLookupFn lookup);
const char* DefaultFontFace(const LanguageSlot& slot);
// The face a slot takes when the system has it: "Arial" for Urdu, "Trebuchet
// MS" for languages of Latin, Greek or Cyrillic letters; null for the others
// (no such face covers their script), which take DefaultFontFace.
const char* PreferredFontFace(const LanguageSlot& slot);
void MakeDefaultFont(const LanguageSlot& slot, FontDescription* font);
