"""The tables of docs/bench.md from the rows bench/run.sh wrote: per program the median and
range over the repeats, and each program's ratio to the floor program that ran beside it in
the same repeat; then the first window mapped from the start rounds, and the targets.
Usage: summary.py ROWS STARTS RUN_INFO"""
import datetime
import os
import platform
import statistics
import sys

FIELDS = ["first_map_ms", "seconds", "frames", "cpu_ms", "server_ms", "peak_rss_kb", "rss_kb",
          "pss_kb", "uss_kb", "maps"]
FIXED = "sanpo, fixed tick"
BALLOONS = "sanpo, balloon every 20 s"
SHIPPED = "sanpo, shipped"
FIRST_RUN = "sanpo, shipped, first run"
FLOOR = "floor"
# xpenguins draws on the root window, not in windows of its own: its frames come from its
# theme's frame delay.
FRAME_MS = {"xpenguins -n 1": 60}


def read_rows(path):
    """{name: {repeat: {"program": row, "floor": row, "tick": ms, "cores": text}}}, names in order."""
    pairs, order = {}, []
    for line in open(path, encoding="utf-8"):
        cells = line.rstrip("\n").split("\t")
        if len(cells) < 5 + len(FIELDS):
            continue
        repeat, name, role, tick, cores = int(cells[0]), cells[1], cells[2], cells[3], cells[4]
        row = {k: float(v) if v != "" else None for k, v in zip(FIELDS, cells[5:])}
        if role == "program" and name in FRAME_MS and row["seconds"]:
            row["frames"] = row["seconds"] * 1000 / FRAME_MS[name]
        entry = pairs.setdefault(name, {}).setdefault(repeat, {})
        entry[role] = row
        entry["tick"] = int(tick)
        entry["cores"] = cores
        if name not in order:
            order.append(name)
    return order, pairs


def read_starts(path):
    """{program: {round: (first map ms, peak kB)}} from the start rounds (-1 or empty: none)."""
    starts = {}
    if not os.path.exists(path):
        return starts
    for line in open(path, encoding="utf-8"):
        cells = line.rstrip("\n").split("\t")
        if len(cells) >= 4 and cells[2] not in ("", None) and float(cells[2]) >= 0:
            peak = float(cells[3]) if cells[3] else None
            starts.setdefault(cells[1], {})[int(cells[0])] = (float(cells[2]), peak)
    return starts


def read_info(path):
    info = {}
    for line in open(path, encoding="utf-8"):
        key, _, value = line.rstrip("\n").partition(" ")
        info.setdefault(key, value)
    return info


def metrics(row):
    frames = row["frames"] or 0
    secs = row["seconds"] or 0
    per_frame = frames > 0
    return {
        "cpu_us_frame": row["cpu_ms"] * 1000 / frames if per_frame else None,
        "cpu_ms_s": row["cpu_ms"] / secs if secs else None,
        "server_us_frame": row["server_ms"] * 1000 / frames if per_frame else None,
        "frames_s": frames / secs if secs else None,
        "peak_mb": row["peak_rss_kb"] / 1024,
        "steady_mb": row["rss_kb"] / 1024,
        "pss_mb": row["pss_kb"] / 1024,
        "uss_mb": row["uss_kb"] / 1024,
    }


COLUMNS = [
    ("cpu_us_frame", "client CPU µs/frame", "{:.1f}"),
    ("cpu_ms_s", "client CPU ms/s", "{:.2f}"),
    ("server_us_frame", "X server CPU µs/frame", "{:.1f}"),
    ("frames_s", "frames/s", "{:.1f}"),
    ("peak_mb", "peak RSS MB", "{:.2f}"),
    ("steady_mb", "steady RSS MB", "{:.2f}"),
    ("pss_mb", "PSS MB", "{:.2f}"),
    ("uss_mb", "USS MB", "{:.2f}"),
]


def cell(values, fmt="{:.2f}"):
    values = [v for v in values if v is not None]
    if not values:
        return "n/a"
    med = statistics.median(values)
    return f"{fmt.format(med)} ({fmt.format(min(values))}–{fmt.format(max(values))})"


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def fmt(v, f="{:.2f}"):
    return "n/a" if v is None else f.format(v)


