#!/usr/bin/env bash
# Installs the Debian packages Pelmar needs to build and test, when any is missing.
set -euo pipefail
# clang and libclang-rt-dev build the sanitizer tests and the fuzz harnesses (libFuzzer);
# clang-format checks the format of changed lines (scripts/check_format.sh).
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgtest-dev libbenchmark-dev
          libfftw3-dev fonts-dejavu-core fonts-liberation2 poppler-utils clang libclang-rt-dev
          clang-format git)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi
