"""Shared pieces of the scripts that run the real program on a private desktop: a home prepared
as a returning user's (onboarding done, optionally two weeks of history), the tray icon and main
window as seen on the X server, and the per-process counters read from /proc."""

import json
import os
import signal
import sqlite3
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from desktop_session import (DesktopSession, missing_tools, process_cpu_seconds,  # noqa: E402,F401
                             process_status_kib, wait_until)
from velmora_e2e import close_window, main_window_ids  # noqa: E402,F401

REFERENCE_EPOCH = 978307200  # JSON dates count seconds from 2001-01-01 UTC
HISTORY_DAYS = 14
STORED_BYTES = 4  # the key-value store's type code for bytes
STORED_INTEGER = 1
STORED_NUMBER = 2


def default_binary():
    return os.path.join(HERE, "..", "build", "src", "shell", "velmora")


def usable_binary(path, extra_tools=()):
    """The binary's absolute path when it and every tool the run needs are there; otherwise says
    what is missing on stderr and gives None."""
    import shutil
    binary = os.path.abspath(path)
    if not os.access(binary, os.X_OK):
        print(f"no velmora binary at {binary}", file=sys.stderr)
        return None
    missing = missing_tools() + [tool for tool in extra_tools if shutil.which(tool) is None]
    if missing:
        print("missing tools: " + ", ".join(missing), file=sys.stderr)
        return None
    return binary


def prepare_home(session, history_days=0):
    """A returning user's program folder: onboarding completed and, with `history_days`, a reading
    every minute, per-day counters and application usage for that many days before now."""
    folder = session.data_folder
    os.makedirs(folder, exist_ok=True)
    now = time.time()
    db = sqlite3.connect(os.path.join(folder, "user-defaults.sqlite3"))
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("CREATE TABLE IF NOT EXISTS kv (key TEXT NOT NULL UNIQUE, type INTEGER NOT NULL, value)")
    rows = [("vel.mora.settings.v1", STORED_BYTES, json.dumps({"hasCompletedOnboarding": True}).encode())]
    for back in range(history_days, 0, -1):
        day = time.strftime("%Y-%m-%d", time.localtime(now - back * 86400))
        for prefix in ("immersion", "recovery", "locked", "idleAway", "dispSleep"):
            rows.append((f"vel.mora.{prefix}.v2.{day}", STORED_INTEGER, 3600 + back))
        rows.append((f"vel.mora.weighted.v2.{day}", STORED_NUMBER, 4000.5 + back))
        rows.append((f"vel.mora.potions.v1.{day}", STORED_INTEGER, 3))
        usage = {"date": now - back * 86400 - REFERENCE_EPOCH,
                 "entries": {f"app.number{i}": {"bundleId": f"app.number{i}", "name": f"App {i}", "seconds": 600.0}
                             for i in range(12)}}
        rows.append((f"vel.mora.appusage.v1.{day}", STORED_BYTES, json.dumps(usage, separators=(",", ":")).encode()))
    db.executemany("INSERT OR REPLACE INTO kv(key, type, value) VALUES(?, ?, ?)", rows)
    db.commit()
    db.close()
    if history_days:
        # In the program's own layout (keys sorted, whole numbers without a fraction), as the
        # program itself would have written it over two weeks.
        count = history_days * 24 * 60
        start = int(now) - REFERENCE_EPOCH - 60 * count
        records = []
        for i in range(count):
            value = round(40.0 + (i % 600) / 10.0, 1)
            drain = '"work"' if i % 3 else ""
            records.append(f'{{"drainSources":[{drain}],"recoverySources":[],"timestamp":{shortest_number(start + 60 * i)},'
                           f'"value":{shortest_number(value)}}}')
        with open(os.path.join(folder, "readings.json"), "w") as f:
            f.write("[" + ",".join(records) + "]")
        with open(os.path.join(folder, "state.json"), "w") as f:
            json.dump({"currentValue": 100.0, "lastActiveDate": now - 7200 - REFERENCE_EPOCH}, f,
                      separators=(",", ":"))


