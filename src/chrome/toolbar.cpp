/*
 * Models the tool bar without drawing. ReadDefinition parses the definition bytes into records.
 * BuildButtons turns those into button records, the per-group lists, the group index list and the
 * custom list, with check states taken from ChromeFlags. The mouse handlers change the shared
 * ToolBarState and return a MouseResult telling the window what to repaint, capture or send.
 * UpdateCommandCheckState keeps check and exclusive states in step afterwards. The manager
 * functions edit a working list and per-record on-flags, then rebuild the custom list from them.
 * BuildButtons must run before hit testing, because every list holds indices into the records.
 */
#include "chrome/toolbar.h"

#include <cstring>

#include "app/settings.h"

int toolBarShown = 1;
int textSelectModeShown = 0;
ToolBarState toolBar;

ChromeFlags CurrentChromeFlags() {
  ChromeFlags f;
  f.toolBarShown = toolBarShown;
  f.menuBarShown = settings.menuBarShown;
  f.statusBarShown = settings.statusBarShown;
  f.listShown = settings.chapterListShown;
  f.textSelectMode = textSelectModeShown;
  f.placementMode = settings.placementMode;
  f.fullScreen = settings.fullScreen;
  return f;
}

// placementMode holds a command id, so each view command is on only when it is the current mode.
uint8_t CommandFlagState(const ChromeFlags& f, uint16_t id) {
  switch (id) {
    case COMMAND_TOOL_BAR:
      return f.toolBarShown != 0;
    case COMMAND_LIST_WINDOW:
      return f.listShown != 0;
    case COMMAND_MENU_BAR:
      return f.menuBarShown != 0;
    case COMMAND_STATUS_BAR:
      return f.statusBarShown != 0;
    case COMMAND_SELECT_MODE:
      return f.textSelectMode != 0;
    case COMMAND_LIST_VIEW:
      return f.placementMode == COMMAND_LIST_VIEW;
    case COMMAND_BOOK_VIEW:
      return f.placementMode == COMMAND_BOOK_VIEW;
    case COMMAND_FULL_SCREEN:
      return f.fullScreen != 0;
    default:
      return 0;
  }
}

namespace {

// Reads a little-endian 16-bit value.
uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Copies n bytes into a fixed buffer, cutting what does not fit.
void CopyCut(char* dst, size_t dstSize, const uint8_t* src, size_t n) {
  // Cuts to fit the terminator. For example, 40 bytes into a 32-byte buffer keep 31 characters and
  // a zero.
  if (n > dstSize - 1) n = dstSize - 1;
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (Lower(*a) != Lower(*b)) return false;
  // Equal only when both strings end together, so "F1" does not match "F10".
  return *a == *b;
}

const KeyLabel keyLabels[] = {
    {"F4", 1900, 115},         {"F5", 1901, 116},          {"F6", 1902, 117},  {"F7", 1903, 118},
    {"F8", 1904, 119},         {"F9", 1905, 120},          {"F10", 1906, 121}, {"MULTI", 1907, 106},
    {"CTRL_MULTI", 1908, 123}, {"SHIFT_MULTI", 1909, 122},
};

}  // namespace

int ReadDefinition(const uint8_t* data, size_t size, DefinitionRecord* records, int capacity) {
  if (!data) return 0;
  size_t pos = 0;
  int n = 0;
  // A record needs at least its 8-byte header. pos never passes size, because each step advances
  // only over bytes already known to be present, so size - pos cannot wrap.
  while (n < capacity && size - pos >= 8) {
    DefinitionRecord r = {};
    r.kind = Word(data + pos);
    // The end marker stops reading and is not stored.
    if (r.kind == DEF_KIND_END) break;
    r.id = Word(data + pos + 2);
    r.bitmap = Word(data + pos + 4);
    r.flags = Word(data + pos + 6);
    pos += 8;
    // Group and command headers are followed by zero-terminated text; every other kind by two
    // bytes that are skipped.
    if (r.kind == DEF_KIND_GROUP || r.kind == DEF_KIND_COMMAND) {
      const uint8_t* text = data + pos;
      const void* zero = std::memchr(text, 0, size - pos);
      // Text without a zero byte before the end of the data drops the record and stops the
      // reading.
      if (!zero) break;
      size_t len = static_cast<const uint8_t*>(zero) - text;
      const void* semi = std::memchr(text, ';', len);
      // Only the first ';' splits the text: "Play;F5" gives the name "Play" and the key label
      // "F5". Text without ';' is all name, and the key label stays empty.
      size_t nameLen = semi ? static_cast<const uint8_t*>(semi) - text : len;
      CopyCut(r.name, sizeof r.name, text, nameLen);
      if (semi) CopyCut(r.keyLabel, sizeof r.keyLabel, text + nameLen + 1, len - nameLen - 1);
      pos += len + 1;
    } else {
      if (size - pos < 2) break;
      pos += 2;
    }
    records[n++] = r;
  }
  return n;
}

