// One place the search found: a case. The same 32 bytes are a search key,
// the unit of .isv files and the text view's highlighted run.
#pragma once

#include <cstdint>
#include <cstring>

#include "text/lebytes.h"

enum : unsigned { CASE_RECORD_SIZE = 32 };

struct CaseRecord {
  uint8_t translation;  // low byte of the searched slot's translation code
  uint8_t zero1[3];
  uint32_t fileSize;  // of the searched language's file; with translation it names the text
  uint8_t chapter;    // 1-114
  uint8_t zero2[3];
  uint32_t lineId;      // line identifier of the matched record
  uint32_t position;    // first matched unit, counted from the start of loadedText
  uint32_t lineOffset;  // first matched unit, counted from its record's first text unit
  uint32_t length;      // units from the first matched one to the end of the last word
  uint16_t verse;
  uint16_t zero3;
};
static_assert(sizeof(CaseRecord) == CASE_RECORD_SIZE, "a case record is 32 bytes");

// Field by field, little-endian, so .isv files read the same on any host.
inline void CaseToBytes(const CaseRecord& c, uint8_t* out) {
  std::memset(out, 0, CASE_RECORD_SIZE);
  out[0] = c.translation;
  PutLe32(out + 4, c.fileSize);
  out[8] = c.chapter;
  PutLe32(out + 12, c.lineId);
  PutLe32(out + 16, c.position);
  PutLe32(out + 20, c.lineOffset);
  PutLe32(out + 24, c.length);
  PutLe16(out + 28, c.verse);
}

inline void CaseFromBytes(const uint8_t* in, CaseRecord* c) {
  std::memset(c, 0, sizeof *c);
  c->translation = in[0];
  c->fileSize = GetLe32(in + 4);
  c->chapter = in[8];
  c->lineId = GetLe32(in + 12);
  c->position = GetLe32(in + 16);
  c->lineOffset = GetLe32(in + 20);
  c->length = GetLe32(in + 24);
  c->verse = GetLe16(in + 28);
}
