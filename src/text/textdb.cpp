#include "text/textdb.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "text/paths.h"
#include "text/szdd.h"
#include "text/utf8.h"

const char NOTES_LINE[] = "NOTES: DO NOT CHANGE THIS FILE OR PROGRAM COULD BREAK DOWN";

const uint16_t* loadedText;
uint32_t loadedTextLength;
uint32_t chapterCount;
uint32_t chapterStart[TABLE_CHAPTERS][MAX_SLOTS];
uint32_t titleLength[TABLE_CHAPTERS][MAX_SLOTS];
uint16_t charList[CHAR_LIST_SIZE];
uint32_t charCount[MAX_SLOTS];
int32_t emptyLineBetweenVerses = 1;

namespace {

constexpr int kEnd = -1;
constexpr unsigned kEstimateStart = 11;
constexpr unsigned kSlack = 1000;
constexpr size_t kMaxWritePerStep = 32;  // a line end: LF, two separators, a header
constexpr size_t kRun = 4096;            // ordinary characters copied in one go
// A damaged file could raise one modal box per byte; after this many in one
// load the rest are passed over silently.
constexpr int kMaxUtf8Messages = 10;

struct FreeDeleter {
  void operator()(uint16_t* p) const { std::free(p); }
};
using TextBlock = std::unique_ptr<uint16_t[], FreeDeleter>;

// Every unit below the write position is written by the build; the rest
// is zeroed once the build is done.
TextBlock NewBlock(size_t units) {
  return TextBlock(static_cast<uint16_t*>(std::malloc(units * sizeof(uint16_t))));
}

TextBlock ownedText;
ExpandFileFn expander = SzddExpandFile;
bool keepRuns = true;
LoadHooks hooks{};
int utf8Messages;

void ReportUtf8(const char* format, unsigned byte) {
  if (utf8Messages >= kMaxUtf8Messages) return;
  ++utf8Messages;
  char text[80];
  std::snprintf(text, sizeof text, format, byte);
  ShowMessage(nullptr, text, nullptr, RPT_OK);
}

// Eight bytes in memory order, the first in the low bits, on any host.
inline uint64_t Load8(const uint8_t* q) {
  uint64_t w;
  std::memcpy(&w, q, 8);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
  return w;
}
constexpr uint64_t kHigh = 0x8080808080808080u;
constexpr uint64_t kOnes = 0x0101010101010101u;
// For words of bytes below 0x80: true when one of them is below 0x20.
inline bool HasControl(uint64_t w) { return ((w - kOnes * 0x20) & ~w & kHigh) != 0; }
// For words of bytes below 0x80: true when one of them is c.
inline bool HasByte(uint64_t w, unsigned c) {
  const uint64_t x = w ^ (kOnes * c);
  return ((x - kOnes) & ~x & kHigh) != 0;
}

// Bytes 110xxxxx 10xxxxxx four times over, the first in the low bits.
constexpr uint64_t kPairMask = 0xC0E0C0E0C0E0C0E0u;
constexpr uint64_t kPairBits = 0x80C080C080C080C0u;

// Eight plain ASCII bytes (the first in the low bits) as eight units: two
// stores rather than eight.
inline void WidenEight(uint64_t w, uint16_t* out) {
  if constexpr (std::endian::native == std::endian::little) {
    uint64_t spread[2];
    for (int half = 0; half < 2; ++half) {
      const uint64_t b = w >> 32 * half;
      spread[half] = (b & 0xFF) | (b & 0xFF00) << 8 | (b & 0xFF0000) << 16 | (b & 0xFF000000) << 24;
    }
    std::memcpy(out, spread, sizeof spread);
  } else {
    for (int k = 0; k < 8; ++k) out[k] = static_cast<uint16_t>(w >> 8 * k & 0xFF);
  }
}

// The body read as a text-mode stream: CR LF reads as one LF, a lone CR is
// an ordinary character. A last line without its line feed gets one, so
// every record ends with a line feed whatever the file holds.
struct Reader {
  const uint8_t* p;
  const uint8_t* end;
  bool lineOpen = false;  // characters read since the last line feed