const KeyLabel* FindKeyLabel(const char* label) {
  // Null or empty labels match nothing, so records without a key label get no key picture.
  if (!label || !*label) return nullptr;
  for (const KeyLabel& k : keyLabels)
    if (EqualNoCase(k.label, label)) return &k;
  return nullptr;
}

// LIST_CUSTOM and any group number out of range both fall through to the custom list.
ButtonList& CurrentList(ToolBarState& tb) {
  if (tb.current == LIST_GROUPS) return tb.groupList;
  if (tb.current >= 0 && tb.current < tb.groupCount) return tb.groups[tb.current];
  return tb.custom;
}

const ButtonList& CurrentList(const ToolBarState& tb) {
  return CurrentList(const_cast<ToolBarState&>(tb));
}

namespace {

void Append(ButtonList& list, int record) {
  // Entries past TB_MAX_LIST are dropped silently.
  if (list.count < TB_MAX_LIST) list.items[list.count++] = static_cast<uint16_t>(record);
}

bool CustomListValid(const ToolBarState& tb) {
  // A custom list from an earlier build is kept only if it has 1 to 130 entries, each below
  // recordCount and none of them a group.
  if (tb.custom.count < 1 || tb.custom.count > TB_MAX_LIST) return false;
  for (int i = 0; i < tb.custom.count; ++i) {
    int r = tb.custom.items[i];
    if (r >= tb.recordCount || tb.records[r].kind == DEF_KIND_GROUP) return false;
  }
  return true;
}

void ClearPointer(ToolBarState& tb) {
  tb.hoverSlot = -1;
  // A held button whose flags are 0 is shown up again; other buttons keep their state.
  if (tb.pressed >= 0 && tb.pressed < tb.recordCount && tb.records[tb.pressed].flags == 0)
    tb.records[tb.pressed].state = 0;
  tb.pressed = -1;
  tb.pressedSlot = -1;
  tb.scrolling = false;
}

}  // namespace

void BuildButtons(ToolBarState& tb, const DefinitionRecord* defs, int count,
                  const ChromeFlags& flags) {
  // count is clamped to 0..TB_MAX_RECORDS, so extra definitions are ignored.
  if (count > TB_MAX_RECORDS) count = TB_MAX_RECORDS;
  if (count < 0) count = 0;
  tb.recordCount = count;
  for (int i = 0; i < count; ++i) {
    const DefinitionRecord& d = defs[i];
    ButtonRecord& b = tb.records[i];
    // The reset clears onFlag, keyPicture and keyCode left over from an earlier build.
    b = ButtonRecord{};
    b.kind = d.kind;
    b.id = d.id;
    b.bitmap = d.bitmap;
    b.flags = d.flags;
    b.state = d.kind == DEF_KIND_COMMAND ? CommandFlagState(flags, d.id) : 0;
    b.hasPicture = d.bitmap != 0 && (d.kind == DEF_KIND_GROUP || d.kind == DEF_KIND_COMMAND);
    std::memcpy(b.name, d.name, sizeof b.name);
    b.name[sizeof b.name - 1] = 0;
    // A group always gets the group key picture. Other records get theirs from the label table, or
    // 0 when the label is unknown.
    if (d.kind == DEF_KIND_GROUP) {
      b.keyPicture = KEY_PICTURE_GROUP;
    } else if (const KeyLabel* k = FindKeyLabel(d.keyLabel)) {
      b.keyPicture = k->picture;
      b.keyCode = k->keyCode;
    }
  }

  tb.groupCount = 0;
  tb.groupList.count = 0;
  tb.groupList.first = 0;
  int group = -1;
  // Each group record opens the next group and enters the group index list, and the non-group
  // records after it join that group. Records before the first group, and groups past
  // TB_MAX_GROUPS with their members, belong to no group.
  for (int i = 0; i < count; ++i) {
    if (tb.records[i].kind == DEF_KIND_GROUP) {
      ++group;
      if (group >= TB_MAX_GROUPS) continue;
      tb.groups[group].count = 0;
      tb.groups[group].first = 0;
      tb.groupCount = group + 1;
      Append(tb.groupList, i);
    } else if (group >= 0 && group < TB_MAX_GROUPS) {
      Append(tb.groups[group], i);
    }
  }

  if (!CustomListValid(tb)) {
    tb.custom.count = 0;
    tb.custom.first = 0;
    // The fallback custom list is every non-group record in definition order, up to 130.
    for (int i = 0; i < count; ++i)
      if (tb.records[i].kind != DEF_KIND_GROUP) Append(tb.custom, i);
  }
  ClearPointer(tb);
  tb.current = LIST_CUSTOM;
  // Uses tb.stripWidth as it stands, so the caller sets the width before building.
  ClampFirstVisible(tb.custom, tb.stripWidth);
}

