// The MPEG audio decoder against the conformance streams and their reference
// decodes, frame lengths and tags, and damaged input.
#include "audio/mp3dec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kConformanceDir = TARVA_SHARED_DIR "/testdata/mpeg-conformance/";

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

size_t FirstSync(const std::vector<uint8_t>& bytes) {
  size_t off = 0;
  while (off + 1 < bytes.size() && !(bytes[off] == 0xFF && (bytes[off + 1] & 0xE0) == 0xE0)) off++;
  return off;
}

// The decoder record is large; tests keep it on the heap.
std::unique_ptr<MpegDecoder> NewDecoder() {
  auto dec = std::make_unique<MpegDecoder>();
  DecoderInit(dec.get());
  return dec;
}

struct StreamDecode {
  std::vector<int16_t> pcm;
  int frames = 0;
  int parseError = 0;  // LastError of the first failed parse, 0 when none
};

// Decodes a whole stream the way the player does: parse the header where the
// last frame ended, decode, move on by the decoded length. The stream is
// copied so that ParseFrameInfo can always see its 156 bytes; the decoder is
// told the true remaining length.
StreamDecode DecodeStream(const std::vector<uint8_t>& stream) {
  StreamDecode result;
  std::vector<uint8_t> padded(stream);
  padded.resize(stream.size() + MP3_PARSE_BYTES);
  auto dec = NewDecoder();
  size_t off = FirstSync(stream);
  if (!SelectLayer(dec.get(), padded.data() + off, uint32_t(stream.size() - off))) {
    result.parseError = LastError(dec.get());
    return result;
  }
  const size_t first = off;
  std::vector<int16_t> frame(MP3_MAX_PCM_BYTES / 2);
  while (off + 4 <= stream.size()) {
    MpegFrameInfo info;
    if (!ParseFrameInfo(dec.get(), padded.data() + off, uint32_t(padded.size() - off), &info,
                        off == first)) {
      result.parseError = LastError(dec.get());
      break;
    }
    DecodeJob job = {};
    job.input = padded.data() + off;
    job.inputLength = uint32_t(stream.size() - off);
    job.output = frame.data();
    job.outputSize = MP3_MAX_PCM_BYTES;
    if (!DecodeFrame(dec.get(), &job)) break;  // a cut last frame
    EXPECT_EQ(job.decodedLength, info.padBit ? info.frameSizePadded : info.frameSize);
    result.pcm.insert(result.pcm.end(), frame.begin(), frame.begin() + job.pcmBytes / 2);
    result.frames++;
    off += job.decodedLength;
  }
  return result;
}

struct ConformanceCase {
  const char* name;
  int layer;
};

// Full accuracy (ISO/IEC 11172-4): RMS error below 2^-15 / sqrt(12) of full
// scale and no sample off by more than 2^-14, in 16-bit steps.
// One 16-bit step is 2^-15 of full scale.
const double kFullAccuracyRms = 1.0 / std::sqrt(12.0);
constexpr int kFullAccuracyMax = 2;

class Conformance : public testing::TestWithParam<ConformanceCase> {};

TEST_P(Conformance, MatchesReferenceAtFullAccuracy) {
  const ConformanceCase& c = GetParam();
  const std::vector<uint8_t> stream = ReadFile(kConformanceDir + c.name + ".bit");
  const std::vector<uint8_t> refBytes = ReadFile(kConformanceDir + c.name + ".pcm");
  ASSERT_FALSE(stream.empty()) << c.name;
  ASSERT_FALSE(refBytes.empty()) << c.name;
  std::vector<int16_t> ref(refBytes.size() / 2);
  std::memcpy(ref.data(), refBytes.data(), ref.size() * 2);

  const StreamDecode out = DecodeStream(stream);
  ASSERT_EQ(out.parseError, 0) << c.name;
  ASSERT_GT(out.frames, 0) << c.name;
  if (c.layer == 3) {
    // The references lack at most the last frame of what is decoded.
    ASSERT_GE(out.pcm.size(), ref.size()) << c.name;
    EXPECT_LE(out.pcm.size() - ref.size(), 1152u * 2) << c.name;
  } else {
    // The references go on with the decay of the synthesis filter (its 512
    // samples per channel, flushed with silence) and are zero-padded after.
    ASSERT_LE(out.pcm.size(), ref.size()) << c.name;
    for (size_t i = out.pcm.size() + 512 * 2; i < ref.size(); i++) {
      ASSERT_EQ(ref[i], 0) << c.name << " " << i;
    }
  }
  const size_t n = std::min(out.pcm.size(), ref.size());
  double sum = 0;
  int worst = 0;
  size_t worstAt = 0;
  for (size_t i = 0; i < n; i++) {
    const int d = std::abs(out.pcm[i] - ref[i]);
    sum += double(d) * d;
    if (d > worst) {
      worst = d;
      worstAt = i;
    }
  }
  const double rms = std::sqrt(sum / double(n));
  EXPECT_LT(rms, kFullAccuracyRms) << c.name;
  EXPECT_LE(worst, kFullAccuracyMax) << c.name << " at sample " << worstAt;
}

