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
  [summary]="components graphs model spectra fit treatment $low"
  [driver]="graphs results model spectra fit treatment $low"
  [cli]="driver results model spectra fit treatment $low"
  [tools]="driver results model spectra fit treatment $low"
  [app]="driver summary components graphs results model spectra fit treatment $low platform/qt"
  [fuzz]="app cli driver summary components graphs results model spectra fit treatment $low"
)

# The folder a source file or an include path belongs to, in $folder.  Shell words only: the
# check runs over thousands of include lines and must not start a process for each.
folder_of() {
  case "$1" in
    platform/qt/*) folder="platform/qt" ;;
    */*) folder="${1%%/*}" ;;
    *) folder="" ;;
  esac
}

include_pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'
failures=0
declare -A reported=()
# Every include line of every source file outside tests/ and bench/, as FILE:LINE:TEXT.
while IFS= read -r -d '' file; do
  file=${file#./}
  folder_of "$file"
  [ -n "$folder" ] || continue
  [ -n "${allowed[$folder]+set}" ] && continue
  echo "$file: folder $folder/ is not in the dependency list of scripts/check_dependencies.sh"
  failures=$((failures + 1))
  reported[$file]=1
done < <(find . \( -path ./tests -o -path ./bench -o -path './build*' -o -path './.*' \) -prune -o \
              -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0 | sort -z)

while IFS= read -r line; do
  file=${line%%:*}
  file=${file#./}
  rest=${line#*:}
  number=${rest%%:*}
  text=${rest#*:}
  [ -z "${reported[$file]+set}" ] || continue
  [[ $text =~ $include_pattern ]] || continue
  header=${BASH_REMATCH[1]}
  folder_of "$file"
  from=$folder
  [ -n "$from" ] || continue
  folder_of "$header"
  to=$folder
  [ -n "$to" ] && [ "$to" != "$from" ] || continue
  case " ${allowed[$from]} " in
    *" $to "*) ;;
    *) echo "$file:$number: $from/ may not include $header"
       failures=$((failures + 1)) ;;
  esac
done < <(find . \( -path ./tests -o -path ./bench -o -path './build*' -o -path './.*' \) -prune -o \
              -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0 | sort -z |
         xargs -0 -r grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' || true)

if [ "$failures" -ne 0 ]; then
  echo "$failures include(s) against the dependency order"
  exit 1
fi
echo "dependency order: ok"
