// Table-driven window and dialog procedures. Each window has a message table
// and, for WM_COMMAND, a command table; the first matching entry decides and
// anything unmatched goes to the table's default kind. Templated on the
// window handle type so the same code serves HWND and the tests' fakes.
#pragma once

#include <cstddef>
#include <cstdint>

enum DefaultKind : int {
  DEFAULT_ZERO = 0,    // answer 0
  DEFAULT_WINDOW = 1,  // DefWindowProcA
  DEFAULT_DIALOG = 2,  // the dialog manager's default
};

constexpr uint32_t DISPATCH_WM_COMMAND = 0x0111;

template <class W>
using MessageHandler = intptr_t (*)(W window, uint32_t message, uintptr_t wParam, intptr_t lParam);

template <class W>
using CommandHandler = intptr_t (*)(W window, uint16_t id, uint16_t code, intptr_t lParam);

template <class W>
struct MessageEntry {
  uint32_t message;
  MessageHandler<W> handler;
};

template <class W>
struct MessageTable {
  size_t count;
  const MessageEntry<W>* entries;
  int defaultKind;
};

template <class W>
struct CommandEntry {
  uint16_t id;
  CommandHandler<W> handler;
};

template <class W>
struct CommandTable {
  size_t count;
  const CommandEntry<W>* entries;
  int defaultKind;
};

// The platform's default procedures for kinds 1 and 2.
template <class W>
struct DefaultProcs {
  MessageHandler<W> window;
  MessageHandler<W> dialog;
};

template <class W>
intptr_t DispatchDefault(int kind, const DefaultProcs<W>& defs, W window, uint32_t message,
                         uintptr_t wParam, intptr_t lParam) {
  if (kind == DEFAULT_WINDOW && defs.window) return defs.window(window, message, wParam, lParam);
  if (kind == DEFAULT_DIALOG && defs.dialog) return defs.dialog(window, message, wParam, lParam);
  return 0;
}

template <class W>
intptr_t DispatchMessageTable(const MessageTable<W>& table, const DefaultProcs<W>& defs, W window,
                              uint32_t message, uintptr_t wParam, intptr_t lParam) {
  for (size_t i = 0; i < table.count; ++i)
    if (table.entries[i].message == message)
      return table.entries[i].handler(window, message, wParam, lParam);
  return DispatchDefault(table.defaultKind, defs, window, message, wParam, lParam);
}

// Looks the low word of wParam up; an unknown id goes to the default kind as
// WM_COMMAND unchanged.
template <class W>
intptr_t DispatchCommandTable(const CommandTable<W>& table, const DefaultProcs<W>& defs, W window,
                              uintptr_t wParam, intptr_t lParam) {
  const uint16_t id = static_cast<uint16_t>(wParam & 0xFFFF);
  const uint16_t code = static_cast<uint16_t>((wParam >> 16) & 0xFFFF);
  for (size_t i = 0; i < table.count; ++i)
    if (table.entries[i].id == id) return table.entries[i].handler(window, id, code, lParam);
  return DispatchDefault(table.defaultKind, defs, window, DISPATCH_WM_COMMAND, wParam, lParam);
}

template <class W, size_t N>
constexpr MessageTable<W> MakeMessageTable(const MessageEntry<W> (&entries)[N], int defaultKind) {
  return {N, entries, defaultKind};
}

template <class W, size_t N>
constexpr CommandTable<W> MakeCommandTable(const CommandEntry<W> (&entries)[N], int defaultKind) {
  return {N, entries, defaultKind};
}
