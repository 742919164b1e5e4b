#!/usr/bin/env bash
# sanpo on Wayland beside sanpo on X11, in one run: the same program (its draws scripted,
# a 20 ms tick, no balloon) on a headless sway and on an Xvfb of the same size, side by
# side with each window system's floor program on a server of its own, each program and
# its server on a core of its own among eight chosen as the least busy (or those of
# --cores), the pairs turned every repeat, start-up left out, repeated. Then what a tick asks of the kernel on each (strace), and one tick's work alone
# on each (Google Benchmark).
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
bench_need_packages "${SANPO_RUN_PACKAGES[@]}" libbenchmark-dev sway grim strace
out=build-bench
cmake -S . -B $out -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANPO_BENCH=ON -DSANPO_TESTS=OFF >/dev/null
ninja -C $out sanpo_fixed_any walk_step_display_bench floor floor_wayland >/dev/null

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
# A row of the table: `name`, a client and its server, from the readings before and after.
row() {
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$r" "$1" $((($3 - $2) / 1000)) $((($5 - $4) / 1000)) \
    "$(kb "$6" VmHWM)" "$(kb "$6" VmRSS)" "$(pss_kb "$6")" >>"$rows"
}
for ((r = 1; r <= repeats; r++)); do
  echo "repeat $r of $repeats" >&2
  pids=()
  # Eight free cores, a client and its server on each pair: sanpo and the floor on each
  # window system, the pairs turned one place further every repeat.
  read -r -a c <<<"$(bench_choose_cores 8)"
  for role in 0 1 2 3; do
    p=$(((role + r) % 4))
    client_core[role]=${c[2 * p]} server_core[role]=${c[2 * p + 1]}
  done
  start_sway "${server_core[0]}"
  server_w=$sway_pid socket_w=$sway_socket
  start_sway "${server_core[2]}"
  server_fw=$sway_pid socket_fw=$sway_socket
  start_xvfb "${server_core[1]}"
  server_x=$xvfb_pid display_x=$xvfb_display
  start_xvfb "${server_core[3]}"
  server_fx=$xvfb_pid display_fx=$xvfb_display
  WAYLAND_DISPLAY="$socket_w" DISPLAY= taskset -c "${client_core[0]}" $out/bench/sanpo_fixed_any &
  client_w=$!
  WAYLAND_DISPLAY= DISPLAY="$display_x" taskset -c "${client_core[1]}" $out/bench/sanpo_fixed_any &
  client_x=$!
  WAYLAND_DISPLAY="$socket_fw" DISPLAY= taskset -c "${client_core[2]}" $out/bench/floor_wayland &
  client_fw=$!
  WAYLAND_DISPLAY= DISPLAY="$display_fx" taskset -c "${client_core[3]}" $out/bench/floor &
  client_fx=$!
  pids+=("$client_w" "$client_x" "$client_fw" "$client_fx")
  sleep "$warmup"
  all=("$client_w" "$server_w" "$client_x" "$server_x" "$client_fw" "$server_fw" "$client_fx" "$server_fx")
  before=()
  for p in "${all[@]}"; do before+=("$(on_cpu_ns "$p")"); done
  sleep "$seconds"
  after=()
  for p in "${all[@]}"; do after+=("$(on_cpu_ns "$p")"); done
  row Wayland "${before[0]}" "${after[0]}" "${before[1]}" "${after[1]}" "$client_w"
  row X11 "${before[2]}" "${after[2]}" "${before[3]}" "${after[3]}" "$client_x"
  row "floor, Wayland" "${before[4]}" "${after[4]}" "${before[5]}" "${after[5]}" "$client_fw"
  row "floor, X11" "${before[6]}" "${after[6]}" "${before[7]}" "${after[7]}" "$client_fx"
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

