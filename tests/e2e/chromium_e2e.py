#!/usr/bin/python3
"""End-to-end run of the real velmora binary beside Debian's real chromium on a private desktop:
two tabs on pages served from 127.0.0.1 under the names a.localhost and b.localhost, switched with
xdotool, book their seconds to "web.a.localhost" and "web.b.localhost", read from chromium's own
session file; a private (incognito) window afterwards books the browser itself, not the site of
the window before it.

Usage: chromium_e2e.py <path to velmora>. Exit 77 (skipped) when a tool is missing outside CI."""

import http.server
import json
import os
import sqlite3
import sys
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import velmora_e2e  # noqa: E402
from desktop_session import check, run_main, wait_until  # noqa: E402
from velmora_e2e import WAIT_SECONDS, counter, main_window_ids, terminate  # noqa: E402

# A host shows in the stored record once the tab read has come back (its answer is cached for 30 s)
# and the store has committed (it holds per-second writes back for up to 90 s).
BOOKING_DEADLINE_SECONDS = 300
SAMPLE_SECONDS = 5  # the tracker's sample interval: the most a switch can book to what was before

# Chromium runs as root here (CI), and its sandbox refuses to start under uid 0 without
# --no-sandbox. The other flags keep it off the network (this machine has none) and away from
# first-run pages, background downloads and the GPU Xvfb does not have.
CHROMIUM_FLAGS = ["--no-sandbox", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--disable-gpu", "--no-proxy-server",
                  "--no-default-browser-check", "--password-store=basic"]

PAGES = {"a.html": "Page A", "b.html": "Page B"}


