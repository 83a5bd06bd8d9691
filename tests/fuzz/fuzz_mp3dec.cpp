// Arbitrary bytes through the decoder the way the player feeds it: parse the
// header where the last frame ended, step over a tag frame, decode into a
// buffer of exactly the room given, and move on by the frame length (or the
// last known one when the header does not parse).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/mp3dec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MpegDecoder* dec = new MpegDecoder;
  DecoderInit(dec);
  if (size < 4) return 0;
  // The first byte picks the output room, so short outputs are tried too.
  const uint32_t room = (data[0] & 1) ? MP3_MAX_PCM_BYTES : 2u * (1 + data[0] * 9);
  data++;
  size--;
  std::unique_ptr<int16_t[]> pcm(new int16_t[room / 2]);
  SelectLayer(dec, data, uint32_t(size));
  size_t off = 0;
  uint32_t lastSize = 1;
  for (int frames = 0; off < size && frames < 400; frames++) {
    const uint32_t left = uint32_t(size - off);
    MpegFrameInfo info;
    uint32_t step = lastSize;
    if (ParseFrameInfo(dec, data + off, left, &info, off == 0)) {
      if (info.vbrFrameSize) {
        off += info.vbrFrameSize;
        continue;
      }
      step = info.padBit ? info.frameSizePadded : info.frameSize;
      lastSize = step;
    }
    DecodeJob job = {};
    job.input = data + off;
    job.inputLength = left;
    job.output = pcm.get();
    job.outputSize = room & ~1u;
    if (DecodeFrame(dec, &job) && (job.decodedLength > left || job.pcmBytes > job.outputSize)) {
      __builtin_trap();
    }
    off += step;
  }
  return 0;
}
