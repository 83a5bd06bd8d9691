/*
 * Runs the one MP3 player: finds the MPEG audio inside a mapped file, decodes it frame by frame
 * into two PCM buffers that take turns on the wave device, and moves the player through the
 * closed, opened, playing and paused states. Mp3Open maps the file, finds the first frame with
 * sound, estimates the length and frame count and plans the buffers; Mp3Play decodes the first
 * buffer and queues it. Each buffer the device hands back starts a worker that runs
 * Mp3FeedNextBuffer to refill it, until the data runs out and a finished message reaches
 * Mp3OnFinished, which closes and may post Next. Every platform call goes through os, which points
 * at a platform that opens nothing until BindPlayerPlatform binds a real one.
 */
#include "audio/player.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/appstate.h"
#include "app/report.h"
#include "app/settings.h"
#include "audio/playlist.h"
#include "text/paths.h"

// The single player record; every entry point below works on it, and its decoder member makes it
// large, so it lives in static storage.
Mp3Player mp3Player;

namespace {

// Menu command ids that Mp3Command dispatches and Mp3UpdateCommands enables or greys.
enum : uint16_t {
  CMD_PLAY = 5280,
  CMD_PAUSE = 5281,
  CMD_STOP = 5282,
  CMD_NEXT = 5283,
  CMD_PREVIOUS = 5284,
  CMD_PLAY_LIST = 5285,
  CMD_CLOSE = 5286,
};

// ---- A platform on which nothing opens (until one is bound) -----------------
bool NoMap(Mp3Player*, const char*) { return false; }
void NoPlayer(Mp3Player*) {}
bool NoAlloc(Mp3Player*, uint32_t) { return false; }
bool NoDevice(Mp3Player*) { return false; }
bool NoWrite(Mp3Player*, int, uint32_t) { return false; }
void NoBuffer(Mp3Player*, int) {}
bool Closed(Mp3Player*) { return true; }
void NoSleep(unsigned) {}
void NoLock() {}
void NoWindow(void*) {}
void NoCommand(void*, uint16_t) {}
void NoStatus(const char*, int) {}
void NoProgress(bool, uint32_t, uint32_t) {}
void NoEnable(uint16_t, bool) {}
int NoDialog(void*) { return 0; }

// Entries follow PlayerPlatform's field order. mapFile fails, so Mp3Open stops with
// PLAYER_CANT_OPEN. closeDevice reports closed at once, so Mp3Close never waits. startWorker
// fails.
const PlayerPlatform nullPlatform = {
    NoMap,    NoPlayer,  NoAlloc,  NoPlayer, NoDevice,   NoWrite,  NoBuffer, NoPlayer,
    NoPlayer, NoPlayer,  Closed,   NoSleep,  NoDevice,   NoPlayer, NoLock,   NoLock,
    NoWindow, NoCommand, NoWindow, NoStatus, NoProgress, NoEnable, NoDialog,
};
// Never null: BindPlayerPlatform maps a null argument back to nullPlatform, so callers use os
// without checking it.
const PlayerPlatform* os = &nullPlatform;

// ---- Status texts -------------------------------------------------------------

void SetStateText(Mp3Player* p, const char* text) {
  CopyBounded(p->stateText, sizeof p->stateText, text);
  os->setStatusText(p->stateText, PLAYER_FIELD_STATE);
}

void ShowTime(Mp3Player* p, bool leadingBlank) {
  char text[PLAYER_TIME_TEXT_SIZE];
  Mp3FormatTime(*p, leadingBlank, text, sizeof text);
  os->setStatusText(text, PLAYER_FIELD_TIME);
}

void ShowProgress(Mp3Player* p) {
  // The elapsed time in whole seconds, rebuilt from the split fields that SetElapsed or
  // ClearElapsed last wrote.
  const uint32_t elapsed = p->posHours * 3600u + p->posMinutes * 60u + p->posSeconds;
  os->setProgress(true, elapsed, p->totalMs / 1000);
}

void HideProgress() {
  os->setProgress(false, 0, 0);
  // A null text clears the progress field.
  os->setStatusText(nullptr, PLAYER_FIELD_PROGRESS);
}

void SetTotal(Mp3Player* p) {
  Mp3SplitMs(p->totalMs, &p->totalHours, &p->totalMinutes, &p->totalSeconds);
}

void ClearElapsed(Mp3Player* p) { p->posHours = p->posMinutes = p->posSeconds = 0; }

// Every field back to a closed player's, but the current file, which is the
// play list's choice and outlives any one opening.
void ResetPlayer(Mp3Player* p) {
  char keep[PLAYER_NAME_SIZE];
  // The memset below covers currentFile too, so the name is saved first and written back after.
  std::memcpy(keep, p->currentFile, sizeof keep);
  // The decoder's tables are built once; only the record is cleared here.
  std::memset(static_cast<void*>(p), 0, offsetof(Mp3Player, decoder));
  std::memcpy(p->currentFile, keep, sizeof keep);
  // Keeps the restored name NUL-terminated, whatever the record held before.
  p->currentFile[sizeof p->currentFile - 1] = 0;
  // The one nonzero default; Mp3Play later sets the real value from Mp3PlanBuffers.
  p->framesPerBuffer = PLAYER_FRAMES_PER_BUFFER;
}

void Refuse(const char* name, const char* why) {
  char text[PLAYER_NAME_SIZE + 64];
  std::snprintf(text, sizeof text, "Can't play %s: %s", name, why);
  os->setStatusText(text, PLAYER_FIELD_NOTICE);
}

// Decodes up to `frames` frames into buffer `index`, frame i at slot i;
// slots left over are silence. Returns the frames decoded.
unsigned FillBuffer(Mp3Player* p, int index, unsigned frames) {
  // Each buffer has framesPerBuffer slots of pcmBytesPerFrame bytes, and each buffer has its own
  // DecodeJob in decodeSlots.
  uint8_t* out = p->pcm[index];
  const Mp3StreamFormat format = Mp3FormatOf(p->frameInfo);
  unsigned done = 0;
  for (; done < frames; ++done) {
    int16_t* slot = reinterpret_cast<int16_t*>(out + done * p->pcmBytesPerFrame);
    // Mp3DecodeNextFrame writes exactly format.pcmBytesPerFrame bytes, which is
    // p->pcmBytesPerFrame because both come from frameInfo. It returns false only when no whole
    // frame is left.
    if (!Mp3DecodeNextFrame(&p->decoder, &p->decodeSlots[index], format, p->dataStart,
                            p->dataLength, &p->dataOffset, slot))
      break;
  }
  // Silences every slot after the last decoded one, up to framesPerBuffer. This also covers a
  // first buffer that was asked for fewer frames, so the device never plays stale samples.
  std::memset(out + done * p->pcmBytesPerFrame, 0,
              (p->framesPerBuffer - done) * size_t{p->pcmBytesPerFrame});
  return done;
}

void SetElapsed(Mp3Player* p) {
  // Elapsed time comes from the bytes consumed at the stream's rate, not from counting frames, so
  // it follows the same arithmetic as the total.
  const uint32_t ms = Mp3TotalMs(p->dataOffset, p->bitrateKbps);
  Mp3SplitMs(ms, &p->posHours, &p->posMinutes, &p->posSeconds);
}

// Total length and frame count from the first audio frame: a Xing or VBRI
// tag's frame count when the stream has one, else the data length at the
// frame's bit rate.
void EstimateLength(Mp3Player* p, const MpegFrameInfo& first) {
  const MpegFrameInfo& fi = p->frameInfo;
  p->sampleRate = fi.outSampleRate;
  p->channels = fi.outChannels;
  p->frameBytes = static_cast<int>(fi.frameSize);
  if (first.vbrFrames > 0) {
    p->totalFrames = first.vbrFrames;
    const double ms = first.vbrFrames * fi.frameMs;
    // Caps the length just under uint32_t's range. For example, 10000 frames at a frameMs of
    // 26.122 gives 261220 ms.
    p->totalMs = ms < 4.0e9 ? static_cast<uint32_t>(ms) : 4000000000u;
    // The average rate, so that the elapsed time follows the data read.
    const uint64_t kbps = p->totalMs ? uint64_t{p->dataLength} * 8 / p->totalMs : 0;
    p->bitrateKbps = static_cast<int>(std::clamp<uint64_t>(kbps, 1, 10000));
  } else {
    p->bitrateKbps = fi.bitrate / 1000;
    // For a constant-rate stream, total and elapsed times both use the header's bit rate.
    p->totalMs = Mp3TotalMs(p->dataLength, p->bitrateKbps);
    // Bytes over the frame's average length, to the nearest frame: a final
    // frame cut short then decodes as silence rather than being lost.
    const double frameAverage = fi.bitrate / 8.0 * fi.frameMs / 1000.0;
    // For example, 128000 bit/s and a frameMs of 26.122 give an average frame of about 417.96
    // bytes. A 1000000-byte stream then rounds to 2393 frames.
    p->totalFrames = static_cast<uint32_t>(p->dataLength / frameAverage + 0.5);
  }
  SetTotal(p);
}

void StartFirstWorker(Mp3Player* p) {
  // Runs the worker that fills buffer 1 right after buffer 0 was queued. When the thread cannot be
  // made, only a message is shown.
  if (!os->startWorker(p))
    ShowMessage(nullptr, "Can't create begining MP3 thread", nullptr, RPT_OK);
}

}  // namespace

