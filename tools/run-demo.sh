#!/usr/bin/env bash
# The demo behind `make demo`: makes a test signal, equalises it through the
# built plug-in with a musical setting and, when the plug-in has an editor,
# photographs the editor showing that setting.
set -euo pipefail
BUILD=${1:-build}
HOST=$BUILD/xavo-host
MODULE=$BUILD/xavo.so
OUT=demo

# Band 1 low shelf +6 dB at 100 Hz (Q 0.71), band 5 -5 dB at 400 Hz (Q 1),
# band 8 +4 dB at 3.5 kHz (Q 1), output -2 dB. Values are normalised:
# gain (dB/40 + 0.5), frequency log(f/32)/log(656.25), width from Q.
SETTING=(--set Gain1=0.65 --set Freq1=0.1757 --set Width1=0.555
         --set Gain5=0.375 --set Freq5=0.3894 --set Width5=0.6124
         --set Gain8=0.6 --set Freq8=0.7238 --set Width8=0.6124
         --set Outgain=0.4209)

mkdir -p "$OUT"
echo "== The plug-in, as a host sees it"
"$HOST" info "$MODULE" | sed -n '2,13p'
echo
echo "== The demo input: pink noise, then a sine sweep"
"$HOST" generate-demo "$OUT/input.wav"
echo
echo "== Equalising: low shelf +6 dB at 100 Hz, -5 dB at 400 Hz, +4 dB at 3.5 kHz, output -2 dB"
"$HOST" process "$MODULE" "$OUT/input.wav" "$OUT/output.wav" "${SETTING[@]}"

if "$HOST" info "$MODULE" | grep -q effFlagsHasEditor; then
  echo
  echo "== The editor with that setting"
  if [[ -n "${DISPLAY:-}" ]]; then
    "$HOST" editor "$MODULE" "${SETTING[@]}" --screenshot "$OUT/editor.png"
  else
    xvfb-run -a "$HOST" editor "$MODULE" "${SETTING[@]}" --screenshot "$OUT/editor.png"
  fi
fi

echo
echo "== Files"
for file in "$OUT"/input.wav "$OUT"/output.wav "$OUT"/editor.png; do
  [[ -f "$file" ]] && echo "  $(realpath "$file")"
done
echo "Listen to input.wav and output.wav side by side: fuller lows, a less boxy"
echo "middle and more presence. 'make install' copies xavo.so to ~/.vst for your host."