void ClampFirstVisible(ButtonList& list, int stripWidth) {
  // When every button fits, first returns to 0. For example, a 620-pixel strip holds 10 slots.
  if (list.count * TB_SLOT_WIDTH <= stripWidth) {
    list.first = 0;
    return;
  }
  int visible = stripWidth / TB_SLOT_WIDTH;
  // Keeps the last button at the right end. With 15 buttons and a 620-pixel strip, 10 are visible,
  // so first = 8 becomes 15 - 10 = 5.
  if (list.first + visible >= list.count) list.first = list.count - visible;
  if (list.first < 0) list.first = 0;
}

namespace {

// Record shown in a slot with a picture, or -1.
int RecordInSlot(const ToolBarState& tb, int slot) {
  const ButtonList& list = CurrentList(tb);
  if (slot < 0) return -1;
  long pos = static_cast<long>(list.first) + slot;
  if (pos < 0 || pos >= list.count) return -1;
  int r = list.items[pos];
  // Separators and records without a picture hold no button.
  if (r >= tb.recordCount || !tb.records[r].hasPicture) return -1;
  return r;
}

int FloorSlot(int x) {
  // Rounds down for negative x as well: -1 and -62 give slot -1, and -63 gives -2. This keeps
  // scroll steps even when the mouse is dragged left of the strip.
  return x >= 0 ? x / TB_SLOT_WIDTH : -((-x + TB_SLOT_WIDTH - 1) / TB_SLOT_WIDTH);
}

bool OnPressedButton(const ToolBarState& tb, int x, int y) {
  int left = tb.pressedSlot * TB_SLOT_WIDTH;
  return x >= left && x < left + TB_SLOT_WIDTH && y >= 0 && y < TB_BUTTON_HEIGHT;
}

}  // namespace

int HitTestButton(const ToolBarState& tb, int x) {
  if (x < 0) return -1;
  // The last 2 pixels of each 62-pixel slot are a gap. For example, x = 121 is in slot 1, but x =
  // 122 falls in its gap.
  if (x % TB_SLOT_WIDTH >= TB_BUTTON_WIDTH) return -1;
  return RecordInSlot(tb, x / TB_SLOT_WIDTH);
}

// Uses the first command record with this id. A check command flips its state. Any other non-plain
// command turns on and switches off the first other record with the same flags that was on.
int UpdateCommandCheckState(ToolBarState& tb, uint16_t id, int* cleared) {
  if (cleared) *cleared = -1;
  int rec = -1;
  for (int i = 0; i < tb.recordCount; ++i)
    if (tb.records[i].id == id && tb.records[i].kind == DEF_KIND_COMMAND) {
      rec = i;
      break;
    }
  if (rec < 0 || tb.records[rec].flags == DEF_FLAG_PLAIN) return -1;
  ButtonRecord& b = tb.records[rec];
  if (b.flags == DEF_FLAG_CHECK) {
    // Flips on every call, so the caller calls once for each change of the flag behind it.
    b.state = !b.state;
    return rec;
  }
  b.state = 1;
  for (int i = 0; i < tb.recordCount; ++i) {
    if (i == rec || tb.records[i].flags != b.flags || !tb.records[i].state) continue;
    tb.records[i].state = 0;
    if (cleared) *cleared = i;
    break;
  }
  return rec;
}

