/*
 * Runs the fonts and colours dialogs, each routing messages through a message table and a command
 * table to the handlers here. The fonts dialog snapshots slotFonts on opening, lists installed
 * families in fonts.faces, and writes each list change straight into the edited slot, which the
 * owner-drawn sample shows. OK may copy that slot to the other loaded slots and rebuilds the
 * measures; Cancel restores the snapshot. The colours dialog paints a grid from settings.palette,
 * sets the chosen target's index on a click, writes option boxes into settings as they change, and
 * on closing redraws the page.
 */
#include "view/display_win.h"

#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "app/appstate.h"
#include "app/dispatch_win.h"
#include "app/report.h"
#include "app/settings.h"
#include "chrome/chrome_win.h"
#include "resource.h"
#include "text/catalog.h"
#include "view/display.h"
#include "view/glyphs.h"
#include "view/glyphs_win.h"
#include "view/surface_win.h"
#include "view/textview.h"

namespace {

// Topic numbers handed to ChromeShowHelp by the two Help buttons.
constexpr int kFontsHelpTopic = 5301;
constexpr int kColoursHelpTopic = 5302;
// Drawn centred in the fonts dialog's owner-drawn sample box.
constexpr char kSampleText[] = "AaBbYyZz";

HWND MainWnd() { return static_cast<HWND>(mainWindow); }

// 96 is used when no screen DC is obtained or it reports no positive value.
int ScreenPixelsPerInch() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

// Posting WM_SIZE with the current client size makes the main window lay itself out again after
// the dialog's handler has returned, not inside it.
void PostMainRelayout() {
  HWND main = MainWnd();
  if (!main) return;
  RECT rc;
  GetClientRect(main, &rc);
  PostMessageA(main, WM_SIZE, 0, MAKELPARAM(rc.right, rc.bottom));
}

// The chrome's own colours when it has a light brush, otherwise the system's button face and
// button text.
COLORREF InterfaceLight() { return chromeLook.lightBrush ? chromeLook.light : GetSysColor(COLOR_BTNFACE); }
COLORREF InterfaceDark() { return chromeLook.lightBrush ? chromeLook.dark : GetSysColor(COLOR_BTNTEXT); }

// ---- Fonts dialog (7506) ---------------------------------------------------

struct FontsDialog {
  // An index into slotFonts and loadedSlots. It is kept between openings and reset to 0 only when
  // it falls outside the loaded slots.
  int slot;  // the description being edited
  // Copy of slotFonts taken on opening and written back by Cancel.
  FontDescription saved[MAX_SLOTS];
  // The face combo box stores an index into this vector as each item's data, so the vector must
  // not change while the dialog is open; it is filled on opening and freed on closing.
  std::vector<FontDescription> faces;  // every family, in enumeration order
};
FontsDialog fonts;
// Whether OK copies the edited slot's font to the other loaded slots; kept between openings.
bool setAllFonts = true;

// Uses the same field copy and ratio derivation as the text store's face lookup. Without metrics,
// only the 1.2 cell ratio fallback applies; the negated test also gives it for NaN.
FontDescription FromLogFont(const LOGFONTA& lf, const NEWTEXTMETRICA* m) {
  FontDescription d{};
  d.height = lf.lfHeight;
  d.width = lf.lfWidth;
  d.escapement = lf.lfEscapement;
  d.orientation = lf.lfOrientation;
  d.weight = lf.lfWeight;
  d.italic = lf.lfItalic;
  d.underline = lf.lfUnderline;
  d.strikeOut = lf.lfStrikeOut;
  d.charset = lf.lfCharSet;
  d.outPrecision = lf.lfOutPrecision;
  d.clipPrecision = lf.lfClipPrecision;
  d.quality = lf.lfQuality;
  d.pitchAndFamily = lf.lfPitchAndFamily;
  std::snprintf(d.faceName, sizeof d.faceName, "%s", lf.lfFaceName);
  if (m) {
    const UINT em = m->ntmSizeEM ? m->ntmSizeEM : static_cast<UINT>(m->tmHeight);
    d.emSize = em;
    if (em) {
      d.widthRatio = static_cast<double>(m->ntmAvgWidth ? m->ntmAvgWidth : m->tmAveCharWidth) / em;
      d.cellRatio = static_cast<double>(m->ntmCellHeight ? m->ntmCellHeight : m->tmHeight) / em;
    }
  }
  if (!(d.cellRatio > 0)) d.cellRatio = 1.2;
  return d;
}


int CALLBACK CollectFace(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type, LPARAM) {
  // Returning 1 continues the enumeration in every case; names starting with @ and empty names are
  // left out.
  if (font->lfFaceName[0] == '@' || !font->lfFaceName[0]) return 1;  // vertical faces
  // A name already listed is skipped, so the list holds one entry per name.
  for (const FontDescription& known : fonts.faces)
    if (!std::strcmp(known.faceName, font->lfFaceName)) return 1;
  const NEWTEXTMETRICA* m =
      type & TRUETYPE_FONTTYPE ? reinterpret_cast<const NEWTEXTMETRICA*>(metrics) : nullptr;
  NEWTEXTMETRICA plain = {};
  // Non-TrueType fonts deliver only a TEXTMETRICA; the zeroed NEWTEXTMETRICA extras make
  // FromLogFont use the tm values.
  if (!m) {
    std::memcpy(&plain, metrics, sizeof *metrics);
    m = &plain;
  }
  fonts.faces.push_back(FromLogFont(*font, m));
  return 1;
}

// LB_ERR and CB_ERR come back as -1 when nothing is selected.
int ListSelection(HWND dialog, int id, UINT message) {
  return static_cast<int>(SendDlgItemMessageA(dialog, id, message, 0, 0));
}

void ShowSlotFont(HWND dialog) {
  const int slot = fonts.slot;
  const FontDescription& d = slotFonts[slot];
  const int dpi = ScreenPixelsPerInch();
  SendDlgItemMessageA(dialog, IDC_FNT_STYLE, LB_SETCURSEL, FontStyleOf(d), 0);
  // List index = points - 2, so a height no size matches selects the entry for 70; a face name the
  // combo lacks clears its selection.
  const int points = HeightToPointSize(d.height, SizingCellRatio(d.cellRatio), dpi);
  SendDlgItemMessageA(dialog, IDC_FNT_SIZE, LB_SETCURSEL, points - FONT_SIZE_FIRST, 0);
  const LRESULT face = SendDlgItemMessageA(dialog, IDC_FNT_FACE, CB_FINDSTRINGEXACT,
                                           static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(d.faceName));
  SendDlgItemMessageA(dialog, IDC_FNT_FACE, CB_SETCURSEL, face == CB_ERR ? -1 : face, 0);
  // Room for the slot description and the fixed prefix; longer text is cut by snprintf.
  char label[SLOT_TEXT_SIZE + 48];
  std::snprintf(label, sizeof label, "Sample Font of the Holy Qur'an: %s",
                loadedSlots[slot].description);
  SetDlgItemTextA(dialog, IDC_FNT_SAMPLE_LABEL, label);
  InvalidateRect(GetDlgItem(dialog, IDC_FNT_SAMPLE), nullptr, TRUE);
}

INT_PTR OnFontsInit(HWND dialog, UINT, WPARAM, LPARAM) {
  CheckDlgButton(dialog, IDC_FNT_ALL, setAllFonts ? BST_CHECKED : BST_UNCHECKED);
  // The snapshot is taken before anything can edit slotFonts, so Cancel can restore it.
  std::memcpy(fonts.saved, slotFonts, sizeof fonts.saved);
  fonts.faces.clear();
  fonts.faces.reserve(10);
  HDC dc = GetDC(dialog);
  // A null face name enumerates one entry per family.
  EnumFontFamiliesA(dc, nullptr, CollectFace, 0);
  ReleaseDC(dialog, dc);
  for (size_t i = 0; i < fonts.faces.size(); ++i) {
    const LRESULT item = SendDlgItemMessageA(dialog, IDC_FNT_FACE, CB_ADDSTRING, 0,
                                             reinterpret_cast<LPARAM>(fonts.faces[i].faceName));
    // The item data holds the faces index because a sorted combo box may place the string at
    // another position; OnFontChoice maps back through it.
    if (item >= 0) SendDlgItemMessageA(dialog, IDC_FNT_FACE, CB_SETITEMDATA, item, i);
  }
  for (const char* style : {"Regular", "Italic", "Bold", "Bold Italic"})
    SendDlgItemMessageA(dialog, IDC_FNT_STYLE, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style));
  for (int p = FONT_SIZE_FIRST; p <= FONT_SIZE_LAST; ++p) {
    char size[8];
    std::snprintf(size, sizeof size, "%d", p);
    SendDlgItemMessageA(dialog, IDC_FNT_SIZE, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size));
  }
  for (int k = 0; k < loadedCount; ++k)
    SendDlgItemMessageA(dialog, IDC_FNT_LANGUAGE, LB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(loadedSlots[k].description));
  // The lists are all filled before ShowSlotFont selects entries in them.
  if (fonts.slot < 0 || fonts.slot >= loadedCount) fonts.slot = 0;
  SendDlgItemMessageA(dialog, IDC_FNT_LANGUAGE, LB_SETCURSEL, fonts.slot, 0);
  ShowSlotFont(dialog);
  return TRUE;
}

