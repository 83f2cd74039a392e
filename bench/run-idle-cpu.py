#!/usr/bin/python3
"""Idle cost of the running program: starts velmora on a private desktop (Xvfb, openbox, a tray
host, private D-Bus buses) with a fresh HOME, so SAN starts at 100 and the screen effects stay
off, lets it settle, then reports its CPU use over 60 s (percent of one core, from utime+stime in
/proc/<pid>/stat) and its peak resident memory (VmHWM).

Usage: run-idle-cpu.py [path to velmora] [--seconds N]. Exits 1 when a figure is over target."""

import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from desktop_session import DesktopSession, missing_tools, process_cpu_seconds, process_status_kib  # noqa: E402

CPU_TARGET_PERCENT = 0.3
MEMORY_TARGET_MB = 70.0
SETTLE_SECONDS = 5


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default=os.path.join(HERE, "..", "build", "src", "shell", "velmora"))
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

    with DesktopSession() as session:
        session.start(tray=True)
        proc = session.launch(binary)
        time.sleep(SETTLE_SECONDS)
        if proc.poll() is not None:
            print("velmora ended early:\n" + session.log_text("velmora"), file=sys.stderr)
            return 1
        startup_cpu = process_cpu_seconds(proc.pid)
        start = time.monotonic()
        time.sleep(args.seconds)
        cpu = process_cpu_seconds(proc.pid) - startup_cpu
        elapsed = time.monotonic() - start
        peak_kib = process_status_kib(proc.pid, "VmHWM") or 0
        rss_kib = process_status_kib(proc.pid, "VmRSS") or 0

    percent = 100.0 * cpu / elapsed
    peak_mb = peak_kib / 1024.0
    print(f"start-up CPU (first {SETTLE_SECONDS} s): {startup_cpu:.2f} s")
    print(f"idle CPU over {elapsed:.0f} s: {cpu:.2f} s = {percent:.3f} % of one core (target < {CPU_TARGET_PERCENT} %)")
    print(f"peak resident memory (VmHWM): {peak_mb:.1f} MB, now {rss_kib / 1024.0:.1f} MB "
          f"(target < {MEMORY_TARGET_MB:.0f} MB)")
    over = percent >= CPU_TARGET_PERCENT or peak_mb >= MEMORY_TARGET_MB
    print("OVER TARGET" if over else "within target")
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
