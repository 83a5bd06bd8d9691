// Decoding speed of whole conformance streams: frames per second, and how
// many seconds of sound one second of decoding yields (x real time).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/mp3dec.h"

namespace {

// Returns an empty vector when the file is missing or cannot be read.
std::vector<uint8_t> LoadStream(const char* name) {
  std::ifstream in(std::string(TARVA_SHARED_DIR "/testdata/mpeg-conformance/") + name + ".bit",
                   std::ios::binary);
  std::vector<uint8_t> s(std::istreambuf_iterator<char>(in), {});
  size_t off = 0;
  while (off + 1 < s.size() && !(s[off] == 0xFF && (s[off + 1] & 0xE0) == 0xE0)) off++;
  s.erase(s.begin(), s.begin() + long(off));
  return s;
}

void DecodeWholeStream(benchmark::State& state, const char* name) {
  const std::vector<uint8_t> stream = LoadStream(name);
  if (stream.empty()) {
    state.SkipWithError("conformance stream missing");
    return;
  }
  auto dec = std::make_unique<MpegDecoder>();
  DecoderInit(dec.get());
  MpegFrameInfo first;
  // Only this first frame's header is parsed, to get the output rate for the real-time figure.
  if (!ParseFrameInfo(dec.get(), stream.data(), uint32_t(stream.size()), &first, 1)) {
    state.SkipWithError("conformance stream does not parse");
    return;
  }
  const double rate = first.outSampleRate;
  // Holds MP3_MAX_PCM_BYTES bytes as 16-bit samples, the size given to each job as outputSize.
  std::vector<int16_t> pcm(MP3_MAX_PCM_BYTES / 2);
  int64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    // Re-initialised every iteration, so each pass decodes the whole stream from a fresh state.
    DecoderInit(dec.get());
    SelectLayer(dec.get(), stream.data(), uint32_t(stream.size()));
    size_t off = 0;
    // Stops when fewer than four bytes remain or a frame fails to decode. Each frame advances by
    // the length it consumed.
    while (off + 4 <= stream.size()) {
      DecodeJob job = {};
      job.input = stream.data() + off;
      job.inputLength = uint32_t(stream.size() - off);
      job.output = pcm.data();
      job.outputSize = MP3_MAX_PCM_BYTES;
      if (!DecodeFrame(dec.get(), &job)) break;
      benchmark::DoNotOptimize(pcm.data());
      off += job.decodedLength;
      frames++;
      // Two bytes per 16-bit sample. For example, 4608 bytes of stereo at 44100 Hz is 4608 / (2 ×
      // 2 × 44100) ≈ 0.026 s.
      seconds += job.pcmBytes / (2.0 * job.outChannels * rate);
    }
  }
  state.SetItemsProcessed(frames);
  // kIsRate divides these totals, summed over all iterations, by the elapsed time, giving frames
  // and seconds of sound per second.
  state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}

}  // namespace

// MPEG-1 Layer III, 44100 Hz: a sine, and the standard's compliance stream.
BENCHMARK_CAPTURE(DecodeWholeStream, layer3_sin1k0db, "l3-sin1k0db")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWholeStream, layer3_compl, "l3-compl")->Unit(benchmark::kMillisecond);
// MPEG-2 Layer III, lower sampling rates with intensity stereo.
BENCHMARK_CAPTURE(DecodeWholeStream, layer3_mpeg2_test45, "l3-test45")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWholeStream, layer2_fl10, "l2-fl10")->Unit(benchmark::kMillisecond);