INT_PTR OnLanguageChosen(HWND dialog, uint16_t, uint16_t code, LPARAM) {
  if (code != LBN_SELCHANGE) return FALSE;
  const int slot = ListSelection(dialog, IDC_FNT_LANGUAGE, LB_GETCURSEL);
  // A selection outside the loaded slots is taken as handled and ignored.
  if (slot < 0 || slot >= loadedCount) return TRUE;
  fonts.slot = slot;
  ShowSlotFont(dialog);
  return TRUE;
}

INT_PTR OnFontChoice(HWND dialog, uint16_t id, uint16_t code, LPARAM) {
  // The face list is a combo box and sends CBN_SELCHANGE; the size and style list boxes send
  // LBN_SELCHANGE.
  if (code != (id == IDC_FNT_FACE ? CBN_SELCHANGE : LBN_SELCHANGE)) return FALSE;
  FontDescription& d = slotFonts[fonts.slot];
  const int dpi = ScreenPixelsPerInch();
  const int faceItem = ListSelection(dialog, IDC_FNT_FACE, CB_GETCURSEL);
  FontDescription face = d;  // a face the list lacks stays as it is
  if (faceItem >= 0) {
    const size_t index = static_cast<size_t>(
        SendDlgItemMessageA(dialog, IDC_FNT_FACE, CB_GETITEMDATA, faceItem, 0));
    // Item data outside the faces vector keeps the current face.
    if (index < fonts.faces.size()) face = fonts.faces[index];
  }
  // Size entry k is k + 2 points, e.g. entry 10 is 12. With no size selected, the size shown for
  // the current height is kept; with no style selected, the current style is kept.
  int points = ListSelection(dialog, IDC_FNT_SIZE, LB_GETCURSEL);
  points = points < 0 ? HeightToPointSize(d.height, SizingCellRatio(d.cellRatio), dpi)
                      : points + FONT_SIZE_FIRST;
  int style = ListSelection(dialog, IDC_FNT_STYLE, LB_GETCURSEL);
  if (style < 0) style = FontStyleOf(d);
  // The edited slot is changed in place, so the sample shows the new description at once and OK
  // can copy it to other slots.
  ApplyFontChoice(face, points, style, dpi, &d);
  InvalidateRect(GetDlgItem(dialog, IDC_FNT_SAMPLE), nullptr, TRUE);
  return TRUE;
}

