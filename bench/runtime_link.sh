#!/usr/bin/env bash
# sanpo with the C++ runtime linked in (SANPO_STATIC_RUNTIME=ON, the default) beside sanpo
# with the shared libstdc++ (OFF), the Debian package's build (SANPO_DEBIAN_PACKAGE=ON: the
# shared libstdc++ and Debian's hardening flags, every symbol bound at start), and xeyes as
# the floor: a small Xlib program with no C++ and no text. Each round runs the four one
# after the other in a new order on one virtual X screen and reads, after the same time, the resident memory (RSS), the process's
# proportional share of it (PSS: shared pages divided among their users), its private
# memory and its CPU (schedstat). sanpo keeps its font choices in a cache directory of the
# benchmark's own, filled by an unmeasured start of each build before the rounds. The
# programs run on a core chosen as the least busy (or the first of --cores), their server
# on another. Prints medians, ranges and the ratios of the medians, and writes them to
# build-bench/runtime-link.md for docs/bench.md.
# Usage: bench/runtime_link.sh [--cores LIST] [rounds] [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
bench_cores_option "$@"
shift "$bench_option_words"
rounds=${1:-7}
seconds=${2:-5}
. scripts/packages.sh
. scripts/steps.sh
bench_need_packages "${SANPO_RUN_PACKAGES[@]}" x11-apps

out=build-bench-runtime
declare -A options=([static]="-DSANPO_STATIC_RUNTIME=ON" [shared]="-DSANPO_STATIC_RUNTIME=OFF"
  [package]="-DSANPO_DEBIAN_PACKAGE=ON")
for link in static shared package; do
  sanpo_step $out/$link/cmake.log cmake -S . -B $out/$link -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSANPO_TESTS=OFF -DSANPO_TOOLS=OFF ${options[$link]}
  sanpo_step $out/$link/ninja.log ninja -C $out/$link sanpo
done
declare -A command=([static]=$out/static/src/sanpo [shared]=$out/shared/src/sanpo
  [package]=$out/package/src/sanpo [xeyes]=xeyes)

read -r client server_core <<<"$(bench_choose_cores 2)"
trap bench_stop_all EXIT
bench_start_xvfb "$server_core" 1024x768x24
export DISPLAY=$bench_display
XDG_CACHE_HOME=$PWD/$out/cache
export XDG_CACHE_HOME
rm -rf "$XDG_CACHE_HOME"
for link in static shared package; do
  timeout -s TERM 2 taskset -c "$client" "${command[$link]}" >/dev/null 2>&1 || true
done

# One run: "rss pss private cpu_ms" after `seconds`.
measure() {
  taskset -c "$client" ${command[$1]} >/dev/null 2>&1 &
  local pid=$!
  sleep "$seconds"
  local mem ns
  mem=$(awk '/^Rss:/{r=$2} /^Pss:/{p=$2} /^Private_(Clean|Dirty):/{v+=$2} END{print r, p, v}' \
    /proc/$pid/smaps_rollup)
  ns=$(bench_cpu_ns $pid)
  kill $pid
  wait $pid 2>/dev/null || true
  echo "$mem $((ns / 1000000))"
}

declare -A results
names=(static shared package xeyes)
for round in $(seq "$rounds"); do
  # A new order each round, so that no build always runs first.
  shift_by=$((round % ${#names[@]}))
  order=("${names[@]:shift_by}" "${names[@]:0:shift_by}")
  for name in "${order[@]}"; do results[$name]+="$(measure "$name")"$'\n'; done
done

# Median and range of one column (1 rss, 2 pss, 3 private, 4 cpu).
stat() {
  sort -n <<<"$(awk -v c="$2" 'NF{print $c}' <<<"${results[$1]}")" |
    awk '{v[NR]=$1} END{printf "%d %d %d", v[int((NR+1)/2)], v[1], v[NR]}'
}
{
echo
echo "The C++ runtime linked in against the shared libstdc++, and the Debian package's build:"
echo
echo "Measured by \`bench/runtime_link.sh $rounds $seconds\`: $rounds rounds of $seconds s each, on core $client (its server on $server_core), $(nproc) cores, $(bench_machine_load), Xvfb 1024x768x24"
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
  read -r p _ <<<"$(stat package $c)"
  read -r x _ <<<"$(stat xeyes $c)"
  awk -v l="$label" -v s="$s" -v d="$d" -v p="$p" -v x="$x" 'BEGIN{
    printf "%s: static/shared %.2f, package/static %.2f, ", l, s/d, p/s
    printf "static/xeyes %.2f, shared/xeyes %.2f, package/xeyes %.2f\n", s/x, d/x, p/x}'
done
} | { mkdir -p build-bench && tee build-bench/runtime-link.md; }