class Pages(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    """Serves `folder` on 127.0.0.1 from a thread per connection (chromium opens spare ones)."""
    os.makedirs(folder, exist_ok=True)
    for name, title in PAGES.items():
        with open(os.path.join(folder, name), "w") as f:
            f.write(f"<html><head><title>{title}</title></head><body><h1>{title}</h1></body></html>")
    handler = lambda *a, **k: Pages(*a, directory=folder, **k)  # noqa: E731
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def usage(session):
    """Today's booked seconds per usage key, as stored."""
    value = counter(session, "vel.mora.appusage.v1." + time.strftime("%Y-%m-%d"))
    try:
        entries = json.loads(value)["entries"] if value is not None else {}
    except (ValueError, KeyError, TypeError):
        return {}
    return {key: entry.get("seconds", 0) for key, entry in entries.items()}


def seconds(session, key):
    return usage(session).get(key, 0)


def prepare_home(session):
    """A returning user: onboarding done, so the first start opens only the main window."""
    os.makedirs(session.data_folder, exist_ok=True)
    db = sqlite3.connect(os.path.join(session.data_folder, "user-defaults.sqlite3"))
    db.execute("CREATE TABLE IF NOT EXISTS kv (key TEXT NOT NULL UNIQUE, type INTEGER NOT NULL, value)")
    db.execute("INSERT INTO kv(key, type, value) VALUES(?, 4, ?)",
               ("vel.mora.settings.v1", json.dumps({"hasCompletedOnboarding": True}).encode()))
    db.commit()
    db.close()


def window_title(session, window):
    out = session.run(["xprop", "-id", window, "WM_NAME"]).stdout
    return out.split("=", 1)[1].strip().strip('"') if "=" in out else ""


def browser_windows(session):
    return session.run(["xdotool", "search", "--onlyvisible", "--class", "chromium"]).stdout.split()


def keep_busy_until(session, done, seconds_left):
    """Presses Shift now and then (input that counts, and that no page answers) until `done()`
    gives a true value, which it returns, or the time is up."""
    deadline = time.monotonic() + seconds_left
    while time.monotonic() < deadline:
        session.run(["xdotool", "key", "shift"])
        value = done()
        if value:
            return value
        time.sleep(2)
    return done()


def show_tab(session, window, number, title):
    session.run(["xdotool", "windowactivate", "--sync", window])
    session.run(["xdotool", "key", "--clearmodifiers", f"ctrl+{number}"])
    check(wait_until(lambda: window_title(session, window).startswith(title), WAIT_SECONDS),
          f"tab {number} ({title}) is in front")
    return time.monotonic()


def scenario(session, binary):
    session.start(tray=False)
    prepare_home(session)
    server = serve(os.path.join(session.root, "www"))
    port = server.server_address[1]
    try:
        proc = session.launch(binary)
        check(wait_until(lambda: main_window_ids(session), WAIT_SECONDS), "velmora shows its main window")

        profile = os.path.join(session.root, "chromium profile")
        urls = [f"http://{host}.localhost:{port}/{host}.html" for host in ("a", "b")]
        launched = time.monotonic()
        session.launch("chromium", name="chromium", args=CHROMIUM_FLAGS + ["--user-data-dir=" + profile] + urls)
        windows = wait_until(lambda: browser_windows(session), WAIT_SECONDS)
        check(len(windows) == 1, "chromium shows one window")
        window = windows[0]
        sessions = os.path.join(profile, "Default", "Sessions")
        check(wait_until(lambda: os.path.isdir(sessions) and os.listdir(sessions), WAIT_SECONDS),
              "chromium writes its session file")
        file_written = time.monotonic()

        show_tab(session, window, 1, "Page A")
        check(keep_busy_until(session, lambda: seconds(session, "web.a.localhost") >= 10, BOOKING_DEADLINE_SECONDS),
              "time on tab A is booked to a.localhost")
        started_b = show_tab(session, window, 2, "Page B")
        check(keep_busy_until(session, lambda: seconds(session, "web.b.localhost") >= 10, BOOKING_DEADLINE_SECONDS),
              "time on tab B is booked to b.localhost")
        before_private = usage(session)

        session.run(["xdotool", "key", "--clearmodifiers", "ctrl+shift+n"])
        private = wait_until(lambda: [w for w in browser_windows(session) if w != window], WAIT_SECONDS)
        check(private, "chromium opens a private window")
        session.run(["xdotool", "windowactivate", "--sync", private[0]])
        session.run(["xdotool", "key", "--clearmodifiers", "ctrl+l"])
        session.run(["xdotool", "type", "--delay", "20", urls[1]])
        session.run(["xdotool", "key", "Return"])
        check(wait_until(lambda: window_title(session, private[0]).startswith("Page B"), WAIT_SECONDS),
              "the private window shows page B too")
        started_private = time.monotonic()
        browser_before = before_private.get("chromium", 0)
        check(keep_busy_until(session, lambda: seconds(session, "chromium") >= browser_before + 20,
                              BOOKING_DEADLINE_SECONDS),
              "time in the private window is booked to the browser itself")
        stopped = time.monotonic()
        terminate(proc)
    finally:
        server.shutdown()

    final = usage(session)
    print("booked:", json.dumps(final, sort_keys=True), flush=True)
    # Each stretch can gain at most one sample interval from its neighbours (the interval in
    # which the switch happened), and the last interval before SIGTERM is not booked.
    check(final.get("web.b.localhost", 0) <= (started_private - started_b) + SAMPLE_SECONDS + 1,
          "b.localhost got no time of the private window")
    check(final.get("chromium", 0) - browser_before >= (stopped - started_private) - 2 * SAMPLE_SECONDS - 1,
          "the private window's time went to the browser")
    # Until its session file is there the browser is booked as itself; after that, a sample whose
    # read finds the first records without the page yet, the sample that starts the read that
    # finds it, and the one whose interval the answer arrives in.
    check(browser_before <= (file_written - launched) + 3 * SAMPLE_SECONDS + 1,
          f"before the private window the browser itself got only the time before its session file was "
          f"read ({browser_before:.1f} s, file after {file_written - launched:.1f} s)")
    check(final.get("web.a.localhost", 0) <= (started_b - launched) + 30 + 2 * SAMPLE_SECONDS,
          "a.localhost got no time beyond its tab's and the read that follows a switch")
    check(not any(key.startswith("web.") and key not in ("web.a.localhost", "web.b.localhost") for key in final),
          "no other site was booked")


if __name__ == "__main__":
    sys.exit(run_main("chromium_e2e.py", lambda binary: velmora_e2e.run(binary, [scenario]),
                      more_tools=("chromium",)))
