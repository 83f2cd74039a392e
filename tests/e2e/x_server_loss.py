#!/usr/bin/python3
"""The X server going away under the running program (a session ending, a server crash): the
program saves what it holds, as SIGTERM makes it do, and ends with 0.

Usage: x_server_loss.py <path to velmora>. Exit 77 (skipped) when a tool is missing outside CI."""

import json
import os
import sqlite3
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import DesktopSession, Failure, check, run_main, wait_until  # noqa: E402

WAIT_SECONDS = 60  # deadlines only end a hung run on a busy machine
RUN_SECONDS = 8  # screen time booked before the server goes
REFERENCE_EPOCH = 978307200  # JSON dates count seconds from 2001-01-01 UTC


def counters(session, keys):
    path = os.path.join(session.data_folder, "user-defaults.sqlite3")
    if not os.path.exists(path):
        return {}
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=5)
    try:
        rows = db.execute(f"SELECT key, value FROM kv WHERE key IN ({','.join('?' * len(keys))})", keys).fetchall()
    finally:
        db.close()
    return dict(rows)


def read_state(session):
    try:
        with open(os.path.join(session.data_folder, "state.json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def run(binary):
    with DesktopSession() as session:
        try:
            session.start(tray=False)
            proc = session.launch(binary)
            # The first start's onboarding window shows that the program is up on this server.
            check(wait_until(lambda: session.visible_windows("^Velmora"), WAIT_SECONDS), "velmora shows a window")
            # Real time passes: each second is booked as screen time or time away.
            time.sleep(RUN_SECONDS)
            check(proc.poll() is None, "velmora runs until the server goes")

            killed_at = time.time()
            day = time.strftime("%Y-%m-%d")
            session.kill_x_server()
            try:
                code = proc.wait(timeout=WAIT_SECONDS)
            except subprocess.TimeoutExpired:
                raise Failure(f"velmora did not end within {WAIT_SECONDS} s of losing its X server")
            check(code == 0, f"losing the X server ends the program with 0 (got {code})")

            state = read_state(session)
            check(isinstance(state, dict) and isinstance(state.get("currentValue"), (int, float)),
                  "state.json holds the last SAN")
            last_active = state.get("lastActiveDate", 0) + REFERENCE_EPOCH
            check(last_active >= killed_at - 2, "the last active time was written when the server went")
            keys = ["vel.mora.immersion.v2." + day, "vel.mora.recovery.v2." + day]
            booked = sum(value for value in counters(session, keys).values() if isinstance(value, (int, float)))
            check(booked >= RUN_SECONDS - 4,
                  f"today's counters hold the seconds before the loss ({booked} of about {RUN_SECONDS})")
            check("[SAN-SHELL] the connection to the X server broke" in session.log_text("velmora"),
                  "the log says why the program ended")
        except Failure:
            print("--- velmora log ---\n" + session.log_text("velmora"), file=sys.stderr)
            raise
    return 0


if __name__ == "__main__":
    sys.exit(run_main("x_server_loss.py", run))
