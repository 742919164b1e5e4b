"""The tables of docs/bench.md from the rows bench/run.sh wrote: per program the median and
range over the repeats, and each program's ratio to the floor program of the same repeat.
With STARTS, the first window mapped comes from those rows (each program started alone,
round after round) instead of from the repeats.
Usage: summary.py ROWS REPEATS SECONDS REAL_SECONDS [STARTS]"""
import datetime
import os
import platform
import statistics
import sys

FIELDS = ["first_map_ms", "seconds", "frames", "cpu_ms", "server_ms", "peak_rss_kb", "rss_kb",
          "pss_kb", "uss_kb", "maps"]
FLOOR = "floor"
FIXED = "sanpo, fixed tick"
BALLOONS = "sanpo, balloon every 20 s"
REAL = "sanpo, real generator"
# xpenguins draws on the root window, not in windows of its own: its frames come from its
# theme's frame delay.
FRAME_MS = {"xpenguins -n 1": 60}


def read(path):
    runs = {}
    order = []
    for line in open(path, encoding="utf-8"):
        cells = line.rstrip("\n").split("\t")
        repeat, name, values = int(cells[0]), cells[1], cells[2:]
        row = {k: float(v) if v not in ("", None) else None for k, v in zip(FIELDS, values)}
        if name in FRAME_MS:
            row["frames"] = row["seconds"] * 1000 / FRAME_MS[name]
        runs.setdefault(name, {})[repeat] = row
        if name not in order:
            order.append(name)
    return order, runs


def read_starts(path):
    """{program: {round: ms}} from rows of round, program, first window mapped (-1: none)."""
    starts = {}
    for line in open(path, encoding="utf-8"):
        cells = line.rstrip("\n").split("\t")
        if len(cells) == 3 and float(cells[2]) >= 0:
            starts.setdefault(cells[1], {})[int(cells[0])] = float(cells[2])
    return starts


def metrics(row):
    frames = row["frames"] or 0
    secs = row["seconds"]
    per_frame = frames > 0
    return {
        "cpu_us_frame": row["cpu_ms"] * 1000 / frames if per_frame else None,
        "cpu_ms_s": row["cpu_ms"] / secs,
        "server_us_frame": row["server_ms"] * 1000 / frames if per_frame else None,
        "frames_s": frames / secs,
        "peak_mb": row["peak_rss_kb"] / 1024,
        "steady_mb": row["rss_kb"] / 1024,
        "pss_mb": row["pss_kb"] / 1024,
        "uss_mb": row["uss_kb"] / 1024,
        "map_ms": row["first_map_ms"] if row["first_map_ms"] >= 0 else None,
        "maps": row["maps"],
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
    ("map_ms", "first window mapped, ms", "{:.1f}"),
]


def cell(values, fmt):
    values = [v for v in values if v is not None]
    if not values:
        return "n/a"
    med = statistics.median(values)
    return f"{fmt.format(med)} ({fmt.format(min(values))}–{fmt.format(max(values))})"


