#!/usr/bin/python3
"""Peak memory of opening the application picker over a crowded application menu: makes an XDG
data folder with 5,000 desktop entries (small PNG icons) whose first twelve, by name, carry
5000 x 5000 PNG icons (solid colour, so each file is small on disk and 100 MB once decoded), runs
bench_picker's BM_PickerOpen over it and reports the process's peak resident memory (ru_maxrss)
and the time of one opening.

Usage: run-picker-memory.py [build folder]. Exits 1 when the peak is over target."""

import os
import resource
import struct
import subprocess
import sys
import tempfile
import zlib

ENTRIES = 5000
HUGE = 12
HUGE_EDGE = 5000
SMALL_ICONS = 40
TARGET_MB = 150.0


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, rgba):
    """A solid RGBA PNG, compressed row by row so that no whole image is ever in memory."""
    row = b"\x00" + bytes(rgba) * width
    compressor = zlib.compressobj(9)
    parts = [compressor.compress(row) for _ in range(height)]
    parts.append(compressor.flush())
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        out.write(chunk(b"IDAT", b"".join(parts)))
        out.write(chunk(b"IEND", b""))


def make_data(root):
    apps = os.path.join(root, "applications")
    icons = os.path.join(root, "icons")
    os.makedirs(apps)
    os.makedirs(icons)
    for i in range(SMALL_ICONS):
        write_png(os.path.join(icons, "icon-%d.png" % i), 64, 64, (40 + i * 5, 90, 200, 255))
    for i in range(HUGE):
        write_png(os.path.join(icons, "huge-%d.png" % i), HUGE_EDGE, HUGE_EDGE, (200, 60 + i * 10, 40, 255))
    for i in range(ENTRIES):
        if i < HUGE:
            name, icon = "AAA Huge %02d" % i, "huge-%d.png" % i
        else:
            name, icon = "Application %d" % i, "icon-%d.png" % (i % SMALL_ICONS)
        with open(os.path.join(apps, "org.example.App%d.desktop" % i), "w", encoding="utf-8") as f:
            f.write("[Desktop Entry]\nType=Application\nExec=true\nName=%s\nIcon=%s\n"
                    % (name, os.path.join(icons, icon)))


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    binary = os.path.join(build, "bench", "bench_picker")
    with tempfile.TemporaryDirectory(prefix="velmora-picker-") as root:
        make_data(root)
        env = dict(os.environ, VELMORA_PICKER_BENCH_DATA=root, QT_QPA_PLATFORM="offscreen")
        proc = subprocess.Popen([binary, "--benchmark_filter=BM_PickerOpen"], env=env,
                                stdout=subprocess.PIPE, text=True)
        output, _ = proc.communicate()
        usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    sys.stdout.write(output)
    peak = usage.ru_maxrss / 1024.0
    print("peak memory opening the picker (5,000 entries, twelve %dx%d icons): %.1f MB (target < %.0f MB)"
          % (HUGE_EDGE, HUGE_EDGE, peak, TARGET_MB))
    return 0 if proc.returncode == 0 and peak < TARGET_MB else 1


if __name__ == "__main__":
    sys.exit(main())