INT_PTR OnSetAll(HWND dialog, uint16_t, uint16_t, LPARAM) {
  setAllFonts = IsDlgButtonChecked(dialog, IDC_FNT_ALL) == BST_CHECKED;
  return TRUE;
}

INT_PTR OnFontsDrawItem(HWND, UINT, WPARAM, LPARAM lParam) {
  const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (item->CtlID != IDC_FNT_SAMPLE) return FALSE;
  HBRUSH light = CreateSolidBrush(InterfaceLight());
  FillRect(item->hDC, &item->rcItem, light);
  DeleteObject(light);
  // The slot is clamped to MAX_SLOTS, not to loadedCount.
  const int slot = fonts.slot >= 0 && fonts.slot < MAX_SLOTS ? fonts.slot : 0;
  // The slot language's character set is passed along with the description.
  const LOGFONTA lf = LogFontOf(slotFonts[slot], loadedSlots[slot].charset, slotFonts[slot].faceName);
  HFONT font = CreateFontIndirectA(&lf);
  // If the font cannot be created, the sample is drawn with the DC's current font.
  HGDIOBJ old = font ? SelectObject(item->hDC, font) : nullptr;
  SetBkMode(item->hDC, TRANSPARENT);
  SetTextColor(item->hDC, InterfaceDark());
  RECT rc = item->rcItem;
  DrawTextA(item->hDC, kSampleText, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (old) SelectObject(item->hDC, old);
  if (font) DeleteObject(font);
  return TRUE;
}

void FreeFaces() {
  fonts.faces.clear();
  // shrink_to_fit lets the vector release its storage between openings.
  fonts.faces.shrink_to_fit();
}

INT_PTR OnFontsOk(HWND dialog, uint16_t, uint16_t, LPARAM) {
  // With set-all checked and at least two loaded slots, the edited slot's description is copied to
  // every other loaded slot.
  if (setAllFonts && loadedCount >= 2)
    for (int k = 0; k < loadedCount; ++k)
      if (k != fonts.slot) slotFonts[k] = slotFonts[fonts.slot];
  FreeFaces();
  // EndDialog only marks the dialog to close once this handler returns; the rebuild below still
  // runs.
  EndDialog(dialog, 1);
  // The layout the rebuild runs already measures markers at the new size.
  markerSizeBasis = MarkerSizeBasis(slotFonts, loadedCount);
  // On success the marker font is recreated at the new basis and the main window laid out again;
  // ShowFontsDialog then lays out and renders the shown chapter.
  if (RebuildMeasures(1) == MEASURES_FAILED) {
    ShowMessage(MainWnd(), "Error was ocured while creating a Font.", nullptr, RPT_ICONSTOP);
  } else {
    RecreateMarkerFont();
    PostMainRelayout();
  }
  return TRUE;
}

INT_PTR OnFontsCancel(HWND dialog, uint16_t, uint16_t, LPARAM) {
  FreeFaces();
  // Edits went straight into slotFonts, so Cancel writes the snapshot back over the loaded slots.
  for (int k = 0; k < loadedCount && k < MAX_SLOTS; ++k) slotFonts[k] = fonts.saved[k];
  EndDialog(dialog, 0);
  return TRUE;
}

INT_PTR OnFontsHelp(HWND, uint16_t, uint16_t, LPARAM) {
  ChromeShowHelp(kFontsHelpTopic);
  return TRUE;
}

// The three font lists share one handler, which rereads all of them on each change.
const WinCommandEntry fontsCommands[] = {
    {IDOK, OnFontsOk},
    {IDCANCEL, OnFontsCancel},
    {IDC_FNT_HELP, OnFontsHelp},
    {IDC_FNT_LANGUAGE, OnLanguageChosen},
    {IDC_FNT_FACE, OnFontChoice},
    {IDC_FNT_SIZE, OnFontChoice},
    {IDC_FNT_STYLE, OnFontChoice},
    {IDC_FNT_ALL, OnSetAll},
};
const WinCommandTable fontsCommandTable = MakeCommandTable(fontsCommands, DEFAULT_DIALOG);

INT_PTR OnFontsCommand(HWND dialog, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(fontsCommandTable, dialog, wParam, lParam);
}

const WinMessageEntry fontsMessages[] = {
    {WM_INITDIALOG, OnFontsInit},
    {WM_COMMAND, OnFontsCommand},
    {WM_DRAWITEM, OnFontsDrawItem},
};
const WinMessageTable fontsMessageTable = MakeMessageTable(fontsMessages, DEFAULT_DIALOG);

// ---- Colours dialog (7505) -------------------------------------------------

int colourTarget = 2;
// The cell whose inverted frame is on screen, -1 for none. Whether the frame is drawn follows this
// value, so each change goes through XorFrame.
int hoverCell = -1;
// Custom colours of ChooseColorA, kept for the program's run.
COLORREF customColours[16];

// Each row holds a check box and then the controls it enables; 0 fills an unused place.
const int kDependents[][3] = {
    {IDC_COL_COLORIZED, IDC_COL_SYSTEM, 0},
    {IDC_COL_IMAGE, IDC_COL_IMAGE_PATH, IDC_COL_BROWSE},
    {IDC_COL_SHADOWS, IDC_COL_EFFECT_SIZE, IDC_COL_EFFECT_KIND},
};

// 8 bits per pixel or fewer: a palette screen, on which three picture options are switched off.
bool LowColourScreen() { return ScreenBitsPerPixel() < 9; }

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void EnableDependents(HWND dialog) {
  const bool low = LowColourScreen();
  for (const auto& group : kDependents) {
    // On a low-colour screen the dependents stay disabled whatever the boxes show.
    const BOOL on = Checked(dialog, group[0]) && !low;
    for (int k = 1; k < 3; ++k)
      if (group[k]) EnableWindow(GetDlgItem(dialog, group[k]), on);
  }
}

// Three bytes per entry, with the index masked to 0-255; EntryColour passes them to PALETTERGB as
// red, green and blue.
const uint8_t* PaletteEntry(int index) { return settings.palette + 3 * (index & 0xFF); }

COLORREF EntryColour(int index) {
  const uint8_t* rgb = PaletteEntry(index);
  return PALETTERGB(rgb[0], rgb[1], rgb[2]);
}

// Selects the page surface's palette only on a low-colour screen. Returns the old palette to put
// back, or nullptr when nothing was selected.
HPALETTE UseProgramPalette(HDC dc) {
  if (!LowColourScreen() || !pageSurface.palette) return nullptr;
  HPALETTE old = SelectPalette(dc, pageSurface.palette, FALSE);
  RealizePalette(dc);
  return old;
}

// Rectangle fills with the entry's brush and outlines with the black pen; right and bottom are
// exclusive.
void DrawCell(HDC dc, int index) {
  const GridRect r = GridCellRect(index);
  HBRUSH brush = CreateSolidBrush(EntryColour(index));
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}

void DrawTargetLetter(HDC dc) {
  // The letter marks the cell now chosen for the current target.
  const int index = *ColourTargetIndex(colourTarget);
  const GridRect r = GridCellRect(index);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, LetterIsBlack(PaletteEntry(index)) ? RGB(0, 0, 0) : RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TextOutA(dc, r.left + GRID_LETTER_X, r.top + GRID_LETTER_Y, TargetLetter(colourTarget), 1);
  SelectObject(dc, old);
}

// The inverted frame around the cell under the pointer; drawing it twice
// takes it away.
void XorFrame(HWND dialog, HDC given, int index) {
  // A negative index draws nothing; without a given DC, one is taken for the window and released.
  if (index < 0) return;
  HDC dc = given ? given : GetDC(dialog);
  const GridRect r = GridCellRect(index);
  const int oldRop = SetROP2(dc, R2_NOT);
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r.left + 1, r.top + 1, r.right, r.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  SetROP2(dc, oldRop);
  if (!given) ReleaseDC(dialog, dc);
}

void RepaintGrid(HWND dialog) {
  // The grid area in client coordinates, plus the swatch, invalidated without erasing since the
  // paint covers every cell.
  RECT grid = {0, 0, GRID_RIGHT + 2, GRID_BOTTOM + 2};
  InvalidateRect(dialog, &grid, FALSE);
  InvalidateRect(GetDlgItem(dialog, IDC_COL_SWATCH), nullptr, FALSE);
}

INT_PTR OnColoursPaint(HWND dialog, UINT, WPARAM, LPARAM) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dialog, &ps);
  HPALETTE old = UseProgramPalette(dc);
  for (int i = 0; i < 256; ++i) DrawCell(dc, i);
  DrawTargetLetter(dc);
  // hoverCell still counts the frame as drawn, so it is drawn again over the fresh cells;
  // otherwise the next XorFrame would add a frame instead of removing it.
  XorFrame(dialog, dc, hoverCell);  // the cells drawn over it
  if (old) SelectPalette(dc, old, FALSE);
  EndPaint(dialog, &ps);
  return TRUE;
}

