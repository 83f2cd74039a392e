#!/usr/bin/python3
"""End-to-end run of the real velmora binary on a private desktop: typing grows today's
counters, a reading is stored, the tray icon docks, a second launch brings the main window back
and ends with 0, and SIGTERM ends the program with 0 after saving.

Usage: velmora_e2e.py <path to velmora>. Exit 77 (skipped) when a tool is missing outside CI."""

import json
import os
import re
import signal
import sqlite3
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import DesktopSession, missing_tools, wait_until  # noqa: E402

SKIP = 77
# Waits end as soon as their event comes; the deadlines only end a hung run on a busy machine.
WAIT_SECONDS = 60
# Typing goes on until the program has booked this much immersion (its 60 s tick stores it).
TYPING_DEADLINE_SECONDS = 300
REFERENCE_EPOCH = 978307200  # JSON dates count seconds from 2001-01-01 UTC


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok:", message, flush=True)


def counter(session, key):
    path = os.path.join(session.data_folder, "user-defaults.sqlite3")
    if not os.path.exists(path):
        return None
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)
    try:
        row = db.execute("SELECT value FROM kv WHERE key = ?", (key,)).fetchone()
    finally:
        db.close()
    return row[0] if row else None


def read_json(session, name):
    try:
        with open(os.path.join(session.data_folder, name)) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def type_until(session, proc, done, seconds):
    """Types letters (never Return or Escape, which answer windows) until `done()` gives a true
    value, which it returns, or `seconds` have passed."""
    deadline = time.monotonic() + seconds
    words = ["velmora", "abyss", "ritual", "dossier"]
    i = 0
    while time.monotonic() < deadline:
        if proc.poll() is not None:
            raise Failure(f"velmora ended early with {proc.returncode}")
        session.run(["xdotool", "type", "--delay", "60", words[i % len(words)] + " "])
        i += 1
        value = done()
        if value:
            return value
        time.sleep(0.5)
    return done()


def main_window_ids(session):
    """Visible windows titled "Velmora" that are window-sized (the tray icon shares the name)."""
    found = []
    for window in session.visible_windows("^Velmora$"):
        out = session.run(["xdotool", "getwindowgeometry", window]).stdout
        match = re.search(r"Geometry: (\d+)x(\d+)", out)
        if match and int(match.group(1)) >= 400 and int(match.group(2)) >= 300:
            found.append(window)
    return found


def run(binary):
    for scenario in (without_tray, with_tray):
        with DesktopSession() as session:
            try:
                scenario(session, binary)
            except Failure:
                print("--- velmora log ---\n" + session.log_text("velmora"), file=sys.stderr)
                raise
    return 0


def close_window(session, window):
    """Alt+F4 on the window, as a user closes it."""
    session.run(["xdotool", "windowactivate", "--sync", window])
    session.run(["xdotool", "key", "--clearmodifiers", "alt+F4"])


def terminate(proc):
    """Sends SIGTERM; the program must end with 0."""
    proc.send_signal(signal.SIGTERM)
    try:
        code = proc.wait(timeout=WAIT_SECONDS)
    except subprocess.TimeoutExpired:
        raise Failure(f"velmora did not end within {WAIT_SECONDS} s of SIGTERM")
    check(code == 0, f"SIGTERM ends the program with 0 (got {code})")


def window_state(session, window):
    return session.run(["xprop", "-id", window, "WM_STATE"]).stdout


def without_tray(session, binary):
    """No tray host: the main window is the program's face; closing it keeps it on the taskbar."""
    session.start(tray=False)
    proc = session.launch(binary)
    windows = wait_until(lambda: main_window_ids(session), WAIT_SECONDS)
    check(windows, "without a tray the main window is shown at launch")
    close_window(session, windows[0])
    check(wait_until(lambda: "Iconic" in window_state(session, windows[0]), WAIT_SECONDS),
          "without a tray closing the main window minimises it")
    check(proc.poll() is None, "the program keeps running with its window minimised")
    terminate(proc)


def with_tray(session, binary):
    """The full run: tray, typing, counters, readings, reopening and SIGTERM."""
    session.start(tray=True)
    proc = session.launch(binary)
    day_key = "vel.mora.immersion.v2." + time.strftime("%Y-%m-%d")

    # The tray icon docks as an XEmbed client inside trayer's window.
    docked = wait_until(lambda: any("velmora" in line.lower() for line in session.tray_children()), WAIT_SECONDS)
    check(docked, "the tray icon is docked in the tray host")

    # A first run (onboarding not completed) opens the main window at once.
    check(wait_until(lambda: main_window_ids(session), WAIT_SECONDS), "the main window is shown at the first launch")

    first = wait_until(lambda: counter(session, day_key), WAIT_SECONDS)
    check(first is not None, "today's immersion counter is stored")
    def grown_enough():
        value = counter(session, day_key)
        return value if value is not None and value > first and value >= 45 else None

    grown = type_until(session, proc, grown_enough, TYPING_DEADLINE_SECONDS) or counter(session, day_key)
    check(grown is not None and grown > first and grown >= 45,
          f"today's immersion counter grew while typing ({first} -> {grown})")

    readings = wait_until(lambda: read_json(session, "readings.json"), WAIT_SECONDS)
    check(isinstance(readings, list) and len(readings) >= 1 and "value" in readings[0],
          "readings.json holds a reading")

    # Closing the main window hides it; a second launch shows it again and ends with 0.
    window = main_window_ids(session)[0]
    close_window(session, window)
    check(wait_until(lambda: not main_window_ids(session), WAIT_SECONDS), "closing the main window hides it")
    check(proc.poll() is None, "the program keeps running with its window closed")
    second = session.run([binary], timeout=WAIT_SECONDS)
    check(second.returncode == 0, f"a second launch ends with 0 (got {second.returncode}: {second.stderr.strip()})")
    check(wait_until(lambda: main_window_ids(session), WAIT_SECONDS), "a second launch shows the main window again")

    # SIGTERM: an orderly end with everything saved.
    stopped_at = time.time()
    terminate(proc)
    state = read_json(session, "state.json")
    check(isinstance(state, dict) and isinstance(state.get("currentValue"), (int, float)),
          "state.json holds the last SAN")
    last_active = state.get("lastActiveDate", 0) + REFERENCE_EPOCH
    check(last_active >= stopped_at - 2, "the last active time was written on quitting")
    final = counter(session, day_key)
    check(final is not None and final >= grown, "today's counters are saved")


def main():
    if len(sys.argv) != 2 or not os.access(sys.argv[1], os.X_OK):
        print("usage: velmora_e2e.py <velmora binary>", file=sys.stderr)
        return 2
    missing = missing_tools()
    if missing:
        message = "missing tools: " + ", ".join(missing)
        if os.environ.get("CI"):
            print("FAIL: " + message + " (CI must have every tool)", file=sys.stderr)
            return 1
        print("SKIP: " + message)
        return SKIP
    try:
        return run(os.path.abspath(sys.argv[1]))
    except Failure as failure:
        print("FAIL:", failure, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
