#!/usr/bin/python3
"""Idle cost of the running program: starts velmora on a private desktop (Xvfb, openbox, a tray
host, private D-Bus buses) as a returning user (onboarding completed, a fresh program folder, so
SAN stays at 100 and the screen effects stay off), lets it settle, then reports its CPU use over
60 s (percent of one core, from utime+stime in /proc/<pid>/stat) and its peak resident memory
(VmHWM). The figure that counts is the program in the tray alone (its main window closed, as it
runs all day); the main window is then measured open, with the orb animating (target below 5 % of
one core), and minimised again, which must fall back to the tray-only figure. --san N books
today's screen time so that SAN starts at N in the open-window run: below 90 the ring of
tentacles grows behind the orb, and the open window's target is 8 %.

Usage: run-idle-cpu.py [path to velmora] [--seconds N] [--san N]. Exits 1 when a figure is over
target."""

import argparse
import datetime
import json
import os
import sqlite3
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, HERE)
from idle_session import (DesktopSession, close_main_window, default_binary, launch_to_tray,  # noqa: E402
                          main_window_ids, missing_tools, prepare_home, process_cpu_seconds,
                          process_status_kib, stop, wait_until)

CPU_TARGET_PERCENT = 0.3
OPEN_WINDOW_CPU_TARGET_PERCENT = 5.0
OPEN_WINDOW_WITH_EYE_CPU_TARGET_PERCENT = 8.0
SECONDS_PER_SAN_POINT = 144
MEMORY_TARGET_MB = 70.0
SETTLE_SECONDS = 5
WINDOW_WAIT_SECONDS = 20


def cpu_over(proc, seconds):
    """CPU seconds and wall seconds the process spends over the next `seconds`."""
    before = process_cpu_seconds(proc.pid)
    start = time.monotonic()
    time.sleep(seconds)
    return process_cpu_seconds(proc.pid) - before, time.monotonic() - start


def measure(session, binary, seconds, window_open, san=None):
    """[(label, cpu s, wall s, target %)], start-up CPU s, peak MB and resident MB of one run."""
    session.start(tray=True)
    prepare_home(session)
    if san is not None:
        seed_san(session.data_folder, san)
    proc, _, _ = launch_to_tray(session, binary)
    windows = wait_until(lambda: main_window_ids(session), WINDOW_WAIT_SECONDS)
    if window_open and not windows:
        raise RuntimeError("the main window did not show")
    if not window_open and not close_main_window(session):
        raise RuntimeError("the main window did not show and close")
    time.sleep(SETTLE_SECONDS)
    if proc.poll() is not None:
        raise RuntimeError("velmora ended early:\n" + session.log_text("velmora"))
    startup_cpu = process_cpu_seconds(proc.pid)
    phases = []
    if window_open:
        cpu, elapsed = cpu_over(proc, seconds)
        if san is not None and san < 90:
            phases.append((f"main window open at SAN {san:g}, orb and eye animating", cpu, elapsed,
                           OPEN_WINDOW_WITH_EYE_CPU_TARGET_PERCENT))
        else:
            phases.append(("main window open, orb animating", cpu, elapsed, OPEN_WINDOW_CPU_TARGET_PERCENT))
        session.run(["xdotool", "windowminimize", "--sync", windows[0]])
        time.sleep(SETTLE_SECONDS)
        cpu, elapsed = cpu_over(proc, seconds)
        phases.append(("main window minimised again", cpu, elapsed, CPU_TARGET_PERCENT))
    else:
        cpu, elapsed = cpu_over(proc, seconds)
        phases.append(("tray only", cpu, elapsed, CPU_TARGET_PERCENT))
    peak_mb = (process_status_kib(proc.pid, "VmHWM") or 0) / 1024.0
    rss_mb = (process_status_kib(proc.pid, "VmRSS") or 0) / 1024.0
    stop(proc)
    return phases, startup_cpu, peak_mb, rss_mb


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
    parser.add_argument("binary", nargs="?", default=default_binary())
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--san", type=float, default=None)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    if not os.access(binary, os.X_OK):
        print(f"no program at {binary}; run 'make build' first", file=sys.stderr)
        return 2
    missing = missing_tools()
    if missing:
        print("missing tools: " + ", ".join(missing), file=sys.stderr)
        return 2

    over = False
    for window_open in (False, True):
        with DesktopSession() as session:
            phases, startup_cpu, peak_mb, rss_mb = measure(session, binary, args.seconds, window_open,
                                                             args.san if window_open else None)
        print(f"run with the main window {'open' if window_open else 'closed'}: start-up CPU {startup_cpu:.2f} s; "
              f"peak resident memory (VmHWM) {peak_mb:.1f} MB, now {rss_mb:.1f} MB (target < {MEMORY_TARGET_MB:.0f} MB)",
              flush=True)
        if not window_open:
            over = over or peak_mb >= MEMORY_TARGET_MB
        for label, cpu, elapsed, target in phases:
            percent = 100.0 * cpu / elapsed
            print(f"  CPU over {elapsed:.0f} s, {label}: {cpu:.2f} s = {percent:.3f} % of one core (target < {target} %)",
                  flush=True)
            over = over or percent >= target
    print("OVER TARGET" if over else "within target")
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
