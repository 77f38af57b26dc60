#!/usr/bin/env bash
# Checks that the C++ lines a branch changed follow .clang-format: every line that differs between
# the working tree and the commit the branch started from, so each commit of the branch is checked
# as it lands, committed or not.  Lines nobody touched are left as they are, and so is the space
# before a trailing comment (such comments are aligned by hand).
#   bash scripts/check_format.sh [BASE]     check the lines changed since the commit BASE instead
# The commit compared with:
#   - on a branch that main (origin/main where the clone has one, else main) does not hold: the
#     merge base of the branch and main, so every file the branch changed is checked;
#   - on main itself (or a commit main holds, as in a clean clone of it): the first parent of the
#     last merge on main's own line of commits, so what the last landing brought in (the merged
#     branch and any commit made on main after it) is checked; with no merge yet, the last
#     commit's parent.
# A clone without that commit (shallow) says so and checks the uncommitted changes only.
# `git clang-format BASE` formats the same lines in place.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v git-clang-format >/dev/null; then
  echo "check_format.sh: git-clang-format not found (package clang-format); the format is not checked"
  exit 0
fi

# The removed and added lines of a diff, each with the blanks before a "//" made one.
lines_of() { grep -E '^[-+][^-+]' | sed -E 's/^(.)(.*[^ ]) +\/\//\1\2 \/\//' | sort; }

# check WHAT COMMIT: fails when git clang-format would change more than comment spacing in the
# lines that differ between the working tree and COMMIT.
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

# base_commit: the commit the branch is compared with (above); nothing when the clone lacks it.
base_commit() {
  local main_ref="" ref merge
  for ref in origin/main main; do
    if git rev-parse -q --verify "$ref^{commit}" >/dev/null; then
      main_ref=$ref
      break
    fi
  done
  if [ -n "$main_ref" ] && ! git merge-base --is-ancestor HEAD "$main_ref"; then
    git merge-base HEAD "$main_ref" || true
    return
  fi
  merge=$(git rev-list --first-parent --merges -1 HEAD)
  git rev-parse -q --verify "${merge:-HEAD}^1^{commit}" || true
}

base=${1:-$(base_commit)}
if [ -n "$base" ]; then
  check "the lines changed since $(git log -1 --format='%h "%s"' "$base" | cut -c1-60)" "$base"
else
  echo "check_format.sh: the commit to compare with is not in this clone; only uncommitted lines are checked"
  check "the lines changed since the last commit" HEAD
fi
[ "$failures" -eq 0 ] && echo "format of the changed lines: ok"
exit "$failures"
