#!/usr/bin/env bash
# Installs what is missing, builds Pelmar with warnings as errors, and runs every test: once in a
# plain build (gcc) and once under AddressSanitizer and UndefinedBehaviorSanitizer (clang); then
# every fuzz harness of the readers for 20 seconds (scripts/fuzz.sh).
#
# The sanitizer build is also the fuzz build: every library is compiled once with the fuzzer's
# coverage and both sanitizers, and serves the tests and the fuzz harnesses alike.  It is built at
# -O1, which keeps every sanitizer check and assert() and runs the fuzzers far faster than -O0,
# with line tables only so that a report still names file and line; the tests' own sources
# at -O0 without the fuzzer's coverage.  The plain build carries no debug information (nobody
# debugs it, and it compiles faster without) and builds the tests' own sources at -O0 too: they
# compile in half the time of -O1, and the system's code they call keeps -O2.
set -euo pipefail
cd "$(dirname "$0")/.."
# PELMAR_JOBS=N counts N processors in place of the machine's own (for a machine shared with other
# work); the builds, the tests and the fuzz harnesses take their numbers of jobs from it.
jobs=${PELMAR_JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "test.sh: PELMAR_JOBS must be a whole number of processors from 1 (it is '$jobs')" >&2
  exit 2
fi
# PELMAR_SHUFFLE_SEED=N (1 to 99999) repeats the order of the shuffled test runs of seed N; without
# it every run draws a seed of its own.
seed=${PELMAR_SHUFFLE_SEED:-$(((RANDOM * 32768 + RANDOM) % 99999 + 1))}
if ! [[ $seed =~ ^[1-9][0-9]*$ ]] || ((seed > 99999)); then
  echo "test.sh: PELMAR_SHUFFLE_SEED must be a whole number from 1 to 99999 (it is '$seed')" >&2
  exit 2
fi
bash scripts/install-deps.sh
# A compiler waits on memory about as much as it computes: twice as many compile jobs as
# processors keep the processors busy.
build_jobs=$((2 * jobs))

# run_tests TREE [CTEST OPTION...]: every test of the tree, started with an empty home and an
# empty temporary folder of their own, and then a failure when the run left anything in the
# source tree, in that home or in that temporary folder.  Twice as many tests as processors run
# at a time: the window tests spend much of their time waiting.
run_tests() {
  local tree=$1 state=$PWD/$1/leftovers
  shift
  bash scripts/check_leftovers.sh start "$state"
  env -u XDG_CONFIG_HOME HOME="$state/home" TMPDIR="$state/tmp" GTEST_RANDOM_SEED="$seed" \
    ctest --test-dir "$tree" --output-on-failure --no-tests=error -j $((2 * jobs)) "$@"
  bash scripts/check_leftovers.sh check "$state"
}

# Includes between folders follow the dependency order; the lines the last commit changed follow
# .clang-format.
bash scripts/check_dependencies.sh
bash scripts/check_format.sh

bash scripts/configure.sh
cmake --build build -j "$build_jobs"
# Each test executable also runs whole once with its tests in an order of their own, which shows a
# test that depends on what another one left behind; every run takes a new order from the seed
# printed here.
echo "test.sh: the shuffled runs order the tests by seed $seed (PELMAR_SHUFFLE_SEED=$seed repeats it)"
run_tests build

# clang's warnings are errors too: it sees some that gcc does not (a lambda capture nobody needs).
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DPELMAR_TEST_OPTIMIZATION=-O0 -DPELMAR_WERROR=ON \
      -DPELMAR_BUILD_FUZZ=ON -DPELMAR_BUILD_TESTS=ON -DPELMAR_BUILD_GUI=ON -DPELMAR_PRECOMPILE_HEADERS=ON >/dev/null
cmake --build build-fuzz -j "$build_jobs"
# Under the sanitizers every test runs once, suite by suite; the plain tree's shuffled run of each
# executable has already shown that no test depends on what another one left behind.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_tests build-fuzz --exclude-regex '[.]Shuffled$'

bash scripts/fuzz.sh 20
