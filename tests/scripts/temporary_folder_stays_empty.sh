#!/usr/bin/env bash
# A test executable run with an empty temporary folder of its own leaves it empty, even where a
# test ends a child process that cleans nothing up (a death test).
#   temporary_folder_stays_empty.sh TEST_EXECUTABLE [GOOGLETEST OPTION...]
set -euo pipefail
executable=${1:?the test executable}
shift
temporary=$(mktemp -d "${TMPDIR:-/tmp}/pelmar-temporary-XXXXXX")
trap 'rm -rf "$temporary"' EXIT
TMPDIR=$temporary "$executable" "$@" >"$temporary.log" 2>&1 || { cat "$temporary.log"; rm -f "$temporary.log"; exit 1; }
rm -f "$temporary.log"
left=$(cd "$temporary" && find . -mindepth 1 | sed 's|^\./||' | sort)
if [ -n "$left" ]; then
  echo "the run left in its temporary folder:"
  sed 's/^/  /' <<<"$left"
  exit 1
fi
echo "the temporary folder stayed empty"
