#!/usr/bin/env python3
"""The report of `make bench` (scripts/run-bench runs it): the Google
Benchmark times as ratios to their in-run baselines, then quorvel-render
run as a program, end to end against a plain per-pixel program and as PNG
against .BMP, with the peak memory of each path. Every measure is printed
with its goal and "ok", or the ratio it missed by.

Usage: bench_report.py WORK_DIR BUILD_DIR SOURCE_ROOT
"""

import json
import os
import subprocess
import sys
import time

work, build, root = sys.argv[1:4]
dwells_tool = os.path.join(build, "tools", "quorvel-dwells")
render = os.path.join(build, "tools", "quorvel-render")
reference = os.path.join(build, "bench", "quorvel-reference-render")
large = os.environ.get("QUORVEL_BENCH_8192", "1") != "0"

# The demo folder's table, as the benchmarks' ordinary table.
ORDINARY_TABLE = """\
0.00     8  16  64    24  64 160
0.40    24  64 160    40 160 200
0.60    40 160 200   250 200  80    10  70  90    20 110 120   2400
0.80   250 200  80   255 240 200
0.92   255 240 200   255 255 255
1.00     0   0   0     0   0   0
"""

runs = json.load(open(os.path.join(work, "bench.json")))
context = runs["context"]
# The fastest of the repetitions: on a machine doing other work, what other
# work adds to a repetition is never less than nothing.
times = {}
for b in runs["benchmarks"]:
    if "error_occurred" in b or b.get("run_type") == "aggregate":
        continue
    name = b.get("run_name", b["name"]).replace("/real_time", "")
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
    t = b["real_time"] * scale / b["pixels"]
    times[name] = min(t, times.get(name, t))

cores = context.get("num_cpus", os.cpu_count())
rows = []


def verdict(ratio, goal):
    if goal is None:
        return ""
    return "ok" if ratio <= goal else f"missed ({ratio / goal:.2f}x the goal)"


def row(label, now, baseline, goal, unit="ns/px", ratio=None, goal_text=None):
    if now is None or baseline is None:
        rows.append((label, "-", "-", "-", goal_text or "-", "not run"))
        return
    ratio = now / baseline if ratio is None else ratio
    shown_goal = goal_text or ("-" if goal is None else f"<= {goal:g}")
    fmt = (lambda v: f"{v:.3f} {unit}") if unit == "ns/px" else (lambda v: f"{v:.3f} {unit}")
    rows.append((label, fmt(now), fmt(baseline), f"{ratio:.2f}", shown_goal, verdict(ratio, goal)))


def bench_row(label, measure, baseline, goal):
    row(label, times.get(measure), times.get(baseline), goal)


sizes = sorted({int(n.split("/")[1]) for n in times})
for n in sizes:
    main = n == 4096
    goal = (lambda g: g if main else None)
    bench_row(f"load {n}: vs read into a fresh buffer", f"BM_Load/{n}", f"BM_ReadFresh/{n}", goal(1.3))
    bench_row(f"load {n}: vs read into a warm buffer", f"BM_Load/{n}", f"BM_ReadWarm/{n}", None)
    for threads in (1, cores):
        # The faster of the pack through the cache and the one past it.
        packs = [times[p] for p in (f"BM_Pack/{n}/{threads}", f"BM_PackPastCache/{n}/{threads}") if p in times]
        label = "1 thread" if threads == 1 else f"{threads} threads"
        row(f"render {n}, {label}: vs vectorized pack", times.get(f"BM_Render/{n}/{threads}"),
            min(packs) if packs else None, goal(2 if threads == 1 else 1.15))
    # The worst case is the table that costs most on a picture of distinct values.
    for threads in (1, cores):
        worst = max(((times.get(f"BM_RenderDistinct/{n}/{t}/{threads}"), t) for t in range(3)
                     if f"BM_RenderDistinct/{n}/{t}/{threads}" in times), default=None)
        if worst:
            names = ["50 striped records", "ordinary table", "default table"]
            bench_row(f"worst case {n}, {threads} thread{'s' if threads > 1 else ''} "
                      f"({names[worst[1]]}): vs plain sweep",
                      f"BM_RenderDistinct/{n}/{worst[1]}/{threads}", f"BM_PlainSweepDistinct/{n}/{worst[1]}", 1)
    bench_row(f"save .BMP {n} over an existing file: vs write + fsync to a new name",
              f"BM_SaveOver/{n}", f"BM_WriteNew/{n}", goal(1.3))
    bench_row(f"histogram {n}, {cores} threads: vs read", f"BM_Histogram/{n}/{cores}",
              f"BM_HistogramBaseline/{n}/{cores}", None)
    bench_row(f"drag step {n} with live preview: vs the render's traffic and the same repaint",
              f"BM_DragStep/{n}", f"BM_DragStepBaseline/{n}", None)
    bench_row(f"live preview {n} (Inc, render, fitted repaint): vs the render's traffic and the same repaint",
              f"BM_LivePreview/{n}", f"BM_LivePreviewBaseline/{n}", None)
    bench_row(f"fitted paint {n} into 1600 x 1200: vs a plain read of the pixel rows",
              f"BM_FitPaint/{n}", f"BM_FitPaintBaseline/{n}", None)

