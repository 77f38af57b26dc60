#!/usr/bin/env bash
# Installs what is missing, builds Pelmar and runs it on the bundled example spectrum.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMAR_BUILD_TESTS=OFF >/dev/null
cmake --build build
./build/cli/pelmar-cli list examples/alpha-fe.exp
