#!/usr/bin/python3
"""Cost at rest of the running program, for a returning user with an empty program folder and
with two weeks of history: launch to the docked tray icon (median of several launches) and peak
memory, then, with the main window closed and nobody typing for over a minute, bytes written per minute
(/proc/<pid>/io), wake-ups per second (context switches of all its threads) and, in a second
window of time under strace, system calls per minute and stats of the time-zone file.

Usage: run-idle-cost.py [path to velmora] [--seconds N] [--launches N] [--typing] [--home-image]
With --typing, xdotool types during the write measurement (the figure "while typing").

Bytes sent to storage include the file system's own blocks (inode tables, bitmaps, folders) that
the program's writes change, whenever the file system marks them in the program's name: a file
system without a journal (as this project's CI machines have) does, a journaled one (ext4 as
Debian formats a home) leaves them to its journal thread. With --home-image the measurements at
rest run with the home folder on a fresh journaled ext4 image (needs root, mkfs.ext4 and a loop
device)."""

import argparse
import contextlib
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
from idle_session import (HISTORY_DAYS, DesktopSession, close_main_window, context_switches,  # noqa: E402
                          default_binary, io_counters, launch_to_tray, usable_binary, prepare_home,
                          process_status_kib, stop)

# At rest means idle: input counts as recent for 60 s after the launch (the program cannot know
# of older input), so the measurement starts once that has passed.
SETTLE_SECONDS = 65


def launch_figures(binary, history_days, launches):
    """Median launch-to-tray time, median CPU time used by then, and the largest peak memory
    over `launches` fresh starts."""
    times, cpus, peaks = [], [], []
    for _ in range(launches):
        with DesktopSession() as session:
            session.start(tray=True)
            prepare_home(session, history_days)
            proc, elapsed, cpu = launch_to_tray(session, binary)
            time.sleep(2)  # the work after the icon shows counts toward the peak
            peaks.append((process_status_kib(proc.pid, "VmHWM") or 0) / 1024.0)
            times.append(elapsed)
            cpus.append(cpu)
            stop(proc)
    return statistics.median(times), statistics.median(cpus), max(peaks)


def type_words(session, deadline):
    words = ["velmora", "abyss", "ritual", "dossier"]
    i = 0
    while time.monotonic() < deadline:
        session.run(["xdotool", "type", "--delay", "60", words[i % len(words)] + " "])
        i += 1
        time.sleep(0.5)


@contextlib.contextmanager
def home_on_image(session, enabled):
    """With `enabled`, the session's home folder is a fresh journaled ext4 image while inside."""
    if not enabled:
        yield
        return
    image = os.path.join(session.root, "home.img")
    with open(image, "wb") as f:
        f.truncate(256 * 1024 * 1024)
    subprocess.run(["mkfs.ext4", "-q", "-F", image], check=True)
    subprocess.run(["mount", "-o", "loop", image, session.home], check=True)
    try:
        yield
    finally:
        subprocess.run(["umount", "-l", session.home])
        os.remove(image)


def rest_figures(binary, history_days, seconds, typing, home_image=False):
    with DesktopSession() as session, home_on_image(session, home_image):
        session.start(tray=True)
        prepare_home(session, history_days)
        proc, _, _ = launch_to_tray(session, binary)
        if not close_main_window(session):
            raise RuntimeError("the main window did not show and close")
        time.sleep(SETTLE_SECONDS)

        io_before, switches_before = io_counters(proc.pid), context_switches(proc.pid)
        start = time.monotonic()
        if typing:
            type_words(session, start + seconds)
        else:
            time.sleep(seconds)
        elapsed = time.monotonic() - start
        io_after, switches_after = io_counters(proc.pid), context_switches(proc.pid)

        # System calls in a second window: strace itself adds wake-ups, so it is not attached above.
        with tempfile.NamedTemporaryFile(prefix="velmora-strace-", suffix=".txt") as trace:
            tracer = subprocess.Popen(["strace", "-f", "-qq", "-o", trace.name, "-p", str(proc.pid)],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(seconds)
            tracer.send_signal(signal.SIGINT)
            tracer.wait(timeout=20)
            with open(trace.name, errors="replace") as f:
                lines = [line for line in f if "resumed>" not in line and not line.startswith(("+++", "---"))]
        stop(proc)

    per_minute = 60.0 / elapsed
    return {
        "wchar": (io_after["wchar"] - io_before["wchar"]) * per_minute,
        "write_bytes": (io_after["write_bytes"] - io_before["write_bytes"]) * per_minute,
        "wakeups": (switches_after - switches_before) / elapsed,
        "syscalls": len(lines) * 60.0 / seconds,
        "tzstats": sum("/etc/localtime" in line for line in lines) * 60.0 / seconds,
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default=default_binary())
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--launches", type=int, default=5)
    parser.add_argument("--typing", action="store_true")
    parser.add_argument("--home-image", action="store_true")
    args = parser.parse_args()
    binary = usable_binary(args.binary, ("strace",))
    if binary is None:
        return 2

    rows = []
    for label, days in (("empty", 0), (f"{HISTORY_DAYS} days", HISTORY_DAYS)):
        launch, cpu, peak = launch_figures(binary, days, args.launches)
        rest = rest_figures(binary, days, args.seconds, args.typing, args.home_image)
        rows.append((label, launch, cpu, peak, rest))
        print(f"{label}: launch to tray {launch * 1000:.0f} ms ({cpu * 1000:.0f} ms of CPU), peak memory {peak:.1f} MB, "
              f"written {rest['write_bytes'] / 1024:.1f} KB/min to storage ({rest['wchar'] / 1024:.1f} KB/min "
              f"handed to write calls), {rest['wakeups']:.2f} wake-ups/s, {rest['syscalls']:.0f} system calls/min, "
              f"{rest['tzstats']:.0f} time-zone file look-ups/min", flush=True)
    (_, empty_launch, empty_cpu, empty_peak, _), (_, full_launch, full_cpu, full_peak, _) = rows
    print(f"launch with history / empty: {full_launch / empty_launch:.2f} "
          f"(CPU time to the tray icon: {full_cpu / max(empty_cpu, 0.001):.2f}); "
          f"peak memory difference {full_peak - empty_peak:.1f} MB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
