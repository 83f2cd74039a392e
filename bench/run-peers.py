#!/usr/bin/python3
"""Velmora beside two programs that watch screen time the same way, Debian's Workrave and Safe
Eyes: each runs on its own private desktop (Xvfb, openbox, a tray host, private D-Bus buses, a
fresh home), all at the same time, and each is measured at rest (nobody types; the first 65 s
after the launch are left out) and while xdotool types at a few rates: CPU (percent of one core,
utime+stime of the program's process and its children), wake-ups a second (voluntary context
switches of every thread) and resident memory (VmRSS) at the end.

Velmora starts as a returning user's (onboarding done, main window closed to the tray). A peer
that is not installed is installed with apt-get when this runs as root; one that still cannot be
found is skipped, and the report says so.

Usage: run-peers.py [path to velmora] [--seconds N] [--rates 2,8,16] [--peers workrave,safeeyes]"""

import argparse
import os
import shutil
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
from idle_session import (DesktopSession, close_main_window, context_switches, default_binary,  # noqa: E402
                          launch_to_tray, usable_binary, prepare_home, process_cpu_seconds, process_status_kib,
                          stop, wait_until)

SETTLE_SECONDS = 65
PEERS = {
    # name: (Debian package, command line)
    "workrave": ("workrave", ["workrave"]),
    "safeeyes": ("safeeyes", ["safeeyes", "--enable"]),
}


def install(package):
    if shutil.which(PEERS[package][1][0]):
        return True
    if os.geteuid() != 0:
        return False
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(["apt-get", "install", "-y", "--no-install-recommends", package], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return shutil.which(PEERS[package][1][0]) is not None


def family(pid):
    """The process and every descendant (Safe Eyes and Workrave start helpers)."""
    pids = [pid]
    for p in pids:
        try:
            with open(f"/proc/{p}/task/{p}/children") as f:
                pids.extend(int(c) for c in f.read().split())
        except OSError:
            pass
    return pids


def counters(pid):
    cpu, switches, rss = 0.0, 0, 0
    for p in family(pid):
        try:
            cpu += process_cpu_seconds(p)
            switches += context_switches(p)
            rss += process_status_kib(p, "VmRSS") or 0
        except OSError:
            pass  # a helper that ended in between
    return cpu, switches, rss


def measure(pid, seconds):
    cpu0, sw0, _ = counters(pid)
    start = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    cpu1, sw1, rss = counters(pid)
    return {"cpu": 100.0 * (cpu1 - cpu0) / elapsed, "wakeups": (sw1 - sw0) / elapsed, "rss_mb": rss / 1024.0}


def typing(session, rate, seconds):
    """Types letters at `rate` key presses a second for `seconds` (xdotool's own delay between keys)."""
    count = max(int(rate * seconds), 1)
    text = ("velmora abyss ritual dossier " * (count // 29 + 1))[:count]
    return subprocess.Popen(["xdotool", "type", "--delay", str(int(1000 / rate)), text], env=session.env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def run_one(name, binary, seconds, rates, results):
    try:
        with DesktopSession() as session:
            session.start(tray=True)
            if name == "velmora":
                prepare_home(session)
                proc, _, _ = launch_to_tray(session, binary)
                if not close_main_window(session):
                    raise RuntimeError("the main window did not show and close")
            else:
                proc = session._spawn(name, PEERS[name][1])
            time.sleep(SETTLE_SECONDS)
            if proc.poll() is not None:
                raise RuntimeError(f"{name} ended:\n" + session.log_text(name)[-2000:])
            rows = {"rest": measure(proc.pid, seconds)}
            for rate in rates:
                typist = typing(session, rate, seconds + 5)
                time.sleep(1)
                rows[f"typing {rate:g}/s"] = measure(proc.pid, seconds)
                typist.terminate()
                typist.wait()
            if name == "velmora":
                stop(proc)
            results[name] = rows
    except Exception as error:  # a peer's failure is reported, the others still count
        results[name] = str(error)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default=default_binary())
    parser.add_argument("--seconds", type=float, default=60.0)
    parser.add_argument("--rates", default="2,8,16")
    parser.add_argument("--peers", default="workrave,safeeyes")
    args = parser.parse_args()
    binary = usable_binary(args.binary)
    if binary is None:
        return 2
    names = ["velmora"]
    for peer in filter(None, args.peers.split(",")):
        if peer not in PEERS:
            print(f"unknown peer {peer}", file=sys.stderr)
            return 2
        if install(peer):
            names.append(peer)
        else:
            print(f"{peer}: skipped, it is not installed and could not be (apt-get install {PEERS[peer][0]})")
    rates = [float(r) for r in args.rates.split(",") if r]

    print(f"machine load average {os.getloadavg()[0]:.1f} at the start; {args.seconds:g} s per figure", flush=True)
    results = {}
    threads = [threading.Thread(target=run_one, args=(name, binary, args.seconds, rates, results)) for name in names]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for name in names:
        rows = results.get(name)
        if isinstance(rows, str) or rows is None:
            print(f"{name}: not measured: {rows}")
            continue
        for label, r in rows.items():
            print(f"{name:9} {label:13} CPU {r['cpu']:6.3f} %  wake-ups {r['wakeups']:6.2f}/s  resident {r['rss_mb']:6.1f} MB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