void BindPlayerPlatform(const PlayerPlatform* platform) {
  os = platform ? platform : &nullPlatform;
}

// ---- Arithmetic and stream walking -------------------------------------------

bool Mp3LocateAudio(const uint8_t* file, uint32_t fileSize, uint32_t* start, uint32_t* length) {
  // By default the audio is the whole file. RIFF and ID3 only move from, and an ID3v1 tag only
  // moves to.
  uint32_t from = 0, to = fileSize;
  if (fileSize >= 12 && !std::memcmp(file, "RIFF", 4) &&
      (!std::memcmp(file + 8, "WAVE", 4) || !std::memcmp(file + 8, "RMP3", 4))) {
    // Walk the chunks to "data"; a file without one is taken as it is.
    uint32_t at = 12;
    while (at + 8 <= fileSize) {
      // RIFF chunk sizes are little-endian. The top byte is widened first, so the shift by 24 is
      // done on uint32_t.
      const uint32_t size =
          file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16 | uint32_t{file[at + 7]} << 24;
      if (!std::memcmp(file + at, "data", 4)) {
        from = at + 8;
        // A data chunk that claims more than the file holds runs to the end of the file. The
        // comparison is written as a subtraction so it cannot overflow.
        if (size <= fileSize - from) to = from + size;
        break;
      }
      // A chunk running past the file ends the walk, and the file is then taken whole. Chunks are
      // padded to an even length, as the step below adds.
      if (size > fileSize - at - 8) break;
      at += 8 + size + (size & 1);
    }
  } else if (fileSize >= 10 && !std::memcmp(file, "ID3", 3)) {
    // The ID3v2 size has four 7-bit bytes, with the top bit of each dropped. For example, 00 00 02
    // 01 gives 2<<7 | 1 = 257, so the audio starts at 10 + 257 = 267, or 277 when flag bit 0x10
    // marks a footer.
    const uint32_t tag = (file[6] & 0x7Fu) << 21 | (file[7] & 0x7Fu) << 14 |
                         (file[8] & 0x7Fu) << 7 | (file[9] & 0x7Fu);
    from = 10 + tag + ((file[5] & 0x10) ? 10 : 0);
    if (from > fileSize) return false;
  }
  // An ID3v1 tag fills the last 128 bytes and starts with "TAG". It is cut only when it lies
  // wholly inside the located audio.
  if (to >= 128 && to - 128 >= from && !std::memcmp(file + to - 128, "TAG", 3)) to -= 128;
  *start = from;
  *length = to - from;
  return true;
}

