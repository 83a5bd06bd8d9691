// MPEG audio decoder: header and tag parsing, Layers I and II, Layer III with
// its reservoir, stereo processing and hybrid filter bank, and the polyphase
// synthesis shared by all layers. Float arithmetic throughout; the 16-bit
// output is rounded to nearest and clipped.
#include "audio/mp3dec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace mp3tab {
extern const uint32_t kHuff1[4], kHuff2[9], kHuff3[9], kHuff5[16], kHuff6[16], kHuff7[36],
    kHuff8[36], kHuff9[36], kHuff10[64], kHuff11[64], kHuff12[64], kHuff13[256], kHuff15[256],
    kHuff16[256], kHuff24[256], kHuff32[16], kHuff33[16];
extern const int32_t kSynthWindow[512];
}  // namespace mp3tab

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------------------
// Header

constexpr int kBitrateKbps[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
constexpr int kSampleRate[3][3] = {
    {44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

struct Header {
  int version, layer, crcPresent, bitrateIndex, sampleRateIndex, padBit, privateBit, mode,
      modeExtension, markBits, emphasis;
  int lsf;  // MPEG-2 or 2.5: half-size Layer III frames, one granule
  int channels;
  int rate;
  int bitrate;    // bits per second
  int samples;    // per channel per frame
  int rateIndex;  // 0..8 over all versions, for the band tables
};

int ParseHeader(const uint8_t* p, Header* h) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return MP3_ERR_NO_SYNC;
  if ((p[1] & 0xF0) == 0xF0) {
    h->version = (p[1] & 0x08) ? 1 : 2;
  } else if ((p[1] & 0x18) == 0x00) {
    h->version = 3;
  } else {
    return MP3_ERR_NO_SYNC;  // 0xE8-0xEF: the reserved version
  }
  h->layer = 4 - ((p[1] >> 1) & 3);
  h->crcPresent = 1 - (p[1] & 1);
  h->bitrateIndex = p[2] >> 4;
  h->sampleRateIndex = (p[2] >> 2) & 3;
  h->padBit = (p[2] >> 1) & 1;
  h->privateBit = p[2] & 1;
  h->mode = p[3] >> 6;
  h->modeExtension = (p[3] >> 4) & 3;
  h->markBits = (p[3] >> 2) & 3;
  h->emphasis = p[3] & 3;
  if (h->layer == 4 || h->sampleRateIndex == 3 || h->bitrateIndex == 0 || h->bitrateIndex == 15) {
    return MP3_ERR_BAD_HEADER;
  }
  h->lsf = h->version != 1;
  h->channels = h->mode == 3 ? 1 : 2;
  h->rate = kSampleRate[h->version - 1][h->sampleRateIndex];
  h->rateIndex = (h->version - 1) * 3 + h->sampleRateIndex;
  h->bitrate = kBitrateKbps[h->lsf][h->layer - 1][h->bitrateIndex] * 1000;
  h->samples = h->layer == 1 ? 384 : (h->layer == 3 && h->lsf) ? 576 : 1152;
  return MP3_OK;
}

uint32_t FrameLength(const Header& h, int bitrateIndex, int pad) {
  const uint32_t br = kBitrateKbps[h.lsf][h.layer - 1][bitrateIndex] * 1000u;
  const uint32_t rate = static_cast<uint32_t>(h.rate);
  if (h.layer == 1) return (12 * br / rate + pad) * 4;
  if (h.layer == 2) return 144 * br / rate + pad;
  return (h.lsf ? 72 : 144) * br / rate + pad;
}

uint32_t ReadBE32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// ---------------------------------------------------------------------------
// Bit readers

// Bounded reader for headers, side information and Layers I and II: bits past
// the limit read as zeros.
struct BitReader {
  const uint8_t* data;
  uint32_t bytes;
  uint32_t pos;  // in bits

  uint32_t Get(int n) {  // n <= 24
    if (n == 0) return 0;
    uint32_t idx = pos >> 3;
    uint32_t v = 0;
    for (int i = 0; i < 4; i++) v = (v << 8) | (idx + i < bytes ? data[idx + i] : 0u);
    v = (v << (pos & 7)) >> (32 - n);
    pos += n;
    return v;
  }
};

// Layer III main data: the reservoir has zeroed slack behind its data, and
// every loop checks its position against an end inside the data, so the
// unchecked 8-byte peek stays inside the array.
inline uint32_t Peek32(const uint8_t* buf, uint32_t pos) {
  const uint8_t* p = buf + (pos >> 3);
  uint64_t v = (uint64_t{p[0]} << 56) | (uint64_t{p[1]} << 48) | (uint64_t{p[2]} << 40) |
               (uint64_t{p[3]} << 32) | (uint64_t{p[4]} << 24) | (uint64_t{p[5]} << 16) |
               (uint64_t{p[6]} << 8) | uint64_t{p[7]};
  return static_cast<uint32_t>((v << (pos & 7)) >> 32);
}

inline uint32_t GetBits(const uint8_t* buf, uint32_t* pos, int n) {  // n <= 24
  if (n == 0) return 0;
  uint32_t v = Peek32(buf, *pos) >> (32 - n);
  *pos += n;
  return v;
}

// ---------------------------------------------------------------------------
// Tables built once

// Huffman lookup entry: a leaf holds (length << 8) | value; a node (top bit
// set) holds (sub-table bits << 24) | offset of the sub-table in the pool.
constexpr uint32_t kNode = 0x80000000u;

struct HuffTable {
  uint32_t first;  // offset of the primary table in the pool
  int bits;        // index bits of the primary table
  int linbits;
};

// Sub-band layout of a granule in coded order: long bands, then (short or
// mixed) one unit per band and window.
struct Unit {
  uint16_t start;  // first line in coded order
  uint8_t width;
  uint8_t window;  // 0..2 short, 3 long
  uint8_t band;    // scale-factor band within its block kind
  uint8_t freq;    // first line of the band within its window (short units)
};
struct Layout {
  Unit unit[40];
  int count;
  int longCount;  // leading long units
};

constexpr uint8_t kLongWidth[9][22] = {
    {4, 4, 4, 4, 4, 4, 6, 6, 8, 8, 10, 12, 16, 20, 24, 28, 34, 42, 50, 54, 76, 158},
    {4, 4, 4, 4, 4, 4, 6, 6, 6, 8, 10, 12, 16, 18, 22, 28, 34, 40, 46, 54, 54, 192},
    {4, 4, 4, 4, 4, 4, 6, 6, 8, 10, 12, 16, 20, 24, 30, 38, 46, 56, 68, 84, 102, 26},
    {6, 6, 6, 6, 6, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32, 38, 46, 52, 60, 68, 58, 54},
    {6, 6, 6, 6, 6, 6, 8, 10, 12, 14, 16, 18, 22, 26, 32, 38, 46, 54, 62, 70, 76, 36},
    {6, 6, 6, 6, 6, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32, 38, 46, 52, 60, 68, 58, 54},
    {6, 6, 6, 6, 6, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32, 38, 46, 52, 60, 68, 58, 54},
    {6, 6, 6, 6, 6, 6, 8, 10, 12, 14, 16, 20, 24, 28, 32, 38, 46, 52, 60, 68, 58, 54},
    {12, 12, 12, 12, 12, 12, 16, 20, 24, 28, 32, 40, 48, 56, 64, 76, 90, 2, 2, 2, 2, 2}};
constexpr uint8_t kShortWidth[9][13] = {{4, 4, 4, 4, 6, 8, 10, 12, 14, 18, 22, 30, 56},
                                        {4, 4, 4, 4, 6, 6, 10, 12, 14, 16, 20, 26, 66},
                                        {4, 4, 4, 4, 6, 8, 12, 16, 20, 26, 34, 42, 12},
                                        {4, 4, 4, 6, 6, 8, 10, 14, 18, 26, 32, 42, 18},
                                        {4, 4, 4, 6, 8, 10, 12, 14, 18, 24, 32, 44, 12},
                                        {4, 4, 4, 6, 8, 10, 12, 14, 18, 24, 30, 40, 18},
                                        {4, 4, 4, 6, 8, 10, 12, 14, 18, 24, 30, 40, 18},
                                        {4, 4, 4, 6, 8, 10, 12, 14, 18, 24, 30, 40, 18},
                                        {8, 8, 8, 12, 16, 20, 24, 28, 36, 2, 2, 2, 26}};
constexpr uint8_t kPretab[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 0};

// Layer II allocation: each sub-band row lists the quantisation class of
// every allocation value (value 0 means no samples).
struct QuantClass {
  int steps;
  int bits;     // per sample, or per group of three
  int grouped;  // three samples share one code word
};
constexpr QuantClass kQuantClass[17] = {
    {3, 5, 1},     {5, 7, 1},     {7, 3, 0},      {9, 10, 1},     {15, 4, 0},    {31, 5, 0},
    {63, 6, 0},    {127, 7, 0},   {255, 8, 0},    {511, 9, 0},    {1023, 10, 0}, {2047, 11, 0},
    {4095, 12, 0}, {8191, 13, 0}, {16383, 14, 0}, {32767, 15, 0}, {65535, 16, 0}};
struct AllocRow {
  int nbal;
  int8_t cls[15];
};
constexpr AllocRow kRowA = {4, {0, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}};
constexpr AllocRow kRowB = {4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16}};
constexpr AllocRow kRowC = {3, {0, 1, 2, 3, 4, 5, 16}};
constexpr AllocRow kRowD = {2, {0, 1, 16}};
constexpr AllocRow kRowE = {4, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
constexpr AllocRow kRowF = {3, {0, 1, 3, 4, 5, 6, 7}};
constexpr AllocRow kRowG = {4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}};
constexpr AllocRow kRowH = {2, {0, 1, 3}};
struct AllocSpan {
  const AllocRow* row;
  int count;
};
struct AllocTable {
  int sblimit;
  AllocSpan span[3];
};
// MPEG-1 tables for high rates (27 and 30 sub-bands) and low rates (8 and 12),
// then the table of the lower sampling rates.
constexpr AllocTable kAllocTable[5] = {{27, {{&kRowA, 3}, {&kRowB, 8}, {&kRowC, 12}}},
                                       {30, {{&kRowA, 3}, {&kRowB, 8}, {&kRowC, 12}}},
                                       {8, {{&kRowE, 2}, {&kRowF, 6}, {nullptr, 0}}},
                                       {12, {{&kRowE, 2}, {&kRowF, 10}, {nullptr, 0}}},
                                       {30, {{&kRowG, 4}, {&kRowF, 7}, {&kRowH, 19}}}};
// Sub-bands past the spans take row D (tables 0 and 1).

// Scale-factor counts of the lower sampling rates: [kind][block][group].
constexpr uint8_t kLsfSfbCount[6][3][4] = {{{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}},
                                           {{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}},
                                           {{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}},
                                           {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}},
                                           {{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}},
                                           {{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}}};

constexpr uint8_t kSlen[2][16] = {{0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4},
                                  {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3}};

// Requantisation exponents in quarter steps: global gain 255 - 210 at the top;
// at the bottom the largest subblock gain and scale factor, far below audibility.
constexpr int kGainMin = -420, kGainMax = 45;

struct Tables {
  uint32_t huffPool[1 << 15];
  HuffTable huff[34];
  HuffTable quad[2];
  float pow43[8207];
  float gain[kGainMax - kGainMin + 1];  // 2^(q/4)
  float scale[64];                      // Layers I and II scale factors, 2^(1 - i/3)
  Layout layout[9][3];                  // [rateIndex][long, short, mixed]
  float winA[8][32];                    // synthesis window, signs folded in, times 32768
  float winB[8][32];
  float dctInv[32];  // 1 / (2 cos) factors of the fast DCT, 16 + 8 + 4 + 2 + 1
  // DCT-IV of size 18 through a 9-point DFT: the twiddles before and after
  // it, and those between its two 3-point stages (cos, sin).
  float dct4Pre[9][2];
  float dct4Post[9][2];
  float dft9Twiddle[3][3][2];
  float imdct6[6][6];
  float winNormal[36];    // long blocks
  float winStopHead[18];  // the half of a long block next to short blocks
  float winStartTail[18];
  float winShort[12];
  float aliasCs[8], aliasCa[8];
  float isRatio[7][2];  // MPEG-1 intensity positions
};

Tables g_tables;

uint32_t BuildHuff(uint32_t* pool, uint32_t used, const uint32_t* codes, int count,
                   HuffTable* out) {
  int maxLen = 0;
  for (int i = 0; i < count; i++) maxLen = std::max(maxLen, int(codes[i] >> 27));
  const int bits = maxLen < 10 ? maxLen : 10;
  out->first = used;
  out->bits = bits;
  uint32_t* primary = pool + used;
  used += 1u << bits;
  // Sub-table sizes: the longest code behind each primary prefix.
  int subBits[1 << 10] = {};
  for (int i = 0; i < count; i++) {
    const int len = codes[i] >> 27;
    const uint32_t code = (codes[i] >> 8) & 0x7FFFF;
    if (len > bits) {
      const uint32_t prefix = code >> (len - bits);
      subBits[prefix] = std::max(subBits[prefix], len - bits);
    }
  }
  for (uint32_t prefix = 0; prefix < (1u << bits); prefix++) {
    if (subBits[prefix]) {
      primary[prefix] = kNode | (uint32_t(subBits[prefix]) << 24) | used;
      used += 1u << subBits[prefix];
    }
  }
  for (int i = 0; i < count; i++) {
    const int len = codes[i] >> 27;
    const uint32_t code = (codes[i] >> 8) & 0x7FFFF;
    const uint32_t value = codes[i] & 0xFF;
    if (len <= bits) {
      const uint32_t from = code << (bits - len);
      for (uint32_t j = 0; j < (1u << (bits - len)); j++) {
        primary[from + j] = (uint32_t(len) << 8) | value;
      }
    } else {
      const uint32_t prefix = code >> (len - bits);
      const int rest = len - bits;
      const int sb = subBits[prefix];
      uint32_t* sub = pool + (primary[prefix] & 0xFFFFFF);
      const uint32_t from = (code & ((1u << rest) - 1)) << (sb - rest);
      for (uint32_t j = 0; j < (1u << (sb - rest)); j++) {
        sub[from + j] = (uint32_t(rest) << 8) | value;
      }
    }
  }
  return used;
}

void BuildLayouts(Tables* t) {
  for (int r = 0; r < 9; r++) {
    Layout* lg = &t->layout[r][0];
    int start = 0;
    lg->count = 0;
    for (int b = 0; b < 22; b++) {
      lg->unit[lg->count++] = {uint16_t(start), kLongWidth[r][b], 3, uint8_t(b), 0};
      start += kLongWidth[r][b];
    }
    lg->longCount = 22;
    // Short and mixed: the mixed layout takes long bands up to line 36, then
    // short bands from line 12 of each window (a band cut there is split).
    for (int mixed = 0; mixed < 2; mixed++) {
      Layout* ls = &t->layout[r][1 + mixed];
      ls->count = 0;
      start = 0;
      int freqFrom = 0;
      if (mixed) {
        for (int b = 0; start < 36; b++) {
          ls->unit[ls->count++] = {uint16_t(start), kLongWidth[r][b], 3, uint8_t(b), 0};
          start += kLongWidth[r][b];
        }
        freqFrom = 12;
      }
      ls->longCount = ls->count;
      int freq = 0;
      for (int b = 0; b < 13; b++) {
        int lo = freq, hi = freq + kShortWidth[r][b];
        freq = hi;
        if (hi <= freqFrom) continue;
        if (lo < freqFrom) lo = freqFrom;
        for (int w = 0; w < 3; w++) {
          ls->unit[ls->count++] = {uint16_t(start), uint8_t(hi - lo), uint8_t(w), uint8_t(b),
                                   uint8_t(lo)};
          start += hi - lo;
        }
      }
    }
  }
}

