#!/usr/bin/python3
"""Cost of the screen effects in the running program: starts velmora on a private 1920 x 1080
desktop (Xvfb, openbox, a tray host, xcompmgr, private D-Bus buses) with today's screen time set so
that SAN starts at 40 (or --san N) and the main window minimised, then, for each of the four
themes, waits for the edge overlays to appear and reports the CPU used over one full cycle (from
one appearance to the next: visible, retreat and pause; percent of one core, from utime+stime in
/proc/<pid>/stat) by the program, by the X server (which uploads and composites what the
program repaints) and by the compositing manager, the program's wake-ups a second while the
overlays are shown (voluntary context switches of all its threads) and its peak resident memory
(VmHWM). The program is started afresh for each theme.

Below SAN 90 the desktop rifts run as well (every theme but glitch): their window is up from the
first second, and at SAN 40 a spawn attempt comes at most 17.9 s after the previous one, each rift
living 4 to 6.5 s. The measured stretch is therefore extended by whole edge cycles until it lasts
at least 18 s, so that it always holds a visible rift; the figures then cover both effects.

Targets: the program and the X server together under 3 % of one core averaged over the cycle at
SAN 40 and under 6 % at SAN 5, under 40 wake-ups a second while shown, under 120 MB peak. The
figure with SAN at or above 90 (no effects) is the idle figure of run-idle-cpu.py.

Usage: run-effects-cpu.py [path to velmora] [--themes tendril,tentacle,pixel,glitch] [--san N]
       [--screenshots FOLDER] (one PNG of each theme 3.5 s into the measured appearance)
       [--threads] (the wake-ups while shown, thread by thread, with the threads' names)
       [--seconds N] (whole cycles lasting at least N seconds: a longer stretch holds more rifts
       and moves less from run to run)
       [--alert] (below SAN 20: measure once the strong alert is up; the first minute tick raises
       it, nobody answers it, and the effects' window layer hugs it as the frontmost window)
Exits 1 when a figure is over target, 2 when something needed is missing."""

import argparse
import datetime
import json
import os
import re
import sqlite3
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from desktop_session import (DesktopSession, process_cpu_seconds, process_status_kib,  # noqa: E402
                             wait_until)
from idle_session import WakeupCounter, usable_binary  # noqa: E402
from overlay_watch import OverlayWatch  # noqa: E402
from screen_capture import capture_png  # noqa: E402
from velmora_e2e import main_window_ids, terminate  # noqa: E402

MEMORY_TARGET_MB = 120.0
WAKEUP_TARGET = 40.0
FULL_DRAIN_SECONDS = 14400.0
WINDOW_WAIT_SECONDS = 20
CYCLE_WAIT_SECONDS = 60
ALERT_WAIT_SECONDS = 90
NUMBER_TYPE = 2  # how the user-defaults store marks a floating-point value
BYTES_TYPE = 4


def first_window_ids(session):
    """The main window, or the onboarding window a first run opens instead."""
    found = []
    for window in session.visible_windows("Velmora"):
        out = session.run(["xdotool", "getwindowgeometry", window]).stdout
        match = re.search(r"Geometry: (\d+)x(\d+)", out)
        if match and int(match.group(1)) >= 400 and int(match.group(2)) >= 300:
            found.append(window)
    return found


def dashboard_windows(session):
    """The main window: a visible "Velmora" window smaller than the screen (the overlays cover it)."""
    found = []
    for window in main_window_ids(session):
        out = session.run(["xdotool", "getwindowgeometry", window]).stdout
        match = re.search(r"Geometry: (\d+)x(\d+)", out)
        if match and (int(match.group(1)), int(match.group(2))) != (1920, 1080):
            found.append(window)
    return found


def minimise(session):
    """Minimises the main window; true once none is visible."""
    for window in dashboard_windows(session):
        session.run(["xdotool", "windowminimize", "--sync", window])
    return not dashboard_windows(session)


def cpu_target_percent(san):
    """Program and X server together, over a cycle."""
    return 3.0 if san >= 40 else 6.0


def rift_max_gap_seconds(san):
    """The longest pause between two rift spawn attempts: (25 - 22 x (90 - SAN) / 90) x 1.4 s."""
    return (25 - 22 * min(max((90 - san) / 90, 0), 1)) * 1.4


def child_pid(session, name):
    for child_name, proc in session._children:
        if child_name == name:
            return proc.pid
    return None


