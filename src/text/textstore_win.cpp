/*
 * Connects the text store to Windows. ExpandWithLz32 copies one file into another through the LZ32
 * expansion calls. LookUpFontFace fills a FontDescription from an installed family's regular face,
 * or its first face, and from that face's metrics. BindWin32TextStore hands both functions to
 * BindTextExpander and BindFontLookup.
 */
#include "text/textstore_win.h"

#include <windows.h>
// After windows.h: the lean build leaves LZ32 out of it.
#include <lzexpand.h>

#include <cstdio>
#include <cstring>

#include "text/szdd.h"
#include "text/textdb.h"

namespace {

// Passed to TakeFace through the enumeration's LPARAM; found stays false when the family lists no
// face.
struct FaceSearch {
  LOGFONTA font;
  NEWTEXTMETRICA metrics;
  bool found;
};

// The family's regular face when it has one, otherwise the first listed.
int CALLBACK TakeFace(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type, LPARAM data) {
  FaceSearch* search = reinterpret_cast<FaceSearch*>(data);
  const bool regular = font->lfWeight == FW_NORMAL && !font->lfItalic;
  if (!search->found || regular) {
    search->font = *font;
    if (type & TRUETYPE_FONTTYPE) {
      search->metrics = *reinterpret_cast<const NEWTEXTMETRICA*>(metrics);
    } else {
      // Raster and vector fonts deliver only a TEXTMETRICA, so the NEWTEXTMETRICA-only fields are
      // zeroed and the ratios below fall back to the tm values.
      std::memset(&search->metrics, 0, sizeof search->metrics);
      std::memcpy(&search->metrics, metrics, sizeof *metrics);
    }
    search->found = true;
  }
  // Returning 0 stops EnumFontFamiliesA, so the first regular face ends the search; a face that is
  // not regular only fills an empty search, and enumeration goes on.
  return regular ? 0 : 1;
}

}  // namespace

int ExpandWithLz32(const char* source, const char* copy) {
  char sourcePath[MAX_PATH];
  char copyPath[MAX_PATH];
  // The paths are copied into writable buffers for LZOpenFileA; a path of MAX_PATH characters or
  // more is refused as an open failure.
  if (std::snprintf(sourcePath, sizeof sourcePath, "%s", source) >= MAX_PATH ||
      std::snprintf(copyPath, sizeof copyPath, "%s", copy) >= MAX_PATH)
    return EXPAND_OPEN_FAILED;
  OFSTRUCT sourceInfo{};
  OFSTRUCT copyInfo{};
  const INT from = LZOpenFileA(sourcePath, &sourceInfo, OF_READ);
  if (from < 0) return EXPAND_OPEN_FAILED;
  const INT to = LZOpenFileA(copyPath, &copyInfo, OF_CREATE | OF_WRITE);
  if (to < 0) {
    LZClose(from);
    return EXPAND_OPEN_FAILED;
  }
  // Both handles are closed on every path past the second open; a negative CopyLZFile result is
  // its error code.
  const LONG copied = CopyLZFile(from, to);
  LZClose(from);
  LZClose(to);
  return copied < 0 ? EXPAND_COPY_FAILED : EXPAND_OK;
}

bool LookUpFontFace(const char* face, int charset, FontDescription* font, int* logPixelsY) {
  (void)charset;  // the description takes the language's own set afterwards
  HDC screen = GetDC(nullptr);
  if (!screen) return false;
  FaceSearch search{};
  EnumFontFamiliesA(screen, face, TakeFace, reinterpret_cast<LPARAM>(&search));
  *logPixelsY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  if (!search.found) return false;

  const LOGFONTA& lf = search.font;
  *font = FontDescription{};
  font->height = lf.lfHeight;
  font->width = lf.lfWidth;
  font->escapement = lf.lfEscapement;
  font->orientation = lf.lfOrientation;
  font->weight = lf.lfWeight;
  font->italic = lf.lfItalic;
  font->underline = lf.lfUnderline;
  font->strikeOut = lf.lfStrikeOut;
  font->charset = lf.lfCharSet;
  font->outPrecision = lf.lfOutPrecision;
  font->clipPrecision = lf.lfClipPrecision;
  font->quality = lf.lfQuality;
  font->pitchAndFamily = lf.lfPitchAndFamily;
  std::snprintf(font->faceName, sizeof font->faceName, "%s", lf.lfFaceName);
  const NEWTEXTMETRICA& m = search.metrics;
  // TrueType faces give design units per em; otherwise tmHeight stands in. E.g. tmHeight 16 and
  // tmAveCharWidth 7 give em 16, widthRatio 0.4375 and cellRatio 1.
  const UINT em = m.ntmSizeEM ? m.ntmSizeEM : static_cast<UINT>(m.tmHeight);
  font->emSize = em;
  if (em) {
    font->widthRatio = static_cast<double>(m.ntmAvgWidth ? m.ntmAvgWidth : m.tmAveCharWidth) / em;
    font->cellRatio = static_cast<double>(m.ntmCellHeight ? m.ntmCellHeight : m.tmHeight) / em;
  }
  // A zero em leaves the ratios unset, and a cell ratio of 0 or below becomes 1.2.
  if (font->cellRatio <= 0) font->cellRatio = 1.2;
  return true;
}

void BindWin32TextStore() {
  BindTextExpander(ExpandWithLz32);
  BindFontLookup(LookUpFontFace);
}
