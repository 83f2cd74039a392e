#!/usr/bin/python3
"""Start of the real program with a hostile history: a returning user's "readings.json" of about
200 MB (2.33 million valid readings half a second apart, all inside the last 14 days, in the
program's own layout). Reports, for each launch: time from the launch to the first main window
and the CPU time the program used by then, peak resident memory by then and a few seconds later (VmHWM), resident memory then (VmRSS), bytes
handed to write calls by then (/proc/<pid>/io wchar) and the size of "readings.json" afterwards.

Usage: run-history-size.py [path to velmora] [--launches N] [--count N] [--settle SECONDS]"""

import argparse
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True
sys.path.insert(0, HERE)
from idle_session import (REFERENCE_EPOCH, DesktopSession, default_binary, io_counters,  # noqa: E402
                          launch_until, main_window_ids, prepare_home, process_status_kib, shortest_number,
                          stop, usable_binary)


def write_dense_readings(path, count, step=0.5):
    """`count` readings `step` seconds apart up to now, as the program itself writes them."""
    end = time.time() - REFERENCE_EPOCH
    with open(path, "w") as f:
        f.write("[")
        for i in range(count):
            t = end - step * (count - i)
            drain = '"work"' if i % 3 else ""
            f.write(("," if i else "") + f'{{"drainSources":[{drain}],"recoverySources":[],'
                    f'"timestamp":{shortest_number(t)},"value":{shortest_number(40.0 + (i % 600) / 10.0)}}}')
        f.write("]")


def launch(binary, readings, settle):
    with DesktopSession() as session:
        session.start(tray=True)
        prepare_home(session)
        shutil.copyfile(readings, os.path.join(session.data_folder, "readings.json"))
        proc, elapsed, cpu = launch_until(session, binary, lambda: main_window_ids(session), "no main window",
                                          timeout=300, step=0.02)
        figures = {"first window (s)": elapsed,
                   "CPU by the window (s)": cpu,
                   "peak at the window (MB)": process_status_kib(proc.pid, "VmHWM") / 1024.0,
                   "written by the window (MB)": io_counters(proc.pid)["wchar"] / 1e6}
        time.sleep(settle)
        figures["peak after settling (MB)"] = process_status_kib(proc.pid, "VmHWM") / 1024.0
        figures["resident after settling (MB)"] = process_status_kib(proc.pid, "VmRSS") / 1024.0
        figures["written after settling (MB)"] = io_counters(proc.pid)["wchar"] / 1e6
        stop(proc)
        figures["readings.json afterwards (MB)"] = os.path.getsize(
            os.path.join(session.data_folder, "readings.json")) / 1e6
        return figures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?", default=default_binary())
    parser.add_argument("--launches", type=int, default=3)
    parser.add_argument("--count", type=int, default=2_330_000)
    parser.add_argument("--settle", type=float, default=10.0)
    args = parser.parse_args()
    binary = usable_binary(args.binary)
    if not binary:
        return 1
    folder = tempfile.mkdtemp(prefix="velmora-history-size-")
    try:
        readings = os.path.join(folder, "readings.json")
        write_dense_readings(readings, args.count)
        print(f"readings.json: {os.path.getsize(readings) / 1e6:.1f} MB, {args.count} readings", flush=True)
        for n in range(args.launches):
            figures = launch(binary, readings, args.settle)
            print(f"launch {n + 1}: " + ", ".join(f"{k} {v:.2f}" for k, v in figures.items()), flush=True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