  int Get() {
    if (p >= end) {
      if (!lineOpen) return kEnd;
      lineOpen = false;
      return '\n';
    }
    int c = *p++;
    if (c == '\r' && p < end && *p == '\n') {
      ++p;
      c = '\n';
    }
    lineOpen = c != '\n';
    return c;
  }
  int Peek() const {
    if (p >= end) return lineOpen ? '\n' : kEnd;
    if (*p == '\r' && p + 1 < end && p[1] == '\n') return '\n';
    return *p;
  }
  // Takes the run of ordinary characters from here, calling put(unit) for
  // each, at most limit of them: bytes below 0x80 other than line feed,
  // carriage return, tab and '@', and whole two- and three-byte sequences
  // without a carriage return in them. Everything else is left for Get, so
  // this only saves time and never changes what is read.
  //
  // The sink takes them one by one (Put), or eight plain ASCII characters at
  // once as a word with the first in the low bits (Put8).
  template <class Sink>
  void TakeOrdinary(Sink& sink, size_t limit) {
    const uint8_t* q = p;
    // Never more units than bytes: a bound on the bytes bounds the units.
    const uint8_t* stop = static_cast<size_t>(end - p) < limit ? end : p + limit;
    while (q < stop) {
      const unsigned c = *q;
      unsigned unit;
      if (c < 0x80) {
        // Eight plain characters at a time where the text is plain ASCII.
        if (stop - q >= 8) {
          const uint64_t w = Load8(q);
          if (!(w & kHigh) && !HasControl(w) && !HasByte(w, '@')) {
            sink.Put8(w);
            q += 8;
            continue;
          }
        }
        if (c == '\n' || c == '\r' || c == '\t' || c == '@') break;
        unit = c;
        ++q;
      } else if ((c & 0xE0) == 0xC0) {
        // Four two-byte characters at a time (Arabic script runs); leads
        // below C2 (a spelt-out line feed among them) go the slow way.
        if (stop - q >= 8) {
          const uint64_t w = Load8(q);
          const uint64_t leadBits = w & 0x001E001E001E001Eu;
          if ((w & kPairMask) == kPairBits &&
              !((leadBits - 0x0001000100010001u) & ~leadBits & 0x8000800080008000u)) {
            for (int k = 0; k < 4; ++k)
              sink.Put((w >> 16 * k & 0x1Fu) << 6 | (w >> (16 * k + 8) & 0x3Fu));
            q += 8;
            continue;
          }
          // Two of them (short words).
          const uint64_t two = w & 0xFFFFFFFFu;
          if ((two & (kPairMask & 0xFFFFFFFFu)) == (kPairBits & 0xFFFFFFFFu) &&
              !(((leadBits & 0xFFFFFFFFu) - 0x00010001u) & ~leadBits & 0x80008000u)) {
            sink.Put((two & 0x1Fu) << 6 | (two >> 8 & 0x3Fu));
            sink.Put((two >> 16 & 0x1Fu) << 6 | (two >> 24 & 0x3Fu));
            q += 4;
            continue;
          }
        }
        if (stop - q < 2 || q[1] == '\r') break;
        unit = (c & 0x1Fu) << 6 | (q[1] & 0x3Fu);
        q += 2;
      } else if ((c & 0xF0) == 0xE0) {
        if (stop - q < 3 || q[1] == '\r' || q[2] == '\r') break;
        unit = (c & 0x0Fu) << 12 | (q[1] & 0x3Fu) << 6 | (q[2] & 0x3Fu);
        q += 3;
      } else {
        break;
      }
      sink.Put(unit == '\n' ? unsigned{'?'} : unit);
    }
    if (q != p) {
      lineOpen = true;
      p = q;
    }
  }

