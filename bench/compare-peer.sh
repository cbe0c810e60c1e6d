#!/bin/sh
# Times XAVO beside the Linux Studio Plugins parametric equaliser x16 stereo,
# both with ten active filters of non-zero gain, interleaved in one
# `xavo-host bench` run: 512-frame blocks of stereo noise at 44.1 kHz.
#
#   bench/compare-peer.sh [BUILD_DIR] [extra xavo-host bench options...]
#
# XAVO: every band at +6 / -6 dB alternately (Gain 0.65 / 0.35), Width 0.5
# (Q 0.5), the default frequencies. The peer: filter 0 a low shelf, 1..8
# bells, 9 a high shelf (its other six off), gains +6 / -6 dB alternately,
# Q 0.5, its default frequencies. The peer's parameter names and value
# mappings are those its own interface reports (`xavo-host info PEER`).
set -eu

BUILD=${1:-build}
[ $# -gt 0 ] && shift

if ! dpkg -s lsp-plugins-vst >/dev/null 2>&1; then
    if [ "$(id -u)" = 0 ]; then
        apt-get install -y lsp-plugins-vst >/dev/null
    else
        echo "compare-peer: lsp-plugins-vst is not installed; run as root or: sudo apt-get install lsp-plugins-vst" >&2
        exit 1
    fi
fi
PEER=$(dpkg -L lsp-plugins-vst | grep '/para-equalizer-x16-stereo\.so$' | head -n 1)
if [ -z "$PEER" ]; then
    echo "compare-peer: para-equalizer-x16-stereo.so is not in lsp-plugins-vst" >&2
    exit 1
fi
for f in "$BUILD/xavo-host" "$BUILD/xavo.so"; do
    if [ ! -e "$f" ]; then
        echo "compare-peer: $f is missing; build first (make build BUILD=$BUILD)" >&2
        exit 1
    fi
done

OURS=""
for b in 1 2 3 4 5 6 7 8 9 10; do
    if [ $((b % 2)) = 1 ]; then g=0.65; else g=0.35; fi
    OURS="$OURS --set Gain$b=$g"
done

# ft: 0.15 Bell, 0.4 Hi-shelf, 0.65 Lo-shelf; g: 0.5 is 0 dB, 0.5833 +6 dB,
# 0.4167 -6 dB; q: 0.005 is Q 0.5.
THEIRS=""
for k in 0 1 2 3 4 5 6 7 8 9; do
    case $k in
        0) type=0.65 ;;
        9) type=0.4 ;;
        *) type=0.15 ;;
    esac
    if [ $((k % 2)) = 0 ]; then g=0.5833; else g=0.4167; fi
    THEIRS="$THEIRS --vs-set ft_$k=$type --vs-set g_$k=$g --vs-set q_$k=0.005"
done

echo "CPU: $(grep -m 1 'model name' /proc/cpuinfo | sed 's/.*: //')"
# shellcheck disable=SC2086
exec "$BUILD/xavo-host" bench "$BUILD/xavo.so" $OURS --vs "$PEER" $THEIRS "$@"