int Mp3ParseAt(MpegDecoder* dec, const uint8_t* data, uint32_t remaining, MpegFrameInfo* info,
               int isFirst) {
  // ParseFrameInfo may read MP3_PARSE_BYTES bytes. Near the end of the data it gets a zero-filled
  // copy, so it never reads past the caller's bytes.
  if (remaining >= MP3_PARSE_BYTES) return ParseFrameInfo(dec, data, remaining, info, isFirst);
  uint8_t padded[MP3_PARSE_BYTES] = {};
  std::memcpy(padded, data, remaining);
  return ParseFrameInfo(dec, padded, MP3_PARSE_BYTES, info, isFirst);
}

namespace {

uint32_t FrameLength(const MpegFrameInfo& info) {
  // A tag frame's length comes from NoteLameTag or the parser. Otherwise the pad bit chooses
  // between the two header lengths.
  if (info.vbrFrameSize) return info.vbrFrameSize;
  return info.padBit ? info.frameSizePadded : info.frameSize;
}

bool SameKind(const MpegFrameInfo& a, const MpegFrameInfo& b) {
  // Channel mode and bit rate may change between frames of one stream, so only these three fields
  // must match.
  return a.version == b.version && a.layer == b.layer && a.sampleRateIndex == b.sampleRateIndex;
}

// Eleven set bits: all of the first byte and the top three of the second.
bool IsSync(const uint8_t* p) { return p[0] == 0xFF && (p[1] & 0xE0) == 0xE0; }

// The next header of the stream's kind at or after from; length when none.
uint32_t Resync(MpegDecoder* dec, const Mp3StreamFormat& format, const uint8_t* data,
                uint32_t length, uint32_t from) {
  // Tried byte by byte. A candidate must both parse and match the stream's version, layer and
  // sampling rate, which rejects stray 0xFF bytes inside frame data.
  for (uint32_t at = from; at + 4 <= length; ++at) {
    if (!IsSync(data + at)) continue;
    MpegFrameInfo info;
    if (!Mp3ParseAt(dec, data + at, length - at, &info, 0)) continue;
    if (info.version == format.version && info.layer == format.layer &&
        info.sampleRateIndex == format.sampleRateIndex)
      return at;
  }
  return length;
}

// Mono to two channels (inChannels 1), or two channels to one.
void ConvertChannels(const int16_t* in, int inChannels, uint32_t samples, int16_t* out) {
  for (uint32_t i = 0; i < samples; ++i) {
    if (inChannels == 1) {
      out[2 * i] = out[2 * i + 1] = in[i];
    } else {
      // The sum is taken in int, so two full-scale samples cannot overflow before the halving.
      out[i] = static_cast<int16_t>((in[2 * i] + in[2 * i + 1]) / 2);
    }
  }
}

// LAME marks a constant-rate stream's first frame with an "Info" tag laid
// out like a Xing tag, and in a frame with a CRC it writes either tag where
// the side information would start without the CRC. The decoder looks for
// "Xing" behind the CRC only, so both cases are recognised here and the
// frame is stepped over like a tag frame.
void NoteLameTag(const uint8_t* data, uint32_t length, MpegFrameInfo* info) {
  if (info->vbrFrameSize) return;
  uint32_t at = 4;
  if (info->layer == 3) {
    const bool lsf = info->version != 1;
    at += lsf ? (info->outChannels == 1 ? 9 : 17) : (info->outChannels == 1 ? 17 : 32);
  }
  const uint32_t size = info->padBit ? info->frameSizePadded : info->frameSize;
  auto be32 = [](const uint8_t* b) {
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
  };
  for (uint32_t tag : {at, at + 2}) {
    // The second position, 2 bytes further on, is tried only when a CRC follows the header.
    if (tag == at + 2 && !info->crcPresent) break;
    // The 16 bytes (name, flags, frames, bytes) must lie within both the readable data and the
    // frame.
    if (tag + 16 > length || tag + 16 > size) break;
    const uint8_t* t = data + tag;
    const bool xing = !std::memcmp(t, "Xing", 4);
    if (!xing && std::memcmp(t, "Info", 4)) continue;
    const uint32_t flags = be32(t + 4);
    uint32_t field = 8;
    // Flag bit 1 means a frame count follows and bit 2 a byte count. The byte count sits after the
    // frame count only when that count is present.
    if (flags & 1) {
      info->vbrFrames = be32(t + field);
      field += 4;
    }
    if (flags & 2) info->vbrBytes = be32(t + field);
    // Setting vbrFrameSize makes FrameLength and Mp3FindAudio step over this frame as a tag frame.
    info->vbrFrameSize = size;
    return;
  }
}

}  // namespace