INT_PTR OnColoursDrawItem(HWND, UINT, WPARAM, LPARAM lParam) {
  const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (item->CtlID != IDC_COL_SWATCH) return FALSE;
  HPALETTE old = UseProgramPalette(item->hDC);
  HBRUSH brush = CreateSolidBrush(EntryColour(*ColourTargetIndex(colourTarget)));
  FillRect(item->hDC, &item->rcItem, brush);
  DeleteObject(brush);
  FrameRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (old) SelectPalette(item->hDC, old, FALSE);
  return TRUE;
}

INT_PTR OnGridClick(HWND dialog, UINT, WPARAM, LPARAM lParam) {
  // The coordinates are signed, so a point left of or above the dialog under capture is negative
  // and misses the grid.
  const int cell = GridCellAt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  // FALSE outside the grid leaves the click to default handling.
  if (cell < 0) return FALSE;
  unsigned char* index = ColourTargetIndex(colourTarget);
  // The current target's index becomes the cell; the repaint moves the letter and recolours the
  // swatch.
  if (*index != cell) *index = static_cast<unsigned char>(cell);
  RepaintGrid(dialog);
  return TRUE;
}

INT_PTR OnGridHover(HWND dialog, UINT, WPARAM, LPARAM lParam) {
  const int cell = GridCellAt(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  if (cell == hoverCell) return FALSE;
  // The old frame is inverted away before the new one is drawn.
  XorFrame(dialog, nullptr, hoverCell);
  hoverCell = cell;
  XorFrame(dialog, nullptr, hoverCell);
  // Capture keeps mouse moves coming after the pointer leaves the dialog, so the frame can be
  // removed; capture is released as soon as the pointer is off the grid.
  if (cell >= 0 && GetCapture() != dialog) SetCapture(dialog);
  if (cell < 0 && GetCapture() == dialog) ReleaseCapture();
  return FALSE;
}

INT_PTR OnCaptureChanged(HWND dialog, UINT, WPARAM, LPARAM) {
  // Losing capture to another window removes the frame. When the hover handler releases capture
  // itself, hoverCell is already -1 and nothing is drawn.
  XorFrame(dialog, nullptr, hoverCell);
  hoverCell = -1;
  return FALSE;
}

void ShowFlag(HWND dialog, int id, int32_t on) {
  CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

void AddItems(HWND dialog, int id, const char* const* items, int count) {
  for (int i = 0; i < count; ++i)
    SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items[i]));
}

