#!/usr/bin/python3
"""Idle cost of the running program: starts velmora on a private desktop (Xvfb, openbox, a tray
host, private D-Bus buses) as a returning user (onboarding completed, a fresh program folder, so
SAN stays at 100 and the screen effects stay off), lets it settle, then reports its CPU use over
60 s (percent of one core, from utime+stime in /proc/<pid>/stat) and its peak resident memory
(VmHWM). The figure that counts is the program in the tray alone (its main window closed, as it
runs all day); the main window is then measured open, with the orb animating (target below 5 % of
one core), and minimised again, which must fall back to the tray-only figure. --san N books
today's screen time so that SAN starts at N in the open-window run: below 90 the ring of
tentacles grows behind the orb. With the window open the program must stay below 3 % of one core
and 60 wake-ups a second, with or without the eye. Beside the CPU each phase reports the
program's wake-ups a second (voluntary context switches of all its threads: each is a thread
going to sleep, so one wake-up follows it), the same per thread with --threads, and the X
server's CPU, which the program's repaints cost as well.

Usage: run-idle-cpu.py [path to velmora] [--seconds N] [--san N] [--threads] [--open-only]. Exits 1 when a
figure is over target."""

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
from idle_session import (DesktopSession, child_pid, close_main_window, default_binary,  # noqa: E402
                          launch_to_tray, main_window_ids, missing_tools, prepare_home, process_cpu_seconds,
                          process_status_kib, stop, thread_context_switches, wait_until)

CPU_TARGET_PERCENT = 0.3
OPEN_WINDOW_CPU_TARGET_PERCENT = 3.0
OPEN_WINDOW_WAKEUPS_TARGET = 60.0
SECONDS_PER_SAN_POINT = 144
MEMORY_TARGET_MB = 70.0
SETTLE_SECONDS = 5
WINDOW_WAIT_SECONDS = 20


class Phase:
    """What one process and the X server spent over a stretch of time."""

    def __init__(self, label, cpu, wall, wakeups, threads, x_cpu, cpu_target, wakeups_target=None):
        self.label, self.cpu, self.wall, self.wakeups, self.threads = label, cpu, wall, wakeups, threads
        self.x_cpu, self.cpu_target, self.wakeups_target = x_cpu, cpu_target, wakeups_target


def measure_phase(session, proc, seconds, label, cpu_target, wakeups_target=None):
    """CPU seconds, wall seconds, context switches (in all and per thread name) of the process and
    CPU seconds of the X server over the next `seconds`."""
    x_pid = child_pid(session, "Xvfb")
    before = process_cpu_seconds(proc.pid)
    x_before = process_cpu_seconds(x_pid) if x_pid else 0.0
    threads_before = thread_context_switches(proc.pid)
    start = time.monotonic()
    time.sleep(seconds)
    cpu = process_cpu_seconds(proc.pid) - before
    wall = time.monotonic() - start
    # Counted per thread: a worker that ends takes its count with it, one that starts begins at 0.
    threads = {}
    for tid, (name, count) in thread_context_switches(proc.pid).items():
        threads[name] = threads.get(name, 0) + count - threads_before.get(tid, (name, 0))[1]
    wakeups = sum(threads.values())
    x_cpu = (process_cpu_seconds(x_pid) - x_before) if x_pid else 0.0
    return Phase(label, cpu, wall, wakeups, threads, x_cpu, cpu_target, wakeups_target)


def measure(session, binary, seconds, window_open, san=None):
    """[Phase], start-up CPU s, peak MB and resident MB of one run."""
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
        if san is not None and san < 90:
            label = f"main window open at SAN {san:g}, orb and eye animating"
        else:
            label = "main window open, orb animating"
        phases.append(measure_phase(session, proc, seconds, label, OPEN_WINDOW_CPU_TARGET_PERCENT,
                                    OPEN_WINDOW_WAKEUPS_TARGET))
        session.run(["xdotool", "windowminimize", "--sync", windows[0]])
        time.sleep(SETTLE_SECONDS)
        phases.append(measure_phase(session, proc, seconds, "main window minimised again", CPU_TARGET_PERCENT))
    else:
        phases.append(measure_phase(session, proc, seconds, "tray only", CPU_TARGET_PERCENT))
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
    parser.add_argument("--threads", action="store_true", help="wake-ups a second of each thread")
    parser.add_argument("--open-only", action="store_true", help="only the run with the main window open")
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
    for window_open in ((True,) if args.open_only else (False, True)):
        with DesktopSession() as session:
            phases, startup_cpu, peak_mb, rss_mb = measure(session, binary, args.seconds, window_open,
                                                             args.san if window_open else None)
        print(f"run with the main window {'open' if window_open else 'closed'}: start-up CPU {startup_cpu:.2f} s; "
              f"peak resident memory (VmHWM) {peak_mb:.1f} MB, now {rss_mb:.1f} MB (target < {MEMORY_TARGET_MB:.0f} MB)",
              flush=True)
        if not window_open:
            over = over or peak_mb >= MEMORY_TARGET_MB
        for phase in phases:
            percent = 100.0 * phase.cpu / phase.wall
            rate = phase.wakeups / phase.wall
            print(f"  CPU over {phase.wall:.0f} s, {phase.label}: {phase.cpu:.2f} s = {percent:.3f} % of one core "
                  f"(target < {phase.cpu_target} %)", flush=True)
            wake_target = f" (target < {phase.wakeups_target:.0f})" if phase.wakeups_target else ""
            print(f"    wake-ups {rate:.1f} a second{wake_target}; X server CPU {100.0 * phase.x_cpu / phase.wall:.3f} %",
                  flush=True)
            if args.threads:
                for name, count in sorted(phase.threads.items(), key=lambda item: -item[1]):
                    if count:
                        print(f"      {name}: {count / phase.wall:.1f} a second", flush=True)
            over = over or percent >= phase.cpu_target
            over = over or (phase.wakeups_target is not None and rate >= phase.wakeups_target)
    print("OVER TARGET" if over else "within target")
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
