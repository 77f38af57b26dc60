#!/usr/bin/env bash
# The whole process `pelmar-cli fit` as a user runs it: median wall time (hyperfine, with warm-up
# runs), the mean CPU time of the process (user + system; it depends less on other load of the
# machine than wall time) and peak resident memory (/usr/bin/time -v, median of the runs) for
# every example task and for a generated series of 16 spectra of 2048 points with 10 components,
# that series also on one thread (PELMAR_THREADS=1).  Every run fits fresh copies of the files.
# For scale the table starts with the machine's /bin/true and `pelmar-cli --version` (a process
# that starts and ends).  Prints a Markdown table.
#
# Usage: bench/whole_fit.sh [BUILD_DIR [RUNS]]
#   BUILD_DIR: a Release build with pelmar-cli and tools/make_examples (default build-bench)
#   RUNS: timed runs per case (default 21; the 16 x 2048 series takes a fifth of them, at least 5)
#   PELMAR_CLI (environment): another pelmar-cli to time, e.g. that of an earlier build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-bench}" && pwd)
runs=${2:-21}
cli=${PELMAR_CLI:-$build/cli/pelmar-cli}
make_examples=$build/tools/make_examples
for tool in "$cli" "$make_examples"; do
  [ -x "$tool" ] || { echo "whole_fit.sh: $tool is not built" >&2; exit 1; }
done
need=()
command -v hyperfine >/dev/null || need+=(hyperfine)
[ -x /usr/bin/time ] || need+=(time)
command -v jq >/dev/null || need+=(jq)
if ((${#need[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/examples" "$work/series16"
cp "$root"/examples/* "$work/examples/"
"$make_examples" --series16 "$work/series16"
series16_tasks=""
for s in $(seq -w 1 16); do series16_tasks+=" s$s.par"; done

# case name | source folder | threads (empty: the default) | arguments of `fit`; a source folder
# "-" times the command given as the arguments, in a fresh copy of the examples.
cases=(
  "/bin/true|-||/bin/true"
  "pelmar-cli --version|-||'$cli' --version"
  "alpha-fe|examples||alpha-fe.par"
  "alpha-fe-counts|examples||alpha-fe-counts.par"
  "snp-doublet|examples||snp-doublet.par"
  "tin-oxides|examples||tin-oxides.par"
  "fe3 series of 2, linked|examples||fe3-295k.par fe3-80k.par --link P01D01Q"
  "16 x 2048, 10 components|series16||$series16_tasks"
  "16 x 2048, 10 components, 1 thread|series16|1|$series16_tasks"
)

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

echo "| case | median wall time (ms) | min (ms) | mean user + sys CPU (ms) | peak RSS (MiB) | runs |"
echo "|---|---:|---:|---:|---:|---:|"
for entry in "${cases[@]}"; do
  IFS='|' read -r name source threads arguments <<<"$entry"
  dir="$work/run"
  n=$runs
  [ "$source" = series16 ] && n=$(( runs / 5 > 5 ? runs / 5 : 5 ))
  env_prefix=""
  [ -n "$threads" ] && env_prefix="env PELMAR_THREADS=$threads "
  if [ "$source" = - ]; then
    source=examples
    run_line="$arguments"
  else
    run_line="${env_prefix}'$cli' fit $arguments"
  fi
  prepare="rm -rf '$dir' && cp -r '$work/$source' '$dir'"
  command="cd '$dir' && $run_line"
  hyperfine --style none --warmup 3 --runs "$n" --prepare "$prepare" \
    --export-json "$work/result.json" "$command" >/dev/null
  wall=$(jq '.results[0].median * 1000' "$work/result.json")
  low=$(jq '.results[0].min * 1000' "$work/result.json")
  cpu=$(jq '(.results[0].user + .results[0].system) * 1000' "$work/result.json")
  rss=$(for _ in $(seq 1 5); do
          bash -c "$prepare"
          (cd "$dir" && eval "/usr/bin/time -v $run_line" 2>&1 >/dev/null) |
            awk -F': ' '/Maximum resident set size/ {print $2}'
        done | median)
  printf "| %s | %.1f | %.1f | %.1f | %s | %d |\n" "$name" "$wall" "$low" "$cpu" "$(awk -v k="$rss" 'BEGIN {printf "%.1f", k / 1024}')" "$n"
done
