#!/usr/bin/env bash
# sanpo beside the floor program and its peers. Each program runs in a pair with a floor
# program of its own: the two at the same time, each alone on an Xvfb of its own, each
# client and each server on a core of its own among cores that were free when the pair
# began (or those of --cores); the floor runs at the program's own tick length (measured in
# its warm-up) where that is not 20 ms. The pairs come in one order in odd repeats and the
# other in even ones, and the two of a pair swap cores and start order every repeat.
# Start-up is left out of the pairs: the first window mapped is measured after them, each
# program started alone on an idle server, round after round, the order turned each round.
# sanpo keeps its font choices in a cache directory of the benchmark's own, emptied before
# a "first run" and filled by an unmeasured start before a later one.
# Writes the raw rows under build-bench/ and every figure of docs/bench.md.
# Usage: bench/run.sh [--cores LIST] [--at-once N] [REPEATS] [SECONDS] [START_ROUNDS]
#        bench/run.sh report
#   --cores LIST  the cores to use (such as 2-5,9); default: the least busy, chosen anew
#                 for each set of pairs and each start round
#   --at-once N   pairs run at the same time, four cores each (default 1)
#   REPEATS       paired repeats (at least 2; default 5)
#   SECONDS       measured seconds of each pair (default 60)
#   START_ROUNDS  rounds of starts (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
out=build-bench
rows=$out/bench-rows.tsv
starts=$out/bench-starts.tsv
run_info=$out/bench-run.txt

report() {
  {
    python3 bench/summary.py "$rows" "$starts" "$run_info"
    cat "$out/bench-ticks.md"
    for part in tick-cost round-trips runtime-link; do
      [ -f "$out/$part.md" ] && cat "$out/$part.md"
    done
    echo
    cat bench/analysis.md
    # Wayland beside X11, as bench/wayland.sh last measured it.
    if [ -f bench/wayland.md ]; then
      echo
      cat bench/wayland.md
    fi
  } >docs/bench.md
  cat docs/bench.md
}
if [ "${1:-}" = report ]; then
  report
  exit 0
fi

BENCH_CORES=
at_once=1
while [ $# -gt 0 ]; do
  case $1 in
    --cores) BENCH_CORES=$2 && shift 2 ;;
    --at-once) at_once=$2 && shift 2 ;;
    *) break ;;
  esac
done
repeats=${1:-5}
seconds=${2:-60}
start_rounds=${3:-10}
warmup=3
if [ "$repeats" -lt 2 ]; then
  echo "bench/run.sh: at least 2 repeats" >&2
  exit 2
fi
. scripts/packages.sh
bench_need_packages "${SANPO_RUN_PACKAGES[@]}" libbenchmark-dev xpenguins oneko x11-apps strace \
  valgrind

mkdir -p $out
cmake -S . -B $out -G Ninja -DCMAKE_BUILD_TYPE=Release -DSANPO_BENCH=ON -DSANPO_TESTS=OFF >/dev/null
ninja -C $out sanpo sanpo_fixed floor walk_step_bench walk_step_x11_bench >/dev/null
cc -O2 -Wall -Wextra -o $out/x_watch bench/x_watch.c -lX11 -lXext

shipped=$out/src/sanpo
fixed=$out/bench/sanpo_fixed
# name | kept font choices (filled, empty or -) | floor's tick (20 or own) | command
pairs=(
  "sanpo, fixed tick|filled|20|$fixed"
  "sanpo, balloon every 20 s|filled|20|$fixed 20"
  "sanpo, shipped|filled|own|$shipped"
  "sanpo, shipped, first run|empty|own|$shipped"
  "xpenguins -n 1|-|20|xpenguins -n 1"
  "oneko|-|20|/usr/games/oneko"
  "xeyes|-|20|xeyes"
)
caches=$PWD/$out/bench-cache  # XDG_CACHE_HOME must be absolute
trap bench_stop_all EXIT

