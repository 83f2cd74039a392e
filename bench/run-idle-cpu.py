#!/usr/bin/python3
"""Idle cost of the running program: starts velmora on a private desktop (Xvfb, openbox, a tray
host, private D-Bus buses) as a returning user (onboarding completed, a fresh program folder, so
SAN stays at 100 and the screen effects stay off), lets it settle, then reports its CPU use over
60 s (percent of one core, from utime+stime in /proc/<pid>/stat) and its peak resident memory
(VmHWM). The figure that counts is the program in the tray alone (its main window closed, as it
runs all day); the same figures with the main window open are reported beside it.

Usage: run-idle-cpu.py [path to velmora] [--seconds N]. Exits 1 when a tray-only figure is over
target."""

import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, HERE)
from idle_session import (DesktopSession, close_main_window, default_binary, launch_to_tray,  # noqa: E402
                          main_window_ids, missing_tools, prepare_home, process_cpu_seconds,
                          process_status_kib, stop, wait_until)

CPU_TARGET_PERCENT = 0.3
MEMORY_TARGET_MB = 70.0
SETTLE_SECONDS = 5


def measure(binary, seconds, window_open):
    """(start-up CPU s, idle CPU s, elapsed s, peak MB, resident MB) of one run."""
    with DesktopSession() as session:
        session.start(tray=True)
        prepare_home(session)
        proc, _, _ = launch_to_tray(session, binary)
        if window_open:
            if not wait_until(lambda: main_window_ids(session), 10):
                raise RuntimeError("the main window did not show")
        elif not close_main_window(session):
            raise RuntimeError("the main window did not show and close")
        time.sleep(SETTLE_SECONDS)
        if proc.poll() is not None:
            raise RuntimeError("velmora ended early:\n" + session.log_text("velmora"))
        startup_cpu = process_cpu_seconds(proc.pid)
        start = time.monotonic()
        time.sleep(seconds)
        cpu = process_cpu_seconds(proc.pid) - startup_cpu
        elapsed = time.monotonic() - start
        peak_kib = process_status_kib(proc.pid, "VmHWM") or 0
        rss_kib = process_status_kib(proc.pid, "VmRSS") or 0
        stop(proc)
    return startup_cpu, cpu, elapsed, peak_kib / 1024.0, rss_kib / 1024.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default=default_binary())
    parser.add_argument("--seconds", type=float, default=60.0)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    if not os.access(binary, os.X_OK):
        print(f"no velmora binary at {binary}", file=sys.stderr)
        return 2
    missing = missing_tools()
    if missing:
        print("missing tools: " + ", ".join(missing), file=sys.stderr)
        return 2

    over = False
    for label, window_open in (("tray only", False), ("main window open", True)):
        startup_cpu, cpu, elapsed, peak_mb, rss_mb = measure(binary, args.seconds, window_open)
        percent = 100.0 * cpu / elapsed
        print(f"{label}: start-up CPU {startup_cpu:.2f} s; idle CPU over {elapsed:.0f} s: {cpu:.2f} s = "
              f"{percent:.3f} % of one core; peak resident memory (VmHWM) {peak_mb:.1f} MB, now {rss_mb:.1f} MB",
              flush=True)
        if not window_open:
            over = percent >= CPU_TARGET_PERCENT or peak_mb >= MEMORY_TARGET_MB
    print(f"targets for the tray-only program: CPU < {CPU_TARGET_PERCENT} %, peak memory < {MEMORY_TARGET_MB:.0f} MB: "
          + ("OVER TARGET" if over else "within target"))
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
