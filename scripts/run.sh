#!/usr/bin/env bash
# Installs what is missing, builds Pelmar and runs it on the bundled example spectrum: the window
# when a display is there, else the command-line driver.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMAR_BUILD_TESTS=OFF >/dev/null
cmake --build build
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # The window, with the example's data file on its command line.
  ./build/app/pelmar "$PWD/examples/alpha-fe.exp"
else
  ./build/cli/pelmar-cli list examples/alpha-fe.exp
fi