void ShowList(ToolBarState& tb, int list) {
  ClearPointer(tb);
  tb.current = list;
  ClampFirstVisible(CurrentList(tb), tb.stripWidth);
}

void GoUpLevel(ToolBarState& tb) {
  // From the custom list it goes to the group index list; from the group index list or any group
  // it goes back to the custom list.
  ShowList(tb, tb.current == LIST_CUSTOM ? LIST_GROUPS : LIST_CUSTOM);
}

bool ButtonCommand(ToolBarState& tb, uint16_t id) {
  if (id >= COMMAND_GROUP_FIRST && id <= COMMAND_GROUP_LAST) {
    if (tb.groupCount > 0) {
      int group = id - COMMAND_GROUP_FIRST;
      // The id maps to a group number. Ids past the last group show the last group, and with no
      // groups nothing changes.
      ShowList(tb, group < tb.groupCount ? group : tb.groupCount - 1);
    }
    return false;
  }
  if (id == COMMAND_UP_LEVEL) {
    GoUpLevel(tb);
    return false;
  }
  return true;
}

MouseResult ToolBarLeftDown(ToolBarState& tb, int x, int) {
  MouseResult r;
  // A second left press while one button is held is ignored.
  if (tb.pressed >= 0) return r;
  int rec = HitTestButton(tb, x);
  if (rec < 0) return r;
  ButtonRecord& b = tb.records[rec];
  // Check and exclusive buttons send their command at once, without the held-down look.
  if (b.flags != DEF_FLAG_PLAIN) {
    r.send = true;
    r.command = b.id;
    return r;
  }
  b.state = 1;
  tb.pressed = rec;
  // The slot is remembered so that the release can be tested against the same button.
  tb.pressedSlot = x / TB_SLOT_WIDTH;
  r.capture = r.repaint = true;
  return r;
}

MouseResult ToolBarLeftUp(ToolBarState& tb, int x, int y) {
  MouseResult r;
  if (tb.pressed < 0) return r;
  ButtonRecord& b = tb.records[tb.pressed];
  b.state = 0;
  // The command is sent only if the release falls on the pressed button.
  if (OnPressedButton(tb, x, y)) {
    r.send = true;
    r.command = b.id;
  }
  tb.pressed = -1;
  tb.pressedSlot = -1;
  r.release = r.repaint = true;
  return r;
}

MouseResult ToolBarMouseMove(ToolBarState& tb, int x, int y) {
  MouseResult r;
  if (tb.scrolling) {
    int slot = FloorSlot(x);
    if (slot != tb.scrollSlot) {
      ButtonList& list = CurrentList(tb);
      // The list follows the mouse. With scrollSlot 3 and the mouse now in slot 2, first grows by
      // 1.
      list.first += tb.scrollSlot - slot;
      ClampFirstVisible(list, tb.stripWidth);
      tb.scrollSlot = slot;
      r.repaint = true;
    }
    return r;
  }
  if (tb.pressed >= 0) {
    // Leaving the button cancels the press, and coming back does not press it again.
    if (!OnPressedButton(tb, x, y)) {
      tb.records[tb.pressed].state = 0;
      tb.pressed = -1;
      tb.pressedSlot = -1;
      r.release = r.repaint = true;
    }
    return r;
  }
  // Left of the strip counts as slot -1. The tip record is looked up only when the slot changes,
  // and a gap or an empty slot gives -1.
  int slot = x >= 0 ? x / TB_SLOT_WIDTH : -1;
  if (slot == tb.hoverSlot) return r;
  tb.hoverSlot = slot;
  r.tipRecord = RecordInSlot(tb, slot);
  r.repaint = true;
  return r;
}

