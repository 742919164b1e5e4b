#!/usr/bin/env bash
# The round trips to the X server before the first window is mapped: the floor program,
# sanpo on a later run (its font choices kept in a cache directory of the benchmark's own,
# filled by an earlier start) and on a first run (the directory emptied). A round trip is a
# read of the server's answer after requests were written: system calls on the connection
# as strace sees them, up to the moment x_watch sees the first map. Each program starts on
# an idle Xvfb of its own. Writes build-bench/round-trips.md, which bench/run.sh puts into
# docs/bench.md.
# Usage: bench/round_trips.sh [--cores LIST] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
bench_cores_option "$@"
shift "$bench_option_words"
rounds=${1:-3}
. scripts/packages.sh
bench_need_packages "${SANPO_RUN_PACKAGES[@]}" strace
out=build-bench
cmake -S . -B $out -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANPO_BENCH=ON -DSANPO_TESTS=OFF >/dev/null
ninja -C $out sanpo floor >/dev/null
cc -O2 -Wall -Wextra -o $out/x_watch bench/x_watch.c -lX11 -lXext
trap bench_stop_all EXIT
cache=$PWD/$out/bench-cache/round-trips  # XDG_CACHE_HOME must be absolute
names=(floor "sanpo, later run" "sanpo, first run")
commands=($out/bench/floor $out/src/sanpo $out/src/sanpo)
: >"$out/round-trips.tsv"
for ((r = 1; r <= rounds; r++)); do
  for i in 0 1 2; do
    [ "$i" = 2 ] && rm -rf "$cache"
    mkdir -p "$cache"
    read -r client server_core <<<"$(bench_choose_cores 2 2>/dev/null)"
    bench_start_xvfb "$server_core"
    trace=$out/round-trips-$i.strace
    XDG_CACHE_HOME=$cache DISPLAY=$bench_display taskset -c "$client" $out/x_watch 0 1 \
      "$bench_server" strace -I1 -f -ttt -qq -s 0 -o "$trace" \
      -e trace=connect,write,writev,sendmsg,read,recvmsg,recvfrom "${commands[$i]}" \
      >"$out/round-trips-$i.watch"
    # x_watch ends strace, which leaves the program running: end it by its own id.
    kill "$(awk 'NR == 1 { print $1 }' "$trace")" 2>/dev/null || true
    bench_stop_all
    python3 - "$trace" "$out/round-trips-$i.watch" "$r" "${names[$i]}" >>"$out/round-trips.tsv" <<'PY'
import re, sys
trace, watch, r, name = sys.argv[1:]
until = float(dict(l.split() for l in open(watch) if len(l.split()) == 2)["first_map_epoch"])
fd, trips, wrote = None, 0, False
for line in open(trace):
    m = re.match(r"\d+\s+(\d+\.\d+) (\w+)\((\d+)", line)
    if not m or float(m.group(1)) > until:
        continue
    call, f = m.group(2), m.group(3)
    if call == "connect" and "X11-unix" in line and line.rstrip().endswith("= 0"):
        fd = f
    if f != fd:
        continue
    done = re.search(r"= (\d+)$", line.rstrip())
    if call in ("write", "writev", "sendmsg") and done:
        wrote = True
    elif call in ("read", "recvmsg", "recvfrom") and done and int(done.group(1)) > 0:
        trips += wrote
        wrote = False
print(f"{r}\t{name}\t{trips}")
PY
  done
done
python3 - "$out/round-trips.tsv" "$rounds" >"$out/round-trips.md" <<'PY'
import statistics, sys
rows, rounds = sys.argv[1], sys.argv[2]
got = {}
for line in open(rows):
    _, name, n = line.rstrip("\n").split("\t")
    got.setdefault(name, []).append(int(n))
print(f"\nRound trips to the X server before the first window is mapped, counted by "
      f"`bench/round_trips.sh {rounds}` (system calls on the connection that read an answer "
      "after requests were written, as strace sees them; median and range of the rounds):\n")
print("| program | round trips |")
print("|---|---|")
for name, v in got.items():
    print(f"| {name} | {statistics.median(v):g} ({min(v)}–{max(v)}) |")
print()
PY
cat "$out/round-trips.md"
