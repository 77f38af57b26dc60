#!/usr/bin/env bash
# The format check of the test command: it checks every line a branch changed since it left main
# (not only its last commit), on main what the last merge brought in, and uncommitted lines too;
# lines nobody touched pass whatever their format.
#   check_format_test.sh CHECK_FORMAT_SCRIPT CLANG_FORMAT_STYLE
set -euo pipefail
script=${1:?the check_format.sh to test}
style=${2:?the .clang-format to test with}
if ! command -v git-clang-format >/dev/null; then
  echo "check_format_test.sh: git-clang-format not found; nothing to test"
  exit 77
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pelmar-format-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
repo=$scratch/repo
mkdir -p "$repo/scripts"
cp "$script" "$repo/scripts/check_format.sh"
cp "$style" "$repo/.clang-format"
git() { command git -C "$repo" -c user.name=test -c user.email=test@example.invalid "$@"; }
git init -q -b main
commit() { git add -A && git commit -q -m "$1"; }
good='int a = 1;'
bad='int  b=2;'

failures=0
# expect PASS|FAIL TEXT DESCRIPTION: runs the check in the repository, compares its outcome and
# whether its output holds TEXT.
expect() {
  local want=$1 text=$2 what=$3 got=PASS output
  output=$(bash "$repo/scripts/check_format.sh" 2>&1) || got=FAIL
  if [ "$got" != "$want" ] || ! grep -qF -- "$text" <<<"$output"; then
    echo "FAILED: $what: expected $want with \"$text\", got $got:"
    echo "$output"
    failures=$((failures + 1))
  fi
}

# main: a file whose untouched lines do not follow the style.
printf '%s\n%s\n' "$good" "$bad" >"$repo/old.cpp"
commit "old code"
expect PASS "ok" "main of one commit, with no commit before it to compare with"

# A branch whose first commit breaks the style and whose last commit is clean.
git checkout -q -b topic
printf '%s\n' "$bad" >"$repo/first.cpp"
commit "first"
printf '%s\n' "$good" >"$repo/second.cpp"
commit "second"
expect FAIL "first.cpp" "a branch's earlier commit"
printf 'int  c=3;\n' >>"$repo/old.cpp"
expect FAIL "old.cpp" "an uncommitted line of the branch"
git checkout -q -- old.cpp
printf '%s\n' "$good" >"$repo/first.cpp"
commit "first mended"
expect PASS "ok" "the branch mended (main's old line untouched)"

# On main: the merge of a branch whose first commit broke the style, then a commit on main.
git checkout -q main
git checkout -q -b other
printf '%s\n' "$bad" >"$repo/landed.cpp"
commit "landed"
printf 'notes\n' >"$repo/notes.txt"
commit "notes"
git checkout -q main
git merge -q --no-ff -m "merge other" other
expect FAIL "landed.cpp" "main after merging a branch whose earlier commit broke the style"
printf 'more notes\n' >"$repo/readme.txt"
commit "readme on main"
expect FAIL "landed.cpp" "a commit on main after that merge"

# The next landing is clean: the lines of the landing before are no longer checked.
printf '%s\n' "$good" >"$repo/landed.cpp"
commit "landed mended"
git checkout -q -b third
printf '%s\n' "$good" >"$repo/third.cpp"
commit "third"
git checkout -q main
git merge -q --no-ff -m "merge third" third
expect PASS "ok" "main after a clean merge"

# A clone of main as continuous integration makes it: the same rule through origin/main.
command git clone -q "$repo" "$scratch/clone"
repo=$scratch/clone
expect PASS "ok" "a clean clone of main"
git checkout -q -b fourth
printf '%s\n' "$bad" >"$repo/fourth.cpp"
commit "fourth"
printf '%s\n' "$good" >"$repo/fifth.cpp"
commit "fifth"
expect FAIL "fourth.cpp" "a branch of the clone against origin/main"

# A shallow clone has no commit to compare with: it says so and checks uncommitted lines.
command git clone -q --depth 1 "file://$scratch/repo" "$scratch/shallow"
repo=$scratch/shallow
expect PASS "not in this clone" "a shallow clone"

[ "$failures" -eq 0 ] && echo "check_format.sh: all cases as expected"
exit "$failures"
