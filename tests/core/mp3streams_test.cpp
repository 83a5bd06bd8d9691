// Streams made by lame and twolame (tests/audio/make-streams.sh), decoded the
// way the player walks a file, against mpg123's decode of the same streams
// at full accuracy.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "audio/mp3dec.h"
#include "audio/player.h"

namespace {

// A missing or unreadable file yields an empty vector, which the callers assert against.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// One line of streams.txt: the stream file, the reference PCM file, and the expected sample rate
// and channel count.
struct Listed {
  std::string stream, reference;
  int rate = 0, channels = 0;
};

TEST(Mp3Streams, EncodedStreamsMatchTheReferenceDecoder) {
  const char* dir = std::getenv("TARVA_AUDIO_STREAMS");
  // The test is skipped, not failed, when the variable is unset or empty.
  if (!dir || !*dir) {
    GTEST_SKIP() << "TARVA_AUDIO_STREAMS is not set: run tests/audio/make-streams.sh DIR and "
                    "set it to DIR";
  }
  std::ifstream list(std::string(dir) + "/streams.txt");
  ASSERT_TRUE(list) << dir << "/streams.txt is missing";
  std::vector<Listed> streams;
  for (std::string line; std::getline(list, line);) {
    std::istringstream fields(line);
    Listed s;
    // Lines that do not parse into all four fields are ignored.
    if (fields >> s.stream >> s.reference >> s.rate >> s.channels) streams.push_back(s);
  }
  // A list with fewer than ten usable lines fails rather than passing on little.
  ASSERT_GE(streams.size(), 10u);

  auto dec = std::make_unique<MpegDecoder>();
  for (const Listed& s : streams) {
    SCOPED_TRACE(s.stream);
    const std::vector<uint8_t> file = ReadFile(std::string(dir) + "/" + s.stream);
    const std::vector<uint8_t> refBytes = ReadFile(std::string(dir) + "/" + s.reference);
    ASSERT_FALSE(file.empty());
    ASSERT_FALSE(refBytes.empty());

    // One decoder is reused, and DecoderInit resets it before each stream.
    DecoderInit(dec.get());
    Mp3Audio audio;
    // Mp3FindAudio gives the span of frames within the file; decoding then runs over data and
    // audio.length only.
    ASSERT_EQ(Mp3FindAudio(dec.get(), file.data(), uint32_t(file.size()), &audio), MP3_AUDIO_OK);
    EXPECT_EQ(audio.audio.outSampleRate, s.rate);
    EXPECT_EQ(audio.audio.outChannels, s.channels);
    const uint8_t* data = file.data() + audio.start;
    ASSERT_EQ(SelectLayer(dec.get(), data, audio.length), 1);
    const Mp3StreamFormat format = Mp3FormatOf(audio.audio);
    std::vector<int16_t> pcm;
    std::vector<int16_t> frame(format.pcmBytesPerFrame / 2);
    DecodeJob job;
    uint32_t offset = 0;
    // The loop appends the whole frame buffer after each call that returns true and stops at the
    // first that does not.
    while (Mp3DecodeNextFrame(dec.get(), &job, format, data, audio.length, &offset, frame.data())) {
      pcm.insert(pcm.end(), frame.begin(), frame.end());
    }

    std::vector<int16_t> ref(refBytes.size() / 2);
    // The reference is little-endian 16-bit, assembled from its bytes so the host's byte order
    // does not matter.
    for (size_t i = 0; i < ref.size(); ++i)
      ref[i] = int16_t(refBytes[2 * i] | refBytes[2 * i + 1] << 8);
    // Same frames: the tag frame stepped over, the ID3v1 tag left out.
    ASSERT_EQ(pcm.size(), ref.size());
    double sum = 0;
    int worst = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
      const int d = std::abs(pcm[i] - ref[i]);
      sum += double(d) * d;
      worst = std::max(worst, d);
    }
    // Full accuracy: the RMS error must be below 1/sqrt(12) of a 16-bit step, and no sample may be
    // off by more than 2.
    EXPECT_LT(std::sqrt(sum / double(pcm.size())), 1.0 / std::sqrt(12.0));
    EXPECT_LE(worst, 2);
  }
}

}  // namespace
