#!/usr/bin/env bash
# How the real main window answers the user while it fits a series of 16 spectra of 2048 points
# with 10 components, offscreen (QT_QPA_PLATFORM=offscreen): after the third approximation a
# repaint is asked for, then STOP is pressed.  A click or a repaint waits at most for the pass of
# the message loop in progress, so each run gives the longest pass during the approximations, the
# time from the repaint request to the paint and from STOP to the run's end (every member's files
# written).  Every run works on fresh copies of the series in a folder of its own.
#
# Usage: bench/window_stop.sh [BUILD_DIR [RUNS]]
#   BUILD_DIR: a build with the benchmarks, the window and tools/make_examples (default build-bench)
#   RUNS: runs (default 5)
# Prints every run's figures, then the medians, the last line `series reaction: N ms` (the
# longest pass plus the paint: the longest a user waits for the window to answer).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
runs=${2:-5}
tool=$build/bench/window_fit
make_examples=$build/tools/make_examples
for t in "$tool" "$make_examples"; do
  [ -x "$t" ] || { echo "window_stop.sh: $t is not built (PELMAR_BUILD_BENCH=ON with the window)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/series16"
"$make_examples" --series16 "$work/series16"
longest=() repaint=() stop=() reaction=()
for run in $(seq 1 "$runs"); do
  rm -rf "$work/run" && mkdir -p "$work/run/config"
  cp "$work"/series16/* "$work/run/"
  members=()
  for s in $(seq -w 1 16); do members+=("$work/run/s$s.exp"); done
  read -r l r s < <(cd "$work/run" && HOME="$work/run" XDG_CONFIG_HOME="$work/run/config" QT_QPA_PLATFORM=offscreen \
                    "$tool" "${members[@]}" 2>"$work/stderr") || { cat "$work/stderr" >&2; exit 1; }
  echo "run $run: longest pass $l ms, repaint $r ms, STOP to the end $s ms"
  longest+=("$l") repaint+=("$r") stop+=("$s") reaction+=("$(awk -v a="$l" -v b="$r" 'BEGIN {print a + b}')")
done
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
echo "series longest pass: $(median "${longest[@]}") ms"
echo "series repaint: $(median "${repaint[@]}") ms"
echo "series STOP to the end: $(median "${stop[@]}") ms"
echo "series reaction: $(median "${reaction[@]}") ms"