# What a tick asks of the kernel, and how many bytes it sends: each client under strace for
# 5 s after its warm-up (strace slows it; the counts, not the times, are what is kept).
syscall_rows=$out/wayland-syscalls.tsv
: >"$syscall_rows"
pids=()
read -r -a c <<<"$(bench_choose_cores 4)"
start_sway "${c[1]}"
start_xvfb "${c[3]}"
WAYLAND_DISPLAY="$sway_socket" DISPLAY= taskset -c "${c[0]}" $out/bench/sanpo_fixed_any &
client_w=$!
pids+=("$client_w")
WAYLAND_DISPLAY= DISPLAY="$xvfb_display" taskset -c "${c[2]}" $out/bench/sanpo_fixed_any &
client_x=$!
pids+=("$client_x")
sleep "$warmup"
for side in Wayland:$client_w X11:$client_x; do
  name=${side%%:*} pid=${side#*:}
  timeout -s INT 5 strace -qq -p "$pid" -o "$out/strace-$name.txt" 2>/dev/null || true
  # Each line: "syscall(args) = result"; sent bytes are the results of sendmsg and writev.
  awk -v name="$name" '
    match($0, /^[a-z_0-9]+\(/) { call = substr($0, 1, RLENGTH - 1); n[call]++ }
    /^(sendmsg|writev)\(/ && match($0, /= [0-9]+$/) { bytes += substr($0, RSTART + 2) }
    /^clock_nanosleep\(|^ppoll\(/ { ticks++ }
    END { for (c in n) printf "%s\t%s\t%d\t%d\t%d\n", name, c, n[c], ticks, bytes }' \
    "$out/strace-$name.txt" >>"$syscall_rows"
done
cleanup
pids=()
dirs=()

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

python3 - "$rows" "$repeats" "$seconds" "$out/wayland-tick.txt" "$load_before" "$(bench_machine_load)" "$brows" "$syscall_rows" >bench/wayland.md <<'PY'
import statistics, sys
rows, repeats, seconds, tick = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
load_before, load_after, brows, syscalls = sys.argv[5], sys.argv[6], sys.argv[7], sys.argv[8]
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
      "(pixman renderer, swaybar at the bottom) and on an Xvfb, both 640x480, and beside "
      "them the floor program of each window system (bench/floor_wayland.c, bench/floor.c: "
      "the least a program must do there to walk a shaped figure that answers presses) on "
      "a sway and an Xvfb of their own, all at the same time, each client and each server "
      "on a core of its own among the eight least busy, the four pairs turned one place "
      f"further every repeat; the first 3 s left out, then {seconds} s "
      "measured. Cells are medians over the repeats, ranges in brackets. CPU is time on a "
      "CPU (schedstat); memory is read at the end. The machine was shared: before the run "
      f"{load_before}; after it {load_after}.\n")
print("| window system | client CPU ms/s | client CPU µs/tick | server CPU ms/s | peak RSS MB | RSS MB | PSS MB |")
print("|---|---|---|---|---|---|---|")
for name in ("Wayland", "X11", "floor, Wayland", "floor, X11"):
    v = data[name]
    cpu = [c / 1000 / seconds for _, c, *_ in v]
    print(f"| {name} | {cell(cpu)} | {cell([c * 1000 / ticks for c in cpu], '{:.0f}')} | "
          f"{cell([s / 1000 / seconds for _, _, s, *_ in v])} | {cell([h / 1024 for *_, h, _, _ in v])} | "
          f"{cell([x / 1024 for *_, x, _ in v])} | {cell([p / 1024 for *_, p in v])} |")
by = {name: {x[0]: x[1:] for x in v} for name, v in data.items()}
def ratio(a, b, i):
    return [by[a][r][i] / by[b][r][i] for r in by[a] if r in by[b] and by[b][r][i]]
w, x = "Wayland", "X11"
print("\nIn the same repeat, median (range): sanpo on Wayland against sanpo on X11, client CPU "
      f"{cell(ratio(w, x, 0))}, server CPU {cell(ratio(w, x, 1))}, peak RSS {cell(ratio(w, x, 2))}, "
      f"PSS {cell(ratio(w, x, 4))}; the floor on Wayland against the floor on X11, client CPU "
      f"{cell(ratio('floor, Wayland', 'floor, X11', 0))}, server CPU "
      f"{cell(ratio('floor, Wayland', 'floor, X11', 1))}; sanpo against the floor, client CPU, on "
      f"Wayland {cell(ratio(w, 'floor, Wayland', 0))}, on X11 {cell(ratio(x, 'floor, X11', 0))}.\n")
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
calls = {}
for line in open(syscalls):
    name, call, n, ticks, sent = line.rstrip("\n").split("\t")
    calls.setdefault(name, {"ticks": int(ticks), "bytes": int(sent), "calls": {}})["calls"][call] = int(n)
print("System calls and bytes sent per tick, each client under strace for 5 s (the ticks "
      "counted by its sleeps):\n")
print("| window system | system calls per tick | bytes sent per tick |")
print("|---|---|---|")
for name in ("Wayland", "X11"):
    v = calls.get(name)
    if not v or not v["ticks"]:
        print(f"| {name} | (no ticks seen) | |")
        continue
    per = ", ".join(f"{c} {n / v['ticks']:.2f}" for c, n in sorted(v["calls"].items(), key=lambda i: -i[1]))
    print(f"| {name} | {per} | {v['bytes'] / v['ticks']:.0f} |")
print()
print("One tick's work alone (the event pump, a walk step, and what the sleep sends first), "
      "Google Benchmark, 5 repetitions:\n")
print("```")
print(open(tick).read().rstrip())
print("```")
PY
cat >>bench/wayland.md <<'NOTE'

Where the difference comes from. On X11 the server cuts the walker's window to its
outline and composes it; a tick sends the new outline and the move in one write. On
Wayland each borderless window is a subsurface of the stage, and each outline the walker
shows (its twenty figures) is kept as a sprite of its own: a subsurface holding the
picture cut to that outline, with its input region. A tick moves the last sprite far off
and the new one into place, commits both (Mir takes a position only with the
subsurface's own commit) and commits the stage: five small requests in one sendmsg, no
pixels drawn and no rectangles sent, and no buffer attached, so the compositor has none
to give back and the read after the sleep finds nothing. The floors show what each
window system costs at the least: Wayland's is below X11's, and sanpo's own work on top
of its floor is what the rest of the comparison is made of (the toolkit's tick is the
same on both; the one-tick benchmark below has it alone). The compositor's CPU is above
the X server's, for the floors as for sanpo: sway applies the subsurfaces' new positions
through its scene graph, tracks their damage and composes the damaged part of its
output with pixman every tick, where Xvfb moves and re-shapes one window.

The one-tick benchmark runs the two one after the other, not side by side, so the
machine's load shifts it between them; the paired table above is the comparison to go by.
NOTE
awk '/^## On Wayland beside X11/ { exit } { print }' docs/bench.md >docs/bench.md.new
[ "$(tail -c 2 docs/bench.md.new)" = "" ] || echo >>docs/bench.md.new
cat bench/wayland.md >>docs/bench.md.new
mv docs/bench.md.new docs/bench.md
cat bench/wayland.md