INT_PTR OnColoursInit(HWND dialog, UINT, WPARAM, LPARAM) {
  hoverCell = -1;
  const bool low = LowColourScreen();
  // On a low-colour screen these options are switched off in settings before the boxes show them.
  if (low) settings.titleAnimation = settings.backgroundImage = settings.textShadows = 0;
  SetDlgItemTextA(dialog, IDC_COL_IMAGE_PATH, settings.pageBackgroundImage);
  // Limited to one less than the settings field, so the text and its terminator fit when read
  // back.
  SendDlgItemMessageA(dialog, IDC_COL_IMAGE_PATH, EM_LIMITTEXT, SETTINGS_TEXT_SIZE - 1, 0);
  // The target's radio button is IDC_COL_BACKGROUND plus the target, the same offset
  // OnTargetChosen subtracts.
  CheckRadioButton(dialog, IDC_COL_BACKGROUND, IDC_COL_TEXT, IDC_COL_BACKGROUND + colourTarget);
  ShowFlag(dialog, IDC_COL_COLORIZED, settings.colorizedBackground);
  ShowFlag(dialog, IDC_COL_IMAGE, settings.backgroundImage);
  ShowFlag(dialog, IDC_COL_SHADOWS, settings.textShadows);
  ShowFlag(dialog, IDC_COL_TITLE_ANIMATION, settings.titleAnimation);
  static const char* const kSchemes[] = {"Default palette", "Spectrum palette",
                                         "GrayScale palette"};
  AddItems(dialog, IDC_COL_SCHEME, kSchemes, 3);
  SendDlgItemMessageA(dialog, IDC_COL_SCHEME, CB_SETCURSEL, 0, 0);
  static const char* const kKinds[] = {"Shadow", "Outside", "Inside"};
  AddItems(dialog, IDC_COL_EFFECT_KIND, kKinds, 3);
  // A stored kind of 3 or more shows entry 1, Outside; a size outside 1-4 shows 4.
  SendDlgItemMessageA(dialog, IDC_COL_EFFECT_KIND, CB_SETCURSEL,
                      settings.textEffectKind < 3 ? settings.textEffectKind : 1, 0);
  for (int size = 1; size <= 4; ++size) {
    char label[16];
    EffectSizeLabel(size, label, sizeof label);
    SendDlgItemMessageA(dialog, IDC_COL_EFFECT_SIZE, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(label));
  }
  const int size = settings.textEffectSize >= 1 && settings.textEffectSize <= 4
                       ? settings.textEffectSize
                       : 4;
  SendDlgItemMessageA(dialog, IDC_COL_EFFECT_SIZE, CB_SETCURSEL, size - 1, 0);
  EnableDependents(dialog);
  // On a low-colour screen the scheme, system colour and effect controls are disabled too, along
  // with the option boxes.
  if (low)
    for (int id : {IDC_COL_TITLE_ANIMATION, IDC_COL_IMAGE, IDC_COL_SHADOWS, IDC_COL_COLORIZED,
                   IDC_COL_SYSTEM, IDC_COL_SCHEME, IDC_COL_ADD, IDC_COL_EFFECT_KIND,
                   IDC_COL_EFFECT_SIZE})
      EnableWindow(GetDlgItem(dialog, id), FALSE);
  return TRUE;
}