  // A continuation byte: never the line feed made up at the end. A line
  // feed taken this way does not end the line: the character it is part of
  // still stands in it.
  int GetByte() {
    if (p >= end) return kEnd;
    const int c = Get();
    lineOpen = true;
    return c;
  }
  // A verse label: through its ']', then the spaces after it. A label left
  // open ends at its line end, which stays, so line numbers stay right.
  void SkipLabel() {
    if (p >= end) return;
    const uint8_t* q = p + 1;  // past the '['
    while (q < end && *q != ']' && *q != '\n' && !(*q == '\r' && end - q > 1 && q[1] == '\n')) ++q;
    if (q < end && *q == ']') ++q;
    while (q < end && *q == ' ') ++q;
    p = q;
    lineOpen = true;
  }
  // The unit of a two- or three-byte sequence whose lead was just read;
  // continuation bytes are taken as they come. kEnd when the file ends inside.
  int Continue(int lead, int cls) {
    const int c1 = GetByte();
    if (c1 == kEnd) return kEnd;
    unsigned unit;
    if (cls == UTF8_TWO) {
      unit = (lead & 0x1Fu) << 6 | (c1 & 0x3Fu);
    } else {
      const int c2 = GetByte();
      if (c2 == kEnd) return kEnd;
      unit = (lead & 0x0Fu) << 12 | (c1 & 0x3Fu) << 6 | (c2 & 0x3Fu);
    }
    // A line feed spelt in more bytes would split a record in two.
    return unit == '\n' ? '?' : static_cast<int>(unit);
  }
};

// The runs of ordinary characters the count read in one slot, decoded: the
// build meets the same runs at the same places and copies them instead of
// decoding the bytes a second time.
struct RunCache {
  uint16_t* units = nullptr;               // every run's units, one after the other
  std::vector<uint32_t> from, to;          // each run's bytes in the body
  std::vector<uint32_t> unitFrom, unitTo;  // and its units
  size_t next = 0;                         // the build's place in the runs

  // Room for every unit a body of this size can give, in the slot's work
  // area. The areas are kept from load to load (like the character list), so
  // a new load does not pay for fresh pages again.
  bool Prepare(int slot, size_t bodySize) {
    static std::unique_ptr<uint16_t[]> areas[MAX_SLOTS];
    static size_t areaSizes[MAX_SLOTS];
    if (areaSizes[slot] < bodySize + 8) {
      areas[slot].reset(new (std::nothrow) uint16_t[bodySize + 8]);
      areaSizes[slot] = areas[slot] ? bodySize + 8 : 0;
    }
    units = areas[slot].get();
    return units != nullptr;
  }
};

// The character list of one load, built in the counting pass. A slot's
// units are first only marked; when they all fit, the order they came in
// does not matter (each run is sorted afterwards). Only a slot that would
// pass the limit is read again to keep its units in the order they come.
struct CharRuns {
  uint16_t list[CHAR_LIST_SIZE];
  uint32_t count[MAX_SLOTS];
  uint32_t used = 0;  // entries of all runs so far
  uint8_t marks[65536] = {};

  // Marks blindly: stores that depend on nothing before them.
  struct Marker {
    uint8_t* marks;
    size_t estimate = 0;
    void Put(unsigned unit) {
      marks[unit] = 1;
      ++estimate;
    }
    void Put8(uint64_t w) {
      for (int k = 0; k < 8; ++k) marks[w >> 8 * k & 0xFF] = 1;
      estimate += 8;
    }
  };
  // The same, keeping the units for the build as well.
  struct KeepingMarker {
    uint8_t* marks;
    uint16_t* units;
    size_t estimate = 0;  // also the units kept so far
    void Put(unsigned unit) {
      marks[unit] = 1;
      units[estimate++] = static_cast<uint16_t>(unit);
    }
    void Put8(uint64_t w) {
      for (int k = 0; k < 8; ++k) marks[w >> 8 * k & 0xFF] = 1;
      WidenEight(w, units + estimate);
      estimate += 8;
    }
  };
  // Keeps the order units first come in, up to the limit.
  struct InOrder {
    CharRuns* runs;
    int slot;
    size_t estimate = 0;
    void Put(unsigned unit) {
      ++estimate;
      if (runs->marks[unit] || runs->used >= CHAR_LIST_LIMIT) return;
      runs->marks[unit] = 1;
      runs->list[runs->used++] = static_cast<uint16_t>(unit);
      ++runs->count[slot];
    }
    void Put8(uint64_t w) {
      for (int k = 0; k < 8; ++k) Put(static_cast<unsigned>(w >> 8 * k & 0xFF));
    }
  };

