#!/usr/bin/env bash
# Runs the same tool natively and under wine, each writing its raw output to
# a file named after it (appended as the last argument), and demands the two
# files be equal byte for byte.
#
# Usage: compare_outputs.sh WORKDIR NAME WINE_RUN PREFIX NATIVE_TOOL [ARGS...] -- WINDOWS_TOOL.exe [ARGS...]
set -uo pipefail
workdir=$1 name=$2 wine_run=$3 prefix=$4
shift 4
native=()
while [[ $# -gt 0 && "$1" != "--" ]]; do native+=("$1"); shift; done
[[ $# -gt 0 ]] && shift
windows=("$@")
if [[ ${#native[@]} -eq 0 || ${#windows[@]} -eq 0 ]]; then
  echo "usage: compare_outputs.sh WORKDIR NAME WINE_RUN PREFIX NATIVE_TOOL [ARGS...] -- WINDOWS_TOOL.exe [ARGS...]" >&2
  exit 2
fi

mkdir -p "$workdir"
linux_out=$workdir/$name-linux.raw
windows_out=$workdir/$name-windows.raw
rm -f "$linux_out" "$windows_out"

"${native[@]}" "$linux_out" || { echo "compare_outputs: the native run failed" >&2; exit 1; }
"$wine_run" "$prefix" "$workdir/$name-wine.log" "${windows[@]}" "$windows_out" ||
  { echo "compare_outputs: the run under wine failed" >&2; exit 1; }

if cmp -s "$linux_out" "$windows_out"; then
  echo "compare_outputs: $name: $(stat -c %s "$linux_out") bytes, identical on Linux and Windows"
  exit 0
fi
echo "compare_outputs: $name differs between Linux and Windows:" >&2
cmp "$linux_out" "$windows_out" | head -n 1 >&2
differing=$(cmp -l "$linux_out" "$windows_out" 2> /dev/null | wc -l)
echo "compare_outputs: $differing differing bytes (files kept in $workdir)" >&2
exit 1
