#!/usr/bin/env bash
# Checks that the C++ lines the last commit changed (against its first parent), and any change
# not yet committed, follow .clang-format; lines nobody touched are left as they are.
#   bash scripts/check_format.sh [BASE]     another commit to compare with, e.g. main
# On a clone without the parent commit (a shallow clone of depth 1) it says so and checks nothing.
# `git clang-format BASE` formats the same lines in place.
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-HEAD^1}
if ! command -v git-clang-format >/dev/null; then
  echo "check_format.sh: git-clang-format not found (package clang-format); the format is not checked"
  exit 0
fi
if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
  echo "check_format.sh: no commit $base to compare with; the format is not checked"
  exit 0
fi
changes=$(git clang-format --diff --extensions cpp,h,inc "$base" 2>&1 || true)
if [[ $changes == diff* ]]; then
  echo "check_format.sh: lines changed since $base differ from .clang-format" \
       "(git clang-format $base formats them):"
  echo "$changes"
  exit 1
fi
echo "format of the lines changed since $base: ok"