// l3-he_mode switches between one and two channels; its reference, like this
// decoder, writes each frame at its own channel count. l3-test45 and
// l3-test46 exercise MPEG-2 intensity stereo, including bands past the last
// transmitted scale factor. l3-sin1k0db starts with zero bytes before the
// first frame.
const ConformanceCase kConformanceCases[] = {
    {"l1-fl1", 1},
    {"l1-fl2", 1},
    {"l1-fl3", 1},
    {"l1-fl4", 1},
    {"l1-fl5", 1},
    {"l1-fl6", 1},
    {"l1-fl7", 1},
    {"l1-fl8", 1},
    {"l2-fl10", 2},
    {"l2-fl11", 2},
    {"l2-fl12", 2},
    {"l2-fl13", 2},
    {"l2-fl14", 2},
    {"l2-fl15", 2},
    {"l2-fl16", 2},
    {"l2-test32", 2},
    {"l3-compl", 3},
    {"l3-he_32khz", 3},
    {"l3-he_44khz", 3},
    {"l3-he_48khz", 3},
    {"l3-he_mode", 3},
    {"l3-hecommon", 3},
    {"l3-si", 3},
    {"l3-si_block", 3},
    {"l3-si_huff", 3},
    {"l3-sin1k0db", 3},
    {"l3-test45", 3},
    {"l3-test46", 3},
    {"M2L3_bitrate_16_all", 3},
    {"M2L3_bitrate_22_all", 3},
    {"M2L3_bitrate_24_all", 3},
    {"M2L3_compl24", 3},
    {"M2L3_noise", 3},
};

