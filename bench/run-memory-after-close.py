#!/usr/bin/python3
"""Memory of the running program after its main window was closed to the tray: a returning user
with two weeks of history on a private desktop (Xvfb, openbox, a tray host, private D-Bus buses);
the main window opens at launch and is closed with Alt+F4 once it has painted, then the resident
memory (VmRSS), its private part (Private_Clean + Private_Dirty of /proc/<pid>/smaps_rollup) and
the shared-memory window buffers still mapped (in /proc/<pid>/maps) are read every
`--step` seconds for `--minutes` minutes. The figure is settled when the last readings agree.

Target: under 40 MB resident an hour after the window was closed.

Usage: run-memory-after-close.py [path to velmora] [--minutes N] [--step S] [--days N]"""

import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
from idle_session import (HISTORY_DAYS, DesktopSession, close_main_window, default_binary,  # noqa: E402
                          launch_to_tray, usable_binary, prepare_home, process_status_kib, stop, wait_until)
from velmora_e2e import main_window_ids  # noqa: E402

TARGET_MB = 40.0


def private_kib(pid):
    total = 0
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith(("Private_Clean:", "Private_Dirty:")):
                total += int(line.split()[1])
    return total


def shm_kib(pid):
    """Sizes of the shared-memory segments mapped for the X server (the window buffers it reads:
    memory files Xlib's shared-memory extension names "xorg", or SysV segments)."""
    total = 0
    with open(f"/proc/{pid}/maps") as f:
        for line in f:
            if "/memfd:xorg" in line or "/SYSV" in line:
                start, end = (int(v, 16) for v in line.split()[0].split("-"))
                total += (end - start) // 1024
    return total


def resident_by_kind(pid):
    """Resident kilobytes of /proc/<pid>/smaps grouped by what is mapped: the heap, other
    anonymous memory (thread stacks, Qt's and the fonts' caches), window buffers shared with the
    X server, font files, the program and its libraries, and the rest; and the resident part of
    each mapped program, library and font file."""
    kinds = {}
    files = {}
    kind = "other"
    name = ""
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            fields = line.split()
            if fields and "-" in fields[0] and len(fields) >= 5 and ":" not in fields[0]:
                name = fields[5] if len(fields) >= 6 else ""
                if name == "[heap]":
                    kind = "heap"
                elif name == "":
                    kind = "anonymous"
                elif "/memfd:xorg" in line or "/SYSV" in line:
                    kind = "window buffers"
                elif name.endswith((".ttf", ".ttc", ".otf", ".pfb")):
                    kind = "font files"
                elif ".so" in name or name.endswith("velmora"):
                    kind = "program and libraries"
                else:
                    kind = "other"
            elif line.startswith("Rss:"):
                kinds[kind] = kinds.get(kind, 0) + int(fields[1])
                if kind in ("program and libraries", "font files"):
                    base = os.path.basename(name)
                    files[base] = files.get(base, 0) + int(fields[1])
    return kinds, files


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default=default_binary())
    parser.add_argument("--minutes", type=float, default=10.0)
    parser.add_argument("--step", type=float, default=30.0)
    parser.add_argument("--days", type=int, default=HISTORY_DAYS)
    args = parser.parse_args()
    binary = usable_binary(args.binary)
    if binary is None:
        return 2

    with DesktopSession() as session:
        session.start(tray=True)
        prepare_home(session, args.days)
        proc, _, _ = launch_to_tray(session, binary)
        if not wait_until(lambda: main_window_ids(session), 30):
            print("the main window did not show", file=sys.stderr)
            return 1
        time.sleep(3)  # painted and settled
        open_mb = (process_status_kib(proc.pid, "VmRSS") or 0) / 1024.0
        if not close_main_window(session):
            print("the main window did not close", file=sys.stderr)
            return 1
        closed_at = time.monotonic()
        print(f"{args.days} days of history; resident with the main window open: {open_mb:.1f} MB", flush=True)
        # What is resident just after the close, to show what grows back afterwards.
        wait_until(lambda: shm_kib(proc.pid) == 0, 10, 0.2)
        kinds_at_close, files_at_close = resident_by_kind(proc.pid)
        last = None
        while True:
            elapsed = time.monotonic() - closed_at
            rss = (process_status_kib(proc.pid, "VmRSS") or 0) / 1024.0
            print(f"{elapsed:6.0f} s after the close: resident {rss:.1f} MB, private {private_kib(proc.pid) / 1024.0:.1f} MB, "
                  f"window buffers {shm_kib(proc.pid) / 1024.0:.1f} MB", flush=True)
            last = rss
            if elapsed >= args.minutes * 60:
                kinds, files = resident_by_kind(proc.pid)
                print("resident by kind: " + ", ".join(f"{k} {v / 1024.0:.1f} MB" for k, v in
                                                       sorted(kinds.items(), key=lambda kv: -kv[1])), flush=True)
                print("largest files: " + ", ".join(f"{k} {v / 1024.0:.1f} MB" for k, v in
                                                    sorted(files.items(), key=lambda kv: -kv[1])[:8]), flush=True)
                grown = {k: v - kinds_at_close.get(k, 0) for k, v in kinds.items()}
                print("grown since the close, by kind: " + ", ".join(
                    f"{k} {v / 1024.0:+.1f} MB" for k, v in sorted(grown.items(), key=lambda kv: -kv[1])), flush=True)
                grown_files = {k: v - files_at_close.get(k, 0) for k, v in files.items()}
                print("grown since the close, largest files: " + ", ".join(
                    f"{k} {v / 1024.0:+.1f} MB" for k, v in sorted(grown_files.items(), key=lambda kv: -kv[1])[:6]),
                    flush=True)
                break
            time.sleep(min(args.step, max(args.minutes * 60 - elapsed, 0.1)))
        stop(proc)
    print(f"resident at the end {last:.1f} MB (target < {TARGET_MB:g} MB): "
          + ("within target" if last < TARGET_MB else "OVER TARGET"))
    return 0 if last < TARGET_MB else 1


if __name__ == "__main__":
    sys.exit(main())
