#!/usr/bin/env python3
"""Prints the benchmark table: each figure of ours beside its peer, as a ratio.

Usage: table.py EXCHANGE_JSON [WINDOW_LINES]
EXCHANGE_JSON is Google Benchmark's JSON output (medians are used);
WINDOW_LINES holds "name microseconds" lines from window_bench.
"""
import json
import sys

# figure, ours, peer, goal (largest ratio allowed; None: shown for comparison)
FIGURES = [
    ("check_state vs bare POSIX client", "request/ours", "request/bare", 1.10),
    ("check_state vs libcurl (fresh handle)", "request/ours", "request/curl", None),
    ("10 MB UTF-8, Content-Length vs bare+ICU", "large/utf8_length/ours", "large/utf8_length/bare", 1.2),
    ("10 MB UTF-8, chunked 64 KiB vs bare+ICU", "large/utf8_chunked/ours", "large/utf8_chunked/bare", 1.2),
    ("10 MB UTF-8, chunked 4 KiB vs bare+ICU", "large/utf8_chunked4k/ours", "large/utf8_chunked4k/bare", 1.2),
    ("10 MB UTF-8, read to close vs bare+ICU", "large/utf8_close/ours", "large/utf8_close/bare", 1.2),
    ("10 MB UTF-8, chunked 64 KiB vs Content-Length", "large/utf8_chunked/ours", "large/utf8_length/ours", 1.1),
    ("10 MB UTF-8, chunked 4 KiB vs Content-Length", "large/utf8_chunked4k/ours", "large/utf8_length/ours", 1.1),
    ("10 MB UTF-8, read to close vs Content-Length", "large/utf8_close/ours", "large/utf8_length/ours", 1.1),
    ("10 MB no charset vs bare+widening", "large/bytes_length/ours", "large/bytes_length/bare", 1.2),
    ("window: 10 MB shown vs bare QPlainTextEdit", "window/show/ours", "window/show/bare", 1.1),
    ("window: start to first paint vs bare window", "window/start/ours", "window/start/bare", 1.2),
    ("window: start vs bare window in the design font", "window/start/ours", "window/start/bare_font", None),
]


# figure, ours, largest time allowed in microseconds
ABSOLUTE = [
    ("stop while looking up the name", "stop/lookup", 100e3),
    ("stop while connecting", "stop/connect", 100e3),
    ("stop while sending", "stop/send", 100e3),
    ("stop while waiting for the status line", "stop/status_line", 100e3),
    ("stop while reading the body", "stop/body", 100e3),
]


def medians(exchange_json, window_lines):
    times = {}
    with open(exchange_json) as f:
        for b in json.load(f)["benchmarks"]:
            if b.get("aggregate_name") == "median":
                name = b["run_name"].split("/iterations:")[0]
                scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b["time_unit"]]
                times[name] = b["real_time"] * scale
    if window_lines:
        with open(window_lines) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 2:
                    times[parts[0]] = float(parts[1])
    return times


def shown(us):
    return f"{us / 1000:.2f} ms" if us >= 1000 else f"{us:.1f} us"


def main():
    times = medians(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)
    rows = [("figure", "ours", "peer", "ratio", "goal", "met")]
    for figure, ours, peer, goal in FIGURES:
        if ours not in times or peer not in times:
            rows.append((figure, "-", "-", "-", f"{goal:.2f}" if goal else "-", "not run"))
            continue
        ratio = times[ours] / times[peer]
        met = "-" if goal is None else ("yes" if ratio <= goal else "NO")
        rows.append((figure, shown(times[ours]), shown(times[peer]), f"{ratio:.2f}",
                     f"{goal:.2f}" if goal else "-", met))
    for figure, ours, limit in ABSOLUTE:
        if ours not in times:
            rows.append((figure, "-", "-", "-", "<= " + shown(limit), "not run"))
            continue
        rows.append((figure, shown(times[ours]), "-", "-", "<= " + shown(limit),
                     "yes" if times[ours] <= limit else "NO"))
    widths = [max(len(r[i]) for r in rows) for i in range(6)]
    for r in rows:
        print("  ".join(c.ljust(w) if i == 0 else c.rjust(w) for i, (c, w) in enumerate(zip(r, widths))))


if __name__ == "__main__":
    main()