INT_PTR OnTargetChosen(HWND dialog, uint16_t id, uint16_t, LPARAM) {
  colourTarget = id - IDC_COL_BACKGROUND;
  RepaintGrid(dialog);
  return TRUE;
}

INT_PTR OnSystemColour(HWND dialog, uint16_t, uint16_t, LPARAM) {
  // The current target's palette entry is edited in place; a cancelled chooser leaves it
  // unchanged.
  const int index = *ColourTargetIndex(colourTarget);
  uint8_t* rgb = settings.palette + 3 * index;
  CHOOSECOLORA choose = {};
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = dialog;
  choose.rgbResult = RGB(rgb[0], rgb[1], rgb[2]);
  choose.lpCustColors = customColours;
  choose.Flags = CC_RGBINIT | CC_FULLOPEN;
  if (!ChooseColorA(&choose)) return TRUE;
  rgb[0] = GetRValue(choose.rgbResult);
  rgb[1] = GetGValue(choose.rgbResult);
  rgb[2] = GetBValue(choose.rgbResult);
  // The program palette is rebuilt before the repaint so the grid draws with the new entry.
  RecreateProgramPalette();
  RepaintGrid(dialog);
  return TRUE;
}

// Gives 0 x 0 without a text view.
void ViewClientSize(int* width, int* height) {
  RECT rc = {};
  if (textViewWindow) GetClientRect(static_cast<HWND>(textViewWindow), &rc);
  *width = rc.right;
  *height = rc.bottom;
}

