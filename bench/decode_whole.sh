#!/bin/bash
# Whole-process decoding speed: `tarvacli decode` against mpg123's generic C
# decoder and its default (SIMD) one, on a 10-minute 128 kbit/s joint-stereo
# 44.1 kHz MP3 made here (noise and moving tones, so every frame is busy).
#   bench/decode_whole.sh [RUNS]        (default 5; needs sox, lame, mpg123)
# Prints each command's median wall time over RUNS runs and the ratios.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-5}"
cli="$root/build/native/tarvacli"
dir="$root/build/bench"
file="$dir/ten-minutes-128k-joint.mp3"
[ -x "$cli" ] || { echo "decode_whole: build tarvacli first (cmake --build --preset native)" >&2; exit 1; }
mkdir -p "$dir"
if [ ! -f "$file" ]; then
  sox -R -n -r 44100 -c 2 "$dir/ten.wav" synth 600 pinknoise pinknoise \
    synth 600 sine amod 0.3 50 sine amod 0.2 50 \
    synth 600 sine mix 200-2000 sine mix 3000-300 gain -n -6
  lame --quiet -b 128 -m j "$dir/ten.wav" "$file"
  rm -f "$dir/ten.wav"
fi

# median_seconds COMMAND...: the median wall time of RUNS runs (after one
# warm-up), standard output thrown away.
median_seconds() {
  "$@" >/dev/null 2>&1
  local times=() i start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | awk '{ print $1 - $3 }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

ours=$(median_seconds "$cli" decode "$file")
generic=$(median_seconds mpg123 --cpu generic -q -s "$file")
simd=$(median_seconds mpg123 -q -s "$file")
printf 'tarvacli decode           %8.3f s\n' "$ours"
printf 'mpg123 --cpu generic      %8.3f s   ratio tarvacli/generic %.2f\n' "$generic" \
  "$(awk -v a="$ours" -v b="$generic" 'BEGIN { print a / b }')"
printf 'mpg123 (default)          %8.3f s   ratio tarvacli/default %.2f\n' "$simd" \
  "$(awk -v a="$ours" -v b="$simd" 'BEGIN { print a / b }')"
