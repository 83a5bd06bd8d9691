/*
 * Checks the message and command table dispatchers with a fake window that logs each handler call,
 * so a test sees which handler ran, in what order and with which arguments.
 */
#include "app/dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each handler appends one line here, letting a test compare the exact call sequence.
struct FakeWindow {
  std::vector<std::string> calls;
};
using W = FakeWindow*;

intptr_t First(W w, uint32_t, uintptr_t, intptr_t) {
  w->calls.push_back("first");
  return 11;
}
intptr_t Second(W w, uint32_t, uintptr_t, intptr_t) {
  w->calls.push_back("second");
  return 22;
}
// Logs the message number and wParam, so forwarding can be checked to pass both unchanged.
intptr_t DefWindow(W w, uint32_t m, uintptr_t wp, intptr_t) {
  w->calls.push_back("defwindow " + std::to_string(m) + " " + std::to_string(wp));
  return 100;
}
intptr_t DefDialog(W w, uint32_t m, uintptr_t, intptr_t) {
  w->calls.push_back("defdialog " + std::to_string(m));
  return 200;
}
const DefaultProcs<W> defs = {DefWindow, DefDialog};

// Logs command id, notification code and lParam, and returns 7 so a test sees the handler's result
// passed back.
intptr_t Cmd(W w, uint16_t id, uint16_t code, intptr_t lp) {
  w->calls.push_back("cmd " + std::to_string(id) + " " + std::to_string(code) + " " +
                     std::to_string(lp));
  return 7;
}

TEST(Dispatch, FirstMatchingEntryWins) {
  // Message 5 appears twice; only the first entry runs, so Second is called once, for message 6.
  const MessageEntry<W> entries[] = {{5, First}, {6, Second}, {5, Second}};
  FakeWindow w;
  EXPECT_EQ(11, DispatchMessageTable(MakeMessageTable(entries, DEFAULT_WINDOW), defs, &w, 5, 0, 0));
  EXPECT_EQ(22, DispatchMessageTable(MakeMessageTable(entries, DEFAULT_WINDOW), defs, &w, 6, 0, 0));
  EXPECT_EQ((std::vector<std::string>{"first", "second"}), w.calls);
}

TEST(Dispatch, UnknownMessageGoesToItsDefaultKind) {
  const MessageEntry<W> entries[] = {{5, First}};
  struct Case {
    int kind;
    intptr_t result;
    const char* call;
  } cases[] = {{DEFAULT_ZERO, 0, nullptr},
               {DEFAULT_WINDOW, 100, "defwindow 9 3"},
               {DEFAULT_DIALOG, 200, "defdialog 9"}};
  // DEFAULT_ZERO answers 0 without calling either default; the other kinds forward to the window
  // or dialog default and return its result.
  for (const Case& c : cases) {
    FakeWindow w;
    EXPECT_EQ(c.result, DispatchMessageTable(MakeMessageTable(entries, c.kind), defs, &w, 9, 3, 0));
    if (c.call)
      EXPECT_EQ(std::vector<std::string>{c.call}, w.calls) << "kind " << c.kind;
    else
      EXPECT_TRUE(w.calls.empty());
  }
}

TEST(Dispatch, CommandIdIsComparedAsSixteenBits) {
  const CommandEntry<W> entries[] = {{5004, Cmd}};
  const auto table = MakeCommandTable(entries, DEFAULT_WINDOW);
  FakeWindow w;
  // Notification code 1 in the high word: still command 5004, code passed on.
  EXPECT_EQ(7, DispatchCommandTable(table, defs, &w, (uintptr_t{1} << 16) | 5004, 42));
  // 5004 + 65536 in a 64-bit wParam is 5004 with code 1; above 32 bits is ignored.
  EXPECT_EQ(7, DispatchCommandTable(table, defs, &w, (uintptr_t{1} << 40) | 5004, 0));
  // Both calls reached Cmd: the first with code 1 from bits 16 to 31, the second with code 0
  // because bit 40 lies above those 32 bits.
  ASSERT_EQ(2u, w.calls.size());
  EXPECT_EQ("cmd 5004 1 42", w.calls[0]);
  EXPECT_EQ("cmd 5004 0 0", w.calls[1]);
}

TEST(Dispatch, UnknownCommandGoesToDefaultAsWmCommandUnchanged) {
  const CommandEntry<W> entries[] = {{5004, Cmd}};
  FakeWindow w;
  // An unmatched id goes to the default as message 273, the platform's command message, with
  // wParam and its code 3 untouched.
  const uintptr_t wParam = (uintptr_t{3} << 16) | 5005;
  EXPECT_EQ(100, DispatchCommandTable(MakeCommandTable(entries, DEFAULT_WINDOW), defs, &w, wParam, 0));
  EXPECT_EQ(std::vector<std::string>{"defwindow 273 " + std::to_string(wParam)}, w.calls);
  FakeWindow z;
  // With DEFAULT_ZERO an unmatched command returns 0 and calls nothing.
  EXPECT_EQ(0, DispatchCommandTable(MakeCommandTable(entries, DEFAULT_ZERO), defs, &z, 5005, 0));
  EXPECT_TRUE(z.calls.empty());
}

}  // namespace