INT_PTR OnAddColours(HWND dialog, uint16_t, uint16_t, LPARAM) {
  const int scheme = ListSelection(dialog, IDC_COL_SCHEME, CB_GETCURSEL);
  // Three schemes, where index k gives PALETTE_DEFAULT + k.
  if (scheme < 0 || scheme > 2) return TRUE;
  int width = 0, height = 0;
  ViewClientSize(&width, &height);
  if (textViewWindow) {
    // With a view, the page surface is rebuilt at the view's size with the scheme.
    RebuildPageSurface(width, height, scheme + PALETTE_DEFAULT);
  } else {
    // Without a view the scheme still goes into the palette.
    uint8_t table[SURFACE_COLORS * 4];
    // table is local; only settings.palette keeps the scheme.
    MakePalette(scheme + PALETTE_DEFAULT, settings.palette, table);
    RecreateProgramPalette();
  }
  RepaintGrid(dialog);
  return TRUE;
}

INT_PTR OnBrowseImage(HWND dialog, uint16_t, uint16_t, LPARAM) {
  char name[MAX_PATH] = "";
  GetDlgItemTextA(dialog, IDC_COL_IMAGE_PATH, name, sizeof name);
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = dialog;
  // The filter ends with the literal's own terminator, giving the double 0 the open dialog
  // expects.
  ofn.lpstrFilter = "Bitmap[8,24 bit](*.bmp)\0*.bmp\0";
  ofn.lpstrFile = name;
  ofn.nMaxFile = sizeof name;
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  // The edit's text starts the dialog, and the chosen path replaces it only when a file is picked.
  if (GetOpenFileNameA(&ofn)) SetDlgItemTextA(dialog, IDC_COL_IMAGE_PATH, name);
  return TRUE;
}

INT_PTR OnOptionFlag(HWND dialog, uint16_t id, uint16_t, LPARAM) {
  const int32_t on = Checked(dialog, id) ? 1 : 0;
  // Each flag reaches settings as soon as it changes.
  switch (id) {
    case IDC_COL_COLORIZED:
      settings.colorizedBackground = on;
      break;
    case IDC_COL_IMAGE:
      settings.backgroundImage = on;
      break;
    case IDC_COL_SHADOWS:
      settings.textShadows = on;
      break;
    case IDC_COL_TITLE_ANIMATION:
      settings.titleAnimation = on;
      // Title animation also rereads the shadows box into textShadows.
      settings.textShadows = Checked(dialog, IDC_COL_SHADOWS) ? 1 : 0;
      break;
  }
  EnableDependents(dialog);
  return TRUE;
}

// OK and Cancel alike: the options are taken and the page drawn with them;
// colours picked in the grid stay.
INT_PTR OnColoursClose(HWND dialog, uint16_t id, uint16_t, LPARAM) {
  // Both buttons arrive here, so the typed path, flags and effect lists are taken either way.
  GetDlgItemTextA(dialog, IDC_COL_IMAGE_PATH, settings.pageBackgroundImage,
                  sizeof settings.pageBackgroundImage);
  ResolvePageImagePath(settings.pageBackgroundImage, sizeof settings.pageBackgroundImage);
  settings.backgroundImage = Checked(dialog, IDC_COL_IMAGE) ? 1 : 0;
  settings.colorizedBackground = Checked(dialog, IDC_COL_COLORIZED) ? 1 : 0;
  settings.textShadows = Checked(dialog, IDC_COL_SHADOWS) ? 1 : 0;
  const int kind = ListSelection(dialog, IDC_COL_EFFECT_KIND, CB_GETCURSEL);
  // A list with no selection leaves the stored value.
  if (kind >= 0 && kind < 3) settings.textEffectKind = static_cast<uint8_t>(kind);
  const int size = ListSelection(dialog, IDC_COL_EFFECT_SIZE, CB_GETCURSEL);
  if (size >= 0 && size < 4) settings.textEffectSize = static_cast<uint8_t>(size + 1);
  // Capture is released and the hover state cleared, so no frame is carried into the next opening.
  if (GetCapture() == dialog) ReleaseCapture();
  hoverCell = -1;
  EndDialog(dialog, id == IDOK ? 1 : 0);
  if (textViewWindow) {
    int width = 0, height = 0;
    ViewClientSize(&width, &height);
    // The page is rebuilt with PALETTE_SAVED and the shown chapter rendered again.
    RebuildPageSurface(width, height, PALETTE_SAVED);
    RenderPage(settings.shownChapter, nullptr, RenderShow);
    InvalidateRect(static_cast<HWND>(textViewWindow), nullptr, FALSE);
  }
  return TRUE;
}

