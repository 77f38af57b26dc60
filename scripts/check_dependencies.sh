#!/usr/bin/env bash
# Fails when a source folder includes a header of a folder it may not depend on.  Dependencies run
# one way, from the window down to the platform layer:
#
#   app  fuzz
#   cli  tools
#   driver
#   summary  components  graphs
#   results
#   treatment
#   model
#   spectra  fit
#   common  numerics  resources
#   platform
#   platform/qt (implements platform; only the program's main includes it)
#
# The list below says, for each folder, which other folders its files may include.  A folder not
# in the list may include nothing of another folder until it is added here.
set -euo pipefail
cd "$(dirname "$0")/.."

low="common numerics resources platform"
declare -A allowed=(
  [platform]=""
  [platform/qt]="platform"
  [numerics]=""
  [common]="platform"
  [resources]="platform"
  [spectra]="$low"
  [fit]="$low"
  [treatment]="model spectra fit $low"
  [model]="spectra fit $low"
  [results]="model spectra fit treatment $low"
  [graphs]="results model spectra fit treatment $low"
  [components]="graphs results model spectra fit treatment $low"
  [summary]="components graphs results model spectra fit treatment $low"
  [driver]="graphs results model spectra fit treatment $low"
  [cli]="driver results model spectra fit treatment $low"
  [tools]="driver results model spectra fit treatment $low"
  [app]="driver summary components graphs results model spectra fit treatment $low platform/qt"
  [fuzz]="app cli driver summary components graphs results model spectra fit treatment $low"
)

# The folder a source file or an include path belongs to.
folder_of() {
  case "$1" in
    platform/qt/*) echo "platform/qt" ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

failures=0
while IFS= read -r file; do
  from=$(folder_of "$file")
  [ -n "$from" ] || continue
  if [ -z "${allowed[$from]+set}" ]; then
    echo "$file: folder $from/ is not in the dependency list of scripts/check_dependencies.sh"
    failures=$((failures + 1))
    continue
  fi
  while IFS= read -r line; do
    number=${line%%:*}
    header=$(sed -E 's/^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$line")
    to=$(folder_of "$header")
    [ -n "$to" ] && [ "$to" != "$from" ] || continue
    case " ${allowed[$from]} " in
      *" $to "*) ;;
      *) echo "$file:$number: $from/ may not include $header"
         failures=$((failures + 1)) ;;
    esac
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find . \( -path ./tests -o -path ./bench -o -path './build*' -o -path './.*' \) -prune -o \
              -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print | sed 's|^\./||' | sort)

if [ "$failures" -ne 0 ]; then
  echo "$failures include(s) against the dependency order"
  exit 1
fi
echo "dependency order: ok"
