#!/usr/bin/env bash
# Configures build/, the one build folder of scripts/run.sh and scripts/test.sh: both build the
# same configuration there, so running one after the other rebuilds only what changed.  Warnings
# are errors; the tests' own sources are built at -O0 (see scripts/test.sh), the system's code at
# -O2 without debug information.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
      -DPELMAR_WERROR=ON -DPELMAR_BUILD_TESTS=ON -DPELMAR_PRECOMPILE_HEADERS=ON -DPELMAR_TEST_OPTIMIZATION=-O0 >/dev/null
