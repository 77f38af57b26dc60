#!/usr/bin/env bash
# Installs what is missing, builds Pelmar and fits the alpha-iron example with the command-line
# driver, printing the hyperfine field with its error; with a display it then opens the window on
# the fitted example.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The build folder of the test command, in its configuration; only the two programs are built.
bash scripts/configure.sh
cmake --build build --target pelmar-cli pelmar
# The fit rewrites the parameter file, so it works on a copy of the example.
work=build/example-fit
rm -rf "$work"
mkdir -p "$work"
cp examples/alpha-fe.exp examples/alpha-fe.par "$work/"
./build/cli/pelmar-cli fit "$work/alpha-fe.par" | tee "$work/fit.log"
echo
grep "hyperfine field" "$work/fit.log"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  # The window, with the example's data file on its command line.
  ./build/app/pelmar "$PWD/$work/alpha-fe.exp"
fi