MouseResult ToolBarMouseLeave(ToolBarState& tb) {
  MouseResult r;
  // Hover is kept while a button is held or the list is being scrolled.
  if (tb.hoverSlot < 0 || tb.pressed >= 0 || tb.scrolling) return r;
  tb.hoverSlot = -1;
  r.repaint = true;
  return r;
}

MouseResult ToolBarRightDown(ToolBarState& tb, int x) {
  MouseResult r;
  // Right-drag scrolling starts only when the current list is wider than the strip and no button
  // is held.
  if (CurrentList(tb).count * TB_SLOT_WIDTH <= tb.stripWidth || tb.pressed >= 0) return r;
  tb.scrolling = true;
  tb.scrollSlot = FloorSlot(x);
  r.capture = true;
  return r;
}

MouseResult ToolBarRightUp(ToolBarState& tb) {
  MouseResult r;
  if (!tb.scrolling) return r;
  tb.scrolling = false;
  r.release = true;
  return r;
}

MouseResult ToolBarRightDoubleClick(ToolBarState& tb) {
  MouseResult r;
  ShowList(tb, LIST_GROUPS);
  r.repaint = true;
  return r;
}

void ManagerOpen(ToolBarState& tb, ManagerState& m) {
  ShowList(tb, LIST_CUSTOM);
  m.count = 0;
  m.first = 0;
  m.hover = -1;
  for (int i = 0; i < tb.recordCount; ++i) {
    // Every on-flag is cleared first. The working list takes each non-group record, then each
    // custom-list member is marked on.
    tb.records[i].onFlag = 0;
    if (tb.records[i].kind != DEF_KIND_GROUP) m.items[m.count++] = static_cast<uint16_t>(i);
  }
  for (int i = 0; i < tb.custom.count; ++i)
    if (tb.custom.items[i] < tb.recordCount) tb.records[tb.custom.items[i]].onFlag = 1;
}

int ManagerHitTest(const ManagerState& m, int x) {
  // Valid x runs from 17 up to 737. For example, x = 100 with first 0 gives position (100 - 17) /
  // 62 = 1.
  if (x < MANAGER_LEFT || x >= MANAGER_STRIP_WIDTH) return -1;
  int pos = m.first + (x - MANAGER_LEFT) / TB_SLOT_WIDTH;
  return pos < m.count ? pos : -1;
}

void ManagerToggle(ToolBarState& tb, const ManagerState& m, int position) {
  if (position < 0 || position >= m.count) return;
  ButtonRecord& b = tb.records[m.items[position]];
  const uint8_t on = !b.onFlag;
  // Every working-list record sharing an exclusive flags value takes the same new on-flag.
  if (b.flags >= DEF_FLAG_EXCLUSIVE) {
    for (int i = 0; i < m.count; ++i)
      if (tb.records[m.items[i]].flags == b.flags) tb.records[m.items[i]].onFlag = on;
  } else {
    b.onFlag = on;
  }
}

void ManagerApply(ToolBarState& tb, const ManagerState& m) {
  tb.custom.count = 0;
  // Rebuilt in working-list order and capped at 130 by Append. ShowList then clamps the list's
  // first visible button.
  for (int i = 0; i < m.count; ++i)
    if (tb.records[m.items[i]].onFlag) Append(tb.custom, m.items[i]);
  ShowList(tb, LIST_CUSTOM);
}

int ManagerScrollMax(const ManagerState& m) {
  // For example, 20 items with 11 visible give a largest first index of 9.
  return m.count > MANAGER_VISIBLE ? m.count - MANAGER_VISIBLE : 0;
}

int ManagerScroll(ManagerState& m, int action, int thumb) {
  int first = m.first;
  switch (action) {
    case MANAGER_LINE_LEFT:
      --first;
      break;
    case MANAGER_LINE_RIGHT:
      ++first;
      break;
    case MANAGER_PAGE_LEFT:
      first -= MANAGER_VISIBLE;
      break;
    case MANAGER_PAGE_RIGHT:
      first += MANAGER_VISIBLE;
      break;
    case MANAGER_THUMB:
      first = thumb;
      break;
    default:
      break;
  }
  int max = ManagerScrollMax(m);
  // Every action, including a thumb position, is clamped to 0..ManagerScrollMax.
  m.first = first < 0 ? 0 : (first > max ? max : first);
  return m.first;
}
