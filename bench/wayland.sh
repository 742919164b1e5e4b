#!/usr/bin/env bash
# sanpo on Wayland beside sanpo on X11, in one run: the same program (its draws scripted,
# a 20 ms tick, no balloon) on a headless sway and on an Xvfb of the same size, side by
# side, each program and its server on a core of its own among four chosen as the least
# busy (or those of --cores), the two swapping cores every repeat, start-up left out,
# repeated. Then one tick's work alone on each (Google Benchmark).
# Writes bench/wayland.md, which bench/run.sh puts at the end of docs/bench.md, and puts
# it there now.
# Usage: bench/wayland.sh [--cores LIST] [REPEATS] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
bench_cores_option "$@"
shift "$bench_option_words"
repeats=${1:-6}
seconds=${2:-20}
warmup=3
. scripts/packages.sh
bench_need_packages "${SANPO_RUN_PACKAGES[@]}" libbenchmark-dev sway grim
out=build-bench
cmake -S . -B $out -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANPO_BENCH=ON -DSANPO_TESTS=OFF >/dev/null
ninja -C $out sanpo_fixed_any walk_step_display_bench >/dev/null

user=sanpo-sway  # sway refuses to run as root
if [ "$(id -u)" -eq 0 ] && ! id -u $user >/dev/null 2>&1; then
  useradd --system --no-create-home --shell /usr/sbin/nologin $user
fi
as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid="$(id -u $user)" --regid="$(id -g $user)" --clear-groups \
      --pdeathsig KILL -- "$@"
  else
    "$@"
  fi
}

pids=()
dirs=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  for d in "${dirs[@]}"; do rm -rf "$d"; done
}
trap cleanup EXIT

