// tarvacli decode FILE: the file's MPEG audio as the player decodes it, as
// raw 16-bit little-endian PCM on standard output; the rate, channels and
// frame count on standard error.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "audio/mp3dec.h"
#include "audio/player.h"
#include "cli.h"

namespace {

// Appends the file to *out in 64 KiB reads until fread returns 0. It returns false when the file
// cannot be opened or when ferror reports a read error, and a clean end of file returns true.
bool ReadWhole(const char* path, std::vector<uint8_t>* out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  uint8_t chunk[1 << 16];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out->insert(out->end(), chunk, chunk + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

int RunDecode(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tarvacli decode FILE\n");
    return 2;
  }
  std::vector<uint8_t> file;
  if (!ReadWhole(argv[1], &file)) {
    std::fprintf(stderr, "tarvacli decode: cannot read %s\n", argv[1]);
    return 1;
  }
  // Mp3FindAudio takes a 32-bit length, so a larger file is refused rather than having its size
  // truncated by the cast.
  if (file.size() > UINT32_MAX) {
    std::fprintf(stderr, "tarvacli decode: %s is too large\n", argv[1]);
    return 1;
  }
  auto dec = std::make_unique<MpegDecoder>();
  DecoderInit(dec.get());
  Mp3Audio audio;
  // MP3_AUDIO_NONE is reported as no frame; every other result except OK is reported as shorter
  // than one frame.
  const int found = Mp3FindAudio(dec.get(), file.data(), uint32_t(file.size()), &audio);
  if (found != MP3_AUDIO_OK) {
    std::fprintf(stderr, "tarvacli decode: %s: %s\n", argv[1],
                 found == MP3_AUDIO_NONE ? "no MPEG audio frame" : "shorter than one frame");
    return 1;
  }
  // From here on, audio.start and audio.length bound the data, so any bytes before the audio are
  // skipped.
  const uint8_t* data = file.data() + audio.start;
  SelectLayer(dec.get(), data, audio.length);
  const Mp3StreamFormat format = Mp3FormatOf(audio.audio);
  // One decoded frame fits in pcm: pcmBytesPerFrame / 2 samples. For example, 4608 bytes gives
  // 2304 samples. bytes has the same byte count and is only used for the big-endian copy.
  std::vector<int16_t> pcm(format.pcmBytesPerFrame / 2);
  std::vector<uint8_t> bytes(format.pcmBytesPerFrame);
  DecodeJob job;
  uint32_t offset = 0;
  uint64_t frames = 0;
  // Mp3DecodeNextFrame moves offset forward through the audio; the loop ends at the first call
  // that returns false.
  while (Mp3DecodeNextFrame(dec.get(), &job, format, data, audio.length, &offset, pcm.data())) {
    const void* raw = pcm.data();
    if constexpr (std::endian::native != std::endian::little) {
      // Each sample is written low byte first, so 0x1234 becomes 0x34, 0x12.
      for (size_t i = 0; i < pcm.size(); ++i) {
        const uint16_t v = static_cast<uint16_t>(pcm[i]);
        bytes[2 * i] = static_cast<uint8_t>(v);
        bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
      }
      raw = bytes.data();
    }
    // bytes.size() equals the byte size of pcm, so this length is correct for both buffers.
    if (std::fwrite(raw, 1, bytes.size(), stdout) != bytes.size()) {
      std::fprintf(stderr, "tarvacli decode: write error\n");
      return 1;
    }
    frames++;
  }
  if (std::fflush(stdout) != 0) return 1;
  // The summary goes to standard error after the flush, so standard output holds nothing but PCM.
  std::fprintf(stderr, "rate %d channels %d frames %llu\n", audio.audio.outSampleRate,
               format.channels, static_cast<unsigned long long>(frames));
  return 0;
}

}  // namespace

TARVACLI_COMMAND(decodeCommand, "decode", "FILE", RunDecode);