  // Takes the marked units as slot s's run; false when they do not all fit.
  bool TakeMarked(int s) {
    size_t marked = 0;
    for (unsigned u = 0; u < 65536; u += 8) {
      uint64_t word;
      std::memcpy(&word, marks + u, 8);
      if (word) marked += static_cast<size_t>(std::popcount(word));
    }
    count[s] = 0;
    if (used + marked > CHAR_LIST_LIMIT) return false;
    for (unsigned u = 0; u < 65536; u += 8) {
      uint64_t word;
      std::memcpy(&word, marks + u, 8);
      if (!word) continue;
      for (unsigned k = 0; k < 8; ++k)
        if (marks[u + k]) list[used + count[s]++] = static_cast<uint16_t>(u + k);
    }
    used += count[s];
    return true;
  }
  void Forget() { std::memset(marks, 0, sizeof marks); }
};

// Reads one slot's body as the count does; every stored unit goes to the
// sink. Returns the slot's share of the estimate.
template <class Sink>
size_t CountSlot(const TextBody& body, bool last, bool emptyLines, Sink& sink,
                 RunCache* cache = nullptr) {
  size_t extra = 0;  // what the units themselves do not account for
  Reader in{body.data, body.data + body.size};
  for (;;) {
    const uint8_t* runFrom = in.p;
    const size_t unitFrom = sink.estimate;
    in.TakeOrdinary(sink, SIZE_MAX);
    if (cache && in.p != runFrom) {
      cache->from.push_back(static_cast<uint32_t>(runFrom - body.data));
      cache->to.push_back(static_cast<uint32_t>(in.p - body.data));
      cache->unitFrom.push_back(static_cast<uint32_t>(unitFrom));
      cache->unitTo.push_back(static_cast<uint32_t>(sink.estimate));
    }
    const int c = in.Get();
    if (c == kEnd) break;
    if (c == '\n') {
      extra += 6;
      const int next = in.Peek();
      if (emptyLines && last && (next == '@' || next == '[')) extra += 6;
      if (next == '[') in.SkipLabel();
    } else if (c == '@') {
      if (last) extra += 6;
    } else if (c == '\t') {
      extra += 3;
    } else if (c < 0x80) {
      sink.Put(static_cast<unsigned>(c));
    } else {
      const int cls = Utf8LeadClass(static_cast<unsigned char>(c));
      if (cls == UTF8_INVALID) continue;
      if (cls == UTF8_FOUR) {
        sink.Put('?');
        continue;
      }
      const int unit = in.Continue(c, cls);
      if (unit != kEnd) sink.Put(static_cast<unsigned>(unit));
    }
  }
  return extra + sink.estimate;
}

size_t CountPass(const TextBody* bodies, int n, CharRuns* runs, RunCache* caches) {
  size_t estimate = kEstimateStart;
  runs->used = 0;
  const bool emptyLines = emptyLineBetweenVerses == 1;
  for (int s = 0; s < n; ++s) {
    const bool last = s == n - 1;
    // Without room for the units the build simply decodes them again.
    if (keepRuns && caches[s].Prepare(s, bodies[s].size)) {
      CharRuns::KeepingMarker marker{runs->marks, caches[s].units};
      estimate += CountSlot(bodies[s], last, emptyLines, marker, &caches[s]);
    } else {
      CharRuns::Marker marker{runs->marks};
      estimate += CountSlot(bodies[s], last, emptyLines, marker);
    }
    const bool fits = runs->TakeMarked(s);
    runs->Forget();
    if (!fits) {
      CharRuns::InOrder inOrder{runs, s};
      CountSlot(bodies[s], last, emptyLines, inOrder);
      runs->Forget();
    }
  }
  return estimate;
}

// The block being built, with the tables that go with it.
struct Build {
  TextBlock block;
  size_t capacity = 0;
  size_t pos = 0;
  uint32_t chapters = 0;
  uint32_t starts[TABLE_CHAPTERS][MAX_SLOTS] = {};
  uint32_t titles[TABLE_CHAPTERS][MAX_SLOTS] = {};

