# What the benchmark scripts share, each of them sourcing it. A benchmark
# installs nothing: it names what is missing and stops, so that a run measures the machine
# as it was and not an install in its middle.

# Stops with the list of the given Debian packages that are not installed.
#   bench_need_packages PACKAGE...
bench_need_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "$(basename "$0"): these packages are missing: ${missing[*]}" >&2
  echo "  install them (apt-get install ${missing[*]}) and run again" >&2
  exit 2
}

# Takes a leading `--cores LIST` off a script's arguments: BENCH_CORES (empty: choose the
# least busy cores) and bench_option_words, how many words the caller shifts.
#   bench_cores_option "$@"; shift "$bench_option_words"
bench_cores_option() {
  BENCH_CORES=
  bench_option_words=0
  [ "${1:-}" = --cores ] || return 0
  if [ -z "${2:-}" ]; then
    echo "$(basename "$0"): --cores needs a list of cores, such as 2-5,9" >&2
    exit 2
  fi
  BENCH_CORES=$2
  bench_option_words=2
}

# Time on a CPU of every thread of a process, in nanoseconds (schedstat's first field: the
# scheduler's own count, not the 10 ms ticks of /proc/PID/stat). Empty when it is gone.
bench_cpu_ns() {
  local pid=$1 sum=0 t ns
  for t in /proc/"$pid"/task/*/schedstat; do
    read -r ns _ <"$t" 2>/dev/null || continue
    sum=$((sum + ns))
  done
  [ -d "/proc/$pid" ] && echo "$sum"
}

# The busy share of every core over `seconds`, from /proc/stat: lines "core percent".
bench_core_load() {
  local seconds=${1:-1} a b
  a=$(grep -E '^cpu[0-9]+ ' /proc/stat)
  sleep "$seconds"
  b=$(grep -E '^cpu[0-9]+ ' /proc/stat)
  # user nice system idle iowait irq softirq steal: idle and iowait are not busy.
  paste <(echo "$a") <(echo "$b") | awk '{
    n = (NF - 2) / 2; busy0 = 0; busy1 = 0; all0 = 0; all1 = 0
    for (i = 2; i <= 9; i++) { all0 += $i; all1 += $(i + n + 1) }
    idle0 = $5 + $6; idle1 = $(5 + n + 1) + $(6 + n + 1)
    d = all1 - all0
    printf "%s %.0f\n", substr($1, 4), (d > 0 ? 100 * (d - (idle1 - idle0)) / d : 100) }'
}

# Chooses `count` cores for a benchmark: those of BENCH_CORES (a list such as 4,5,9-11, set
# by --cores) when given, else the least busy over a second of watching. Prints them
# separated by spaces; says on stderr how busy each was.
#   bench_choose_cores COUNT
bench_choose_cores() {
  local count=$1 chosen
  if [ -n "${BENCH_CORES:-}" ]; then
    chosen=$(bench_expand_cores "$BENCH_CORES")
    if [ "$(wc -w <<<"$chosen")" -lt "$count" ]; then
      echo "$(basename "$0"): --cores names fewer than the $count cores needed" >&2
      exit 2
    fi
    chosen=$(tr ' ' '\n' <<<"$chosen" | head -n "$count" | xargs)
  else
    local load
    load=$(bench_core_load 1)
    if [ "$(wc -l <<<"$load")" -lt "$count" ]; then
      echo "$(basename "$0"): $count cores needed, this machine has $(wc -l <<<"$load")" >&2
      exit 2
    fi
    chosen=$(sort -k2,2n -k1,1n <<<"$load" | head -n "$count" | awk '{print $1}' | sort -n | xargs)
    echo "cores chosen: $chosen (busy: $(sort -k2,2n -k1,1n <<<"$load" | head -n "$count" |
      awk '{printf "%s%s %s%%", (NR > 1 ? ", " : ""), $1, $2}'))" >&2
  fi
  echo "$chosen"
}

# 0-2,5 -> "0 1 2 5"
bench_expand_cores() {
  tr ',' '\n' <<<"$1" | awk -F- 'NF == 1 { print $1 } NF == 2 { for (i = $1; i <= $2; i++) print i }' |
    xargs
}

# The machine's load as the report states it: the load average and how busy its cores were
# over a second.
bench_machine_load() {
  local busy
  busy=$(bench_core_load 1 | awk '{ s += $2 } END { printf "%.0f", s / NR }')
  echo "load average $(cut -d' ' -f1-3 /proc/loadavg), cores ${busy} % busy on average"
}

# A cache directory of the benchmark's own for one program: "empty" (a first run: nothing
# kept) or "filled" (a later run: what an unmeasured start kept). Prints its path.
#   bench_cache_dir ROOT NAME empty|filled
bench_cache_dir() {
  local dir=$1/$2
  rm -rf "$dir"
  mkdir -p "$dir"
  echo "$dir"
}

# Starts an Xvfb on a free display pinned to `core`; sets bench_display (":N") and
# bench_server (its pid) and adds the pid to bench_pids, which bench_stop_all ends.
#   bench_start_xvfb CORE [SCREEN]
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/xvfb.sh"
bench_pids=()
bench_start_xvfb() {
  local core=$1 screen=${2:-640x480x24}
  sanpo_start_xvfb "$screen" taskset -c "$core" || exit 1
  bench_server=$SANPO_XVFB_PID
  bench_display=$SANPO_XVFB_DISPLAY
  bench_pids+=("$bench_server")
}

# Ends, by their own ids, the processes this script started and recorded in bench_pids.
bench_stop_all() {
  local p
  for p in "${bench_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${bench_pids[@]}"; do wait "$p" 2>/dev/null || true; done
  bench_pids=()
}
