/*
 * Checks the translation catalogue table and the functions that fill the global lists from it.
 * ScanTranslations matches the files of a scratch install against the catalogue rows into
 * availableList, and puts the availableList indexes of the loaded slots into chosenList.
 * SetDefaultLanguages fills loadedSlots from the files present. The byte converters fix the layout
 * of slot and font records. The fixture writes files into a fresh ScratchInstall for each test.
 */
#include "text/catalog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "text/lebytes.h"
#include "text_testutil.h"

namespace {

class CatalogTest : public ::testing::Test {
 protected:
  // loadedCount is not part of the fixture, so it is cleared here to start every test with no
  // loaded slots.
  void SetUp() override { loadedCount = 0; }
  // Only the name and size of the written file matter to the calls tested; the content is just
  // size copies of 'x'.
  void Add(const std::string& name, size_t size = 10) const {
    dirs.AddText(name, std::string(size, 'x'), true);
  }
  texttest::ScratchInstall dirs;
};

TEST_F(CatalogTest, TheCatalogueRowsThatShareAFile) {
  EXPECT_STREQ("ARABIC.TX_", translationCatalog[1].fileName);
  EXPECT_STREQ("ENG_Q.TX_", translationCatalog[13].fileName);
  EXPECT_STREQ("Bulgarian ", translationCatalog[8].description);
  // The unknown row's file name is a single blank.
  EXPECT_STREQ(" ", translationCatalog[UNKNOWN_TRANSLATION].fileName);
  // Twelve rows name this one file; the scan test below shows they are codes 32 and 34 to 44.
  int swahili = 0;
  for (const CatalogRow& row : translationCatalog)
    swahili += !std::strcmp(row.fileName, "SWAHILLI.TX_");
  EXPECT_EQ(12, swahili);
  // Rows naming a translator: the language word, a blank, the name in parentheses.
  for (int code : {3, 5, 6, 7, 11, 12, 13, 14, 15, 17, 20, 28, 29, 33, 46, 48, 49, 50, 51}) {
    const std::string d = translationCatalog[code].description;
    EXPECT_NE(std::string::npos, d.find(" (")) << code;
    EXPECT_EQ(')', d.back()) << code;
  }
}

// Five files give 15 entries: one row each for eng_q and ENG_X, one unknown entry for KURDI,
// twelve rows for SWAHILLI, and nothing for notes.txt, which lacks the .TX_ ending.
TEST_F(CatalogTest, ScanListsEveryRowOfAFileAndDescribesUnknownOnes) {
  Add("SWAHILLI.TX_", 367000);
  // The lower-case name still matches the ENG_Q.TX_ row, as code 13 below shows.
  Add("eng_q.tx_", 1234);
  Add("ENG_X.TX_");
  Add("KURDI.TX_");
  Add("notes.txt");
  ASSERT_EQ(15, ScanTranslations());
  // In name order, ignoring case: eng_q, ENG_X, KURDI, SWAHILLI.
  EXPECT_EQ(13, availableList[0].code);
  EXPECT_STREQ("English (Saheeh International)", availableList[0].description);
  // The size is the file's own, not the catalogue's.
  EXPECT_EQ(1234u, availableList[0].fileSize);
  EXPECT_EQ(11, availableList[1].code);  // the first row with the prefix ENG
  EXPECT_STREQ("ENG_X", availableList[1].description);
  EXPECT_STREQ("ENG_X.TX_", availableList[1].fileName);
  const LanguageSlot& kurdi = availableList[2];
  // A file matching no row and no prefix gets the unknown code, its name without extension as
  // description, and fixed icon, character set and language values.
  EXPECT_EQ(UNKNOWN_TRANSLATION, kurdi.code);
  EXPECT_STREQ("KURDI", kurdi.description);
  EXPECT_STREQ("KURDI.TX_", kurdi.fileName);
  EXPECT_EQ(2790, kurdi.icon);
  EXPECT_EQ(1, kurdi.charset);
  EXPECT_EQ(0, kurdi.language);
  std::vector<int> codes;
  // Entries 3 to 14 are the twelve rows sharing SWAHILLI.TX_, in code order, each with that file's
  // size.
  for (int i = 3; i < 15; ++i) {
    codes.push_back(availableList[i].code);
    EXPECT_EQ(367000u, availableList[i].fileSize);
  }
  EXPECT_EQ((std::vector<int>{32, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44}), codes);
}

// The 131 files are cut to MAX_AVAILABLE entries; after four are removed and MYTEXT added, 126 T
// files plus ARABIC and MYTEXT make 128.
TEST_F(CatalogTest, ScanStopsAt128AndChoosesTheLoadedSlots) {
  for (int i = 0; i < 130; ++i) Add("T" + std::to_string(1000 + i) + ".TX_");
  Add("ARABIC.TX_");
  EXPECT_EQ(MAX_AVAILABLE, ScanTranslations());

  for (int i = 0; i < 4; ++i)
    std::remove(dirs.Qtext("T" + std::to_string(1000 + i) + ".TX_").c_str());
  Add("MYTEXT.TX_");
  // Slots: the Arabic row and an unknown file with its chosen character set.
  CatalogRowToSlot(1, &loadedSlots[0]);
  DescribeFile("MYTEXT.TX_", 10, &loadedSlots[1]);
  loadedSlots[1].charset = 204;
  loadedSlots[1].language = 0x19;
  loadedCount = 2;
  // chosenList holds availableList indexes of the loaded slots, and the unknown file's entry takes
  // the loaded slot's character set 204 and language 0x19 rather than the 1 and 0 the scan gave
  // KURDI above.
  ScanTranslations();
  ASSERT_EQ(2, chosenCount);
  EXPECT_STREQ("Arabic (Original)", availableList[chosenList[0]].description);
  const LanguageSlot& mine = availableList[chosenList[1]];
  EXPECT_STREQ("MYTEXT", mine.description);
  EXPECT_EQ(204, mine.charset);
  EXPECT_EQ(0x19, mine.language);
}

// SetDefaultLanguages returns how many slots it filled: none without files, one for ENG_Q alone,
// and two once ARABIC.TX_ exists, with the Arabic row first.
TEST_F(CatalogTest, DefaultLanguagesAreTheArabicAndEnglishFilesThatExist) {
  EXPECT_EQ(0, SetDefaultLanguages());
  EXPECT_EQ(0, loadedCount);
  Add("ENG_Q.TX_");
  EXPECT_EQ(1, SetDefaultLanguages());
  EXPECT_STREQ("ENG_Q.TX_", loadedSlots[0].fileName);
  loadedCount = 0;
  Add("ARABIC.TX_");
  ASSERT_EQ(2, SetDefaultLanguages());
  EXPECT_EQ(1, loadedSlots[0].code);
  // Add wrote only 10 bytes, so this value comes from catalogue row 1, not from the file.
  EXPECT_EQ(400561u, loadedSlots[0].fileSize);  // the catalogue's size
  EXPECT_EQ(13, loadedSlots[1].code);
  // Default fonts: a face that covers the script, 12 points, regular.
  EXPECT_STREQ("Amiri Quran", slotFonts[0].faceName);
  EXPECT_STREQ("Noto Sans", slotFonts[1].faceName);
  for (int s = 0; s < 2; ++s) {
    // Each default font has a negative height and takes its own slot's character set.
    EXPECT_LT(slotFonts[s].height, 0);
    EXPECT_EQ(400, slotFonts[s].weight);
    EXPECT_EQ(loadedSlots[s].charset, slotFonts[s].charset);
  }
}

// A slot record holds the code at 0, a 4-byte value at 4, the file name in bytes 8 to 267, the
// description in 268 to 527, then the values 178 and 2731 (the icon), two 16-bit values and the
// 32-bit file size in bytes 540 to 543.
TEST_F(CatalogTest, RecordsKeepTheirLayoutAndAlwaysEndTheirTexts) {
  LanguageSlot slot;
  CatalogRowToSlot(51, &slot);
  uint8_t bytes[SLOT_RECORD_SIZE];
  SlotToBytes(slot, bytes);
  EXPECT_EQ(51, GetLeInt(bytes));
  EXPECT_EQ(1, GetLeInt(bytes + 4));
  EXPECT_STREQ("URDU.TX_", reinterpret_cast<char*>(bytes + 8));
  EXPECT_STREQ("Pakistan Urdu (Abul A'la Maududi)", reinterpret_cast<char*>(bytes + 268));
  EXPECT_EQ(178, GetLeInt(bytes + 528));
  EXPECT_EQ(2731, GetLeInt(bytes + 532));
  EXPECT_EQ(0x01, GetLe16(bytes + 536));
  EXPECT_EQ(1, GetLe16(bytes + 538));
  EXPECT_EQ(422391u, GetLe32(bytes + 540));

  // Filling both 260-byte text fields with no terminator checks that SlotFromBytes keeps 259
  // characters of each and ends them.
  std::memset(bytes + 8, 'x', 520);  // neither text terminated
  LanguageSlot back;
  SlotFromBytes(bytes, &back);
  EXPECT_EQ(259u, std::strlen(back.fileName));
  EXPECT_EQ(259u, std::strlen(back.description));
  // The icon after the texts is still read from its own offset.
  EXPECT_EQ(2731, back.icon);

  // A font record holds the height at 0, the weight at 16, the character set in byte 23, the face
  // name from 28, the em size at 60 and two little-endian doubles at 64 and 72.
  FontDescription font{};
  font.height = -21;
  font.weight = 700;
  font.charset = 178;
  std::strcpy(font.faceName, "Amiri");
  font.emSize = 1000;
  font.widthRatio = 0.25;
  font.cellRatio = 1.75;
  uint8_t fontBytes[FONT_RECORD_SIZE];
  FontToBytes(font, fontBytes);
  EXPECT_EQ(-21, GetLeInt(fontBytes));
  EXPECT_EQ(700, GetLeInt(fontBytes + 16));
  EXPECT_EQ(178, fontBytes[23]);
  EXPECT_STREQ("Amiri", reinterpret_cast<char*>(fontBytes + 28));
  EXPECT_EQ(1000u, GetLe32(fontBytes + 60));
  EXPECT_EQ(0.25, GetLeDouble(fontBytes + 64));
  EXPECT_EQ(1.75, GetLeDouble(fontBytes + 72));
  FontDescription fontBack;
  FontFromBytes(fontBytes, &fontBack);
  // The whole face-name buffer is compared, so the zero bytes after the name must come back too.
  EXPECT_EQ(0, std::memcmp(&font.faceName, &fontBack.faceName, FACE_NAME_SIZE));
  EXPECT_EQ(1.75, fontBack.cellRatio);
}

}  // namespace
