# shellcheck shell=bash disable=SC2154 # check, build and plugins are the sourcing check's
# What XAVO's checks in Debian's Ardour 7 share (tests/vst3plugin/ardour and
# tests/lv2/ardour): their failures and messages, the temporary folder
# everything Ardour writes goes into and the user's own folders found as
# they were, the session's steps (tests/vst3plugin/ardour/session.lua), the
# demo input after a lead-in of silence, the reference through the VST 2
# module and the comparisons with it (tests/vst3plugin/ardour/audio.py).
#
# A check sources this file after setting
#   check    its name in its messages, e.g. "check-ardour (LV2)"
#   build    the build folder
#   plugins  the user's folder of the format's plug-ins, e.g. .lv2
# and then has ardour (the folder of session.lua, audio.py and the export
# preset), module, host_tool, preset_id and lead_seconds.

ardour=$(cd "$(dirname "${BASH_SOURCE[0]}")/../vst3plugin/ardour" && pwd)
module=$build/xavo.so
host_tool=$build/xavo-host
# The ID of the export preset (float-wav.preset): 32-bit float WAV, no dither, no normalising.
preset_id=58415641-0001-4c3e-8a1d-636865636b00
lead_seconds=1.5

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# A step the rest depends on failed: nothing further can be checked.
die() {
  echo "FAIL: $*" >&2
  echo "$check: stopped" >&2
  exit 1
}
need() { [[ -e "$1" ]] || {
  echo "$check: $1 is missing ($2)" >&2
  exit 1
}; }

# The user's own Ardour and plug-in folders, to be found as they were.
user_home=${HOME:-/nonexistent}
home_listing() {
  for dir in "$user_home/$plugins" "$user_home/.config/ardour7" "$user_home/.cache/ardour7"; do
    [[ -e "$dir" ]] && find "$dir" -printf '%p %s %T@\n'
  done | LC_ALL=C sort
}

# ardour_folder NAME: the user's folders listed, then $work, a new
# temporary folder named after NAME, for everything Ardour writes: HOME and
# the XDG folders point into it, Ardour's configuration there shows its
# dummy back end and the export preset is in place. The check removes it.
ardour_folder() {
  home_before=$(home_listing)
  # Without it HOME and the XDG folders would be /home, /config, ... and
  # everything would be written into the root folder.
  work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX") || die "no temporary folder in ${TMPDIR:-/tmp}"
  export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data
  mkdir -p "$HOME" "$XDG_CONFIG_HOME/ardour7/export" "$XDG_CACHE_HOME"
  # Ardour hides its dummy audio back end unless told otherwise.
  cat > "$XDG_CONFIG_HOME/ardour7/config" << 'XML'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
</Ardour>
XML
  cp "$ardour/float-wav.preset" "$XDG_CONFIG_HOME/ardour7/export/"
}

# session SCRIPT STEP ARGS...: one step of a session script; its own lines
# are shown, and the whole log when the step fails.
session() {
  local script=$1 log=$work/lua-$2.log
  shift
  if ! timeout 300 ardour7-lua "$script" "$@" > "$log" 2>&1; then
    cat "$log" >&2
    die "the Ardour session's step '$1' failed"
  fi
  sed -n 's/^xavo-check: /  /p' "$log"
}

# A new session at 44.1 kHz, $dir, whose track's region is the demo input
# after the lead-in: $frames frames in all, $lead of them the lead-in's;
# $audio is the session's folder of sound files.
new_session() {
  "$host_tool" generate-demo "$work/demo.wav" --noise-seconds 2 --sweep-seconds 2 > /dev/null ||
    die "xavo-host generate-demo failed"
  # Whole 8192-frame blocks: every block Ardour and xavo-host process is even,
  # so the denormal guard falls on the same frames in both.
  frames=$(python3 "$ardour/audio.py" pad "$work/demo.wav" "$work/input.wav" "$lead_seconds" 8192) || die "padding failed"
  lead=$(python3 -c "print(round($lead_seconds * 44100))")
  dir=$work/session
  audio=$dir/interchange/session/audiofiles
  session "$ardour/session.lua" create "$dir" 44100 "$frames"
  # The input's two channels into the region's sources, as an import would
  # have put them there; Ardour redraws its peak files from them.
  python3 "$ardour/audio.py" split "$work/input.wav" "$audio/Input%L.wav" "$audio/Input%R.wav" ||
    die "the input did not go into the session"
  rm -f "$dir"/peaks/*.peak
}

# reference --set INDEX=VALUE...: the reference, `xavo-host process` through
# the VST 2 module on the input with that setting, as 32-bit float WAV.
reference() {
  "$host_tool" process "$module" "$work/input.wav" "$work/reference.wav" --format float "$@" > /dev/null ||
    die "xavo-host process failed"
}

# compare_bounce BUNDLE: the track bounced through BUNDLE against the
# reference, bit for bit from the end of the lead-in.
compare_bounce() {
  echo "  the track's bounce against xavo-host process $module, the session's setting:"
  python3 "$ardour/audio.py" compare "$work/reference.wav" "$lead" "$audio/Processed%L.wav" "$audio/Processed%R.wav" |
    sed 's/^/    /'
  [[ ${PIPESTATUS[0]} -eq 0 ]] || fail "the bounce through $1 differs from xavo-host's output"
}

# The session saved, loaded again as reloaded.ardour and its master bus
# exported into $work/export.
reload_session() {
  mkdir -p "$work/export"
  session "$ardour/session.lua" reload "$dir" "$frames" "$work/export" "$preset_id"
}

# The export after the reload against the same reference.
compare_export() {
  echo "  the master bus exported after the reload against the same reference:"
  python3 "$ardour/audio.py" compare "$work/reference.wav" "$lead" "$work/export/xavo.wav" | sed 's/^/    /'
  [[ ${PIPESTATUS[0]} -eq 0 ]] || fail "the reloaded session's export differs from xavo-host's output"
}

# finish VERDICT: the user's folders checked, then the failures counted, or
# VERDICT when there were none.
finish() {
  home_after=$(HOME=$user_home home_listing)
  [[ "$home_after" == "$home_before" ]] || fail "Ardour changed the user's folders: $(diff <(echo "$home_before") <(echo "$home_after") | tr '\n' ' ')"
  if [[ $failures -ne 0 ]]; then
    echo "$check: $failures failure(s)" >&2
    exit 1
  fi
  echo "$check: $1"
}
