#!/usr/bin/env bash
# XAVO's LV2 bundle in a real host, Debian's Ardour 7, without a display:
#  (a) Ardour's plug-in list holds urn:norq:xavo once, the build's;
#  (b) a headless session plays a known file (the demo input, after a lead-in
#      of silence) through XAVO with the demo setting, set in Ardour in real
#      units (the controls' own); the track's bounce must equal `xavo-host
#      process` through the VST 2 module on the same file with the normalised
#      values those stand for, bit for bit from the end of the lead-in;
#  (c) the session saved and loaded again holds the same control values, and
#      its master bus exported as 32-bit float WAV (no dither, no
#      normalising) equals the same reference, bit for bit from the end of
#      the lead-in.
# The session is made, loaded again and exported by the VST 3 check's own
# steps (tests/vst3plugin/ardour/session.lua), and its audio compared by
# that check's audio.py, both through what the two checks share
# (tests/support/ardour-session.sh); in the lead-in, as there, the samples
# (all below 1e-9) are only counted.
#
# Everything Ardour writes goes into a temporary folder (HOME and the XDG
# folders point there; LV2_PATH points at the build's folder of bundles),
# which is removed at the end; the user's ~/.lv2, ~/.config/ardour7 and
# ~/.cache/ardour7 are checked to be as they were.
#
# Usage: check-ardour.sh BUILD_DIR
set -uo pipefail

[[ $# -eq 1 ]] || {
  echo "usage: check-ardour.sh BUILD_DIR" >&2
  exit 2
}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
check="check-ardour (LV2)"
plugins=.lv2
# shellcheck source-path=SCRIPTDIR source=../../support/ardour-session.sh
source "$here/../../support/ardour-session.sh"
bundles=$build/lv2-bundles

need "$bundles/xavo.lv2/xavo_dsp.so" "make build"
need "$module" "make build"
need "$host_tool" "make build"
command -v ardour7-lua > /dev/null || need /usr/bin/ardour7-lua "Debian's ardour package: make check-ardour installs it"

ardour_folder xavo-check-ardour-lv2
trap '[[ -n "${XAVO_KEEP:-}" ]] || rm -rf "$work"' EXIT
# The build's bundle alone (and LV2's own descriptions), not one installed.
export LV2_PATH=$bundles:/usr/lib/lv2

# The control values of XAVO saved in SESSION, as SYMBOL=VALUE lines.
saved_controls() {
  python3 - "$1" << 'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
ports = re.findall(r'<Port symbol="([a-z0-9_]+)" value="([^"]*)"', text)
if not ports:
    sys.exit("no XAVO control values in %s" % sys.argv[1])
for symbol, value in ports:
    print("%s=%s" % (symbol, value))
PY
}

echo "== (a)+(b) a headless session plays the demo input through XAVO (LV2)"
new_session
# The demo setting in the controls' units, by name and by symbol.
names=("Band 1 Gain=6" "Band 1 Freq=100" "Band 1 Q=0.7071" "Band 5 Gain=-5" "Band 5 Freq=400" "Band 5 Q=1"
  "Band 8 Gain=4" "Band 8 Freq=3500" "Band 8 Q=1" "Output=-2")
symbols=(gain1=6 freq1=100 q1=0.7071 gain5=-5 freq5=400 q5=1 gain8=4 freq8=3500 q8=1 output=-2)
session "$here/session.lua" process "$dir" "$frames" "$bundles/xavo.lv2" "${names[@]}"
saved=$(saved_controls "$dir/check.ardour") || die "no XAVO controls in the saved session"
for pair in "${symbols[@]}"; do
  got=$(grep "^${pair%%=*}=" <<< "$saved" | cut -d= -f2)
  python3 -c "import sys; sys.exit(abs(float('${got:-nan}') - ${pair#*=}) > 1e-4)" ||
    fail "control ${pair%%=*} is saved as ${got:-nothing}, not ${pair#*=}"
done
# The reference: the VST 2 module with the normalised values the saved
# controls that were set stand for; the others are at their defaults, which
# give the effect's own (a fresh VST 2 effect's) to the bit.
sets=()
set_saved=()
for pair in "${symbols[@]}"; do set_saved+=("$(grep "^${pair%%=*}=" <<< "$saved")"); done
mapfile -t normalised < <(python3 "$here/values.py" "${set_saved[@]}") || die "the saved values have no normalised values"
for pair in "${normalised[@]}"; do sets+=(--set "$pair"); done
reference "${sets[@]}"
compare_bounce xavo.lv2

echo "== (c) the session saved, loaded again and exported"
reload_session
reloaded=$(saved_controls "$dir/reloaded.ardour") || die "no XAVO controls in the reloaded session"
if [[ "$reloaded" == "$saved" ]]; then
  echo "  the reloaded session holds the same $(wc -l <<< "$saved") control values"
else
  fail "the setting did not come back: $(diff <(echo "$saved") <(echo "$reloaded") | tr '\n' ' ')"
fi
compare_export
finish "Ardour 7 plays and exports xavo.lv2 as xavo.so sounds, and keeps its setting"