bool Mp3FindFirstFrame(MpegDecoder* dec, const uint8_t* data, uint32_t length, uint32_t* offset,
                       MpegFrameInfo* info) {
  for (uint32_t at = 0; at + 4 <= length; ++at) {
    if (!IsSync(data + at)) continue;
    MpegFrameInfo first;
    if (!Mp3ParseAt(dec, data + at, length - at, &first, 1)) continue;
    NoteLameTag(data + at, length - at, &first);
    const uint32_t size = FrameLength(first);
    // A frame that would run past the data is not taken; the scan moves on one byte.
    if (size > length - at) continue;
    // A lone header in other data is rarely followed by a second one.
    const uint32_t next = at + size;
    // A frame that ends the data, with fewer than 4 bytes after it, is accepted without a second
    // header.
    if (next + 4 <= length) {
      MpegFrameInfo second;
      if (!Mp3ParseAt(dec, data + next, length - next, &second, 0) || !SameKind(first, second))
        continue;
    }
    *offset = at;
    *info = first;
    return true;
  }
  return false;
}

int Mp3FindAudio(MpegDecoder* dec, const uint8_t* file, uint32_t fileSize, Mp3Audio* out) {
  uint32_t start = 0, length = 0, first = 0;
  if (!Mp3LocateAudio(file, fileSize, &start, &length) ||
      !Mp3FindFirstFrame(dec, file + start, length, &first, &out->first))
    return MP3_AUDIO_NONE;
  // A tag frame carries no sound: the audio starts behind it.
  uint32_t skip = first;
  out->audio = out->first;
  if (out->first.vbrFrameSize) {
    skip += out->first.vbrFrameSize;
    // After a tag frame, the next header must parse; otherwise the file holds no frame with sound.
    if (skip + 4 > length || !Mp3ParseAt(dec, file + start + skip, length - skip, &out->audio, 0))
      return MP3_AUDIO_SHORT;
  }
  out->start = start + skip;
  out->length = length - skip;
  // The first sound frame's header length, with its pad byte when set, must fit in what follows.
  const uint32_t size = out->audio.padBit ? out->audio.frameSizePadded : out->audio.frameSize;
  if (size > out->length) return MP3_AUDIO_SHORT;
  return MP3_AUDIO_OK;
}

Mp3StreamFormat Mp3FormatOf(const MpegFrameInfo& first) {
  return {first.version, first.layer, first.sampleRateIndex, first.outChannels,
          first.pcmBytesPerFrame};
}

