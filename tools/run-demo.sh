#!/usr/bin/env bash
# The demo behind `make demo`: makes a test signal, equalises it through the
# built plug-in with a musical setting and, when the plug-in has an editor,
# photographs the editor showing that setting.
set -euo pipefail
BUILD=${1:-build}
HOST=$BUILD/xavo-host
MODULE=$BUILD/xavo.so
OUT=demo

# Band 1 (low shelf) +6 dB at 100 Hz, Q 0.7071 (1/√2); band 5 -5 dB at 400 Hz, Q 1;
# band 8 +4 dB at 3.5 kHz, Q 1; output -2 dB. The other bands stay at 0 dB.
# The tool reads XAVO's values in its units (a Q after the letter Q).
SETTING=(--set Gain1=+6dB --set Freq1=100Hz --set Width1=Q0.7071
         --set Gain5=-5dB --set Freq5=400Hz --set Width5=Q1
         --set Gain8=+4dB --set Freq8=3.5kHz --set Width8=Q1
         --set Outgain=-2dB)

mkdir -p "$OUT"
echo "== The plug-in, as a host sees it"
"$HOST" info "$MODULE" | sed -n '2,13p'
echo
echo "== The demo input: pink noise, then a sine sweep"
"$HOST" generate-demo "$OUT/input.wav"
echo
echo "== Equalising: low shelf +6 dB at 100 Hz (Q 0.707), -5 dB at 400 Hz and +4 dB at 3.5 kHz (Q 1), output -2 dB"
echo "   ${SETTING[*]}" | sed 's/--set //g'
"$HOST" process "$MODULE" "$OUT/input.wav" "$OUT/output.wav" "${SETTING[@]}"

if "$HOST" info "$MODULE" | grep -q effFlagsHasEditor; then
  echo
  echo "== The editor with that setting"
  shot=("$HOST" editor "$MODULE" "${SETTING[@]}" --screenshot "$OUT/editor.png")
  # Without a display, or with one that cannot be used (DISPLAY left over
  # from a session that is gone), a virtual one.
  if [[ -z "${DISPLAY:-}" ]]; then
    xvfb-run -a "${shot[@]}"
  else
    errors=$(mktemp)
    if ! "${shot[@]}" 2> "$errors"; then
      cat "$errors" >&2
      echo "The editor could not be shown on DISPLAY=$DISPLAY; photographing it on a virtual display instead"
      xvfb-run -a "${shot[@]}"
    fi
    rm -f "$errors"
  fi
fi

echo
echo "== Files"
for file in "$OUT"/input.wav "$OUT"/output.wav "$OUT"/editor.png; do
  [[ -f "$file" ]] && echo "  $(realpath "$file")"
done
echo "Listen to input.wav and output.wav side by side: fuller lows, a less boxy"
echo "middle and more presence. 'make install' puts xavo.so, XAVO.vst3 and xavo.lv2"
echo "where your hosts find them (README.md, \"Installing on Linux\")."