INT_PTR OnColoursHelp(HWND, uint16_t, uint16_t, LPARAM) {
  ChromeShowHelp(kColoursHelpTopic);
  return TRUE;
}

// OK and Cancel share OnColoursClose, the three target buttons share OnTargetChosen, and the four
// option boxes share OnOptionFlag.
const WinCommandEntry coloursCommands[] = {
    {IDOK, OnColoursClose},
    {IDCANCEL, OnColoursClose},
    {IDC_COL_HELP, OnColoursHelp},
    {IDC_COL_BACKGROUND, OnTargetChosen},
    {IDC_COL_SEARCH, OnTargetChosen},
    {IDC_COL_TEXT, OnTargetChosen},
    {IDC_COL_SYSTEM, OnSystemColour},
    {IDC_COL_ADD, OnAddColours},
    {IDC_COL_BROWSE, OnBrowseImage},
    {IDC_COL_COLORIZED, OnOptionFlag},
    {IDC_COL_IMAGE, OnOptionFlag},
    {IDC_COL_SHADOWS, OnOptionFlag},
    {IDC_COL_TITLE_ANIMATION, OnOptionFlag},
};
const WinCommandTable coloursCommandTable = MakeCommandTable(coloursCommands, DEFAULT_DIALOG);

INT_PTR OnColoursCommand(HWND dialog, UINT, WPARAM wParam, LPARAM lParam) {
  return DispatchCommandWin(coloursCommandTable, dialog, wParam, lParam);
}

// Grid clicks are taken on button release, and mouse moves drive the hover frame.
const WinMessageEntry coloursMessages[] = {
    {WM_INITDIALOG, OnColoursInit},     {WM_COMMAND, OnColoursCommand},
    {WM_PAINT, OnColoursPaint},         {WM_DRAWITEM, OnColoursDrawItem},
    {WM_LBUTTONUP, OnGridClick},        {WM_MOUSEMOVE, OnGridHover},
    {WM_CAPTURECHANGED, OnCaptureChanged},
};
const WinMessageTable coloursMessageTable = MakeMessageTable(coloursMessages, DEFAULT_DIALOG);

}  // namespace

// Each dialog procedure hands every message to its table's dispatcher.
INT_PTR CALLBACK FontsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(fontsMessageTable, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK ColoursDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DispatchWin(coloursMessageTable, dialog, message, wParam, lParam);
}

int ColourTarget() { return colourTarget; }

// 0 selects the background index, 1 the search index, and any other value the text index.
unsigned char* ColourTargetIndex(int target) {
  switch (target) {
    case 0:
      return &settings.backgroundIndex;
    case 1:
      return &settings.searchIndex;
    default:
      return &settings.textIndex;
  }
}

bool SetAllFontsAtOnce() { return setAllFonts; }

INT_PTR ShowFontsDialog(HWND owner) {
  // With no loaded slot the dialog is not shown and 0 is returned.
  if (loadedCount < 1) return 0;
  const INT_PTR result = DialogBoxParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_FONTS), owner,
                                         FontsDialogProc, 0);
  // After OK, the shown chapter is laid out again with the new measures and rendered unless the
  // layout gives nothing.
  if (result == 1 && LayoutChapter(settings.shownChapter, LayoutKeep) != LAYOUT_NOTHING)
    RenderPage(settings.shownChapter, nullptr, RenderShow);
  return result;
}

INT_PTR ShowColoursDialog(HWND owner) {
  return DialogBoxParamA(ChromeInstance(), MAKEINTRESOURCEA(IDD_COLOURS), owner, ColoursDialogProc,
                         0);
}
