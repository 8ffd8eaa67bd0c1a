#!/bin/bash
# Makes the small sound files the audio tests load, with sox and oggenc from
# Debian. Tones are 440 Hz at half scale, 8000 frames per second, so the
# frame counts are round: 2000 for the mono files, 1000 for the stereo ones,
# whose right channel is silent (so a test can tell left from right).
# Run from anywhere; the files land next to this script.
set -euo pipefail
cd "$(dirname "$0")"

tone() { sox -R -D -n -r 8000 -c 1 "$@" synth 0.25 sine 440 vol 0.5; }
stereo() { sox -R -D -n -r 8000 -c 2 "$@" synth 0.125 sine 440 vol 0.5 remix 1 0; }

tone -b 16 -e signed-integer mono16.wav
tone -b 8 -e unsigned-integer mono8.wav
stereo -b 16 -e signed-integer stereo16.wav
stereo -b 8 -e unsigned-integer stereo8.wav
# Float samples: the format chunk says compression 3.
tone -b 32 -e floating-point float.wav
oggenc -Q --serial 1 -q 2 -o tone.ogg mono16.wav

# A LIST chunk between the format chunk and the data chunk, as many editors
# write one.
python3 - <<'PY'
import struct
src = open("mono16.wav", "rb").read()
at = src.index(b"data")
text = b"INFOICMT" + struct.pack("<I", 10) + b"for tests\0"
chunk = b"LIST" + struct.pack("<I", len(text)) + text
out = src[:at] + chunk + src[at:]
out = out[:4] + struct.pack("<I", len(out) - 8) + out[8:]
open("list_chunk.wav", "wb").write(out)
PY
