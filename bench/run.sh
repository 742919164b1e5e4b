#!/usr/bin/env bash
# sanpo beside the floor program and its peers, in one run: each program alone on an Xvfb
# of its own, all of a repeat side by side (each program and its server pinned to a pair
# of cores that changes from repeat to repeat), start-up left out, repeated. Writes the
# raw rows to build-bench/bench-rows.tsv and the tables to docs/bench.md.
# Usage: bench/run.sh [REPEATS] [SECONDS] [REAL_SECONDS]   or   bench/run.sh report
#   REPEATS       paired repeats (at least 4; default 4)
#   SECONDS       measured time of every run but the real generator's (default 240)
#   REAL_SECONDS  measured time of the shipped sanpo with its real generator (default SECONDS)
#   report        writes docs/bench.md again from the last run's rows
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-bench
rows=$out/bench-rows.tsv
starts=$out/bench-starts.tsv
if [ "${1:-}" = report ]; then
  read -r repeats seconds real_seconds <"$out/bench-run.txt"
  {
    python3 bench/summary.py "$rows" "$repeats" "$seconds" "$real_seconds" "$starts"
    cat "$out/bench-ticks.md" bench/analysis.md
    # Wayland beside X11, as bench/wayland.sh last measured it.
    if [ -f bench/wayland.md ]; then
      echo
      cat bench/wayland.md
    fi
  } >docs/bench.md
  cat docs/bench.md
  exit 0
fi
repeats=${1:-4}
seconds=${2:-240}
real_seconds=${3:-$seconds}
warmup=3
if [ "$repeats" -lt 4 ]; then
  echo "bench/run.sh: at least 4 repeats" >&2
  exit 2
fi
. scripts/packages.sh
SANPO_PACKAGES+=(xpenguins oneko x11-apps)
sanpo_install_packages

cmake -S . -B $out -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANPO_BENCH=ON -DSANPO_TESTS=OFF >/dev/null
ninja -C $out sanpo sanpo_fixed floor walk_step_bench walk_step_x11_bench >/dev/null
cc -O2 -Wall -Wextra -o $out/x_watch bench/x_watch.c -lX11 -lXext

# name | measured seconds | command
programs=(
  "floor|$seconds|$out/bench/floor"
  "sanpo, fixed tick|$seconds|$out/bench/sanpo_fixed"
  "sanpo, balloon every 20 s|$seconds|$out/bench/sanpo_fixed 20"
  "sanpo, real generator|$real_seconds|$out/src/sanpo"
  "xpenguins -n 1|$seconds|xpenguins -n 1"
  "oneko|$seconds|/usr/games/oneko"
  "xeyes|$seconds|xeyes"
)

# A display number that no server on this machine holds.
free_display() {
  local n=$1
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  echo "$n"
}

servers=()
stop_servers() {
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop_servers EXIT

# Starts an Xvfb on a free display, pinned to `core`; sets `display` and `server`.
start_server() {
  local core=$1 first=$2
  display=$(free_display "$first")
  taskset -c "$core" Xvfb ":$display" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
  server=$!
  servers+=("$server")
  for _ in $(seq 400); do
    [ -S "/tmp/.X11-unix/X$display" ] && return 0
    sleep 0.05
  done
  echo "bench/run.sh: Xvfb :$display did not come up" >&2
  exit 1
}

cores=$(nproc)
: >"$rows"
echo "$repeats $seconds $real_seconds" >"$out/bench-run.txt"
count=${#programs[@]}
for ((r = 1; r <= repeats; r++)); do
  echo "repeat $r of $repeats" >&2
  servers=()
  watchers=()
  for ((i = 0; i < count; i++)); do
    IFS='|' read -r name secs command <<<"${programs[$i]}"
    # Pairs of cores, rotated each repeat, so that no program keeps the same ones.
    slot=$(((i + r) % count))
    start_server $(((2 * slot + 1) % cores)) $((400 + 10 * i))
    # shellcheck disable=SC2086
    DISPLAY=":$display" taskset -c $(((2 * slot) % cores)) $out/x_watch "$warmup" "$secs" \
      "$server" $command >"$out/watch-$r-$i.txt" &
    watchers+=("$!")
  done
  for w in "${watchers[@]}"; do wait "$w"; done
  stop_servers
  servers=()
  for ((i = 0; i < count; i++)); do
    IFS='|' read -r name secs command <<<"${programs[$i]}"
    awk -v r="$r" -v n="$name" 'BEGIN { ORS = "" } NF == 2 { v[$1] = $2 }
      END { print r "\t" n
            split("first_map_ms seconds frames cpu_ms server_ms peak_rss_kb rss_kb pss_kb uss_kb maps", k, " ")
            for (j = 1; j <= 10; j++) print "\t" v[k[j]]
            print "\n" }' "$out/watch-$r-$i.txt" >>"$rows"
  done
done

# The first window mapped, each program started alone: nothing else of the benchmark runs
# and its server is up and idle (in the repeats above every program and server starts at
# the same moment, which measures the machine's start-up rush more than the program). Each
# round takes the programs in another order; a program's first start in the set counts as
# any other, so a cache it keeps across runs may be warm or cold.
start_rounds=8
: >"$starts"
for ((r = 1; r <= start_rounds; r++)); do
  for ((j = 0; j < count; j++)); do
    i=$(((j + r) % count))
    IFS='|' read -r name secs command <<<"${programs[$i]}"
    start_server 3 $((500 + i))
    sleep 0.2
    # shellcheck disable=SC2086
    DISPLAY=":$display" taskset -c 2 $out/x_watch 0 1 "$server" $command >"$out/start-$r-$i.txt"
    stop_servers
    servers=()
    awk -v r="$r" -v n="$name" '$1 == "first_map_ms" { print r "\t" n "\t" $2 }' \
      "$out/start-$r-$i.txt" >>"$starts"
  done
done

# One tick's work alone and warm, for where the time goes.
start_server 0 480
{
  echo
  echo "One tick's work alone and warm, Google Benchmark: the walk step with its shaping on the"
  echo "headless desktop, then the event pump and a walk step on an X server (Xvfb):"
  echo
  echo '```'
  $out/bench/walk_step_bench --benchmark_min_time=0.2 2>/dev/null | tail -n +4
  DISPLAY=":$display" $out/bench/walk_step_x11_bench --benchmark_min_time=0.2 2>/dev/null |
    tail -n +4
  echo '```'
  echo
} >"$out/bench-ticks.md"
stop_servers
"$0" report
