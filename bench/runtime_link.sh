#!/usr/bin/env bash
# sanpo with the C++ runtime linked in (SANPO_STATIC_RUNTIME=ON, the default) beside sanpo
# with the shared libstdc++ (OFF), and xeyes as the floor: a small Xlib program with no C++
# and no text. Each round runs the three one after the other in a new order on one virtual
# X screen and reads, after the same time, the resident memory (RSS), the process's
# proportional share of it (PSS: shared pages divided among their users), its private
# memory and its CPU. Prints medians, ranges and the ratios of the medians.
# Usage: bench/runtime_link.sh [rounds] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-7}
seconds=${2:-5}
. scripts/packages.sh
. scripts/steps.sh
sanpo_install_packages "${SANPO_RUN_PACKAGES[@]}" x11-apps

out=build-bench-runtime
for link in static shared; do
  on=$([ $link = static ] && echo ON || echo OFF)
  sanpo_step $out/$link/cmake.log cmake -S . -B $out/$link -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSANPO_TESTS=OFF -DSANPO_TOOLS=OFF -DSANPO_STATIC_RUNTIME=$on
  sanpo_step $out/$link/ninja.log ninja -C $out/$link sanpo
done
declare -A command=([static]=$out/static/src/sanpo [shared]=$out/shared/src/sanpo [xeyes]=xeyes)

display=:$((400 + $$ % 400))
while [ -e "/tmp/.X11-unix/X${display#:}" ]; do display=:$((${display#:} + 1)); done
Xvfb $display -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
export DISPLAY=$display

# One run: "rss pss private cpu_ms" after `seconds`.
measure() {
  ${command[$1]} >/dev/null 2>&1 &
  local pid=$!
  sleep "$seconds"
  local mem ticks
  mem=$(awk '/^Rss:/{r=$2} /^Pss:/{p=$2} /^Private_(Clean|Dirty):/{v+=$2} END{print r, p, v}' \
    /proc/$pid/smaps_rollup)
  ticks=$(awk '{print $14 + $15}' /proc/$pid/stat)
  kill $pid
  wait $pid 2>/dev/null || true
  echo "$mem $((ticks * 1000 / $(getconf CLK_TCK)))"
}

declare -A results
names=(static shared xeyes)
for round in $(seq "$rounds"); do
  # A new order each round, so that neither build always runs first.
  shift_by=$((round % 3))
  order=("${names[@]:shift_by}" "${names[@]:0:shift_by}")
  for name in "${order[@]}"; do results[$name]+="$(measure "$name")"$'\n'; done
done

# Median and range of one column (1 rss, 2 pss, 3 private, 4 cpu).
stat() {
  sort -n <<<"$(awk -v c="$2" 'NF{print $c}' <<<"${results[$1]}")" |
    awk '{v[NR]=$1} END{printf "%d %d %d", v[int((NR+1)/2)], v[1], v[NR]}'
}
echo "$rounds rounds of $seconds s each, $(nproc) cores, Xvfb 1024x768x24"
echo
echo "| program | RSS KiB | PSS KiB | private KiB | CPU ms |"
echo "|---|---|---|---|---|"
for name in "${names[@]}"; do
  row="| $name"
  for c in 1 2 3 4; do
    read -r med lo hi <<<"$(stat $name $c)"
    row+=" | $med ($lo–$hi)"
  done
  echo "$row |"
done
echo
for c in 1 2 3; do
  label=$(echo "RSS PSS private" | cut -d' ' -f$c)
  read -r s _ <<<"$(stat static $c)"
  read -r d _ <<<"$(stat shared $c)"
  read -r x _ <<<"$(stat xeyes $c)"
  awk -v l="$label" -v s="$s" -v d="$d" -v x="$x" \
    'BEGIN{printf "%s: static/shared %.2f, static/xeyes %.2f, shared/xeyes %.2f\n", l, s/d, s/x, d/x}'
done
