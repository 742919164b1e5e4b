#!/usr/bin/env bash
# What some tests add to the wall time of a build's whole ctest run, as ./test runs it (all
# tests at once, one job per core):
#   scripts/suite-cost.sh REGEX BUILD_DIR... [-- CTEST_ARGS...]
# For each build folder: the run with every test, then without those whose names match
# REGEX, then both again; prints each run's seconds and the difference of each pair.
# Failures are counted in the run's seconds all the same (see the ctest logs left in the
# build folder).
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -ge 2 ] || { echo "usage: scripts/suite-cost.sh REGEX BUILD_DIR... [-- CTEST_ARGS...]" >&2; exit 2; }
regex=$1
shift
dirs=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do dirs+=("$1"); shift; done
[ $# -gt 0 ] && shift
extra=("$@")
jobs=$(nproc)

seconds() {  # the wall time of one ctest run, its output to the given log
  local log=$1
  shift
  local start end
  start=$(date +%s.%N)
  ctest "$@" -j "$jobs" "${extra[@]}" >"$log" 2>&1 || true
  end=$(date +%s.%N)
  echo "$start $end" | awk '{ printf "%.1f", $2 - $1 }'
}

for dir in "${dirs[@]}"; do
  for round in 1 2; do
    with=$(seconds "$dir/suite-cost-with.log" --test-dir "$dir")
    without=$(seconds "$dir/suite-cost-without.log" --test-dir "$dir" -E "$regex")
    echo "$dir, run $round: ${with} s with, ${without} s without:" \
      "$(echo "$with $without" | awk '{ printf "%+.1f", $1 - $2 }') s"
  done
done
