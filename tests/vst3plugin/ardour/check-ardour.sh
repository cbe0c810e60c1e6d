#!/usr/bin/env bash
# XAVO's VST 3 bundle in a real host, Debian's Ardour 7, without a display:
#  (a) Ardour's VST 3 scanner reads the bundle: name, vendor, category,
#      two inputs and two outputs;
#  (b) a headless session plays a known file (the demo input, after a lead-in
#      of silence) through XAVO with the demo setting, set in Ardour in real
#      units; the track's bounce must equal `xavo-host process` through the
#      VST 2 module on the same file and setting, bit for bit from the end of
#      the lead-in;
#  (c) the session saved and loaded again holds the same setting, and its
#      master bus exported as 32-bit float WAV (no dither, no normalising)
#      equals the same reference, bit for bit from the end of the lead-in.
# In the lead-in the output gain's smoothing and the filters' denormal
# guard run from wherever the host's earlier calls left them, so there the
# samples (all below 1e-9) are only counted.
#
# Everything Ardour writes goes into a temporary folder (HOME and the XDG
# folders point there; VST3_PATH points at the build), which is removed at
# the end; the user's ~/.vst3, ~/.config/ardour7 and ~/.cache/ardour7 are
# checked to be as they were. The folder, the session's steps, the input,
# the reference and the comparisons are tests/support/ardour-session.sh,
# which the LV2 check shares.
#
# Usage: check-ardour.sh BUILD_DIR
set -uo pipefail

[[ $# -eq 1 ]] || {
  echo "usage: check-ardour.sh BUILD_DIR" >&2
  exit 2
}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
check="check-ardour"
plugins=.vst3
# shellcheck source-path=SCRIPTDIR source=../../support/ardour-session.sh
source "$here/../../support/ardour-session.sh"
bundle=$build/XAVO.vst3
scanner=/usr/lib/ardour7/ardour-vst3-scanner
float_format="/usr/share/ardour7/export/BWAV 32float Export.format"

need "$bundle/Contents/x86_64-linux/XAVO.so" "make build"
need "$module" "make build"
need "$host_tool" "make build"
need "$scanner" "Debian's ardour package: make check-ardour installs it"
need "$float_format" "Debian's ardour package"
command -v ardour7-lua > /dev/null || need /usr/bin/ardour7-lua "Debian's ardour package"
# The export's format, as this check relies on it.
for option in 'name="sample-format" value="SF_Float"' 'name="dithering" value="D_None"' '<Normalize enabled="false"'; do
  grep -qF "$option" "$float_format" || fail "$float_format no longer has $option"
done

ardour_folder xavo-check-ardour
trap 'rm -rf "$work"' EXIT
export VST3_PATH=$build

echo "== (a) Ardour's VST 3 scanner on $bundle"
# Ardour takes the scanner's record only when it is from a later second
# than the binary: a bundle just built waits out its second.
binary_time=$(stat -c %Y "$bundle/Contents/x86_64-linux/XAVO.so")
while [[ $(date +%s) -le $binary_time ]]; do sleep 0.2; done
if ! LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f "$bundle" > "$work/scan.log" 2>&1; then
  cat "$work/scan.log" >&2
  fail "the scanner failed on $bundle"
fi
info=$(cat "$XDG_CACHE_HOME"/ardour7/vst/*.v3i 2> /dev/null | grep '<VST3Info ')
echo "  $info" | sed 's/^ *//; s/^/  /'
for field in 'uid="88045AC43387491FABDEE8D05300A7F6"' 'name="XAVO"' 'vendor="Norq"' 'category="Fx|EQ"' \
  'n_inputs="2"' 'n_outputs="2"' 'n_aux_inputs="0"' 'n_aux_outputs="0"' 'n_midi_inputs="0"'; do
  grep -qF "$field" <<< "$info" || fail "the scanner does not report $field"
done

echo "== (b) a headless session plays the demo input through XAVO"
new_session
settings=("Band 1 Gain=6" "Band 1 Freq=100" "Band 1 Q=0.7071" "Band 5 Gain=-5" "Band 5 Freq=400" "Band 5 Q=1"
  "Band 8 Gain=4" "Band 8 Freq=3500" "Band 8 Q=1" "Output=-2")
# The normalised values those are (the README's table of common values).
expected=("0=0.65" "2=0.1757" "1=0.555" "12=0.375" "14=0.3894" "13=0.6124" "21=0.6" "23=0.7238" "22=0.6124" "32=0.4209")
session "$here/session.lua" process "$dir" "$frames" "$bundle" "${settings[@]}"
state=$(python3 "$here/audio.py" state "$dir/check.ardour") || die "no XAVO state in the saved session"
for pair in "${expected[@]}"; do
  got=$(grep "^${pair%%=*}=" <<< "$state" | cut -d= -f2)
  python3 -c "import sys; sys.exit(abs(float('${got:-nan}') - ${pair#*=}) > 1e-4)" ||
    fail "parameter ${pair%%=*} is ${got:-missing}, not ${pair#*=}"
done
# Bypass (44) is the VST 3 build's alone, and off.
[[ $(grep '^44=' <<< "$state") == 44=0 ]] || fail "the session is bypassed: $(grep '^44=' <<< "$state")"
sets=()
while IFS= read -r pair; do [[ $pair == 44=* ]] || sets+=(--set "$pair"); done <<< "$state"
reference "${sets[@]}"
compare_bounce XAVO.vst3

echo "== (c) the session saved, loaded again and exported"
reload_session
reloaded=$(python3 "$here/audio.py" state "$dir/reloaded.ardour") || die "no XAVO state in the reloaded session"
if [[ "$reloaded" == "$state" ]]; then
  echo "  the reloaded session holds the same 42 values, bit for bit"
else
  fail "the setting did not come back: $(diff <(echo "$state") <(echo "$reloaded") | tr '\n' ' ')"
fi
compare_export
finish "Ardour 7 scans XAVO.vst3, plays and exports it as xavo.so sounds, and keeps its setting"
