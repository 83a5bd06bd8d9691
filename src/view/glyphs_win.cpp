#include "view/glyphs_win.h"

#include <usp10.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "app/appstate.h"
#include "app/startup_win.h"
#include "text/catalog.h"
#include "text/textdb.h"
#include "view/glyphs.h"
#include "view/textview.h"

namespace {

struct SlotFont {
  HFONT font = nullptr;
  HFONT fallbackFont = nullptr;
  std::vector<uint8_t> lacks;  // per code unit of the language: no glyph in font
  FontFallback fallback{};
  char face[LF_FACESIZE] = {};
  int height = 0;  // of a line of this font
  int ascent = 0;  // top of the line to the baseline
};
SlotFont slotFont[MAX_SLOTS];
HFONT markerFont;
HDC measureDc;
// Shaped runs of the loaded text by slot, offset and length: layout measures
// each record again at every resize or chapter change.
struct ShapedRun {
  std::vector<int> advances;
  int width;
};
std::unordered_map<uint64_t, ShapedRun> shapedRuns;
constexpr size_t kMostRuns = 100000;
HGDIOBJ measureDcFont;  // the DC's own font, selected back after measuring
void (*chapterListRefresh)();

// Faces tried, in order, for the characters a slot's face lacks: the ones
// this program ships or finds on Linux first, then those of Windows.
const char* const kFallbackFaces[] = {
    "Noto Sans",
    "Amiri",
    "Noto Naskh Arabic",
    "Noto Sans Bengali",
    "Droid Sans Fallback",
    "DejaVu Sans",
    "Segoe UI",
    "Arial",
    "Microsoft Sans Serif",
    "Nirmala UI",
    "Microsoft YaHei",
    "SimSun",
};

HFONT MakeFont(const FontDescription& d, int charset, const char* face) {
  const LOGFONTA lf = LogFontOf(d, charset, face);
  return CreateFontIndirectA(&lf);
}

// Selects font into the measuring DC; the previous font is returned.
HGDIOBJ Select(HFONT font) { return font ? SelectObject(MeasureDC(), font) : nullptr; }

// The slot's characters as one run of the character list.
void SlotRun(int slot, const uint16_t** run, uint32_t* length) {
  uint32_t begin = 0;
  for (int k = 0; k < slot; ++k) begin += charCount[k];
  begin = std::min<uint32_t>(begin, CHAR_LIST_SIZE);
  *run = charList + begin;
  *length = std::min<uint32_t>(charCount[slot], CHAR_LIST_SIZE - begin);
}

// Units of run without a glyph in the DC's font: 0xFFFF from
// GetGlyphIndicesW. Control characters are never drawn and never missing.
std::vector<uint16_t> MissingUnits(HDC dc, const uint16_t* run, uint32_t length) {
  std::vector<uint16_t> missing;
  if (!length) return missing;
  std::vector<WORD> index(length);
  if (GetGlyphIndicesW(dc, reinterpret_cast<const wchar_t*>(run), static_cast<int>(length),
                       index.data(), GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
    return missing;
  for (uint32_t k = 0; k < length; ++k)
    if (index[k] == 0xFFFF && run[k] >= 0x20) missing.push_back(run[k]);
  return missing;
}

// The installed face among kFallbackFaces that has most of the missing
// units; null when none has any.
HFONT PickFallback(const FontDescription& d, const std::vector<uint16_t>& missing) {
  HFONT best = nullptr;
  size_t bestCovered = 0;
  HDC dc = MeasureDC();
  for (const char* face : kFallbackFaces) {
    HFONT font = MakeFont(d, DEFAULT_CHARSET, face);
    if (!font) continue;
    HGDIOBJ old = SelectObject(dc, font);
    char got[LF_FACESIZE] = {};
    GetTextFaceA(dc, sizeof got, got);
    size_t covered = 0;
    if (!lstrcmpiA(got, face))  // the mapper's stand-in for an absent face does not count
      covered = missing.size() - MissingUnits(dc, missing.data(), missing.size()).size();
    SelectObject(dc, old);
    if (covered > bestCovered) {
      if (best) DeleteObject(best);
      best = font;
      bestCovered = covered;
      if (covered == missing.size()) break;
    } else {
      DeleteObject(font);
    }
  }
  return best;
}

// A face that asks for its typographic metrics (OS/2 USE_TYPO_METRICS) gets
// them: Amiri's Windows metrics span 4.2 em, for clipping only, and would
// leave three empty lines' worth of paper under every line of text.
void LineMetrics(HDC dc, SlotFont& s) {
  TEXTMETRICW tm;
  if (!GetTextMetricsW(dc, &tm)) return;
  s.height = tm.tmHeight;
  s.ascent = tm.tmAscent;
  uint8_t selection[2];
  if (GetFontData(dc, 0x322F534F /* 'OS/2' */, 62, selection, 2) != 2 || !(selection[1] & 0x80))
    return;
  const UINT size = GetOutlineTextMetricsW(dc, 0, nullptr);
  if (!size) return;
  std::vector<uint8_t> buffer(size);
  auto* otm = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
  if (!GetOutlineTextMetricsW(dc, size, otm) || otm->otmAscent <= 0) return;
  s.ascent = otm->otmAscent;
  s.height = otm->otmAscent - otm->otmDescent + static_cast<int>(otm->otmLineGap);
}

void DeleteSlotFont(SlotFont& s) {
  if (s.font) DeleteObject(s.font);
  if (s.fallbackFont) DeleteObject(s.fallbackFont);
  s = SlotFont{};
}

int CursorFallback(int id) {
  switch (id) {
    case CURSOR_TEXT_SELECT:
      return 32513;  // IDC_IBEAM
    case CURSOR_WAIT_WIDTHS:
      return 32514;  // IDC_WAIT
    case CURSOR_PAGE_BACK:
    case CURSOR_PAGE_FORWARD:
      return 32516;  // IDC_UPARROW
    case CURSOR_GRABBING_HAND:
      return 32646;  // IDC_SIZEALL
    case CURSOR_LEFT_PAGE:
    case CURSOR_RIGHT_PAGE:
    case CURSOR_OPEN_HAND:
      return 32649;  // IDC_HAND
    default:
      return 32512;  // IDC_ARROW
  }
}

// ---- GlyphSeam --------------------------------------------------------------

HWND View() { return static_cast<HWND>(textViewWindow); }

void BeginRebuild(int redraw) {
  SetCursor(ViewCursor(CURSOR_WAIT_WIDTHS));
  if (View()) {
    SetCapture(View());
    if (redraw) SendMessageA(View(), WM_SETREDRAW, FALSE, 0);
  }
}

void EndRebuild() {
  if (View() && GetCapture() == View()) ReleaseCapture();
}

void SetViewRedraw(int on) {
  if (View()) SendMessageA(View(), WM_SETREDRAW, on ? TRUE : FALSE, 0);
}

bool BeginMeasure() {
  HDC dc = MeasureDC();
  if (!dc) return false;
  SetMapMode(dc, MM_TEXT);
  SetBkMode(dc, TRANSPARENT);
  return true;
}

void EndMeasure() {
  if (measureDc && measureDcFont) SelectObject(measureDc, measureDcFont);
}

void RefreshChapterList() {
  if (chapterListRefresh) chapterListRefresh();
}

bool FontMetricsOf(int slot, FontMetrics* out) {
  if (slot < 0 || slot >= MAX_SLOTS || !slotFont[slot].font) return false;
  HGDIOBJ old = Select(slotFont[slot].font);
  TEXTMETRICW tm;
  const bool ok = GetTextMetricsW(MeasureDC(), &tm) != 0;
  SelectObject(MeasureDC(), old);
  if (!ok) return false;
  out->height = slotFont[slot].height ? slotFont[slot].height : tm.tmHeight;
  out->averageCharWidth = tm.tmAveCharWidth;
  out->maxCharWidth = tm.tmMaxCharWidth;
  return true;
}

uint32_t LanguageInfoOf(int slot) {
  if (slot < 0 || slot >= MAX_SLOTS || !slotFont[slot].font) return 0;
  HGDIOBJ old = Select(slotFont[slot].font);
  const DWORD flags = GetFontLanguageInfo(MeasureDC());
  SelectObject(MeasureDC(), old);
  return flags;
}

bool AbcWidthsOf(int slot, unsigned last, float* abc) {
  if (slot < 0 || slot >= MAX_SLOTS || !slotFont[slot].font) return false;
  SlotFont& s = slotFont[slot];
  HDC dc = MeasureDC();
  HGDIOBJ old = Select(s.font);
  const bool ok = GetCharABCWidthsFloatW(dc, 0, last, reinterpret_cast<ABCFLOAT*>(abc)) != 0;
  // The units the face lacks are drawn in the fallback face: their widths too.
  if (ok && s.fallbackFont) {
    SelectObject(dc, s.fallbackFont);
    const size_t units = std::min<size_t>(static_cast<size_t>(last) + 1, s.lacks.size());
    for (size_t u = 0; u < units; ++u)
      if (s.lacks[u])
        GetCharABCWidthsFloatW(dc, static_cast<UINT>(u), static_cast<UINT>(u),
                               reinterpret_cast<ABCFLOAT*>(abc + 3 * u));
  }
  SelectObject(dc, old);
  return ok;
}

// Uniscribe gives per-character advances already: order[i] = i. The
// ligature limit has no counterpart in Uniscribe (nor in Wine's, which also
// ignores OpenType feature records), so it is not applied: measuring and
// drawing shape alike, which is what the limit kept in step before.
uint32_t PlaceGlyphs(int slot, const uint16_t* text, int n, int /*ligatureLimit*/,
                     uint32_t /*languageFlags*/, uint32_t* order, int32_t* glyphAdvance,
                     int glyphCapacity, int* glyphCount) {
  n = std::min(n, glyphCapacity);
  *glyphCount = 0;
  if (n < 1) return 0;
  static_assert(sizeof(int32_t) == sizeof(int), "advances are ints");
  const int width = ShapeSlotText(slot, text, n, reinterpret_cast<int*>(glyphAdvance));
  for (int i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
  *glyphCount = n;
  return static_cast<uint32_t>(std::max(width, 0));
}

// Bengali and the other scripts Uniscribe calls complex: their widths
// change in shaping, so a table of single characters cannot measure them.
bool ComplexScript(int, const uint16_t* run, uint32_t length) {
  return length && ScriptIsComplex(reinterpret_cast<const wchar_t*>(run), static_cast<int>(length),
                                   SIC_COMPLEX) == S_OK;
}

}  // namespace

HDC MeasureDC() {
  if (!measureDc) {
    measureDc = CreateCompatibleDC(nullptr);
    if (measureDc) measureDcFont = GetCurrentObject(measureDc, OBJ_FONT);
  }
  return measureDc;
}

LOGFONTA LogFontOf(const FontDescription& d, int charset, const char* face) {
  LOGFONTA lf = {};
  lf.lfHeight = d.height;
  lf.lfWidth = d.width;
  lf.lfEscapement = d.escapement;
  lf.lfOrientation = d.orientation;
  lf.lfWeight = d.weight;
  lf.lfItalic = d.italic;
  lf.lfUnderline = d.underline;
  lf.lfStrikeOut = d.strikeOut;
  lf.lfCharSet = static_cast<BYTE>(charset);
  lf.lfOutPrecision = d.outPrecision;
  lf.lfClipPrecision = d.clipPrecision;
  lf.lfQuality = d.quality;
  lf.lfPitchAndFamily = d.pitchAndFamily;
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%.*s", LF_FACESIZE - 1, face);
  return lf;
}

HFONT SlotFontHandle(int slot) {
  return slot >= 0 && slot < MAX_SLOTS ? slotFont[slot].font : nullptr;
}

const FontFallback* SlotFallback(int slot) {
  static const FontFallback none{};
  return slot >= 0 && slot < MAX_SLOTS ? &slotFont[slot].fallback : &none;
}

int SlotAscent(int slot) { return slot >= 0 && slot < MAX_SLOTS ? slotFont[slot].ascent : 0; }

const char* SlotFaceName(int slot) {
  return slot >= 0 && slot < MAX_SLOTS ? slotFont[slot].face : "";
}

HFONT MarkerFontHandle() {
  if (!markerFont) RecreateMarkerFont();
  return markerFont;
}

void RecreateMarkerFont() {
  if (markerFont) DeleteObject(markerFont);
  const int basis = markerSizeBasis;
  markerFont = CreateFontA(basis - basis / 8, basis / 3, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, "");
}

void RecreateSlotFonts() {
  ResetShapingCaches();  // caches are keyed by font handles about to be freed
  shapedRuns.clear();    // and by offsets into a text that may be loaded anew
  EndMeasure();
  const int n = std::clamp<int>(loadedCount, 0, MAX_SLOTS);
  for (int slot = 0; slot < MAX_SLOTS; ++slot) {
    SlotFont& s = slotFont[slot];
    DeleteSlotFont(s);
    if (slot >= n) continue;
    const FontDescription& d = slotFonts[slot];
    s.font = MakeFont(d, loadedSlots[slot].charset, d.faceName);
    if (!s.font) continue;
    HDC dc = MeasureDC();
    HGDIOBJ old = SelectObject(dc, s.font);
    GetTextFaceA(dc, sizeof s.face, s.face);
    LineMetrics(dc, s);
    const uint16_t* run;
    uint32_t length;
    SlotRun(slot, &run, &length);
    const std::vector<uint16_t> missing = MissingUnits(dc, run, length);
    SelectObject(dc, old);
    if (missing.empty()) continue;
    s.fallbackFont = PickFallback(d, missing);
    if (!s.fallbackFont) continue;
    const uint16_t highest = *std::max_element(missing.begin(), missing.end());
    s.lacks.assign(static_cast<size_t>(highest) + 1, 0);
    for (uint16_t u : missing) s.lacks[u] = 1;
    s.fallback =
        FontFallback{s.fallbackFont, s.lacks.data(), static_cast<uint32_t>(s.lacks.size())};
  }
  RecreateMarkerFont();
}

void DeleteViewFonts() {
  ResetShapingCaches();
  shapedRuns.clear();
  EndMeasure();
  for (SlotFont& s : slotFont) DeleteSlotFont(s);
  if (markerFont) DeleteObject(markerFont);
  markerFont = nullptr;
}

int ShapeSlotText(int slot, const uint16_t* text, int n, int* advances) {
  if (n < 1 || slot < 0 || slot >= MAX_SLOTS || !slotFont[slot].font) {
    for (int i = 0; i < n; ++i) advances[i] = 0;
    return 0;
  }
  const bool inText = loadedText && text >= loadedText && text + n <= loadedText + loadedTextLength;
  uint64_t key = 0;
  if (inText) {
    key = static_cast<uint64_t>(text - loadedText) | static_cast<uint64_t>(slot) << 32 |
          static_cast<uint64_t>(n) << 34;
    auto found = shapedRuns.find(key);
    if (found != shapedRuns.end()) {
      std::copy(found->second.advances.begin(), found->second.advances.end(), advances);
      return found->second.width;
    }
  }
  HGDIOBJ old = Select(slotFont[slot].font);
  const int width = ShapeText(MeasureDC(), reinterpret_cast<const wchar_t*>(text), n,
                              loadedSlots[slot].rightToLeft != 0, SlotFallback(slot), advances);
  SelectObject(MeasureDC(), old);
  if (inText) {
    if (shapedRuns.size() > kMostRuns) shapedRuns.clear();
    shapedRuns[key] = ShapedRun{std::vector<int>(advances, advances + n), width};
  }
  return width;
}

void BindGlyphSeamWin32() {
  GlyphSeam g{};
  g.beginRebuild = BeginRebuild;
  g.endRebuild = EndRebuild;
  g.setViewRedraw = SetViewRedraw;
  g.recreateSlotFonts = RecreateSlotFonts;
  g.beginMeasure = BeginMeasure;
  g.endMeasure = EndMeasure;
  g.refreshChapterList = RefreshChapterList;
  g.fontMetrics = FontMetricsOf;
  g.fontLanguageInfo = LanguageInfoOf;
  g.abcWidths = AbcWidthsOf;
  g.placeGlyphs = PlaceGlyphs;
  g.complexScript = ComplexScript;
  BindGlyphSeam(g);
}

int LoadPrivateFonts(const char* folder) {
  char pattern[MAX_PATH];
  if (!folder || std::snprintf(pattern, sizeof pattern, "%s\\*.*", folder) >= MAX_PATH) return 0;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return 0;
  int added = 0;
  do {
    const char* dot = std::strrchr(found.cFileName, '.');
    if (!dot || (lstrcmpiA(dot, ".ttf") && lstrcmpiA(dot, ".otf") && lstrcmpiA(dot, ".ttc")))
      continue;
    char path[MAX_PATH];
    if (std::snprintf(path, sizeof path, "%s\\%s", folder, found.cFileName) >= MAX_PATH) continue;
    if (AddFontResourceExA(path, FR_PRIVATE, nullptr) > 0) ++added;
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return added;
}

void BindChapterListRefresh(void (*refresh)()) { chapterListRefresh = refresh; }

HCURSOR ViewCursor(int id) {
  struct Loaded {
    int id;
    HCURSOR cursor;
  };
  static Loaded loaded[12];
  static int count;
  for (int k = 0; k < count; ++k)
    if (loaded[k].id == id) return loaded[k].cursor;
  HCURSOR cursor = LoadCursorA(appInstance, MAKEINTRESOURCEA(id));
  if (!cursor) cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(CursorFallback(id)));
  if (count < 12) loaded[count++] = {id, cursor};
  return cursor;
}