# Starts sway on `core`; sets sway_pid and sway_socket.
start_sway() {
  local core=$1 dir
  dir=$(mktemp -d)
  dirs+=("$dir")
  [ "$(id -u)" -eq 0 ] && chown $user "$dir"
  chmod 700 "$dir"
  printf 'output HEADLESS-1 resolution 640x480 bg #336699 solid_color\nxwayland disable\nbar {\n position bottom\n height 30\n}\n' >"$dir/config"
  chmod 644 "$dir/config"
  env -i PATH=/usr/bin:/bin HOME="$dir" XDG_RUNTIME_DIR="$dir" WLR_BACKENDS=headless \
    WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 taskset -c "$core" \
    bash -c "$(declare -f as_user); user=$user; as_user sway -c '$dir/config'" >/dev/null 2>&1 &
  pids+=("$!")
  sway_socket=""
  for _ in $(seq 400); do
    sway_socket=$(find "$dir" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' | head -n 1)
    [ -n "$sway_socket" ] && break
    sleep 0.02
  done
  sleep 1  # the bar comes up
  # The compositor itself, under bash and setpriv: ended by its own id at the end.
  sway_pid=$(pgrep -f -x "sway -c $dir/config" | head -n 1)
  pids+=("$sway_pid")
}

# Starts Xvfb on `core`; sets xvfb_pid and xvfb_display.
start_xvfb() {
  sanpo_start_xvfb 640x480x24 taskset -c "$1" || exit 1
  xvfb_pid=$SANPO_XVFB_PID
  xvfb_display=$SANPO_XVFB_DISPLAY
  pids+=("$xvfb_pid")
}

on_cpu_ns() { bench_cpu_ns "$1"; }
kb() { awk -v k="$2" '$1 == k ":" { print $2 }' "/proc/$1/status"; }
pss_kb() { awk '$1 == "Pss:" { print $2 }' "/proc/$1/smaps_rollup"; }

rows=$out/wayland-rows.tsv
: >"$rows"
# The programs keep their font choices in a cache directory of the benchmark's own, filled
# by the first repeat's warm-up (the repeats measure later runs).
export XDG_CACHE_HOME=$PWD/$out/bench-cache/wayland
mkdir -p "$XDG_CACHE_HOME"
load_before=$(bench_machine_load)
for ((r = 1; r <= repeats; r++)); do
  echo "repeat $r of $repeats" >&2
  pids=()
  # Four free cores: a client and its server each, the two swapped every repeat.
  read -r -a c <<<"$(bench_choose_cores 4)"
  if ((r % 2)); then a=${c[0]} as=${c[1]} b=${c[2]} bs=${c[3]}; else a=${c[2]} as=${c[3]} b=${c[0]} bs=${c[1]}; fi
  start_sway "$as"
  start_xvfb "$bs"
  server_w=$sway_pid
  WAYLAND_DISPLAY="$sway_socket" DISPLAY= taskset -c "$a" $out/bench/sanpo_fixed_any &
  client_w=$!
  pids+=("$client_w")
  WAYLAND_DISPLAY= DISPLAY="$xvfb_display" taskset -c "$b" $out/bench/sanpo_fixed_any &
  client_x=$!
  pids+=("$client_x")
  sleep "$warmup"
  cw0=$(on_cpu_ns $client_w) cx0=$(on_cpu_ns $client_x)
  sw0=$(on_cpu_ns "$server_w") sx0=$(on_cpu_ns $xvfb_pid)
  sleep "$seconds"
  cw1=$(on_cpu_ns $client_w) cx1=$(on_cpu_ns $client_x)
  sw1=$(on_cpu_ns "$server_w") sx1=$(on_cpu_ns $xvfb_pid)
  printf '%s\tWayland\t%s\t%s\t%s\t%s\t%s\n' "$r" $(((cw1 - cw0) / 1000)) $(((sw1 - sw0) / 1000)) \
    "$(kb $client_w VmHWM)" "$(kb $client_w VmRSS)" "$(pss_kb $client_w)" >>"$rows"
  printf '%s\tX11\t%s\t%s\t%s\t%s\t%s\n' "$r" $(((cx1 - cx0) / 1000)) $(((sx1 - sx0) / 1000)) \
    "$(kb $client_x VmHWM)" "$(kb $client_x VmRSS)" "$(pss_kb $client_x)" >>"$rows"
  cleanup
  pids=()
  dirs=()
done

# Memory with balloons: each program asked for a balloon a second after the last one went,
# for 12 s; the peak, and the least resident set sampled over the last 6 s (a moment of
# walking between balloons).
brows=$out/wayland-balloon-rows.tsv
: >"$brows"
least_rss() {
  local least=999999999 now
  for _ in $(seq 60); do
    now=$(kb "$1" VmRSS)
    ((now < least)) && least=$now
    sleep 0.1
  done
  echo "$least"
}
for ((r = 1; r <= repeats; r++)); do
  echo "balloons, repeat $r of $repeats" >&2
  pids=()
  read -r -a c <<<"$(bench_choose_cores 4)"
  start_sway "${c[1]}"
  start_xvfb "${c[3]}"
  WAYLAND_DISPLAY="$sway_socket" DISPLAY= taskset -c "${c[0]}" $out/bench/sanpo_fixed_any 1 &
  client_w=$!
  pids+=("$client_w")
  WAYLAND_DISPLAY= DISPLAY="$xvfb_display" taskset -c "${c[2]}" $out/bench/sanpo_fixed_any 1 &
  client_x=$!
  pids+=("$client_x")
  sleep 6
  least_rss $client_w >"$out/least-w" &
  sampler=$!
  least_rss $client_x >"$out/least-x"
  wait "$sampler"
  printf '%s\tWayland\t%s\t%s\n' "$r" "$(kb $client_w VmHWM)" "$(cat "$out/least-w")" >>"$brows"
  printf '%s\tX11\t%s\t%s\n' "$r" "$(kb $client_x VmHWM)" "$(cat "$out/least-x")" >>"$brows"
  cleanup
  pids=()
  dirs=()
done

# One tick's work alone on each.
pids=()
read -r -a c <<<"$(bench_choose_cores 4)"
start_sway "${c[1]}"
start_xvfb "${c[3]}"
WAYLAND_DISPLAY="$sway_socket" DISPLAY= taskset -c "${c[0]}" $out/bench/walk_step_display_bench \
  --benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E "median|stddev" | sed 's/^WalkStepOnDisplay/Wayland/' >$out/wayland-tick.txt
WAYLAND_DISPLAY= DISPLAY="$xvfb_display" taskset -c "${c[2]}" $out/bench/walk_step_display_bench \
  --benchmark_min_time=0.5 --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  2>/dev/null | grep -E "median|stddev" | sed 's/^WalkStepOnDisplay/X11    /' >>$out/wayland-tick.txt

python3 - "$rows" "$repeats" "$seconds" "$out/wayland-tick.txt" "$load_before" "$(bench_machine_load)" "$brows" >bench/wayland.md <<'PY'
import statistics, sys
rows, repeats, seconds, tick = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
load_before, load_after, brows = sys.argv[5], sys.argv[6], sys.argv[7]
data = {}
for line in open(rows):
    r, name, cpu, server, hwm, rss, pss = line.split("\t")
    data.setdefault(name, []).append((int(r), int(cpu), int(server), int(hwm), int(rss), int(pss)))
def cell(values, f="{:.2f}"):
    return f"{f.format(statistics.median(values))} ({f.format(min(values))}–{f.format(max(values))})"
ticks = 1000 / 20  # the fixed tick: 20 ms of sleep, and the work on top
print("## On Wayland beside X11\n")
print(f"Measured by `bench/wayland.sh {repeats} {seconds}`: {repeats} paired repeats; in each, "
      "sanpo with its draws scripted (a 20 ms tick, no balloon) ran on a headless sway "
      "(pixman renderer, swaybar at the bottom) and on an Xvfb, both 640x480, at the same "
      "time, each client and each server on a core of its own among the four least busy, "
      f"the two swapping cores every repeat; the first 3 s left out, then {seconds} s "
      "measured. Cells are medians over the repeats, ranges in brackets. CPU is time on a "
      "CPU (schedstat); memory is read at the end. The machine was shared: before the run "
      f"{load_before}; after it {load_after}.\n")
print("| window system | client CPU ms/s | client CPU µs/tick | server CPU ms/s | peak RSS MB | RSS MB | PSS MB |")
print("|---|---|---|---|---|---|---|")
for name in ("Wayland", "X11"):
    v = data[name]
    cpu = [c / 1000 / seconds for _, c, *_ in v]
    print(f"| {name} | {cell(cpu)} | {cell([c * 1000 / ticks for c in cpu], '{:.0f}')} | "
          f"{cell([s / 1000 / seconds for _, _, s, *_ in v])} | {cell([h / 1024 for *_, h, _, _ in v])} | "
          f"{cell([x / 1024 for *_, x, _ in v])} | {cell([p / 1024 for *_, p in v])} |")
w = {r: row for r, *row in [(x[0], *x[1:]) for x in data["Wayland"]]}
x = {r: row for r, *row in [(y[0], *y[1:]) for y in data["X11"]]}
ratio = lambda i: [w[r][i] / x[r][i] for r in w if x[r][i]]
print("\nWayland against X11 in the same repeat, median (range): client CPU "
      f"{cell(ratio(0))}, server CPU {cell(ratio(1))}, peak RSS {cell(ratio(2))}, PSS {cell(ratio(4))}.\n")
balloons = {}
for line in open(brows):
    r, name, hwm, least = line.split("\t")
    balloons.setdefault(name, {})[int(r)] = (int(hwm), int(least))
print("With balloons (each program asked for one a second after the last went, 12 s, the "
      "same servers), peak RSS and the least RSS over the last 6 s, between balloons:\n")
print("| window system | peak RSS MB | RSS between balloons MB |")
print("|---|---|---|")
for name in ("Wayland", "X11"):
    v = balloons[name].values()
    print(f"| {name} | {cell([h / 1024 for h, _ in v])} | {cell([l / 1024 for _, l in v])} |")
diff = [(balloons["Wayland"][r][1] - balloons["X11"][r][1]) / 1024 for r in balloons["Wayland"]]
print(f"\nBetween balloons, Wayland's RSS less X11's in the same repeat: {cell(diff)} MB.\n")
print("One tick's work alone (the event pump, a walk step, and what the sleep sends first), "
      "Google Benchmark, 5 repetitions:\n")
print("```")
print(open(tick).read().rstrip())
print("```")
PY
cat >>bench/wayland.md <<'NOTE'

Where the difference comes from: a tick makes three system calls on both (the send, the
sleep, one read). On X11 the server cuts the walker's window to its outline and composes
it; on Wayland the program draws the damaged part of the stage into a shared-memory
buffer itself, outline and all, and sends the walker's outline as a new input region with
every frame, one request for each of its 14 to 32 rectangles, each of which libwayland
marshals into a closure of its own: most of what the client spends above X11. The
compositor then composes the whole stage surface with pixman, which is why its CPU is
above the X server's. Both let their faces go between uses; Wayland's higher peak is
the start and the stage's buffers (a strip of the output's width, up to three of them).

The one-tick benchmark runs the two one after the other, not side by side, so the
machine's load shifts it between them; the paired table above is the comparison to go by.
NOTE
awk '/^## On Wayland beside X11/ { exit } { print }' docs/bench.md >docs/bench.md.new
[ "$(tail -c 2 docs/bench.md.new)" = "" ] || echo >>docs/bench.md.new
cat bench/wayland.md >>docs/bench.md.new
mv docs/bench.md.new docs/bench.md
cat bench/wayland.md