bool Mp3DecodeNextFrame(MpegDecoder* dec, DecodeJob* job, const Mp3StreamFormat& format,
                        const uint8_t* data, uint32_t length, uint32_t* offset, int16_t* out) {
  if (*offset >= length) {
    *offset = length;
    return false;
  }
  const uint32_t at = *offset;
  MpegFrameInfo info;
  bool decoded = false;
  if (!Mp3ParseAt(dec, data + at, length - at, &info, 0)) {
    // A damaged header: this frame's time is silence, and reading goes on
    // at the next header of the stream's kind.
    const uint32_t next = Resync(dec, format, data, length, at + 1);
    if (next >= length) {
      *offset = length;
      return false;
    }
    *offset = next;
  } else {
    const uint32_t size = FrameLength(info);
    if (size > length - at) {
      *offset = length;
      return false;
    }
    *job = DecodeJob{};
    job->input = data + at;
    job->inputLength = size;
    const bool sameShape =
        info.outChannels == format.channels && info.pcmBytesPerFrame == format.pcmBytesPerFrame;
    int16_t scratch[MP3_MAX_PCM_BYTES / 2];
    job->output = sameShape ? out : scratch;
    job->outputSize = sameShape ? format.pcmBytesPerFrame : uint32_t{MP3_MAX_PCM_BYTES};
    if (DecodeFrame(dec, job)) {
      decoded = true;
      if (!sameShape && job->pcmBytes > 0) {
        const int inChannels = job->outChannels;
        // Copies only as many samples as both the decoded frame and the slot hold, so a larger
        // frame is cut and a smaller one is padded below.
        const uint32_t samples = std::min<uint32_t>(
            job->pcmBytes / (2u * inChannels), format.pcmBytesPerFrame / (2u * format.channels));
        if (inChannels == format.channels) {
          std::memcpy(out, scratch, samples * 2u * inChannels);
        } else {
          ConvertChannels(scratch, inChannels, samples, out);
        }
        // The count is per output channel, so the padding below starts right after the converted
        // samples.
        job->pcmBytes = samples * 2u * format.channels;
      }
    }
    *offset = at + size;
  }
  const uint32_t written = decoded ? job->pcmBytes : 0;
  // A damaged header, a failed decode or a frame whose reservoir is not yet there gives zero or
  // fewer bytes; the rest of the slot is silence, and the function still returns true.
  if (written < format.pcmBytesPerFrame) {
    std::memset(reinterpret_cast<uint8_t*>(out) + written, 0, format.pcmBytesPerFrame - written);
  }
  return true;
}

uint32_t Mp3TotalMs(uint32_t dataLength, int bitrateKbps) {
  // Guards the division; a zero or negative rate gives 0 ms.
  if (bitrateKbps <= 0) return 0;
  // Bytes times 8 over kbit/s is milliseconds, with the division done first. For example, 160000
  // bytes at 128 kbit/s gives 1250 × 8 = 10000 ms.
  return dataLength / static_cast<uint32_t>(bitrateKbps) * 8;
}

// For example, 3725000 ms gives 1 hour, 62 − 60 = 2 minutes and 3725 − 3720 = 5 seconds.
void Mp3SplitMs(uint32_t ms, int* hours, int* minutes, int* seconds) {
  *hours = static_cast<int>(ms / 3600000);
  *minutes = static_cast<int>(ms / 60000 - 60 * (ms / 3600000));
  *seconds = static_cast<int>(ms / 1000 - 60 * (ms / 60000));
}

bool Mp3PlanBuffers(uint32_t totalFrames, unsigned* framesPerBuffer, unsigned* bufferCount,
                    unsigned* firstFrames) {
  if (totalFrames == 0) return false;
  const unsigned perBuffer = std::min<uint32_t>(PLAYER_FRAMES_PER_BUFFER, totalFrames);
  // For example, 200 frames give 64 per buffer, 3 later buffers and 8 frames first. 192 give 64
  // first and 2 later. 10 give one buffer of 10 and none after.
  unsigned count = totalFrames / perBuffer;
  unsigned first = totalFrames - perBuffer * count;
  // With no remainder the first buffer takes a full share, so it is never empty.
  if (first == 0) {
    first = perBuffer;
    count--;
  }
  *framesPerBuffer = perBuffer;
  *bufferCount = count;
  *firstFrames = first;
  return true;
}

void Mp3FormatTime(const Mp3Player& p, bool leadingBlank, char* out, unsigned size) {
  std::snprintf(out, size, "%s%02d:%02d:%02d -> %02d:%02d:%02d", leadingBlank ? " " : "",
                p.posHours, p.posMinutes, p.posSeconds, p.totalHours, p.totalMinutes,
                p.totalSeconds);
}

// ---- The player ------------------------------------------------------------------

