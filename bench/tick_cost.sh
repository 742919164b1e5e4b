#!/usr/bin/env bash
# What one tick costs, sanpo's fixed-tick build beside the floor program, each on an Xvfb of
# its own, side by side: system calls a tick (strace), the processor's cache and TLB misses
# a tick (perf stat, where the machine lets a process count them), page faults and context
# switches a tick (perf's software counters), and instructions and simulated cache misses a
# tick (cachegrind, from the difference between a short and a long run, so that start-up
# drops out). Writes build-bench/tick-cost.md, which bench/run.sh puts into docs/bench.md.
# Usage: bench/tick_cost.sh [--cores LIST] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
bench_cores_option "$@"
shift "$bench_option_words"
seconds=${1:-10}
. scripts/packages.sh
bench_need_packages "${SANPO_RUN_PACKAGES[@]}" strace valgrind linux-perf
out=build-bench
cmake -S . -B $out -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANPO_BENCH=ON -DSANPO_TESTS=OFF >/dev/null
ninja -C $out sanpo_fixed floor >/dev/null
cc -O2 -Wall -Wextra -o $out/x_watch bench/x_watch.c -lX11 -lXext
trap bench_stop_all EXIT
cache=$PWD/$out/bench-cache/tick-cost
mkdir -p "$cache"
declare -A command=([floor]=$out/bench/floor ["sanpo, fixed tick"]=$out/bench/sanpo_fixed)
names=(floor "sanpo, fixed tick")
warmup=3

# Runs `tool` on the program of `name` for `seconds` after the warm-up, attached by pid,
# while x_watch counts its frames; leaves the tool's output in $out/cost-TAG-N.txt and the
# frames in $out/cost-TAG-N.watch.
#   attach TAG INDEX CLIENT_CORE SERVER_CORE TOOL...
attach() (
  tag=$1 i=$2 client=$3 server_core=$4
  shift 4
  trap bench_stop_all EXIT
  bench_start_xvfb "$server_core"
  XDG_CACHE_HOME=$cache DISPLAY=$bench_display taskset -c "$client" $out/x_watch "$warmup" \
    "$seconds" "$bench_server" ${command[${names[$i]}]} >"$out/cost-$tag-$i.watch" &
  watcher=$!
  sleep "$warmup"
  pid=$(pgrep -P $watcher | head -n 1)
  timeout -s INT "$seconds" "$@" -p "$pid" >"$out/cost-$tag-$i.txt" 2>&1 || true
  wait $watcher
)

# Both programs at once, each with its client and server on cores of their own.
side_by_side() {
  local tag=$1
  shift
  read -r -a c <<<"$(bench_choose_cores 4)"
  attach "$tag" 0 "${c[0]}" "${c[1]}" "$@" &
  attach "$tag" 1 "${c[2]}" "${c[3]}" "$@"
  wait
}

side_by_side strace strace -f -c -q
events=task-clock,page-faults,context-switches,cache-misses,cache-references,L1-dcache-load-misses,L1-icache-load-misses,dTLB-load-misses,iTLB-load-misses,instructions
side_by_side perf perf stat -x , -e "$events"

# cachegrind: a short and a long run of each, the difference a tick.
grind() (
  i=$1 length=$2 client=$3 server_core=$4
  trap bench_stop_all EXIT
  bench_start_xvfb "$server_core"
  XDG_CACHE_HOME=$cache DISPLAY=$bench_display taskset -c "$client" $out/x_watch 0 "$length" \
    "$bench_server" valgrind --tool=cachegrind --cache-sim=yes \
    --cachegrind-out-file="$out/cost-grind-$i-$length.out" ${command[${names[$i]}]} \
    >"$out/cost-grind-$i-$length.watch" 2>/dev/null
)
short=$((seconds / 2))
read -r -a c <<<"$(bench_choose_cores 4)"
for length in $short "$seconds"; do
  grind 0 "$length" "${c[0]}" "${c[1]}" &
  grind 1 "$length" "${c[2]}" "${c[3]}"
  wait
done

python3 - "$out" "$seconds" "$short" "$events" "${names[@]}" >"$out/tick-cost.md" <<'PY'
import re, sys
out, seconds, short, events, names = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5:]

def frames(path):
    for line in open(path):
        k, _, v = line.partition(" ")
        if k == "frames":
            return float(v)
    return 0.0

def syscalls(i):
    text = open(f"{out}/cost-strace-{i}.txt").read()
    m = re.search(r"^\s*100\.00\s+\S+\s+\S+\s+(\d+)\s+(\d+\s+)?total", text, re.M)
    return float(m.group(1)) if m else None

def perf(i):
    got = {}
    for line in open(f"{out}/cost-perf-{i}.txt"):
        cells = line.strip().split(",")
        if len(cells) > 2 and cells[2] in events.split(","):
            value = None if cells[0].startswith("<") else float(cells[0])
            if cells[1] == "msec":  # task-clock: time on a CPU
                got["CPU µs (task-clock)"] = value * 1000 if value is not None else None
            else:
                got[cells[2]] = value
    return got

def grind(i, length):
    text = open(f"{out}/cost-grind-{i}-{length}.out").read()
    ev = re.search(r"^events: (.*)$", text, re.M).group(1).split()
    total = re.search(r"^summary: (.*)$", text, re.M).group(1).split()
    return dict(zip(ev, map(float, total)))

rows = []
for i, name in enumerate(names):
    per_tick = {}
    f = frames(f"{out}/cost-strace-{i}.watch")
    s = syscalls(i)
    per_tick["system calls"] = s / f if s is not None and f else None
    f = frames(f"{out}/cost-perf-{i}.watch")
    for k, v in perf(i).items():
        per_tick[k] = v / f if v is not None and f else None
    g0, g1 = grind(i, short), grind(i, seconds)
    f0, f1 = frames(f"{out}/cost-grind-{i}-{short}.watch"), frames(f"{out}/cost-grind-{i}-{seconds}.watch")
    for k, label in (("Ir", "instructions (cachegrind)"), ("D1mr", "D1 read misses (simulated)"),
                     ("I1mr", "I1 misses (simulated)"), ("DLmr", "LL data read misses (simulated)")):
        per_tick[label] = (g1[k] - g0[k]) / (f1 - f0) if f1 > f0 else None
    rows.append((name, per_tick))

keys = list(rows[0][1])
print("\nWhat one tick costs, measured by `bench/tick_cost.sh " + str(seconds) + "`: the two side by side, "
      f"each on an Xvfb of its own, {seconds} s after a 3 s warm-up, counts divided by the frames "
      "the X server saw; cachegrind's counts are the difference between a run of "
      f"{seconds} s and one of {short} s. A count the machine does not let a process read "
      "(the processor's own counters on a virtual machine without them) shows as n/a.\n")
print("| per tick | " + " | ".join(n for n, _ in rows) + " | ratio |")
print("|---|" + "---|" * (len(rows) + 1))
for k in keys:
    vals = [r[k] for _, r in rows]
    # A difference of two runs can come out a hair below zero where there is nothing.
    vals = [None if v is None else max(v, 0.0) for v in vals]
    known = all(v is not None for v in vals)
    ratio = f"{vals[1] / vals[0]:.2f}" if known and vals[0] >= 0.05 else "n/a"
    cells = ["n/a" if v is None else (f"{v:.1f}" if v < 100 else f"{v:,.0f}") for v in vals]
    print(f"| {k} | " + " | ".join(cells) + f" | {ratio} |")
print()
PY
cat "$out/tick-cost.md"
