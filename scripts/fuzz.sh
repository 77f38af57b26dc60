#!/usr/bin/env bash
# Builds the libFuzzer harnesses of the readers (fuzz/) with clang and runs each for a bounded
# time over a seed corpus made from the test fixtures and examples:
#   bash scripts/fuzz.sh [SECONDS_PER_HARNESS] [HARNESS ...]
# A crash leaves its input in build-fuzz/crashes/<harness>/ and ends the script with exit code 1;
# such an input becomes a fixture test.  Without clang the script says so and does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true
if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ not found; the fuzz harnesses are not run"
  exit 0
fi
# PELMAR_JOBS=N: as many processors counted as N (scripts/test.sh).
jobs=${PELMAR_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz.sh: PELMAR_JOBS must be a whole number of processors from 1 (it is '$jobs')" >&2
  exit 2
fi

# The fuzz tree at -O1 with line tables (as scripts/test.sh makes it, where the same tree also
# builds and runs the tests under the sanitizers).  A tree made here leaves out the tests and the
# window; a tree that has them keeps them.
options=()
[ -f build-fuzz/CMakeCache.txt ] || options=(-DPELMAR_BUILD_TESTS=OFF -DPELMAR_BUILD_GUI=OFF)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DPELMAR_BUILD_FUZZ=ON "${options[@]}" >/dev/null
harnesses=("$@")
[ ${#harnesses[@]} -eq 0 ] && harnesses=(mcs ms web text exp par stdmx settings calibration series_list task)
cmake --build build-fuzz -j $((2 * jobs)) --target "${harnesses[@]/%/_fuzz}"

seeds=build-fuzz/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/{exp,par,stdmx,settings,calibration,text,mcs,ms,web,series_list,task}
# seed KIND FILE...: the files, named by their folder and name.
seed() {
  local kind=$1
  shift
  for f in "$@"; do cp "$f" "$seeds/$kind/$(basename "$(dirname "$f")")-$(basename "$f")"; done
}
seed exp tests/fixtures/exp/*.exp tests/fixtures/compiler/*.exp examples/*.exp
seed par tests/fixtures/model/*.par tests/fixtures/compiler/*.par examples/*.par
seed stdmx resources/stdmx.qx tests/fixtures/compiler/three_kinds.qx
seed settings tests/fixtures/settings/*.ini
printf '   0.123456 0.000100\r\n  255.5000   0.1000\r\n' >"$seeds/calibration/values.cal"
# Whole tasks: two bytes of the parameter file's length (low byte first), the parameter file, the
# data file.
for par in examples/*.par tests/fixtures/compiler/*.par; do
  exp=${par%.par}.exp
  [ -f "$exp" ] || continue
  size=$(stat -c %s "$par")
  { printf "\\x$(printf %02x $((size & 255)))\\x$(printf %02x $((size >> 8)))"; cat "$par" "$exp"; } \
    >"$seeds/task/$(basename "$(dirname "$par")")-$(basename "$par" .par)"
done
# A series list: each path with its NUL and blanks to 512 characters.
for p in /d/a.exp /d/a.par /d/b.exp; do printf '%s\0%*s\r\n' "$p" $((511 - ${#p})) ''; done >"$seeds/series_list/two.srs"
# Text files: the first byte picks the kind (0 TXT, 1 WIS, 2 WS5, 3 DAT, 4 TXT member, 5 WIS member).
counts=$(for i in $(seq 1 64); do echo $((50000 - (i % 9) * 300)); done)
counts16=$(for i in $(seq 1 16); do echo $((50000 - (i % 9) * 300)); done)
for kind in 0 4; do { printf "\\x0$kind"; echo "$counts"; } >"$seeds/text/txt$kind"; done
for kind in 1 2 5; do
  { printf "\\x0$kind"; printf '<title>t</title>\r\n<comment>sample</comment>\r\n'; echo "$counts"; } \
    >"$seeds/text/wis$kind"
done
{ printf '\x03'; printf ' 4 block form\r\n'; echo "1 2 3 4 5 6 7 8"; } >"$seeds/text/dat_block"
{ printf '\x03'; printf 'header\r\n 3\r\n'; printf ' 1 -1.0 100\r\n 2 0.0 90\r\n 3 1.0 100\r\n'; } \
  >"$seeds/text/dat_header"
# Binary spectrometer files: little-endian MCS (256-byte header, channel count at byte 10, marker
# 0xAA at byte 62), WEB (six 72-byte lines, 10 integers with the count first, 10 reals with the
# offset third and the scale fourth, then the values) and MS (two-byte length of the companion
# ini text, the text, big-endian values).
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
be32() { printf "\\x$(printf %02x $((($1 >> 24) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $(($1 & 255)))"; }
{
  head -c 10 /dev/zero; printf '\x10\x00'; head -c 50 /dev/zero; printf '\xaa'
  printf '\x03det'; head -c 60 /dev/zero; printf '\x06sample'; head -c 121 /dev/zero
  for c in $counts16; do le32 "$c"; done
} >"$seeds/mcs/sixteen.mcs"
{
  for l in 1 2 3 4 5 6; do printf '%-72s' "line $l"; done
  le32 16; head -c 36 /dev/zero
  head -c 8 /dev/zero; le32 0; le32 1065353216; head -c 24 /dev/zero   # offset 0.0, scale 1.0
  for i in $(seq 1 16); do le32 1195593728; done                       # 50000.0
} >"$seeds/web/sixteen.b"
ini=$'comment=sample\r\nchannels=16\r\n'
{ printf "\\x$(printf %02x ${#ini})\\x00"; printf '%s' "$ini"; for c in $counts16 $counts16; do be32 "$c"; done; } \
  >"$seeds/ms/thirty-two.ms"

# The harnesses run side by side, as many at a time as there are processors, each for its own
# bounded time.
# fuzz NAME: runs one harness; a fault leaves its input in the harness's crashes/ folder.
fuzz() {
  local name=$1
  local corpus=build-fuzz/corpus/$name crashes=build-fuzz/crashes/$name
  mkdir -p "$corpus" "$crashes"
  if ! build-fuzz/fuzz/"${name}_fuzz" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$crashes/" "$corpus" "$seeds/$name" \
       >"build-fuzz/${name}.log" 2>&1; then
    echo "fuzz.sh: ${name}_fuzz found a fault; its input is in $crashes/ (log build-fuzz/${name}.log)"
    return 1
  fi
  echo "fuzz.sh: ${name}_fuzz ran ${seconds} s:" \
       "$(grep -E '^stat::number_of_executed_units' "build-fuzz/${name}.log" | tail -1 || true)"
}

status=0
running=0
for name in "${harnesses[@]}"; do
  fuzz "$name" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while ((running > 0)); do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