int Mp3Open(const char* name) {
  Mp3Player* p = &mp3Player;
  // An already open player is left as it is, and the call still reports PLAYER_OK.
  if (p->state != PLAYER_CLOSED) return PLAYER_OK;
  char own[PLAYER_NAME_SIZE];
  // Copied before ResetPlayer; a name too long for PLAYER_NAME_SIZE fails the check below.
  const bool nameFits = CopyBounded(own, sizeof own, name ? name : "");
  ResetPlayer(p);

  char path[APP_PATH_SIZE];
  std::error_code ec;
  // Only a plain file name inside the installation's sound folder is accepted. On any failure
  // currentFile keeps its earlier value.
  if (!nameFits || !IsPlainFileName(own) ||
      !JoinPath3(path, sizeof path, installDirectory, "sound", own) ||
      !std::filesystem::is_regular_file(path, ec)) {
    os->setStatusText("None", PLAYER_FIELD_FILE);
    return PLAYER_CANT_OPEN;
  }
  CopyBounded(p->currentFile, sizeof p->currentFile, own);
  // The mapping is made before the decoder's tables, which the frame search below needs, are
  // built.
  if (!os->mapFile(p, path)) return PLAYER_CANT_OPEN;

  DecoderInit(&p->decoder);
  Mp3Audio audio;
  const int found = Mp3FindAudio(&p->decoder, p->view, p->viewSize, &audio);
  if (found != MP3_AUDIO_OK) {
    os->unmapFile(p);
    ResetPlayer(p);
    Refuse(own,
           found == MP3_AUDIO_NONE ? "no MPEG audio frame in it" : "shorter than one MP3 frame");
    return PLAYER_NOT_AUDIO;
  }
  // The first frame may be a tag frame, whose counts feed the length estimate. Everything else
  // uses the first frame with sound.
  const MpegFrameInfo info = audio.first;
  p->frameInfo = audio.audio;
  p->dataStart = p->view + audio.start;
  p->dataLength = audio.length;
  p->pcmBytesPerFrame = p->frameInfo.pcmBytesPerFrame;
  EstimateLength(p, info);
  unsigned perBuffer, count, firstFrames;
  // A zero frame count or rate would give empty buffers or divide by zero later, so the file is
  // refused.
  if (p->bitrateKbps <= 0 || !Mp3PlanBuffers(p->totalFrames, &perBuffer, &count, &firstFrames)) {
    os->unmapFile(p);
    ResetPlayer(p);
    Refuse(own, "shorter than one MP3 frame");
    return PLAYER_NOT_AUDIO;
  }
  // Fixes the layer of the first sound frame; later frames of another layer fail in DecodeFrame
  // and play as silence.
  SelectLayer(&p->decoder, p->dataStart, p->dataLength);

  PcmFormat& w = p->waveFormat;
  w.formatTag = 1;
  w.channels = static_cast<uint16_t>(p->frameInfo.outChannels);
  w.samplesPerSec = static_cast<uint32_t>(p->frameInfo.outSampleRate);
  w.blockAlign = static_cast<uint16_t>(w.channels * 2);
  w.avgBytesPerSec = w.samplesPerSec * w.blockAlign;
  w.bitsPerSample = 16;

  // Each buffer holds a full PLAYER_FRAMES_PER_BUFFER frames; the smaller first buffer uses part
  // of one.
  if (!os->allocBuffers(p, PLAYER_FRAMES_PER_BUFFER * p->pcmBytesPerFrame)) {
    os->unmapFile(p);
    ResetPlayer(p);
    return PLAYER_NO_MEMORY;
  }
  // Set before the device opens, since its open notice may show the time; a failure then takes
  // everything back and ResetPlayer's zeroing leaves the player closed.
  p->state = PLAYER_OPENED;
  SetStateText(p, " Opened");
  os->setStatusText(p->currentFile, PLAYER_FIELD_FILE);
  if (!os->openDevice(p)) {
    os->freeBuffers(p);
    os->unmapFile(p);
    ResetPlayer(p);
    SetStateText(p, " Closed");
    os->setStatusText("Can't open the wave audio device", PLAYER_FIELD_NOTICE);
    return PLAYER_CANT_OPEN;
  }
  return PLAYER_OK;
}

