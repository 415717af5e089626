#!/usr/bin/env python3
"""Prints the benchmark table: each figure of ours beside its peer, as a ratio.

Usage: table.py RUN ...
Each RUN is one run of a benchmark program: a .json file is Google
Benchmark's output of exchange_bench (medians are used), any other file holds
the "name value" lines of one window_bench or cli_bench run.
A figure measured in several runs gets a ratio per run; its goal counts as
met only when it holds in most of them.
"""
import json
import statistics
import sys

# figure, ours, peer, goal, how the goal bounds: "ratio" (ours over peer at
# most the goal), "ratio at least" (ours over peer at least the goal, for
# rates), "under" or "at most" (ours itself; peer None: none beside it);
# goal None: shown for comparison only.
FIGURES = [
    ("check_state vs bare POSIX client", "request/ours", "request/bare", 1.10, "ratio"),
    ("check_state vs libcurl (fresh handle)", "request/ours", "request/curl", None, "ratio"),
    ("10 MB UTF-8, Content-Length vs bare+ICU", "large/utf8_length/ours", "large/utf8_length/bare", 1.2, "ratio"),
    ("10 MB UTF-8, chunked 64 KiB vs bare+ICU", "large/utf8_chunked/ours", "large/utf8_chunked/bare", 1.2, "ratio"),
    ("10 MB UTF-8, chunked 4 KiB vs bare+ICU", "large/utf8_chunked4k/ours", "large/utf8_chunked4k/bare", 1.2, "ratio"),
    ("10 MB UTF-8, read to close vs bare+ICU", "large/utf8_close/ours", "large/utf8_close/bare", 1.2, "ratio"),
    ("10 MB UTF-8, chunked 64 KiB vs Content-Length", "large/utf8_chunked/ours", "large/utf8_length/ours", 1.1, "ratio"),
    ("10 MB UTF-8, chunked 4 KiB vs Content-Length", "large/utf8_chunked4k/ours", "large/utf8_length/ours", 1.1, "ratio"),
    ("10 MB UTF-8, read to close vs Content-Length", "large/utf8_close/ours", "large/utf8_length/ours", 1.1, "ratio"),
    ("10 MB no charset vs bare+widening", "large/bytes_length/ours", "large/bytes_length/bare", 1.2, "ratio"),
    ("window: 10 MB shown vs bare QPlainTextEdit", "window/show/ours", "window/show/bare", 1.1, "ratio"),
    ("window: 10 MB one-line JSON shown vs the same in short lines",
     "window/one_line/ours", "window/one_line/bare", 1.2, "ratio"),
    ("window: one-line JSON peak B/char above idle (peer: short lines)",
     "window/memory/ours", "window/memory/bare", 12, "under"),
    ("window: start to first paint vs bare window", "window/start/ours", "window/start/bare", 1.1, "ratio"),
    ("window: start vs bare window in the design font", "window/start/ours", "window/start/bare_font", None, "ratio"),
    ("stop while looking up the name", "stop/lookup", None, 100e3, "at most"),
    ("stop while connecting", "stop/connect", None, 100e3, "at most"),
    ("stop while sending", "stop/send", None, 100e3, "at most"),
    ("stop while waiting for the status line", "stop/status_line", None, 100e3, "at most"),
    ("stop while reading the body", "stop/body", None, 100e3, "at most"),
    ("window: error box with a 64 MiB message, to first paint", "window/error_box/ours", None,
     200e3, "at most"),
    ("window: error box vs bare QMessageBox of 2,000 characters",
     "window/error_box/ours", "window/error_box/bare_2000", None, "ratio"),
    ("window: check_state through the window vs direct call",
     "window/handoff/ours", "window/handoff/direct", 1.10, "ratio"),
    ("window: check_state through the window vs the call on a bare worker",
     "window/handoff/ours", "window/handoff/bare_worker", 1.10, "ratio"),
    # 1.5 x the 64 MiB body + 32 MiB.
    ("orvo: 64 MiB UTF-8 answer, peak resident vs curl", "cli/memory_utf8/ours",
     "cli/memory_utf8/curl", 128, "under"),
    ("orvo: 64 MiB windows-1251 answer, peak resident vs curl", "cli/memory_windows1251/ours",
     "cli/memory_windows1251/curl", 128, "under"),
    ("orvo: 64 MiB answer without charset, peak resident vs curl", "cli/memory_no_charset/ours",
     "cli/memory_no_charset/curl", 128, "under"),
    ("register: check_state req/s, 1 client, vs bare server", "register/rps1/ours", "register/rps1/bare",
     0.5, "ratio at least"),
    ("register: check_state req/s, 16 clients, vs bare server", "register/rps16/ours",
     "register/rps16/bare", 0.5, "ratio at least"),
    ("register: p99, 1 client (peer: bare server)", "register/p99_1/ours", "register/p99_1/bare",
     None, "ratio"),
    ("register: p99, 16 clients (peer: bare server)", "register/p99_16/ours", "register/p99_16/bare",
     5e3, "at most"),
    ("register: new client with 1,000 idle (peer: none idle)", "register/idle/ours",
     "register/idle/bare", 5e3, "at most"),
    ("register: memory with 1,000 idle (peer: none idle)", "register/memory/ours",
     "register/memory/bare", 64, "under"),
    ("register: start to first line vs bare listener", "register/start/ours", "register/start/bare",
     1.5, "ratio"),
    ("register: start to first line", "register/start/ours", None, 20e3, "at most"),
    ("register: start vs bare listener linked as ours (C++ library, ICU)", "register/start/ours",
     "register/start/linked", None, "ratio"),
    ("register: new client with 1,000 slow (peer: none)", "register/slow/ours",
     "register/slow/bare", 5e3, "at most"),
    ("register: 1,000 idle closed by --idle-timeout 1 (peer: the timeout)", "register/timeout/ours",
     "register/timeout/bare", 1.5, "ratio"),
    ("register: new client, 1,000 idle, descriptor limit 256 (peer: no limit, none idle)",
     "register/limit/ours", "register/limit/bare", 5e3, "at most"),
    ("register: memory, 10 clients not reading 64 MiB (peer: one answer)",
     "register/unread_memory/ours", "register/unread_memory/bare", 1.5, "ratio"),
    ("register: new client with 10 not reading 64 MiB (peer: none)", "register/unread/ours",
     "register/unread/bare", 5e3, "at most"),
    ("register: SIGTERM to the end, 10 answers of 64 MiB unread", "register/stop/ours", None,
     2e6, "at most"),
]

