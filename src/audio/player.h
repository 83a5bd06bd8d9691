// The recitation player: one MP3 file from the installation's sound folder,
// decoded frame by frame from the mapped file into two PCM buffers that take
// turns on the wave device. The whole state machine lives here; the device,
// the file mapping, threads and windows are reached through PlayerPlatform,
// which the Win32 side binds to waveOut and friends and tests bind to fakes.
#pragma once

#include <cstdint>

#include "audio/mp3dec.h"

enum PlayerState : int {
  PLAYER_CLOSED = 0,
  PLAYER_OPENED = 1,
  PLAYER_PLAYING = 2,
  PLAYER_PAUSED = 3,
};

// Results of Mp3Open, Mp3Pause and Mp3Resume.
enum : int {
  PLAYER_OK = 0,
  PLAYER_CANT_OPEN = 1,  // missing, or the file, its mapping or the device failed
  PLAYER_NOT_AUDIO = 2,  // no usable MPEG audio frame, or less than one whole frame
  PLAYER_NO_MEMORY = 3,
  PLAYER_WRONG_STATE = 4,  // Pause when not Playing, Resume when not Paused
};

enum : unsigned {
  PLAYER_FRAMES_PER_BUFFER = 64,
  PLAYER_MSG_FINISHED = 8003,  // posted to the notify window, wParam 0
  PLAYER_TIMER_ID = 8001,      // one-shot, starts playback after Next or Previous
  PLAYER_TIMER_MS = 1000,
  PLAYER_NAME_SIZE = 260,
  PLAYER_STATE_TEXT_SIZE = 32,
  PLAYER_TIME_TEXT_SIZE = 64,
};

// The status bar fields the player writes.
enum : int {
  PLAYER_FIELD_NOTICE = 0,
  PLAYER_FIELD_FILE = 1,
  PLAYER_FIELD_PROGRESS = 2,
  PLAYER_FIELD_STATE = 3,
  PLAYER_FIELD_TIME = 4,
};

// The output device's PCM format, as WAVEFORMATEX wants it.
struct PcmFormat {
  uint16_t formatTag;  // 1: PCM
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;  // rate x channels x 2
  uint16_t blockAlign;      // channels x 2
  uint16_t bitsPerSample;   // 16
};

struct Mp3Player {
  int state;               // PlayerState
  unsigned buffersQueued;  // buffers written since Play, after the first
  uint8_t bufferIndex;     // the buffer filled last
  unsigned framesPerBuffer;
  void* workerThread;
  unsigned workerThreadId;
  void* notifyWindow;
  void* file;
  void* mapping;
  const uint8_t* view;
  uint32_t viewSize;
  const uint8_t* dataStart;  // the first audio frame (after wrappers, junk and a Xing frame)
  uint32_t dataOffset;       // bytes consumed from dataStart
  void* waveOut;
  PcmFormat waveFormat;
  DecodeJob decodeSlots[2];
  MpegFrameInfo frameInfo;  // of the first audio frame
  char stateText[PLAYER_STATE_TEXT_SIZE];
  int totalHours, totalMinutes, totalSeconds;
  int posHours, posMinutes, posSeconds;
  void* headers[2];  // device buffer headers (the platform's)
  uint8_t* pcm[2];
  void* pcmMemory[2];  // the platform's handles behind pcm and headers
  void* headerMemory[2];
  uint32_t dataLength;   // bytes of audio from dataStart
  unsigned bufferCount;  // buffers still to come after the first
  uint32_t totalMs;
  uint8_t endFlag;  // 0 running, 1 the file fits in the first buffer, 2 the data has run out
  int startupSound;
  int bitrateKbps, sampleRate, channels, frameBytes;
  char currentFile[PLAYER_NAME_SIZE];
  uint32_t totalFrames;       // estimated frames to play
  uint32_t pcmBytesPerFrame;  // of the first frame; every buffer slot has this size
  uint8_t finishPending;      // the finished message is on its way
  MpegDecoder decoder;
};

extern Mp3Player mp3Player;

// What the player needs from the platform. Every function gets the player.
struct PlayerPlatform {
  // Opens and maps the whole file read-only: sets file, mapping, view and
  // viewSize. False on any failure (nothing left open).
  bool (*mapFile)(Mp3Player* p, const char* path);
  void (*unmapFile)(Mp3Player* p);
  // Two PCM buffers of `bytes` each and two device headers; false when
  // memory runs out (nothing left allocated).
  bool (*allocBuffers)(Mp3Player* p, uint32_t bytes);
  void (*freeBuffers)(Mp3Player* p);
  // The wave device, with the device callback reporting to the player.
  bool (*openDevice)(Mp3Player* p);
  // Prepares header `index` for `bytes` of pcm[index] and queues it.
  bool (*writeBuffer)(Mp3Player* p, int index, uint32_t bytes);
  void (*unprepareBuffer)(Mp3Player* p, int index);
  void (*pauseDevice)(Mp3Player* p);
  void (*restartDevice)(Mp3Player* p);
  void (*resetDevice)(Mp3Player* p);
  // False while buffers are still playing.
  bool (*closeDevice)(Mp3Player* p);
  void (*sleepMs)(unsigned ms);
  // Starts a worker running Mp3FeedNextBuffer after the current one has
  // ended; false when no thread could be made.
  bool (*startWorker)(Mp3Player* p);
  // Waits for the current worker to end and releases it.
  void (*releaseWorker)(Mp3Player* p);
  // Guards the state against the device callback while it starts a worker.
  void (*lock)();
  void (*unlock)();
  void (*postFinished)(void* window);
  void (*postCommand)(void* window, uint16_t id);
  void (*startPlayTimer)(void* window);
  void (*setStatusText)(const char* text, int field);
  void (*setProgress)(bool shown, uint32_t elapsedSeconds, uint32_t totalSeconds);
  void (*enableCommand)(uint16_t id, bool enabled);
  // Runs the play-list dialog; 1 after OK or "Select Mp3".
  int (*playListDialog)(void* owner);
};

