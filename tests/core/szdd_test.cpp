/*
 * Checks the SZDD compressor and expander against the msexpand and mscompress command-line tools,
 * which run through std::system inside a scratch folder that the fixture creates and removes.
 * Samples supplies the shared inputs. The round-trip test compresses each input with SzddCompress
 * and expects both SzddExpand and msexpand to restore it. The other tests feed mscompress output
 * and installed texts to both expanders, and check how plain data, cut streams and file errors are
 * reported.
 */
#include "text/szdd.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "text_testutil.h"

namespace {

namespace fs = std::filesystem;
using texttest::ReadBytes;
using texttest::WriteBytes;

// Inputs that exercise literals, long and overlapping matches, matches at
// the far end of the window and incompressible data.
std::vector<std::vector<uint8_t>> Samples() {
  std::vector<std::vector<uint8_t>> samples;
  // Empty and single-byte inputs give streams that have no match at all.
  samples.push_back({});
  samples.push_back({'a'});
  std::string text;
  // Four hundred lines that differ only in their number give long matches that start on every
  // line.
  for (int i = 0; i < 400; ++i)
    text += "In the name of God, verse " + std::to_string(i) + " of the chapter.\n";
  samples.emplace_back(text.begin(), text.end());
  // A run of one byte lets a match copy from bytes it is producing itself, which is the
  // overlapping case.
  samples.emplace_back(20000, 'z');
  // The fixed seed 7 makes the 70000 noise bytes the same on every run, so a failure can be
  // repeated.
  std::mt19937 random(7);
  std::vector<uint8_t> noise(70000);
  for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
  samples.push_back(noise);
  // A block repeated just inside and just outside the window's reach.
  std::vector<uint8_t> far(noise.begin(), noise.begin() + 4095);
  // The first 100 noise bytes come back at offset 4095, exactly 4095 bytes after their first copy.
  // Bytes 5000 to 5099 are written at offset 4195 and again at 8291, which is 4096 bytes apart.
  far.insert(far.end(), noise.begin(), noise.begin() + 100);
  far.insert(far.end(), noise.begin() + 5000, noise.begin() + 9096);
  far.insert(far.end(), noise.begin() + 5000, noise.begin() + 5100);
  samples.push_back(far);
  return samples;
}

class SzddTest : public ::testing::Test {
 protected:
  // A random number in the folder name keeps concurrent test processes apart. Each test gets its
  // own folder before its body runs.
  fs::path dir = [] {
    std::random_device random;
    fs::path p = fs::temp_directory_path() / ("tarva-szdd-" + std::to_string(random()));
    fs::create_directories(p);
    return p;
  }();
  ~SzddTest() override {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Debian's msexpand, the reference expander.
  std::vector<uint8_t> MsExpand(const std::vector<uint8_t>& packed) {
    const std::string in = (dir / "in.bin_").string();
    const std::string out = (dir / "out.bin").string();
    WriteBytes(in, packed);
    // Deleting the old output first means a failed msexpand run cannot leave an earlier call's
    // bytes for ReadBytes. The comparison then fails instead of passing on stale data.
    std::remove(out.c_str());
    const std::string command = "msexpand < '" + in + "' > '" + out + "' 2>/dev/null";
    EXPECT_EQ(0, std::system(command.c_str())) << "msexpand (package mscompress) is needed";
    return ReadBytes(out);
  }
};

TEST_F(SzddTest, OurCompressorRoundTripsThroughBothExpanders) {
  for (const std::vector<uint8_t>& sample : Samples()) {
    std::vector<uint8_t> packed, plain;
    // The 'T' passed here must come back as byte 9 of the packed stream.
    ASSERT_EQ(SZDD_OK, SzddCompress(sample.data(), sample.size(), 'T', &packed));
    ASSERT_TRUE(IsSzdd(packed.data(), packed.size()));
    EXPECT_EQ('T', packed[9]);
    ASSERT_EQ(SZDD_OK, SzddExpand(packed.data(), packed.size(), &plain));
    EXPECT_EQ(sample, plain) << "size " << sample.size();
    // The same stream must also expand in msexpand, so the format is checked against an outside
    // tool and not only against our own expander.
    EXPECT_EQ(sample, MsExpand(packed)) << "size " << sample.size();
  }
}

TEST_F(SzddTest, OurExpanderMatchesMsexpandOnMscompressOutput) {
  for (const std::vector<uint8_t>& sample : Samples()) {
    // mscompress mangles inputs shorter than its buffer; those carry nothing
    // msexpand would disagree on anyway.
    if (sample.size() < 4096) continue;
    const std::string plainPath = (dir / "sample.bin").string();
    WriteBytes(plainPath, sample);
    // mscompress writes its output next to its input as sample.bin_, hence the cd into the scratch
    // folder.
    const std::string command = "cd '" + dir.string() + "' && mscompress sample.bin 2>/dev/null";
    ASSERT_EQ(0, std::system(command.c_str())) << "mscompress (package mscompress) is needed";
    const std::vector<uint8_t> packed = ReadBytes((dir / "sample.bin_").string());
    // Removing the packed copy means each iteration reads only the file its own mscompress run
    // wrote.
    fs::remove(dir / "sample.bin_");
    std::vector<uint8_t> ours;
    ASSERT_EQ(SZDD_OK, SzddExpand(packed.data(), packed.size(), &ours));
    EXPECT_EQ(MsExpand(packed), ours);
    EXPECT_EQ(sample, ours);
  }
}

TEST_F(SzddTest, ShippedDefaultTextsExpandAsMsexpandExpandsThem) {
  // An unset variable and an empty one both skip the test.
  const char* install = std::getenv("TARVA_INSTALL_DIR");
  if (!install || !*install)
    GTEST_SKIP() << "TARVA_INSTALL_DIR (the built installation) is not set";
  // msexpand takes over a second a file, so only the two texts every new
  // reader loads; the Windows tests hold all of them against LZ32.
  for (const char* name : {"ARABIC.TX_", "ENG_Q.TX_"}) {
    const std::vector<uint8_t> packed = ReadBytes((fs::path(install) / "qtext" / name).string());
    ASSERT_TRUE(IsSzdd(packed.data(), packed.size())) << name;
    std::vector<uint8_t> ours;
    ASSERT_EQ(SZDD_OK, SzddExpand(packed.data(), packed.size(), &ours));
    EXPECT_EQ(MsExpand(packed), ours) << name;
  }
}

TEST_F(SzddTest, PlainDataIsCopiedAndCutStreamsAreReported) {
  // A UTF-8 byte-order mark followed by "hi" and a line feed is not an SZDD stream, so SzddExpand
  // must return it unchanged with SZDD_OK.
  const std::vector<uint8_t> plainText = {0xEF, 0xBB, 0xBF, 'h', 'i', '\n'};
  std::vector<uint8_t> out;
  ASSERT_EQ(SZDD_OK, SzddExpand(plainText.data(), plainText.size(), &out));
  EXPECT_EQ(plainText, out);

  std::vector<uint8_t> packed;
  const std::vector<uint8_t> sample = Samples()[2];
  SzddCompress(sample.data(), sample.size(), 'T', &packed);
  // Each cut, from 15 bytes up to one byte short, must be reported as truncated. Whatever output
  // was produced must be a prefix of the original.
  for (size_t cut : {size_t{15}, packed.size() / 2, packed.size() - 1}) {
    EXPECT_EQ(SZDD_TRUNCATED, SzddExpand(packed.data(), cut, &out)) << cut;
    EXPECT_LE(out.size(), sample.size());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), sample.begin()));
  }
  // A header that promises more than any stream could hold.
  packed.resize(SZDD_HEADER_SIZE + 2);
  // Header bytes 10 to 13 set to 0xFF carry the oversized promise. With only two bytes after the
  // header, the expander must report truncation.
  packed[10] = packed[11] = packed[12] = packed[13] = 0xFF;
  EXPECT_EQ(SZDD_TRUNCATED, SzddExpand(packed.data(), packed.size(), &out));
}