# Figures whose values are not times.
UNITS = {"window/memory/": "B/char", "cli/memory_": "MiB", "register/rps": "req/s",
         "register/memory/": "MB", "register/unread_memory/": "MB"}


def exchange_values(path):
    times = {}
    with open(path) as f:
        for b in json.load(f)["benchmarks"]:
            if b.get("aggregate_name") == "median":
                name = b["run_name"].split("/iterations:")[0]
                scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
                times[name] = b["real_time"] * scale
    return times


def window_values(path):
    values = {}
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2:
                values[parts[0]] = None if parts[1] == "void" else float(parts[1])
    return values


def runs_of(name, runs):
    """The values of one figure: one per run that measured it."""
    return [r[name] for r in runs if name in r]


def shown(name, value):
    for prefix, unit in UNITS.items():
        if name.startswith(prefix):
            return f"{value:g} {unit}" if value == int(value) else f"{value:.1f} {unit}"
    return f"{value / 1000:.2f} ms" if value >= 1000 else f"{value:.1f} us"


def row(figure, ours, peer, goal, bound, runs):
    if goal is None:
        goal_text = "-"
    elif bound == "ratio":
        goal_text = f"{goal:.2f}"
    elif bound == "ratio at least":
        goal_text = f">= {goal:.2f}"
    else:
        goal_text = ("< " if bound == "under" else "<= ") + shown(ours, goal)
    ours_runs = runs_of(ours, runs)
    peer_runs = runs_of(peer, runs) if peer else [1.0] * len(ours_runs)
    if not ours_runs or len(ours_runs) != len(peer_runs):
        return (figure, "-", "-", "-", "-", goal_text, "not run")
    if any(v is None for v in ours_runs + peer_runs):
        return (figure, "-", "-", "-", "-", goal_text, "void")
    ratios = [o / p for o, p in zip(ours_runs, peer_runs)]
    checked = ratios if bound.startswith("ratio") else ours_runs
    per_run = " ".join(f"{r:.2f}" for r in ratios) if peer else "-"
    if goal is None:
        met = "-"
    else:
        held = sum(1 for v in checked if (v < goal if bound == "under" else
                                          v >= goal if bound == "ratio at least" else v <= goal))
        verdict = "yes" if held * 2 > len(checked) else "NO"
        met = f"{verdict} ({held} of {len(checked)})"
    return (figure, shown(ours, statistics.median(ours_runs)),
            shown(peer, statistics.median(peer_runs)) if peer else "-",
            f"{statistics.median(ratios):.2f}" if peer else "-", per_run, goal_text, met)


def main():
    runs = [exchange_values(p) if p.endswith(".json") else window_values(p) for p in sys.argv[1:]]
    rows = [("figure", "ours", "peer", "ratio", "per run", "goal", "met")]
    rows += [row(*f, runs) for f in FIGURES]
    widths = [max(len(r[i]) for r in rows) for i in range(len(rows[0]))]
    for r in rows:
        print("  ".join(c.ljust(w) if i in (0, 4) else c.rjust(w)
                        for i, (c, w) in enumerate(zip(r, widths))).rstrip())


if __name__ == "__main__":
    main()