// Binds the platform; null binds one on which every file fails to open.
void BindPlayerPlatform(const PlayerPlatform* platform);

// ---- The player's interface -----------------------------------------------
int Mp3Open(const char* name);
void Mp3Play(int startupSound);
int Mp3Pause();
int Mp3Resume();
void Mp3Stop();
void Mp3Close();
// Commands 5280-5286; others are ignored.
void Mp3Command(void* window, uint16_t id);
void Mp3UpdateCommands();
// A worker thread's body: fills the buffer the device has just returned.
void Mp3FeedNextBuffer(Mp3Player* p);
// From the device callback: opened (WOM_OPEN) and a buffer done (WOM_DONE).
void Mp3OnDeviceOpen(Mp3Player* p);
void Mp3OnBufferDone(Mp3Player* p);
// Message 8003 with wParam 0 on the main window.
void Mp3OnFinished();
// Timer 8001 on the main window has fired (the caller has killed it).
void Mp3OnPlayTimer();
// Shows the current file in status field 1.
void Mp3ShowCurrentFile();
// At start-up when the start-up sound setting is on: plays start.mp3
// without changing the play list's current file.
void Mp3PlayStartupSound();

// ---- Arithmetic and stream walking, shared with tarvacli and tests ------------

// Where the MPEG audio of a file lies: past an ID3v2 tag (and its footer) or
// a RIFF wrapper's data chunk, and before an ID3v1 tag. False when the
// wrapper claims more than the file holds.
bool Mp3LocateAudio(const uint8_t* file, uint32_t fileSize, uint32_t* start, uint32_t* length);

// Parses a header with only `remaining` bytes readable: below the 156 bytes
// ParseFrameInfo wants, it parses a zero-padded copy.
int Mp3ParseAt(MpegDecoder* dec, const uint8_t* data, uint32_t remaining, MpegFrameInfo* info,
               int isFirst);

// The first frame at or after data whose header parses and that is followed
// by a frame of the same kind (or ends the data). offset and info tell
// where and what; false when there is none.
bool Mp3FindFirstFrame(MpegDecoder* dec, const uint8_t* data, uint32_t length, uint32_t* offset,
                       MpegFrameInfo* info);

// A file's audio: where its first frame with sound starts (behind wrappers,
// leading junk and a Xing, VBRI or Info frame) and how many bytes follow.
struct Mp3Audio {
  uint32_t start;
  uint32_t length;
  MpegFrameInfo first;  // the first frame found; vbrFrameSize set for a tag frame
  MpegFrameInfo audio;  // the first frame with sound
};
enum : int {
  MP3_AUDIO_OK = 0,
  MP3_AUDIO_NONE = 1,   // no usable frame header
  MP3_AUDIO_SHORT = 2,  // less than one whole frame of sound
};
int Mp3FindAudio(MpegDecoder* dec, const uint8_t* file, uint32_t fileSize, Mp3Audio* out);

// What every frame of the stream is decoded to.
struct Mp3StreamFormat {
  int version, layer, sampleRateIndex;
  int channels;
  uint32_t pcmBytesPerFrame;
};
Mp3StreamFormat Mp3FormatOf(const MpegFrameInfo& first);

// Decodes the frame at *offset into out (exactly pcmBytesPerFrame bytes;
// silence where the frame gives no sound, converted where its channel
// count differs) and moves *offset past it. A damaged header moves on to
// the next header of the stream's kind. Returns false, with *offset =
// length, when no whole frame is left.
bool Mp3DecodeNextFrame(MpegDecoder* dec, DecodeJob* job, const Mp3StreamFormat& format,
                        const uint8_t* data, uint32_t length, uint32_t* offset, int16_t* out);

// (dataLength div kbps) x 8.
uint32_t Mp3TotalMs(uint32_t dataLength, int bitrateKbps);
void Mp3SplitMs(uint32_t ms, int* hours, int* minutes, int* seconds);

// Frames per buffer, buffers after the first and the first buffer's frames;
// the first carries the remainder. False for 0 frames.
bool Mp3PlanBuffers(uint32_t totalFrames, unsigned* framesPerBuffer, unsigned* bufferCount,
                    unsigned* firstFrames);

// " %02d:%02d:%02d -> %02d:%02d:%02d" (without the blank when asked).
void Mp3FormatTime(const Mp3Player& p, bool leadingBlank, char* out, unsigned size);