void Mp3Play(int startupSound) {
  Mp3Player* p = &mp3Player;
  if (p->state != PLAYER_OPENED) return;
  p->state = PLAYER_PLAYING;
  p->bufferIndex = 0;
  p->buffersQueued = 0;
  p->endFlag = 0;
  p->finishPending = 0;
  p->dataOffset = 0;
  p->startupSound = startupSound;
  p->notifyWindow = mainWindow;
  Mp3UpdateCommands();
  SetStateText(p, " Playing");
  SetTotal(p);

  // From the beginning, with nothing carried over from an earlier play.
  DecoderInit(&p->decoder);
  SelectLayer(&p->decoder, p->dataStart, p->dataLength);
  unsigned first = 0;
  Mp3PlanBuffers(p->totalFrames, &p->framesPerBuffer, &p->bufferCount, &first);
  // The first buffer carries the remainder frames from Mp3PlanBuffers, so every later buffer is
  // full.
  FillBuffer(p, 0, first);
  ClearElapsed(p);
  ShowProgress(p);
  // Only the first buffer's frames are queued, not the whole buffer.
  if (!os->writeBuffer(p, 0, first * p->pcmBytesPerFrame)) {
    p->state = PLAYER_OPENED;
    SetStateText(p, " Opened");
    HideProgress();
    Mp3UpdateCommands();
    return;
  }
  if (p->bufferCount == 0) {
    // The buffer-done notice starts the worker that reports the end, so a
    // one-buffer file ends when it has been heard.
    p->endFlag = 1;
    return;
  }
  StartFirstWorker(p);
}

void Mp3FeedNextBuffer(Mp3Player* p) {
  if (p->state != PLAYER_PLAYING && p->state != PLAYER_PAUSED) return;
  if (p->dataOffset < p->dataLength && p->buffersQueued < p->bufferCount) {
    p->bufferIndex ^= 1;
    // On the first feed buffer 1 was never written, so there is nothing to unprepare. Later, the
    // buffer being refilled is the one the device has just returned.
    if (p->buffersQueued != 0) os->unprepareBuffer(p, p->bufferIndex);
    p->buffersQueued++;
    FillBuffer(p, p->bufferIndex, p->framesPerBuffer);
    SetElapsed(p);
    ShowProgress(p);
    os->writeBuffer(p, p->bufferIndex, p->framesPerBuffer * p->pcmBytesPerFrame);
    return;
  }
  // After the data runs out, the first pass unprepares the buffer just returned and sets endFlag
  // 2. The next pass, when the last filled buffer comes back, finishes. A file that fits in one
  // buffer (endFlag 1) finishes on its only pass, without toggling.
  if (p->endFlag != 1) p->bufferIndex ^= 1;
  os->unprepareBuffer(p, p->bufferIndex);
  if (p->endFlag != 0) {
    p->state = PLAYER_OPENED;
    p->dataOffset = 0;
    // Mp3OnFinished acts only while this is set; Stop and Close clear it, so a finished message
    // they overtook is ignored.
    p->finishPending = 1;
    os->postFinished(p->notifyWindow ? p->notifyWindow : mainWindow);
  }
  p->buffersQueued++;
  p->endFlag = 2;
}

void Mp3OnDeviceOpen(Mp3Player* p) { ShowTime(p, true); }

void Mp3OnBufferDone(Mp3Player* p) {
  // Mp3Stop changes the state under the same lock, so a worker is never started for a player that
  // has just stopped.
  os->lock();
  const bool going = p->state == PLAYER_PLAYING || p->state == PLAYER_PAUSED;
  bool started = true;
  if (going) {
    ShowTime(p, false);
    started = os->startWorker(p);
  }
  os->unlock();
  // Shown after unlocking, so a message box never holds the lock.
  if (!started) ShowMessage(mainWindow, "Can't create MP3 thread", nullptr, RPT_OK);
}

void Mp3OnFinished() {
  Mp3Player* p = &mp3Player;
  // A finished message that a new Play or a Close overtook is stale.
  if (!p->finishPending) return;
  p->finishPending = 0;
  os->releaseWorker(p);
  const int startup = p->startupSound;
  // Read before Mp3Close, whose ResetPlayer clears the start-up flag and the notify window.
  void* notify = p->notifyWindow ? p->notifyWindow : mainWindow;
  SetStateText(p, " Opened");
  ClearElapsed(p);
  ShowTime(p, true);
  HideProgress();
  Mp3Close();
  if (startup) {
    // The start-up sound showed its own name; the play list's file is back.
    os->setStatusText(p->currentFile, PLAYER_FIELD_FILE);
  } else if (settings.continuePlaying) {
    // Continue-playing asks the notify window for Next, which steps the list and opens the next
    // file.
    os->postCommand(notify, CMD_NEXT);
  }
}

void Mp3OnPlayTimer() { Mp3Play(0); }

void Mp3Stop() {
  Mp3Player* p = &mp3Player;
  if (p->state != PLAYER_PLAYING && p->state != PLAYER_PAUSED) return;
  os->lock();
  p->state = PLAYER_OPENED;
  os->unlock();
  Mp3UpdateCommands();
  SetStateText(p, " Opened");
  ClearElapsed(p);
  ShowTime(p, true);
  HideProgress();
  // The worker must be done with the buffers and the view before the
  // device hands them back.
  os->releaseWorker(p);
  os->resetDevice(p);
  os->unprepareBuffer(p, 0);
  os->unprepareBuffer(p, 1);
  p->dataOffset = 0;
  p->finishPending = 0;
}

