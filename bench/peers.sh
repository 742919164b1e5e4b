#!/usr/bin/env bash
# sanpo side by side with the desktop programs of its kind, on one virtual X screen:
# client CPU per second and per frame, peak memory, the X server's CPU and the time to the
# first mapped window. Writes docs/bench.md. Usage: bench/peers.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
. scripts/packages.sh
sanpo_install_packages "${SANPO_RUN_PACKAGES[@]}" libbenchmark-dev xpenguins oneko x11-apps

cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANPO_BENCH=ON -DSANPO_TESTS=OFF >/dev/null
ninja -C build-bench >/dev/null
cc -O2 -o build-bench/x_watch bench/x_watch.c -lX11 -lXext

display=:87
Xvfb $display -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
sleep 1
export DISPLAY=$display

server_ms() { awk '{print $1 / 1e6}' /proc/$xvfb/schedstat; }

# xpenguins draws on the root window, not in windows of its own: its frames are counted from
# its theme's frame delay (60 ms for the default penguins).
declare -A frame_delay_ms=([xpenguins]=60)
rows=()
run() {
  local name=$1
  shift
  local before after out
  before=$(server_ms)
  out=$(build-bench/x_watch "$seconds" "$@")
  after=$(server_ms)
  local map cpu rss updates frames
  map=$(awk '/first_map_ms/{print $2}' <<<"$out")
  cpu=$(awk '/cpu_ms/{print $2}' <<<"$out")
  rss=$(awk '/peak_rss_kb/{print $2}' <<<"$out")
  updates=$(awk '/window_updates/{print $2}' <<<"$out")
  frames=$updates
  if [ -n "${frame_delay_ms[$name]:-}" ]; then frames=$((seconds * 1000 / frame_delay_ms[$name])); fi
  local server
  server=$(awk -v a="$after" -v b="$before" 'BEGIN{print a - b}')
  rows+=("$name|$cpu|$frames|$rss|$server|$map")
}

run sanpo build-bench/src/sanpo
run xpenguins xpenguins -n 1
run oneko /usr/games/oneko
run xeyes xeyes

{
  echo "# sanpo beside its peers"
  echo
  echo "Measured by \`bench/peers.sh $seconds\` on $(date -u +%Y-%m-%d), $(nproc) cores, $(uname -m), Xvfb 1024x768x24."
  echo "Each program ran alone for $seconds s. Frames: window moves, resizes and reshapes seen on the root window"
  echo "(xpenguins draws on the root window itself: its frames are counted from its frame delay)."
  echo
  echo "Frames per second below a program's tick rate mean that it stood still for a while (sanpo does while a balloon shows)."
  echo
  echo "| program | client CPU ms/s | client CPU µs/frame | frames/s | peak RSS KiB | X server CPU ms/frame | first window mapped, ms |"
  echo "|---|---|---|---|---|---|---|"
  for row in "${rows[@]}"; do
    IFS='|' read -r name cpu frames rss server map <<<"$row"
    awk -v n="$name" -v c="$cpu" -v f="$frames" -v r="$rss" -v s="$server" -v m="$map" -v t="$seconds" 'BEGIN{
      per = (f > 0) ? sprintf("%.1f", c * 1000 / f) : "n/a (no frames)"
      srv = (f > 0) ? sprintf("%.3f", s / f) : sprintf("n/a (%.1f ms in all)", s)
      map = (m >= 0) ? sprintf("%.1f", m) : "n/a (no window of its own)"
      printf "| %s | %.2f | %s | %.1f | %d | %s | %s |\n", n, c / t, per, f / t, r, srv, map }'
  done
  echo
  sanpo_row=${rows[0]}
  IFS='|' read -r _ scpu sframes srss sserver _ <<<"$sanpo_row"
  echo "Ratios, sanpo to each peer (per frame for CPU; below 1 means sanpo uses less):"
  echo
  for row in "${rows[@]:1}"; do
    IFS='|' read -r name cpu frames rss server _ <<<"$row"
    awk -v n="$name" -v sc="$scpu" -v sf="$sframes" -v sr="$srss" -v ss="$sserver" -v c="$cpu" -v f="$frames" -v r="$rss" -v s="$server" 'BEGIN{
      sf = sf > 0 ? sf : 1
      cpu = (c > 0 && f > 0) ? sprintf("%.2f", (sc/sf)/(c/f)) : "n/a (the peer shows no frames)"
      srv = (s > 0 && f > 0) ? sprintf("%.2f", (ss/sf)/(s/f)) : "n/a"
      printf "- %s: client CPU per frame %s, peak RSS %.2f, X server CPU per frame %s\n", n, cpu, sr/(r>0?r:1), srv }'
  done
  echo
  echo "Google Benchmark, one walk step with its shaping on the headless desktop:"
  echo
  echo '```'
  build-bench/bench/walk_step_bench --benchmark_min_time=0.2 2>/dev/null | tail -n +4
  echo '```'
  echo
  echo "The same on the X server: the event pump and one walk step, its shaping sent and checked:"
  echo
  echo '```'
  build-bench/bench/walk_step_x11_bench --benchmark_min_time=0.2 2>/dev/null | tail -n +4
  echo '```'
  echo
  cat bench/analysis.md
} >docs/bench.md
cat docs/bench.md
