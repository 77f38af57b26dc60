#!/usr/bin/env bash
# Guards a test run against files left behind, in two steps around it:
#   check_leftovers.sh start STATE [SOURCE]   notes what git reports of the source tree (default:
#                                             this checkout) and makes STATE/home and STATE/tmp,
#                                             the empty home and temporary folder the tests run
#                                             with (HOME=STATE/home TMPDIR=STATE/tmp)
#   check_leftovers.sh check STATE [SOURCE]   fails, naming them, when the run left a file in the
#                                             source tree or anything in that home or that
#                                             temporary folder
# Every test executable works in a folder, home and temporary folder of its own; this catches a
# test that still writes next to the sources, into the home or into the temporary folder it was
# started with, or a test process that ended without removing its own.
set -euo pipefail
step=${1:?start or check}
state=${2:?state folder}
source=${3:-$(cd "$(dirname "$0")/.." && pwd)}

status_of() {
  if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source" status --porcelain --untracked-files=all
  fi
}

case $step in
  start)
    rm -rf "$state"
    mkdir -p "$state/home" "$state/tmp"
    status_of >"$state/source-status"
    ;;
  check)
    failures=0
    if ! status_of | diff "$state/source-status" - >"$state/source-changes"; then
      echo "check_leftovers.sh: the test run changed the source tree $source:"
      grep '^[<>]' "$state/source-changes" | sed 's/^>/  now:   /; s/^</  was:  /'
      failures=1
    fi
    for folder in home tmp; do
      left=$(cd "$state/$folder" && find . -mindepth 1 | sed 's|^\./||' | sort)
      if [ -n "$left" ]; then
        [ $folder = home ] && what="its home" || what="its temporary folder"
        echo "check_leftovers.sh: the test run left files in $what $state/$folder:"
        sed 's/^/  /' <<<"$left"
        failures=1
      fi
    done
    exit $failures
    ;;
  *)
    echo "check_leftovers.sh: unknown step $step (start or check)" >&2
    exit 2
    ;;
esac
