#!/usr/bin/env bash
# The leftover check of the test command: a clean run passes; a new file in the source tree, a
# changed or deleted tracked file, or anything in the tests' home or temporary folder fails,
# naming what was left.
#   check_leftovers_test.sh CHECK_LEFTOVERS_SCRIPT
set -euo pipefail
check=${1:?the check_leftovers.sh to test}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pelmar-leftovers-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
source=$scratch/source
state=$scratch/state
mkdir -p "$source/sub"
printf 'kept\n' >"$source/sub/tracked.txt"
git -C "$source" init -q
git -C "$source" add sub/tracked.txt
git -C "$source" -c user.name=test -c user.email=test@example.invalid commit -q -m start

failures=0
# expect PASS|FAIL TEXT DESCRIPTION: runs the check, compares its outcome and its output.
expect() {
  local want=$1 text=$2 what=$3 got=PASS
  output=$(bash "$check" check "$state" "$source" 2>&1) || got=FAIL
  if [ "$got" != "$want" ] || ! grep -qF -- "$text" <<<"$output"; then
    echo "FAILED: $what: expected $want with \"$text\", got $got:"
    echo "$output"
    failures=$((failures + 1))
  fi
}

bash "$check" start "$state" "$source"
[ -d "$state/home" ] || { echo "FAILED: start made no home"; exit 1; }
[ -d "$state/tmp" ] || { echo "FAILED: start made no temporary folder"; exit 1; }
expect PASS "" "a run that leaves nothing"

printf 'stray\n' >"$source/sample.bak"
expect FAIL "?? sample.bak" "a new file at the root of the sources"
rm "$source/sample.bak"
expect PASS "" "the stray file removed again"

mkdir -p "$source/sub/deeper"
: >"$source/sub/deeper/.pr"
expect FAIL "sub/deeper/.pr" "an empty hidden file in a new folder"
rm -r "$source/sub/deeper"

printf 'changed\n' >"$source/sub/tracked.txt"
expect FAIL "M sub/tracked.txt" "a tracked file rewritten"
git -C "$source" checkout -q -- sub/tracked.txt
rm "$source/sub/tracked.txt"
expect FAIL "D sub/tracked.txt" "a tracked file deleted"
git -C "$source" checkout -q -- sub/tracked.txt

mkdir -p "$state/home/.config/pelmar"
: >"$state/home/.config/pelmar/stdmx.qx"
expect FAIL ".config/pelmar/stdmx.qx" "a file in the tests' home"
rm -r "$state/home/.config"
expect PASS "" "the home emptied again"

# What a test process that ended without cleaning up leaves: its folders in the temporary folder.
mkdir -p "$state/tmp/pelmar-run-AbC123/.config" "$state/tmp/pelmar-test-XyZ789"
expect FAIL "pelmar-run-AbC123/.config" "a folder left in the temporary folder"
expect FAIL "temporary folder $state/tmp" "the temporary folder named"
rm -r "$state/tmp/pelmar-run-AbC123"
expect FAIL "pelmar-test-XyZ789" "an empty folder left in the temporary folder"
rm -r "$state/tmp/pelmar-test-XyZ789"
: >"$state/tmp/.hidden"
expect FAIL ".hidden" "a hidden file in the temporary folder"
rm "$state/tmp/.hidden"
expect PASS "" "the temporary folder emptied again"

# A start empties the temporary folder of the run before.
: >"$state/tmp/stale"
bash "$check" start "$state" "$source"
expect PASS "" "a new start after a run that left something"

# A source tree dirty before the run is compared with itself, not with a clean one.
printf 'work in progress\n' >"$source/notes.txt"
bash "$check" start "$state" "$source"
expect PASS "" "a file that was there before the run"
printf 'more\n' >>"$source/notes.txt"
expect PASS "" "an untracked file that was there before, written to"

if bash "$check" sideways "$state" "$source" >/dev/null 2>&1; then
  echo "FAILED: an unknown step was accepted"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "check_leftovers.sh: all cases as expected"
exit "$failures"
