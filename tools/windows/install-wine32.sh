#!/usr/bin/env bash
# wine's 32-bit half (Debian package wine32:i386), which runs the 32-bit
# DLL's tests. It needs Debian's i386 multiarch, enabled here when missing.
# Install it before a wine prefix is first made: prefixes made without it
# are remade by wine-run.sh.
set -euo pipefail
status=$(dpkg-query -W -f='${Status}' wine32:i386 2> /dev/null || true)
[[ "$status" == "install ok installed" ]] && exit 0

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  if [[ $(id -u) -ne 0 ]]; then
    echo "The 32-bit Windows tests need wine32 from Debian's i386 multiarch. Install it with:" >&2
    echo "  sudo dpkg --add-architecture i386 && sudo apt-get update && sudo apt-get install -y wine32:i386" >&2
    exit 1
  fi
  echo "Enabling Debian's i386 multiarch for wine32"
  dpkg --add-architecture i386
fi
exec "$(dirname "$0")/../install-deps.sh" wine32:i386