def shortest_number(value):
    """A number as the program writes it: the shorter of the plain and the exponent form of its
    shortest digits, the plain one on a tie ("819000000" is written "8.19e+08")."""
    plain = repr(float(value))
    if plain.endswith(".0"):
        plain = plain[:-2]
    if "e" in plain or "." in plain:
        return plain
    digits = plain.lstrip("-").rstrip("0")
    exponent = len(plain.lstrip("-")) - 1
    mantissa = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
    scientific = ("-" if plain.startswith("-") else "") + f"{mantissa}e+{exponent:02d}"
    return scientific if len(scientific) < len(plain) else plain


def tray_docked(session):
    return any("velmora" in line.lower() for line in session.tray_children())


def close_main_window(session):
    """Closes (hides) the main window as a user does, with Alt+F4; true when it went away."""
    windows = wait_until(lambda: main_window_ids(session), 10)
    if not windows:
        return False
    close_window(session, windows[0])
    return bool(wait_until(lambda: not main_window_ids(session), 10))


def stop(proc):
    """SIGTERM, as at the end of a session; a program that does not end within 10 s is killed."""
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def launch_until(session, binary, ready, failure, timeout=30, step=0.005):
    """Starts the program and returns (process, seconds from the start until `ready()` holds, CPU
    seconds the program had used by then); raises with `failure` and the program's log when it
    does not come to that. The CPU time hardly depends on how busy the machine is, the wall time
    does."""
    start = time.monotonic()
    proc = session.launch(binary)
    reached = wait_until(lambda: ready() or proc.poll() is not None, timeout, step=step)
    elapsed = time.monotonic() - start
    if not reached or proc.poll() is not None:
        raise RuntimeError(failure + ":\n" + session.log_text("velmora"))
    return proc, elapsed, process_cpu_seconds(proc.pid)


def launch_to_tray(session, binary):
    """launch_until() the tray icon has docked."""
    return launch_until(session, binary, lambda: tray_docked(session), "the tray icon did not dock")


def context_switches(pid):
    """Voluntary context switches of every thread of a process: each is a thread going to sleep,
    so one wake-up follows it. (Involuntary switches are preemptions by other busy programs,
    not wake-ups, and would make the figure depend on the machine's load.)"""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches"):
                        total += int(line.split()[1])
        except OSError:
            pass  # the thread ended
    return total


def thread_switches(pid):
    """Voluntary context switches of each thread of a process, by thread id."""
    counts = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches"):
                        counts[tid] = int(line.split()[1])
        except OSError:
            pass  # the thread ended
    return counts


class WakeupCounter:
    """Wake-ups of a process over a stretch, counted thread by thread between samples: a thread
    that ends (Qt's idle pool threads end after 30 s) takes its count with it, so a sum over the
    live threads at two moments can even fall. Sample often; an ending thread loses at most what
    it did since the last sample."""

    def __init__(self, pid):
        self._pid = pid
        self._last = thread_switches(pid)
        self.total = 0
        self.by_thread = {}  # "name/tid" -> wake-ups since the start

    def _name(self, tid):
        try:
            with open(f"/proc/{self._pid}/task/{tid}/comm") as f:
                return f.read().strip() + "/" + tid
        except OSError:
            return "?/" + tid

    def sample(self):
        now = thread_switches(self._pid)
        for tid, count in now.items():
            woke = count - self._last.get(tid, 0)
            if woke:
                name = self._name(tid)
                self.by_thread[name] = self.by_thread.get(name, 0) + woke
                self.total += woke
        self._last = now
        return self.total


def child_pid(session, name):
    """The process id of a part of the private desktop ("Xvfb", "openbox", ...), or None."""
    for child_name, proc in session._children:
        if child_name == name:
            return proc.pid
    return None


def thread_context_switches(pid):
    """{thread id: (thread name, voluntary context switches)} of every thread of a process."""
    threads = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches"):
                        threads[tid] = (name, int(line.split()[1]))
        except OSError:
            pass  # the thread ended
    return threads


def io_counters(pid):
    """/proc/<pid>/io as a dict (wchar: bytes handed to write calls; write_bytes: bytes sent to
    the storage layer)."""
    with open(f"/proc/{pid}/io") as f:
        return {k.strip(): int(v) for k, v in (line.split(":") for line in f if ":" in line)}