  bool Allocate(size_t units) {
    block = NewBlock(units);
    capacity = block ? units : 0;
    return block != nullptr;
  }
  // The count bounds well-formed files; anything else grows the block
  // rather than ever writing past it.
  bool Reserve(size_t units) {
    if (pos + units <= capacity) return true;
    const size_t wanted = std::max(capacity * 2, pos + units);
    TextBlock bigger = NewBlock(wanted);
    if (!bigger) return false;
    std::memcpy(bigger.get(), block.get(), pos * sizeof(uint16_t));
    block = std::move(bigger);
    capacity = wanted;
    return true;
  }
  void Put(uint16_t unit) { block[pos++] = unit; }
  void Header(unsigned kind, int slot, unsigned chapter, unsigned verse, uint32_t line) {
    Put(static_cast<uint16_t>(kind << 8 | slot));
    Put(static_cast<uint16_t>(chapter));
    Put(static_cast<uint16_t>(verse));
    Put(static_cast<uint16_t>(line));
    Put(static_cast<uint16_t>(line >> 16));
  }
  void Separator(unsigned kind, int slot) {
    Header(kind, slot, 0, 0, 0);
    Put('\n');
  }
};

// Writes what the build pass reads in runs; the room is reserved before.
struct BlockWriter {
  uint16_t* out;
  size_t taken = 0;
  void Put(unsigned unit) { out[taken++] = static_cast<uint16_t>(unit); }
  void Put8(uint64_t w) {
    WidenEight(w, out + taken);
    taken += 8;
  }
};

struct SlotState {
  Reader in;
  int chapters = 0;  // title lines read
  int verse = 0;
  uint32_t lines = 0;
  int opening = 0;  // 0 none, 1 title read, 2 opening line read
  bool waiting = false;
  bool lineStart = false;  // the body starts inside line 1
  bool atEnd = false;
  int lookAhead = 0;
};

// Copies the count's run that starts where slot st reads now, if there is
// one; false otherwise. The run's units are exactly what decoding its bytes
// again would give.
bool TakeKeptRun(SlotState& st, RunCache& cache, const uint8_t* base, Build* b, bool* failed) {
  const size_t at = static_cast<size_t>(st.in.p - base);
  const size_t runs = cache.from.size();
  while (cache.next < runs && cache.from[cache.next] < at) ++cache.next;
  if (cache.next == runs || cache.from[cache.next] != at) return false;
  const size_t k = cache.next++;
  const size_t units = cache.unitTo[k] - cache.unitFrom[k];
  if (!b->Reserve(units + kMaxWritePerStep)) {
    *failed = true;
    return true;
  }
  std::memcpy(b->block.get() + b->pos, cache.units + cache.unitFrom[k], units * sizeof(uint16_t));
  b->pos += units;
  st.in.p = base + cache.to[k];
  st.in.lineOpen = true;
  return true;
}

bool BuildPass(const TextBody* bodies, int n, Build* b, RunCache* caches) {
  SlotState slots[MAX_SLOTS];
  for (int s = 0; s < n; ++s) slots[s].in = Reader{bodies[s].data, bodies[s].data + bodies[s].size};
  const int last = n - 1;
  const bool emptyLines = emptyLineBetweenVerses == 1;
  b->pos = 0;
  b->Header(KIND_TITLE, 0, 0, 0, 0);
  int tableChapter = 0;
  bool titleFlag = false;
  int s = 0;
  while (!slots[last].atEnd) {
    if (!b->Reserve(kMaxWritePerStep)) return false;
    SlotState& st = slots[s];
    if (st.atEnd) {
      s = (s + 1) % n;
      continue;
    }
    if (!st.lineStart) {
      bool failed = false;
      if (!TakeKeptRun(st, caches[s], bodies[s].data, b, &failed)) {
        if (!b->Reserve(kRun)) return false;
        BlockWriter writer{b->block.get() + b->pos};
        st.in.TakeOrdinary(writer, kRun);
        b->pos += writer.taken;
        if (!b->Reserve(kMaxWritePerStep)) return false;
      }
      if (failed) return false;
    }
    const int c = st.in.Get();
    if (c == kEnd) {
      st.atEnd = true;
      continue;
    }
    if (c == '\t') {
      b->Put(' ');
      b->Put(' ');
      b->Put(' ');
      st.lineStart = false;
    } else if (c == '@' && st.lineStart) {
      // A title line: the header already written in front of it becomes
      // the title's.
      titleFlag = true;
      st.waiting = false;
      const int t = st.chapters++;
      st.verse = 0;
      b->starts[tableChapter][s] = static_cast<uint32_t>(b->pos);
      if (s == last) {
        if (tableChapter < LAST_TABLE_CHAPTER)
          ++tableChapter;
        else
          st.atEnd = true;
      }
      st.opening = 1;
      b->block[b->pos - 5] = static_cast<uint16_t>(KIND_TITLE << 8 | s);
      b->block[b->pos - 4] = static_cast<uint16_t>(t);
      st.lineStart = false;
    } else if (c == '\n') {
      ++st.lines;
      b->Put('\n');
      st.lineStart = true;
      if (titleFlag) {
        titleFlag = false;
        const int k = tableChapter - (s == last ? 1 : 0);
        if (k >= 0) {
          const size_t length = b->pos - std::min<size_t>(b->starts[k][s], b->pos);
          b->titles[k][s] = static_cast<uint32_t>(std::min<size_t>(length, TITLE_LENGTH_LIMIT));
        }
        if (st.chapters > 1 && s == last) b->Separator(KIND_TITLE_SEPARATOR, s);
      }
      const int next = st.in.Peek();
      st.lookAhead = next;
      if (emptyLines && s == last && next == '[') {
        b->Separator(KIND_GROUP_SEPARATOR, s);
        if (st.opening == 2) st.opening = 0;
      } else if (next == '@' && st.chapters == 1) {
        b->Separator(KIND_TITLE_SEPARATOR, s);
      } else if (st.opening == 2 && (s == last || st.chapters == 1)) {
        b->Separator(KIND_GROUP_SEPARATOR, s);
        st.opening = 0;
      }
      // Whose line comes next: each language keeps to its own preamble;
      // from chapter 1 on they take turns, and wait for each other at titles.
      int j = s;
      if (n > 1) {
        if (st.chapters < 2) {
          if (next == '@') j = (s + 1) % n;
        } else {
          if (next == '@') st.waiting = true;
          j = (s + 1) % n;
          while (j != s && slots[j].waiting) j = (j + 1) % n;
          if (j == s && st.waiting) {
            for (int k = 0; k < n; ++k) slots[k].waiting = false;
            j = 0;
          }
        }
      }
      SlotState& js = slots[j];
      unsigned kind = KIND_PLAIN;
      if (js.opening == 1) {
        kind = KIND_OPENING;
        js.opening = 2;
      } else if (js.lookAhead == '[') {
        kind = KIND_VERSE;
        ++js.verse;
        js.in.SkipLabel();
        js.lineStart = false;
      }
      b->Header(kind, j, static_cast<unsigned>(js.chapters - 1), static_cast<unsigned>(js.verse),
                js.lines);
      s = j;
    } else if (c < 0x80) {
      b->Put(static_cast<uint16_t>(c));
      st.lineStart = false;
    } else {
      st.lineStart = false;
      const int cls = Utf8LeadClass(static_cast<unsigned char>(c));
      if (cls == UTF8_INVALID) {
        ReportUtf8("invalid byte 0x%02X in UTF-8 sequence, ignoring it!\n",
                   static_cast<unsigned>(c));
      } else if (cls == UTF8_FOUR) {
        ReportUtf8("got surrogate pair; ignoring\n", 0);
        b->Put('?');
      } else {
        const int unit = st.in.Continue(c, cls);
        if (unit != kEnd) b->Put(static_cast<uint16_t>(unit));
      }
    }
  }
  for (int k = 0; k < n; ++k) b->starts[tableChapter][k] = static_cast<uint32_t>(b->pos - 2);
  std::memset(b->block.get() + b->pos, 0, (b->capacity - b->pos) * sizeof(uint16_t));
  b->chapters = static_cast<uint32_t>(tableChapter);
  return true;
}

void DeleteCopies(char (*copies)[APP_PATH_SIZE], const bool* made, int n) {
  for (int s = 0; s < n; ++s)
    if (made[s]) std::remove(copies[s]);
}

void EndLoad(void* window) {
  if (hooks.endLoad) hooks.endLoad(window);
}

enum { kSound, kNoUnicode, kNoNotes };

int FindFault(const uint8_t* data, size_t size) {
  if (size < 3 || data[0] != 0xEF || data[1] != 0xBB || data[2] != 0xBF) return kNoUnicode;
  // The first line as text mode reads it, at most 99 characters.
  char line[100];
  size_t used = 0;
  Reader in{data + 3, data + size};
  for (int c; used < 99 && (c = in.Get()) != kEnd && c != '\n';)
    line[used++] = static_cast<char>(c);
  line[used] = 0;
  return std::strcmp(line, NOTES_LINE) == 0 ? kSound : kNoNotes;
}

void ReportFault(int fault, const char* name) {
  char text[APP_PATH_SIZE + 96];
  std::snprintf(text, sizeof text,
                fault == kNoUnicode
                    ? "Database: %s\nwas corrupted and will not work with this program(no unicode)"
                    : "Database: %s\nwas corrupted and will not work with this program",
                name);
  ShowMessage(mainWindow, text, nullptr, RPT_OK | RPT_ICONSTOP);
}

}  // namespace