def main():
    order, pairs = read_rows(sys.argv[1])
    starts = read_starts(sys.argv[2])
    info = read_info(sys.argv[3])
    mine = {n: {r: metrics(e["program"]) for r, e in pairs[n].items() if "program" in e}
            for n in order}
    floor = {n: {r: metrics(e["floor"]) for r, e in pairs[n].items() if "floor" in e}
             for n in order}

    def ratios(name, key, base=None):
        """Per repeat: the program's value over its own floor's (or over `base`'s program)."""
        out = []
        for r, m in mine[name].items():
            b = (mine[base] if base else floor[name]).get(r, {}).get(key)
            if m[key] is not None and b:
                out.append(m[key] / b)
        return out

    out = []
    p = out.append
    cpu = ""
    for line in open("/proc/cpuinfo", encoding="utf-8"):
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
    repeats, seconds = info.get("repeats", "?"), info.get("seconds", "?")
    rounds, warmup = info.get("start_rounds", "?"), info.get("warmup", "?")
    option = info.get("cores_option", "-")
    cores_arg = f"--cores {option} " if option != "-" else ""
    p("# sanpo beside the floor program and its peers")
    p("")
    p(f"Measured by `bench/run.sh {cores_arg}{repeats} {seconds} {rounds}` on "
      f"{datetime.date.today().isoformat()}: {cpu}, {os.cpu_count()} cores, Linux "
      f"{platform.release()}, Debian's Xvfb at 640x480x24 (a narrow screen, so that the walker "
      "reaches its talk band about every 20 s). The machine was shared: before the run "
      f"{info.get('load_before', '?')}; after the pairs {info.get('load_pairs', '?')}; after "
      f"the starts {info.get('load_after', '?')}.")
    p("")
    p(f"{repeats} repeats. In each, every program ran in a pair with a floor program of its "
      "own, the two at the same time, each alone on an Xvfb of its own, each client and each "
      "server on a core of its own among the least busy cores when the pair began; the two "
      "swapped cores and start order every repeat, and the pairs came in one order in odd "
      "repeats and in the other in even ones. The floor ran at 20 ms a tick beside the "
      "programs with a 20 ms tick, and at the shipped program's own tick (drawn at its start, "
      "measured in its warm-up) beside it. sanpo's font choices were kept in a cache "
      "directory of the benchmark's own: filled by an unmeasured start that showed a balloon "
      "(later runs) or emptied (a first run). The first "
      f"{warmup} s (start-up) are left out; then {seconds} s were measured. Cells are the "
      "median over the repeats and, in brackets, the range. Frames are outline changes "
      "of the program's windows (moves where it never reshapes); xpenguins draws on the "
      "root window, so its frames come from its frame delay (60 ms). CPU is the time on a "
      "CPU of all the program's threads (schedstat), the X server's likewise; memory is "
      "read at the end of the run (peak: VmHWM; PSS and USS: smaps_rollup).")
    p("")
    p("| program | " + " | ".join(c[1] for c in COLUMNS) + " |")
    p("|---|" + "---|" * len(COLUMNS))
    for n in order:
        p(f"| {n} | " + " | ".join(cell([m[k] for m in mine[n].values()], f)
                                   for k, _, f in COLUMNS) + " |")
        ticks = sorted({e["tick"] for e in pairs[n].values()})
        label = f"{ticks[0]} ms" if len(ticks) == 1 else "its tick: " + ", ".join(
            f"{t}" for t in (e["tick"] for _, e in sorted(pairs[n].items()))) + " ms"
        p(f"| floor beside it ({label}) | " + " | ".join(
            cell([m[k] for m in floor[n].values()], f) for k, _, f in COLUMNS) + " |")
    p("")
    shown = {n: [int((e["program"]["maps"] - 1) // 3) for _, e in sorted(pairs[n].items())]
             for n in (BALLOONS, SHIPPED, FIRST_RUN) if n in pairs}
    if shown:
        p("Balloons shown per repeat: " + "; ".join(f"{n}: {', '.join(map(str, v))}"
                                                   for n, v in shown.items()) + ".")
        p("")

    p("Ratios to the floor program beside it in the same repeat, median (range):")
    p("")
    keys = [c for c in COLUMNS if c[0] != "frames_s"]
    p("| program | " + " | ".join(c[1] for c in keys) + " |")
    p("|---|" + "---|" * len(keys))
    for n in order:
        p(f"| {n} | " + " | ".join(cell(ratios(n, k)) for k, _, _ in keys) + " |")
    p("")

    def start_ratios(name):
        me, base = starts.get(name, {}), starts.get(FLOOR, {})
        return [me[r][0] / base[r][0] for r in me if r in base and base[r][0] > 0]

    if starts:
        p(f"The first window mapped, in {rounds} rounds after the pairs: each program started "
          "alone on an idle Xvfb of its own, client and server on the two least busy cores at "
          "the time, the programs in another order each round; the milliseconds from its start "
          "to its first window mapped, the peak resident memory one second after its start, "
          "and the ratio to the floor's start in the same round. sanpo's first run starts "
          "with an emptied cache directory, its later runs with the one an earlier start "
          "filled.")
        p("")
        p("| program | first window mapped, ms | ratio to the floor's | peak RSS after 1 s, MB |")
        p("|---|---|---|---|")
        for n, v in starts.items():
            maps = [ms for ms, _ in v.values()]
            peaks = [kb / 1024 for _, kb in v.values() if kb is not None]
            ratio = cell(start_ratios(n)) if n != FLOOR else "1"
            p(f"| {n} | {cell(maps, '{:.1f}')} | {ratio} | {cell(peaks)} |")
        p("")

    p("## Targets")
    p("")
    checks = []
    tick = median(ratios(FIXED, "cpu_us_frame")) if FIXED in mine else None
    checks.append(("client CPU per tick of the fixed-tick build at most 1.00× the floor's at "
                   "20 ms", tick is not None and tick <= 1.00, f"{fmt(tick)}×"))
    own = median(ratios(SHIPPED, "cpu_us_frame")) if SHIPPED in mine else None
    checks.append(("client CPU per tick of the shipped program at most 1.00× the floor's at "
                   "its tick", own is not None and own <= 1.00, f"{fmt(own)}×"))
    srv = median(ratios(FIXED, "server_us_frame")) if FIXED in mine else None
    checks.append(("X server CPU per frame at most the floor's plus 10 %",
                   srv is not None and srv <= 1.10, f"{fmt(srv)}×"))
    if BALLOONS in mine and FIXED in mine:
        b = median(ratios(BALLOONS, "cpu_ms_s", FIXED))
        checks.append(("CPU per second with a balloon every 20 s at most 10 % above none",
                       b is not None and b <= 1.10, f"{fmt(b)}× the run without balloons"))
    for n, limit in ((FIRST_RUN, 7.0), (SHIPPED, 7.0), (BALLOONS, 7.0)):
        if n not in pairs:
            continue
        peaks = [e["program"]["peak_rss_kb"] / 1024 for e in pairs[n].values()
                 if e["program"]["maps"] and e["program"]["maps"] > 1]
        top = max(peaks) if peaks else None
        checks.append((f"peak resident memory at most {limit:g} MB with balloons shown ({n})",
                       top is not None and top <= limit,
                       f"{fmt(top)} MB at most over the {len(peaks)} repeats that showed one"
                       if top is not None else "no repeat showed a balloon"))
    later = median(start_ratios(SHIPPED))
    first = median(start_ratios(FIRST_RUN))
    checks.append(("first window mapped within 1.5× the floor's on later runs (median of the "
                   "rounds' ratios)", later is not None and later <= 1.5,
                   f"{fmt(later)}× (a first run: {fmt(first)}×)"))
    for what, met, shown_value in checks:
        p(f"- {what}: {shown_value}: {'met' if met else 'not met'}.")
    print("\n".join(out))


if __name__ == "__main__":
    main()
