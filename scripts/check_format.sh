#!/usr/bin/env bash
# Checks that the C++ lines of the last commit that is not a merge (its changes against its
# parent), and any change not yet committed, follow .clang-format; lines nobody touched are left
# as they are, and so is the space before a trailing comment (such comments are aligned by hand).
#   bash scripts/check_format.sh [COMMIT]     check that commit's changes instead
# A clone without the commit's parent (shallow, one commit) says so and checks the rest.
# `git clang-format COMMIT^` formats the same lines in place.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v git-clang-format >/dev/null; then
  echo "check_format.sh: git-clang-format not found (package clang-format); the format is not checked"
  exit 0
fi

# The removed and added lines of a diff, each with the blanks before a "//" made one.
lines_of() { grep -E '^[-+][^-+]' | sed -E 's/^(.)(.*[^ ]) +\/\//\1\2 \/\//' | sort; }

# check WHAT ARGS...: fails when git clang-format would change more than comment spacing.
failures=0
check() {
  local what=$1 changes
  shift
  changes=$(git clang-format --diff --extensions cpp,h,inc "$@" 2>&1 || true)
  [[ $changes == diff* ]] || return 0
  if [ "$(lines_of <<<"$changes" | grep '^-' | cut -c2-)" != "$(lines_of <<<"$changes" | grep '^+' | cut -c2-)" ]; then
    echo "check_format.sh: $what differ from .clang-format (git clang-format $1 formats them):"
    echo "$changes"
    failures=1
  fi
}

commit=${1:-$(git rev-list --no-merges -1 HEAD)}
if git rev-parse -q --verify "$commit^" >/dev/null; then
  check "the lines $(git log -1 --format='%h "%s"' "$commit" | cut -c1-60) changed" "$commit^" "$commit"
else
  echo "check_format.sh: no parent of $commit to compare with; its lines are not checked"
fi
check "the lines changed since the last commit" HEAD
[ "$failures" -eq 0 ] && echo "format of the changed lines: ok"
exit "$failures"