void KeepCountedRuns(bool keep) { keepRuns = keep; }

void BindTextExpander(ExpandFileFn expand) { expander = expand ? expand : SzddExpandFile; }

void BindLoadHooks(const LoadHooks& newHooks) { hooks = newHooks; }

void ClearLoadedText() {
  ownedText.reset();
  loadedText = nullptr;
  loadedTextLength = 0;
  chapterCount = 0;
  std::memset(chapterStart, 0, sizeof chapterStart);
  std::memset(titleLength, 0, sizeof titleLength);
  std::memset(charList, 0, sizeof charList);
  std::memset(charCount, 0, sizeof charCount);
}

bool ReadRecord(uint32_t offset, TextRecord* record) {
  if (!loadedText || offset < HEADER_HQLINE || offset >= loadedTextLength) return false;
  const uint16_t* end = loadedText + loadedTextLength;
  const uint16_t* text = loadedText + offset;
  const uint16_t* lf = std::find(text, end, uint16_t{'\n'});
  if (lf == end) return false;
  const uint16_t* header = text - HEADER_HQLINE;
  record->offset = offset;
  record->length = static_cast<uint32_t>(lf - text);
  record->kind = RecordKindOf(header);
  record->slot = RecordSlotOf(header);
  record->chapter = header[1];
  record->verse = header[2];
  record->line = RecordLineOf(header);
  return true;
}

int CheckDatabase(const uint8_t* data, size_t size, const char* name) {
  const int fault = FindFault(data, size);
  if (fault != kSound) ReportFault(fault, name);
  return fault == kSound ? LOAD_OK : LOAD_BAD_FILE;
}

namespace {

int BuildOrThrow(const TextBody* bodies, int count) {
  const int n = std::clamp(count, 1, static_cast<int>(MAX_SLOTS));
  utf8Messages = 0;
  auto runs = std::make_unique<CharRuns>();
  RunCache caches[MAX_SLOTS];
  const size_t estimate = CountPass(bodies, n, runs.get(), caches);

  auto build = std::make_unique<Build>();
  if (!build->Allocate(estimate + kSlack)) return LOAD_NO_MEMORY;
  if (!BuildPass(bodies, n, build.get(), caches)) return LOAD_NO_MEMORY;
  if (build->pos > estimate + kSlack) {
    char text[64];
    std::snprintf(text, sizeof text, "Allocated=%lu\nLoaded=%lu",
                  static_cast<unsigned long>(estimate), static_cast<unsigned long>(build->pos));
    ShowMessage(nullptr, text, nullptr, RPT_OK);
  }

  ownedText = std::move(build->block);
  loadedText = ownedText.get();
  loadedTextLength = static_cast<uint32_t>(build->pos);
  chapterCount = build->chapters;
  std::memcpy(chapterStart, build->starts, sizeof chapterStart);
  std::memcpy(titleLength, build->titles, sizeof titleLength);
  std::memcpy(charList, runs->list, sizeof charList);
  std::memset(charCount, 0, sizeof charCount);
  uint32_t start = 0;
  for (int s = 0; s < n; ++s) {
    charCount[s] = runs->count[s];
    std::sort(charList + start, charList + start + charCount[s], std::greater<uint16_t>());
    start += charCount[s];
  }
  return LOAD_OK;
}

}  // namespace

