/*
 * Builds the main window's owner-drawn menu bar from the tool bar's records, then measures and
 * draws its items. BuildMenu makes a popup for each group record and an item for each command or
 * separator after it, tags each item with its record index, and loads that record's picture into
 * menuBitmaps at the same index. ChromeMeasureItem and ChromeDrawItem decode the tag to find the
 * record and answer FALSE for items without it. menuBitmaps and the tags are indexed like
 * toolBar.records, so BuildMenu must run again after the records change.
 */
#include <cstring>

#include "app/settings.h"
#include "chrome/chrome_win.h"
#include "chrome/statusbar.h"
#include "resource.h"

// The single current menu; BuildMenu destroys it and makes a new one.
HMENU chromeMenu;

namespace {

// The 32 x 32 picture of each record, drawn shrunk beside the item's name.
HBITMAP menuBitmaps[TB_MAX_RECORDS];
HICON checkIcon;

// Owner-drawn items carry their record as record + 1, so 0 marks items
// that are not the menu's.
constexpr ULONG_PTR kItemTag = 0x4D540000;
// Record 0 becomes the tag with 1 in the low word; RecordOf reverses this, answering -1 when the
// high word lacks the tag or the record is past recordCount.
ULONG_PTR ItemData(int record) { return kItemTag | static_cast<ULONG_PTR>(record + 1); }
int RecordOf(ULONG_PTR data) {
  if ((data & 0xFFFF0000) != kItemTag) return -1;
  const int r = static_cast<int>(data & 0xFFFF) - 1;
  return r >= 0 && r < toolBar.recordCount ? r : -1;
}

// Nulls every slot, so records without a picture leave no handle from an earlier build.
void FreeBitmaps() {
  for (HBITMAP& b : menuBitmaps) {
    if (b) DeleteObject(b);
    b = nullptr;
  }
}

int TextHeight(HDC dc) {
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  return tm.tmHeight;
}

}  // namespace

HMENU BuildMenu(HWND mainWindow) {
  // Detaches the menu first, so the window never keeps a destroyed menu.
  if (chromeMenu) {
    if (GetMenu(mainWindow) == chromeMenu) SetMenu(mainWindow, nullptr);
    DestroyMenu(chromeMenu);
  }
  FreeBitmaps();
  // Loaded once and kept across rebuilds.
  if (!checkIcon)
    checkIcon = static_cast<HICON>(
        LoadImageA(ChromeInstance(), MAKEINTRESOURCEA(IDI_MENU_CHECK), IMAGE_ICON, 16, 16, 0));
  chromeMenu = CreateMenu();
  HMENU popup = nullptr;
  for (int i = 0; i < toolBar.recordCount; ++i) {
    const ButtonRecord& b = toolBar.records[i];
    if (b.bitmap && (b.kind == DEF_KIND_GROUP || b.kind == DEF_KIND_COMMAND))
      menuBitmaps[i] = static_cast<HBITMAP>(
          LoadImageA(ChromeInstance(), MAKEINTRESOURCEA(b.bitmap), IMAGE_BITMAP, 0, 0, 0));
    // For owner-drawn items AppendMenu takes item data in place of a string pointer.
    const LPCSTR data = reinterpret_cast<LPCSTR>(ItemData(i));
    if (b.kind == DEF_KIND_GROUP) {
      popup = CreatePopupMenu();
      AppendMenuA(chromeMenu, MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(popup), data);
    } else if (!popup) {
      continue;  // nothing to hang it on before the first group
    } else if (b.kind == DEF_KIND_COMMAND && b.id != COMMAND_UP_LEVEL) {
      AppendMenuA(popup, MF_OWNERDRAW, b.id, data);
    } else if (b.kind == DEF_KIND_SEPARATOR) {
      AppendMenuA(popup, MF_OWNERDRAW | MF_SEPARATOR, 0, data);
    }
  }
  if (settings.menuBarShown) SetMenu(mainWindow, chromeMenu);
  return chromeMenu;
}

LRESULT ChromeMeasureItem(HWND window, WPARAM, LPARAM lParam) {
  auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (!mis || mis->CtlType != ODT_MENU) return FALSE;
  const int r = RecordOf(mis->itemData);
  if (r < 0) return FALSE;
  const ButtonRecord& b = toolBar.records[r];
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, chromeLook.menuFont);
  if (b.kind == DEF_KIND_SEPARATOR) {
    // Separators are a fixed 50 pixels wide and half a text line tall.
    mis->itemWidth = 50;
    mis->itemHeight = TextHeight(dc) / 2;
  } else {
    SIZE size = {};
    GetTextExtentPoint32A(dc, b.name, static_cast<int>(std::strlen(b.name)), &size);
    // The extra 24 pixels leave room for the 16-pixel picture, since DrawMenuItem starts the name
    // 24 pixels in.
    mis->itemWidth = size.cx + 24;
    mis->itemHeight = size.cy + 5;
  }
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return TRUE;
}

namespace {

void DrawMenuItem(const DRAWITEMSTRUCT& dis, int r) {
  const ButtonRecord& b = toolBar.records[r];
  HDC dc = dis.hDC;
  const RECT rc = dis.rcItem;
  const bool selected = (dis.itemState & (ODS_SELECTED | ODS_HOTLIGHT)) != 0;
  const bool grey = (dis.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  FillRect(dc, &rc, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  if (b.kind == DEF_KIND_SEPARATOR) {
    RECT line = {rc.left + 2, (rc.top + rc.bottom) / 2, rc.right - 2, rc.bottom};
    DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    return;
  }
  if (HBITMAP bitmap = menuBitmaps[r]) {
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    BITMAP info = {};
    GetObjectA(bitmap, sizeof info, &info);
    SetStretchBltMode(dc, COLORONCOLOR);
    // Shrinks the picture to 16 x 16 and leaves out its light grey pixels, so the menu colour
    // shows through.
    TransparentBlt(dc, rc.left + 2, rc.top + (rc.bottom - rc.top - 16) / 2, 16, 16, mem, 0, 0,
                   info.bmWidth, info.bmHeight, RGB(192, 192, 192));
    SelectObject(mem, old);
    DeleteDC(mem);
  }
  HGDIOBJ oldFont = SelectObject(dc, chromeLook.menuFont);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(
      dc, GetSysColor(grey ? COLOR_GRAYTEXT : (selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT)));
  // Cut from the end until the name fits.
  const int room = rc.right - rc.left - 24;
  int len = static_cast<int>(std::strlen(b.name));
  SIZE size = {};
  while (len > 0 && GetTextExtentPoint32A(dc, b.name, len, &size) && size.cx > room) --len;
  TextOutA(dc, rc.left + 24, rc.top + 3, b.name, len);
  SelectObject(dc, oldFont);
  if ((dis.itemState & ODS_CHECKED) && checkIcon)
    DrawIconEx(dc, rc.right - 18, rc.top + (rc.bottom - rc.top - 16) / 2, checkIcon, 16, 16, 0,
               nullptr, DI_NORMAL);
}

}  // namespace

LRESULT ChromeDrawItem(HWND, WPARAM, LPARAM lParam) {
  auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
  if (!dis) return FALSE;
  if (dis->CtlType == ODT_MENU) {
    const int r = RecordOf(dis->itemData);
    if (r < 0) return FALSE;
    DrawMenuItem(*dis, r);
    return TRUE;
  }
  // The status bar control is owner-drawn, so each of its fields is repainted here.
  if (dis->CtlID == IDC_STATUS_BAR) {
    PaintStatusBar(dis->hDC, STATUS_ALL_FIELDS);
    return TRUE;
  }
  return FALSE;
}
