// The recitation player on a simulated wave device: its length and buffer
// arithmetic, where the audio of a wrapped file starts, refusal of files
// without usable frames, and the state machine from Open to the end message.
#include "audio/player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "audio/playlist.h"

namespace {

namespace fs = std::filesystem;

// ---- Frames ------------------------------------------------------------------

// A silent MPEG-1 Layer III frame, 48000 Hz, 128 kbit/s, stereo: 384 bytes
// of header and zeros (at this rate no frame needs a pad byte).
constexpr size_t kFrame = 384;
// The frame length follows from 144 x 128000 / 48000 = 384. b2 is the header byte holding the
// bit-rate and sampling-rate indices; UnusableFilesAreRefused overwrites it to make bad headers.
std::vector<uint8_t> SilentFrame(uint8_t b2 = 0x94) {
  std::vector<uint8_t> f(kFrame, 0);
  f[0] = 0xFF;
  f[1] = 0xFB;
  f[2] = b2;
  f[3] = 0x00;
  return f;
}

// Back-to-back copies of one frame, so Frames(100) is 38400 bytes.
std::vector<uint8_t> Frames(int count) {
  std::vector<uint8_t> out;
  const std::vector<uint8_t> f = SilentFrame();
  for (int i = 0; i < count; ++i) out.insert(out.end(), f.begin(), f.end());
  return out;
}

// Appends little-endian, the byte order of RIFF size fields.
void PutLE32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// ---- The simulated platform ----------------------------------------------------

struct Fake {
  // Contents of the mapped file; MapFile points the player's view at it.
  std::vector<uint8_t> file;
  std::vector<uint8_t> pcm[2];
  bool deviceOpens = true;
  // Set false to make the device or worker creation fail.
  bool workersStart = true;
  std::deque<int> queued;               // buffers on the device, in order
  std::vector<unsigned> framesWritten;  // per write, in frames
  // Workers started but not yet run; RunWorkers runs them, so a test decides when buffers are fed.
  int pendingWorkers = 0;
  int finishedPosts = 0;
  std::vector<uint16_t> postedCommands;
  int timers = 0;
  int resets = 0;
  int sleeps = 0;
  int mapped = 0;
  // Status-bar texts by the field index SetStatus receives.
  std::string field[5];
  // Last enabled state per command id.
  std::map<uint16_t, bool> enabled;
  std::vector<std::string> messages;
};
// The platform callbacks are plain functions, so they reach the current test's Fake through this
// pointer, set in SetUp.
Fake* fake;

// Reads the file into fake->file and counts the mapping; mapped returns to 0 once every mapping is
// undone, which the refusal and device-failure tests check.
bool MapFile(Mp3Player* p, const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  fake->file.assign(std::istreambuf_iterator<char>(in), {});
  p->file = p->mapping = &fake->file;
  p->view = fake->file.data();
  p->viewSize = uint32_t(fake->file.size());
  fake->mapped++;
  return true;
}
void UnmapFile(Mp3Player* p) {
  // Counts down only when a view is set, so repeated unmaps keep the count right.
  if (p->view) fake->mapped--;
  p->view = nullptr;
}
bool Alloc(Mp3Player* p, uint32_t bytes) {
  for (int i = 0; i < 2; ++i) {
    fake->pcm[i].assign(bytes, 0xAA);
    p->pcm[i] = fake->pcm[i].data();
  }
  return true;
}
void FreeBuffers(Mp3Player* p) { p->pcm[0] = p->pcm[1] = nullptr; }
// Fails when deviceOpens is false; otherwise uses the Fake as the device handle and calls
// Mp3OnDeviceOpen at once.
bool OpenDevice(Mp3Player* p) {
  if (!fake->deviceOpens) return false;
  p->waveOut = fake;
  Mp3OnDeviceOpen(p);
  return true;
}
// Queues the buffer index and records its size in frames, bytes / pcmBytesPerFrame; the tests
// compare these counts, e.g. 36 then 64.
bool Write(Mp3Player* p, int index, uint32_t bytes) {
  fake->queued.push_back(index);
  fake->framesWritten.push_back(bytes / p->pcmBytesPerFrame);
  return true;
}
void Unprepare(Mp3Player*, int) {}
void Pause(Mp3Player*) {}
void Restart(Mp3Player*) {}
// Drops every queued buffer; PauseResumeAndStop expects one reset from Stop.
void Reset(Mp3Player*) {
  fake->queued.clear();
  fake->resets++;
}
// Succeeds only with nothing queued.
bool CloseDevice(Mp3Player*) { return fake->queued.empty(); }
void Sleep(unsigned) { fake->sleeps++; }
bool StartWorker(Mp3Player*) {
  if (!fake->workersStart) return false;
  fake->pendingWorkers++;
  return true;
}
// Each pending worker feeds one buffer; the loop keeps going if feeding starts more workers.
void RunWorkers() {
  while (fake->pendingWorkers > 0) {
    fake->pendingWorkers--;
    Mp3FeedNextBuffer(&mp3Player);
  }
}
void ReleaseWorker(Mp3Player*) { RunWorkers(); }
void NoLock() {}
void PostFinished(void*) { fake->finishedPosts++; }
void PostCommand(void*, uint16_t id) { fake->postedCommands.push_back(id); }
void StartTimer(void*) { fake->timers++; }
void SetStatus(const char* text, int field) { fake->field[field] = text ? text : ""; }
void SetProgress(bool, uint32_t, uint32_t) {}
void Enable(uint16_t id, bool on) { fake->enabled[id] = on; }
int Dialog(void*) { return 0; }

// Aggregate initialisation is positional, so this order must match PlayerPlatform's members;
// NoLock fills two slots.
const PlayerPlatform fakePlatform = {
    MapFile,     UnmapFile,     Alloc,       FreeBuffers, OpenDevice,   Write,
    Unprepare,   Pause,         Restart,     Reset,       CloseDevice,  Sleep,
    StartWorker, ReleaseWorker, NoLock,      NoLock,      PostFinished, PostCommand,
    StartTimer,  SetStatus,     SetProgress, Enable,      Dialog,
};

int RecordMessage(void*, const char* text, const char*, unsigned) {
  fake->messages.push_back(text);
  return RPT_IDOK;
}

// The device plays one buffer at a time; each returned buffer starts a
// worker, as the device callback does.
void PlayOneBuffer() {
  // Runs workers first so buffers started by Play are queued before one is taken.
  RunWorkers();
  if (fake->queued.empty()) return;
  // Taking the oldest buffer stands for the device finishing it, then the player's completion
  // handler runs as the device callback would.
  fake->queued.pop_front();
  Mp3OnBufferDone(&mp3Player);
  RunWorkers();
}

void PlayToEnd() {
  // Capped at 1000 buffers so a player that never posts its end cannot loop forever.
  for (int i = 0; i < 1000 && !fake->finishedPosts; ++i) PlayOneBuffer();
}

class Player : public testing::Test {
 protected:
  // A fresh Fake, bindings, sound directory and a closed player with no current file and an empty
  // playlist for each test.
  void SetUp() override {
    state_ = std::make_unique<Fake>();
    fake = state_.get();
    BindPlayerPlatform(&fakePlatform);
    BindMessageSeam(RecordMessage, nullptr);
    dir_ = fs::temp_directory_path() / ("tarva-player-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "sound");
    CopyBounded(installDirectory, sizeof installDirectory, dir_.string().c_str());
    ResetSettings();
    mp3Player.state = PLAYER_CLOSED;
    mp3Player.currentFile[0] = 0;
    playList = PlayList{};
  }
  void TearDown() override {
    // Closes before unbinding, so Mp3Close still runs through the Fake.
    Mp3Close();
    BindPlayerPlatform(nullptr);
    BindMessageSeam(nullptr, nullptr);
    fs::remove_all(dir_);
  }
  void Put(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir_ / "sound" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::unique_ptr<Fake> state_;
  fs::path dir_;
};

// ---- Arithmetic ------------------------------------------------------------------

TEST(PlayerArithmetic, LengthAndTimeText) {
  Mp3Player p = {};
  p.totalMs = Mp3TotalMs(1000000, 128);
  EXPECT_EQ(p.totalMs, 62496u);
  Mp3SplitMs(p.totalMs, &p.totalHours, &p.totalMinutes, &p.totalSeconds);
  // 3725999 ms is 3725 seconds, 1 h 2 min 5 s, with the 999 ms dropped; 62496 ms is 0 h 1 min 2 s.
  Mp3SplitMs(3725999, &p.posHours, &p.posMinutes, &p.posSeconds);
  char text[PLAYER_TIME_TEXT_SIZE];
  // true adds a leading space before position -> total.
  Mp3FormatTime(p, true, text, sizeof text);
  EXPECT_STREQ(text, " 01:02:05 -> 00:01:02");
  Mp3FormatTime(p, false, text, sizeof text);
  EXPECT_STREQ(text, "01:02:05 -> 00:01:02");
  // No bit rate, no length, and no division by zero.
  EXPECT_EQ(Mp3TotalMs(1000000, 0), 0u);
}

TEST(PlayerArithmetic, FirstBufferCarriesTheRemainder) {
  // Buffers hold at most 64 frames, or fewer when the file is smaller; the first takes the
  // remainder and later counts the full buffers after it. 100 gives 36 + 1 x 64, 128 gives 64 +
  // 64, 129 gives 1 + 2 x 64; no frames is refused.
  struct Case {
    uint32_t frames;
    unsigned perBuffer, later, first;
  } cases[] = {
      {100, 64, 1, 36}, {64, 64, 0, 64}, {128, 64, 1, 64},
      {129, 64, 2, 1},  {1, 1, 0, 1},    {10, 10, 0, 10},
  };
  for (const Case& c : cases) {
    unsigned perBuffer = 0, later = 0, first = 0;
    ASSERT_TRUE(Mp3PlanBuffers(c.frames, &perBuffer, &later, &first)) << c.frames;
    EXPECT_EQ(perBuffer, c.perBuffer) << c.frames;
    EXPECT_EQ(later, c.later) << c.frames;
    EXPECT_EQ(first, c.first) << c.frames;
  }
  unsigned a, b, c;
  EXPECT_FALSE(Mp3PlanBuffers(0, &a, &b, &c));
}

// ---- Where the audio is ------------------------------------------------------------

std::vector<uint8_t> Id3v2(uint32_t size, bool footer) {
  // ID3v2.4 header: flag 0x10 announces a 10-byte footer, and the size is synchsafe, 7 bits per
  // byte. Audio starts at 10 + size, plus 10 with a footer: 1010 or 1020.
  std::vector<uint8_t> v = {'I', 'D', '3', 4, 0, uint8_t(footer ? 0x10 : 0)};
  v.push_back(uint8_t((size >> 21) & 0x7F));
  v.push_back(uint8_t((size >> 14) & 0x7F));
  v.push_back(uint8_t((size >> 7) & 0x7F));
  v.push_back(uint8_t(size & 0x7F));
  v.resize(10 + size + (footer ? 10 : 0), 0);
  return v;
}

// RIFF header, form type, optional fmt chunk of zeros, optional 4-byte fact chunk, then the data
// chunk header. Audio starts at 12 + (8 + fmtSize) + (12 with fact) + 8: 70 for fmt 30 with fact,
// 58 without, 20 for RMP3 with no fmt.
std::vector<uint8_t> Riff(const char* kind, uint32_t fmtSize, bool fact) {
  std::vector<uint8_t> v = {'R', 'I', 'F', 'F'};
  PutLE32(v, 0);
  v.insert(v.end(), kind, kind + 4);
  if (fmtSize) {
    v.insert(v.end(), {'f', 'm', 't', ' '});
    PutLE32(v, fmtSize);
    v.resize(v.size() + fmtSize, 0);
  }
  if (fact) {
    v.insert(v.end(), {'f', 'a', 'c', 't'});
    PutLE32(v, 4);
    PutLE32(v, 0);
  }
  v.insert(v.end(), {'d', 'a', 't', 'a'});
  PutLE32(v, kFrame * 4);
  return v;
}

TEST(PlayerFile, AudioStartsBehindWrappersAndStopsBeforeId3v1) {
  const std::vector<uint8_t> audio = Frames(4);
  // A 128-byte ID3v1 tag appended at the end; the length must still be four frames, so the tag is
  // left out.
  std::vector<uint8_t> v1(128, 0);
  std::memcpy(v1.data(), "TAG", 3);
  struct Case {
    const char* what;
    std::vector<uint8_t> head;
    bool tail;
    uint32_t start;
  } cases[] = {
      {"bare", {}, false, 0},
      {"id3v2 of 1000", Id3v2(1000, false), false, 1010},
      {"id3v2 with footer", Id3v2(1000, true), false, 1020},
      {"id3v2 and id3v1", Id3v2(1000, false), true, 1010},
      {"riff fmt 30 fact", Riff("WAVE", 30, true), false, 70},
      {"riff fmt 32 fact", Riff("WAVE", 32, true), false, 72},
      {"riff fmt 30", Riff("WAVE", 30, false), false, 58},
      {"rmp3", Riff("RMP3", 0, false), false, 20},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = c.head;
    file.insert(file.end(), audio.begin(), audio.end());
    if (c.tail) file.insert(file.end(), v1.begin(), v1.end());
    uint32_t start = 99, length = 0;
    ASSERT_TRUE(Mp3LocateAudio(file.data(), uint32_t(file.size()), &start, &length)) << c.what;
    EXPECT_EQ(start, c.start) << c.what;
    EXPECT_EQ(length, audio.size()) << c.what;
  }
  // A tag that claims more than the file holds.
  const std::vector<uint8_t> lying = Id3v2(1000, false);
  uint32_t start, length;
  EXPECT_FALSE(Mp3LocateAudio(lying.data(), 500, &start, &length));
}

TEST(PlayerFile, FirstFrameAfterJunkAndFalseSyncs) {
  auto dec = std::make_unique<MpegDecoder>();
  DecoderInit(dec.get());
  // Zeros, then a lone header-like pair that no second frame follows.
  std::vector<uint8_t> file(300, 0);
  // A frame here would end at 100 + 384 = 484, inside the zeros of the first real frame, so no
  // second header confirms it and the audio is found at 300.
  file[100] = 0xFF;
  file[101] = 0xFB;
  file[102] = 0x94;
  const std::vector<uint8_t> audio = Frames(3);
  file.insert(file.end(), audio.begin(), audio.end());
  Mp3Audio found;
  ASSERT_EQ(Mp3FindAudio(dec.get(), file.data(), uint32_t(file.size()), &found), MP3_AUDIO_OK);
  EXPECT_EQ(found.start, 300u);
  EXPECT_EQ(found.length, audio.size());
}

TEST(PlayerFile, UnusableFilesAreRefused) {
  auto dec = std::make_unique<MpegDecoder>();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int result;
  } cases[] = {
      {"empty", {}, MP3_AUDIO_NONE},
      {"text", std::vector<uint8_t>(2000, 'x'), MP3_AUDIO_NONE},
      {"bit-rate index 15", Frames(3), MP3_AUDIO_NONE},
      {"bit-rate index 0", Frames(3), MP3_AUDIO_NONE},
      {"sampling-rate index 3", Frames(3), MP3_AUDIO_NONE},
      {"half a frame", Frames(1), MP3_AUDIO_NONE},
  };
  // Patches header byte 2 at offsets 2, 386 and 770, one per frame; the half-frame case is cut to
  // 200 bytes.
  for (size_t at = 2; at < 3 * kFrame; at += kFrame) {
    cases[2].bytes[at] = 0xF4;
    cases[3].bytes[at] = 0x04;
    cases[4].bytes[at] = 0x9C;
  }
  cases[5].bytes.resize(200);
  for (const Case& c : cases) {
    DecoderInit(dec.get());
    Mp3Audio found;
    EXPECT_EQ(Mp3FindAudio(dec.get(), c.bytes.data(), uint32_t(c.bytes.size()), &found), c.result)
        << c.what;
  }
  // A Xing frame with nothing behind it has no sound to play.
  std::vector<uint8_t> xing = SilentFrame();
  // A Xing tag at the stereo side-information offset with the frame-count flag set and a count of
  // 0.
  std::memcpy(xing.data() + 36, "Xing", 4);
  xing[43] = 1;
  DecoderInit(dec.get());
  Mp3Audio found;
  EXPECT_EQ(Mp3FindAudio(dec.get(), xing.data(), uint32_t(xing.size()), &found), MP3_AUDIO_SHORT);
}

// LAME's tag frames: "Info" for constant rate, and in a frame with a CRC
// either tag where the side information would start without the CRC. Each
// is stepped over, and its frame count taken.
TEST(PlayerFile, TagFramesAreSteppedOver) {
  struct Case {
    const char* what;
    uint8_t b1, b3;  // header bytes: CRC or not, stereo or mono
    uint32_t at;
    const char* tag;
  } cases[] = {
      {"info, stereo", 0xFB, 0x00, 36, "Info"},
      {"xing, mono with crc, where lame puts it", 0xFA, 0xC0, 21, "Xing"},
      {"xing, mono with crc, behind the crc", 0xFA, 0xC0, 23, "Xing"},
      {"info, mono with crc", 0xFA, 0xC0, 21, "Info"},
  };
  auto dec = std::make_unique<MpegDecoder>();
  for (const Case& c : cases) {
    // Every frame gets the case's CRC and channel-mode bytes; for mono the side information starts
    // at 4 + 17 = 21, or 23 behind the 2-byte CRC. The tag frame must be skipped, leaving four
    // frames from offset 384.
    std::vector<uint8_t> file = Frames(5);
    for (size_t at = 0; at < file.size(); at += kFrame) {
      file[at + 1] = c.b1;
      file[at + 3] = c.b3;
    }
    std::memcpy(file.data() + c.at, c.tag, 4);
    file[c.at + 7] = 1;   // flags: frame count
    file[c.at + 11] = 4;  // four frames of sound
    DecoderInit(dec.get());
    Mp3Audio found;
    ASSERT_EQ(Mp3FindAudio(dec.get(), file.data(), uint32_t(file.size()), &found), MP3_AUDIO_OK)
        << c.what;
    EXPECT_EQ(found.start, kFrame) << c.what;
    EXPECT_EQ(found.length, 4 * kFrame) << c.what;
    EXPECT_EQ(found.first.vbrFrames, 4u) << c.what;
  }
}

// A stream that switches between one and two channels keeps its first
// frame's channel count: the other frames are spread to both channels or
// mixed down, against the reference decode at each frame's own count.
TEST(PlayerFile, ChannelChangesKeepTheStreamsShape) {
  const std::string dir = TARVA_SHARED_DIR "/testdata/mpeg-conformance/";
  std::ifstream in(dir + "l3-he_mode.bit", std::ios::binary);
  const std::vector<uint8_t> file(std::istreambuf_iterator<char>(in), {});
  std::ifstream refIn(dir + "l3-he_mode.pcm", std::ios::binary);
  const std::vector<uint8_t> refBytes(std::istreambuf_iterator<char>(refIn), {});
  ASSERT_FALSE(file.empty());
  ASSERT_FALSE(refBytes.empty());
  std::vector<int16_t> ref(refBytes.size() / 2);
  std::memcpy(ref.data(), refBytes.data(), ref.size() * 2);

  auto dec = std::make_unique<MpegDecoder>();
  DecoderInit(dec.get());
  Mp3Audio audio;
  ASSERT_EQ(Mp3FindAudio(dec.get(), file.data(), uint32_t(file.size()), &audio), MP3_AUDIO_OK);
  const uint8_t* data = file.data() + audio.start;
  SelectLayer(dec.get(), data, audio.length);
  const Mp3StreamFormat format = Mp3FormatOf(audio.audio);
  // Samples per channel in one frame: bytes / (2 bytes x channels).
  const uint32_t samples = format.pcmBytesPerFrame / (2u * format.channels);
  std::vector<int16_t> pcm(format.pcmBytesPerFrame / 2);
  DecodeJob job;
  uint32_t offset = 0;
  size_t refAt = 0;
  int converted = 0;
  for (;;) {
    // Read before decoding, since Mp3DecodeNextFrame advances offset; mode bits 3 mean one
    // channel.
    const int channels = (data[offset + 3] >> 6) == 3 ? 1 : 2;
    if (!Mp3DecodeNextFrame(dec.get(), &job, format, data, audio.length, &offset, pcm.data()))
      break;
    // The reference advances by each frame's own channel count and stops the loop once it runs
    // out.
    if (refAt + samples * channels > ref.size()) break;
    const int16_t* r = ref.data() + refAt;
    refAt += samples * channels;
    // Frames that already match the stream's channel count need no check; mono frames must be
    // copied to both sides, stereo frames must average left and right within 2.
    if (channels == format.channels) continue;
    converted++;
    for (uint32_t i = 0; i < samples; ++i) {
      if (channels == 1) {
        ASSERT_EQ(pcm[2 * i], pcm[2 * i + 1]);
        ASSERT_NEAR(pcm[2 * i], r[i], 2);
      } else {
        ASSERT_NEAR(pcm[i], (r[2 * i] + r[2 * i + 1]) / 2, 2);
      }
    }
  }
  EXPECT_GT(converted, 0);
}

// Three frames with bit-rate index 15 and an empty file are both refused with PLAYER_NOT_AUDIO,
// leave nothing mapped and explain in field 0; a missing file or a path with .. gives
// PLAYER_CANT_OPEN.
TEST_F(Player, RefusesFilesWithoutSoundWithANotice) {
  std::vector<uint8_t> bad = Frames(3);
  for (size_t at = 2; at < bad.size(); at += kFrame) bad[at] = 0xF4;
  Put("bad.mp3", bad);
  Put("empty.mp3", {});
  for (const char* name : {"bad.mp3", "empty.mp3"}) {
    fake->field[0].clear();
    EXPECT_EQ(Mp3Open(name), PLAYER_NOT_AUDIO) << name;
    EXPECT_EQ(mp3Player.state, PLAYER_CLOSED) << name;
    EXPECT_EQ(fake->mapped, 0) << name;
    EXPECT_EQ(fake->field[0], std::string("Can't play ") + name + ": no MPEG audio frame in it");
  }
  EXPECT_EQ(Mp3Open("missing.mp3"), PLAYER_CANT_OPEN);
  EXPECT_EQ(fake->field[1], "None");
  EXPECT_EQ(Mp3Open("../escape.mp3"), PLAYER_CANT_OPEN);
}

// ---- Playing ---------------------------------------------------------------------

TEST_F(Player, HundredFramesPlayAsThirtySixThenSixtyFour) {
  Put("a.mp3", Frames(100));
  ASSERT_EQ(Mp3Open("a.mp3"), PLAYER_OK);
  EXPECT_EQ(mp3Player.state, PLAYER_OPENED);
  EXPECT_EQ(fake->field[1], "a.mp3");
  EXPECT_EQ(fake->field[3], " Opened");
  EXPECT_EQ(mp3Player.waveFormat.channels, 2);
  EXPECT_EQ(mp3Player.waveFormat.samplesPerSec, 48000u);
  EXPECT_EQ(mp3Player.waveFormat.avgBytesPerSec, 48000u * 4);
  // 38400 bytes x 8 / 128000 bit/s = 2.4 s; avgBytesPerSec is 48000 x 4 for two 16-bit channels.
  EXPECT_EQ(mp3Player.totalMs, 2400u);  // 38400 bytes at 128 kbit/s

  // While playing, 5280, the Play command, is disabled and 5281 enabled.
  Mp3Play(0);
  EXPECT_EQ(mp3Player.state, PLAYER_PLAYING);
  EXPECT_EQ(fake->field[3], " Playing");
  EXPECT_FALSE(fake->enabled[5280]);
  EXPECT_TRUE(fake->enabled[5281]);
  PlayToEnd();
  EXPECT_EQ(fake->framesWritten, (std::vector<unsigned>{36, 64}));
  EXPECT_EQ(fake->finishedPosts, 1);
  // The end is reported only when both buffers have been played.
  EXPECT_TRUE(fake->queued.empty());
  EXPECT_EQ(mp3Player.state, PLAYER_OPENED);

  // With continuePlaying 0 the end closes the player without posting a command; field 4 shows
  // position 0 against the 2400 ms total.
  settings.continuePlaying = 0;
  Mp3OnFinished();
  EXPECT_EQ(mp3Player.state, PLAYER_CLOSED);
  EXPECT_EQ(fake->field[3], " Closed");
  EXPECT_EQ(fake->field[4], " 00:00:00 -> 00:00:02");
  EXPECT_EQ(fake->field[2], "");
  EXPECT_TRUE(fake->postedCommands.empty());
  EXPECT_EQ(fake->sleeps, 0);
  EXPECT_EQ(fake->mapped, 0);
  // The file stays current: Play opens it again.
  EXPECT_STREQ(mp3Player.currentFile, "a.mp3");
}

// 64 frames fit one buffer, which Play writes itself with no worker. With continuePlaying 1 the
// end posts 5283, the next command in CommandStates.
TEST_F(Player, ShortFileIsOneBufferAndEndsWhenHeard) {
  Put("s.mp3", Frames(64));
  ASSERT_EQ(Mp3Open("s.mp3"), PLAYER_OK);
  Mp3Play(0);
  EXPECT_EQ(fake->framesWritten, (std::vector<unsigned>{64}));
  EXPECT_EQ(fake->pendingWorkers, 0);
  RunWorkers();
  EXPECT_EQ(fake->finishedPosts, 0);  // the buffer is still on the device
  PlayToEnd();
  EXPECT_EQ(fake->finishedPosts, 1);
  settings.continuePlaying = 1;
  Mp3OnFinished();
  EXPECT_EQ(mp3Player.state, PLAYER_CLOSED);
  EXPECT_EQ(fake->sleeps, 0);  // closing found nothing left playing
  EXPECT_EQ(fake->postedCommands, (std::vector<uint16_t>{5283}));
}

TEST_F(Player, DamagedFrameIsSilenceAndPlaybackGoesOn) {
  std::vector<uint8_t> file = Frames(100);
  // Total output is still 36 + 64 frames, so the damaged frame still yields one frame.
  file[50 * kFrame] = 0x00;        // the 51st frame loses its sync
  file[50 * kFrame + 100] = 0xFF;  // and a false sync sits inside it
  Put("d.mp3", file);
  ASSERT_EQ(Mp3Open("d.mp3"), PLAYER_OK);
  Mp3Play(0);
  PlayToEnd();
  EXPECT_EQ(fake->framesWritten, (std::vector<unsigned>{36, 64}));
  EXPECT_EQ(fake->finishedPosts, 1);
}

TEST_F(Player, PauseResumeAndStop) {
  Put("a.mp3", Frames(300));
  ASSERT_EQ(Mp3Open("a.mp3"), PLAYER_OK);
  // Pause and Resume are refused while only opened.
  EXPECT_EQ(Mp3Pause(), PLAYER_WRONG_STATE);
  EXPECT_EQ(Mp3Resume(), PLAYER_WRONG_STATE);
  Mp3Play(0);
  PlayOneBuffer();
  EXPECT_EQ(Mp3Pause(), PLAYER_OK);
  EXPECT_EQ(mp3Player.state, PLAYER_PAUSED);
  EXPECT_EQ(fake->field[3], " Paused");
  EXPECT_TRUE(fake->enabled[5280]);
  EXPECT_FALSE(fake->enabled[5282]);
  // Play resumes where it was.
  const uint32_t at = mp3Player.dataOffset;
  Mp3Command(nullptr, 5280);
  EXPECT_EQ(mp3Player.state, PLAYER_PLAYING);
  EXPECT_EQ(mp3Player.dataOffset, at);

  Mp3Stop();
  EXPECT_EQ(mp3Player.state, PLAYER_OPENED);
  EXPECT_EQ(fake->resets, 1);
  EXPECT_EQ(fake->field[3], " Opened");
  EXPECT_EQ(fake->field[4].substr(0, 10), " 00:00:00 ");
  // The device gives its buffers back; no worker follows and no end comes.
  Mp3OnBufferDone(&mp3Player);
  EXPECT_EQ(fake->pendingWorkers, 0);
  PlayToEnd();
  EXPECT_EQ(fake->finishedPosts, 0);

  // Play after Stop starts from the beginning (300 = 44 + 4 x 64).
  fake->framesWritten.clear();
  Mp3Command(nullptr, 5280);
  PlayToEnd();
  EXPECT_EQ(fake->framesWritten, (std::vector<unsigned>{44, 64, 64, 64, 64}));
}

// A second Play issued before the first end message is handled must not be ended by that message.
TEST_F(Player, StaleEndMessageIsIgnored) {
  Put("s.mp3", Frames(10));
  ASSERT_EQ(Mp3Open("s.mp3"), PLAYER_OK);
  Mp3Play(0);
  PlayToEnd();
  ASSERT_EQ(fake->finishedPosts, 1);
  // Play again before the message is handled: the message must not end it.
  Mp3Play(0);
  Mp3OnFinished();
  EXPECT_EQ(mp3Player.state, PLAYER_PLAYING);
}

// With workers refused, Play reports the first text and the returned buffer the second.
TEST_F(Player, ThreadFailuresAreReported) {
  Put("a.mp3", Frames(200));
  ASSERT_EQ(Mp3Open("a.mp3"), PLAYER_OK);
  fake->workersStart = false;
  Mp3Play(0);
  fake->queued.pop_front();
  Mp3OnBufferDone(&mp3Player);
  EXPECT_EQ(fake->messages, (std::vector<std::string>{"Can't create begining MP3 thread",
                                                      "Can't create MP3 thread"}));
}

TEST_F(Player, StartupSoundKeepsTheListFileAndIsNotStopped) {
  Put("start.mp3", Frames(20));
  CopyBounded(mp3Player.currentFile, sizeof mp3Player.currentFile, "list.mp3");
  settings.continuePlaying = 1;
  // The startup sound plays without replacing currentFile; commands 5281 and 5282 leave it
  // playing, and its end posts nothing even with continuePlaying 1.
  Mp3PlayStartupSound();
  EXPECT_EQ(mp3Player.state, PLAYER_PLAYING);
  EXPECT_EQ(fake->field[1], "start.mp3");
  Mp3Command(nullptr, 5281);
  Mp3Command(nullptr, 5282);
  EXPECT_EQ(mp3Player.state, PLAYER_PLAYING);
  PlayToEnd();
  Mp3OnFinished();
  EXPECT_EQ(mp3Player.state, PLAYER_CLOSED);
  EXPECT_TRUE(fake->postedCommands.empty());
  EXPECT_STREQ(mp3Player.currentFile, "list.mp3");
  EXPECT_EQ(fake->field[1], "list.mp3");
}

TEST_F(Player, DeviceThatWillNotOpenLeavesThePlayerClosed) {
  Put("a.mp3", Frames(10));
  fake->deviceOpens = false;
  EXPECT_EQ(Mp3Open("a.mp3"), PLAYER_CANT_OPEN);
  EXPECT_EQ(mp3Player.state, PLAYER_CLOSED);
  EXPECT_EQ(fake->mapped, 0);
  EXPECT_EQ(fake->field[0], "Can't open the wave audio device");
}

// Previous (5284) needs position of 1 or more; next (5283) needs position below count, so 3 of 3
// disables it. Once a file is opened, 5280 is enabled and 5281 and 5282 are not.
TEST_F(Player, CommandStates) {
  Put("a.mp3", Frames(200));
  playList.count = 3;
  struct Case {
    int position;
    bool previous, next;
  } cases[] = {{-1, false, true}, {0, false, true}, {1, true, true}, {3, true, false}};
  for (const Case& c : cases) {
    playList.position = c.position;
    Mp3UpdateCommands();
    EXPECT_EQ(fake->enabled[5284], c.previous) << c.position;
    EXPECT_EQ(fake->enabled[5283], c.next) << c.position;
  }
  ASSERT_EQ(Mp3Open("a.mp3"), PLAYER_OK);
  Mp3UpdateCommands();
  EXPECT_TRUE(fake->enabled[5280]);
  EXPECT_FALSE(fake->enabled[5281]);
  EXPECT_FALSE(fake->enabled[5282]);
}

}  // namespace