TEST_F(SzddTest, ExpandFileResults) {
  // Covers each result of SzddExpandFile: success, a source or a destination that cannot be
  // opened, and a stream cut in half.
  const std::string source = (dir / "A.TX_").string();
  const std::string copy = (dir / "A.TXa").string();
  std::vector<uint8_t> packed;
  const std::vector<uint8_t> sample = Samples()[2];
  SzddCompress(sample.data(), sample.size(), 'T', &packed);
  WriteBytes(source, packed);
  EXPECT_EQ(EXPAND_OK, SzddExpandFile(source.c_str(), copy.c_str()));
  EXPECT_EQ(sample, ReadBytes(copy));
  EXPECT_EQ(EXPAND_OPEN_FAILED, SzddExpandFile((dir / "none").string().c_str(), copy.c_str()));
  EXPECT_EQ(EXPAND_OPEN_FAILED,
            SzddExpandFile(source.c_str(), (dir / "no" / "such" / "dir").string().c_str()));
  // The halved stream still opens, so the failure comes back as EXPAND_COPY_FAILED rather than
  // EXPAND_OPEN_FAILED.
  packed.resize(packed.size() / 2);
  WriteBytes(source, packed);
  EXPECT_EQ(EXPAND_COPY_FAILED, SzddExpandFile(source.c_str(), copy.c_str()));
}

}  // namespace