def main():
    path, repeats, seconds, real_seconds = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
    order, runs = read(path)
    per = {n: {r: metrics(row) for r, row in runs[n].items()} for n in order}
    starts = None
    if len(sys.argv) > 5 and os.path.exists(sys.argv[5]):
        starts = read_starts(sys.argv[5])

    def values(name, key):
        if key == "map_ms" and starts is not None:
            return list(starts.get(name, {}).values())
        return [m[key] for m in per[name].values()]
    out = []
    p = out.append
    cpu = ""
    for line in open("/proc/cpuinfo", encoding="utf-8"):
        if line.startswith("model name"):
            cpu = line.split(":", 1)[1].strip()
            break
    p("# sanpo beside the floor program and its peers")
    p("")
    p(f"Measured by `bench/run.sh {repeats} {seconds} {real_seconds}` on "
      f"{datetime.date.today().isoformat()}: {cpu}, {os.cpu_count()} cores, Linux "
      f"{platform.release()}, Debian's Xvfb at 640x480x24 (a narrow screen, so that the walker "
      f"reaches its talk band about every 20 s).")
    p("")
    p(f"{repeats} paired repeats. In each, every program ran at the same time as the others, "
      "alone on an Xvfb of its own, the program and its server pinned to a pair of cores "
      "that changes from repeat to repeat. The first 3 s (start-up) are left out; "
      f"then {seconds} s were measured ({real_seconds} s for the real generator). Cells are "
      "the median over the repeats and, in brackets, the range. Frames are outline changes "
      "of the program's windows (moves where it never reshapes); xpenguins draws on the "
      "root window, so its frames come from its frame delay (60 ms). CPU is the time on a "
      "CPU of all the program's threads (schedstat), the X server's likewise; memory is "
      "read at the end of the run (peak: VmHWM; PSS and USS: smaps_rollup).")
    if starts is not None:
        rounds = max((len(v) for v in starts.values()), default=0)
        p("")
        p(f"The first window mapped is measured apart, in {rounds} rounds after the repeats: "
          "each program started alone on its own idle Xvfb (the same pair of cores for all), "
          "the programs in another order each round, the milliseconds from its start to its "
          "first window mapped; its ratios are to the floor's start of the same round.")
    p("")
    p("| program | " + " | ".join(c[1] for c in COLUMNS) + " |")
    p("|---|" + "---|" * len(COLUMNS))
    for n in order:
        p(f"| {n} | " + " | ".join(cell(values(n, k), f) for k, _, f in COLUMNS) + " |")
    p("")
    balloons = [(runs[n][r]["maps"] - 1) / 3 for n in (BALLOONS, REAL) if n in runs
                for r in runs[n]]
    if balloons:
        shown = {n: [int((runs[n][r]["maps"] - 1) // 3) for r in sorted(runs[n])]
                 for n in (BALLOONS, REAL) if n in runs}
        p("Balloons shown per repeat: " + "; ".join(f"{n}: {', '.join(map(str, v))}"
                                                   for n, v in shown.items()) + ".")
        p("")

    p("Ratios to the floor program of the same repeat, median (range):")
    p("")
    keys = [c for c in COLUMNS if c[0] != "frames_s"]
    p("| program | " + " | ".join(c[1] for c in keys) + " |")
    p("|---|" + "---|" * len(keys))

    def ratios(name, key, base=FLOOR):
        if key == "map_ms" and starts is not None:
            mine, floor = starts.get(name, {}), starts.get(base, {})
            return [mine[r] / floor[r] for r in mine if floor.get(r)]
        out = []
        for r, m in per[name].items():
            b = per[base].get(r, {}).get(key)
            if m[key] is not None and b:
                out.append(m[key] / b)
        return out

    for n in order:
        if n == FLOOR:
            continue
        p(f"| {n} | " + " | ".join(cell(ratios(n, k), "{:.2f}") for k, _, _ in keys) + " |")
    p("")

    def med(name, key, base=FLOOR):
        r = ratios(name, key, base)
        return statistics.median(r) if r else None

    def fmt(v, f="{:.2f}"):
        return "n/a" if v is None else f.format(v)

    p("## Targets")
    p("")
    checks = []
    tick = med(FIXED, "cpu_us_frame")
    checks.append(("sanpo's client CPU per tick at most 1.10× the floor's", tick, tick is not None
                   and tick <= 1.10, f"{fmt(tick)}×"))
    srv = med(FIXED, "server_us_frame")
    checks.append(("X server CPU per frame at most the floor's plus 10 %", srv, srv is not None
                   and srv <= 1.10, f"{fmt(srv)}×"))
    if BALLOONS in per:
        b = med(BALLOONS, "cpu_ms_s", FIXED)
        checks.append(("CPU per second with a balloon every 20 s at most 10 % above none", b,
                       b is not None and b <= 1.10, f"{fmt(b)}× the run without balloons"))
    for n in (REAL, BALLOONS):
        if n not in per:
            continue
        with_balloons = [per[n][r]["peak_mb"] for r in runs[n] if runs[n][r]["maps"] > 1]
        peak = max(with_balloons) if with_balloons else None
        what = "the shipped binary" if n == REAL else "the fixed-tick build"
        checks.append((f"peak resident memory of {what} at most 8 MB with balloons shown ({n})",
                       peak, peak is not None and peak <= 8.0,
                       f"{fmt(peak)} MB at most over the repeats that showed a balloon"
                       if peak is not None else "no repeat showed a balloon"))
    # The shipped binary's start: the fixed-tick build is the same start-up under another
    # name (and so with a font cache of its own).
    maps = [v for v in values(REAL, "map_ms") if v is not None] if REAL in per else []
    typical = statistics.median(maps) if maps else None
    checks.append(("first window mapped within 10 ms (the shipped binary, median)", typical,
                   typical is not None and typical <= 10,
                   f"{fmt(typical, '{:.1f}')} ms median, {fmt(min(maps), '{:.1f}')} to "
                   f"{fmt(max(maps), '{:.1f}')} ms" if maps else "n/a"))
    for what, _, met, shown in checks:
        p(f"- {what}: {shown}: {'met' if met else 'not met'}.")
    print("\n".join(out))


if __name__ == "__main__":
    main()