bool BuildTables() {
  Tables* t = &g_tables;
  struct Src {
    int table;
    const uint32_t* codes;
    int count;
  };
  const Src src[] = {
      {1, mp3tab::kHuff1, 4},     {2, mp3tab::kHuff2, 9},     {3, mp3tab::kHuff3, 9},
      {5, mp3tab::kHuff5, 16},    {6, mp3tab::kHuff6, 16},    {7, mp3tab::kHuff7, 36},
      {8, mp3tab::kHuff8, 36},    {9, mp3tab::kHuff9, 36},    {10, mp3tab::kHuff10, 64},
      {11, mp3tab::kHuff11, 64},  {12, mp3tab::kHuff12, 64},  {13, mp3tab::kHuff13, 256},
      {15, mp3tab::kHuff15, 256}, {16, mp3tab::kHuff16, 256}, {24, mp3tab::kHuff24, 256}};
  uint32_t used = 0;
  std::memset(t->huff, 0, sizeof t->huff);
  for (const Src& s : src) used = BuildHuff(t->huffPool, used, s.codes, s.count, &t->huff[s.table]);
  constexpr int kLinbits[16] = {1, 2, 3, 4, 6, 8, 10, 13, 4, 5, 6, 7, 8, 9, 11, 13};
  for (int i = 16; i < 32; i++) {
    t->huff[i] = t->huff[i < 24 ? 16 : 24];
    t->huff[i].linbits = kLinbits[i - 16];
  }
  used = BuildHuff(t->huffPool, used, mp3tab::kHuff32, 16, &t->quad[0]);
  used = BuildHuff(t->huffPool, used, mp3tab::kHuff33, 16, &t->quad[1]);

  for (int i = 0; i < 8207; i++) t->pow43[i] = float(std::pow(double(i), 4.0 / 3.0));
  for (int q = kGainMin; q <= kGainMax; q++) t->gain[q - kGainMin] = float(std::exp2(q / 4.0));
  for (int i = 0; i < 64; i++) t->scale[i] = float(std::pow(2.0, 1.0 - i / 3.0));
  BuildLayouts(t);

  for (int m = 0; m < 8; m++) {
    for (int j = 0; j < 32; j++) {
      const float a = float(mp3tab::kSynthWindow[64 * m + j]) * 0.5f;
      const float b = float(mp3tab::kSynthWindow[64 * m + 32 + j]) * 0.5f;
      t->winA[m][j] = j >= 17 ? -a : a;
      t->winB[m][j] = -b;
    }
  }
  int k = 0;
  for (int n = 32; n >= 2; n /= 2) {
    for (int i = 0; i < n / 2; i++) {
      t->dctInv[k++] = float(0.5 / std::cos(kPi * (2 * i + 1) / (2.0 * n)));
    }
  }
  for (int m = 0; m < 9; m++) {
    t->dct4Pre[m][0] = float(std::cos(kPi * m / 18));
    t->dct4Pre[m][1] = float(std::sin(kPi * m / 18));
    t->dct4Post[m][0] = float(std::cos(kPi * (m + 0.25) / 18));
    t->dct4Post[m][1] = float(std::sin(kPi * (m + 0.25) / 18));
  }
  for (int a = 0; a < 3; a++) {
    for (int b = 0; b < 3; b++) {
      t->dft9Twiddle[a][b][0] = float(std::cos(2 * kPi * a * b / 9));
      t->dft9Twiddle[a][b][1] = float(std::sin(2 * kPi * a * b / 9));
    }
  }
  for (int m = 0; m < 6; m++) {
    for (int j = 0; j < 6; j++) t->imdct6[m][j] = float(std::cos(kPi / 6 * (m + 0.5) * (j + 0.5)));
  }
  for (int i = 0; i < 36; i++) t->winNormal[i] = float(std::sin(kPi / 36 * (i + 0.5)));
  for (int i = 0; i < 18; i++) {
    t->winStopHead[i] = float(i < 6 ? 0.0 : i < 12 ? std::sin(kPi / 12 * (i - 6 + 0.5)) : 1.0);
  }
  for (int i = 0; i < 18; i++) t->winStartTail[i] = t->winStopHead[17 - i];
  for (int i = 0; i < 12; i++) t->winShort[i] = float(std::sin(kPi / 12 * (i + 0.5)));
  constexpr double kAlias[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
  for (int i = 0; i < 8; i++) {
    const double d = std::sqrt(1.0 + kAlias[i] * kAlias[i]);
    t->aliasCs[i] = float(1.0 / d);
    t->aliasCa[i] = float(kAlias[i] / d);
  }
  for (int p = 0; p < 7; p++) {
    const double s = std::sin(p * kPi / 12), c = std::cos(p * kPi / 12);
    t->isRatio[p][0] = float(s / (s + c));
    t->isRatio[p][1] = float(c / (s + c));
  }
  return true;
}

void EnsureTables() {
  static const bool built = BuildTables();
  (void)built;
}

// ---------------------------------------------------------------------------
// Polyphase synthesis

// DCT-II by even/odd splitting: out[k] = sum in[n] cos(pi (2n + 1) k / 2N).
template <int N>
struct Dct {
  static void Run(const float* in, float* out, const float* inv) {
    float a[N / 2], b[N / 2], ea[N / 2], eb[N / 2];
    for (int n = 0; n < N / 2; n++) {
      a[n] = in[n] + in[N - 1 - n];
      b[n] = (in[n] - in[N - 1 - n]) * inv[n];
    }
    Dct<N / 2>::Run(a, ea, inv + N / 2);
    Dct<N / 2>::Run(b, eb, inv + N / 2);
    for (int k = 0; k < N / 2; k++) out[2 * k] = ea[k];
    for (int k = 0; k < N / 2 - 1; k++) out[2 * k + 1] = eb[k] + eb[k + 1];
    out[N - 1] = eb[N / 2 - 1];
  }
};
template <>
struct Dct<1> {
  static void Run(const float* in, float* out, const float*) { out[0] = in[0]; }
};

// Four floats in one vector register (GCC and clang), for the synthesis
// window, where the sums must stay in registers across its eight rows.
typedef float Float4 __attribute__((vector_size(16)));
typedef int32_t Int4 __attribute__((vector_size(16)));

inline Float4 Load4(const float* p) {
  Float4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Clipped, then rounded half away from zero.
inline Int4 ToPcm4(Float4 v) {
  const Float4 lo = {-32768.0f, -32768.0f, -32768.0f, -32768.0f};
  const Float4 hi = {32767.0f, 32767.0f, 32767.0f, 32767.0f};
  const Float4 half = {0.5f, 0.5f, 0.5f, 0.5f};
  v = v < lo ? lo : v;
  v = v > hi ? hi : v;
  v += v >= 0 ? half : -half;
  return __builtin_convertvector(v, Int4);
}

// Turns 32 sub-band samples into 32 PCM samples written every `stride` values.
void Synthesize(MpegDecoder* dec, int ch, const float* subband, int16_t* out, int stride) {
  const Tables& t = g_tables;
  float y[32];
  Dct<32>::Run(subband, y, t.dctInv);
  const int pos = dec->synthPos[ch] = (dec->synthPos[ch] - 1) & 15;
  float* slot = dec->synth[ch][pos];
  // First half: V[0..31]; second half: V[32..63], both from the 32 DCT
  // outputs by the symmetries of the matrixing; signs are in the window.
  for (int j = 0; j < 16; j++) slot[j] = y[16 + j];
  slot[16] = 0;
  for (int j = 17; j < 32; j++) slot[j] = y[48 - j];
  for (int j = 0; j < 16; j++) slot[32 + j] = y[16 - j];
  for (int j = 16; j < 32; j++) slot[32 + j] = y[j - 16];
  // Eight outputs at a time, their sums kept in two registers.
  int32_t pcm[32];
  for (int j0 = 0; j0 < 32; j0 += 8) {
    Float4 acc0 = {}, acc1 = {};
    for (int m = 0; m < 8; m++) {
      const float* va = dec->synth[ch][(pos + 2 * m) & 15] + j0;
      const float* vb = dec->synth[ch][(pos + 2 * m + 1) & 15] + 32 + j0;
      const float* wa = t.winA[m] + j0;
      const float* wb = t.winB[m] + j0;
      acc0 += Load4(wa) * Load4(va) + Load4(wb) * Load4(vb);
      acc1 += Load4(wa + 4) * Load4(va + 4) + Load4(wb + 4) * Load4(vb + 4);
    }
    const Int4 p0 = ToPcm4(acc0), p1 = ToPcm4(acc1);
    std::memcpy(pcm + j0, &p0, sizeof p0);
    std::memcpy(pcm + j0 + 4, &p1, sizeof p1);
  }
  for (int j = 0; j < 32; j++) out[j * stride] = static_cast<int16_t>(pcm[j]);
}

// ---------------------------------------------------------------------------
// Layers I and II

int DecodeLayer1(MpegDecoder* dec, const Header& h, const uint8_t* frame, uint32_t length,
                 int16_t* out) {
  const Tables& t = g_tables;
  BitReader br{frame, length, 32u + (h.crcPresent ? 16u : 0u)};
  const int nch = h.channels;
  const int bound = h.mode == 1 ? 4 * (h.modeExtension + 1) : 32;
  int alloc[2][32] = {};
  int scf[2][32] = {};
  for (int sb = 0; sb < 32; sb++) {
    for (int ch = 0; ch < (sb < bound ? nch : 1); ch++) alloc[ch][sb] = br.Get(4);
    if (sb >= bound) alloc[1][sb] = alloc[0][sb];
  }
  for (int sb = 0; sb < 32; sb++) {
    for (int ch = 0; ch < nch; ch++) {
      if (alloc[ch][sb] == 15) alloc[ch][sb] = 0;  // forbidden: treat as silence
      if (alloc[ch][sb]) scf[ch][sb] = br.Get(6);
    }
  }
  for (int s = 0; s < 12; s++) {
    float sub[2][32] = {};
    for (int sb = 0; sb < 32; sb++) {
      for (int ch = 0; ch < (sb < bound ? nch : 1); ch++) {
        const int a = alloc[ch][sb];
        if (!a) continue;
        const int nb = a + 1;
        const int steps = (1 << nb) - 1;
        const int code = br.Get(nb);
        const float v = float(2 * code + 1 - steps) / float(steps);
        sub[ch][sb] = v * t.scale[scf[ch][sb]];
        if (sb >= bound) sub[1][sb] = v * t.scale[scf[1][sb]];
      }
    }
    for (int ch = 0; ch < nch; ch++) Synthesize(dec, ch, sub[ch], out + s * 32 * nch + ch, nch);
  }
  return 384 * nch * 2;
}

int DecodeLayer2(MpegDecoder* dec, const Header& h, const uint8_t* frame, uint32_t length,
                 int16_t* out) {
  const Tables& t = g_tables;
  BitReader br{frame, length, 32u + (h.crcPresent ? 16u : 0u)};
  const int nch = h.channels;
  int table;
  if (h.lsf) {
    table = 4;
  } else {
    const int perChannel = h.bitrate / 1000 / nch;
    if ((h.rate == 48000 && perChannel >= 56) || (perChannel >= 56 && perChannel <= 80)) {
      table = 0;
    } else if (h.rate != 48000 && perChannel >= 96) {
      table = 1;
    } else if (h.rate != 32000 && perChannel <= 48) {
      table = 2;
    } else {
      table = 3;
    }
  }
  const AllocTable& at = kAllocTable[table];
  const int sblimit = at.sblimit;
  const AllocRow* rows[32];
  {
    int sb = 0;
    for (const AllocSpan& span : at.span) {
      for (int i = 0; i < span.count; i++) rows[sb++] = span.row;
    }
    while (sb < sblimit) rows[sb++] = &kRowD;
  }
  const int bound = h.mode == 1 ? std::min(4 * (h.modeExtension + 1), sblimit) : sblimit;
  const QuantClass* cls[2][32] = {};
  for (int sb = 0; sb < sblimit; sb++) {
    for (int ch = 0; ch < (sb < bound ? nch : 1); ch++) {
      const int a = br.Get(rows[sb]->nbal);
      cls[ch][sb] = a ? &kQuantClass[rows[sb]->cls[a - 1]] : nullptr;
    }
    if (sb >= bound) cls[1][sb] = cls[0][sb];
  }
  int scfsi[2][32] = {};
  for (int sb = 0; sb < sblimit; sb++) {
    for (int ch = 0; ch < nch; ch++) {
      if (cls[ch][sb]) scfsi[ch][sb] = br.Get(2);
    }
  }
  float scale[2][32][3] = {};
  for (int sb = 0; sb < sblimit; sb++) {
    for (int ch = 0; ch < nch; ch++) {
      if (!cls[ch][sb]) continue;
      int s[3];
      switch (scfsi[ch][sb]) {
        case 0:
          s[0] = br.Get(6);
          s[1] = br.Get(6);
          s[2] = br.Get(6);
          break;
        case 1:
          s[0] = s[1] = br.Get(6);
          s[2] = br.Get(6);
          break;
        case 2:
          s[0] = s[1] = s[2] = br.Get(6);
          break;
        default:
          s[0] = br.Get(6);
          s[1] = s[2] = br.Get(6);
          break;
      }
      for (int p = 0; p < 3; p++) scale[ch][sb][p] = t.scale[s[p]];
    }
  }
  for (int gr = 0; gr < 12; gr++) {
    float sub[2][3][32] = {};
    const int part = gr >> 2;
    for (int sb = 0; sb < sblimit; sb++) {
      for (int ch = 0; ch < (sb < bound ? nch : 1); ch++) {
        const QuantClass* q = cls[ch][sb];
        if (!q) continue;
        int code[3];
        if (q->grouped) {
          int c = br.Get(q->bits);
          for (int i = 0; i < 3; i++) {
            code[i] = c % q->steps;
            c /= q->steps;
          }
        } else {
          for (int i = 0; i < 3; i++) code[i] = br.Get(q->bits);
        }
        for (int i = 0; i < 3; i++) {
          const float v = float(2 * code[i] + 1 - q->steps) / float(q->steps);
          sub[ch][i][sb] = v * scale[ch][sb][part];
          if (sb >= bound) sub[1][i][sb] = v * scale[1][sb][part];
        }
      }
    }
    for (int i = 0; i < 3; i++) {
      for (int ch = 0; ch < nch; ch++) {
        Synthesize(dec, ch, sub[ch][i], out + (gr * 3 + i) * 32 * nch + ch, nch);
      }
    }
  }
  return 1152 * nch * 2;
}

// ---------------------------------------------------------------------------
// Layer III

struct Granule {
  int part23;
  int bigValues;
  int globalGain;
  int sfCompress;
  int blockType;  // 0 normal, 1 start, 2 short, 3 stop
  int mixed;
  int table[3];
  int subblockGain[3];
  int region0, region1;
  int preflag;
  int sfScale;
  int count1Table;
};

struct SideInfo {
  int mainDataBegin;
  int scfsi[2];
  Granule gr[2][2];
};

// Returns the side information's length in bytes.
int ReadSideInfo(const Header& h, const uint8_t* frame, uint32_t length, SideInfo* si) {
  const int nch = h.channels;
  const int siBytes = h.lsf ? (nch == 1 ? 9 : 17) : (nch == 1 ? 17 : 32);
  const uint32_t at = 4 + (h.crcPresent ? 2 : 0);
  BitReader br{frame, std::min<uint32_t>(length, at + siBytes), at * 8};
  if (h.lsf) {
    si->mainDataBegin = br.Get(8);
    br.Get(nch == 1 ? 1 : 2);
    si->scfsi[0] = si->scfsi[1] = 0;
  } else {
    si->mainDataBegin = br.Get(9);
    br.Get(nch == 1 ? 5 : 3);
    for (int ch = 0; ch < nch; ch++) si->scfsi[ch] = br.Get(4);
  }
  const int granules = h.lsf ? 1 : 2;
  for (int g = 0; g < granules; g++) {
    for (int ch = 0; ch < nch; ch++) {
      Granule* gi = &si->gr[g][ch];
      gi->part23 = br.Get(12);
      gi->bigValues = std::min<int>(br.Get(9), 288);
      gi->globalGain = br.Get(8);
      gi->sfCompress = br.Get(h.lsf ? 9 : 4);
      if (br.Get(1)) {
        gi->blockType = br.Get(2);
        gi->mixed = br.Get(1);
        gi->table[0] = br.Get(5);
        gi->table[1] = br.Get(5);
        gi->table[2] = 0;
        for (int w = 0; w < 3; w++) gi->subblockGain[w] = br.Get(3);
        // Window switching with block type 0 is not allowed; read it as a
        // start block so the layout stays long.
        if (gi->blockType == 0) gi->blockType = 1;
        if (gi->blockType != 2) gi->mixed = 0;
        gi->region0 = (gi->blockType == 2 && !gi->mixed) ? 8 : 7;
        gi->region1 = 36;  // no third region
      } else {
        gi->blockType = 0;
        gi->mixed = 0;
        for (int r = 0; r < 3; r++) gi->table[r] = br.Get(5);
        for (int w = 0; w < 3; w++) gi->subblockGain[w] = 0;
        gi->region0 = br.Get(4);
        gi->region1 = br.Get(3);
      }
      gi->preflag = h.lsf ? 0 : br.Get(1);
      gi->sfScale = br.Get(1);
      gi->count1Table = br.Get(1);
    }
  }
  return siBytes;
}

const Layout& GranuleLayout(const Header& h, const Granule& gi) {
  return g_tables.layout[h.rateIndex][gi.blockType != 2 ? 0 : gi.mixed ? 2 : 1];
}

// Scale factors per unit of the layout; slen per unit for the intensity
// positions of the lower sampling rates. Returns nothing; reads at *pos.
void ReadScaleFactors(const Header& h, const Granule& gi, const Layout& lay, int granule, int ch,
                      int scfsi, const uint8_t* buf, uint32_t* pos, uint8_t* sf, uint8_t* slenOf,
                      uint8_t* granule0Sf) {
  std::memset(sf, 0, 40);
  std::memset(slenOf, 0, 40);
  if (!h.lsf) {
    const int s1 = kSlen[0][gi.sfCompress], s2 = kSlen[1][gi.sfCompress];
    if (gi.blockType != 2) {
      // Four groups of long bands; scfsi repeats a group from granule 0.
      constexpr int kGroupEnd[4] = {6, 11, 16, 21};
      int b = 0;
      for (int g = 0; g < 4; g++) {
        const int n = g < 2 ? s1 : s2;
        const bool reuse = granule == 1 && (scfsi & (8 >> g));
        for (; b < kGroupEnd[g]; b++) {
          sf[b] = reuse ? granule0Sf[b] : uint8_t(GetBits(buf, pos, n));
          slenOf[b] = uint8_t(n);
        }
      }
      if (granule == 0) std::memcpy(granule0Sf, sf, 22);
    } else {
      const int first = gi.mixed ? 17 : 18;  // units read with slen1
      const int total = first + 18;
      for (int u = 0; u < total && u < lay.count; u++) {
        const int n = u < first ? s1 : s2;
        sf[u] = uint8_t(GetBits(buf, pos, n));
        slenOf[u] = uint8_t(n);
      }
    }
    return;
  }
  // Lower sampling rates: slen and band counts from the 9-bit compress value,
  // with a scheme of their own for the right channel under intensity stereo.
  int slen[4] = {};
  int kind;
  const bool intensityRight = ch == 1 && h.mode == 1 && (h.modeExtension & 1);
  if (!intensityRight) {
    const int c = gi.sfCompress;
    if (c < 400) {
      slen[0] = (c >> 4) / 5;
      slen[1] = (c >> 4) % 5;
      slen[2] = (c & 15) >> 2;
      slen[3] = c & 3;
      kind = 0;
    } else if (c < 500) {
      slen[0] = ((c - 400) >> 2) / 5;
      slen[1] = ((c - 400) >> 2) % 5;
      slen[2] = (c - 400) & 3;
      kind = 1;
    } else {
      slen[0] = (c - 500) / 3;
      slen[1] = (c - 500) % 3;
      kind = 2;
    }
  } else {
    const int c = gi.sfCompress >> 1;
    if (c < 180) {
      slen[0] = c / 36;
      slen[1] = (c % 36) / 6;
      slen[2] = c % 6;
      kind = 3;
    } else if (c < 244) {
      slen[0] = ((c - 180) & 63) >> 4;
      slen[1] = ((c - 180) & 15) >> 2;
      slen[2] = (c - 180) & 3;
      kind = 4;
    } else {
      slen[0] = (c - 244) / 3;
      slen[1] = (c - 244) % 3;
      kind = 5;
    }
  }
  const int block = gi.blockType != 2 ? 0 : gi.mixed ? 2 : 1;
  int u = 0;
  for (int g = 0; g < 4; g++) {
    for (int i = 0; i < kLsfSfbCount[kind][block][g] && u < lay.count; i++, u++) {
      sf[u] = uint8_t(GetBits(buf, pos, slen[g]));
      slenOf[u] = uint8_t(slen[g]);
    }
  }
}

// Huffman decoding of one granule and channel into integers. Returns the end
// of the non-zero part (a multiple of two or four, at most 576).
int ReadSpectrum(const Granule& gi, const Layout& lay, const uint8_t* buf, uint32_t pos,
                 uint32_t end, int* is) {
  const Tables& t = g_tables;
  const int bigEnd = gi.bigValues * 2;
  int region[3];
  if (gi.blockType == 0) {
    const int r1 = std::min(gi.region0 + 1, 22);
    const int r2 = std::min(gi.region0 + gi.region1 + 2, 22);
    region[0] = r1 < 22 ? lay.unit[r1].start : 576;
    region[1] = r2 < 22 ? lay.unit[r2].start : 576;
  } else {
    region[0] = gi.region0 + 1 < lay.count ? lay.unit[gi.region0 + 1].start : 576;
    region[1] = 576;
  }
  region[2] = 576;
  int i = 0;
  for (int r = 0; r < 3 && i < bigEnd; r++) {
    const int stop = std::min(region[r], bigEnd);
    const HuffTable& ht = t.huff[gi.table[r]];
    if (ht.bits == 0) {  // table 0 (and the unused 4 and 14): all zero
      for (; i < stop; i++) is[i] = 0;
      continue;
    }
    const uint32_t* pool = t.huffPool;
    const int lin = ht.linbits;
    while (i < stop) {
      if (pos >= end) {
        for (; i < stop; i++) is[i] = 0;
        break;
      }
      const uint32_t peek = Peek32(buf, pos);
      uint32_t e = pool[ht.first + (peek >> (32 - ht.bits))];
      int used = 0;  // bits of peek taken
      if (e & kNode) {
        used = ht.bits;
        e = pool[(e & 0xFFFFFF) + ((peek << used) >> (32 - ((e >> 24) & 31)))];
      }
      used += (e >> 8) & 31;  // at most 19: the sign bits are in peek too
      int x = (e >> 4) & 15, y = e & 15;
      if ((x < 15 && y < 15) || !lin) {
        uint32_t signs = peek << used;
        if (x) {
          if (signs & 0x80000000u) x = -x;
          signs <<= 1;
          used++;
        }
        if (y) {
          if (signs & 0x80000000u) y = -y;
          used++;
        }
        pos += used;
      } else {
        pos += used;
        if (x == 15) x += GetBits(buf, &pos, lin);
        if (x && GetBits(buf, &pos, 1)) x = -x;
        if (y == 15) y += GetBits(buf, &pos, lin);
        if (y && GetBits(buf, &pos, 1)) y = -y;
      }
      is[i] = x;
      is[i + 1] = y;
      i += 2;
    }
  }
  const HuffTable& qt = t.quad[gi.count1Table];
  while (i < 576 && pos < end) {
    const uint32_t peek = Peek32(buf, pos);
    const uint32_t e = t.huffPool[qt.first + (peek >> (32 - qt.bits))];
    const int length = (e >> 8) & 31;  // at most 6, and 4 sign bits behind
    const uint32_t signs = peek << length;
    int q[4];
    int taken = 0;
    for (int k = 0; k < 4; k++) {
      const int on = int(e >> (3 - k)) & 1;
      const int negative = int(signs >> (31 - taken)) & 1;
      q[k] = on * (1 - 2 * negative);
      taken += on;
    }
    pos += length + taken;
    if (pos > end) break;  // the last quadruple ran past the granule's bits
    // is has room for a whole quadruple past line 576.
    for (int k = 0; k < 4; k++) is[i + k] = q[k];
    i = std::min(i + 4, 576);
  }
  return i;
}

// Requantises the lines below nz into xr (zeros above).
void Requantize(const Granule& gi, const Layout& lay, const uint8_t* sf, const int* is, int nz,
                float* xr) {
  const Tables& t = g_tables;
  const int sfShift = gi.sfScale ? 2 : 1;
  for (int u = 0; u < lay.count; u++) {
    const Unit& un = lay.unit[u];
    if (un.start >= nz) break;
    int q = gi.globalGain - 210;
    if (un.window == 3) {
      q -= (sf[u] + (gi.preflag ? kPretab[un.band] : 0)) << sfShift;
    } else {
      q -= 8 * gi.subblockGain[un.window] + (sf[u] << sfShift);
    }
    const float gain = t.gain[std::max(q, kGainMin) - kGainMin];
    const int stop = std::min<int>(un.start + un.width, nz);
    for (int i = un.start; i < stop; i++) {
      const int v = is[i];
      xr[i] = std::copysign(t.pow43[v < 0 ? -v : v] * gain, float(v));
    }
  }
  for (int i = nz; i < 576; i++) xr[i] = 0;
}

// Middle/side and intensity stereo over the right channel's layout.
void JointStereo(const Header& h, const Granule& right, const Layout& lay, const uint8_t* sfR,
                 const uint8_t* slenR, float* l, float* r, int* nz) {
  const Tables& t = g_tables;
  const bool ms = h.modeExtension & 2;
  const bool intensity = h.modeExtension & 1;
  const int limit = std::max(nz[0], nz[1]);
  // Last unit holding right-channel data, per window (long units count for all).
  int last[3] = {-1, -1, -1};
  if (intensity) {
    for (int u = 0; u < lay.count; u++) {
      const Unit& un = lay.unit[u];
      if (un.start >= nz[1]) break;
      bool any = false;
      for (int i = un.start; i < un.start + un.width && !any; i++) any = r[i] != 0;
      if (!any) continue;
      if (un.window == 3) {
        last[0] = last[1] = last[2] = u;
      } else {
        last[un.window] = u;
      }
    }
  }
  const float io = (right.sfCompress & 1) ? 0.70710678118654752f : 0.84089641525371454f;
  int outEnd = limit;
  for (int u = 0; u < lay.count; u++) {
    const Unit& un = lay.unit[u];
    const int from = un.start, to = un.start + un.width;
    if (from >= limit && !intensity) break;
    bool doIntensity = false;
    float kl = 1, kr = 1;
    const bool above =
        intensity &&
        (un.window == 3 ? u > std::max(last[0], std::max(last[1], last[2])) : u > last[un.window]);
    if (above) {
      // The last band carries no scale factor: it continues the band before
      // it (same window) when that one is intensity-coded too. Otherwise the
      // lower rates put it in the middle (what the reference decodes of the
      // MPEG-2 streams show) and MPEG-1 leaves it out of intensity stereo.
      const bool lastBand = un.window == 3 ? un.band == 21 : un.band == 12;
      int pu = u;
      bool legal = true;
      if (lastBand) {
        pu = u - (un.window == 3 ? 1 : 3);
        const bool prevAbove = un.window == 3 ? pu > std::max(last[0], std::max(last[1], last[2]))
                                              : pu > last[un.window];
        if (!prevAbove) {
          pu = -1;
          legal = h.lsf;
        }
      }
      const int p = pu >= 0 ? sfR[pu] : 0;
      if (!h.lsf) {
        if (legal && p < 7) {
          doIntensity = true;
          kl = t.isRatio[p][0];
          kr = t.isRatio[p][1];
        }
      } else if (pu < 0 || p != (1 << slenR[pu]) - 1) {
        doIntensity = true;
        if (p & 1) {
          kl = std::pow(io, float((p + 1) / 2));
        } else if (p) {
          kr = std::pow(io, float(p / 2));
        }
      }
    }
    if (doIntensity) {
      if (from < nz[0]) {
        for (int i = from; i < to; i++) {
          const float v = l[i];
          l[i] = v * kl;
          r[i] = v * kr;
        }
        outEnd = std::max(outEnd, std::min(to, nz[0]));
      }
    } else if (ms && from < limit) {
      for (int i = from; i < std::min(to, limit); i++) {
        const float m = l[i], s = r[i];
        l[i] = (m + s) * 0.70710678118654752f;
        r[i] = (m - s) * 0.70710678118654752f;
      }
    }
  }
  nz[0] = nz[1] = outEnd;
}

// Short-block lines go from coded order (band, window, line) to sub-band
// order (sub-band, window, line) for the 6-point transforms.
void ReorderShort(const Layout& lay, float* xr, int nz) {
  float tmp[576];
  const int from = lay.unit[lay.longCount].start;
  if (from >= nz) return;
  for (int u = lay.longCount; u < lay.count; u++) {
    const Unit& un = lay.unit[u];
    for (int i = 0; i < un.width; i++) {
      const int f = un.freq + i;
      tmp[(f / 6) * 18 + un.window * 6 + f % 6] = xr[un.start + i];
    }
  }
  std::memcpy(xr + from, tmp + from, sizeof(float) * (576 - from));
}

void Antialias(float* xr, int boundaries) {
  const Tables& t = g_tables;
  for (int b = 1; b <= boundaries; b++) {
    float* lo = xr + 18 * b - 1;
    float* hi = xr + 18 * b;
    for (int i = 0; i < 8; i++) {
      const float a = lo[-i], c = hi[i];
      lo[-i] = a * t.aliasCs[i] - c * t.aliasCa[i];
      hi[i] = c * t.aliasCs[i] + a * t.aliasCa[i];
    }
  }
}

// Three-point DFT of (r0, i0), (r1, i1), (r2, i2), outputs `stride` apart.
inline void Dft3(float r0, float i0, float r1, float i1, float r2, float i2, float* yr, float* yi,
                 int stride) {
  constexpr float k = 0.86602540378443865f;  // sin(2 pi / 3)
  const float sr = r1 + r2, si = i1 + i2, dr = r1 - r2, di = i1 - i2;
  const float tr = r0 - 0.5f * sr, ti = i0 - 0.5f * si;
  yr[0] = r0 + sr;
  yi[0] = i0 + si;
  yr[stride] = tr + k * di;
  yi[stride] = ti - k * dr;
  yr[2 * stride] = tr - k * di;
  yi[2 * stride] = ti + k * dr;
}

// DCT-IV of size 18, y[m] = sum x[k] cos(pi/18 (k + 1/2)(m + 1/2)), in about
// a third of the matrix product's multiplications: the even inputs and the
// reversed odd ones form 9 complex values, which are turned, transformed by
// a 9-point DFT (two stages of 3-point DFTs) and turned again; the real
// parts are the even outputs, the imaginary parts the odd ones reversed.
void Dct4Size18(const float* x, float* y) {
  const Tables& t = g_tables;
  float ar[9], ai[9];
  for (int m = 0; m < 9; m++) {
    const float u = x[2 * m], v = x[17 - 2 * m];
    const float c = t.dct4Pre[m][0], s = t.dct4Pre[m][1];
    ar[m] = u * c + v * s;
    ai[m] = v * c - u * s;
  }
  float br[3][3], bi[3][3];
  for (int m2 = 0; m2 < 3; m2++) {
    Dft3(ar[m2], ai[m2], ar[m2 + 3], ai[m2 + 3], ar[m2 + 6], ai[m2 + 6], br[m2], bi[m2], 1);
  }
  for (int m2 = 1; m2 < 3; m2++) {
    for (int p1 = 1; p1 < 3; p1++) {
      const float r = br[m2][p1], i = bi[m2][p1];
      const float c = t.dft9Twiddle[m2][p1][0], s = t.dft9Twiddle[m2][p1][1];
      br[m2][p1] = r * c + i * s;
      bi[m2][p1] = i * c - r * s;
    }
  }
  float cr[9], ci[9];
  for (int p1 = 0; p1 < 3; p1++) {
    Dft3(br[0][p1], bi[0][p1], br[1][p1], bi[1][p1], br[2][p1], bi[2][p1], cr + p1, ci + p1, 3);
  }
  for (int p = 0; p < 9; p++) {
    const float c = t.dct4Post[p][0], s = t.dct4Post[p][1];
    y[2 * p] = cr[p] * c + ci[p] * s;
    y[17 - 2 * p] = cr[p] * s - ci[p] * c;
  }
}

// What the overlap of a sub-band holds.
enum : uint8_t {
  OVERLAP_DONE = 0,   // windowed half of a long block (zeros)
  OVERLAP_RAW = 1,    // unwindowed second half of a long block
  OVERLAP_SHORT = 2,  // windowed second half of three short blocks
};

// Inverse transform, windowing and overlap-add of one granule and channel.
// Writes 18 time slots of 32 sub-band samples into out[t][sb].
// A long transform's window halves follow its neighbours in the same
// sub-band: the half shared with a short block has the short-compatible
// shape, any other the normal one. Where the stream's start and stop blocks
// are used as intended this is their window; where a mixed block's two long
// sub-bands meet a start or stop block it is what the reference decodes show.
void HybridSynthesis(const Granule& gi, const float* xr, int subbands, float* overlap,
                     uint8_t* state, float (*out)[32]) {
  const Tables& t = g_tables;
  const float* normal = t.winNormal;
  const float* stopHead = t.winStopHead;
  const float* startTail = t.winStartTail;
  for (int sb = 0; sb < 32; sb++) {
    float* ov = overlap + 18 * sb;
    float res[18];
    const bool isShort = gi.blockType == 2 && !(gi.mixed && sb < 2);
    if (state[sb] == OVERLAP_RAW) {
      const float* tail = isShort ? startTail : normal + 18;
      for (int i = 0; i < 18; i++) ov[i] *= tail[i];
    }
    if (sb >= subbands) {
      for (int i = 0; i < 18; i++) {
        res[i] = ov[i];
        ov[i] = 0;
      }
      state[sb] = isShort ? OVERLAP_SHORT : OVERLAP_DONE;
    } else if (!isShort) {
      float y[18];
      Dct4Size18(xr + 18 * sb, y);
      const float* w = state[sb] == OVERLAP_SHORT ? stopHead : normal;
      for (int i = 0; i < 9; i++) res[i] = y[9 + i] * w[i] + ov[i];
      for (int i = 9; i < 18; i++) res[i] = -y[26 - i] * w[i] + ov[i];
      for (int i = 0; i < 9; i++) ov[i] = -y[8 - i];
      for (int i = 9; i < 18; i++) ov[i] = -y[i - 9];
      state[sb] = OVERLAP_RAW;
    } else {
      float z[36] = {};
      for (int win = 0; win < 3; win++) {
        const float* x = xr + 18 * sb + 6 * win;
        float y[6] = {};
        for (int k = 0; k < 6; k++) {
          for (int m = 0; m < 6; m++) y[m] += t.imdct6[k][m] * x[k];
        }
        float v[12];
        for (int i = 0; i < 3; i++) v[i] = y[3 + i];
        for (int i = 3; i < 9; i++) v[i] = -y[8 - i];
        for (int i = 9; i < 12; i++) v[i] = -y[i - 9];
        for (int i = 0; i < 12; i++) z[6 + 6 * win + i] += v[i] * t.winShort[i];
      }
      for (int i = 0; i < 18; i++) {
        res[i] = z[i] + ov[i];
        ov[i] = z[18 + i];
      }
      state[sb] = OVERLAP_SHORT;
    }
    if (sb & 1) {
      for (int i = 1; i < 18; i += 2) res[i] = -res[i];
    }
    for (int i = 0; i < 18; i++) out[i][sb] = res[i];
  }
}

int DecodeLayer3(MpegDecoder* dec, const Header& h, const uint8_t* frame, uint32_t length,
                 int16_t* out) {
  const int nch = h.channels;
  SideInfo si;
  const int siBytes = ReadSideInfo(h, frame, length, &si);
  const uint32_t mainFrom = 4 + (h.crcPresent ? 2 : 0) + siBytes;
  uint32_t mainLen = length > mainFrom ? length - mainFrom : 0;

  // Reservoir: keep only what the next frames can still refer to, then append.
  uint8_t* res = dec->reservoir;
  if (dec->reservoirBytes > MP3_RESERVOIR_KEEP) {
    const uint32_t keep = std::min<uint32_t>(si.mainDataBegin, dec->reservoirBytes);
    std::memmove(res, res + dec->reservoirBytes - keep, keep);
    dec->reservoirBytes = keep;
  }
  const uint32_t before = dec->reservoirBytes;
  mainLen = std::min<uint32_t>(mainLen, MP3_RESERVOIR_SIZE - before);
  std::memcpy(res + before, frame + mainFrom, mainLen);
  dec->reservoirBytes = before + mainLen;
  std::memset(res + dec->reservoirBytes, 0, MP3_RESERVOIR_SLACK);
  if (uint32_t(si.mainDataBegin) > before) return 0;  // reservoir not filled yet

  const uint32_t dataEnd = dec->reservoirBytes * 8;
  uint32_t pos = (before - si.mainDataBegin) * 8;
  const int granules = h.lsf ? 1 : 2;
  uint8_t granule0Sf[2][22] = {};
  for (int g = 0; g < granules; g++) {
    float xr[2][576];
    int nz[2];
    uint8_t sf[2][40], slen[2][40];
    for (int ch = 0; ch < nch; ch++) {
      const Granule& gi = si.gr[g][ch];
      const Layout& lay = GranuleLayout(h, gi);
      const uint32_t end = std::min(pos + gi.part23, dataEnd);
      uint32_t p = std::min(pos, dataEnd);
      ReadScaleFactors(h, gi, lay, g, ch, si.scfsi[ch], res, &p, sf[ch], slen[ch], granule0Sf[ch]);
      int is[576 + 4];
      nz[ch] = p < end ? ReadSpectrum(gi, lay, res, p, end, is) : 0;
      Requantize(gi, lay, sf[ch], is, nz[ch], xr[ch]);
      pos += gi.part23;
    }
    if (nch == 2 && h.mode == 1 && h.modeExtension) {
      const Granule& gr = si.gr[g][1];
      JointStereo(h, gr, GranuleLayout(h, gr), sf[1], slen[1], xr[0], xr[1], nz);
    }
    for (int ch = 0; ch < nch; ch++) {
      const Granule& gi = si.gr[g][ch];
      const Layout& lay = GranuleLayout(h, gi);
      int subbands;
      if (gi.blockType == 2) {
        ReorderShort(lay, xr[ch], nz[ch]);
        if (gi.mixed) Antialias(xr[ch], 1);
        subbands = std::max((nz[ch] + 17) / 18, gi.mixed ? 2 : 0);
        // Short lines of a window spread over the whole sub-band range.
        if (nz[ch] > lay.unit[lay.longCount].start) subbands = 32;
      } else {
        const int used = (nz[ch] + 17) / 18;
        const int boundaries = std::min(used, 31);
        Antialias(xr[ch], boundaries);
        subbands = std::min(used + 1, 32);
      }
      float sub[18][32];
      HybridSynthesis(gi, xr[ch], subbands, dec->overlap[ch], dec->overlapState[ch], sub);
      int16_t* o = out + g * 576 * nch + ch;
      for (int s = 0; s < 18; s++) Synthesize(dec, ch, sub[s], o + s * 32 * nch, nch);
    }
  }
  return granules * 576 * nch * 2;
}

}  // namespace

// ---------------------------------------------------------------------------
// Interface

void DecoderInit(MpegDecoder* dec) {
  EnsureTables();
  std::memset(dec, 0, sizeof *dec);
}

int LastError(const MpegDecoder* dec) { return dec->lastError; }

int ParseFrameInfo(MpegDecoder* dec, const uint8_t* data, uint32_t available, MpegFrameInfo* info,
                   int isFirst) {
  if (!data || available < MP3_PARSE_BYTES) {
    dec->lastError = MP3_ERR_SHORT;
    return 0;
  }
  Header h;
  const int err = ParseHeader(data, &h);
  if (err) {
    dec->lastError = err;
    return 0;
  }
  MpegFrameInfo fi = {};
  fi.version = h.version;
  fi.layer = h.layer;
  fi.crcPresent = h.crcPresent;
  fi.bitrateIndex = h.bitrateIndex;
  fi.sampleRateIndex = h.sampleRateIndex;
  fi.padBit = h.padBit;
  fi.privateBit = h.privateBit;
  fi.mode = h.mode;
  fi.modeExtension = h.modeExtension;
  fi.markBits = h.markBits;
  fi.emphasis = h.emphasis;
  fi.outChannels = h.channels;
  fi.outBits = 16;
  fi.outSampleRate = h.rate;
  fi.bitrate = h.bitrate;
  fi.frameMs = h.samples * 1000.0 / h.rate;
  fi.frameSize = FrameLength(h, h.bitrateIndex, 0);
  fi.frameSizePadded = FrameLength(h, h.bitrateIndex, 1);
  fi.pcmBytesPerFrame = uint32_t(h.samples * h.channels * 2);
  if (isFirst) {
    // A tag sits where the side information would start (Layers I, II) or
    // just behind it (Layer III); VBRI also at its own fixed place.
    uint32_t at = 4;
    if (h.layer == 3) at += h.lsf ? (h.channels == 1 ? 9 : 17) : (h.channels == 1 ? 17 : 32);
    at += h.crcPresent ? 2 : 0;
    bool tagged = false;
    if (std::memcmp(data + at, "Xing", 4) == 0) {
      const uint32_t flags = ReadBE32(data + at + 4);
      if (!(flags & 3)) {
        dec->lastError = MP3_ERR_BAD_HEADER;
        return 0;
      }
      uint32_t p = at + 8;
      if (flags & 1) {
        fi.vbrFrames = ReadBE32(data + p);
        p += 4;
      }
      if (flags & 2) fi.vbrBytes = ReadBE32(data + p);
      tagged = true;
    } else {
      for (uint32_t v : {at, 36u}) {
        if (std::memcmp(data + v, "VBRI", 4) == 0) {
          fi.vbrBytes = ReadBE32(data + v + 10);
          fi.vbrFrames = ReadBE32(data + v + 14);
          tagged = true;
          break;
        }
      }
    }
    if (tagged) {
      fi.vbrFrameSize = FrameLength(h, h.bitrateIndex, h.padBit);
      fi.frameSize = FrameLength(h, 1, 0);
      fi.frameSizePadded = FrameLength(h, 14, 0) + 1;
    }
  }
  *info = fi;
  return 1;
}

int SelectLayer(MpegDecoder* dec, const uint8_t* data, uint32_t length) {
  if (!data || length < 4) {
    dec->lastError = MP3_ERR_SHORT;
    return 0;
  }
  Header h;
  const int err = ParseHeader(data, &h);
  if (err) {
    dec->lastError = err;
    return 0;
  }
  dec->selectedLayer = h.layer;
  return 1;
}

int DecodeFrame(MpegDecoder* dec, DecodeJob* job) {
  EnsureTables();
  if (!job->input || job->inputLength < 4) {
    dec->lastError = MP3_ERR_SHORT;
    return 0;
  }
  Header h;
  const int err = ParseHeader(job->input, &h);
  if (err) {
    dec->lastError = err;
    return 0;
  }
  if (dec->selectedLayer && h.layer != dec->selectedLayer) {
    dec->lastError = MP3_ERR_BAD_HEADER;
    return 0;
  }
  const uint32_t length = FrameLength(h, h.bitrateIndex, h.padBit);
  const uint32_t pcmBytes = uint32_t(h.samples * h.channels * 2);
  if (job->inputLength < length || !job->output || job->outputSize < pcmBytes) {
    dec->lastError = MP3_ERR_SHORT;
    return 0;
  }
  job->version = h.version;
  job->layer = h.layer;
  job->crcPresent = h.crcPresent;
  job->bitrateIndex = h.bitrateIndex;
  job->sampleRateIndex = h.sampleRateIndex;
  job->padBit = h.padBit;
  job->privateBit = h.privateBit;
  job->mode = h.mode;
  job->modeExtension = h.modeExtension;
  job->markBits = h.markBits;
  job->emphasis = h.emphasis;
  job->outChannels = h.channels;
  job->bitrate = h.bitrate;
  int written;
  switch (h.layer) {
    case 1:
      written = DecodeLayer1(dec, h, job->input, length, job->output);
      break;
    case 2:
      written = DecodeLayer2(dec, h, job->input, length, job->output);
      break;
    default:
      written = DecodeLayer3(dec, h, job->input, length, job->output);
      break;
  }
  job->decodedLength = length;
  job->pcmBytes = uint32_t(written);
  dec->lastError = MP3_OK;
  return 1;
}