int BuildLoadedText(const TextBody* bodies, int count) {
  try {
    return BuildOrThrow(bodies, count);
  } catch (const std::bad_alloc&) {
    return LOAD_NO_MEMORY;  // the previous text stays as it was
  }
}

int LoadTexts(void* window, int resetView) {
  if (hooks.beginLoad) hooks.beginLoad(window);
  int n = std::clamp<int>(loadedCount, 0, MAX_SLOTS);
  if (n == 0) {
    EndLoad(window);
    return LOAD_OK;
  }

  // Decompression into the user data directory.
  char copies[MAX_SLOTS][APP_PATH_SIZE];
  bool made[MAX_SLOTS] = {};
  for (int s = 0; s < n; ++s) {
    const char* name = loadedSlots[s].fileName;
    char source[APP_PATH_SIZE];
    char copyName[SLOT_TEXT_SIZE];
    std::snprintf(copyName, sizeof copyName, "%s", name);
    const size_t length = std::strlen(copyName);
    if (length) copyName[length - 1] = 'a';
    int result = EXPAND_OPEN_FAILED;
    if (IsPlainFileName(name) &&
        JoinPath3(source, sizeof source, installDirectory, "qtext", name) &&
        JoinPath(copies[s], sizeof copies[s], userDataDirectory, copyName)) {
      result = expander(source, copies[s]);
      made[s] = result != EXPAND_OPEN_FAILED;
    }
    if (result == EXPAND_OK) continue;
    if (result == EXPAND_OPEN_FAILED && s > 0) {
      loadedCount = 1;
      n = 1;
      break;
    }
    DeleteCopies(copies, made, s + 1);
    EndLoad(window);
    return LOAD_EXPAND_FAILED;
  }

  // Every copy is read whole and deleted at once, whatever happens next.
  static std::vector<uint8_t> files[MAX_SLOTS];
  bool readAll = true;
  for (int s = 0; s < n && readAll; ++s) readAll = ReadWholeFile(copies[s], &files[s]);
  DeleteCopies(copies, made, MAX_SLOTS);
  if (!readAll) {
    EndLoad(window);
    return LOAD_BAD_FILE;
  }

  TextBody bodies[MAX_SLOTS];
  for (int s = 0; s < n; ++s) {
    const std::vector<uint8_t>& f = files[s];
    const int fault = FindFault(f.data(), f.size());
    if (fault != kSound) {
      // The capture goes before the message, so the box can be answered.
      EndLoad(window);
      ReportFault(fault, loadedSlots[s].fileName);
      return LOAD_BAD_FILE;
    }
    const size_t skip = std::min<size_t>(BODY_OFFSET, f.size());
    bodies[s] = TextBody{f.data() + skip, f.size() - skip};
  }

  if (BuildLoadedText(bodies, n) != LOAD_OK) {
    EndLoad(window);
    return LOAD_NO_MEMORY;
  }
  if (hooks.rebuildMeasures) hooks.rebuildMeasures(0);
  if (resetView == 1 && hooks.resetView) hooks.resetView();
  EndLoad(window);
  return LOAD_OK;
}
