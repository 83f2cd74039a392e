#!/usr/bin/python3
"""The real program over a long monitored list: how long the settings take to open, and how soon
SIGTERM ends the program, in each state a person can leave it in.

Each state is a fresh start on a private desktop (Xvfb, openbox, trayer, private D-Bus buses) with
a returning user's settings that list `--hosts` websites and `--apps` applications:
- "main window": the main window shown, the settings never opened;
- "opening the settings": SIGTERM 0.2 s after the gear is pressed;
- "settings open": SIGTERM once the drawer stands still on the screen;
- "first start": onboarding not done, so the onboarding window (whose last page holds the same
  list) comes up first; SIGTERM once it is on the screen.
Times: launch to the first window, gear press to the drawer standing still (read from the screen
every 20 ms, so it includes the drawer's slide), SIGTERM to the end of the process.

Usage: run-long-lists.py [path to velmora] [--hosts N] [--apps N] [--states a,b,...]
                         [--screenshots DIR]"""

import argparse
import ctypes
import ctypes.util
import json
import os
import sqlite3
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from desktop_session import DesktopSession, wait_until  # noqa: E402
from idle_session import default_binary, usable_binary  # noqa: E402
from screen_capture import ALL_PLANES, Z_PIXMAP, _XImage, capture_png  # noqa: E402
from velmora_e2e import DRAWER_WIDTH, gear_centre, main_window_ids, onboarding_windows, window_geometry  # noqa: E402

STORED_BYTES = 4
WAIT_SECONDS = 600  # a blocked program is waited for, to tell how long it took


def prepare_settings(session, hosts, apps, onboarded):
    folder = session.data_folder
    os.makedirs(folder, exist_ok=True)
    record = {"hasCompletedOnboarding": onboarded,
              "monitoredHosts": [f"site-{i}.example.com" for i in range(hosts)],
              "monitoredAppBundleIds": [f"org.example.App{i}" for i in range(apps)]}
    db = sqlite3.connect(os.path.join(folder, "user-defaults.sqlite3"))
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("CREATE TABLE IF NOT EXISTS kv (key TEXT NOT NULL UNIQUE, type INTEGER NOT NULL, value)")
    db.execute("INSERT OR REPLACE INTO kv(key, type, value) VALUES(?, ?, ?)",
               ("vel.mora.settings.v1", STORED_BYTES, json.dumps(record, separators=(",", ":")).encode()))
    db.commit()
    db.close()


class Screen:
    """Reads a rectangle of the screen as raw bytes, on a connection kept open."""

    def __init__(self, display_name):
        self.xlib = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
        x = self.xlib
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = x.XOpenDisplay(display_name.encode())
        self.root = x.XDefaultRootWindow(self.display)

    def grab(self, x, y, w, h):
        image = self.xlib.XGetImage(self.display, self.root, x, y, w, h, ALL_PLANES, Z_PIXMAP)
        if not image:
            return None
        data = ctypes.string_at(image.contents.data, image.contents.bytes_per_line * h)
        self.xlib.XFree(image.contents.data)
        self.xlib.XFree(ctypes.cast(image, ctypes.c_void_p))
        return data

    def close(self):
        self.xlib.XCloseDisplay(self.display)


def end_after_sigterm(proc):
    """Seconds from SIGTERM to the end of the process."""
    started = time.monotonic()
    proc.terminate()
    proc.wait(timeout=WAIT_SECONDS)
    return time.monotonic() - started


def launch(session, binary, window_found):
    started = time.monotonic()
    proc = session.launch(binary)
    found = wait_until(window_found, WAIT_SECONDS, step=0.05)
    return proc, found, time.monotonic() - started


def press_gear(session, screen, window):
    """Presses the gear; gives the drawer's strip as it was before, and where it lies."""
    session.run(["xdotool", "windowactivate", "--sync", window])
    x, y, w, h = window_geometry(session, window)
    strip = (x + w - DRAWER_WIDTH, y, DRAWER_WIDTH, h)
    before = screen.grab(*strip)
    gx, gy = gear_centre(x, y, w, h)
    session.run(["xdotool", "mousemove", "--sync", str(gx), str(gy), "click", "1"])
    return before, strip


def drawer_still(screen, strip, before, pressed):
    """Seconds from the press until the strip has changed and then stood still for 0.3 s."""
    last, last_change = before, pressed
    deadline = pressed + WAIT_SECONDS
    while time.monotonic() < deadline:
        now = screen.grab(*strip)
        t = time.monotonic()
        if now != last:
            last, last_change = now, t
        elif last != before and t - last_change >= 0.3:
            return last_change - pressed
        time.sleep(0.02)
    return None


def run_state(binary, state, hosts, apps, screenshots):
    with DesktopSession() as session:
        session.start(tray=True)
        prepare_settings(session, hosts, apps, onboarded=state != "first start")
        screen = Screen(session.display)
        try:
            figures = {}
            if state == "first start":
                proc, found, figures["launch to window"] = launch(session, binary,
                                                                  lambda: onboarding_windows(session))
            else:
                proc, found, figures["launch to window"] = launch(session, binary,
                                                                  lambda: main_window_ids(session))
                time.sleep(1)  # the window's first paints
                if state == "opening the settings":
                    press_gear(session, screen, found[0])
                    time.sleep(0.2)
                elif state == "settings open":
                    before, strip = press_gear(session, screen, found[0])
                    figures["gear to drawer still"] = drawer_still(screen, strip, before, time.monotonic())
                    if screenshots:
                        capture_png(session.display, os.path.join(screenshots, "long_lists_settings_open.png"))
            figures["SIGTERM to end"] = end_after_sigterm(proc)
            figures["exit status"] = proc.returncode
            return figures
        finally:
            screen.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default=default_binary())
    parser.add_argument("--hosts", type=int, default=10000)
    parser.add_argument("--apps", type=int, default=10000)
    parser.add_argument("--screenshots", help="a folder for a picture of the open drawer")
    parser.add_argument("--states", default="main window,opening the settings,settings open,first start")
    args = parser.parse_args()
    binary = usable_binary(args.binary)
    if binary is None:
        return 1
    print(f"{args.hosts} hosts, {args.apps} applications; load average {os.getloadavg()[0]:.1f}", flush=True)
    for state in args.states.split(","):
        figures = run_state(binary, state, args.hosts, args.apps, args.screenshots)
        shown = ", ".join(f"{k} {v:.2f} s" if isinstance(v, float) else f"{k} {v}" for k, v in figures.items())
        print(f"{state}: {shown}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