# Absolute goals of the gradient view, at 8192 x 8192 on all cores.
for label, name, goal_ms in (("histogram 8192, all cores", f"BM_Histogram/8192/{cores}", 20),
                             ("drag step 8192 with live preview, repaint included",
                              "BM_DragStep/8192", 50),
                             ("live preview 8192, render and repaint, all cores",
                              "BM_LivePreview/8192", 50),
                             ("fitted paint 8192 into 1600 x 1200, all cores", "BM_FitPaint/8192", 30)):
    if name in times:
        ms = times[name] * 8192 * 8192 / 1e6
        rows.append((label, f"{ms:.1f} ms", "", "", f"<= {goal_ms} ms",
                     "ok" if ms <= goal_ms else f"missed ({ms / goal_ms:.2f}x the goal)"))


def make_input(size):
    folder = os.path.join(work, f"input-{size}")
    os.makedirs(folder, exist_ok=True)
    subprocess.run([dwells_tool, "--size", f"{size}x{size}", "--iterations", "2000",
                    "--output", os.path.join(folder, "ODWELLS.MAT")], check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(folder, "BOUNDS.QVL"), "w") as f:
        f.write(ORDINARY_TABLE)
    return folder


def timed(command, cwd):
    """Wall time and peak resident size (bytes) of one run of a program."""
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"bench_report: {' '.join(command)} failed")
    return elapsed, usage.ru_maxrss * 1024


def interleaved(commands, cwd, rounds):
    """The fastest of `rounds` runs of each command, run in turn, after one
    round that is not timed: the first run of each was the slowest of its
    rounds nearly every time (110 to 170 ms at 4096 x 4096 against 80 to
    100), as a benchmark's first iteration is."""
    for command in commands:
        timed(command, cwd)
    best = [float("inf")] * len(commands)
    peak = [0] * len(commands)
    for _ in range(rounds):
        for i, command in enumerate(commands):
            t, rss = timed(command, cwd)
            best[i] = min(best[i], t)
            peak[i] = max(peak[i], rss)
    return best, peak


def same_bytes(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


folder = make_input(4096)
ours = [render, "--output", "ours.bmp"]
plain = [reference, "ODWELLS.MAT", "BOUNDS.QVL", "plain.bmp"]
(t_ours, t_plain), _ = interleaved([ours, plain], folder, 9)
speedup = t_plain / t_ours
rows.append(("quorvel-render 4096 end to end, .BMP: vs plain per-pixel program",
             f"{t_ours:.3f} s", f"{t_plain:.3f} s", f"{speedup:.1f}x faster", "10x faster",
             "ok" if speedup >= 10 else f"missed ({10 / speedup:.2f}x the goal)"))
if not same_bytes(os.path.join(folder, "ours.bmp"), os.path.join(folder, "plain.bmp")):
    rows.append(("  the two .BMP files differ", "", "", "", "same bytes", "FAILED"))

if large:
    folder = make_input(8192)
    bmp = [render, "--output", "picture.bmp"]
    png = [render, "--output", "picture.png"]
    before = [reference, "ODWELLS.MAT", "BOUNDS.QVL", "before.png"]  # one zlib stream, as before
    (t_bmp, t_png, _), (m_bmp, m_png, _) = interleaved([bmp, png, before], folder, 3)
    row("PNG 8192 end to end: vs the .BMP path", t_png, t_bmp, 1.5, unit="s")
    pixels = 8192 * 8192
    limit = 7 * pixels + 64 * 2**20
    for name, peak in ((".BMP", m_bmp), ("PNG", m_png)):
        rows.append((f"peak memory, {name} path, 8192", f"{peak / pixels:.2f} B/px", "",
                     "", "<= 7 B/px + 64 MB", "ok" if peak <= limit else
                     f"missed ({peak / limit:.2f}x the goal)"))
    ours_size = os.path.getsize(os.path.join(folder, "picture.png"))
    before_size = os.path.getsize(os.path.join(folder, "before.png"))
    row("PNG 8192 file size: vs one zlib stream at level 2 (the writer before)",
        ours_size / 2**20, before_size / 2**20, 1, unit="MB")

if large:
    figures = os.path.join(work, "first-picture.json")
    done = subprocess.run([os.path.join(root, "scripts", "first-picture"), build, "--json", figures],
                          stdout=subprocess.DEVNULL)
    if done.returncode == 0:
        f = json.load(open(figures))
        row("window's first picture 8192: vs quorvel-render's load + render", f["picture"], f["load"], 1.5, unit="s")
        if "bare" in f:
            # What the window system takes for a window of the same shape
            # that loads nothing, alone and beside the load in another process.
            row("  the same vs a bare window of its shape (loads nothing, fills at Ctrl+R)", f["picture"], f["bare"],
                None, unit="s")
            row("  the same vs that bare window beside quorvel-render's load in another process", f["picture"],
                f["bare_beside_load"], None, unit="s")
            row("  that bare window beside the load vs quorvel-render's load + render", f["bare_beside_load"],
                f["load"], None, unit="s")
    else:
        rows.append(("window's first picture 8192", "-", "-", "-", "<= 1.5", "not run (no X server)"))

head = ("measure", "now", "baseline", "ratio", "goal", "")
widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(len(head))]


def show(r):
    print("  ".join(str(c).ljust(w) if i in (0, 5) else str(c).rjust(w)
                    for i, (c, w) in enumerate(zip(r, widths))).rstrip())


load = os.getloadavg()
print()
print(f"{cores} cores, {context.get('mhz_per_cpu', '?')} MHz, load average {load[0]:.1f} "
      f"{load[1]:.1f} {load[2]:.1f}; goals apply to the 4096 x 4096 picture unless named")
show(head)
for r in rows:
    show(r)
