#!/usr/bin/env bash
# Installs what is missing, builds Pelmar with warnings as errors, and runs every test: once in a
# plain build and once under AddressSanitizer and UndefinedBehaviorSanitizer; then every fuzz
# harness of the readers for 20 seconds (scripts/fuzz.sh, when clang is there).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

# Includes between folders follow the dependency order.
bash scripts/check_dependencies.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMAR_WERROR=ON \
      -DPELMAR_BUILD_TESTS=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELMAR_WERROR=ON \
      -DPELMAR_SANITIZE=ON -DPELMAR_BUILD_TESTS=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j "$jobs"

bash scripts/fuzz.sh 20