# Makes the cache directory `dir` hold what `command` keeps after a start that has shown a
# balloon: the fixed-tick build speaks at once when asked, and a copy of it under the
# command's own file name keeps its choices as that program would (the program's name
# reaches the match), the balloon's font among them.
fill_cache() {
  local dir=$1 name
  name=$(basename "${2%% *}")
  rm -rf "$dir"
  mkdir -p "$dir/fill"
  cp "$fixed" "$dir/fill/$name"
  local bench_pids=()
  bench_start_xvfb "$(bench_choose_cores 1 2>/dev/null)"
  XDG_CACHE_HOME=$dir DISPLAY=$bench_display $out/x_watch 0 1.5 "$bench_server" \
    "$dir/fill/$name" 0.1 >/dev/null
  bench_stop_all
  rm -rf "$dir/fill"
  if ! ls "$dir"/sanpo/font-choices-x11-"$name" >/dev/null 2>&1; then
    echo "bench/run.sh: the start that fills the cache for $name kept nothing" >&2
    exit 1
  fi
}

# Runs one program under x_watch on a server of its own, which it ends. Cores: client,
# server.
#   watch_one CLIENT_CORE SERVER_CORE CACHE OUTPUT TICK_FILE COMMAND...
watch_one() (
  client=$1 server_core=$2 cache=$3 output=$4 tick_file=$5
  shift 5
  trap bench_stop_all EXIT
  bench_start_xvfb "$server_core"
  XDG_CACHE_HOME=$cache X_WATCH_TICK_FILE=$tick_file DISPLAY=$bench_display \
    taskset -c "$client" $out/x_watch "$warmup" "$seconds" "$bench_server" "$@" >"$output"
)

# One pair of one repeat, on four cores.
#   run_pair REPEAT INDEX CORE CORE CORE CORE
run_pair() {
  local r=$1 i=$2
  shift 2
  local cores=("$@")
  local name cache tick command
  IFS='|' read -r name cache tick command <<<"${pairs[$i]}"
  local dir=$caches/pair-$i
  case $cache in
    empty) rm -rf "$dir" && mkdir -p "$dir" ;;
    filled) fill_cache "$dir" "$command" ;;
    -) mkdir -p "$dir" ;;
  esac
  # The two swap cores every repeat.
  local p=(0 1) f=(2 3)
  ((r % 2 == 0)) && p=(2 3) f=(0 1)
  local tick_file=$out/tick-$r-$i.txt
  rm -f "$tick_file"
  local floor_out=$out/watch-$r-$i-floor.txt prog_out=$out/watch-$r-$i.txt
  if [ "$tick" = own ]; then
    # The floor starts once the program's tick is known.
    # shellcheck disable=SC2086
    watch_one "${cores[${p[0]}]}" "${cores[${p[1]}]}" "$dir" "$prog_out" "$tick_file" \
      $command &
    local w=$!
    for _ in $(seq 200); do [ -s "$tick_file" ] && break; sleep 0.05; done
    tick=$(cat "$tick_file" 2>/dev/null || echo -1)
    if [ "$tick" -lt 1 ]; then
      echo "bench/run.sh: no tick seen from $name" >&2
      exit 1
    fi
    watch_one "${cores[${f[0]}]}" "${cores[${f[1]}]}" "$dir" "$floor_out" "" $out/bench/floor \
      "$tick"
    wait $w
  else
    # The one of the two that starts first changes every repeat.
    local first=floor
    ((r % 2 == 0)) && first=program
    if [ $first = floor ]; then
      watch_one "${cores[${f[0]}]}" "${cores[${f[1]}]}" "$dir" "$floor_out" "" $out/bench/floor \
        "$tick" &
      # shellcheck disable=SC2086
      watch_one "${cores[${p[0]}]}" "${cores[${p[1]}]}" "$dir" "$prog_out" "" $command
    else
      # shellcheck disable=SC2086
      watch_one "${cores[${p[0]}]}" "${cores[${p[1]}]}" "$dir" "$prog_out" "" $command &
      watch_one "${cores[${f[0]}]}" "${cores[${f[1]}]}" "$dir" "$floor_out" "" $out/bench/floor \
        "$tick"
    fi
    wait
  fi
  for role in program floor; do
    local file=$prog_out
    [ $role = floor ] && file=$floor_out
    awk -v r="$r" -v n="$name" -v role="$role" -v tick="$tick" -v cores="${cores[*]}" \
      'BEGIN { ORS = "" } NF == 2 { v[$1] = $2 }
      END { print r "\t" n "\t" role "\t" tick "\t" cores
            split("first_map_ms seconds frames cpu_ms server_ms peak_rss_kb rss_kb pss_kb uss_kb maps", k, " ")
            for (j = 1; j <= 10; j++) print "\t" v[k[j]]
            print "\n" }' "$file"
  done >"$out/rows-$r-$i.tsv"
}