int Mp3Pause() {
  Mp3Player* p = &mp3Player;
  if (p->state != PLAYER_PLAYING) return PLAYER_WRONG_STATE;
  os->pauseDevice(p);
  SetStateText(p, " Paused");
  p->state = PLAYER_PAUSED;
  Mp3UpdateCommands();
  return PLAYER_OK;
}

int Mp3Resume() {
  Mp3Player* p = &mp3Player;
  if (p->state != PLAYER_PAUSED) return PLAYER_WRONG_STATE;
  os->restartDevice(p);
  SetStateText(p, " Playing");
  p->state = PLAYER_PLAYING;
  Mp3UpdateCommands();
  return PLAYER_OK;
}

void Mp3Close() {
  Mp3Player* p = &mp3Player;
  if (p->state == PLAYER_CLOSED) return;
  if (p->state == PLAYER_PLAYING || p->state == PLAYER_PAUSED) Mp3Stop();
  os->releaseWorker(p);
  // Buffers still queued (a file's end not yet heard) get a few seconds,
  // then are taken back, so closing never hangs.
  for (int tries = 0; !os->closeDevice(p); ++tries) {
    if (tries >= 40) {
      os->resetDevice(p);
    } else {
      os->sleepMs(100);
    }
    if (tries > 42) break;
  }
  os->unprepareBuffer(p, 0);
  os->unprepareBuffer(p, 1);
  os->unmapFile(p);
  os->freeBuffers(p);
  // The total is kept just long enough for the closed status to show it, then cleared.
  const uint32_t total = p->totalMs;
  ResetPlayer(p);
  p->totalMs = total;
  SetTotal(p);
  SetStateText(p, " Closed");
  ShowTime(p, true);
  p->totalMs = 0;
  p->state = PLAYER_CLOSED;
  Mp3UpdateCommands();
}

void Mp3UpdateCommands() {
  const Mp3Player& p = mp3Player;
  const bool playing = p.state == PLAYER_PLAYING;
  // Play stays enabled while paused, where it resumes.
  os->enableCommand(CMD_PLAY, !playing);
  os->enableCommand(CMD_PAUSE, playing);
  os->enableCommand(CMD_STOP, playing);
  // Previous needs a position of 1 or more; Next needs one below the list's count.
  os->enableCommand(CMD_PREVIOUS, playList.position >= 1);
  os->enableCommand(CMD_NEXT, playList.position < playList.count);
}

void Mp3Command(void* window, uint16_t id) {
  Mp3Player* p = &mp3Player;
  switch (id) {
    case CMD_PLAY:
      // Play resumes a pause, and otherwise opens and plays currentFile from the beginning.
      if (p->state == PLAYER_PAUSED) {
        Mp3Resume();
      } else if (Mp3Open(p->currentFile) == PLAYER_OK) {
        Mp3Play(0);
      }
      break;
    case CMD_PAUSE:
      // Pause and Stop are ignored while the start-up sound plays.
      if (!p->startupSound) Mp3Pause();
      break;
    case CMD_STOP:
      if (!p->startupSound) Mp3Stop();
      break;
    case CMD_NEXT:
      // Next closes even when the step leaves no position. Playback starts only when the one-shot
      // timer fires and calls Mp3OnPlayTimer.
      PlayListStep(1);
      Mp3Close();
      if (playList.position < 0) break;
      if (Mp3Open(p->currentFile) == PLAYER_OK) os->startPlayTimer(window);
      break;
    case CMD_PREVIOUS:
      // Previous checks the position before closing, so the open file stays open when there is no
      // earlier entry.
      PlayListStep(-1);
      if (playList.position < 0) break;
      Mp3Close();
      if (Mp3Open(p->currentFile) == PLAYER_OK) os->startPlayTimer(window);
      break;
    case CMD_PLAY_LIST:
      os->playListDialog(window);
      break;
    case CMD_CLOSE:
      Mp3Close();
      break;
    default:
      break;
  }
}

void Mp3ShowCurrentFile() { os->setStatusText(mp3Player.currentFile, PLAYER_FIELD_FILE); }

void Mp3PlayStartupSound() {
  Mp3Player* p = &mp3Player;
  char listFile[PLAYER_NAME_SIZE];
  std::memcpy(listFile, p->currentFile, sizeof listFile);
  // Mp3Open stores "start.mp3" as currentFile on success, so the list's entry is saved first.
  const int opened = Mp3Open("start.mp3");
  // The list's entry stays what Play and the status bar come back to.
  std::memcpy(p->currentFile, listFile, sizeof listFile);
  if (opened == PLAYER_OK) Mp3Play(1);
}