def preset(session, theme, san):
    """Today's weighted screen time for that SAN, and the theme, written while velmora is not running."""
    path = os.path.join(session.data_folder, "user-defaults.sqlite3")
    today = datetime.date.today().strftime("%Y-%m-%d")
    weighted = (1 - san / 100) * FULL_DRAIN_SECONDS
    settings = {"theme": theme, "hasCompletedOnboarding": True}
    db = sqlite3.connect(path, timeout=5)
    try:
        db.execute("INSERT OR REPLACE INTO kv (key, type, value) VALUES (?, ?, ?)",
                   ("vel.mora.weighted.v2." + today, NUMBER_TYPE, weighted))
        db.execute("INSERT OR REPLACE INTO kv (key, type, value) VALUES (?, ?, ?)",
                   ("vel.mora.settings.v1", BYTES_TYPE, json.dumps(settings).encode()))
        db.commit()
    finally:
        db.close()


def cpu_of(pids):
    return {name: process_cpu_seconds(pid) if pid else 0.0 for name, pid in pids.items()}


def measure_theme(binary, theme, san, screenshots=None, threads=False, seconds=0.0, alert=False):
    with DesktopSession(1920, 1080) as session:
        session.start(tray=True, compositor=True)
        # A first run creates the program folder and its store; the preset goes in between.
        first = session.launch(binary, name="velmora-first")
        # A first run opens onboarding, a later one the main window: either shows the store is up.
        if not wait_until(lambda: first_window_ids(session), WINDOW_WAIT_SECONDS):
            return None, "no window appeared:\n" + session.log_text("velmora-first")
        terminate(first)
        preset(session, theme, san)
        proc = session.launch(binary, name="velmora-" + theme)
        if not wait_until(lambda: dashboard_windows(session), WINDOW_WAIT_SECONDS):
            return None, "the main window did not appear:\n" + session.log_text("velmora-" + theme)
        # The overlays share the main window's name; only the main window is minimised, and the
        # measurement starts only once it is really gone (its dashboard would animate).
        if not wait_until(lambda: minimise(session), WINDOW_WAIT_SECONDS, 0.5):
            return None, "the main window could not be minimised"
        # Map and unmap events on one connection: polling the window tree with xdotool would
        # cost the X server more than the overlays do.
        watch = OverlayWatch(session.display, proc.pid)
        # The alert is a managed window (not a child of the root, so not one the watch sees):
        # it shows as a window of the program's name again.
        if alert and not wait_until(lambda: dashboard_windows(session), ALERT_WAIT_SECONDS, 0.5):
            return None, "no strong alert appeared"
        # With the main window minimised every mapped window of the program is an overlay, also
        # one already up by now (an overlay window is shown again and again under one id, so
        # one taken for the desktop here would never count as appearing).
        baseline = set()

        def visible_windows(session, pid):
            return watch.mapped()

        def overlays_up():
            return bool(visible_windows(session, proc.pid) - baseline)

        def overlays_gone():
            return not overlays_up()

        # The rift window comes with the first tick and stays while rifts run: it is what remains
        # when the first edge overlays go, and it joins the baseline.
        if not wait_until(overlays_up, CYCLE_WAIT_SECONDS, 0.05):
            return None, "no overlay appeared:\n" + session.log_text("velmora-" + theme)
        # The rift window may come before or after the first edge overlays: wait until one of
        # the windows seen so far goes away.
        seen = set()

        def one_went_away():
            up = visible_windows(session, proc.pid) - baseline
            seen.update(up)
            return bool(seen - up)

        if not wait_until(one_went_away, CYCLE_WAIT_SECONDS, 0.05):
            return None, "the first overlays never went away"
        rift_windows = visible_windows(session, proc.pid) - baseline
        baseline |= rift_windows
        if theme == "glitch" and rift_windows:
            return None, f"rift windows: {len(rift_windows)}"
        # Start counting at an appearance, so the measured stretch is one whole cycle.
        if not wait_until(overlays_gone, CYCLE_WAIT_SECONDS, 0.05) or \
                not wait_until(overlays_up, CYCLE_WAIT_SECONDS, 0.05):
            return None, "no overlay appeared:\n" + session.log_text("velmora-" + theme)
        pids = {"velmora": proc.pid, "Xvfb": child_pid(session, "Xvfb"), "xcompmgr": child_pid(session, "xcompmgr")}
        cpu_start, wall_start = cpu_of(pids), time.monotonic()
        wakeups = WakeupCounter(proc.pid)
        if screenshots:
            # Grown in, well before the retreat (the shortest visible phase is 4 s).
            time.sleep(3.5)
            os.makedirs(screenshots, exist_ok=True)
            capture_png(session.display, os.path.join(screenshots, f"effects-{theme}-san{san:g}.png"))
        if not wait_until(lambda: wakeups.sample() is None or overlays_gone(), CYCLE_WAIT_SECONDS, 0.05):
            return None, "the overlays never went away"
        visible_wall = time.monotonic() - wall_start
        visible_cpu = process_cpu_seconds(proc.pid) - cpu_start["velmora"]
        visible_wakeups = wakeups.sample() / visible_wall
        if threads:
            print(f"{theme}: wake-ups/s while shown, by thread: " + ", ".join(
                f"{name} {count / visible_wall:.1f}" for name, count in
                sorted(wakeups.by_thread.items(), key=lambda item: -item[1])), flush=True)
        if not wait_until(overlays_up, CYCLE_WAIT_SECONDS, 0.05):
            return None, "no second cycle began"
        cycles = 1
        # Whole cycles until the stretch surely holds a visible rift, and lasts as long as asked.
        least = max(seconds, rift_max_gap_seconds(san) if theme != "glitch" else 0.0)
        while time.monotonic() - wall_start < least:
            if not wait_until(overlays_gone, CYCLE_WAIT_SECONDS, 0.05) or \
                    not wait_until(overlays_up, CYCLE_WAIT_SECONDS, 0.05):
                return None, "a further cycle did not complete"
            cycles += 1
        cpu_end = cpu_of(pids)
        cpu = {name: cpu_end[name] - cpu_start[name] for name in pids}
        wall = time.monotonic() - wall_start
        peak_kib = process_status_kib(proc.pid, "VmHWM") or 0
        watch.close()
        terminate(proc)
        return (cpu, wall, visible_cpu, visible_wall, visible_wakeups, peak_kib / 1024.0, cycles), None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default=os.path.join(HERE, "..", "build", "src", "shell", "velmora"))
    parser.add_argument("--themes", default="tendril,tentacle,pixel,glitch")
    parser.add_argument("--san", type=float, default=40.0)
    parser.add_argument("--screenshots", help="a folder for one screenshot of each theme while shown")
    parser.add_argument("--threads", action="store_true", help="also the wake-ups while shown thread by thread")
    parser.add_argument("--seconds", type=float, default=0.0, help="measure whole cycles lasting at least this long")
    parser.add_argument("--alert", action="store_true", help="below SAN 20: measure once the strong alert is up")
    args = parser.parse_args()
    if args.alert and args.san >= 20:
        print("--alert needs a SAN below 20", file=sys.stderr)
        return 2
    binary = usable_binary(args.binary, ("xcompmgr",))
    if binary is None:
        return 2

    over = False
    target = cpu_target_percent(args.san)
    print(f"SAN {args.san:g}{' with the strong alert up' if args.alert else ''}; machine load average {os.getloadavg()[0]:.1f} at the start", flush=True)
    for theme in args.themes.split(","):
        figures, error = measure_theme(binary, theme, args.san, args.screenshots, args.threads, args.seconds,
                                       args.alert)
        if error:
            print(f"{theme}: {error}", file=sys.stderr)
            return 1
        cpu, wall, visible_cpu, visible_wall, visible_wakeups, peak_mb, cycles = figures
        percent = {name: 100.0 * seconds / wall for name, seconds in cpu.items()}
        together = percent["velmora"] + percent["Xvfb"]
        visible_percent = 100.0 * visible_cpu / visible_wall if visible_wall > 0 else 0.0
        rifts = "with rifts" if theme != "glitch" else "no rifts"
        print(f"{theme}: {cycles} cycle(s) of {wall:.1f} s in all ({rifts}): program {percent['velmora']:.2f} %, "
              f"X server {percent['Xvfb']:.2f} %, together {together:.2f} % of one core (target < {target:g} %), "
              f"compositing manager {percent['xcompmgr']:.2f} %; while shown ({visible_wall:.1f} s) program "
              f"{visible_percent:.1f} %, {visible_wakeups:.1f} wake-ups/s (target < {WAKEUP_TARGET:g}); "
              f"peak resident memory {peak_mb:.1f} MB (target < {MEMORY_TARGET_MB:.0f} MB)", flush=True)
        over = over or together >= target or visible_wakeups >= WAKEUP_TARGET or peak_mb >= MEMORY_TARGET_MB
    print("OVER TARGET" if over else "within target")
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
