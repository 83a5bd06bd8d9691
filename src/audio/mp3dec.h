// MPEG audio frame decoder: MPEG-1, MPEG-2 (lower sampling rates) and MPEG 2.5,
// Layers I, II and III, to 16-bit PCM at the stream's own rate and channel count.
// It reads frames straight from the caller's memory, keeps its state in a
// record the caller owns and does no I/O. One decode at a time per record.
#pragma once

#include <cstdint>

// LastError codes.
enum : int {
  MP3_OK = 0,
  MP3_ERR_NO_SYNC = 3,     // no frame header at the given position
  MP3_ERR_BAD_HEADER = 4,  // reserved or free-format header, a Xing tag without counts, or
                           // a frame of another layer than SelectLayer chose
  MP3_ERR_SHORT = 5,       // not enough input bytes or output room
};

enum : uint32_t {
  MP3_PARSE_BYTES = 156,       // what ParseFrameInfo needs to see: header, side info, tags
  MP3_MAX_FRAME_BYTES = 1441,  // Layer III, 320 kbit/s at 32 kHz, padded
  MP3_MAX_PCM_BYTES = 1152 * 2 * 2,
  MP3_RESERVOIR_KEEP = 6692,  // above this the reservoir is compacted before appending
  MP3_RESERVOIR_SIZE = MP3_RESERVOIR_KEEP + MP3_MAX_FRAME_BYTES,
  // Zeroed bytes behind the reservoir's data: a damaged granule's scale
  // factors and last code word may read this far past the end.
  MP3_RESERVOIR_SLACK = 64,
};

struct MpegFrameInfo {
  int version;     // 1 MPEG-1, 2 MPEG-2, 3 MPEG 2.5
  int layer;       // 1, 2 or 3
  int crcPresent;  // a 16-bit CRC follows the header
  int bitrateIndex;
  int sampleRateIndex;
  int padBit;
  int privateBit;
  int mode;  // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
  int modeExtension;
  int markBits;  // copyright and original bits
  int emphasis;
  int outChannels;
  int outBits;  // always 16
  int outSampleRate;
  int bitrate;  // bits per second
  double frameMs;
  uint32_t vbrFrames;  // from a Xing or VBRI tag in this frame, else 0
  uint32_t vbrBytes;
  uint32_t vbrFrameSize;  // this frame's own length when it carries a tag, else 0
  // Frame length without and with the pad byte; for a tagged frame the
  // smallest and the largest (+1) length the bit-rate table allows.
  uint32_t frameSize;
  uint32_t frameSizePadded;
  uint32_t pcmBytesPerFrame;
};

// One decode request. DecodeFrame fills the header fields from the frame it
// decodes, then decodedLength and pcmBytes.
struct DecodeJob {
  int version;
  int layer;
  int crcPresent;
  int bitrateIndex;
  int sampleRateIndex;
  int padBit;
  int privateBit;
  int mode;
  int modeExtension;
  int markBits;
  int emphasis;
  int outChannels;
  int bitrate;
  const uint8_t* input;    // first byte of the frame
  uint32_t inputLength;    // bytes readable from input
  int16_t* output;         // interleaved left-right when stereo
  uint32_t outputSize;     // bytes writable at output
  uint32_t decodedLength;  // bytes of the frame decoded
  uint32_t pcmBytes;       // bytes written; 0 for a frame whose reservoir is not yet there
};

// Persistent state of one stream. Large (about 40 KB): keep it in static or
// heap storage rather than on a thread's stack.
struct MpegDecoder {
  int lastError;
  int selectedLayer;  // 0 until SelectLayer
  int firstRate;      // sampling rate of the stream's first frame: frame lengths use it
  uint32_t reservoirBytes;
  uint8_t reservoir[MP3_RESERVOIR_SIZE + MP3_RESERVOIR_SLACK];
  float overlap[2][576];        // second halves of the last inverse transforms, per channel
  uint8_t overlapState[2][32];  // per sub-band: what the overlap holds (long or short half)
  float synth[2][16][64];  // last 16 matrixing outputs per channel, both halves used by the window
  int synthPos[2];
};

// Builds the shared tables (once) and clears all stream state.
void DecoderInit(MpegDecoder* dec);

// Parses the frame header at data (and a Xing/VBRI tag in it). Needs
// MP3_PARSE_BYTES available. isFirst marks the stream's first frame, whose
// sampling rate the frame lengths are then computed with. Returns 1, or 0
// with LastError set.
int ParseFrameInfo(MpegDecoder* dec, const uint8_t* data, uint32_t available, MpegFrameInfo* info,
                   int isFirst);

// Parses the first frame's header and fixes the layer every later DecodeFrame
// decodes. Returns 1, or 0 with LastError set.
int SelectLayer(MpegDecoder* dec, const uint8_t* data, uint32_t length);

// Decodes one frame. Returns 1, or 0 with LastError set and nothing written.
int DecodeFrame(MpegDecoder* dec, DecodeJob* job);

int LastError(const MpegDecoder* dec);