count=${#pairs[@]}
: >"$rows"
{
  echo "repeats $repeats"
  echo "seconds $seconds"
  echo "warmup $warmup"
  echo "start_rounds $start_rounds"
  echo "cores_option ${BENCH_CORES:--}"
  echo "load_before $(bench_machine_load)"
} >"$run_info"
for ((r = 1; r <= repeats; r++)); do
  echo "repeat $r of $repeats" >&2
  order=()
  for ((j = 0; j < count; j++)); do
    ((r % 2 == 1)) && order+=("$j") || order+=($((count - 1 - j)))
  done
  # `at_once` pairs at a time, each on four cores of those free as the set begins.
  for ((b = 0; b < count; b += at_once)); do
    batch=("${order[@]:b:at_once}")
    read -r -a chosen <<<"$(bench_choose_cores $((4 * ${#batch[@]})))"
    echo "pairs ${batch[*]} of repeat $r on cores ${chosen[*]}" >>"$run_info"
    for ((q = 0; q < ${#batch[@]}; q++)); do
      run_pair "$r" "${batch[$q]}" "${chosen[@]:4*q:4}" &
    done
    wait
    for i in "${batch[@]}"; do cat "$out/rows-$r-$i.tsv" >>"$rows"; done
  done
done
echo "load_pairs $(bench_machine_load)" >>"$run_info"

# The first window mapped, each program started alone on an idle server of its own, the
# client and its server on two cores free at the time; each round takes the programs in
# another order (turned by one and reversed every other round).
starters=(
  "floor|-|$out/bench/floor"
  "sanpo, shipped|filled|$shipped"
  "sanpo, shipped, first run|empty|$shipped"
  "oneko|-|/usr/games/oneko"
  "xeyes|-|xeyes"
)
fill_cache "$caches/start-filled" "$shipped"
n=${#starters[@]}
: >"$starts"
for ((r = 1; r <= start_rounds; r++)); do
  for ((j = 0; j < n; j++)); do
    k=$(((j + r) % n))
    ((r % 2 == 0)) && k=$((n - 1 - k))
    IFS='|' read -r name cache command <<<"${starters[$k]}"
    case $cache in
      filled) dir=$caches/start-filled ;;
      empty) dir=$caches/start-empty && rm -rf "$dir" && mkdir -p "$dir" ;;
      -) dir=$caches/start-none && mkdir -p "$dir" ;;
    esac
    read -r client server_core <<<"$(bench_choose_cores 2 2>/dev/null)"
    bench_start_xvfb "$server_core"
    sleep 0.2
    # shellcheck disable=SC2086
    XDG_CACHE_HOME=$dir DISPLAY=$bench_display taskset -c "$client" $out/x_watch 0 1 \
      "$bench_server" $command >"$out/start-$r-$k.txt"
    bench_stop_all
    awk -v r="$r" -v n="$name" -v c="$client $server_core" \
      'NF == 2 { v[$1] = $2 } END { print r "\t" n "\t" v["first_map_ms"] "\t" v["peak_rss_kb"] "\t" c }' \
      "$out/start-$r-$k.txt" >>"$starts"
  done
done
echo "load_after $(bench_machine_load)" >>"$run_info"

# One tick's work alone and warm, for where the time goes.
read -r client server_core <<<"$(bench_choose_cores 2 2>/dev/null)"
bench_start_xvfb "$server_core"
{
  echo
  echo "One tick's work alone and warm, Google Benchmark: the walk step with its shaping on the"
  echo "headless desktop, then the event pump and a walk step on an X server (Xvfb):"
  echo
  echo '```'
  taskset -c "$client" $out/bench/walk_step_bench --benchmark_min_time=0.2 2>/dev/null | tail -n +4
  DISPLAY=$bench_display taskset -c "$client" $out/bench/walk_step_x11_bench \
    --benchmark_min_time=0.2 2>/dev/null | tail -n +4
  echo '```'
  echo
} >"$out/bench-ticks.md"
bench_stop_all
cores_option=()
[ -n "$BENCH_CORES" ] && cores_option=(--cores "$BENCH_CORES")
bench/tick_cost.sh "${cores_option[@]}" >/dev/null
bench/round_trips.sh "${cores_option[@]}" >/dev/null
bench/runtime_link.sh "${cores_option[@]}" >/dev/null
report
