#!/usr/bin/env bash
# What the walker's window with alpha costs: sanpo alone on an Xvfb of its own for SECONDS,
# once with the Composite extension (the server offers a visual with alpha, the walker's
# and the balloon's windows take it, and with no compositor running the server blends
# them into the screen itself) and once without it (no such visual: plain windows), ROUNDS
# times in turn. Prints the CPU time of the server and of sanpo per tick, from /proc
# (schedstat's nanoseconds on the CPU; a tick is one voluntary switch of sanpo's, its
# sleep), each run after two seconds of start-up. The walker's tick length is drawn at
# random, hence per tick.
# Usage: bench/alpha_window_cost.sh [SECONDS] [ROUNDS] [SANPO]
#   (defaults: 30, 2, build/src/sanpo)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/xvfb.sh
seconds=${1:-30}
rounds=${2:-2}
sanpo=${3:-build/src/sanpo}
cpu() { awk '{ print $1 }' "/proc/$1/schedstat"; }
switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status"; }
printf '%-20s %8s %16s %16s\n' "server" "ticks" "Xvfb µs/tick" "sanpo µs/tick"
for round in $(seq "$rounds"); do
for mode in "with Composite" "without Composite"; do
  if [ "$mode" = "with Composite" ]; then
    sanpo_start_xvfb
  else
    # The prefix runs the server with one more argument of its own.
    sanpo_start_xvfb 1024x768x24 sh -c 'exec "$@" -extension Composite' sh
  fi
  DISPLAY=$SANPO_XVFB_DISPLAY "$sanpo" &
  pid=$!
  sleep 2
  server0=$(cpu "$SANPO_XVFB_PID") program0=$(cpu "$pid") ticks0=$(switches "$pid")
  sleep "$seconds"
  server1=$(cpu "$SANPO_XVFB_PID") program1=$(cpu "$pid") ticks1=$(switches "$pid")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  sanpo_stop_xvfb
  awk -v m="$mode" -v s=$((server1 - server0)) -v p=$((program1 - program0)) \
    -v n=$((ticks1 - ticks0)) 'BEGIN { printf "%-20s %8d %16.1f %16.1f\n", m, n, s / n / 1000, p / n / 1000 }'
done
done
