#!/usr/bin/python3
"""Idle cost of the running program: starts velmora on a private desktop (Xvfb, openbox, a tray
host, private D-Bus buses) with a fresh HOME, so SAN starts at 100 and the screen effects stay
off, lets it settle, then reports its CPU use over 60 s (percent of one core, from utime+stime in
/proc/<pid>/stat) and its peak resident memory (VmHWM).

--main-window minimised (the default): the main window is minimised before measuring, so the
program idles in the background. --main-window open: first measured with the main window open
and the orb animating (target below 5 % of one core), then minimised again and measured a
second time, which must fall back to the idle figure. --san N (with --main-window open) books
today's screen time so that SAN starts at N: below 90 the ring of tentacles grows behind the orb,
and the open window's target is 8 %.

Usage: run-idle-cpu.py [path to velmora] [--seconds N] [--main-window minimised|open] [--san N].
Exits 1 when a figure is over target."""

import argparse
import datetime
import json
import os
import sqlite3
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from desktop_session import (DesktopSession, missing_tools, process_cpu_seconds, process_status_kib,  # noqa: E402
                             wait_until)
from velmora_e2e import main_window_ids  # noqa: E402


def measure(proc, seconds):
    """CPU seconds and wall seconds the process spends over the next `seconds`."""
    before = process_cpu_seconds(proc.pid)
    start = time.monotonic()
    time.sleep(seconds)
    return process_cpu_seconds(proc.pid) - before, time.monotonic() - start


def minimise(session, window):
    session.run(["xdotool", "windowminimize", "--sync", window])

CPU_TARGET_PERCENT = 0.3
OPEN_WINDOW_CPU_TARGET_PERCENT = 5.0
OPEN_WINDOW_WITH_EYE_CPU_TARGET_PERCENT = 8.0
SECONDS_PER_SAN_POINT = 144
WINDOW_WAIT_SECONDS = 20
MEMORY_TARGET_MB = 70.0
SETTLE_SECONDS = 5


def seed_san(data_folder, san):
    """Today's weighted screen time worth 100 - san points, and san as the last value, written
    where a fresh program reads them."""
    os.makedirs(data_folder, exist_ok=True)
    day = datetime.date.today().strftime("%Y-%m-%d")
    db = sqlite3.connect(os.path.join(data_folder, "user-defaults.sqlite3"))
    db.execute("CREATE TABLE IF NOT EXISTS kv (key TEXT NOT NULL UNIQUE, type INTEGER NOT NULL, value)")
    db.execute("INSERT OR REPLACE INTO kv(key, type, value) VALUES(?, 2, ?)",
               ("vel.mora.weighted.v2." + day, float((100 - san) * SECONDS_PER_SAN_POINT)))
    db.commit()
    db.close()
    with open(os.path.join(data_folder, "state.json"), "w") as f:
        json.dump({"currentValue": float(san)}, f)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default=os.path.join(HERE, "..", "build", "src", "shell", "velmora"))
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--main-window", choices=("minimised", "open"), default="minimised")
    parser.add_argument("--san", type=float, default=None)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    if not os.access(binary, os.X_OK):
        print(f"no velmora binary at {binary}", file=sys.stderr)
        return 2
    missing = missing_tools()
    if missing:
        print("missing tools: " + ", ".join(missing), file=sys.stderr)
        return 2

    phases = []  # (label, cpu seconds, wall seconds, target percent)
    with DesktopSession() as session:
        session.start(tray=True)
        if args.san is not None:
            seed_san(session.data_folder, args.san)
        proc = session.launch(binary)
        windows = wait_until(lambda: main_window_ids(session), WINDOW_WAIT_SECONDS)
        if not windows:
            print("the main window did not appear:\n" + session.log_text("velmora"), file=sys.stderr)
            return 1
        window = windows[0]
        if args.main_window == "minimised":
            minimise(session, window)
        time.sleep(SETTLE_SECONDS)
        if proc.poll() is not None:
            print("velmora ended early:\n" + session.log_text("velmora"), file=sys.stderr)
            return 1
        startup_cpu = process_cpu_seconds(proc.pid)
        if args.main_window == "open":
            cpu, elapsed = measure(proc, args.seconds)
            if args.san is not None and args.san < 90:
                phases.append((f"main window open at SAN {args.san:g}, orb and eye animating", cpu, elapsed,
                               OPEN_WINDOW_WITH_EYE_CPU_TARGET_PERCENT))
            else:
                phases.append(("main window open, orb animating", cpu, elapsed, OPEN_WINDOW_CPU_TARGET_PERCENT))
            minimise(session, window)
            time.sleep(SETTLE_SECONDS)
        cpu, elapsed = measure(proc, args.seconds)
        phases.append(("main window minimised", cpu, elapsed, CPU_TARGET_PERCENT))
        peak_kib = process_status_kib(proc.pid, "VmHWM") or 0
        rss_kib = process_status_kib(proc.pid, "VmRSS") or 0

    peak_mb = peak_kib / 1024.0
    print(f"start-up CPU (first {SETTLE_SECONDS} s): {startup_cpu:.2f} s")
    over = peak_mb >= MEMORY_TARGET_MB
    for label, cpu, elapsed, target in phases:
        percent = 100.0 * cpu / elapsed
        print(f"CPU over {elapsed:.0f} s, {label}: {cpu:.2f} s = {percent:.3f} % of one core (target < {target} %)")
        over = over or percent >= target
    print(f"peak resident memory (VmHWM): {peak_mb:.1f} MB, now {rss_kib / 1024.0:.1f} MB "
          f"(target < {MEMORY_TARGET_MB:.0f} MB)")
    print("OVER TARGET" if over else "within target")
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
