#!/bin/bash
# Makes the MPEG audio streams the decoding tests read, and their reference
# decodes by mpg123:
#   tests/audio/make-streams.sh [OUTDIR]     (default build/audio-streams)
# A few seconds of signal (an Arabic phrase from espeak-ng over a sweep in
# one channel and a chord in the other) are encoded by lame (Layer III) and
# twolame (Layer II) in the cases the player meets: MPEG-1, MPEG-2 and
# MPEG 2.5, mono, stereo, joint stereo, CRC, VBR with a Xing tag, constant
# rate with an Info tag, ID3v2 and ID3v1 tags, and an MP3 inside a RIFF WAVE
# file. OUTDIR/streams.txt lists "stream reference rate channels" per line;
# each reference is mpg123's 16-bit decode (without gapless trimming) of the
# bare stream. Needs sox, espeak-ng, lame, twolame and mpg123.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${1:-$root/build/audio-streams}"
for tool in sox espeak-ng lame twolame mpg123; do
  command -v "$tool" >/dev/null || { echo "make-streams: $tool is missing" >&2; exit 1; }
done
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The signal: speech in both channels, a rising sweep left and a chord
# right, so that the two channels differ for the stereo modes.
espeak-ng -v ar -s 150 -w "$work/speech.wav" "بسم الله الرحمن الرحيم الحمد لله رب العالمين"
sox -R "$work/speech.wav" -r 48000 -c 1 "$work/speech48.wav" pad 0.2 trim 0 3.5
sox -R -n -r 48000 -c 1 "$work/sweep.wav" synth 3.5 sine 60-15000 vol 0.25
sox -R -n -r 48000 -c 1 "$work/chord.wav" synth 3.5 sine 220 sine 277 sine 330 sine 7000 remix - vol 0.3
sox -R -M "$work/speech48.wav" "$work/sweep.wav" "$work/speech48.wav" "$work/chord.wav" \
  "$work/base.wav" remix 1v0.5,2 3v0.5,4 gain -n -3

# source RATE CHANNELS -> a WAV of the signal at that rate and channel count
source_wav() {
  local f="$work/src-$1-$2.wav"
  [ -f "$f" ] || sox -R "$work/base.wav" -r "$1" -c "$2" "$f"
  echo "$f"
}

: >"$out/streams.txt.new"
# stream RATE CHANNELS NAME ENCODER ARGS...: encodes, decodes the reference,
# lists the pair.
stream() {
  local rate=$1 channels=$2 name=$3 encoder=$4
  shift 4
  local src
  src="$(source_wav "$rate" "$channels")"
  case "$encoder" in
    lame) lame --quiet "$@" "$src" "$out/$name" ;;
    twolame) twolame --quiet "$@" "$src" "$out/$name" ;;
  esac
  mpg123 -q --no-gapless -e s16 -s "$out/$name" >"$out/$name.pcm"
  echo "$name $name.pcm $rate $channels" >>"$out/streams.txt.new"
}

# Layer III, MPEG-1.
stream 44100 2 l3-44k-128-joint.mp3 lame -b 128 -m j
stream 48000 2 l3-48k-320-stereo.mp3 lame -b 320 -m s
stream 32000 1 l3-32k-64-mono-crc.mp3 lame -b 64 -m m -p
stream 44100 2 l3-44k-vbr-xing.mp3 lame -V 2 -m j
stream 44100 2 l3-44k-vbr-xing-crc.mp3 lame -V 3 -m j -p
stream 44100 2 l3-44k-dual-notag.mp3 lame -b 160 -m d -t
stream 44100 2 l3-44k-id3.mp3 lame -b 112 -m j --add-id3v2 --pad-id3v2-size 1000 \
  --tt "Synthetic test" --ta "espeak-ng" --ty 2024
# Layer III, MPEG-2 and MPEG 2.5.
stream 22050 2 l3-22k-mpeg2-64-joint.mp3 lame -b 64 -m j
stream 16000 1 l3-16k-mpeg2-32-mono.mp3 lame -b 32 -m m
stream 24000 2 l3-24k-mpeg2-vbr-xing.mp3 lame -V 4 -m j
stream 11025 2 l3-11k-mpeg25-32-stereo.mp3 lame -b 32 -m s
stream 8000 1 l3-8k-mpeg25-16-mono-crc.mp3 lame -b 16 -m m -p
# Layer II, MPEG-1 and MPEG-2.
stream 44100 2 l2-44k-192-stereo.mp2 twolame -b 192 -m s
stream 48000 1 l2-48k-96-mono-crc.mp2 twolame -b 96 -m m -p
stream 32000 2 l2-32k-128-joint.mp2 twolame -b 128 -m j
stream 22050 2 l2-22k-mpeg2-64-joint.mp2 twolame -b 64 -m j

# The first stream inside a RIFF WAVE file (format 0x55 with the 30-byte
# MPEG Layer III format, a fact chunk, then the data), decoded against the
# bare stream's reference.
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $((($1 >> 16) & 65535)); }
bare="$out/l3-44k-128-joint.mp3"
size=$(stat -c %s "$bare")
{
  printf 'RIFF'; le32 $((4 + 38 + 12 + 8 + size + (size & 1)))
  printf 'WAVEfmt '; le32 30
  le16 85; le16 2; le32 44100; le32 16000; le16 1; le16 0
  le16 12; le16 1; le32 2; le16 417; le16 1; le16 0
  printf 'fact'; le32 4; le32 0
  printf 'data'; le32 "$size"
  cat "$bare"
  [ $((size & 1)) -eq 0 ] || printf '\0'
} >"$out/l3-44k-128-joint-riff.wav"
echo "l3-44k-128-joint-riff.wav l3-44k-128-joint.mp3.pcm 44100 2" >>"$out/streams.txt.new"

mv "$out/streams.txt.new" "$out/streams.txt"
echo "make-streams: $(wc -l <"$out/streams.txt") streams in $out"