INSTANTIATE_TEST_SUITE_P(Streams, Conformance, testing::ValuesIn(kConformanceCases),
                         [](const testing::TestParamInfo<ConformanceCase>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

TEST(Mp3Decoder, RefusesFreeFormat) {
  const std::vector<uint8_t> stream = ReadFile(kConformanceDir + "l3-he_free.bit");
  ASSERT_GE(stream.size(), MP3_PARSE_BYTES);
  auto dec = NewDecoder();
  MpegFrameInfo info;
  EXPECT_EQ(ParseFrameInfo(dec.get(), stream.data(), uint32_t(stream.size()), &info, 1), 0);
  EXPECT_EQ(LastError(dec.get()), MP3_ERR_BAD_HEADER);
  int16_t pcm[1152 * 2];
  DecodeJob job = {};
  job.input = stream.data();
  job.inputLength = uint32_t(stream.size());
  job.output = pcm;
  job.outputSize = sizeof pcm;
  EXPECT_EQ(DecodeFrame(dec.get(), &job), 0);
  EXPECT_EQ(LastError(dec.get()), MP3_ERR_BAD_HEADER);
}

// A frame buffer with a header and zeros; big enough for any frame and tag.
std::vector<uint8_t> Frame(uint8_t b1, uint8_t b2, uint8_t b3) {
  std::vector<uint8_t> f(2048, 0);
  f[0] = 0xFF;
  f[1] = b1;
  f[2] = b2;
  f[3] = b3;
  return f;
}

void PutBE32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

struct SizeCase {
  const char* what;
  uint8_t b1, b2, b3;
  int version, layer, rate, bitrate, channels;
  uint32_t frameSize, frameSizePadded, pcmBytes;
  double frameMs;
};

TEST(Mp3Decoder, FrameSizesOfTheThreeVersionsAndLayers) {
  const SizeCase cases[] = {
      // MPEG-1 Layer III, 44100 Hz, 128 kbit/s, stereo.
      {"mpeg1-l3", 0xFB, 0x90, 0x00, 1, 3, 44100, 128000, 2, 417, 418, 4608, 1152000.0 / 44100},
      // MPEG-2 Layer III, 22050 Hz, 64 kbit/s, stereo: half-size frames.
      {"mpeg2-l3", 0xF3, 0x80, 0x00, 2, 3, 22050, 64000, 2, 208, 209, 2304, 576000.0 / 22050},
      // MPEG 2.5 Layer III, 8000 Hz, 8 kbit/s, single channel.
      {"mpeg25-l3", 0xE3, 0x18, 0xC0, 3, 3, 8000, 8000, 1, 72, 73, 1152, 72.0},
      // MPEG-1 Layer I, 44100 Hz, 32 kbit/s: 4-byte slots, padded by one slot.
      {"mpeg1-l1", 0xFF, 0x10, 0x00, 1, 1, 44100, 32000, 2, 32, 36, 1536, 384000.0 / 44100},
      // MPEG-1 Layer II, 48000 Hz, 384 kbit/s, with CRC.
      {"mpeg1-l2", 0xFC, 0xE4, 0x00, 1, 2, 48000, 384000, 2, 1152, 1153, 4608, 24.0},
      // MPEG-2 Layer I, 16000 Hz, 256 kbit/s.
      {"mpeg2-l1", 0xF7, 0xE8, 0x40, 2, 1, 16000, 256000, 2, 768, 772, 1536, 24.0},
  };
  auto dec = NewDecoder();
  for (const SizeCase& c : cases) {
    const std::vector<uint8_t> f = Frame(c.b1, c.b2, c.b3);
    MpegFrameInfo info;
    ASSERT_EQ(ParseFrameInfo(dec.get(), f.data(), MP3_PARSE_BYTES, &info, 1), 1) << c.what;
    EXPECT_EQ(info.version, c.version) << c.what;
    EXPECT_EQ(info.layer, c.layer) << c.what;
    EXPECT_EQ(info.outSampleRate, c.rate) << c.what;
    EXPECT_EQ(info.bitrate, c.bitrate) << c.what;
    EXPECT_EQ(info.outChannels, c.channels) << c.what;
    EXPECT_EQ(info.outBits, 16) << c.what;
    EXPECT_EQ(info.frameSize, c.frameSize) << c.what;
    EXPECT_EQ(info.frameSizePadded, c.frameSizePadded) << c.what;
    EXPECT_EQ(info.pcmBytesPerFrame, c.pcmBytes) << c.what;
    EXPECT_DOUBLE_EQ(info.frameMs, c.frameMs) << c.what;
    EXPECT_EQ(info.vbrFrameSize, 0u) << c.what;
  }
}

TEST(Mp3Decoder, HeaderFieldsInOrder) {
  // MPEG-1 Layer III, CRC, 160 kbit/s, 32000 Hz, pad, private, joint stereo
  // with both extension bits, copyright and original, emphasis 50/15.
  const std::vector<uint8_t> f = Frame(0xFA, 0xAB, 0x7D);
  auto dec = NewDecoder();
  MpegFrameInfo info;
  ASSERT_EQ(ParseFrameInfo(dec.get(), f.data(), MP3_PARSE_BYTES, &info, 0), 1);
  EXPECT_EQ(info.crcPresent, 1);
  EXPECT_EQ(info.bitrateIndex, 10);
  EXPECT_EQ(info.sampleRateIndex, 2);
  EXPECT_EQ(info.padBit, 1);
  EXPECT_EQ(info.privateBit, 1);
  EXPECT_EQ(info.mode, 1);
  EXPECT_EQ(info.modeExtension, 3);
  EXPECT_EQ(info.markBits, 3);
  EXPECT_EQ(info.emphasis, 1);
  EXPECT_EQ(info.frameSize, 720u);
}

TEST(Mp3Decoder, BadHeadersAndShortInput) {
  struct Bad {
    const char* what;
    uint8_t b0, b1, b2;
    uint32_t available;
    int error;
  } cases[] = {
      {"no sync", 0xFE, 0xFB, 0x90, MP3_PARSE_BYTES, MP3_ERR_NO_SYNC},
      {"sync cut short", 0xFF, 0x7B, 0x90, MP3_PARSE_BYTES, MP3_ERR_NO_SYNC},
      {"reserved version", 0xFF, 0xEB, 0x90, MP3_PARSE_BYTES, MP3_ERR_NO_SYNC},
      {"bit-rate index 0", 0xFF, 0xFB, 0x00, MP3_PARSE_BYTES, MP3_ERR_BAD_HEADER},
      {"bit-rate index 15", 0xFF, 0xFB, 0xF0, MP3_PARSE_BYTES, MP3_ERR_BAD_HEADER},
      {"sampling-rate index 3", 0xFF, 0xFB, 0x9C, MP3_PARSE_BYTES, MP3_ERR_BAD_HEADER},
      {"layer bits 00", 0xFF, 0xF9, 0x90, MP3_PARSE_BYTES, MP3_ERR_BAD_HEADER},
      {"fewer than 156 bytes", 0xFF, 0xFB, 0x90, MP3_PARSE_BYTES - 1, MP3_ERR_SHORT},
  };
  auto dec = NewDecoder();
  for (const Bad& c : cases) {
    std::vector<uint8_t> f = Frame(c.b1, c.b2, 0);
    f[0] = c.b0;
    MpegFrameInfo info;
    EXPECT_EQ(ParseFrameInfo(dec.get(), f.data(), c.available, &info, 1), 0) << c.what;
    EXPECT_EQ(LastError(dec.get()), c.error) << c.what;
  }
}

struct TagCase {
  const char* what;
  uint8_t b1, b2, b3;
  uint32_t at;  // where the tag is written
  bool vbri;
  uint32_t flags;
  uint32_t frames, bytes;
  uint32_t ownSize, minSize, maxSizePlusOne;
};

TEST(Mp3Decoder, XingAndVbriTags) {
  const TagCase cases[] = {
      // MPEG-1 stereo: behind 32 bytes of side information.
      {"xing mpeg1 stereo", 0xFB, 0x90, 0x00, 36, false, 3, 1000, 400000, 417, 104, 1045},
      // The padded frame's own size.
      {"xing padded", 0xFB, 0x92, 0x00, 36, false, 3, 7, 9, 418, 104, 1045},
      {"xing mpeg1 mono", 0xFB, 0x90, 0xC0, 21, false, 3, 10, 20, 417, 104, 1045},
      {"xing mpeg1 mono crc", 0xFA, 0x90, 0xC0, 23, false, 3, 10, 20, 417, 104, 1045},
      {"xing mpeg2 stereo", 0xF3, 0x80, 0x00, 21, false, 3, 5, 6, 208, 26, 523},
      {"xing mpeg2 mono", 0xF3, 0x80, 0xC0, 13, false, 3, 5, 6, 208, 26, 523},
      {"xing frames only", 0xFB, 0x90, 0x00, 36, false, 1, 1234, 0, 417, 104, 1045},
      {"xing bytes only", 0xFB, 0x90, 0x00, 36, false, 2, 0, 5678, 417, 104, 1045},
      {"xing layer II", 0xFD, 0x80, 0x00, 4, false, 3, 1, 2, 417, 104, 1253 + 1},
      {"vbri", 0xFB, 0x90, 0x00, 36, true, 0, 321, 654321, 417, 104, 1045},
  };
  auto dec = NewDecoder();
  for (const TagCase& c : cases) {
    std::vector<uint8_t> f = Frame(c.b1, c.b2, c.b3);
    uint8_t* tag = f.data() + c.at;
    if (c.vbri) {
      std::memcpy(tag, "VBRI", 4);
      PutBE32(tag + 10, c.bytes);
      PutBE32(tag + 14, c.frames);
    } else {
      std::memcpy(tag, "Xing", 4);
      PutBE32(tag + 4, c.flags);
      uint8_t* p = tag + 8;
      if (c.flags & 1) {
        PutBE32(p, c.frames);
        p += 4;
      }
      if (c.flags & 2) PutBE32(p, c.bytes);
    }
    MpegFrameInfo info;
    ASSERT_EQ(ParseFrameInfo(dec.get(), f.data(), MP3_PARSE_BYTES, &info, 1), 1) << c.what;
    EXPECT_EQ(info.vbrFrames, c.frames) << c.what;
    EXPECT_EQ(info.vbrBytes, c.bytes) << c.what;
    EXPECT_EQ(info.vbrFrameSize, c.ownSize) << c.what;
    EXPECT_EQ(info.frameSize, c.minSize) << c.what;
    EXPECT_EQ(info.frameSizePadded, c.maxSizePlusOne) << c.what;
    // Only a stream's first frame is searched for a tag.
    ASSERT_EQ(ParseFrameInfo(dec.get(), f.data(), MP3_PARSE_BYTES, &info, 0), 1) << c.what;
    EXPECT_EQ(info.vbrFrameSize, 0u) << c.what;
    EXPECT_EQ(info.vbrFrames, 0u) << c.what;
  }
}

TEST(Mp3Decoder, XingTagWithoutCountsIsRefused) {
  std::vector<uint8_t> f = Frame(0xFB, 0x90, 0x00);
  std::memcpy(f.data() + 36, "Xing", 4);
  PutBE32(f.data() + 40, 0x0C);  // TOC and quality only
  auto dec = NewDecoder();
  MpegFrameInfo info;
  EXPECT_EQ(ParseFrameInfo(dec.get(), f.data(), MP3_PARSE_BYTES, &info, 1), 0);
  EXPECT_EQ(LastError(dec.get()), MP3_ERR_BAD_HEADER);
}

std::vector<uint8_t> LoadStream(const char* name) {
  std::vector<uint8_t> s = ReadFile(kConformanceDir + name + ".bit");
  s.erase(s.begin(), s.begin() + long(FirstSync(s)));
  return s;
}

DecodeJob Job(const uint8_t* in, uint32_t inLength, int16_t* out, uint32_t outSize) {
  DecodeJob job = {};
  job.input = in;
  job.inputLength = inLength;
  job.output = out;
  job.outputSize = outSize;
  return job;
}

TEST(Mp3Decoder, FailuresWriteNothing) {
  const std::vector<uint8_t> s = LoadStream("l3-compl");
  auto dec = NewDecoder();
  ASSERT_EQ(SelectLayer(dec.get(), s.data(), uint32_t(s.size())), 1);
  MpegFrameInfo info;
  ASSERT_EQ(ParseFrameInfo(dec.get(), s.data(), uint32_t(s.size()), &info, 1), 1);
  const uint32_t length = info.padBit ? info.frameSizePadded : info.frameSize;
  std::vector<int16_t> out(MP3_MAX_PCM_BYTES / 2, 0x5A5A);

  // The frame is cut short.
  DecodeJob job = Job(s.data(), length - 1, out.data(), MP3_MAX_PCM_BYTES);
  EXPECT_EQ(DecodeFrame(dec.get(), &job), 0);
  EXPECT_EQ(LastError(dec.get()), MP3_ERR_SHORT);
  // The output has no room for the frame's samples.
  job = Job(s.data(), length, out.data(), info.pcmBytesPerFrame - 2);
  EXPECT_EQ(DecodeFrame(dec.get(), &job), 0);
  EXPECT_EQ(LastError(dec.get()), MP3_ERR_SHORT);
  // Not a frame.
  job = Job(s.data() + 1, length, out.data(), MP3_MAX_PCM_BYTES);
  EXPECT_EQ(DecodeFrame(dec.get(), &job), 0);
  EXPECT_EQ(LastError(dec.get()), MP3_ERR_NO_SYNC);
  // A frame of another layer than the stream's.
  std::vector<uint8_t> l2 = Frame(0xFD, 0x80, 0x00);
  job = Job(l2.data(), uint32_t(l2.size()), out.data(), MP3_MAX_PCM_BYTES);
  EXPECT_EQ(DecodeFrame(dec.get(), &job), 0);
  EXPECT_EQ(LastError(dec.get()), MP3_ERR_BAD_HEADER);
  for (int16_t v : out) ASSERT_EQ(v, 0x5A5A);

  // The same frame, whole, decodes.
  job = Job(s.data(), length, out.data(), MP3_MAX_PCM_BYTES);
  ASSERT_EQ(DecodeFrame(dec.get(), &job), 1);
  EXPECT_EQ(job.decodedLength, length);
  EXPECT_EQ(job.pcmBytes, info.pcmBytesPerFrame);
  EXPECT_EQ(job.layer, 3);
  EXPECT_EQ(job.outChannels, info.outChannels);
  EXPECT_EQ(job.bitrate, info.bitrate);
}

// MPEG-1 Layer III without CRC: main_data_begin is the first 9 bits behind
// the header.
int MainDataBegin(const uint8_t* frame) { return (frame[4] << 1) | (frame[5] >> 7); }

TEST(Mp3Decoder, FrameBeforeItsReservoirGivesNoSamples) {
  const std::vector<uint8_t> s = LoadStream("l3-he_44khz");
  auto dec = NewDecoder();
  ASSERT_EQ(SelectLayer(dec.get(), s.data(), uint32_t(s.size())), 1);
  // Find a frame that refers back into the previous frames' data.
  size_t off = 0;
  MpegFrameInfo info;
  for (;;) {
    ASSERT_LT(off + MP3_PARSE_BYTES, s.size());
    ASSERT_EQ(ParseFrameInfo(dec.get(), s.data() + off, uint32_t(s.size() - off), &info, 0), 1);
    ASSERT_EQ(info.crcPresent, 0);
    if (MainDataBegin(s.data() + off) > 0) break;
    off += info.padBit ? info.frameSizePadded : info.frameSize;
  }
  std::vector<int16_t> out(MP3_MAX_PCM_BYTES / 2, 0x5A5A);
  DecodeJob job = Job(s.data() + off, uint32_t(s.size() - off), out.data(), MP3_MAX_PCM_BYTES);
  ASSERT_EQ(DecodeFrame(dec.get(), &job), 1);
  EXPECT_EQ(job.pcmBytes, 0u);
  for (int16_t v : out) ASSERT_EQ(v, 0x5A5A);
  // Once the reservoir holds enough, frames produce their samples.
  int produced = 0;
  for (int i = 0; i < 8; i++) {
    off += job.decodedLength;
    job = Job(s.data() + off, uint32_t(s.size() - off), out.data(), MP3_MAX_PCM_BYTES);
    ASSERT_EQ(DecodeFrame(dec.get(), &job), 1);
    if (job.pcmBytes) produced++;
  }
  EXPECT_GT(produced, 0);
}

// Deterministic damage: bytes flipped at random places, and every frame cut
// at a random length. Each frame is decoded from a heap copy of exactly the
// bytes the decoder is told about, so a read past them is caught by the
// address sanitizer; the output likewise has exactly the room it is given.
TEST(Mp3Decoder, DamagedAndTruncatedFramesStayInBounds) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (const char* name : {"l3-compl", "l3-test46", "l2-fl10", "l1-fl1", "M2L3_compl24"}) {
    std::vector<uint8_t> s = LoadStream(name);
    for (int round = 0; round < 3; round++) {
      std::vector<uint8_t> damaged = s;
      for (size_t i = 0; i < damaged.size() / 50; i++) {
        damaged[next() % damaged.size()] ^= uint8_t(1 + next() % 255);
      }
      auto dec = NewDecoder();
      SelectLayer(dec.get(), damaged.data(), uint32_t(damaged.size()));
      size_t off = 0;
      uint32_t lastSize = 1;
      int decoded = 0;
      while (off < damaged.size()) {
        const uint32_t left = uint32_t(damaged.size() - off);
        uint32_t give = left;
        if (round == 2) {
          give = 1 + next() % std::min<uint32_t>(left, 2000);  // truncated
        }
        std::vector<uint8_t> in(damaged.begin() + long(off), damaged.begin() + long(off + give));
        MpegFrameInfo info;
        uint32_t step = lastSize;
        if (in.size() >= MP3_PARSE_BYTES &&
            ParseFrameInfo(dec.get(), in.data(), uint32_t(in.size()), &info, off == 0)) {
          step = info.vbrFrameSize ? info.vbrFrameSize
                 : info.padBit     ? info.frameSizePadded
                                   : info.frameSize;
          lastSize = step;
        }
        const uint32_t room = next() % 2 ? MP3_MAX_PCM_BYTES : 1152 + next() % 4000;
        std::vector<int16_t> out(room / 2);
        DecodeJob job = Job(in.data(), uint32_t(in.size()), out.data(), uint32_t(out.size() * 2));
        if (DecodeFrame(dec.get(), &job)) {
          EXPECT_LE(job.decodedLength, in.size());
          EXPECT_LE(job.pcmBytes, out.size() * 2);
          decoded++;
        } else {
          const int e = LastError(dec.get());
          EXPECT_TRUE(e == MP3_ERR_NO_SYNC || e == MP3_ERR_BAD_HEADER || e == MP3_ERR_SHORT) << e;
        }
        off += step;
      }
      if (round < 2) {
        EXPECT_GT(decoded, 0) << name;
      }
    }
  }
}

}  // namespace
