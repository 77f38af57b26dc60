#!/usr/bin/env bash
# A fit in the real main window, offscreen (QT_QPA_PLATFORM=offscreen): the program starts with
# the α-iron example, Settings is accepted and Zero evaluated, then the Fitting button is pressed;
# each run prints the milliseconds from that press to the stop reason painted.  Every run works
# on fresh copies of the example in a folder and a settings folder of its own.
#
# Usage: bench/window_fit.sh [BUILD_DIR [RUNS]]
#   BUILD_DIR: a build with the benchmarks and the window (default build-bench)
#   RUNS: runs (default 11)
# Prints every run's figure, then as its last line `window fit: N ms` (the median).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
runs=${2:-11}
tool=$build/bench/window_fit
[ -x "$tool" ] || { echo "window_fit.sh: $tool is not built (PELMAR_BUILD_BENCH=ON with the window)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
figures=()
for run in $(seq 1 "$runs"); do
  rm -rf "$work/run" && mkdir -p "$work/run/config"
  cp "$root/examples/alpha-fe.exp" "$root/examples/alpha-fe.par" "$work/run/"
  figure=$(cd "$work/run" && HOME="$work/run" XDG_CONFIG_HOME="$work/run/config" QT_QPA_PLATFORM=offscreen \
           "$tool" "$work/run/alpha-fe.exp" 2>"$work/stderr") || { cat "$work/stderr" >&2; exit 1; }
  echo "run $run: $figure ms"
  figures+=("$figure")
done
median=$(printf '%s\n' "${figures[@]}" | sort -n |
         awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}')
echo "window fit: $median ms"
